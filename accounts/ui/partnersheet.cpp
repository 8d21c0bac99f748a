/*
 * Builds and drives the partner tab sheet, whose single set of widgets serves customers, suppliers
 * and other units. FPartnerKind, set by openPartnerSheet, decides the labels, SQL, layout and
 * type. spSkinTabSheet7Show refreshes the panel for that kind, and showPartners reloads ADOQ,
 * which DBGridEh5 shows. A grid click copies the current row into the panel and records it in
 * FSelectedPartner, which edit and delete locate again before they write. Add, edit, delete and
 * import emit partnersChanged, and two KeyMap objects give the panel and the search panel their
 * function keys and Enter chain.
 */
#include "accounts/ui/partnersheet.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "accounts/excel_import.h"
#include "accounts/ui/frmdrexecel.h"
#include "accounts/ui/partnerkeys.h"
#include "accounts/ui/partnerlist.h"
#include "core/messagetexts.h"
#include "core/partners.h"
#include "core/ui/frmckgl.h"
#include "core/ui/gridexport.h"
#include "core/ui/warehouse_quickadd.h"
#include "platform/grid/dbgrideh.h"
#include "platform/print/gridprinter.h"
#include "platform/widgets/named.h"
#include "widgets/fieldwidgets.h"
#include "widgets/guardedwrite.h"
#include "widgets/messages.h"
#include "widgets/partnerfields.h"
#include "widgets/rowdeletion.h"

namespace {

using namespace partnerlist;

// Tab moves on to the next field instead of typing a tab character into the memo.
QPlainTextEdit* makeMemo(QWidget* parent, const char* name) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setObjectName(QString::fromLatin1(name));
  memo->setTabChangesFocus(true);
  memo->setMaximumHeight(48);
  return memo;
}

}  // namespace

PartnerSheet::PartnerSheet(SheetContext& context, QWidget* parent)
    : Sheet(context, QStringLiteral("PartnerSheet"), parent), ADOQ(&context.connection()) {
  build();
}

void PartnerSheet::clearColumns() { DBGridEh5->clearColumns(); }

