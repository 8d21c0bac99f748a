/*
 * Runs the multi-select product look-up on the scratch table spxxtemp, which prepare rebuilds on
 * every show from the bought-lines table, all rows unticked. Every list is a query on that table:
 * showList opens it with an optional condition, and each keyword change reopens it with an OR of
 * contains-matches. Ticks are written into the table, either one row at a time by toggleRow
 * through the query or for all rows shown by btnqbhqClick in one UPDATE that reuses the query's
 * own condition and parameters. butsureClick reopens the query on ticked rows only and accepts
 * when there is at least one.
 */
#include "goods/ui/frm_findcodepl.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/dataconn.h"
#include "goods/productset.h"
#include "goods/ui/productlookup.h"
#include "platform/db/like.h"
#include "platform/grid/dbgrideh.h"
#include "widgets/dialogframe.h"
#include "widgets/messages.h"

namespace {

// The column name is also used to find the check-box column in the grid and to tell clicks on it
// apart.
const QString kTick = QStringLiteral("是否选择");
// The button's caption doubles as its state: showing this one means the next click ticks.
const QString kAllCaption = QStringLiteral("全部选择");
const QString kNoneCaption = QStringLiteral("取消全部选择");

// The keyword condition over the four key columns, matched literally.
QString keywordWhere(const QString& keyword, db::Params& params) {
  // The parameters are appended in the same order as the placeholders: four copies of the pattern.
  // For keyword 电 this gives four LIKE conditions and four patterns.
  QStringList likes;
  for (const char* f : {"商品大类", "商品名称", "商品规格", "商品编码"}) {
    likes << db::likeCondition(QString::fromUtf8(f));
    params << db::likeContains(keyword);
  }
  // Wrapped in parentheses so that a caller can AND further conditions onto it.
  return QStringLiteral("(") + likes.join(QStringLiteral(" OR ")) + QStringLiteral(")");
}

}  // namespace

TFrm_findcodepl::TFrm_findcodepl(db::Connection& conn, QWidget* parent)
    : QDialog(parent), ADOQCX(&conn), conn_(conn) {
  setObjectName(QStringLiteral("Frm_findcodepl"));
  setWindowTitle(QStringLiteral("商品编码查询"));
  auto* group = new QGroupBox(
      QStringLiteral("查找方法：模糊查询---如查“电视机” 只需输入“电”字即可显示所有带“电”字的商品"), this);
  Edbh = new QLineEdit(group);
  Edbh->setObjectName(QStringLiteral("Edbh"));
  butsure = new QPushButton(QStringLiteral("确定(Enter)"), group);
  butsure->setObjectName(QStringLiteral("butsure"));
  btnqbhq = new QPushButton(kAllCaption, group);
  btnqbhq->setObjectName(QStringLiteral("btnqbhq"));
  // Without auto-default, Enter in the keyword edit presses no button; the key handler takes Enter
  // instead.
  for (QPushButton* b : {butsure, btnqbhq}) b->setAutoDefault(false);
  DBGridEhCX = new grid::DBGridEh(this);
  DBGridEhCX->setObjectName(QStringLiteral("DBGridEhCX"));
  DBGridEhCX->setQuery(&ADOQCX);
  DBGridEhCX->setReadOnly(false);

  auto* row = new QHBoxLayout(group);
  row->addWidget(new QLabel(QStringLiteral("请直接输入商品名称或规格等信息进行查询"), group));
  row->addWidget(Edbh, 1);
  row->addWidget(butsure);
  row->addWidget(btnqbhq);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addWidget(DBGridEhCX, 1);
  resize(700, 500);

  connect(Edbh, &QLineEdit::textChanged, this, &TFrm_findcodepl::EdbhChange);
  connect(btnqbhq, &QPushButton::clicked, this, &TFrm_findcodepl::btnqbhqClick);
  connect(butsure, &QPushButton::clicked, this, &TFrm_findcodepl::butsureClick);
  connect(DBGridEhCX, &grid::DBGridEh::titleClicked, DBGridEhCX, &grid::DBGridEh::applyTitleSort);
  // A click in any other cell flips that row's tick. The column bound is checked before the column
  // is read.
  connect(DBGridEhCX, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
    const grid::GridColumns* cols = DBGridEhCX->columns();
    if (index.column() < cols->count() &&
        cols->at(index.column()).field.compare(kTick, Qt::CaseInsensitive) != 0)
      toggleRow(index.row());
  });
  // Only Enter and Esc get actions; the empty ones make the filter pass F2, F5 and F6 through to
  // the widget.
  auto* keys = new lookup::LookupKeys(this, {[this] { butsureClick(); }, [this] { reject(); }, {}, {}, {}});
  for (QWidget* w : std::initializer_list<QWidget*>{DBGridEhCX, Edbh, butsure}) keys->watch(w);
  dialogframe::apply(this);
}

