/*
 * Records business income and spending outside stock purchases and sales, lists and searches the
 * records, and computes a final earnings statement for a chosen period and warehouse. The
 * constructor's build() lays out the entry panel, a tool row, the hidden search panel Panelsz, the
 * list DBGridEh6 over ADOQ and the earnings group over ADOQLR, then wires signals and keys.
 * aboutToShow refills every box and reopens the list. A row click copies the row into the panel
 * and remembers it in FSelectedEntry, which edit and delete must find again in ADOQ. Database
 * errors during opening are shown in place with unreadable::sayOver instead of a message box.
 */
#include "accounts/ui/incomebooksheet.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "accounts/excel_import.h"
#include "accounts/final_earnings.h"
#include "accounts/income_book.h"
#include "accounts/ui/frmdrexecel.h"
#include "accounts/ui/frmhdlx.h"
#include "accounts/ui/partnerkeys.h"
#include "core/messagetexts.h"
#include "core/partners.h"
#include "core/periodchoice.h"
#include "core/ui/frmwldw.h"
#include "core/ui/gridexport.h"
#include "core/ui/printheader.h"
#include "platform/db/dates.h"
#include "platform/decimal.h"
#include "platform/grid/dbgrideh.h"
#include "platform/print/gridprinter.h"
#include "platform/ui/oleexcel.h"
#include "platform/ui/radiogroup.h"
#include "platform/widgets/named.h"
#include "stock/analysis_filters.h"
#include "widgets/entrycombo.h"
#include "widgets/fieldwidgets.h"
#include "widgets/guardedwrite.h"
#include "widgets/messages.h"
#include "widgets/numericedit.h"
#include "widgets/periodrow.h"
#include "widgets/rowdeletion.h"
#include "widgets/unreadable.h"

namespace {

// Put into the activity box's edit text each time the sheet is shown, so the box starts with this
// prompt rather than the last activity.
const QString kActivityHint = QStringLiteral("新增或选择活动名点右边放大镜");

// Replaces the items and shows `text`, without running change handlers.
void refill(QComboBox* box, const QStringList& items, const QString& text) {
  // Without the blocker, clear() and addItems() would fire editTextChanged and index signals, and
  // comwldwChange would query partners in the middle of a refill.
  const QSignalBlocker block(box);
  box->clear();
  box->addItems(items);
  // findText gives -1 for text not in the list, which leaves no item chosen; an editable box still
  // shows the text through setEditText, while a fixed box shows nothing.
  box->setCurrentIndex(box->findText(text));
  if (box->isEditable()) box->setEditText(text);
}

using analysis::PeriodKind;

// Maps a radio item to a period kind; only 0 to 4 are cast, and anything else, such as -1 when no
// item is chosen, becomes AllTime.
analysis::PeriodKind periodKindOf(int item) {
  return item >= 0 && item <= 4 ? analysis::PeriodKind(item) : analysis::PeriodKind::AllTime;
}

}  // namespace

// ---- building ----------------------------------------------------------------------

IncomeBookSheet::IncomeBookSheet(SheetContext& context, QWidget* parent)
    : Sheet(context, QStringLiteral("IncomeBookSheet"), parent),
      ADOQ(&context.connection()),
      ADOQLR(&context.connection()) {
  // ADOQ and ADOQLR already hold the context's connection here, because build() hands them to the
  // grids.
  build();
}

void IncomeBookSheet::build() {
  QWidget* sheet = this;
  auto* layout = new QVBoxLayout(sheet);
  layout->setContentsMargins(0, 0, 0, 0);
  // The entry panel has to exist before the key maps and the connections below, which use its
  // widgets.
  buildIncomeEntryPanel();
  layout->addWidget(GroupIncomeBook);

  auto* tools = new QHBoxLayout;
  szADDbtn = named<QPushButton>(sheet, "szADDbtn", QStringLiteral("增加(F2)"));
  szdelbtn = named<QPushButton>(sheet, "szdelbtn", QStringLiteral("删除(F3)"));
  szeditbtn = named<QPushButton>(sheet, "szeditbtn", QStringLiteral("修改(F4)"));
  szallbtn = named<QPushButton>(sheet, "szallbtn", QStringLiteral("全部记录(F5)"));
  szfindbtn = named<QPushButton>(sheet, "szfindbtn", QStringLiteral("查询(F6)"));
  szexcelbtn = new QToolButton(sheet);
  szexcelbtn->setObjectName(QStringLiteral("szexcelbtn"));
  szexcelbtn->setText(QStringLiteral("导入/出EXCEL(F7)"));
  szexcelbtn->setPopupMode(QToolButton::MenuButtonPopup);
  auto* excelMenu = new QMenu(szexcelbtn);
  excelMenu->setObjectName(QStringLiteral("PopEXCEL"));
  excelMenu->addAction(QStringLiteral("导出EXCEL"))->setObjectName(QStringLiteral("SZExcelExport"));
  excelMenu->addAction(QStringLiteral("导入EXCEL"))->setObjectName(QStringLiteral("SZExcelImport"));
  szexcelbtn->setMenu(excelMenu);
  szprintbtn = named<QPushButton>(sheet, "szprintbtn", QStringLiteral("打印(F8)"));
  for (QWidget* b : std::initializer_list<QWidget*>{szADDbtn, szdelbtn, szeditbtn, szallbtn, szfindbtn,
                                                    szexcelbtn, szprintbtn})
    tools->addWidget(b);
  tools->addStretch(1);
  layout->addLayout(tools);
  // Edit and delete stay off until a row click fills the panel and records the chosen row.
  szdelbtn->setEnabled(false);
  szeditbtn->setEnabled(false);

  buildIncomeSearchPanel();
  layout->addWidget(Panelsz);

  DBGridEh6 = new grid::DBGridEh(sheet);
  DBGridEh6->setObjectName(QStringLiteral("DBGridEh6"));
  DBGridEh6->setQuery(&ADOQ);
  // Multi-select lets szdelbtnClick delete every chosen row at once through
  // rowdeletion::chosenRows.
  DBGridEh6->setMultiSelect(true);
  DBGridEh6->setFooterVisible(true);
  DBGridEh6->setToolTip(QStringLiteral("按 CTRL 或 SHIFT 键实现隔行选取多条记录"));
  layout->addWidget(DBGridEh6, 1);
  bindTitleSort(DBGridEh6);
  buildFinalEarnings();
  layout->addWidget(GroupZZSY);

  // A plain click on the tool button exports, the same as the menu's first action. Only the second
  // action imports. The at(0) and at(1) indexes rely on the order of the addAction calls above.
  connect(szexcelbtn, &QToolButton::clicked, this, &IncomeBookSheet::MenuDCEXECELClick);
  connect(excelMenu->actions().at(0), &QAction::triggered, this, &IncomeBookSheet::MenuDCEXECELClick);
  connect(excelMenu->actions().at(1), &QAction::triggered, this, &IncomeBookSheet::MenuDREXECELClick);
  connect(szADDbtn, &QPushButton::clicked, this, &IncomeBookSheet::szADDbtnClick);
  connect(szdelbtn, &QPushButton::clicked, this, &IncomeBookSheet::szdelbtnClick);
  connect(szeditbtn, &QPushButton::clicked, this, &IncomeBookSheet::szeditbtnClick);
  connect(szallbtn, &QPushButton::clicked, this, &IncomeBookSheet::szallbtnClick);
  connect(szfindbtn, &QPushButton::clicked, this, &IncomeBookSheet::szfindbtnClick);
  connect(szprintbtn, &QPushButton::clicked, this, &IncomeBookSheet::szprintbtnClick);
  connect(DBGridEh6, &QAbstractItemView::clicked, this, &IncomeBookSheet::DBGridEh6CellClick);
  connect(spSkinSpeedButton3, &QPushButton::clicked, this, &IncomeBookSheet::spSkinSpeedButton3Click);
  connect(BTADDWLDW, &QPushButton::clicked, this, &IncomeBookSheet::BTADDWLDWClick);
  // Partner management is reached through a named command on the context, not through a dialog
  // owned by this sheet.
  connect(WLDWGL, &QPushButton::clicked, this, [this] { context().runCommand(QStringLiteral("Menuwldw")); });
  connect(spSkinButton8, &QPushButton::clicked, this, &IncomeBookSheet::spSkinButton8Click);
  connect(spSkinButton14, &QPushButton::clicked, this, &IncomeBookSheet::spSkinButton14Click);
  connect(spSkinButton4, &QPushButton::clicked, this, &IncomeBookSheet::spSkinButton4Click);
  connect(RB_SeltimeTypesz, &RadioGroup::clicked, this, &IncomeBookSheet::RB_SeltimeTypeszClick);
  connect(RBSZZL, &RadioGroup::clicked, this, &IncomeBookSheet::RBSZZLClick);
  connect(comwldw, &QComboBox::editTextChanged, this, &IncomeBookSheet::comwldwChange);
  connect(comwldw, &EntryCombo::dropDown, this, &IncomeBookSheet::comwldwDropDown);
  connect(comwldw, &QComboBox::activated, this, &IncomeBookSheet::comwldwClick);
  // The filter turns focus in and out into FIncomePartnerTyping, so comwldwChange searches only
  // while the user is in the box.
  comwldw->installEventFilter(this);
  // A warehouse change elsewhere refills both warehouse boxes without changing what they show.
  connect(&context(), &SheetContext::warehousesChanged, this, &IncomeBookSheet::refillWarehouseBoxes);

  // Runs last because the key maps watch widgets built by both panels; before this point those
  // pointers are unset.
  mapIncomeKeys();
}

