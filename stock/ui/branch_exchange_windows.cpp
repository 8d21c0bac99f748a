/*
 * Two dialogs exchange one warehouse's data with a separate database file. TfFGSSJDC exports the
 * main or a branch warehouse listed in ckxx into a file picked through SaveDialog1, using
 * branch::ExportWarehouse. TfFGSSJDR opens a branch's file through branch::OpenExchangeFile,
 * counts its rows for the progress bar and imports the chosen period with branch::ImportWarehouse;
 * it also lists the ckxx warehouses and adds, edits or deletes them through a TFrmckgl dialog.
 * Both dialogs hold the main_ and file_ connections, and their file pickers are replaceable
 * function members that default to the file dialogs below.
 */
#include "stock/ui/branch_exchange_windows.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/backup.h"
#include "core/database.h"
#include "core/messagetexts.h"
#include "core/partners.h"
#include "core/ui/frmckgl.h"
#include "core/ui/savedialog.h"
#include "core/ui/warehouse_quickadd.h"
#include "platform/grid/dbgrideh.h"
#include "platform/ui/radiogroup.h"
#include "platform/widgets/named.h"
#include "stock/branch_exchange.h"
#include "stock/ui/recorddialog.h"
#include "widgets/dialogframe.h"
#include "widgets/frmkcdd.h"
#include "widgets/guardedwrite.h"
#include "widgets/messages.h"
#include "widgets/rowdeletion.h"

namespace {

// group by gives each warehouse name once; branchNames also skips blank names.
const QString kWarehouseSql = QStringLiteral("select 仓库名称 from ckxx     group by 仓库名称 ");
// All columns; LoadWarehouses hides the grid's first column after opening.
const QString kListSql = QStringLiteral("SELECT *  from ckxx  ");
const QString kOpenFailed = QStringLiteral("数据库打开出错!");
const QString kName = QStringLiteral("仓库名称");

// `boxes` must have room for items.size() pointers. Two boxes per row: item 3 goes to row 1,
// column 1.
QGroupBox* checkGroup(QWidget* parent, const char* name, const QStringList& items, QCheckBox** boxes) {
  auto* group = named<QGroupBox>(parent, name);
  auto* layout = new QGridLayout(group);
  for (int i = 0; i < items.size(); ++i) {
    boxes[i] = new QCheckBox(items[i], group);
    boxes[i]->setObjectName(QStringLiteral("item%1").arg(i));
    layout->addWidget(boxes[i], i / 2, i % 2);
  }
  return group;
}

QStringList branchNames(db::Connection& conn) {
  return conn.textColumn(kWarehouseSql, {}, db::Connection::Blanks::Skip);
}

QString defaultSaveDialog(QWidget* parent, const QString& suggested) {
  return chooseSaveFile(parent, QStringLiteral("请选择备份文件存放的目录"), suggested,
                        QStringLiteral("数据库文件 (*.MDB *.DB *.mdb *.db)"));
}

// The suggested name is ignored; the dialog opens with no start directory.
QString defaultOpenDialog(QWidget* parent, const QString&) {
  return QFileDialog::getOpenFileName(parent, QString(), QString(),
                                      QStringLiteral("数据库文件 (*.mdb *.db *.MDB *.DB)"));
}

}  // namespace

// ---------------------------------------------------------------------------
// 导出分仓库数据