void TFrm_findcodepl::showEvent(QShowEvent* event) {
  prepare();
  QDialog::showEvent(event);
}

// The query is closed first so that nothing holds a result on the table about to be dropped.
void TFrm_findcodepl::prepare() {
  ADOQCX.close();
  db::Transaction tx(conn_);
  // The drop runs only when the table exists, so the first run in a database does not fail.
  if (conn_.hasTable(QStringLiteral("spxxtemp"))) conn_.execute(QStringLiteral("drop table spxxtemp"));
  // The repayment ticks of the purchase lines are cleared as the window has always done.
  conn_.execute(QStringLiteral("UPDATE yprk SET 是否还款 = 0 WHERE 是否还款 = 1"));
  // Made with the same column types as the goods tables, so its texts follow the same rules.
  conn_.execute(
      QStringLiteral("create table spxxtemp (是否选择 bit, 商品大类 varchar(30), 商品名称 varchar(30), "
                     "商品规格 varchar(30), 商品编码 varchar(30))"));
  // One row per distinct class, name, spec and code, each unticked.
  conn_.execute(QStringLiteral("INSERT INTO spxxtemp (是否选择, 商品大类, 商品名称, 商品规格, 商品编码) "
                               "SELECT 0, 商品大类, 商品名称, 商品规格, 商品编码 FROM %1 "
                               "GROUP BY 商品大类, 商品名称, 商品规格, 商品编码")
                    .arg(productset::of(conn_, productset::Lines::Bought).table));
  tx.commit();
  // All rows are unticked now, so the button offers to tick them all.
  btnqbhq->setText(kAllCaption);
  showList({}, {});
}

// Column widths, the check boxes and the sort marker are set again after each open, because
// clearColumns drops them.
void TFrm_findcodepl::showList(const QString& where, const db::Params& params) {
  DBGridEhCX->clearColumns();
  ADOQCX.open(QStringLiteral("SELECT 是否选择, 商品大类, 商品名称, 商品规格, 商品编码 FROM spxxtemp") +
                  (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where),
              params);
  grid::GridColumns* cols = DBGridEhCX->columns();
  for (int i = 0; i < cols->count(); ++i) cols->setWidth(i, 90);
  const int tick = cols->indexOf(kTick);
  if (tick >= 0) cols->setCheckBoxes(tick, grid::CheckBoxes::Yes);
  if (cols->count() > 0) cols->setSortMarker(0, grid::SortMarker::Descending);
}

void TFrm_findcodepl::showKeywordList() {
  db::Params params;
  const QString where = keywordWhere(Edbh->text(), params);
  showList(where, params);
}

// Every keystroke reopens the list; ticks stay in the table, so a row hidden by one keyword comes
// back still ticked.
void TFrm_findcodepl::EdbhChange() { showKeywordList(); }

void TFrm_findcodepl::toggleRow(int position) {
  // Positions outside the open result are ignored, for example a click on a grid that has no rows.
  if (position < 0 || position >= ADOQCX.recordCount()) return;
  ADOQCX.moveTo(position);
  const bool ticked = ADOQCX.field(kTick).asBoolean();
  ADOQCX.edit();
  ADOQCX.setValue(kTick, !ticked);
  ADOQCX.post();
}

// For keyword 电 the query text carries " WHERE (…)", so the statement becomes "UPDATE spxxtemp SET
// 是否选择 = ? WHERE (…)" with parameters {tick, four patterns}; tick comes first because its
// placeholder does. With no WHERE, every row is updated.
void TFrm_findcodepl::btnqbhqClick() {
  if (ADOQCX.isEmpty()) {
    msg::notice(this, QStringLiteral("表格记录为空"));
    return;
  }
  const bool tick = btnqbhq->text() == kAllCaption;
  // Every row shown: the query's own condition, written in one statement.
  db::Params params{tick};
  params << ADOQCX.params();
  const QString sql = ADOQCX.sql();
  const qsizetype where = sql.indexOf(QStringLiteral(" WHERE "));
  conn_.execute(QStringLiteral("UPDATE spxxtemp SET 是否选择 = ?") + (where < 0 ? QString() : sql.mid(where)),
                params);
  // The update went around the query, so the query is refreshed to show the new ticks.
  ADOQCX.refresh();
  btnqbhq->setText(tick ? kNoneCaption : kAllCaption);
}

// On success the query is left holding only the ticked rows, which callers then read. With none
// ticked, the user is told and the keyword list comes back.
void TFrm_findcodepl::butsureClick() {
  showList(QStringLiteral("是否选择 = 1"), {});
  if (!ADOQCX.isEmpty()) {
    done(QDialog::Accepted);
    return;
  }
  msg::notice(this, QStringLiteral("您尚未选择商品"));
  showKeywordList();
}

TFrm_findcodepl& Frm_findcodepl() { return WindowOnSharedConnection<TFrm_findcodepl>(); }
