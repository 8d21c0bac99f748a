/*
 * Provides two dialogs that share one query. TFrmHdmc owns adoq and is the form that adds or
 * changes one hdmc item. TFrmHdlx shows adoq in its grid, reloads it from the category tree or the
 * name search, and opens the form for 增加, 修改 or a double click. A grid click copies the row into
 * the form's fields and remembers its id in FSelectedId; 修改, 删除 and 选中 locate that id again before
 * acting. Writes go through incomebook as FActor, and the FTreeReloads flag keeps the tree from
 * reloading the list while a grid click moves the tree's selection.
 */
#include "accounts/ui/frmhdlx.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "accounts/income_book.h"
#include "accounts/income_items.h"
#include "core/fieldrules.h"
#include "core/messagetexts.h"
#include "platform/db/like.h"
#include "platform/grid/dbgrideh.h"
#include "platform/widgets/named.h"
#include "widgets/dialogframe.h"
#include "widgets/fieldwidgets.h"
#include "widgets/guardedwrite.h"
#include "widgets/messages.h"
#include "widgets/rowdeletion.h"

namespace {

const QString kItemsSql = QStringLiteral("select id,活动名称,活动类型,备注 from hdmc");
const QString kNoPick = QStringLiteral("你尚未在下表中选择某一活动。");
const QString kAllCategories = QStringLiteral("全部类别");

// "全部类别" with the six categories under it, expanded.
void fillCategoryTree(QTreeWidget* tree) {
  // Only the leaf nodes are categories. The root has children, so both the itemClicked handler and
  // selectedCategory ignore it.
  tree->setHeaderHidden(true);
  auto* root = new QTreeWidgetItem(tree, {kAllCategories});
  for (const QString& type : incomebook::activityTypes()) new QTreeWidgetItem(root, {type});
  tree->expandAll();
}

}  // namespace

// ---- TFrmHdmc ----------------------------------------------------------------------

TFrmHdmc::TFrmHdmc(db::Connection& conn, QWidget* parent) : QDialog(parent), adoq(&conn), conn_(conn) {
  setObjectName(QStringLiteral("FrmHdmc"));
  dialogframe::apply(this);
  setWindowTitle(QStringLiteral("活动名称"));
  auto* layout = new QGridLayout(this);
  Edhdlb = new QLineEdit(this);
  Edhdlb->setObjectName(QStringLiteral("Edhdlb"));
  Edhdlb->setReadOnly(true);
  Edhdlb->setMaxLength(10);
  BtnHdlb = named<QPushButton>(this, "BtnHdlb", QStringLiteral("..."));
  TreeHdlb = new QTreeWidget(this);
  TreeHdlb->setObjectName(QStringLiteral("TreeHdlb"));
  fillCategoryTree(TreeHdlb);
  TreeHdlb->hide();
  Edhdmc = new QLineEdit(this);
  Edhdmc->setObjectName(QStringLiteral("Edhdmc"));
  fieldrules::limitToColumn(Edhdmc, conn, QStringLiteral("hdmc"), QStringLiteral("活动名称"));
  Memobz = new QPlainTextEdit(this);
  Memobz->setObjectName(QStringLiteral("Memobz"));
  Memobz->setTabChangesFocus(true);
  // Three lines of text plus 12 pixels of margin.
  Memobz->setFixedHeight(Memobz->fontMetrics().lineSpacing() * 3 + 12);
  BtnSave = named<QPushButton>(this, "BtnSave", QStringLiteral("保存"));
  BtnQuit = named<QPushButton>(this, "BtnQuit", QStringLiteral("退出"));

  layout->addWidget(new QLabel(QStringLiteral("活动大类（必填）"), this), 0, 0);
  layout->addWidget(Edhdlb, 0, 1);
  layout->addWidget(BtnHdlb, 0, 2);
  layout->addWidget(TreeHdlb, 1, 1, 1, 2);
  layout->addWidget(new QLabel(QStringLiteral("活动名称（必填）"), this), 2, 0);
  layout->addWidget(Edhdmc, 2, 1, 1, 2);
  layout->addWidget(new QLabel(QStringLiteral("备注"), this), 3, 0);
  layout->addWidget(Memobz, 3, 1, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(BtnSave);
  buttons->addWidget(BtnQuit);
  layout->addLayout(buttons, 4, 0, 1, 3);

  // The "..." button toggles the tree between hidden and shown.
  connect(BtnHdlb, &QPushButton::clicked, this, [this] { TreeHdlb->setVisible(TreeHdlb->isHidden()); });
  connect(TreeHdlb, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) {
    if (node->childCount() == 0) Edhdlb->setText(node->text(0));
  });
  connect(TreeHdlb, &QTreeWidget::itemDoubleClicked, this, [this] { TreeHdlb->hide(); });
  connect(BtnSave, &QPushButton::clicked, this, &TFrmHdmc::BtnSaveClick);
  connect(BtnQuit, &QPushButton::clicked, this, &QDialog::reject);

  // The query is opened at construction because TFrmHdlx's constructor reads the grid's columns
  // from it to hide id.
  adoq.open(kItemsSql);
}

