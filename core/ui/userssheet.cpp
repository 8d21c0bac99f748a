/*
 * Builds the staff management sheet and handles its actions. ADOQ feeds the list grid; a click
 * records the chosen row in FSelectedUser, which 修改, 确认 and 删除 check before acting, and every
 * reload forgets it. One panel serves both adding and changing, and but_sure's caption decides
 * which users:: write runs. The granting boxes follow rightColumns() by index, while the
 * restriction boxes are matched to it by column name. ADOQRK reads and writes the one-row table
 * behind CheckFKC, while ckdkqk writes straight to the settings.
 */
#include "core/ui/userssheet.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/messagetexts.h"
#include "core/settings.h"
#include "core/users.h"
#include "platform/grid/dbgrideh.h"
#include "platform/widgets/named.h"
#include "widgets/fieldwidgets.h"
#include "widgets/guardedwrite.h"
#include "widgets/messages.h"
#include "widgets/rowdeletion.h"

namespace {

// Both queries are unfiltered: the list shows every row of userinfo.
const QString kAllUsersSql = QStringLiteral("select * from userinfo  ");
const QString kShopSwitchSql = QStringLiteral("select * from cjyhpwd ");

// These captions double as the panel's mode, since but_sure's text is compared against them;
// changing a caption here changes the mode test too.
const QString kAddMode = QStringLiteral("增加");
const QString kChangeMode = QStringLiteral("修改");

// Captions of the granting rights, in the order of rightColumns().
const char* const kRightCaptions[13] = {
    "采购进货/退货",        "销售出货/退货", "仓库调拨", "库存查看", "商品利润", "其他收支", "员工管理",
    "客户/供货商/往来管理", "销售统计",      "数据备份", "数据还原", "在线升级", "仓库管理"};
// Their titles in the list where they differ from the caption.
QString listTitleOfRight(int index) {
  // The index must lie in 0..12, because kRightCaptions has thirteen entries; only indexes 6 and 7
  // get a list title that differs from the box caption.
  if (index == 6) return QStringLiteral("用户管理");
  if (index == 7) return QStringLiteral("客户/供货商/往来单位管理");
  return QString::fromUtf8(kRightCaptions[index]);
}

// One restricting right: its userinfo column, the object name of its panel box, the box caption
// and its list column title.
struct Restriction {
  const char* column;
  const char* box;
  const char* caption;
  const char* listTitle;  // empty: not shown in the list
};
// Order matters: build, copyUserRowToPanel and panelInput each pair entry i with the i-th box of
// the same eight-box list, so those arrays must keep this order.
const Restriction kRestrictions[8] = {
    {"Noeditright", "ChectEdit", "不允许删除修改已录入的采购记录,销售记录,收支记录（只允许增加记录）",
     "不允许删除修改记录"},
    {"NoHKright", "CheckHK", "不允许执行“还供货商款”和“客户还款”操作", "不允许还款"},
    {"Nockqtyhright", "Checkckqtyh", "不允许看到其他员工录入的记录（仅可以查看并操作自己录入的记录）",
     "只看自己的记录"},
    {"ggyhright", "Checkggyh", "不允许该员工任意更改进货人（采购进货）和出货人（销售出货）的名称",
     "不允许更改经手人"},
    {"dbright", "Checkdb", "不允许该员工在“仓库调拨”界面看到调拨单价和调拨金额", "不显示调拨价"},
    {"ggrqright", "Checkggrq", "不允许该员工任意更改出货日期进行销售（只允许销售，调拨当天日期的货物）",
     "不允许更改日期"},
    {"DRexcelright", "checkDRexcel", "不允许导入EXCEL", ""},
    {"DCexcelright", "checkDCexcel", "不允许导出EXCEL", ""},
};

grid::ColumnSpec listColumn(const QString& field, const QString& title) {
  grid::ColumnSpec column;
  column.field = field;
  column.title = title;
  return column;
}

}  // namespace

UsersSheet::UsersSheet(SheetContext& context, QWidget* parent)
    : Sheet(context, QStringLiteral("UsersSheet"), parent),
      ADOQ(&context.connection()),
      ADOQRK(&context.connection()) {
  // Only the widgets are made here; the data is loaded in aboutToShow.
  build();
}