void PartnerSheet::build() {
  QWidget* sheet = this;
  auto* layout = new QVBoxLayout(sheet);
  layout->setContentsMargins(0, 0, 0, 0);

  auto* kinds = new QHBoxLayout;
  spSkinButton31 = named<QPushButton>(sheet, "spSkinButton31", QStringLiteral("客户管理"));
  spSkinButton29 = named<QPushButton>(sheet, "spSkinButton29", QStringLiteral("供货商管理"));
  spSkinButton30 = named<QPushButton>(sheet, "spSkinButton30", QStringLiteral("往来单位管理"));
  kinds->addWidget(spSkinButton31);
  kinds->addWidget(spSkinButton29);
  kinds->addWidget(spSkinButton30);
  kinds->addStretch(1);
  layout->addLayout(kinds);

  buildPartnerPanel();
  layout->addWidget(spSkinGroupBox1);

  auto* tools = new QHBoxLayout;
  SBKHGLAdd = named<QPushButton>(sheet, "SBKHGLAdd", QStringLiteral("增加(F2)"));
  SBKHGLDel = named<QPushButton>(sheet, "SBKHGLDel", QStringLiteral("删除(F3)"));
  SBKHGLEdit = named<QPushButton>(sheet, "SBKHGLEdit", QStringLiteral("修改(F4)"));
  SBKHGLAll = named<QPushButton>(sheet, "SBKHGLAll", QStringLiteral("全部记录(F5)"));
  SBKHGLQuery = named<QPushButton>(sheet, "SBKHGLQuery", QStringLiteral("查询(F6)"));
  SBKHGLExcel = new QToolButton(sheet);
  SBKHGLExcel->setObjectName(QStringLiteral("SBKHGLExcel"));
  SBKHGLExcel->setText(QStringLiteral("导入/出EXCEL(F7)"));
  SBKHGLExcel->setPopupMode(QToolButton::MenuButtonPopup);
  auto* excelMenu = new QMenu(SBKHGLExcel);
  excelMenu->setObjectName(QStringLiteral("PopKhglExcel"));
  excelMenu->addAction(QStringLiteral("导出EXCEL"))->setObjectName(QStringLiteral("KhglExcelExport"));
  excelMenu->addAction(QStringLiteral("导入EXCEL"))->setObjectName(QStringLiteral("KhglExcelImport"));
  SBKHGLExcel->setMenu(excelMenu);
  SBKHGLPrint = named<QPushButton>(sheet, "SBKHGLPrint", QStringLiteral("打印(F8)"));
  BTdxqf = named<QPushButton>(sheet, "BTdxqf", QStringLiteral("短信群发"));
  for (QWidget* b : std::initializer_list<QWidget*>{SBKHGLAdd, SBKHGLDel, SBKHGLEdit, SBKHGLAll, SBKHGLQuery,
                                                    SBKHGLExcel, SBKHGLPrint, BTdxqf})
    tools->addWidget(b);
  tools->addStretch(1);
  layout->addLayout(tools);
  // Delete and edit stay off until a grid click chooses a row.
  SBKHGLDel->setEnabled(false);
  SBKHGLEdit->setEnabled(false);

  // Built before the connects below, which use the buttons it creates.
  buildPartnerSearchPanel();
  layout->addWidget(PalKhgl);

  DBGridEh5 = new grid::DBGridEh(sheet);
  DBGridEh5->setObjectName(QStringLiteral("DBGridEh5"));
  // The grid reads ADOQ, so every close and reopen of ADOQ changes what it shows.
  DBGridEh5->setQuery(&ADOQ);
  // Several rows can be chosen at once, and delete takes all of them.
  DBGridEh5->setMultiSelect(true);
  DBGridEh5->setFooterVisible(true);
  layout->addWidget(DBGridEh5, 1);
  bindTitleSort(DBGridEh5);

  connect(spSkinButton31, &QPushButton::clicked, this, &PartnerSheet::SBKhglClick);
  connect(spSkinButton29, &QPushButton::clicked, this, &PartnerSheet::MenuItem6Click);
  connect(spSkinButton30, &QPushButton::clicked, this, &PartnerSheet::MenuwldwClick);

  connect(SBKHGLAdd, &QPushButton::clicked, this, &PartnerSheet::SBKHGLAddClick);
  connect(SBKHGLDel, &QPushButton::clicked, this, &PartnerSheet::SBKHGLDelClick);
  connect(SBKHGLEdit, &QPushButton::clicked, this, &PartnerSheet::SBKHGLEditClick);
  connect(SBKHGLAll, &QPushButton::clicked, this, &PartnerSheet::SBKHGLAllClick);
  connect(SBKHGLQuery, &QPushButton::clicked, this, &PartnerSheet::SBKHGLQueryClick);
  connect(SBKHGLPrint, &QPushButton::clicked, this, &PartnerSheet::SBKHGLPrintClick);
  // Passes a named command on for the context to run.
  connect(BTdxqf, &QPushButton::clicked, this, [this] { context().runCommand(QStringLiteral("NQFDX")); });
  connect(SBKHGLExcel, &QToolButton::clicked, this, &PartnerSheet::MenuDCEXECELClick);
  // The action indexes follow the addAction order above: 0 is export and 1 is import, matching the
  // button's own click, which exports.
  connect(excelMenu->actions().at(0), &QAction::triggered, this, &PartnerSheet::MenuDCEXECELClick);
  connect(excelMenu->actions().at(1), &QAction::triggered, this, &PartnerSheet::MenuDREXECELClick);
  // addkhglck and the search buttons exist only once buildPartnerPanel and buildPartnerSearchPanel
  // have run.
  connect(addkhglck, &QPushButton::clicked, this, &PartnerSheet::addkhglckClick);
  connect(SBFindKH, &QPushButton::clicked, this, &PartnerSheet::SBFindKHClick);
  connect(SBFINDKhglALL, &QPushButton::clicked, this, &PartnerSheet::SBKHGLAllClick);
  connect(SBCANCELFIND, &QPushButton::clicked, this, &PartnerSheet::SBCANCELFINDClick);
  connect(DBGridEh5, &QAbstractItemView::clicked, this, &PartnerSheet::DBGridEh5CellClick);

  // Runs last, because the key maps watch widgets created above.
  mapPartnerKeys();
}