void IncomeBookSheet::buildIncomeEntryPanel() {
  GroupIncomeBook = named<QGroupBox>(
      this, "GroupIncomeBook",
      QStringLiteral(
          "其他经营收支管理（此管理为除去商品采购进货和销售出货之外的其他其他经营收入和支出的管理，"
          "如员工工资，房租，税费等的管理）"));
  QWidget* box = GroupIncomeBook;
  auto* grid = new QGridLayout(box);

  ComHdmc = namedTypingCombo(box, "ComHdmc");
  spSkinSpeedButton3 = named<QPushButton>(box, "spSkinSpeedButton3", QStringLiteral("新增活动名称"));
  comwldw = new EntryCombo(box);
  comwldw->setObjectName(QStringLiteral("comwldw"));
  BTADDWLDW = named<QPushButton>(box, "BTADDWLDW", QStringLiteral("新添往来单位"));
  WLDWGL = named<QPushButton>(box, "WLDWGL", QStringLiteral("往来单位管理"));
  SZje = new QLineEdit(QStringLiteral("0"), box);
  SZje->setObjectName(QStringLiteral("SZje"));
  // The amount is kept as text in Entry.amount, so this rule is the only check on what can be
  // typed here.
  entry::applyNumericRule(SZje);
  szjsr = namedTypingCombo(box, "szjsr");
  Com_zjck = namedTypingCombo(box, "Com_zjck");
  SZDate = namedDateEdit(box, "SZDate");
  // The date comes from incomeToday(), so a function set in incomeToday_ can fix "today" in place
  // of the clock.
  SZDate->setDate(incomeToday());
  szmm = new QPlainTextEdit(box);
  szmm->setObjectName(QStringLiteral("szmm"));
  szmm->setTabChangesFocus(true);
  szmm->setMaximumHeight(48);

  // Puts the widgets on one line; the first one, a combo box, takes stretch 1 and all spare width,
  // and the buttons keep their size.
  const auto row = [box](std::initializer_list<QWidget*> widgets) {
    auto* holder = new QWidget(box);
    auto* line = new QHBoxLayout(holder);
    line->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : widgets) line->addWidget(w, w == *widgets.begin() ? 1 : 0);
    return holder;
  };
  grid->addWidget(new QLabel(QStringLiteral("活动名称"), box), 0, 0);
  grid->addWidget(row({ComHdmc, spSkinSpeedButton3}), 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("往来单位"), box), 0, 2);
  grid->addWidget(row({comwldw, BTADDWLDW, WLDWGL}), 0, 3);
  grid->addWidget(new QLabel(QStringLiteral("金额"), box), 1, 0);
  grid->addWidget(SZje, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("经手人员"), box), 1, 2);
  grid->addWidget(szjsr, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("仓库"), box), 2, 0);
  grid->addWidget(Com_zjck, 2, 1);
  grid->addWidget(new QLabel(QStringLiteral("日期（必填）"), box), 2, 2);
  grid->addWidget(SZDate, 2, 3);
  grid->addWidget(new QLabel(QStringLiteral("备注"), box), 3, 0);
  // The memo spans columns 1 to 3 because it has no partner field in the second column pair.
  grid->addWidget(szmm, 3, 1, 1, 3);
}