TfFGSSJDC::TfFGSSJDC(db::Connection& main, db::Connection& file, QWidget* parent)
    : QDialog(parent), SaveDialog1(defaultSaveDialog), main_(main), file_(file) {
  setObjectName(QStringLiteral("fFGSSJDC"));
  setWindowTitle(QStringLiteral("导出分仓库数据"));
  auto* caption = new QLabel(QStringLiteral("请选择要导出数据的仓库名称"), this);
  Com_CK = named<QComboBox>(this, "Com_CK");
  RGALLXZ = new RadioGroup(QString(),
                           {QStringLiteral("导出仓库所有数据"), QStringLiteral("导出仓库部分数据")}, 2, this);
  RGALLXZ->setObjectName(QStringLiteral("RGALLXZ"));
  RGDRSJXZ = checkGroup(this, "RGDRSJXZ",
                        {QStringLiteral("导出仓库采购数据"), QStringLiteral("导出仓库销售数据"),
                         QStringLiteral("导出仓库经营收益数据"), QStringLiteral("导出仓库调拨数据")},
                        RGDRSJXZItem);
  // Purchases and sales start checked; the group is shown only for a partial export.
  RGDRSJXZItem[0]->setChecked(true);
  RGDRSJXZItem[1]->setChecked(true);
  ButXstjFind = namedButton(this, "ButXstjFind", QStringLiteral("导出"));
  spSkinButton11 = namedButton(this, "spSkinButton11", QStringLiteral("关闭"));

  auto* warehouseRow = new QHBoxLayout;
  warehouseRow->addWidget(new QLabel(QStringLiteral("仓库名"), this));
  warehouseRow->addWidget(Com_CK, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ButXstjFind);
  buttons->addWidget(spSkinButton11);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(caption);
  layout->addLayout(warehouseRow);
  layout->addWidget(RGALLXZ);
  layout->addWidget(RGDRSJXZ);
  layout->addLayout(buttons);

  connect(RGALLXZ, &RadioGroup::clicked, this, &TfFGSSJDC::RGALLXZClick);
  connect(ButXstjFind, &QPushButton::clicked, this, &TfFGSSJDC::ButXstjFindClick);
  connect(spSkinButton11, &QPushButton::clicked, this, &TfFGSSJDC::spSkinButton11Click);
  // RGALLXZClick is called directly so the dialog opens on "all data" with the check group hidden.
  RGALLXZ->setItemIndex(0);
  RGALLXZClick();
  LoadWarehouses();
  dialogframe::apply(this);
}

// The main warehouse always heads the list, followed by the branch names read inside ui::write.
// Index -1 leaves nothing chosen, so export refuses until a warehouse is picked.
void TfFGSSJDC::LoadWarehouses() {
  Com_CK->clear();
  Com_CK->addItem(warehouses::kMain);
  ui::write(this, [&] { Com_CK->addItems(branchNames(main_)); });
  Com_CK->setCurrentIndex(-1);
}

void TfFGSSJDC::RGALLXZClick() { RGDRSJXZ->setVisible(RGALLXZ->itemIndex() != 0); }

void TfFGSSJDC::ButXstjFindClick() {
  const QString warehouse = Com_CK->currentText().trimmed();
  if (warehouse.isEmpty()) {
    msg::notice(this, QStringLiteral("仓库名称为空，请选择要导出数据的仓库名称。"));
    return;
  }
  // An empty answer means the user cancelled, and nothing happens.
  const QString chosen = SaveDialog1(this, branch::SuggestedExportName(QDate::currentDate(), warehouse));
  if (chosen.isEmpty()) return;
  // The export goes to the name BackupFileName makes of the choice, so both the live-database test
  // and the replace question use that name.
  const QString name = backup::BackupFileName(chosen);
  if (backup::NamesLiveDatabase(name)) {
    msg::notice(this, QStringLiteral("请不要和现有数据库文件dboffice同名以免发生混淆"));
    return;
  }
  if (backup::ReplacesUnaskedFile(chosen, name) &&
      !msg::ask(this, QStringLiteral("文件 %1 已经存在，是否替换它？").arg(QDir::toNativeSeparators(name))))
    return;
  // With "all data" chosen, kinds keeps the defaults of branch::ExportKinds.
  branch::ExportKinds kinds;
  if (RGALLXZ->itemIndex() != 0) {
    kinds.purchases = RGDRSJXZItem[0]->isChecked();
    kinds.sales = RGDRSJXZItem[1]->isChecked();
    kinds.income = RGDRSJXZItem[2]->isChecked();
    kinds.transfers = RGDRSJXZItem[3]->isChecked();
  }
  try {
    // The notice lives until the end of the try block, covering only the export.
    WaitNotice wait(this, QStringLiteral("正在导出数据，请等待......."));
    branch::ExportWarehouse(main_, file_, name, warehouse, kinds);
  } catch (const db::Error& e) {
    // Damage of the live file is told by its connection; a disk that cannot take the
    // exchange file is said naming the file chosen.
    if (!e.isDamage())
      msg::notice(this, texts::failureText(texts::kWriteFailed,
                                           db::Error::forFile(e.engineCode(), e.message(), name)));
    return;
  }
  msg::notice(this, QStringLiteral("数据导出成功!"));
}