void PartnerSheet::buildPartnerPanel() {
  spSkinGroupBox1 = new QGroupBox(QStringLiteral("客户管理"), this);
  spSkinGroupBox1->setObjectName(QStringLiteral("spSkinGroupBox1"));
  QWidget* box = spSkinGroupBox1;
  auto* grid = new QGridLayout(box);

  LabPeoName = new QLabel(box);
  LabPeoName->setObjectName(QStringLiteral("LabPeoName"));
  LabPeoContPeoname = new QLabel(box);
  LabPeoContPeoname->setObjectName(QStringLiteral("LabPeoContPeoname"));
  LabPeoCompanyname = new QLabel(box);
  LabPeoCompanyname->setObjectName(QStringLiteral("LabPeoCompanyname"));

  EdPeoName = named<QLineEdit>(box, "EdPeoName");
  EdPeoContPeoname = named<QLineEdit>(box, "EdPeoContPeoname");
  EdPeoCompanyname = named<QLineEdit>(box, "EdPeoCompanyname");
  EdPeoTel = named<QLineEdit>(box, "EdPeoTel");
  EdPeomobil = named<QLineEdit>(box, "EdPeomobil");
  EdPeoEmail = named<QLineEdit>(box, "EdPeoEmail");
  EdPeofax = named<QLineEdit>(box, "EdPeofax");
  MemoPeoAddr = makeMemo(box, "MemoPeoAddr");
  EdPeopostcode = named<QLineEdit>(box, "EdPeopostcode");
  edpeosex = namedTypingCombo(box, "edpeosex", sexes());
  edpeojob = namedTypingCombo(box, "edpeojob", jobs());
  EdPeoQQ = named<QLineEdit>(box, "EdPeoQQ");
  EdPeowww = named<QLineEdit>(box, "EdPeowww");
  edPeoywy = namedTypingCombo(box, "edPeoywy");
  comck = namedTypingCombo(box, "comck");
  addkhglck = named<QPushButton>(box, "addkhglck", QStringLiteral("新添仓库"));
  MemoPeoMemo = makeMemo(box, "MemoPeoMemo");

  // Four label and field pairs a row; Tab goes through the fields as they are read, and
  // each label names its field (the field rules' messages take the name from there).
  int at = 0;
  QWidget* previous = nullptr;
  // Each field is linked into the Tab order after the one placed before it.
  const auto tabTo = [&](QWidget* field) {
    if (previous) QWidget::setTabOrder(previous, field);
    previous = field;
  };
  const auto place = [&](QLabel* label, QWidget* field) {
    // For example, the sixth pair, with at at 5, lands in row 1 with its label in column 2 and its
    // field in column 3.
    grid->addWidget(label, at / 4, (at % 4) * 2);
    grid->addWidget(field, at / 4, (at % 4) * 2 + 1);
    label->setBuddy(field);
    ++at;
    tabTo(field);
  };
  const auto labelled = [&](const QString& text, QWidget* field) { place(new QLabel(text, box), field); };
  place(LabPeoName, EdPeoName);
  labelled(QStringLiteral("联系电话"), EdPeoTel);
  place(LabPeoCompanyname, EdPeoCompanyname);
  labelled(QStringLiteral("手机"), EdPeomobil);
  place(LabPeoContPeoname, EdPeoContPeoname);
  labelled(QStringLiteral("性别"), edpeosex);
  labelled(QStringLiteral("职务"), edpeojob);
  labelled(QStringLiteral("电子邮箱"), EdPeoEmail);
  labelled(QStringLiteral("网址"), EdPeowww);
  labelled(QStringLiteral("邮编"), EdPeopostcode);
  labelled(QStringLiteral("QQ/MSN"), EdPeoQQ);
  labelled(QStringLiteral("传真"), EdPeofax);
  labelled(QStringLiteral("业务员"), edPeoywy);
  auto* warehouse = new QWidget(box);
  auto* warehouseRow = new QHBoxLayout(warehouse);
  warehouseRow->setContentsMargins(0, 0, 0, 0);
  warehouseRow->addWidget(comck, 1);
  warehouseRow->addWidget(addkhglck);
  // The label's buddy and Tab into the container both reach comck.
  warehouse->setFocusProxy(comck);
  labelled(QStringLiteral("仓库"), warehouse);
  // tabTo left the container as previous; restarting from comck puts the new-warehouse button
  // right after the box.
  previous = comck;
  tabTo(addkhglck);
  // Rounds up to the next full row. After fourteen pairs at is 14, which becomes 16, so the two
  // memos go in row 4.
  at = (at + 3) / 4 * 4;
  const int memoRow = at / 4;
  grid->addWidget(new QLabel(QStringLiteral("通讯地址"), box), memoRow, 0);
  // Each memo spans one row and three columns.
  grid->addWidget(MemoPeoAddr, memoRow, 1, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("备注"), box), memoRow, 4);
  grid->addWidget(MemoPeoMemo, memoRow, 5, 1, 3);
  // The memos come last in the Tab order, after the new-warehouse button.
  tabTo(MemoPeoAddr);
  tabTo(MemoPeoMemo);
}