void TFrmHdmc::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // FOldName captures the name as it was when the form was shown.
  FOldName = Edhdmc->text().trimmed();
}

void TFrmHdmc::BtnSaveClick() {
  const incomebook::Item item{Edhdlb->text(), Edhdmc->text(), Memobz->toPlainText()};
  // An edit needs FEditMode 1 and a current row. For example, FEditMode 1 over an empty list falls
  // through to addItem.
  const bool editing = FEditMode == 1 && adoq.isOpen() && !adoq.isEmpty();
  try {
    if (editing)
      incomebook::changeItem(conn_, adoq.field(QStringLiteral("id")).asInteger(), item, FActor);
    else
      incomebook::addItem(conn_, item, FActor);
  } catch (const gate::Refused& refusal) {
    // Refused: the form stays open; a name its category has already is emptied.
    ui::showRefusal(this, refusal);
    if (refusal.message() == incomebook::kItemNameTaken) Edhdmc->clear();
    return;
  } catch (const db::Error& e) {
    // A database error is reported and then the form closes all the same, unlike a refusal.
    msg::notice(this, texts::failureText(texts::kWriteFailed, e));
    accept();
    return;
  }
  msg::notice(this, editing ? QStringLiteral("活动修改成功！") : QStringLiteral("活动登记成功！"));
  // The list over the same query shows the saved item at once.
  ui::run(this, ui::Box::Plain, [&] {
    if (adoq.isOpen()) adoq.refresh();
  });
  accept();
}

// ---- TFrmHdlx ----------------------------------------------------------------------

TFrmHdlx::TFrmHdlx(db::Connection& conn, TFrmHdmc* form, QWidget* parent) : QDialog(parent), form_(form) {
  // The connection is unused here; the list works on the form's query.
  Q_UNUSED(conn);
  setObjectName(QStringLiteral("FrmHdlx"));
  dialogframe::apply(this);
  setWindowTitle(QStringLiteral("活动管理"));
  resize(720, 480);
  auto* layout = new QHBoxLayout(this);
  TreeHdlx = new QTreeWidget(this);
  TreeHdlx->setObjectName(QStringLiteral("TreeHdlx"));
  fillCategoryTree(TreeHdlx);
  TreeHdlx->setEditTriggers(QAbstractItemView::NoEditTriggers);
  layout->addWidget(TreeHdlx);

  auto* right = new QVBoxLayout;
  DBGridEh1 = new grid::DBGridEh(this);
  DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
  // The grid sits on the form's query, so the refresh after a save shows in this list.
  DBGridEh1->setQuery(&form_->adoq);
  DBGridEh1->setMultiSelect(true);
  right->addWidget(DBGridEh1, 1);
  auto* buttons = new QHBoxLayout;
  BtnAdd = named<QPushButton>(this, "BtnAdd", QStringLiteral("增加"));
  BtnDel = named<QPushButton>(this, "BtnDel", QStringLiteral("删除"));
  BtnEdit = named<QPushButton>(this, "BtnEdit", QStringLiteral("修改"));
  BtnPick = named<QPushButton>(this, "BtnPick", QStringLiteral("选中"));
  for (QPushButton* b : {BtnAdd, BtnDel, BtnEdit, BtnPick}) buttons->addWidget(b);
  buttons->addStretch(1);
  right->addLayout(buttons);
  auto* search = new QHBoxLayout;
  Edbh = new QLineEdit(this);
  Edbh->setObjectName(QStringLiteral("Edbh"));
  Edbh->setMaxLength(10);
  search->addWidget(new QLabel(QStringLiteral("输入活动名称快速查询："), this));
  search->addWidget(Edbh, 1);
  right->addLayout(search);
  layout->addLayout(right, 1);
  // These buttons stay disabled until a grid click chooses a row.
  BtnDel->setEnabled(false);
  BtnEdit->setEnabled(false);

  connect(TreeHdlx, &QTreeWidget::currentItemChanged, this, &TFrmHdlx::TreeHdlxChange);
  connect(Edbh, &QLineEdit::textChanged, this, &TFrmHdlx::EdbhChange);
  connect(DBGridEh1, &QAbstractItemView::clicked, this, &TFrmHdlx::DBGridEh1CellClick);
  connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &TFrmHdlx::DBGridEh1DblClick);
  connect(DBGridEh1, &grid::DBGridEh::titleClicked, DBGridEh1, &grid::DBGridEh::applyTitleSort);
  connect(BtnPick, &QPushButton::clicked, this, &TFrmHdlx::BtnPickClick);
  connect(BtnAdd, &QPushButton::clicked, this, &TFrmHdlx::BtnAddClick);
  connect(BtnEdit, &QPushButton::clicked, this, &TFrmHdlx::BtnEditClick);
  connect(BtnDel, &QPushButton::clicked, this, &TFrmHdlx::BtnDelClick);
  // The user moving focus into the tree switches tree-driven reloads back on.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (now == TreeHdlx) FTreeReloads = 1;
  });
  const int id = DBGridEh1->columns()->indexOf(QStringLiteral("id"));
  if (id >= 0) DBGridEh1->columns()->setVisible(id, false);
}

