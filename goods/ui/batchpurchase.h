#pragma once
// The batch purchase window "批量采购进货" / "批量采购退货": a document of goods-in (or
// purchase-return) lines staged in ypRktemp. The product is chosen through the cascade
// class -> name -> spec -> code over the purchase lines, or taken from the look-up.

#include "goods/ui/batchwindow.h"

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
  // Leaving the code box (or Enter in it): a known code typed alone takes its product; a
  // code stored for another product is refused at once.
  void Com_numberExit();
  void takeLookup(const trade::ProductKey& key) override;

 protected:
  trade::ProductKey product() const override;
  QString productName() const override;
  void resetProductOnShow() override;
  void clearProductAfterWrite() override;
  void loadProduct(const trade::ProductKey& key) override;
  void clearCodeAfterClash() override;
  QWidget* productFocus() const override;

  bool eventFilter(QObject* watched, QEvent* event) override;
  bool takesWindowKeys(QWidget* w) const override;

 private:
  bool typing(EntryCombo* box) const;
  cascade::ProductCascade* cascade_;
};

// Made afresh for every new document by its caller.
extern TFpljh* Fpljh;