void PartnerSheet::buildPartnerSearchPanel() {
  PalKhgl = new QWidget(this);
  PalKhgl->setObjectName(QStringLiteral("PalKhgl"));
  auto* outer = new QVBoxLayout(PalKhgl);
  outer->setContentsMargins(0, 0, 0, 0);
  spSkinGroupBox15 = new QGroupBox(QStringLiteral("客户查询"), PalKhgl);
  spSkinGroupBox15->setObjectName(QStringLiteral("spSkinGroupBox15"));
  outer->addWidget(spSkinGroupBox15);
  auto* row = new QHBoxLayout(spSkinGroupBox15);
  EdfindKh = named<QLineEdit>(spSkinGroupBox15, "EdfindKh");
  EdfindKh->setToolTip(QStringLiteral("可以是人名或公司简称"));
  Memokhfind = makeMemo(spSkinGroupBox15, "Memokhfind");
  // Read-only; it only carries the hint text that SBKHGLQueryClick sets for the kind.
  Memokhfind->setReadOnly(true);
  SBFindKH = named<QPushButton>(spSkinGroupBox15, "SBFindKH", QStringLiteral("查询(F6)"));
  SBFindKH->setToolTip(QStringLiteral("按以上输入的内容进行组合查询"));
  SBFINDKhglALL = named<QPushButton>(spSkinGroupBox15, "SBFINDKhglALL", QStringLiteral("全部记录(F5)"));
  SBFINDKhglALL->setToolTip(QStringLiteral("查询所有的入库记录"));
  SBCANCELFIND = named<QPushButton>(spSkinGroupBox15, "SBCANCELFIND", QStringLiteral("取消(ESC)"));
  row->addWidget(EdfindKh, 1);
  row->addWidget(Memokhfind, 2);
  row->addWidget(SBFindKH);
  row->addWidget(SBFINDKhglALL);
  row->addWidget(SBCANCELFIND);
  // Stays hidden until SBKHGLQueryClick shows it; every listing hides it again.
  PalKhgl->hide();
}