void TfFGSSJDC::spSkinButton11Click() { done(1); }

// ---------------------------------------------------------------------------
// 导入分仓库数据

TfFGSSJDR::TfFGSSJDR(db::Connection& main, db::Connection& file, TFrmckgl* warehouseDialog, QWidget* parent)
    : QDialog(parent),
      ADOQck(&main),
      Frmckgl(warehouseDialog),
      OpenDialog1(defaultOpenDialog),
      main_(main),
      file_(file) {
  setObjectName(QStringLiteral("fFGSSJDR"));
  setWindowTitle(QStringLiteral("导入分仓库数据"));
  resize(760, 620);
  // Without a warehouse dialog passed in, one is made here and owned by this dialog.
  if (!Frmckgl) Frmckgl = new TFrmckgl(main_, this);

  auto* caption = new QLabel(QStringLiteral("请选择要导入数据的仓库名称"), this);
  Com_CK = named<QComboBox>(this, "Com_CK");
  Labts = named<QLabel>(this, "Labts");
  Labts->setWordWrap(true);
  LabFile = named<QLabel>(this, "LabFile");
  EDDATAPATH = named<QLineEdit>(this, "EDDATAPATH");
  EDDATAPATH->setReadOnly(true);
  spSkinButton1 = namedButton(this, "spSkinButton1", QStringLiteral("选择"));

  // The slots cast the selected index to analysis::PeriodKind, so these five items must stay in
  // that enum's order.
  RB_SeltimeType1 =
      new RadioGroup(QString(),
                     {QStringLiteral("选择日"), QStringLiteral("选择月"), QStringLiteral("选择年"),
                      QStringLiteral("选择时间段"), QStringLiteral("所有时间")},
                     5, this);
  RB_SeltimeType1->setObjectName(QStringLiteral("RB_SeltimeType1"));
  com_selday1 = named<QDateEdit>(this, "com_selday1");
  com_selday1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  com_selday1->setCalendarPopup(true);
  cgpansely = named<QWidget>(this, "cgpansely");
  com_seltime1 = named<QComboBox>(cgpansely, "com_seltime1");
  com_seltime1->setEditable(true);
  cgcbbcomyear = named<QComboBox>(cgpansely, "cgcbbcomyear");
  cgcbbcomyear->setEditable(true);
  // One panel holds both combos: in month mode the year combo and the month list, in year mode
  // com_seltime1 alone carrying the years.
  auto* monthRow = new QHBoxLayout(cgpansely);
  monthRow->setContentsMargins(0, 0, 0, 0);
  monthRow->addWidget(cgcbbcomyear);
  monthRow->addWidget(com_seltime1);
  PnlAsjdCxJH = named<QWidget>(this, "PnlAsjdCxJH");
  DateEditFromJH = named<QDateEdit>(PnlAsjdCxJH, "DateEditFromJH");
  DateEditToJH = named<QDateEdit>(PnlAsjdCxJH, "DateEditToJH");
  for (QDateEdit* d : {DateEditFromJH, DateEditToJH}) {
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    d->setDate(QDate::currentDate());
  }
  auto* rangeRow = new QHBoxLayout(PnlAsjdCxJH);
  rangeRow->setContentsMargins(0, 0, 0, 0);
  rangeRow->addWidget(new QLabel(QStringLiteral("从"), PnlAsjdCxJH));
  rangeRow->addWidget(DateEditFromJH);
  rangeRow->addWidget(new QLabel(QStringLiteral("到"), PnlAsjdCxJH));
  rangeRow->addWidget(DateEditToJH);
  LabRequired = named<QLabel>(this, "LabRequired", QStringLiteral("请选择(必填)"));

  RGALLXZ = new RadioGroup(
      QString(), {QStringLiteral("导入分仓库所有数据"), QStringLiteral("导入分仓库部分数据")}, 2, this);
  RGALLXZ->setObjectName(QStringLiteral("RGALLXZ"));
  RGDRSJXZ = checkGroup(this, "RGDRSJXZ",
                        {QStringLiteral("导入分仓库采购数据"), QStringLiteral("导入分仓库销售数据"),
                         QStringLiteral("导入分仓库经营收益数据")},
                        RGDRSJXZItem);
  PBar = named<QProgressBar>(this, "PBar");
  lbarts = named<QLabel>(this, "lbarts", QStringLiteral("导入进度:"));
  ButXstjFind = namedButton(this, "ButXstjFind", QStringLiteral("导入"));
  spSkinButton11 = namedButton(this, "spSkinButton11", QStringLiteral("关闭"));

  DBGridEh2 = new grid::DBGridEh(this);
  DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
  DBGridEh2->setQuery(&ADOQck);
  // Multi-select lets one delete act on several warehouses.
  DBGridEh2->setMultiSelect(true);
  cButton_in = namedButton(this, "cButton_in", QStringLiteral("增加分仓库"));
  BtnEditCK = namedButton(this, "BtnEditCK", QStringLiteral("修改分仓库"));
  cButton_del = namedButton(this, "cButton_del", QStringLiteral("删除分仓库"));

  auto* branchRow = new QHBoxLayout;
  branchRow->addWidget(new QLabel(QStringLiteral("分仓库名"), this));
  branchRow->addWidget(Com_CK, 1);
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(LabFile);
  fileRow->addWidget(EDDATAPATH, 1);
  fileRow->addWidget(spSkinButton1);
  auto* periodRow = new QHBoxLayout;
  periodRow->addWidget(LabRequired);
  periodRow->addWidget(com_selday1);
  periodRow->addWidget(cgpansely);
  periodRow->addWidget(PnlAsjdCxJH);
  periodRow->addStretch();
  auto* progressRow = new QHBoxLayout;
  progressRow->addWidget(lbarts);
  progressRow->addWidget(PBar, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ButXstjFind);
  buttons->addWidget(spSkinButton11);
  auto* listButtons = new QHBoxLayout;
  for (QPushButton* b : {cButton_in, BtnEditCK, cButton_del}) listButtons->addWidget(b);
  listButtons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(caption);
  layout->addLayout(branchRow);
  layout->addWidget(Labts);
  layout->addLayout(fileRow);
  layout->addWidget(RB_SeltimeType1);
  layout->addLayout(periodRow);
  layout->addWidget(RGALLXZ);
  layout->addWidget(RGDRSJXZ);
  layout->addLayout(progressRow);
  layout->addLayout(buttons);
  layout->addLayout(listButtons);
  layout->addWidget(DBGridEh2, 1);

  connect(Com_CK, &QComboBox::currentTextChanged, this, &TfFGSSJDR::Com_CKChange);
  connect(spSkinButton1, &QPushButton::clicked, this, &TfFGSSJDR::spSkinButton1Click);
  connect(RB_SeltimeType1, &RadioGroup::clicked, this, &TfFGSSJDR::RB_SeltimeType1Click);
  connect(RGALLXZ, &RadioGroup::clicked, this, &TfFGSSJDR::RGALLXZClick);
  connect(ButXstjFind, &QPushButton::clicked, this, &TfFGSSJDR::ButXstjFindClick);
  connect(spSkinButton11, &QPushButton::clicked, this, &TfFGSSJDR::spSkinButton11Click);
  connect(DBGridEh2, &QAbstractItemView::clicked, this, &TfFGSSJDR::DBGridEh2CellClick);
  connect(cButton_in, &QPushButton::clicked, this, &TfFGSSJDR::cButton_inClick);
  connect(BtnEditCK, &QPushButton::clicked, this, &TfFGSSJDR::BtnEditCKClick);
  connect(cButton_del, &QPushButton::clicked, this, &TfFGSSJDR::cButton_delClick);

  // The period and data-choice slots are called directly so the first view matches the selected
  // items: day mode, all data.
  RB_SeltimeType1->setItemIndex(0);
  RB_SeltimeType1Click();
  RGALLXZ->setItemIndex(0);
  RGALLXZClick();
  setRowButtons(false);
  LoadWarehouses();
  dialogframe::apply(this);
}