void IncomeBookSheet::buildIncomeSearchPanel() {
  Panelsz = new QWidget(this);
  Panelsz->setObjectName(QStringLiteral("Panelsz"));
  // Three lines, each choice in one line with its buttons at the right: the open panel
  // leaves the list its rows on a 768-pixel screen.
  auto* lines = new QGridLayout(Panelsz);
  lines->setContentsMargins(0, 0, 0, 0);
  lines->setVerticalSpacing(2);

  auto* pickers = new QWidget(Panelsz);
  auto* pickerLine = new QHBoxLayout(pickers);
  pickerLine->setContentsMargins(0, 0, 0, 0);
  // PeriodRow builds the period radio group and its pickers, named from this list. Its members are
  // copied into the fields below in the same order.
  const PeriodRow period(
      Panelsz, pickers,
      {QStringLiteral("RB_SeltimeTypesz"), QStringLiteral("LabSeltimesz"), QStringLiteral("com_Seldaysz"),
       QStringLiteral("com_seltimesz"), QStringLiteral("jypansely"), QStringLiteral("jycomyear"),
       QStringLiteral("PnlAsjdCxSZ"), QStringLiteral("DateEditFromsz"), QStringLiteral("DateEditTosz")},
      {.hint = QStringLiteral("请选择(必填)"),
       .beforeYear = QStringLiteral("年"),
       .afterYear = QString(),
       .yearStretch = 1});
  RB_SeltimeTypesz = period.kind;
  LabSeltimesz = period.hint;
  com_Seldaysz = period.day;
  com_seltimesz = period.monthOrYear;
  jypansely = period.yearPanel;
  jycomyear = period.year;
  PnlAsjdCxSZ = period.rangePanel;
  DateEditFromsz = period.from;
  DateEditTosz = period.to;
  // pickers() gives the widgets for the line; which of them is visible is decided later by
  // RB_SeltimeTypeszClick.
  for (QWidget* w : period.pickers()) pickerLine->addWidget(w);
  pickerLine->addStretch(1);
  for (QDateEdit* d : {com_Seldaysz, DateEditFromsz, DateEditTosz}) d->setDate(incomeToday());
  lines->addWidget(RB_SeltimeTypesz, 0, 0);
  lines->addWidget(pickers, 0, 1);

  // The item order matters elsewhere: 3 means one activity and 4 means one category (RBSZZLClick,
  // szfindbtnClick), and items below 3 combined with RBmx item 1 give a grouped result that
  // DBGridEh6CellClick ignores.
  RBSZZL = new RadioGroup(
      QString(),
      {QStringLiteral("查询所有收入"), QStringLiteral("查询所有支出"), QStringLiteral("查询所有收入和支出"),
       QStringLiteral("查询具体活动名称"), QStringLiteral("查询具体活动类别")},
      5, Panelsz);
  RBSZZL->setObjectName(QStringLiteral("RBSZZL"));
  lines->addWidget(RBSZZL, 1, 0);
  // Item 0 lists single records; item 1 asks searchStatement for a grouped sum (search.grouped).
  RBmx = new RadioGroup(QString(), {QStringLiteral("列出明细"), QStringLiteral("归类统计")}, 2, Panelsz);
  RBmx->setObjectName(QStringLiteral("RBmx"));
  lines->addWidget(RBmx, 1, 1, Qt::AlignLeft);

  // The boxes in one line; the item and the category box share a place, one shown at a time.
  auto* boxes = new QWidget(Panelsz);
  auto* boxLine = new QHBoxLayout(boxes);
  boxLine->setContentsMargins(0, 0, 0, 0);
  labHdmc = named<QLabel>(boxes, "labHdmc", QStringLiteral("活动名称"));
  Comcxhdmc = namedTypingCombo(boxes, "Comcxhdmc");
  LABhdlb = named<QLabel>(boxes, "LABhdlb", QStringLiteral("活动类别"));
  Comhdlb = namedTypingCombo(boxes, "Comhdlb");
  Comwldw1 = namedTypingCombo(boxes, "Comwldw1");
  Comjsr1 = namedTypingCombo(boxes, "Comjsr1");
  Com_zjck1 = namedTypingCombo(boxes, "Com_zjck1");
  // Only the combo boxes stretch; the two labels keep their natural width.
  for (QWidget* w : std::initializer_list<QWidget*>{labHdmc, Comcxhdmc, LABhdlb, Comhdlb})
    boxLine->addWidget(w, qobject_cast<QComboBox*>(w) ? 1 : 0);
  boxLine->addWidget(new QLabel(QStringLiteral("往来单位"), boxes));
  boxLine->addWidget(Comwldw1, 1);
  boxLine->addWidget(new QLabel(QStringLiteral("经手人"), boxes));
  boxLine->addWidget(Comjsr1, 1);
  boxLine->addWidget(new QLabel(QStringLiteral("仓库"), boxes));
  boxLine->addWidget(Com_zjck1, 1);
  lines->addWidget(boxes, 2, 0, 1, 2);
  lines->setColumnStretch(1, 1);

  spSkinButton8 = named<QPushButton>(Panelsz, "spSkinButton8", QStringLiteral("查询(F6)"));
  spSkinButton4 = named<QPushButton>(Panelsz, "spSkinButton4", QStringLiteral("取消(ESC)"));
  spSkinButton14 = named<QPushButton>(Panelsz, "spSkinButton14", QStringLiteral("全部记录(F5)"));
  // Smaller margins keep the three radio groups on three short lines.
  for (RadioGroup* group : {RB_SeltimeTypesz, RBSZZL, RBmx}) group->layout()->setContentsMargins(6, 2, 6, 2);
  lines->addWidget(spSkinButton8, 0, 2);
  lines->addWidget(spSkinButton4, 1, 2);
  lines->addWidget(spSkinButton14, 2, 2);

  // Starting state: by day, both kinds, details, no item or category box.
  {
    // The blockers stop the click handlers from running; the hide() calls below set by hand what
    // item 0 (a single day) would show.
    const QSignalBlocker a(RB_SeltimeTypesz), b(RBSZZL), c(RBmx);
    RB_SeltimeTypesz->setItemIndex(0);
    RBSZZL->setItemIndex(2);
    RBmx->setItemIndex(0);
  }
  // Under the day kind only the day picker and its hint are visible, so the month/year box, the
  // year panel and the date range start hidden.
  com_seltimesz->hide();
  jypansely->hide();
  PnlAsjdCxSZ->hide();
  for (QWidget* w : std::initializer_list<QWidget*>{labHdmc, Comcxhdmc, LABhdlb, Comhdlb}) w->hide();
  // The panel opens only through szfindbtnClick, which fills its boxes first.
  Panelsz->hide();
}

void IncomeBookSheet::mapIncomeKeys() {
  auto* keys = new partnerlist::KeyMap(this);
  keys->setObjectName(QStringLiteral("FinanceKeyMap"));
  // F2 to F8 run the same slots as the tool buttons, so a key press passes through the same rights
  // and write checks.
  keys->map(Qt::Key_F2, [this] { szADDbtnClick(); });
  keys->map(Qt::Key_F3, [this] { szdelbtnClick(); });
  keys->map(Qt::Key_F4, [this] { szeditbtnClick(); });
  keys->map(Qt::Key_F5, [this] { szallbtnClick(); });
  keys->map(Qt::Key_F6, [this] { szfindbtnClick(); });
  // F7 opens the menu instead of clicking, so a key press never starts an export without a choice.
  keys->map(Qt::Key_F7, [this] { szexcelbtn->showMenu(); });
  keys->map(Qt::Key_F8, [this] { szprintbtnClick(); });
  // The function keys act only for the watched controls, which are the entry panel's fields and
  // the tool row.
  for (QWidget* control :
       std::initializer_list<QWidget*>{ComHdmc, SZje, szjsr, Com_zjck, szmm, SZDate, szADDbtn, szdelbtn,
                                       szeditbtn, szallbtn, szfindbtn, szexcelbtn, szprintbtn})
    keys->watch(control);
  // Enter in the amount goes on to the handler, as the rest of the panel's chain does.
  keys->setEnterChain({SZje, szjsr, Com_zjck, szmm});
  FinanceKeyMap = keys;

  // A separate map moves Enter from the activity box to the partner box; the main chain starts at
  // the amount.
  auto* activityEnter = new partnerlist::KeyMap(this);
  activityEnter->watch(ComHdmc);
  activityEnter->setEnterChain({ComHdmc, comwldw});

  // The search panel has its own keys: F6 searches, F5 shows all records and Esc closes the panel.
  auto* searchKeys = new partnerlist::KeyMap(this);
  searchKeys->setObjectName(QStringLiteral("FinanceSearchKeyMap"));
  searchKeys->map(Qt::Key_F6, [this] { spSkinButton8Click(); });
  searchKeys->map(Qt::Key_F5, [this] { spSkinButton14Click(); });
  searchKeys->map(Qt::Key_Escape, [this] { spSkinButton4Click(); });
  for (QWidget* control : std::initializer_list<QWidget*>{
           spSkinButton8, spSkinButton4, spSkinButton14, com_Seldaysz, com_seltimesz, jycomyear,
           DateEditFromsz, DateEditTosz, Comcxhdmc, Comhdlb, Comwldw1, Comjsr1, Com_zjck1})
    searchKeys->watch(control);
  FinanceSearchKeyMap = searchKeys;
}