void PartnerSheet::mapPartnerKeys() {
  auto* panelKeys = new partnerlist::KeyMap(this);
  panelKeys->setObjectName(QStringLiteral("PartnerKeyMap"));
  // F2 to F8 call the handlers directly rather than clicking the buttons, so F3 and F4 reach their
  // handlers even while those buttons are disabled.
  panelKeys->map(Qt::Key_F2, [this] { SBKHGLAddClick(); });
  panelKeys->map(Qt::Key_F3, [this] { SBKHGLDelClick(); });
  panelKeys->map(Qt::Key_F4, [this] { SBKHGLEditClick(); });
  panelKeys->map(Qt::Key_F5, [this] { SBKHGLAllClick(); });
  panelKeys->map(Qt::Key_F6, [this] { SBKHGLQueryClick(); });
  // F7 clicks the tool button, which runs the same export as its clicked signal.
  panelKeys->map(Qt::Key_F7, [this] { SBKHGLExcel->click(); });
  panelKeys->map(Qt::Key_F8, [this] { SBKHGLPrintClick(); });
  // The chain follows Enter order, not Tab order. For example, Enter in MemoPeoAddr moves to
  // MemoPeoMemo and from there to EdPeoContPeoname. edPeoywy ends the chain and is skipped while
  // it is disabled.
  const std::vector<QWidget*> chain{EdPeoName,        EdPeoTel,   EdPeoCompanyname, MemoPeoAddr, MemoPeoMemo,
                                    EdPeoContPeoname, EdPeomobil, edpeosex,         EdPeoEmail,  EdPeowww,
                                    EdPeopostcode,    edpeojob,   EdPeoQQ,          EdPeofax,    edPeoywy};
  for (QWidget* field : chain) panelKeys->watch(field);
  // Watched for the function keys but left out of the chain, so Enter stays with the combo box.
  panelKeys->watch(comck);
  // Focused toolbar buttons and the new-warehouse button also pass the function keys on.
  for (QWidget* button : std::initializer_list<QWidget*>{SBKHGLAdd, SBKHGLDel, SBKHGLEdit, SBKHGLAll,
                                                         SBKHGLQuery, SBKHGLPrint, addkhglck})
    panelKeys->watch(button);
  panelKeys->setEnterChain(chain);
  PartnerKeyMap = panelKeys;

  // A separate map for the search panel: there F6 runs the search instead of opening the panel, F5
  // lists all and Esc hides the panel.
  auto* searchKeys = new partnerlist::KeyMap(this);
  searchKeys->setObjectName(QStringLiteral("PartnerSearchKeyMap"));
  searchKeys->map(Qt::Key_F6, [this] { SBFindKHClick(); });
  searchKeys->map(Qt::Key_F5, [this] { SBKHGLAllClick(); });
  searchKeys->map(Qt::Key_Escape, [this] { SBCANCELFINDClick(); });
  for (QWidget* control : std::initializer_list<QWidget*>{EdfindKh, SBFindKH, SBCANCELFIND, SBFINDKhglALL})
    searchKeys->watch(control);
  PartnerSearchKeyMap = searchKeys;
}

// ---- launchers ---------------------------------------------------------------------

void PartnerSheet::openPartnerSheet(const QString& kind) {
  // Checked before anything changes, so a refused open leaves the kind and the list as they were.
  if (!context().rights().FCanManagePartners) {
    msg::notice(context().window(), texts::kNoRight);
    return;
  }
  // Set first, because the sheet setup and the listing below both read it.
  FPartnerKind = kind;
  context().showSheet(this);
  spSkinTabSheet7Show();
  // Lists every partner of the new kind and leaves the panel empty.
  SBKHGLAllClick();
}

void PartnerSheet::SBKhglClick() { openPartnerSheet(kCustomers); }
void PartnerSheet::MenuItem6Click() { openPartnerSheet(kSuppliers); }
void PartnerSheet::MenuwldwClick() { openPartnerSheet(kOthers); }

void PartnerSheet::spSkinTabSheet7Show() {
  context().clearColumns();
  db::Connection& conn = context().connection();
  ui::run(this, ui::Box::Plain, [&] {
    fillPartnerWarehouses(warehouses::defaultWarehouse(conn));
    edPeoywy->clear();
    // kSuperUserName always heads the salesman list, followed by each user name read from
    // userinfo.
    edPeoywy->addItem(kSuperUserName);
    edPeoywy->addItems(conn.textColumn(QStringLiteral("select userName from userinfo")));
  });
  // Runs for the kind just set, since the captions it passes depend on FPartnerKind.
  limitPanelToColumns();
  // Preset to the current user. The fixed-handler right disables the box, which also takes it out
  // of the Enter chain.
  edPeoywy->setCurrentText(context().userName());
  edPeoywy->setEnabled(!context().rights().FFixedHandler);
  SBKHGLDel->setEnabled(false);
  SBKHGLEdit->setEnabled(false);
  // An unknown kind keeps the previous type.
  FPartnerType = typeOfKind(FPartnerKind, FPartnerType);
  LabPeoName->setText(FPartnerKind + QStringLiteral("名称(必填)"));
  // The frame shows the title as the page's caption.
  setWindowTitle(FPartnerKind + QStringLiteral("清单"));
  spSkinGroupBox1->setTitle(FPartnerKind + QStringLiteral("管理"));
  LabPeoContPeoname->setText(FPartnerKind + QStringLiteral("姓名"));
  LabPeoCompanyname->setText(FPartnerKind + QStringLiteral("公司名"));
}