void TfFGSSJDR::setRowButtons(bool enabled) {
  BtnEditCK->setEnabled(enabled);
  cButton_del->setEnabled(enabled);
}

// Each reload checks the sales item again and forgets the chosen row, so edit and delete wait for
// a new click.
void TfFGSSJDR::LoadWarehouses() {
  RGDRSJXZItem[1]->setChecked(true);
  // The list shown anew has no row the user chose.
  FSelectedId.clear();
  setRowButtons(false);
  ui::write(this, [&] {
    // Blocked so refilling the combo does not rewrite the guidance texts through Com_CKChange.
    const QSignalBlocker block(Com_CK);
    Com_CK->clear();
    Com_CK->addItems(branchNames(main_));
    Com_CK->setCurrentIndex(-1);
    DBGridEh2->clearColumns();
    ADOQck.close();
    ADOQck.open(kListSql);
    // Only hidden when the query gave columns, which a failed open may not.
    if (DBGridEh2->columns()->count() > 0) DBGridEh2->columns()->setVisible(0, false);
  });
}

// Rewrites the three guidance texts so each names the warehouse now in the combo.
void TfFGSSJDR::Com_CKChange() {
  const QString w = Com_CK->currentText();
  LabFile->setText(QStringLiteral("请选择备份文件"));
  RB_SeltimeType1->setTitle(QStringLiteral("请选择要更新数据的时间。例如您只想更新今天的仓库:") + w +
                            QStringLiteral("数据，则按下面的[选择日]即可，若要更新这个月的仓库:") + w +
                            QStringLiteral("数据，则按[选择月]"));
  RGALLXZ->setTitle(QStringLiteral("选择要导入的数据。例如只想导入仓库:") + w +
                    QStringLiteral("的销售数据，则只将下面的[导入仓库:") + w +
                    QStringLiteral("部分数据－销售数据]勾上，其他选项不勾即可"));
  Labts->setText(QStringLiteral("选择的备份文件应为要导入仓库:") + w +
                 QStringLiteral("的电脑上通过[数据管理]→[导出数据]，并选择仓库:") + w +
                 QStringLiteral("导出的数据文件。"));
}