// incomeToday_ is an optional override; when it is empty the system date is used. The same holds
// for finalEarningsToday below.
QDate IncomeBookSheet::incomeToday() const { return incomeToday_ ? incomeToday_() : QDate::currentDate(); }

QDate IncomeBookSheet::finalEarningsToday() const {
  return finalEarningsToday_ ? finalEarningsToday_() : QDate::currentDate();
}

// The result always comes from Sheet::eventFilter, so the focus events still reach the partner
// box.
bool IncomeBookSheet::eventFilter(QObject* watched, QEvent* event) {
  if (watched == comwldw) {
    if (event->type() == QEvent::FocusIn) comwldwEnter();
    if (event->type() == QEvent::FocusOut) comwldwExit();
  }
  return Sheet::eventFilter(watched, event);
}

// ---- opening and preparing ---------------------------------------------------------

void IncomeBookSheet::SBSZClick() {
  // Without the income-book right the sheet is never shown, and only a notice appears.
  if (!context().rights().FCanUseIncomeBook) {
    msg::notice(context().window(), texts::kNoRight);
    return;
  }
  context().showSheet(this);
}

// Both activity boxes take the same label list, and each keeps the text it showed before.
void IncomeBookSheet::fillActivityBoxes() {
  const QStringList labels = incomebook::activityLabels(context().connection());
  refill(ComHdmc, labels, ComHdmc->currentText());
  refill(Comcxhdmc, labels, Comcxhdmc->currentText());
}

void IncomeBookSheet::aboutToShow() {
  // Clears the columns left by the previous sheet before this one fills its boxes and list.
  context().clearColumns();
  db::Connection& conn = context().connection();
  // Each part that cannot be read (a damaged page, say) says so in its place; the
  // others are read and shown.
  try {
    // The entry warehouse box starts on the default warehouse, not on the text it showed before.
    refill(Com_zjck, warehouses::entryList(conn), warehouses::defaultWarehouse(conn));
    refill(comwldw, incomebook::otherPartners(context().connection()), comwldw->currentText());
    fillActivityBoxes();
    refill(Comhdlb, incomebook::usedCategories(conn), Comhdlb->currentText());
    // The handler list starts with kSuperUserName, followed by every user in userinfo, and shows
    // the user who is signed in.
    refill(szjsr,
           QStringList{kSuperUserName} + conn.textColumn(QStringLiteral("select userName from userinfo")),
           context().userName());
    // Runs only after every refill has succeeded, removing a notice left from an earlier failure.
    unreadable::clear(GroupIncomeBook);
  } catch (const db::Error& e) {
    unreadable::sayOver(GroupIncomeBook, e);
  }
  // Each limit runs outside the try, so the boxes are limited even when their lists could not be
  // read.
  fieldrules::limitToColumn(ComHdmc, conn, QStringLiteral("zjsz"), QStringLiteral("活动名称"));
  // The book's own column: a row copied into the panel must not be cut short. A new
  // partner longer than KhGHS's short name is refused by the check before a write.
  fieldrules::limitToColumn(comwldw, conn, QStringLiteral("zjsz"), QStringLiteral("往来单位"));
  fieldrules::limitToColumn(szjsr, conn, QStringLiteral("zjsz"), QStringLiteral("经手人"));
  fieldrules::limitToColumn(Com_zjck, conn, QStringLiteral("zjsz"), QStringLiteral("仓库"));
  // With a fixed handler the box stays on the signed-in user's name that refill put there, and
  // entries carry that name.
  szjsr->setEnabled(!context().rights().FFixedHandler);
  // Amount, date and memo reset on every show. The boxes keep or reset their text as the refill
  // calls above decide.
  SZje->setText(QStringLiteral("0"));
  SZDate->setDate(incomeToday());
  szmm->clear();
  // openIncomeList forgets the chosen row, so edit and delete must be off until the next row
  // click.
  szdelbtn->setEnabled(false);
  try {
    openIncomeList();
    unreadable::clear(DBGridEh6);
  } catch (const db::Error& e) {
    unreadable::sayOver(DBGridEh6, e);
  }
  szeditbtn->setEnabled(false);
  {
    // Goes back to the detail view without running the handler, because the list just opened is
    // not grouped.
    const QSignalBlocker block(RBmx);
    RBmx->setItemIndex(0);
  }
  // The earnings statement is recomputed on every show, with its own error handling.
  FinalEarningsSheetShow();
  ComHdmc->setEditText(kActivityHint);
  // Focus is moved only when the sheet is enabled, since an attempt to focus a disabled widget
  // does nothing useful.
  if (isEnabled()) ComHdmc->setFocus();
  Panelsz->hide();
}

// ---- the list ----------------------------------------------------------------------

void IncomeBookSheet::openIncomeList() {
  // The user's name is passed only under FOwnRecordsOnly; otherwise std::nullopt asks for all
  // users' records.
  const incomebook::Statement list = incomebook::listStatement(
      context().rights().FOwnRecordsOnly ? std::optional<QString>(context().userName()) : std::nullopt);
  // Forgetting comes before the reopen, so a failed open cannot leave edit or delete pointing at a
  // row of the previous result.
  FSelectedEntry.forget();
  ADOQ.close();
  ADOQ.open(list.sql, list.params);
  applyIncomeListColumns();
}

// Column 0 is hidden; columns 1 to 6 take widths[i - 1], so column 1 gets 150 and column 6 also
// gets 150. Any later column keeps the grid's default width.
void IncomeBookSheet::applyIncomeListColumns() {
  static const int widths[] = {150, 200, 200, 120, 120, 150};
  std::vector<grid::ColumnSpec> columns;
  const QStringList fields = ADOQ.fieldNames();
  for (int i = 0; i < fields.size(); ++i) {
    grid::ColumnSpec c;
    c.field = fields[i];
    if (i == 0) c.visible = false;
    if (i >= 1 && i <= 6) c.width = widths[i - 1];
    columns.push_back(c);
  }
  // Footers need at least seven columns and at least one row. Column 1 says 合计, column 2 gets an
  // empty text footer and column 4 shows a sum.
  if (!ADOQ.isEmpty() && columns.size() >= 7) {
    columns[1].footer = {grid::FooterKind::Text, QStringLiteral("合计"), {}};
    columns[2].footer = {grid::FooterKind::Text, QString(), {}};
    columns[4].footer = {grid::FooterKind::Sum, {}, {}};
  }
  DBGridEh6->columns()->assign(columns);
  // Only the sort marker on column 6 is set; the row order is whatever the list statement gives.
  if (!ADOQ.isEmpty() && columns.size() >= 7)
    DBGridEh6->columns()->setSortMarker(6, grid::SortMarker::Descending);
}

void IncomeBookSheet::szallbtnClick() {
  // ui::run returns false when opening fails, and then the view choice, buttons and panel are left
  // as they were.
  if (!ui::run(this, ui::Box::Plain, [&] { openIncomeList(); })) return;
  {
    const QSignalBlocker block(RBmx);
    RBmx->setItemIndex(0);
  }
  szeditbtn->setEnabled(false);
  szdelbtn->setEnabled(false);
  Panelsz->hide();
  if (isEnabled()) ComHdmc->setFocus();
}