void PartnerSheet::fillPartnerWarehouses(const QString& chosen) {
  comck->clear();
  comck->addItems(warehouses::entryList(context().connection()));
  // After the list is replaced, the given warehouse is chosen again.
  comck->setCurrentText(chosen);
}

// ---- the list ----------------------------------------------------------------------

void PartnerSheet::SBKHGLAllClick() { showPartners(QString(), false); }

void PartnerSheet::SBFindKHClick() { showPartners(EdfindKh->text(), true); }

void PartnerSheet::showPartners(const QString& search, bool searching) {
  // With the own-records-only right, the user's name restricts the list to partners that have that
  // user as salesman.
  const std::optional<QString> own =
      context().rights().FOwnRecordsOnly ? std::optional<QString>(context().userName()) : std::nullopt;
  const ListSql list = searching ? searchSql(FPartnerKind, FPartnerType, search, own)
                                 : listSql(FPartnerKind, FPartnerType, own);
  // If the load fails, nothing below runs, so the selection, the buttons and the panel stay as
  // they were.
  if (!ui::run(this, ui::Box::Plain, [&] {
        ADOQ.close();
        ADOQ.open(list.sql, list.params);
        // Runs after the open, so the layout is applied to the new query's columns.
        applyLayout(DBGridEh5, FPartnerKind);
      }))
    return;
  // A new listing: no row is chosen until the user clicks one.
  FSelectedPartner.forget();
  SBKHGLEdit->setEnabled(false);
  SBKHGLDel->setEnabled(false);
  PalKhgl->hide();
  // Only the text fields are emptied; the sex, job, salesman and warehouse boxes keep their text
  // for the next add.
  emptyPartnerPanel();
  // Skipped while the sheet is disabled.
  if (isEnabled()) EdPeoName->setFocus();
}

void PartnerSheet::emptyPartnerPanel() {
  for (QLineEdit* edit : {EdPeoName, EdPeoContPeoname, EdPeoCompanyname, EdPeomobil, EdPeofax, EdPeowww,
                          EdPeopostcode, EdPeoTel, EdPeoEmail, EdPeoQQ})
    edit->clear();
  MemoPeoAddr->clear();
  MemoPeoMemo->clear();
}

void PartnerSheet::DBGridEh5CellClick() {
  const QString shortName = shortNameField(FPartnerKind);
  // The short-name field is named after the current kind. A query whose short-name column carries
  // another kind's name, for example 客户简称 while the kind is 供货商, lacks it, and the click does
  // nothing.
  if (!ADOQ.isOpen() || ADOQ.isEmpty() || !ADOQ.hasField(shortName)) return;
  // Every value is trimmed before it goes into the panel.
  const auto text = [this](const QString& name) { return ADOQ.field(name).asString().trimmed(); };
  EdPeoName->setText(text(shortName));
  EdPeoContPeoname->setText(text(field::kContact));
  EdPeoCompanyname->setText(text(field::kCompany));
  EdPeoTel->setText(text(field::kTel));
  EdPeomobil->setText(text(field::kMobile));
  EdPeoEmail->setText(text(field::kEmail));
  EdPeofax->setText(text(field::kFax));
  MemoPeoAddr->setPlainText(text(field::kAddress));
  EdPeopostcode->setText(text(field::kPostcode));
  edpeosex->setCurrentText(text(field::kSex));
  edpeojob->setCurrentText(text(field::kJob));
  EdPeoQQ->setText(text(field::kQQ));
  EdPeowww->setText(text(field::kWeb));
  edPeoywy->setCurrentText(text(field::kSalesman));
  comck->setCurrentText(text(field::kWarehouse));
  MemoPeoMemo->setPlainText(text(field::kMemo));
  // Recorded so that edit and delete act on this row even after the list's cursor moves.
  FSelectedPartner.choose(ADOQ);
  SBKHGLDel->setEnabled(true);
  SBKHGLEdit->setEnabled(true);
}

// ---- add, edit, delete -------------------------------------------------------------