void UsersSheet::build() {
  QWidget* sheet = this;
  auto* layout = new QVBoxLayout(sheet);
  layout->setContentsMargins(0, 0, 0, 0);

  auto* buttons = new QHBoxLayout;
  Button_add = named<QPushButton>(sheet, "Button_add", kAddMode);
  Button_change = named<QPushButton>(sheet, "Button_change", kChangeMode);
  Button_dele = named<QPushButton>(sheet, "Button_dele", QStringLiteral("删除"));
  buttons->addWidget(Button_add);
  buttons->addWidget(Button_change);
  buttons->addWidget(Button_dele);
  buttons->addStretch(1);
  CheckFKC = named<QCheckBox>(sheet, "CheckFKC", QStringLiteral("不允许负库存出货"));
  ckdkqk = named<QCheckBox>(sheet, "ckdkqk", QStringLiteral("退货自动抵扣欠款"));
  buttons->addWidget(CheckFKC);
  buttons->addWidget(ckdkqk);
  layout->addLayout(buttons);

  DBGridEh4 = new grid::DBGridEh(sheet);
  DBGridEh4->setObjectName(QStringLiteral("DBGridEh4"));
  DBGridEh4->setQuery(&ADOQ);
  // Multi-selection lets 删除 remove several users at once.
  DBGridEh4->setMultiSelect(true);
  std::vector<grid::ColumnSpec> columns;
  columns.push_back(listColumn(QStringLiteral("userid"), QStringLiteral("登录名")));
  columns.push_back(listColumn(QStringLiteral("username"), QStringLiteral("员工姓名")));
  // There are thirteen granting columns, with field names from rightColumns() in index order; the
  // line break in the title makes the header wrap onto two lines.
  for (int i = 0; i < 13; ++i)
    columns.push_back(listColumn(QString::fromLatin1(rightColumns()[size_t(i)].column),
                                 QStringLiteral("员工享有权限\n") + listTitleOfRight(i)));
  // Only the six restrictions that have a list title get a column; the two Excel restrictions
  // appear only in the panel.
  for (const Restriction& r : kRestrictions)
    if (*r.listTitle)
      columns.push_back(listColumn(QString::fromLatin1(r.column), QString::fromUtf8(r.listTitle)));
  DBGridEh4->columns()->assign(columns);
  layout->addWidget(DBGridEh4, 1);

  pan_usermaneage = new QWidget(sheet);
  pan_usermaneage->setObjectName(QStringLiteral("pan_usermaneage"));
  auto* panel = new QVBoxLayout(pan_usermaneage);
  // One row of the three texts with the panel's buttons, the rights below, the
  // restrictions in two columns: the list keeps room for its rows at 768 lines.
  auto* edits = new QHBoxLayout;
  Edit_userId = named<QLineEdit>(pan_usermaneage, "Edit_userId");
  Edit_userPass = named<QLineEdit>(pan_usermaneage, "Edit_userPass");
  Edit_userPass->setEchoMode(QLineEdit::Password);
  Edit_userName = named<QLineEdit>(pan_usermaneage, "Edit_userName");
  const std::pair<const char*, QLineEdit*> texts[] = {
      {"登录名", Edit_userId}, {"员工密码", Edit_userPass}, {"员工姓名", Edit_userName}};
  for (const auto& [caption, edit] : texts) {
    auto* label = new QLabel(QString::fromUtf8(caption), pan_usermaneage);
    label->setBuddy(edit);
    // The minimum width is twelve copies of one full-width character, so a typical name fits
    // without scrolling.
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QString(12, QChar(0x4E2D))));
    edits->addWidget(label);
    edits->addWidget(edit, 1);
    edits->addSpacing(12);
  }
  but_sure = named<QPushButton>(pan_usermaneage, "but_sure", QStringLiteral("确认"));
  but_cancel = named<QPushButton>(pan_usermaneage, "but_cancel", QStringLiteral("取消"));
  edits->addStretch(1);
  edits->addWidget(but_sure);
  edits->addWidget(but_cancel);
  panel->addLayout(edits);

  Group_UserRight = new QGroupBox(QStringLiteral("该员工享有权限"), pan_usermaneage);
  Group_UserRight->setObjectName(QStringLiteral("Group_UserRight"));
  auto* rightGrid = new QGridLayout(Group_UserRight);
  for (int i = 0; i < 13; ++i) {
    auto* item = new QCheckBox(QString::fromUtf8(kRightCaptions[i]), Group_UserRight);
    item->setObjectName(QStringLiteral("Group_UserRight_%1").arg(i));
    // There are five boxes per row: i / 5 is the row and i % 5 the column, so index 12 sits at row
    // 2, column 2. The index in the object name is what userRightItem looks up.
    rightGrid->addWidget(item, i / 5, i % 5);
  }
  panel->addWidget(Group_UserRight);

  auto* restrictions = new QGridLayout;
  QCheckBox** boxes[8] = {&ChectEdit, &CheckHK,   &Checkckqtyh,  &Checkggyh,
                          &Checkdb,   &Checkggrq, &checkDRexcel, &checkDCexcel};
  for (int i = 0; i < 8; ++i) {
    *boxes[i] =
        named<QCheckBox>(pan_usermaneage, kRestrictions[i].box, QString::fromUtf8(kRestrictions[i].caption));
    // The boxes form two columns of four: restriction i goes to row i % 4 and column i / 4, so
    // entries 4 to 7 fill the second column.
    restrictions->addWidget(*boxes[i], i % 4, i / 4);
  }
  panel->addLayout(restrictions);
  pan_usermaneage->hide();
  layout->addWidget(pan_usermaneage);

  auto* hint =
      new QLabel(QStringLiteral("操作提示：增加、修改或删除员工后，权限的变化在该员工下次登录时生效。"
                                "按住 Ctrl 或 Shift 可选中多个员工一起删除。"),
                 sheet);
  hint->setObjectName(QStringLiteral("Label_userhint"));
  hint->setWordWrap(true);
  layout->addWidget(hint);

  connect(Button_add, &QPushButton::clicked, this, &UsersSheet::Button_addClick);
  connect(Button_change, &QPushButton::clicked, this, &UsersSheet::Button_changeClick);
  connect(Button_dele, &QPushButton::clicked, this, &UsersSheet::Button_deleClick);
  connect(DBGridEh4, &QAbstractItemView::clicked, this, &UsersSheet::DBGridEh4CellClick);
  connect(but_sure, &QPushButton::clicked, this, &UsersSheet::but_sureClick);
  connect(but_cancel, &QPushButton::clicked, this, &UsersSheet::but_cancelClick);
  connect(CheckFKC, &QCheckBox::clicked, this, &UsersSheet::CheckFKCClick);
  connect(ckdkqk, &QCheckBox::clicked, this, &UsersSheet::ckdkqkClick);
  bindTitleSort(DBGridEh4);
}