void IncomeBookSheet::DBGridEh6CellClick() {
  // A grouped summary (kind below 3, RBmx on 归类统计) has no single record to copy, so the click is
  // ignored.
  if (RBSZZL->itemIndex() < 3 && RBmx->itemIndex() == 1) return;
  // The field checks also stop rows from a result that lacks ID or 经手人, such as a grouped
  // two-column result.
  if (!ADOQ.isOpen() || ADOQ.isEmpty() || !ADOQ.hasField(QStringLiteral("ID")) ||
      !ADOQ.hasField(QStringLiteral("经手人")))
    return;
  const auto text = [this](const QString& name) { return ADOQ.field(name).asString(); };
  const QString activity = text(QStringLiteral("活动名称"));
  ComHdmc->setEditText(activity);
  comwldw->setEditText(text(QStringLiteral("往来单位")));
  // Marks the partner list as filtered, so the next drop-down reloads the full list
  // (comwldwDropDown).
  comwldw->listFiltered = true;
  szjsr->setEditText(text(QStringLiteral("经手人")));
  SZDate->setDate(ADOQ.field(QStringLiteral("日期")).asDate());
  Com_zjck->setEditText(text(QStringLiteral("仓库")));
  // The stored amount goes through shownAmount with the row's activity, and decimal::shortest then
  // drops trailing zeros before it is shown.
  SZje->setText(
      decimal::shortest(incomebook::shownAmount(ADOQ.field(QStringLiteral("金额")).asFloat(), activity)));
  szmm->setPlainText(text(QStringLiteral("备注")));
  // Remembers the row, so szeditbtnClick and szdelbtnClick can find it again in ADOQ.
  FSelectedEntry.choose(ADOQ);
  szdelbtn->setEnabled(true);
  szeditbtn->setEnabled(true);
}

// ---- add, edit, delete -------------------------------------------------------------

namespace {

// Reads the panel as it is at the moment of the click; the date goes in both as shown text and as
// a QDate.
incomebook::Entry entryOf(const IncomeBookSheet& w) {
  incomebook::Entry e;
  e.activity = w.ComHdmc->currentText();
  e.partner = w.comwldw->currentText();
  e.amount = w.SZje->text();
  e.handler = w.szjsr->currentText();
  e.warehouse = w.Com_zjck->currentText();
  e.dateText = w.SZDate->text();
  e.date = w.SZDate->date();
  e.memo = w.szmm->toPlainText();
  return e;
}

}  // namespace

// Each write carries the user, the rights and incomeToday(), so a set incomeToday_ also fixes the
// date that the gate checks against.
gate::Actor IncomeBookSheet::actor() const {
  return {context().userName(), context().rights(), incomeToday()};
}

void IncomeBookSheet::szADDbtnClick() {
  const incomebook::Entry entry = entryOf(*this);
  // ui::write returns false when the gate refuses or the write fails; then nothing after it runs
  // and the panel keeps its input.
  if (!ui::write(this, [&] { incomebook::addEntry(context().connection(), entry, actor()); })) return;
  // The entry may have added its partner.
  emit context().partnersChanged();
  msg::notice(this, QStringLiteral("登记成功！"));
  // A full aboutToShow refills the boxes, so a partner or activity added by the entry shows up,
  // and the panel is reset.
  aboutToShow();
  const QSignalBlocker block(RBmx);
  RBmx->setItemIndex(0);
}

void IncomeBookSheet::szeditbtnClick() {
  if (ui::refusedEdit(this, szeditbtn, actor())) return;
  // The row changed is the one whose row click filled the panel, while the list still
  // shows it; a choice made in another list never counts here. Without one the gate
  // finds no row to change, after the panel's own checks.
  const qint64 id = FSelectedEntry.locateIn(ADOQ) ? FSelectedEntry.key().toLongLong() : -1;
  const incomebook::Entry entry = entryOf(*this);
  if (!ui::write(this, [&] { incomebook::changeEntry(context().connection(), id, entry, actor()); })) return;
  emit context().partnersChanged();
  msg::notice(this, texts::kChanged);
  // Only the open list is refreshed, keeping the current search; the chosen row is not cleared.
  try {
    if (ADOQ.isOpen()) ADOQ.refresh();
  } catch (const db::Error& e) {
    // The change is written; the list that cannot show it says so in its place.
    unreadable::sayOver(DBGridEh6, e);
  }
}

void IncomeBookSheet::szdelbtnClick() {
  if (ui::refusedEdit(this, szdelbtn, actor())) return;
  // Only a row the user chose that the list still shows (the list moves onto it).
  if (!FSelectedEntry.locateIn(ADOQ)) {
    msg::notice(this, texts::kNoRow);
    return;
  }
  // Takes every row chosen in the multi-select grid, not only the row that filled the panel.
  const std::vector<db::Query::Bookmark> rows = rowdeletion::chosenRows(ADOQ, DBGridEh6);
  if (!msg::ask(this, rowdeletion::question(rows.size()))) return;
  QList<qint64> ids;
  const int idColumn = ADOQ.fieldIndex(QStringLiteral("ID"));
  // A bookmark whose row is no longer in ADOQ gives position -1 and is skipped; the IDs of the
  // rest are read by column index.
  for (const db::Query::Bookmark b : rows)
    if (const int position = ADOQ.positionOf(b); position >= 0)
      ids << ADOQ.text(position, idColumn).toLongLong();
  if (!ui::write(this, [&] { incomebook::deleteEntries(context().connection(), ids, actor()); })) return;
  msg::notice(this, texts::kDeleted);
  // The refresh runs through ui::run, so a failure is reported after the delete has already been
  // written.
  ui::run(this, ui::Box::Plain, [&] { ADOQ.refresh(); });
}

// ---- search panel ------------------------------------------------------------------

void IncomeBookSheet::szfindbtnClick() {
  // While the panel is open a second F6 does nothing, so the boxes are not refilled over choices
  // already made.
  if (!Panelsz->isHidden()) return;
  db::Connection& conn = context().connection();
  const bool ownOnly = context().rights().FOwnRecordsOnly;
  ui::run(this, ui::Box::Plain, [&] {
    // The search warehouse box starts on kAll. The handler box starts on the user's own name when
    // FOwnRecordsOnly is set and is then disabled.
    refill(Com_zjck1, warehouses::searchList(conn), warehouses::kAll);
    refill(Comjsr1,
           QStringList{kSuperUserName} + conn.textColumn(QStringLiteral("select userName from userinfo")),
           ownOnly ? context().userName() : Comjsr1->currentText());
    refill(Comwldw1, incomebook::searchPartners(conn), Comwldw1->currentText());
  });
  Comjsr1->setEnabled(!ownOnly);
  // Only the activity box follows the current kind here; the category box keeps the state
  // RBSZZLClick last set.
  const bool byItem = RBSZZL->itemIndex() == 3;
  Comcxhdmc->setVisible(byItem);
  labHdmc->setVisible(byItem);
  RBmx->setVisible(!byItem);
  Panelsz->show();
}

void IncomeBookSheet::RB_SeltimeTypeszClick() {
  const int item = RB_SeltimeTypesz->itemIndex();
  // Items 0 to 3 each show their own picker; item -1 or 4 hides them all, together with the hint.
  LabSeltimesz->setVisible(item >= 0 && item <= 3);
  com_Seldaysz->setVisible(item == 0);
  com_seltimesz->setVisible(item == 1 || item == 2);
  jypansely->setVisible(item == 1);
  PnlAsjdCxSZ->setVisible(item == 3);
  const QDate today = incomeToday();
  ui::run(this, ui::Box::Plain, [&] {
    switch (item) {
      case 0:
        com_Seldaysz->setDate(today);
        break;
      case 1: {
        QStringList months;
        // The month kind offers months 1 to 12, and years come from yearsOfMonthSearch; both start
        // at today's month and year.
        for (int m = 1; m <= 12; ++m) months << QString::number(m);
        refill(com_seltimesz, months, QString::number(today.month()));
        refill(jycomyear, incomebook::yearsOfMonthSearch(context().connection()),
               QString::number(today.year()));
        break;
      }
      case 2:
        refill(com_seltimesz, incomebook::yearsOfYearSearch(context().connection()),
               today.toString(QStringLiteral("yyyy")));
        break;
      case 3:
        // The range starts 30 days before today; the end date keeps what it had.
        DateEditFromsz->setDate(today.addDays(-30));
        break;
      default:
        break;
    }
  });
}

