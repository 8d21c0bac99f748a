/*
 * Builds the single product look-up dialog with two ways to find a product: cascading pick lists
 * (class → name → spec → code) and a keyword list supplied by lookup::ProductListPart. The flag
 * ProductChosen decides what 确定 does. While it is false, 确定 runs a LIKE search over the four
 * picked texts and shows the matches in the list's grid. Once it is true, 确定 writes the code into
 * the SalesPanel fields and accepts. Rows taken from the list copy their four key texts into the
 * pick lists with the boxes' signals blocked, which sets the flag; showEvent resets lists, title
 * and flag for every opening.
 */
#include "goods/ui/frm_findcode.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/dataconn.h"
#include "goods/cascades.h"
#include "goods/productset.h"
#include "platform/db/error.h"
#include "platform/db/like.h"
#include "platform/grid/dbgrideh.h"
#include "platform/widgets/named.h"
#include "widgets/dialogframe.h"
#include "widgets/messages.h"
#include "widgets/productpicker.h"

TFrm_findcode::TFrm_findcode(db::Connection& conn, QWidget* parent) : QDialog(parent), conn_(conn) {
  setObjectName(QStringLiteral("Frm_findcode"));
  setWindowTitle(QStringLiteral("商品编码查询"));

  auto* group1 = new QGroupBox(this);
  method1_ = group1;
  Com_productClass = namedTypingCombo(group1, "Com_productClass");
  Com_product = namedTypingCombo(group1, "Com_product");
  Com_model = namedTypingCombo(group1, "Com_model");
  Com_number = namedTypingCombo(group1, "Com_number");
  But_sure = namedButton(group1, "But_sure", QStringLiteral("确定(Enter)"));
  sbcancel = namedButton(group1, "sbcancel", QStringLiteral("关闭(Esc)"));
  // The four lists in one line above the product list: the two ways of finding stand one
  // above the other, so the window keeps to a small screen's width.
  auto* row1 = new QHBoxLayout(group1);
  // Caption and box pairs in layout order; each box takes the stretch, so the labels keep their
  // natural width.
  const std::pair<const char*, QComboBox*> picks[] = {{"商品大类", Com_productClass},
                                                      {"商品名称", Com_product},
                                                      {"规格(型号)", Com_model},
                                                      {"商品编码", Com_number}};
  for (const auto& [caption, box] : picks) {
    row1->addWidget(new QLabel(QString::fromUtf8(caption), group1));
    row1->addWidget(box, 1);
  }
  row1->addWidget(But_sure);
  row1->addWidget(sbcancel);

  auto* group2 = new QGroupBox(
      QStringLiteral("查找方法2：模糊查询---如查“电视机” 只需输入“电”字即可显示所有带“电”字的商品"), this);
  // The part builds the keyword edit, warehouse box, stock tick and grid with group2 as their
  // parent, so they are laid out here rather than by the part.
  list = new lookup::ProductListPart(conn, group2);
  spSkinButton1 = namedButton(group2, "spSkinButton1", QStringLiteral("确定(Enter)"));
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("请直接输入商品名称或规格等信息进行查询"), group2));
  row->addWidget(list->Edbh, 1);  // the room the row has left
  row->addWidget(spSkinButton1);
  row->addWidget(new QLabel(QStringLiteral("仓库"), group2));
  row->addWidget(list->Com_xck);
  row->addWidget(list->RBkcs);
  auto* layout2 = new QVBoxLayout(group2);
  layout2->addLayout(row);
  layout2->addWidget(list->DBGridEhCX);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group1);
  layout->addWidget(group2, 1);
  // A placeholder title until the first show; showEvent sets it again from the window that opened
  // the dialog.
  setMethod1Title(QStringLiteral("销售出货"));
  resize(1000, 560);

  // The list asks this callback on each rebuild: "pljh" gives an inbound batch document and "plch"
  // an outbound one, both numbered DocNumber; any other mark gives none. openProductList uses it
  // only when stock is shown and the keyword is not empty.
  list->document = [this]() -> std::optional<trade::BatchDocument> {
    if (CallerMark == QStringLiteral("pljh")) return trade::BatchDocument{trade::Direction::In, DocNumber};
    if (CallerMark == QStringLiteral("plch")) return trade::BatchDocument{trade::Direction::Out, DocNumber};
    return std::nullopt;
  };
  // activated fires only on a user pick, so each handler calls the next one itself when it walks
  // down the cascade.
  connect(Com_productClass, &QComboBox::activated, this, &TFrm_findcode::Com_productClassClick);
  connect(Com_product, &QComboBox::activated, this, &TFrm_findcode::Com_productClick);
  connect(Com_model, &QComboBox::activated, this, &TFrm_findcode::Com_modelClick);
  connect(But_sure, &QPushButton::clicked, this, &TFrm_findcode::But_sureClick);
  connect(spSkinButton1, &QPushButton::clicked, this, &TFrm_findcode::But_sureClick);
  connect(sbcancel, &QPushButton::clicked, this, &QDialog::reject);
  // The list emits a row each time its current row moves to one with a code, so walking the grid
  // keeps the pick lists in step with it.
  connect(list, &lookup::ProductListPart::rowWithCode, this, &TFrm_findcode::takeRow);
  // A double click takes the row clicked even when it was already the current one.
  connect(list, &lookup::ProductListPart::rowDoubleClicked, this, [this] {
    // Taking the row first sets ProductChosen, so the 确定 that follows accepts instead of
    // searching.
    takeCurrentRow();
    But_sureClick();
  });

  // Actions in the order enter, escape, then three more: focus the class list, focus the keyword
  // edit, and focus the grid while taking its current row.
  auto* keys = new lookup::LookupKeys(
      this, {[this] { But_sureClick(); }, [this] { reject(); }, [this] { Com_productClass->setFocus(); },
             [this] { list->Edbh->setFocus(); },
             [this] {
               list->DBGridEhCX->setFocus();
               takeCurrentRow();
             }});
  // Keys reach the actions only while one of these widgets has focus.
  for (QWidget* w :
       std::initializer_list<QWidget*>{Com_productClass, Com_product, Com_model, Com_number, But_sure,
                                       spSkinButton1, sbcancel, list->Edbh, list->DBGridEhCX})
    keys->watch(w);
  dialogframe::apply(this);
}