QCheckBox* UsersSheet::userRightItem(int index) const {
  // The box is looked up by object name on each call; an index outside 0..12 finds no box and
  // gives null.
  return Group_UserRight->findChild<QCheckBox*>(QStringLiteral("Group_UserRight_%1").arg(index));
}

void UsersSheet::SBYGGLClick() {
  // The right is checked before the sheet is shown, so a user without it never triggers the reload
  // in aboutToShow.
  if (!context().rights().FCanManageUsers) {
    msg::notice(context().window(), texts::kNoRight);
    return;
  }
  context().showSheet(this);
}

void UsersSheet::aboutToShow() {
  context().clearColumns();
  db::Connection& conn = context().connection();
  fieldrules::limitToColumn(Edit_userId, conn, QStringLiteral("userinfo"), QStringLiteral("userId"));
  fieldrules::limitToColumn(Edit_userPass, conn, QStringLiteral("userinfo"), QStringLiteral("userPass"));
  fieldrules::limitToColumn(Edit_userName, conn, QStringLiteral("userinfo"), QStringLiteral("userName"));
  // Reopening forgets the chosen row, so after any reload 修改 and 删除 need a fresh click on the
  // list.
  reopenAllUsers();
  // The panel is closed on every show and after every successful or failed write, because the row
  // it was editing is no longer chosen.
  pan_usermaneage->hide();
  ADOQRK.close();
  ADOQRK.open(kShopSwitchSql);
  // The switch is read anew each time the sheet is shown, so a change made elsewhere is picked up.
  CheckFKC->setChecked(ADOQRK.field(QStringLiteral("fkc")).asBoolean());
  ckdkqk->setChecked(context().settings().read(setting::zddkqk));
}

void UsersSheet::reopenAllUsers() {
  FSelectedUser.forget();
  ADOQ.close();
  ADOQ.open(kAllUsersSql);
}