void IncomeBookSheet::RBSZZLClick() {
  const int item = RBSZZL->itemIndex();
  // Kind 3 shows the activity box and kind 4 the category box; in both, RBmx is hidden, since only
  // kinds 0 to 2 can be grouped.
  const bool byCategory = item == 4;
  Comhdlb->setVisible(byCategory);
  LABhdlb->setVisible(byCategory);
  Comcxhdmc->setVisible(item == 3);
  labHdmc->setVisible(item == 3);
  RBmx->setVisible(item != 3 && item != 4);
}

void IncomeBookSheet::spSkinButton8Click() {
  // For the month kind, com_seltimesz holds the month and jycomyear the year. Other kinds pass
  // com_seltimesz as the year, which is what the year kind fills it with.
  const analysis::PeriodKind kind = periodKindOf(RB_SeltimeTypesz->itemIndex());
  incomebook::Search search;
  search.period = analysis::Period::fromPickers(
      kind, com_Seldaysz->date(), com_seltimesz->currentText(),
      kind == analysis::PeriodKind::Month ? jycomyear->currentText() : com_seltimesz->currentText(),
      DateEditFromsz->date(), DateEditTosz->date());
  // The clamp turns -1 (nothing chosen) into 0 and caps the value at 4, the last SearchKind item.
  search.kind = incomebook::SearchKind(std::clamp(RBSZZL->itemIndex(), 0, 4));
  search.grouped = RBmx->itemIndex() == 1;
  search.activity = Comcxhdmc->currentText();
  search.category = Comhdlb->currentText();
  search.partner = Comwldw1->currentText();
  search.handler = Comjsr1->currentText();
  search.warehouse = Com_zjck1->currentText();
  // A restricted user's search is always limited to their own name, whatever the handler box
  // shows.
  if (context().rights().FOwnRecordsOnly) search.ownUser = context().userName();
  // The period word prefixes the sum column's name, so the grouped sum column is named after the
  // chosen period.
  const QString word =
      incomebook::periodWord(kind, com_seltimesz->currentText(), com_seltimesz->currentText());
  const QString sumField = word + QStringLiteral("金额");
  const incomebook::Statement statement = incomebook::searchStatement(search, sumField);
  // The chosen row is forgotten before the reopen, because the new result may not hold it.
  FSelectedEntry.forget();
  // On failure the panel stays open with its choices, so the user can change them and search
  // again.
  if (!ui::run(this, ui::Box::Plain, [&] {
        ADOQ.close();
        ADOQ.open(statement.sql, statement.params);
      }))
    return;
  // A grouped result has two columns: the group (350 wide) and its sum (200). The totals footer,
  // the title from groupedSumTitle and the descending marker on the sum are set only when rows
  // came back.
  if (incomebook::isGrouped(search)) {
    std::vector<grid::ColumnSpec> columns(2);
    columns[0].field = ADOQ.fieldNames().value(0);
    columns[0].width = 350;
    columns[1].field = ADOQ.fieldNames().value(1);
    columns[1].width = 200;
    if (!ADOQ.isEmpty()) {
      columns[0].footer = {grid::FooterKind::Text, QStringLiteral("合计"), {}};
      columns[1].footer = {grid::FooterKind::Sum, {}, {}};
      columns[1].title = incomebook::groupedSumTitle(search.period, word);
    }
    DBGridEh6->columns()->assign(columns);
    if (!ADOQ.isEmpty()) DBGridEh6->columns()->setSortMarker(1, grid::SortMarker::Descending);
  } else {
    applyIncomeListColumns();
  }
  // The result was just replaced and the selection forgotten, so edit and delete wait for a new
  // row click.
  szeditbtn->setEnabled(false);
  szdelbtn->setEnabled(false);
  Panelsz->hide();
}

// Does the same as the 全部记录 tool button, except that it does not reset RBmx or move focus.
void IncomeBookSheet::spSkinButton14Click() {
  if (!ui::run(this, ui::Box::Plain, [&] { openIncomeList(); })) return;
  szeditbtn->setEnabled(false);
  szdelbtn->setEnabled(false);
  Panelsz->hide();
}

void IncomeBookSheet::spSkinButton4Click() { Panelsz->hide(); }

// ---- printing, items, partners -----------------------------------------------------

void IncomeBookSheet::szprintbtnClick() {
  // The print shows whatever DBGridEh6 holds now, a list or a grouped summary, and stamps it with
  // incomeToday().
  PrintGridWithHeader(context().gridPrinter(), DBGridEh6, QStringLiteral("经营收支清单"), 20,
                      context().settings(), incomeToday());
}

void IncomeBookSheet::spSkinSpeedButton3Click() {
  // Both dialogs are made on first use and then reused; FActor is set again on each open, so it
  // has the current user and date.
  if (!FrmHdmc) FrmHdmc = new TFrmHdmc(context().connection(), this);
  FrmHdmc->FActor = actor();
  if (!FrmHdlx) FrmHdlx = new TFrmHdlx(context().connection(), FrmHdmc, this);
  FrmHdlx->FPickMode = 1;
  FrmHdlx->exec();
  // The activity box changes only when the dialog returned a name; the label is built from name
  // and type.
  if (!FrmHdlx->FPickedName.isEmpty())
    ComHdmc->setEditText(incomebook::activityLabel(FrmHdlx->FPickedName, FrmHdlx->FPickedType));
  ui::run(this, ui::Box::Plain, [&] {
    const QString chosen = ComHdmc->currentText();
    // The reload may bring a new activity, and the box gets back the chosen text. The search box
    // moves to its first item.
    fillActivityBoxes();
    ComHdmc->setEditText(chosen);
    if (Comcxhdmc->count() > 0) Comcxhdmc->setCurrentIndex(0);
  });
}

void IncomeBookSheet::BTADDWLDWClick() {
  // The partner dialog is shared through the context, so its title and fields are set again on
  // every open.
  TFrmWLDW* FrmWLDW = context().partnerDialog();
  FrmWLDW->setWindowTitle(QStringLiteral("新添往来单位"));
  FrmWLDW->FPartnerType = 3;
  FrmWLDW->FUserName = context().userName();
  FrmWLDW->FPartnerKind = QStringLiteral("往来单位");
  // Only an accepted dialog (exec returns 1) goes on to refill and select the new partner.
  if (FrmWLDW->exec() != 1) return;
  const QString name = FrmWLDW->EdPeoName->text().trimmed();
  emit context().partnersChanged();
  ui::run(this, ui::Box::Plain,
          [&] { refill(comwldw, incomebook::otherPartners(context().connection()), name); });
  // Set again outside ui::run, so the new name is shown even when reading the partner list failed
  // and refill never ran.
  comwldw->setEditText(name);
}

// ---- partner type-ahead ------------------------------------------------------------