trade::ProductKey TFrm_findcode::chosen() const {
  return {Com_productClass->currentText(), Com_product->currentText(), Com_model->currentText(),
          Com_number->currentText()};
}

void TFrm_findcode::setMethod1Title(const QString& caller) {
  method1_->setTitle(
      QStringLiteral("查找方法1 ：依次下拉选中商品大类，名称，规格，找到商品后按“确定”按钮返回“") + caller +
      QStringLiteral("”主界面"));
}

// Runs on every show, so state left over from the last opening never carries into the next one.
void TFrm_findcode::showEvent(QShowEvent* event) {
  // Named after the window it returns to: a window that opened it modally (a batch
  // document, the transfer window) is still the modal one while this one shows; the
  // sales entry panel opens it from the main window.
  const QWidget* caller = QApplication::activeModalWidget();
  // A modal batch window titled T gives "…返回“T”主界面"; with no other modal window, or one with an
  // empty title, the title names 销售出货.
  setMethod1Title(caller && caller != this && !caller->windowTitle().isEmpty() ? caller->windowTitle()
                                                                               : QStringLiteral("销售出货"));
  // The settings must be in place before prepareShow, which reads the saved stock tick from them.
  list->settings = Settings;
  list->prepareShow();
  {
    // Blocking the edit keeps the clear from rebuilding the list; stockBoxClicked below then
    // rebuilds it once, with the empty keyword and the restored tick.
    const QSignalBlocker block(list->Edbh);
    list->Edbh->clear();
  }
  list->stockBoxClicked();
  try {
    fillPick(Com_productClass, cascade::classes(conn_));
  } catch (const db::Error&) {
    // The class list is a convenience; the window works without it.
  }
  // The lower three lists start empty and fill only as the class, name and spec are picked.
  for (QComboBox* b : {Com_product, Com_model, Com_number}) fillPick(b, {});
  // Opening the list took its first row into the fields; the window starts empty, and
  // 确定 takes nothing until a product is picked or a row is taken.
  ProductChosen = false;
  list->Edbh->setFocus();
  QDialog::showEvent(event);
}

void TFrm_findcode::hideEvent(QHideEvent* event) {
  // A batch document's mark applies to its own opening only.
  CallerMark.clear();
  DocNumber.clear();
  QDialog::hideEvent(event);
}

void TFrm_findcode::fillPick(QComboBox* box, const QStringList& items) { cascade::fillBox(box, items); }

// Picking a class refills the names; when there are any, it selects the first and walks on, so one
// pick ends on the first spec and first code of the first product. When no names come back, the
// walk stops there.
void TFrm_findcode::Com_productClassClick() {
  fillPick(Com_product, cascade::names(conn_, Com_productClass->currentText()));
  if (Com_product->count() > 0) {
    Com_product->setCurrentIndex(0);
    Com_productClick();
  }
}

void TFrm_findcode::Com_productClick() {
  fillPick(Com_model, cascade::specs(conn_, Com_productClass->currentText(), Com_product->currentText()));
  if (Com_model->count() > 0) {
    Com_model->setCurrentIndex(0);
    Com_modelClick();
  }
}