void TFrmHdlx::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Each show lets the next tree selection reload the list.
  FTreeReloads = 1;
}

void TFrmHdlx::openItems(const QString& sql, const db::Params& params) {
  // A new list: no row is chosen until the user clicks one.
  FSelectedId.forget();
  BtnEdit->setEnabled(false);
  BtnDel->setEnabled(false);
  form_->adoq.close();
  form_->adoq.open(sql, params);
  // Columns are cleared so the grid rebuilds them from the new result, and the id column is then
  // hidden again.
  DBGridEh1->columns()->clear();
  const int id = DBGridEh1->columns()->indexOf(QStringLiteral("id"));
  if (id >= 0) DBGridEh1->columns()->setVisible(id, false);
}

QString TFrmHdlx::selectedCategory() const {
  QTreeWidgetItem* node = TreeHdlx->currentItem();
  // Returns an empty string for the 全部类别 root or when no node is current.
  return node && node->childCount() == 0 ? node->text(0) : QString();
}

void TFrmHdlx::TreeHdlxChange() {
  // The flag is 0 while DBGridEh1CellClick moves the tree to the row's category, so that move does
  // not reload the list and lose the row.
  if (!FTreeReloads) return;
  QTreeWidgetItem* node = TreeHdlx->currentItem();
  if (!node) return;
  ui::run(this, ui::Box::Plain, [&] {
    // The root lists every item. A leaf filters by its category, bound as a parameter.
    if (node->text(0) == kAllCategories)
      openItems(kItemsSql);
    else
      openItems(kItemsSql + QStringLiteral(" where 活动类型=?"), {node->text(0)});
    // The descending marker goes on column 3, but only when the result has more than three
    // columns.
    if (DBGridEh1->columns()->count() > 3)
      DBGridEh1->columns()->setSortMarker(3, grid::SortMarker::Descending);
  });
}

void TFrmHdlx::EdbhChange() {
  // "where 1=1" gives appendLikeContains a clause to append its name condition to.
  QString sql = kItemsSql + QStringLiteral(" where 1=1");
  db::Params params;
  db::appendLikeContains(sql, params, QStringLiteral("活动名称"), Edbh->text());
  ui::run(this, ui::Box::Plain, [&] { openItems(sql, params); });
}