void IncomeBookSheet::comwldwEnter() { FIncomePartnerTyping = 1; }

// Leaving the box stops comwldwChange from searching when the text is changed from code.
void IncomeBookSheet::comwldwExit() { FIncomePartnerTyping = 0; }

// Choosing from the list marks it filtered, so the next drop-down brings back the full list.
void IncomeBookSheet::comwldwClick() {
  FIncomePartnerFiltered = 1;
  comwldw->listFiltered = true;
}

void IncomeBookSheet::comwldwChange() {
  // The flag is cleared first, so a change the handler ignores leaves the drop-down's list as it
  // is.
  FIncomePartnerFiltered = 0;
  // Only text the user types in the focused box starts a search; refills and row clicks do not.
  if (!FIncomePartnerTyping || !comwldw->typedByUser()) return;
  QStringList found;
  if (!ui::run(this, ui::Box::Plain,
               [&] { found = incomebook::otherPartners(context().connection(), comwldw->currentText()); }))
    return;
  comwldw->showMatches(found);
  // Empty text with matches counts as unfiltered (0), and the next drop-down keeps that list; any
  // other result (1) makes it reload the full list.
  FIncomePartnerFiltered = comwldw->currentText().trimmed().isEmpty() && !found.isEmpty() ? 0 : 1;
  comwldw->listFiltered = FIncomePartnerFiltered != 0;
}

void IncomeBookSheet::comwldwDropDown() {
  // With neither flag set the list already is the full list, and the database is not read again.
  if (!FIncomePartnerFiltered && !comwldw->listFiltered) return;
  FIncomePartnerFiltered = 0;
  comwldw->listFiltered = false;
  ui::run(this, ui::Box::Plain,
          [&] { comwldw->setItemsKeepingText(incomebook::otherPartners(context().connection())); });
}

// ---- spreadsheet, warehouses ---------------------------------------------------------

void IncomeBookSheet::MenuDREXECELClick() {
  // The right is checked here, before the import dialog opens.
  if (context().rights().FNoImportExcel) {
    msg::notice(this, texts::kNoRight);
    return;
  }
  // Only a completed import refreshes: it may have added partners, and the list is reopened as
  // 全部记录 does.
  if (RunExcelImport(context().connection(), excelimport::bookTemplate(), QStringLiteral("收入支出"))) {
    emit context().partnersChanged();
    szallbtnClick();
  }
}

void IncomeBookSheet::MenuDCEXECELClick() {
  // The export gets the no-export right and checks it itself, writing the sheet name 收入支出.
  ExportGridToSpreadsheet(this, context().rights().FNoExportExcel, *DBGridEh6, {QStringLiteral("收入支出")},
                          texts::kExportFailed);
}

void IncomeBookSheet::refillWarehouseBoxes() {
  QStringList names;
  try {
    names = warehouses::entryList(context().connection());
  } catch (const db::Error& e) {
    // The boxes keep the lists they had; the panel says why they are not the new ones.
    unreadable::sayOver(GroupIncomeBook, e);
    return;
  }
  // The lists change; what each box shows does not, and no handler runs.
  for (QComboBox* box : {Com_zjck, Com_zjck1}) refill(box, names, box->currentText());
}

// ---- 最终收益 ------------------------------------------------------------------------

void IncomeBookSheet::buildFinalEarnings() {
  GroupZZSY = named<QGroupBox>(
      this, "GroupZZSY",
      QStringLiteral(
          "最终收益（商品利润为所售商品的毛利润，与商品利润统计相同；经营利润为商品利润加经营收入减经营支出，"
          "如减去员工工资、房租等；日常收支和银行存取不参与计算）"));
  auto* layout = new QVBoxLayout(GroupZZSY);

  auto* choices = new QHBoxLayout;
  const PeriodRow period(
      GroupZZSY, GroupZZSY,
      {QStringLiteral("RB_SeltimeTypeLR"), QStringLiteral("spSkinLabel76"), QStringLiteral("com_SeldayLR"),
       QStringLiteral("com_seltimeLR"), QStringLiteral("szpansely"), QStringLiteral("lrcomyear"),
       QStringLiteral("PnlAsjdLR"), QStringLiteral("DateEditFromLR"), QStringLiteral("DateEditToLR")},
      {.hint = QStringLiteral("请选择(必填)"), .boxes = PeriodRowLook::Boxes::Editable});
  RB_SeltimeTypeLR = period.kind;
  // The earnings period starts on the month kind; the RB_SeltimeTypeLRClick call at the end fills
  // the month and year boxes for it.
  RB_SeltimeTypeLR->setItemIndex(int(PeriodKind::Month));
  spSkinLabel76 = period.hint;
  com_SeldayLR = period.day;
  com_seltimeLR = period.monthOrYear;
  szpansely = period.yearPanel;
  lrcomyear = period.year;
  PnlAsjdLR = period.rangePanel;
  DateEditFromLR = period.from;
  DateEditToLR = period.to;
  // The dates start from the system clock; RB_SeltimeTypeLRClick then sets the one used by the
  // chosen kind from finalEarningsToday().
  for (QDateEdit* e : {com_SeldayLR, DateEditFromLR, DateEditToLR}) e->setDate(QDate::currentDate());
  choices->addWidget(RB_SeltimeTypeLR);
  for (QWidget* w : period.pickers()) choices->addWidget(w);
  CBZZSYCK = new QComboBox(GroupZZSY);
  CBZZSYCK->setObjectName(QStringLiteral("CBZZSYCK"));
  // Only 全部 and the main warehouse at first; FinalEarningsSheetShow adds the warehouses from ckxx.
  CBZZSYCK->addItems({warehouses::kAll, warehouses::kMain});
  CBZZSYCK->setCurrentText(warehouses::kMain);
  choices->addWidget(new QLabel(QStringLiteral("仓库"), GroupZZSY));
  choices->addWidget(CBZZSYCK);
  btncxsz = new QPushButton(QStringLiteral("查询"), GroupZZSY);
  btncxsz->setObjectName(QStringLiteral("btncxsz"));
  SBPrintZZSY = new QPushButton(QStringLiteral("打印"), GroupZZSY);
  SBPrintZZSY->setObjectName(QStringLiteral("SBPrintZZSY"));
  SBZZSYEXC = new QPushButton(QStringLiteral("导出EXCEL"), GroupZZSY);
  SBZZSYEXC->setObjectName(QStringLiteral("SBZZSYEXC"));
  for (QPushButton* b : {btncxsz, SBPrintZZSY, SBZZSYEXC}) choices->addWidget(b);
  choices->addStretch();
  layout->addLayout(choices);

  DBGridEh7 = new grid::DBGridEh(GroupZZSY);
  DBGridEh7->setObjectName(QStringLiteral("DBGridEh7"));
  // A short grid, since the statement holds only a few rows.
  DBGridEh7->setMaximumHeight(80);
  DBGridEh7->setQuery(&ADOQLR);
  layout->addWidget(DBGridEh7);
  auto* formula = new QLabel(QStringLiteral(".累计收入=经营收入+销售出货+采购退货;累计支出=经营支出+采购进货+"
                                            "销售退货;最终收益=累计收入-累计支出. "),
                             GroupZZSY);
  formula->setObjectName(QStringLiteral("LabZZSYGS"));
  layout->addWidget(formula);

  connect(RB_SeltimeTypeLR, &RadioGroup::clicked, this, &IncomeBookSheet::RB_SeltimeTypeLRClick);
  connect(btncxsz, &QPushButton::clicked, this, &IncomeBookSheet::btncxszClick);
  connect(SBPrintZZSY, &QPushButton::clicked, this, &IncomeBookSheet::SBPrintZZSYClick);
  connect(SBZZSYEXC, &QPushButton::clicked, this, &IncomeBookSheet::SBZZSYEXCClick);
  // Runs while the sheet is built and reads the years of the statements; a failure is noted in
  // DBGridEh7's place and leaves the year list empty.
  RB_SeltimeTypeLRClick();
}