// The live database is refused whether chosen by the same path or by one resolving to the same
// file; a file with no canonical path is compared by its path alone.
void TfFGSSJDR::spSkinButton1Click() {
  const QString chosen = OpenDialog1(this, QString());
  if (chosen.isEmpty()) return;
  const QString live = DatabaseFilePath();
  const QString canonical = QFileInfo(chosen).canonicalFilePath();
  if (chosen == live || (!canonical.isEmpty() && canonical == QFileInfo(live).canonicalFilePath())) {
    msg::notice(this, QStringLiteral("请不要将现有程序数据库文件拿来导入,请选择其他仓库数据文件。"));
    return;
  }
  EDDATAPATH->setText(chosen);
}

// Shows only the pickers of the chosen kind and refills them with today's values.
void TfFGSSJDR::RB_SeltimeType1Click() {
  const auto kind = analysis::PeriodKind(RB_SeltimeType1->itemIndex());
  const QDate today = QDate::currentDate();
  com_selday1->setVisible(kind == analysis::PeriodKind::Day);
  cgpansely->setVisible(kind == analysis::PeriodKind::Month || kind == analysis::PeriodKind::Year);
  cgcbbcomyear->setVisible(kind == analysis::PeriodKind::Month);
  PnlAsjdCxJH->setVisible(kind == analysis::PeriodKind::Range);
  LabRequired->setVisible(kind != analysis::PeriodKind::AllTime);
  QStringList years;
  // A year list that cannot be read is told; the boxes stay open to a typed year.
  if (kind == analysis::PeriodKind::Month || kind == analysis::PeriodKind::Year)
    ui::run(this, [&] { years = analysis::PeriodYears(main_); });
  switch (kind) {
    case analysis::PeriodKind::Day:
      com_selday1->setDate(today);
      break;
    case analysis::PeriodKind::Month:
      com_seltime1->clear();
      for (int m = 1; m <= 12; ++m) com_seltime1->addItem(QString::number(m));
      com_seltime1->setCurrentText(QString::number(today.month()));
      cgcbbcomyear->clear();
      cgcbbcomyear->addItems(years);
      cgcbbcomyear->setCurrentText(QString::number(today.year()));
      break;
    case analysis::PeriodKind::Year:
      com_seltime1->clear();
      com_seltime1->addItems(years);
      com_seltime1->setCurrentText(QString::number(today.year()));
      break;
    case analysis::PeriodKind::Range:
      // Only the start is moved, to 30 days before today; the end keeps its date.
      DateEditFromJH->setDate(today.addDays(-30));
      break;
    case analysis::PeriodKind::AllTime:
      break;
  }
}