partners::Partner PartnerSheet::panelPartner() const {
  // The partner is built with the current type from the panel's text fields, combo boxes and
  // memos.
  return partnerfields::partnerOf(partners::PartnerType(FPartnerType),
                                  {{EdPeoName, EdPeoContPeoname, EdPeoCompanyname, EdPeoTel, EdPeomobil,
                                    EdPeoEmail, EdPeofax, EdPeopostcode, EdPeoQQ, EdPeowww},
                                   comck,
                                   edpeosex,
                                   edpeojob,
                                   edPeoywy,
                                   MemoPeoAddr,
                                   MemoPeoMemo});
}

gate::Actor PartnerSheet::actor() const {
  // The date is read anew at each call.
  return {context().userName(), context().rights(), QDate::currentDate()};
}

void PartnerSheet::limitPanelToColumns() {
  db::Connection& conn = context().connection();
  const QString table = QStringLiteral("KhGHS");
  // The fields are tied to their KhGHS columns in the current kind's wording, which is why this
  // runs again on each sheet show.
  partnerfields::limitToColumns(conn,
                                {EdPeoName, EdPeoContPeoname, EdPeoCompanyname, EdPeoTel, EdPeomobil,
                                 EdPeoEmail, EdPeofax, EdPeopostcode, EdPeoQQ, EdPeowww},
                                FPartnerKind);
  const std::pair<QComboBox*, const char*> combos[] = {
      {edpeosex, "Peosex"}, {edpeojob, "Peojob"}, {edPeoywy, "Peoywy"}, {comck, "仓库"}};
  for (const auto& [combo, column] : combos) {
    const QString c = QString::fromUtf8(column);
    // Each combo box is tied to its column under the caption partners gives that column for the
    // current kind.
    fieldrules::limitToColumn(combo, conn, table, c, partners::fieldCaption(c, FPartnerKind));
  }
}

void PartnerSheet::SBKHGLAddClick() {
  // If the write fails, no notice, signal or relist follows.
  if (!ui::write(this, [&] { partners::addPartner(context().connection(), panelPartner(), actor()); }))
    return;
  msg::notice(this, FPartnerKind + QStringLiteral("增加成功"));
  emit context().partnersChanged();
  // The relist also empties the panel and forgets the chosen row.
  SBKHGLAllClick();
}

void PartnerSheet::SBKHGLEditClick() {
  // The gate receives the edit button and the actor before any row is looked up.
  if (ui::refusedEdit(this, SBKHGLEdit, actor())) return;
  // The row changed is the one whose row click filled the panel, wherever the list's
  // cursor has moved since; without one the gate finds no row to change.
  const qint64 id = FSelectedPartner.locateIn(ADOQ) ? FSelectedPartner.key().toLongLong() : -1;
  if (!ui::write(this, [&] { partners::changePartner(context().connection(), id, panelPartner(), actor()); }))
    return;
  msg::notice(this, FPartnerKind + texts::kChanged);
  emit context().partnersChanged();
  // The list shows the changed row in its place; the panel keeps its content.
  ui::run(this, ui::Box::Plain, [&] { ADOQ.refresh(); });
  // Puts the cursor back on the edited row after the refresh.
  FSelectedPartner.locateIn(ADOQ);
}

void PartnerSheet::SBKHGLDelClick() {
  if (ui::refusedEdit(this, SBKHGLDel, actor())) return;
  // Only a row the user chose that the list still shows (the list moves onto it).
  if (!FSelectedPartner.locateIn(ADOQ)) {
    msg::notice(this, texts::kNoRow);
    return;
  }
  // Takes every row chosen in the multi-select grid, not only the clicked one.
  const std::vector<db::Query::Bookmark> rows = rowdeletion::chosenRows(ADOQ, DBGridEh5);
  // The question names how many rows are chosen; answering no ends the delete.
  if (!msg::ask(this, rowdeletion::question(rows.size()))) return;
  QList<qint64> ids;
  const int idColumn = ADOQ.fieldIndex(field::kId);
  // A row whose bookmark no longer has a position is skipped; each of the others gives its peoid.
  for (const db::Query::Bookmark b : rows)
    if (const int position = ADOQ.positionOf(b); position >= 0)
      ids << ADOQ.text(position, idColumn).toLongLong();
  // ids can hold fewer entries than rows when a bookmark has lost its position.
  if (!ui::write(this, [&] { partners::deletePartners(context().connection(), ids, actor()); })) return;
  emit context().partnersChanged();
  msg::notice(this, texts::kDeleted);
  // The list is reloaded after the write; the panel keeps its content.
  ui::run(this, ui::Box::Plain, [&] { ADOQ.refresh(); });
}