// Returns an empty list on a database error, so a period box stays open for typing instead of
// failing.
QStringList IncomeBookSheet::statementYears() {
  try {
    return analysis::PeriodYears(context().connection());
  } catch (const db::Error& e) {
    // The year stays open to typing; the statement's place says why the list is empty.
    unreadable::sayOver(DBGridEh7, e);
    return {};
  }
}

void IncomeBookSheet::FinalEarningsSheetShow() {
  db::Connection& conn = context().connection();
  try {
    ADOQLR.setConnection(&conn);
    CBZZSYCK->clear();
    // Lists 全部 and the main warehouse, then each warehouse name from ckxx once (group by).
    CBZZSYCK->addItems(QStringList{warehouses::kAll, warehouses::kMain} +
                       conn.textColumn(QStringLiteral("select 仓库名称 from ckxx group by 仓库名称")));
    const QStringList defaults =
        conn.textColumn(QStringLiteral("select 仓库名称 from ckxx where 默认仓库=true order by ID"));
    // Starts on the default warehouse with the lowest ID; with none marked it starts on the main
    // warehouse.
    CBZZSYCK->setCurrentText(defaults.isEmpty() ? warehouses::kMain : defaults.first());
    // The period pickers are reset to today before computing, so every show computes the current
    // period.
    RB_SeltimeTypeLRClick();
    computeFinalEarnings();
  } catch (const db::Error& e) {
    // No box while the sheet opens: the statement's place says why it shows no figures
    // (a damaged page, sums past the exact range).
    ADOQLR.close();
    unreadable::sayOver(DBGridEh7, e);
  }
}

void IncomeBookSheet::RB_SeltimeTypeLRClick() {
  const int kind = RB_SeltimeTypeLR->itemIndex();
  const QDate today = finalEarningsToday();
  // The hint is hidden only for all time; the other kinds each show one picker, as below.
  spSkinLabel76->setVisible(kind != int(PeriodKind::AllTime));
  com_SeldayLR->setVisible(kind == int(PeriodKind::Day));
  com_seltimeLR->setVisible(kind == int(PeriodKind::Month) || kind == int(PeriodKind::Year));
  szpansely->setVisible(kind == int(PeriodKind::Month));
  PnlAsjdLR->setVisible(kind == int(PeriodKind::Range));
  switch (PeriodKind(kind)) {
    case PeriodKind::Day:
      com_SeldayLR->setDate(today);
      break;
    case PeriodKind::Month: {
      com_seltimeLR->clear();
      for (int m = 1; m <= 12; ++m) com_seltimeLR->addItem(QString::number(m));
      // The month and year go in as edit text, since the boxes are editable and the year list may
      // be empty after a read error.
      com_seltimeLR->setEditText(QString::number(today.month()));
      lrcomyear->clear();
      lrcomyear->addItems(statementYears());
      lrcomyear->setEditText(QString::number(today.year()));
      break;
    }
    case PeriodKind::Year:
      com_seltimeLR->clear();
      com_seltimeLR->addItems(statementYears());
      com_seltimeLR->setEditText(QString::number(today.year()));
      break;
    case PeriodKind::Range:
      // As in the search panel, the range starts 30 days before today, and the end date is left
      // alone.
      DateEditFromLR->setDate(today.addDays(-30));
      break;
    case PeriodKind::AllTime:
      break;
  }
}

void IncomeBookSheet::btncxszClick() {
  // -1 (nothing chosen) is clamped to 0 before the cast.
  const PeriodKind kind = PeriodKind(std::clamp(RB_SeltimeTypeLR->itemIndex(), 0, 4));
  // PeriodRefusal gives a message when the month or year text cannot form a period; the message is
  // shown and nothing is computed.
  if (auto m = finalearnings::PeriodRefusal(kind, com_seltimeLR->currentText(), lrcomyear->currentText()))
    return msg::notice(this, *m);
  // A statement that cannot be computed (sums past the exact range, a damaged page) says
  // why, and the grid shows no figures rather than the last period's.
  if (!ui::run(this, [&] { computeFinalEarnings(); })) ADOQLR.close();
}

void IncomeBookSheet::computeFinalEarnings() {
  const PeriodKind kind = PeriodKind(std::clamp(RB_SeltimeTypeLR->itemIndex(), 0, 4));
  finalearnings::Filter f;
  // The month text is passed only for the month kind, where the year comes from lrcomyear; every
  // other kind takes the year from com_seltimeLR.
  f.period = analysis::Period::fromPickers(
      kind, com_SeldayLR->date(), kind == PeriodKind::Month ? com_seltimeLR->currentText() : QString(),
      kind == PeriodKind::Month ? lrcomyear->currentText() : com_seltimeLR->currentText(),
      DateEditFromLR->date(), DateEditToLR->date());
  f.warehouse = CBZZSYCK->currentText();
  // Compute throws on a database error, so Open, setQuery and clearing the notice run only after a
  // successful computation; callers catch the error.
  const finalearnings::Statement statement = finalearnings::Compute(context().connection(), f);
  finalearnings::Open(ADOQLR, statement);
  // The grid is given the query again, so it picks up the statement Open just put into ADOQLR.
  DBGridEh7->setQuery(&ADOQLR);
  unreadable::clear(DBGridEh7);
}

void IncomeBookSheet::SBPrintZZSYClick() {
  const QDate today = finalEarningsToday();
  // The printer is shared with other sheets, so the texts left from the last print are cleared
  // before this title and date are set.
  print::PrintDBGridEh& PrintDBGridEh1 = context().gridPrinter();
  PrintDBGridEh1.DBGridEh = DBGridEh7;
  PrintDBGridEh1.Title = CBZZSYCK->currentText() + QStringLiteral("最终收益清单");
  PrintDBGridEh1.PageHeader.LeftText.clear();
  PrintDBGridEh1.PageHeader.CenterText.clear();
  PrintDBGridEh1.BeforeGridText.clear();
  PrintDBGridEh1.AfterGridText.clear();
  // The header font is 20 points, and the only text after the grid is the print date from
  // finalEarningsToday().
  PrintDBGridEh1.PageHeader.Font.setPointSize(20);
  PrintDBGridEh1.AfterGridText << QStringLiteral("打印日期:") + db::dateText(today);
  PrintDBGridEh1.Preview();
}

void IncomeBookSheet::SBZZSYEXCClick() {
  if (context().rights().FNoExportExcel) {
    msg::notice(this, texts::kNoRight);
    return;
  }
  // Excel starts and becomes visible before the export, and the title names the chosen warehouse.
  spreadsheet::TOLEExcel excel;
  excel.StartExcel();
  excel.setVisible(true);
  excel.Title = {CBZZSYCK->currentText() + QStringLiteral("最终收益")};
  // The export copies ADOQLR, not the grid's columns. On failure the error text is shown, and the
  // Excel window stays open.
  if (!excel.ExportDataSet(ADOQLR)) msg::notice(this, excel.errorString());
}
