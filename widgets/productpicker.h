#pragma once
// The product picker: the four boxes class -> name -> spec -> code of a panel, filled from
// the lists of goods/cascades.h.
//
// Two styles serve the panels of the main window:
// - select-first (the purchase entry panel): a pick fills the next list and picks its
//   first entry, so one class pick walks down to a code; the code box's own change
//   handler then fills the rest of the panel. Each pick sets its reload flag.
// - clear-below (the find panels and the analysis filter panels): a pick empties the
//   boxes below and fills the next list without picking.
//
//   panel          | boxes                                         | options
//   purchase entry | Com_productClass, Com_product, Com_model, ... | SelectFirst
//   purchase find  | Com_productClass1 ... Com_number1             | ClearBelow, code change
//   sales find     | Com_productClass2 ... Com_number2             | ClearBelow, code change
//   库存利润       | ...XSTJ                                        | ClearBelow, code change
//   客户利润       | ...KHLR                                        | ClearBelow, empty spec, code change
//   员工销售业绩   | ...YGLR                                        | ClearBelow, empty spec
//   各仓库库存     | Com_productClassGckkc, ...GCKKC                | ClearBelow, empty spec, code change

#include <QGroupBox>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include "platform/db/connection.h"

class QComboBox;

namespace cascade {

// Replaces a box's entries, leaving its text empty and nothing picked, without running
// its handlers.
void fillBox(QComboBox* box, const QStringList& items);

struct Boxes {
  QPointer<QComboBox> productClass, name, spec, code;
};

enum class Style { SelectFirst, ClearBelow };

struct Options {
  Style style = Style::ClearBelow;
  // An empty spec text lists every code of the class and name (客户利润, 员工销售业绩,
  // 各仓库库存).
  bool emptySpecListsAllCodes = false;
  // The panel has a code-change member: a typed code fills class, name and spec.
  bool codeFillsProduct = false;
};

// One panel's four boxes. A pick by the user (the box's activated signal) runs the
// matching member; code that picks an entry calls the member itself.
class ProductCascade : public QObject {
  Q_OBJECT
 public:
  ProductCascade(db::Connection& conn, Boxes boxes, Options options, QObject* parent = nullptr);

  const Boxes& boxes() const { return boxes_; }

  void classPicked();  // Com_productClass...Click
  void namePicked();   // Com_product...Click
  void specPicked();   // Com_model...Click
  void codeChanged();  // Com_number...Change

  // The purchase entry panel's reload flags: set by a pick, so that the next drop-down
  // of that list shows its full list instead of what a type-ahead left in it.
  int FClassFiltered = 0;
  int FNameFiltered = 0;
  int FSpecFiltered = 0;

 private:
  void pickFirst(QComboBox* box);

  db::Connection& conn_;
  Boxes boxes_;
  Options options_;
};

// The find panels' product group: the four boxes under their captions (商品大类, 商品名称,
// 规格(型号颜色), 商品编码), one row each, typing combos named as the panel names them and
// joined by a ProductCascade.
class PickerGroup : public QGroupBox {
  Q_OBJECT
 public:
  struct Names {
    QString productClass, name, spec, code;
  };
  // `minimumBoxWidth` 0 leaves the boxes as wide as their contents ask.
  PickerGroup(db::Connection& conn, const QString& title, const Names& names, Options options,
              int minimumBoxWidth, QWidget* parent);

  QComboBox* productClass = nullptr;
  QComboBox* name = nullptr;
  QComboBox* spec = nullptr;
  QComboBox* code = nullptr;
  ProductCascade* cascade = nullptr;
};

}  // namespace cascade
