/*
 * Holds the look-up pieces the product dialogs share. openProductList fills a query in one of two
 * shapes: when stock is shown it builds a five-column list row by row from trade::StockOnHandList,
 * and otherwise it runs a SQL union of purchases and transfers-in. ProductListPart bundles the
 * keyword edit, warehouse box, stock tick and grid, rebuilds the list whenever one of them
 * changes, and emits rowWithCode as the current row moves. Its preparing_ flag suppresses rebuilds
 * while prepareShow refills the inputs, so the caller rebuilds once afterwards. LookupKeys maps
 * Enter, Esc, F2, F5 and F6 on watched widgets to callbacks.
 */
#include "goods/ui/productlookup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

#include "core/partners.h"
#include "platform/db/like.h"
#include "platform/grid/dbgrideh.h"

namespace lookup {

namespace {
// This order is the column order of both list shapes; callers that read by position rely on it.
const QStringList kKeyFields{QStringLiteral("商品大类"), QStringLiteral("商品名称"),
                             QStringLiteral("商品规格"), QStringLiteral("商品编码")};
}

void openProductList(db::Connection& conn, db::Query& query, const ListOptions& o) {
  if (o.withStock) {
    // The batch document is passed only when a keyword is given.
    const std::optional<trade::BatchDocument> doc = o.keyword.isEmpty() ? std::nullopt : o.document;
    const std::vector<trade::StockRow> rows =
        trade::StockOnHandList(conn, o.keyword, o.warehouse, doc, trade::ProductSet::BoughtOrTransferredIn);
    query.openEmpty(kKeyFields + QStringList{QStringLiteral("库存数")});
    for (const trade::StockRow& r : rows) {
      query.append();
      query.setValue(kKeyFields[0], r.key.productClass);
      query.setValue(kKeyFields[1], r.key.name);
      query.setValue(kKeyFields[2], r.key.spec);
      query.setValue(kKeyFields[3], r.key.code);
      query.setValue(QStringLiteral("库存数"), r.stock);
      query.post();
    }
    // Moving to the first row makes it current, which emits currentChanged and so rowWithCode for
    // that row.
    query.first();
    return;
  }
  const bool all = warehouses::isAll(o.warehouse);
  db::Params params;
  QString bought = QStringLiteral("SELECT 商品大类, 商品名称, 商品规格, 商品编码 FROM yprk");
  QString moved = QStringLiteral("SELECT 商品大类, 商品名称, 商品规格, 商品编码 FROM ckdb");
  // Purchases are filtered by 仓库 and transfers by 调入仓库. The two values are added in placeholder
  // order, before the four patterns.
  if (!all) {
    bought += QStringLiteral(" WHERE 仓库 = ?");
    moved += QStringLiteral(" WHERE 调入仓库 = ?");
    params << o.warehouse.trimmed() << o.warehouse.trimmed();
  }
  const QString pattern = db::likeContains(o.keyword);
  QStringList likes;
  for (const QString& f : kKeyFields) {
    likes << db::likeCondition(f);
    params << pattern;
  }
  // UNION drops products that appear in both sources or more than once.
  query.open(QStringLiteral("SELECT 商品大类, 商品名称, 商品规格, 商品编码 FROM (%1 UNION %2) WHERE %3 "
                            "ORDER BY 商品大类, 商品名称, 商品规格, 商品编码")
                 .arg(bought, moved, likes.join(QStringLiteral(" OR "))),
             params);
}

ProductListPart::ProductListPart(db::Connection& conn, QWidget* owner)
    : QObject(owner), ADOQCX(&conn), conn_(conn) {
  Edbh = new QLineEdit(owner);
  Edbh->setObjectName(QStringLiteral("Edbh"));
  // Room for a name and a spec typed together, whatever else shares its row.
  Edbh->setMinimumWidth(Edbh->fontMetrics().averageCharWidth() * 24);
  Com_xck = new QComboBox(owner);
  Com_xck->setObjectName(QStringLiteral("Com_xck"));
  RBkcs = new QCheckBox(QStringLiteral("显示库存"), owner);
  RBkcs->setObjectName(QStringLiteral("RBkcs"));
  DBGridEhCX = new grid::DBGridEh(owner);
  DBGridEhCX->setObjectName(QStringLiteral("DBGridEhCX"));
  DBGridEhCX->setQuery(&ADOQCX);

  // Both inputs rebuild on every change, except while prepareShow is refilling them.
  connect(Edbh, &QLineEdit::textChanged, this, [this] {
    if (!preparing_) rebuild();
  });
  connect(Com_xck, &QComboBox::currentTextChanged, this, [this] {
    if (!preparing_) rebuild();
  });
  // clicked fires only on a user click, so setChecked in prepareShow neither saves nor rebuilds.
  connect(RBkcs, &QCheckBox::clicked, this, &ProductListPart::stockBoxClicked);
  connect(DBGridEhCX, &grid::DBGridEh::titleClicked, DBGridEhCX, &grid::DBGridEh::applyTitleSort);
  connect(&ADOQCX, &db::Query::currentChanged, this, &ProductListPart::currentRowChanged);
  connect(DBGridEhCX, &QAbstractItemView::doubleClicked, this, &ProductListPart::rowDoubleClicked);
}

void ProductListPart::prepareShow() {
  preparing_ = true;
  Com_xck->clear();
  // Refilling the box emits currentTextChanged; preparing_ keeps that from rebuilding.
  Com_xck->addItems(warehouses::searchList(conn_));
  Com_xck->setCurrentIndex(0);
  if (settings) {
    const QSignalBlocker block(RBkcs);
    // The saved tick is read with the current state as its default, under a blocker so that
    // nothing reacts to it.
    RBkcs->setChecked(settings->read(setting::xskcs, RBkcs->isChecked()));
  }
  preparing_ = false;
}

// Saves the tick and rebuilds; the dialogs call it after prepareShow to build the first list.
void ProductListPart::stockBoxClicked() {
  if (settings) settings->write(setting::xskcs, RBkcs->isChecked());
  rebuild();
}

void ProductListPart::rebuild() {
  ListOptions o;
  o.keyword = Edbh->text();
  o.warehouse = Com_xck->currentText().trimmed();
  o.withStock = RBkcs->isChecked();
  if (document) o.document = document();
  DBGridEhCX->clearColumns();
  openProductList(conn_, ADOQCX, o);
  decorateGrid();
}

void ProductListPart::decorateGrid() {
  grid::GridColumns* cols = DBGridEhCX->columns();
  // Widths for at most five columns: the four key fields and the stock count when present.
  static const int widths[] = {180, 200, 200, 150, 100};
  for (int i = 0; i < cols->count() && i < 5; ++i) cols->setWidth(i, widths[i]);
  const int stock = cols->indexOf(QStringLiteral("库存数"));
  if (stock >= 0) cols->setAlignment(stock, Qt::AlignLeft);
  if (cols->count() > 0) cols->setSortMarker(0, grid::SortMarker::Descending);
}

// Fields are looked up by name, so a missing column gives an empty text; a row without a code
// emits nothing.
void ProductListPart::currentRowChanged(int position) {
  if (position < 0 || position >= ADOQCX.recordCount()) return;
  auto text = [&](const QString& f) {
    const int c = ADOQCX.fieldIndex(f);
    return c < 0 ? QString() : ADOQCX.text(position, c);
  };
  const trade::ProductKey key{text(kKeyFields[0]), text(kKeyFields[1]), text(kKeyFields[2]),
                              text(kKeyFields[3])};
  if (!key.code.isEmpty()) emit rowWithCode(key);
}

// If no entry matches, the current index stays as it was, but an editable box still shows the
// text, so the text reaches the box either way.
void setBoxText(QComboBox* box, const QString& text) {
  if (!box) return;
  const int i = box->findText(text);
  if (i >= 0) box->setCurrentIndex(i);
  if (box->isEditable()) box->setEditText(text);
}

void LookupKeys::watch(QWidget* w) {
  if (w) w->installEventFilter(this);
}

// Events other than key presses go to the base filter. An unmapped key or an empty action returns
// false so the widget handles the key itself; a key with an action is consumed.
bool LookupKeys::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  const std::function<void()>* action = nullptr;
  switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      action = &actions_.enter;
      break;
    case Qt::Key_Escape:
      action = &actions_.escape;
      break;
    case Qt::Key_F2:
      action = &actions_.f2;
      break;
    case Qt::Key_F5:
      action = &actions_.f5;
      break;
    case Qt::Key_F6:
      action = &actions_.f6;
      break;
    default:
      break;
  }
  if (!action || !*action) return false;
  (*action)();
  return true;
}

}  // namespace lookup
