#pragma once
// The batch sales window "批量销售出货" / "批量销售退货": a document of goods-out (or
// sales-return) lines staged in ypcktemp. The product is chosen by its code (typed, or
// taken from the look-up 查找商品(F11)), which fills class, name and the specs.

#include "goods/ui/batchwindow.h"

class TFplch : public TBatchDocument {
  Q_OBJECT
 public:
  explicit TFplch(db::Connection& conn, QWidget* parent = nullptr);

  EntryCombo* Com_Kh;
  QComboBox* Com_xck;
  QComboBox* Com_chr;
  QCheckBox* xsxskc;
  QLabel* Labkc;
  QCheckBox* RBxsDJDY;
  QLineEdit* Edit_productNumber;
  QLabel* Edit_productClass;
  QLabel* Edit_product;
  QComboBox* Edit_productmodul;

  void Edit_productNumberChange();
  void Edit_productmodulChange();
  void takeLookup(const trade::ProductKey& key) override;

 protected:
  trade::ProductKey product() const override;
  QString productName() const override;
  void resetProductOnShow() override;
  void clearProductAfterWrite() override;
  void loadProduct(const trade::ProductKey& key) override;
  QWidget* productFocus() const override;
};

// Made afresh for every new document by its caller.
extern TFplch* Fplch;
