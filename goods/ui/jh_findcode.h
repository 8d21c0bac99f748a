#pragma once
// The quick code form "快速录入商品编码进行采购登记": a known product code typed (or a
// row taken from the keyword list) shows its class and name and offers every spec it was
// bought with; 确定 writes class, name, spec and code into the purchase entry panel and
// closes. Created on first use (JH_findcode()) and kept for the run.

#include <QDialog>
#include <QPointer>

#include "core/settings.h"
#include "goods/ui/productlookup.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The purchase entry panel's product boxes the form writes into; the code box's change
// handler then fills price and stock.
struct PurchasePanelBoxes {
  QPointer<QComboBox> Com_productClass, Com_product, Com_model, Com_number;
};

class TJH_findcode : public QDialog {
  Q_OBJECT
 public:
  explicit TJH_findcode(db::Connection& conn, QWidget* parent = nullptr);

  TIniSettings* Settings = nullptr;  // set by the caller before every show
  PurchasePanelBoxes PurchasePanel;  // set by the purchase sheet before each opening

  QLineEdit* Com_number;
  QLabel* Com_productClass;
  QLabel* com_product;
  QComboBox* Com_model;
  QPushButton* But_sure;
  QPushButton* sbcancel;
  QPushButton* spSkinButton1;
  lookup::ProductListPart* list;

  void Com_numberChange();
  void But_sureClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void takeRow(const trade::ProductKey& key);
  db::Connection& conn_;
};

TJH_findcode& JH_findcode();