void UsersSheet::DBGridEh4CellClick() {
  // A click on an empty list chooses nothing and changes nothing.
  if (ADOQ.isEmpty()) return;
  FSelectedUser.choose(ADOQ);
  // In change mode the panel follows the click and reloads its fields from the new row; in add
  // mode the entries already typed stay as they are.
  if (pan_usermaneage->isVisible() && but_sure->text() == kChangeMode) copyUserRowToPanel();
}

void UsersSheet::Button_addClick() {
  but_sure->setText(kAddMode);
  pan_usermaneage->show();
  // A new user starts with only right 1 (销售出货/退货) checked.
  for (int i = 0; i < 13; ++i) userRightItem(i)->setChecked(i == 1);
  // Only three of the eight restrictions are cleared here; the other five boxes, and the three
  // text edits, keep what the panel last showed.
  ChectEdit->setChecked(false);
  Checkckqtyh->setChecked(false);
  Checkggyh->setChecked(false);
}

void UsersSheet::Button_changeClick() {
  // Only the row chosen in this list, while the list still shows it.
  if (!FSelectedUser.locateIn(ADOQ)) {
    msg::notice(this, QStringLiteral("请指定您要修改的记录！"));
    return;
  }
  but_sure->setText(kChangeMode);
  copyUserRowToPanel();
  pan_usermaneage->show();
}

void UsersSheet::copyUserRowToPanel() {
  // The fields are read from ADOQ's current row, which the grid moves to the clicked row.
  if (ADOQ.isEmpty()) return;
  Edit_userId->setText(ADOQ.field(QStringLiteral("userId")).asString());
  Edit_userPass->setText(ADOQ.field(QStringLiteral("userPass")).asString());
  Edit_userName->setText(ADOQ.field(QStringLiteral("userName")).asString());
  for (int i = 0; i < 13; ++i)
    userRightItem(i)->setChecked(
        ADOQ.field(QString::fromLatin1(rightColumns()[size_t(i)].column)).asBoolean());
  QCheckBox* boxes[8] = {ChectEdit, CheckHK,   Checkckqtyh,  Checkggyh,
                         Checkdb,   Checkggrq, checkDRexcel, checkDCexcel};
  for (int i = 0; i < 8; ++i)
    boxes[i]->setChecked(ADOQ.field(QString::fromLatin1(kRestrictions[i].column)).asBoolean());
  // The current row is chosen again, so the key that but_sureClick writes to matches what the
  // panel shows.
  FSelectedUser.choose(ADOQ);
}

users::UserInput UsersSheet::panelInput() const {
  users::UserInput user{Edit_userId->text(), Edit_userPass->text(), Edit_userName->text(), {}};
  // Each RightColumn holds a pointer to a member of the rights, so box i sets the flag of
  // rightColumns()[i].
  for (int i = 0; i < 13; ++i) user.rights.*rightColumns()[size_t(i)].flag = userRightItem(i)->isChecked();
  const QCheckBox* boxes[8] = {ChectEdit, CheckHK,   Checkckqtyh,  Checkggyh,
                               Checkdb,   Checkggrq, checkDRexcel, checkDCexcel};
  // The restricting columns follow the granting ones in rightColumns(); find each by name.
  for (int i = 0; i < 8; ++i)
    for (const RightColumn& c : rightColumns())
      if (QString::fromLatin1(c.column).compare(QString::fromLatin1(kRestrictions[i].column),
                                                Qt::CaseInsensitive) == 0)
        user.rights.*c.flag = boxes[i]->isChecked();
  return user;
}