// ---- search panel, print, new warehouse --------------------------------------------

void PartnerSheet::SBKHGLQueryClick() {
  // If the panel is already open there is nothing to do, so a second F6 from the panel keys
  // changes nothing.
  if (!PalKhgl->isHidden()) return;
  spSkinGroupBox15->setTitle(FPartnerKind + QStringLiteral("查询"));
  // The hint names the kind three times, giving for customers 客户 followed by 名称, 姓名 and 公司名.
  Memokhfind->setPlainText(QStringLiteral("您可以输入") + FPartnerKind +
                           QStringLiteral("名称，电话，电子邮件，QQ/MSN，") + FPartnerKind +
                           QStringLiteral("姓名，") + FPartnerKind +
                           QStringLiteral("公司名，地址，备注等内容进行查询"));
  PalKhgl->show();
  // With the focus on a search-panel control, the search key map handles F5, F6 and Esc.
  SBFindKH->setFocus();
}

void PartnerSheet::SBCANCELFINDClick() { PalKhgl->hide(); }

void PartnerSheet::SBKHGLPrintClick() {
  print::PrintDBGridEh& PrintDBGridEh1 = context().gridPrinter();
  // Points the printer at this grid and titles the printout after the kind, for example 客户清单.
  PrintDBGridEh1.DBGridEh = DBGridEh5;
  PrintDBGridEh1.Title = FPartnerKind + QStringLiteral("清单");
  PrintDBGridEh1.PageHeader.LeftText.clear();
  PrintDBGridEh1.PageHeader.CenterText.clear();
  // The left footer prints the date and the right footer the page number out of the total, through
  // the printer's placeholders.
  PrintDBGridEh1.PageFooter.LeftText = QStringList{QStringLiteral(" 打印日期:&[Date]")};
  PrintDBGridEh1.PageFooter.RightText = QStringList{QStringLiteral("&[Page]/&[Pages]")};
  // The printer is shared: no lines of another list's printout above or below this one.
  PrintDBGridEh1.BeforeGridText.clear();
  PrintDBGridEh1.AfterGridText.clear();
  PrintDBGridEh1.Preview();
}

void PartnerSheet::addkhglckClick() {
  db::Connection& conn = context().connection();
  // Created on first use, owned by the sheet and reused afterwards.
  if (!Frmckgl) Frmckgl = new TFrmckgl(conn, this);
  // After a cancel or a refused write the warehouse chosen before stays chosen.
  const QString chosen = addWarehouseThroughDialog(*Frmckgl, conn, this, comck->currentText());
  // The list is refilled so a new warehouse appears, and then the returned name is chosen.
  ui::run(this, ui::Box::Plain, [&] { fillPartnerWarehouses(chosen); });
}

// ---- spreadsheet -------------------------------------------------------------------

void PartnerSheet::MenuDREXECELClick() {
  if (context().rights().FNoImportExcel) {
    msg::notice(this, texts::kNoRight);
    return;
  }
  // With 0 as the fallback, an unknown kind gives 0 and the range check stops the import; for
  // example, 往来单位 gives 3.
  const int type = typeOfKind(FPartnerKind, 0);
  if (type < 1 || type > 3) return;
  if (RunExcelImport(context().connection(), excelimport::partnerTemplate(excelimport::partnerWord(type)),
                     FPartnerKind + QStringLiteral("清单"), false, false, type)) {
    emit context().partnersChanged();
    // Clicking the button relists the kind, so the imported rows show.
    SBKHGLAll->click();
  }
}

void PartnerSheet::MenuDCEXECELClick() {
  // The no-export right is passed to the export routine together with the grid, the kind's list
  // title and the failure text.
  ExportGridToSpreadsheet(this, context().rights().FNoExportExcel, *DBGridEh5,
                          {FPartnerKind + QStringLiteral("清单")}, texts::kExportFailed);
}