void TFrmHdlx::DBGridEh1CellClick() {
  db::Query& q = form_->adoq;
  if (!q.isOpen() || q.isEmpty()) return;
  FSelectedId.choose(q);
  // 修改 and 删除 are enabled only when choose actually recorded an id.
  if (FSelectedId.isChosen()) {
    BtnEdit->setEnabled(true);
    BtnDel->setEnabled(true);
  }
  const QString type = q.field(QStringLiteral("活动类型")).asString();
  // The form's fields are filled so that 修改 opens on this row's values.
  form_->Edhdlb->setText(type);
  form_->Edhdmc->setText(q.field(QStringLiteral("活动名称")).asString());
  form_->Memobz->setPlainText(q.field(QStringLiteral("备注")).asString());
  // In pick mode the tree does not follow the row.
  if (FPickMode == 1) return;
  FTreeReloads = 0;
  const QList<QTreeWidgetItem*> nodes = TreeHdlx->findItems(type, Qt::MatchExactly | Qt::MatchRecursive);
  if (!nodes.isEmpty()) {
    TreeHdlx->setCurrentItem(nodes.first());
    TreeHdlx->setFocus();
  }
  // Repeated because the setFocus above can fire focusChanged, which sets the flag back to 1.
  FTreeReloads = 0;
}

void TFrmHdlx::pickCurrent() {
  db::Query& q = form_->adoq;
  // The name and type are taken from the current row, which the callers have just chosen or
  // located.
  FPickedName = q.field(QStringLiteral("活动名称")).asString();
  FPickedType = q.field(QStringLiteral("活动类型")).asString();
  accept();
}

void TFrmHdlx::DBGridEh1DblClick() {
  db::Query& q = form_->adoq;
  // Outside pick mode, a double click opens the form in edit mode on the clicked row.
  if (FPickMode != 1) {
    if (!q.isOpen() || q.isEmpty()) return;
    DBGridEh1CellClick();
    form_->TreeHdlb->hide();
    form_->FEditMode = 1;
    form_->exec();
    return;
  }
  FSelectedId.choose(q);
  if (!FSelectedId.isChosen()) {
    msg::notice(this, kNoPick);
    return;
  }
  // In pick mode a double click chooses the row and picks it at once.
  BtnPick->setEnabled(true);
  pickCurrent();
}

void TFrmHdlx::BtnPickClick() {
  db::Query& q = form_->adoq;
  // Picks the row the user chose, provided it is still listed.
  if (!FSelectedId.locateIn(q)) {
    msg::notice(this, kNoPick);
    return;
  }
  pickCurrent();
}

void TFrmHdlx::BtnAddClick() {
  // Moving focus to the tree also switches reloads back on through the focusChanged handler.
  TreeHdlx->setFocus();
  form_->TreeHdlb->hide();
  form_->FEditMode = 0;
  // A category selected in the tree preselects the form's category. If the form's category is
  // still empty, the first activity type is used.
  const QString category = selectedCategory();
  if (!category.isEmpty()) form_->Edhdlb->setText(category);
  form_->Edhdmc->clear();
  if (form_->Edhdlb->text().trimmed().isEmpty()) form_->Edhdlb->setText(incomebook::activityTypes().first());
  form_->exec();
}

void TFrmHdlx::BtnEditClick() {
  // The form saves into the current row: the one the user chose, while it is listed.
  if (!FSelectedId.locateIn(form_->adoq)) {
    msg::notice(this, texts::kNoRow);
    return;
  }
  form_->TreeHdlb->hide();
  form_->FEditMode = 1;
  // A category selected in the tree replaces the type copied from the row.
  const QString category = selectedCategory();
  if (!category.isEmpty()) form_->Edhdlb->setText(category);
  form_->exec();
}

void TFrmHdlx::BtnDelClick() {
  db::Query& q = form_->adoq;
  if (!FSelectedId.locateIn(q)) {
    msg::notice(this, texts::kNoRow);
    return;
  }
  // Marked rows are turned into ids through their bookmarks. A bookmark whose position is -1 is
  // skipped, and the question counts every marked row.
  const std::vector<db::Query::Bookmark> rows = rowdeletion::chosenRows(q, DBGridEh1);
  if (!msg::ask(this, rowdeletion::question(rows.size()))) return;
  QList<qint64> ids;
  const int idColumn = q.fieldIndex(QStringLiteral("id"));
  for (const db::Query::Bookmark b : rows)
    if (const int position = q.positionOf(b); position >= 0) ids << q.text(position, idColumn).toLongLong();
  // All ids are deleted in one call as the form's actor. A failed or refused write returns before
  // the list is refreshed.
  if (!ui::write(this, [&] { incomebook::deleteItems(*q.connection(), ids, form_->FActor); })) return;
  ui::run(this, ui::Box::Plain, [&] { q.refresh(); });
  msg::notice(this, texts::kDeleted);
}