void UsersSheet::but_sureClick() {
  // The mode is read from the caption, so it is whichever of 增加 or 修改 opened the panel last.
  const bool adding = but_sure->text() == kAddMode;
  // The row being changed: the one chosen in the list.
  const QString chosenId = FSelectedUser.keyText();
  if (!adding && chosenId.isEmpty()) {
    msg::notice(this, QStringLiteral("请指定您要修改的记录！"));
    return;
  }
  // The actor carries who is writing, their rights and today's date, for users:: to check before
  // it writes.
  const gate::Actor actor{context().userName(), context().rights(), QDate::currentDate()};
  const users::UserInput user = panelInput();
  try {
    if (adding)
      users::addUser(context().connection(), user, actor);
    else
      users::changeUser(context().connection(), chosenId, user, actor);
  } catch (const gate::Refused& refusal) {
    ui::showRefusal(this, refusal);
    (refusal.field() == QLatin1String("userName") ? Edit_userName : Edit_userId)->setFocus();
    return;
  } catch (const db::Error& e) {
    // The engine refused the one statement: nothing was written. The list is shown anew.
    msg::notice(this, texts::failureText(texts::kWriteFailed, e));
    aboutToShow();
    return;
  }
  // The password is cleared along with the other texts, so the next 增加 starts from empty edits.
  Edit_userId->clear();
  Edit_userPass->clear();
  Edit_userName->clear();
  msg::notice(this, adding ? QStringLiteral("数据处理成功！") : QStringLiteral("修改成功"));
  // The reload closes the panel and forgets the chosen row.
  aboutToShow();
}

void UsersSheet::but_cancelClick() { pan_usermaneage->hide(); }

void UsersSheet::Button_deleClick() {
  if (ADOQ.isEmpty()) {
    msg::notice(this, QStringLiteral("当前用户表中记录为空"));
    return;
  }
  // Only the row chosen in this list, while the list still shows it.
  if (!FSelectedUser.locateIn(ADOQ)) {
    msg::notice(this, QStringLiteral("请指定您要删除的记录！"));
    return;
  }
  std::vector<db::Query::Bookmark> rows = DBGridEh4->selectedBookmarks();
  // With fewer than two rows selected, the current row is used, so both a single selection and no
  // selection delete the row the question names.
  if (rows.size() < 2) {
    // The question names the current row, so that is the row deleted.
    const QString question = QStringLiteral("您确定要删除用户") +
                             ADOQ.field(QStringLiteral("userId")).asString() + QStringLiteral(" ( ") +
                             ADOQ.field(QStringLiteral("userName")).asString() + QStringLiteral(")吗！");
    if (!msg::ask(this, question)) return;
    rows = {ADOQ.bookmark()};
  } else {
    if (!msg::ask(this, rowdeletion::question(rows.size()))) return;
  }
  QStringList ids;
  const int idColumn = ADOQ.fieldIndex(QStringLiteral("userId"));
  for (db::Query::Bookmark b : rows)
    if (const int position = ADOQ.positionOf(b); position >= 0) ids << ADOQ.text(position, idColumn);
  const gate::Actor actor{context().userName(), context().rights(), QDate::currentDate()};
  // If the write fails, the whole sheet is reloaded so the list matches the database again.
  if (!ui::write(this, [&] { users::deleteUsers(context().connection(), ids, actor); })) {
    aboutToShow();
    return;
  }
  // On success the query is only refreshed, not reopened through reopenAllUsers, which is why
  // FSelectedUser keeps its key.
  ui::run(this, [&] { ADOQ.refresh(); });
  msg::notice(this, QStringLiteral("删除成功！"));
}

void UsersSheet::CheckFKCClick() {
  const bool forbid = CheckFKC->isChecked();
  // Reading, comparing and writing all run inside the one guarded write, and any thrown error
  // makes it return false.
  const bool written = ui::write(this, [&] {
    ADOQRK.close();
    ADOQRK.open(kShopSwitchSql);
    // Nothing is written when the stored value already matches, for example because another
    // session set it.
    if (ADOQRK.field(QStringLiteral("fkc")).asBoolean() == forbid) return;
    // The table holds one row; on a new database it has none yet.
    if (ADOQRK.isEmpty())
      ADOQRK.append();
    else
      ADOQRK.edit();
    ADOQRK.setValue(QStringLiteral("fkc"), forbid);
    try {
      ADOQRK.post();
    } catch (const db::Error&) {
      // The pending insert or edit is dropped so that ADOQRK is not left in edit state when the
      // error goes on to ui::write.
      ADOQRK.cancel();
      throw;
    }
  });
  if (written) return;
  // The box shows what the book holds: the switch as it was before the click.
  const QSignalBlocker block(CheckFKC);
  CheckFKC->setChecked(!forbid);
}

// The setting is written at once on every click, with no confirmation; aboutToShow reads it back
// each time the sheet is shown.
void UsersSheet::ckdkqkClick() { context().settings().write(setting::zddkqk, ckdkqk->isChecked()); }
