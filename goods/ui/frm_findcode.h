#pragma once
// The single product look-up "商品编码查询": a product is found through the class, name,
// spec and code pick lists (each picked entry walks down to the first product below it)
// or by a keyword in the product list, optionally with its stock; 确定 puts its code into
// the sales entry panel of the main window and closes with OK. Callers then read the
// four pick lists' texts. Created on first use (Frm_findcode()) and kept for the run.

#include <QDialog>
#include <QPointer>

#include "core/settings.h"
#include "goods/rules_product.h"
#include "goods/ui/productlookup.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

// The sales entry panel's product fields the look-up writes into.
struct SalesPanelFields {
  QPointer<QLineEdit> Edit_productNumber;  // its change handler fills the panel
  QPointer<QWidget> Edit_product;          // name (a label or edit: its "text")
  QPointer<QWidget> Edit_productClass;     // class
  QPointer<QComboBox> Edit_productmodul;   // spec list
};

class TFrm_findcode : public QDialog {
  Q_OBJECT
 public:
  explicit TFrm_findcode(db::Connection& conn, QWidget* parent = nullptr);

  // Set by the caller before every show.
  TIniSettings* Settings = nullptr;
  QString CallerMark;  // "pljh", "plch" or empty; applies to one opening
  QString DocNumber;
  bool ProductChosen = false;
  // Set by the sales sheet before each opening.
  SalesPanelFields SalesPanel;

  QComboBox* Com_productClass;
  QComboBox* Com_product;
  QComboBox* Com_model;
  QComboBox* Com_number;
  QPushButton* But_sure;
  QPushButton* spSkinButton1;
  QPushButton* sbcancel;
  lookup::ProductListPart* list;

  trade::ProductKey chosen() const;

  void Com_productClassClick();
  void Com_productClick();
  void Com_modelClick();
  void But_sureClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void takeRow(const trade::ProductKey& key);
  void takeCurrentRow();
  void search();
  void fillPick(QComboBox* box, const QStringList& items);
  // "查找方法1 ..." naming the window 确定 returns to.
  void setMethod1Title(const QString& caller);
  db::Connection& conn_;
  QGroupBox* method1_ = nullptr;
};

// The one look-up of the run, on the shared connection, made on first use.
TFrm_findcode& Frm_findcode();