// In month mode the month comes from com_seltime1 and the year from the year combo; otherwise
// com_seltime1's text is passed as the year, which matters in year mode.
analysis::Period TfFGSSJDR::chosenPeriod() const {
  const auto kind = analysis::PeriodKind(RB_SeltimeType1->itemIndex());
  const bool month = kind == analysis::PeriodKind::Month;
  return analysis::Period::fromPickers(kind, com_selday1->date(),
                                       month ? com_seltime1->currentText() : QString(),
                                       month ? cgcbbcomyear->currentText() : com_seltime1->currentText(),
                                       DateEditFromJH->date(), DateEditToJH->date());
}

void TfFGSSJDR::RGALLXZClick() { RGDRSJXZ->setVisible(RGALLXZ->itemIndex() != 0); }

// Checks warehouse, file path and period before opening the file, so these notices leave file_
// untouched.
void TfFGSSJDR::ButXstjFindClick() {
  const QString w = Com_CK->currentText().trimmed();
  if (w.isEmpty()) {
    msg::notice(this, QStringLiteral("分仓库名称为空，请选择要导入数据的分仓库名称。"));
    return;
  }
  if (EDDATAPATH->text().isEmpty()) {
    msg::notice(this, QStringLiteral("请选择要导入的分仓库") + w + QStringLiteral("的数据所在的位置"));
    return;
  }
  const analysis::Period period = chosenPeriod();
  if (!analysis::PeriodIsValid(period)) {
    msg::notice(this,
                QStringLiteral("所选的时间不是有效的日期（月份应为1到12，年份应为4位数字），请重新选择。"));
    return;
  }
  QString problem;
  if (!branch::OpenExchangeFile(file_, EDDATAPATH->text(), &problem)) {
    msg::notice(this, problem);
    return;
  }
  branch::ImportKinds kinds;
  if (RGALLXZ->itemIndex() != 0) {
    kinds.purchases = RGDRSJXZItem[0]->isChecked();
    kinds.sales = RGDRSJXZItem[1]->isChecked();
    kinds.income = RGDRSJXZItem[2]->isChecked();
  }
  // Every failure after the file is open closes it and resets the bar; an empty message means the
  // error was already reported.
  const auto failed = [this](const QString& message) {
    file_.close();
    PBar->setValue(0);
    lbarts->setText(QStringLiteral("导入进度:"));
    if (!message.isEmpty()) msg::notice(this, message);
  };
  try {
    const branch::RowCounts counts = branch::CountRows(file_, period);
    // qMax keeps the maximum at least 1: a file with 0 rows gives maximum 1, which is filled when
    // the import ends.
    PBar->setMaximum(qMax(1, counts.total()));
    PBar->setValue(0);
    lbarts->setText(QStringLiteral("数据正在导入"));
    branch::ImportWarehouse(main_, file_, w, period, kinds, [this](int done) {
      PBar->setValue(qMin(done, PBar->maximum()));
      // Lets the bar repaint during the import while clicks and keys wait.
      QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
  } catch (const branch::FileFault& fault) {
    failed(fault.message());
    return;
  } catch (const db::Error& e) {
    // Damage of the live file is told by its connection.
    failed(e.isDamage() ? QString() : texts::failureText(texts::kWriteFailed, e));
    return;
  }
  PBar->setValue(PBar->maximum());
  lbarts->setText(QStringLiteral("导入完成"));
  msg::notice(this, QStringLiteral("数据导入完成!"));
}

// Keeps the current row's id as text for the delete check and enables edit and delete.
void TfFGSSJDR::DBGridEh2CellClick() {
  if (ADOQck.isEmpty()) return;
  FSelectedId = ADOQck.field(QStringLiteral("id")).asString();
  setRowButtons(true);
}

// The list is reloaded whatever the dialog's outcome.
void TfFGSSJDR::cButton_inClick() {
  addWarehouseThroughDialog(*Frmckgl, main_, this, QString());
  LoadWarehouses();
  setRowButtons(false);
}

void TfFGSSJDR::BtnEditCKClick() {
  if (ADOQck.isEmpty()) return;
  const qint64 id = ADOQck.field(QStringLiteral("id")).asInteger();
  // Mode 1 with the old name and default mark set up the dialog to edit the current row rather
  // than add one.
  Frmckgl->FEditMode = 1;
  // Only the register writes the default mark: the row keeps its own.
  Frmckgl->FOffersDefault = false;
  Frmckgl->FOldName = ADOQck.field(kName).asString();
  Frmckgl->FOldDefault = ADOQck.field(QStringLiteral("默认仓库")).asBoolean();
  Frmckgl->edckmc->setText(Frmckgl->FOldName);
  Frmckgl->edfzr->setText(ADOQck.field(QStringLiteral("负责人")).asString());
  Frmckgl->edlxdh->setText(ADOQck.field(QStringLiteral("联系电话")).asString());
  Frmckgl->edckdz->setText(ADOQck.field(QStringLiteral("仓库地址")).asString());
  Frmckgl->edbz->setText(ADOQck.field(QStringLiteral("备注")).asString());
  Frmckgl->RBMrck->setChecked(Frmckgl->FOldDefault);
  // A result of 1 means the dialog was accepted; only then is the change written, as FActor.
  if (Frmckgl->exec() == 1) {
    const warehouses::WarehouseRecord r = Frmckgl->record();
    const bool isDefault = Frmckgl->isDefault();
    ui::write(this, [&] { warehouses::changeWarehouse(main_, id, r, isDefault, FActor); });
  }
  LoadWarehouses();
  setRowButtons(false);
}

void TfFGSSJDR::cButton_delClick() {
  // hasRowToDelete decides from FSelectedId and the query whether any row was chosen.
  if (!recorddialog::hasRowToDelete(this, FSelectedId, ADOQck)) return;
  const std::vector<db::Query::Bookmark> rows = rowdeletion::chosenRows(ADOQck, DBGridEh2);
  if (rows.empty() || !msg::ask(this, rowdeletion::question(rows.size()))) return;
  QList<qint64> ids;
  const int idColumn = ADOQck.fieldIndex(QStringLiteral("id"));
  // A bookmark whose row can no longer be found gives position -1 and is skipped; the id is read
  // as text and converted.
  for (const db::Query::Bookmark b : rows)
    if (const int position = ADOQck.positionOf(b); position >= 0)
      ids << ADOQck.text(position, idColumn).toLongLong();
  // When the write fails, the list is reloaded and no success notice is shown.
  if (!ui::write(this, [&] { warehouses::deleteWarehouses(main_, ids, FActor); })) {
    LoadWarehouses();
    return;
  }
  msg::notice(this, texts::kOutLineDeleted);
  FSelectedId.clear();
  LoadWarehouses();
  setRowButtons(false);
}

void TfFGSSJDR::spSkinButton11Click() { done(1); }