// ProductChosen is set even when no codes come back, so 确定 then returns whatever text the code box
// shows.
void TFrm_findcode::Com_modelClick() {
  fillPick(Com_number, cascade::codes(conn_, Com_productClass->currentText(), Com_product->currentText(),
                                      Com_model->currentText()));
  if (Com_number->count() > 0) Com_number->setCurrentIndex(0);
  ProductChosen = true;
}

// Signals are blocked so that setting the four texts triggers none of the boxes' listeners.
void TFrm_findcode::takeRow(const trade::ProductKey& key) {
  const std::pair<QComboBox*, QString> fields[] = {{Com_productClass, key.productClass},
                                                   {Com_product, key.name},
                                                   {Com_model, key.spec},
                                                   {Com_number, key.code}};
  for (const auto& [box, text] : fields) {
    const QSignalBlocker block(box);
    box->setEditText(text);
  }
  ProductChosen = true;
}

// A negative recNo means the query has no current row. Fields are looked up by name, so this works
// whether or not the stock column is present.
void TFrm_findcode::takeCurrentRow() {
  db::Query& q = list->ADOQCX;
  if (q.recNo() < 0) return;
  const int pos = q.recNo();
  auto text = [&](const char* f) {
    const int c = q.fieldIndex(QString::fromUtf8(f));
    return c < 0 ? QString() : q.text(pos, c);
  };
  const trade::ProductKey key{text("商品大类"), text("商品名称"), text("商品规格"), text("商品编码")};
  // A row without a code is not taken, which leaves ProductChosen as it was.
  if (!key.code.isEmpty()) takeRow(key);
}

// Two modes: with nothing chosen it searches; with a product chosen it hands the product to the
// sales panel and closes.
void TFrm_findcode::But_sureClick() {
  if (!ProductChosen) {
    search();
    return;
  }
  const trade::ProductKey key = chosen();
  // The QPointers are null when the sales sheet set no panel or its widgets were destroyed; then
  // only the dialog closes.
  if (SalesPanel.Edit_productNumber) {
    SalesPanel.Edit_productNumber->setText(key.code);
    // The spec is picked only when the panel already shows this product's name and class. Both are
    // read through the "text" property, so a label or an edit works.
    const bool same = SalesPanel.Edit_product && SalesPanel.Edit_productClass &&
                      SalesPanel.Edit_product->property("text").toString() == key.name &&
                      SalesPanel.Edit_productClass->property("text").toString() == key.productClass;
    if (same && SalesPanel.Edit_productmodul) {
      // An exact match only; an unknown spec leaves the panel's current choice as it is.
      const int i = SalesPanel.Edit_productmodul->findText(key.spec, Qt::MatchExactly);
      if (i >= 0) SalesPanel.Edit_productmodul->setCurrentIndex(i);
    }
  }
  done(QDialog::Accepted);
}

// Each picked text becomes a contains-match on its column, all joined with AND, so a product must
// match every field.
void TFrm_findcode::search() {
  const trade::ProductKey key = chosen();
  db::Params params;
  QStringList conditions;
  const std::pair<const char*, QString> fields[] = {
      {"商品大类", key.productClass}, {"商品名称", key.name}, {"商品规格", key.spec}, {"商品编码", key.code}};
  for (const auto& [field, text] : fields) {
    conditions << db::likeCondition(QString::fromUtf8(field));
    params << db::likeContains(text);
  }
  // Columns are cleared first so that the grid takes the four-column result's shape, without any
  // stock column left over.
  list->DBGridEhCX->clearColumns();
  // Searches the bought-lines table from productset, with GROUP BY collapsing repeated purchase
  // lines to one row per product.
  list->ADOQCX.open(QStringLiteral("SELECT 商品大类, 商品名称, 商品规格, 商品编码 FROM %1 WHERE %2 "
                                   "GROUP BY 商品大类, 商品名称, 商品规格, 商品编码")
                        .arg(productset::of(conn_, productset::Lines::Bought).table,
                             conditions.join(QStringLiteral(" AND "))),
                    params);
  list->decorateGrid();
  for (QComboBox* b : {Com_productClass, Com_product, Com_model, Com_number}) {
    const QSignalBlocker block(b);
    b->setEditText(QString());
  }
  // The fields are empty now: 确定 searches again until a row is taken.
  ProductChosen = false;
  // Tells the user either to retype, when nothing matched, or to double-click a row, which takes
  // it and accepts.
  msg::notice(this, list->ADOQCX.isEmpty() ? QStringLiteral("未找到商品，请重新输入！")
                                           : QStringLiteral("请从下表中双击选中要销售的商品！"));
}

TFrm_findcode& Frm_findcode() { return WindowOnSharedConnection<TFrm_findcode>(); }
