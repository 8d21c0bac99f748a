#pragma once
// The batch purchase window "批量采购进货" / "批量采购退货": a document of goods-in (or
// purchase-return) lines staged in ypRktemp. The product is chosen through the cascade
// class -> name -> spec -> code over the purchase lines, or taken from the look-up.

#include "goods/batchwindow.h"

namespace cascade {
class ProductCascade;
}

class TFpljh : public TBatchDocument {
  Q_OBJECT
 public:
  explicit TFpljh(db::Connection& conn, QWidget* parent = nullptr);

  EntryCombo* Com_Ghs;
  QComboBox* Com_ck;
  QComboBox* Com_jhr;
  QCheckBox* cgxskc;
  QLabel* Labkccg;
  QCheckBox* RBCGDJDY;
  EntryCombo* Com_productClass;
  EntryCombo* Com_product;
  EntryCombo* Com_model;
  EntryCombo* Com_number;

  void Com_productClassChange();
  void Com_productChange();
  void Com_modelChange();
  void Com_numberChange();
  void takeLookup(const trade::ProductKey& key) override;

 protected:
  trade::ProductKey product() const override;
  QString productName() const override;
  void resetProductOnShow() override;
  void clearProductAfterWrite() override;
  void loadProduct(const trade::ProductKey& key) override;
  std::optional<QString> productRefusal(std::optional<qint64> changedLine) override;
  QWidget* productFocus() const override;

 private:
  cascade::ProductCascade* cascade_;
};

// Made afresh for every new document by its caller.
extern TFpljh* Fpljh;
