/*
 * Imports a spreadsheet into the table named by FTemplateSQL. The caller sets the public fields
 * and runs the dialog; showEvent resets the window through FormShow and lists the template's
 * fields. 选择 takes the file path, and 导入 opens the workbook and hands it with the options to
 * excelimport::importWorkbook. During the import the gauge and a cancellable progress window
 * follow its steps, and afterwards the report window shows the newest report. book_ holds the
 * workbook only for one import. Both windows live in globals that ExcelImportWindow creates, and
 * it recreates them when a different connection asks.
 */
#include "accounts/ui/frmdrexecel.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "accounts/excel_import.h"
#include "accounts/ui/frmdrbg.h"
#include "core/messagetexts.h"
#include "platform/db/error.h"
#include "platform/spreadsheet/workbook.h"
#include "platform/ui/oleexcel.h"
#include "platform/ui/progressdialog.h"
#include "platform/widgets/named.h"
#include "widgets/dialogframe.h"
#include "widgets/messages.h"

TFrmDREXECEL* FrmDREXECEL = nullptr;
TFrmDRBG* FrmDRBG = nullptr;

namespace {

// The function-local static is built on first use, so no static-initialisation order matters. It
// stays empty until setFileChooser sets it.
TFrmDREXECEL::FileChooser& chooser() {
  static TFrmDREXECEL::FileChooser c;
  return c;
}

QString askForFile(QWidget* parent) {
  // An empty std::function converts to false, so without a chooser the ordinary file dialog asks.
  if (chooser()) return chooser()(parent);
  return QFileDialog::getOpenFileName(parent, QStringLiteral("选择要导入的EXCEL文件"), QString(),
                                      QStringLiteral("Excel文件 (*.xls *.xlsx)"));
}

}  // namespace

TFrmDREXECEL::TFrmDREXECEL(db::Connection& conn, QWidget* parent)
    : QDialog(parent), ADOQACCESS(&conn), ADOQTEMP(&conn), conn_(conn) {
  setObjectName(QStringLiteral("FrmDREXECEL"));
  setWindowTitle(QStringLiteral("导入Execel"));
  resize(600, 380);
  dialogframe::apply(this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("注意要导入的EXCEL文件中须含有以下字段名："), this));
  DRMEMO = named<QPlainTextEdit>(this, "DRMEMO");
  DRMEMO->setReadOnly(true);
  layout->addWidget(DRMEMO, 1);
  layout->addWidget(new QLabel(
      QStringLiteral("提示1：带*号表示EXCEL内必须含有此字段；2：EXCEL中各字段先后顺序可不区分"), this));
  auto* file = new QHBoxLayout;
  file->addWidget(new QLabel(QStringLiteral("选择要导入的EXCEL文件"), this));
  EDDATAPATH = named<QLineEdit>(this, "EDDATAPATH");
  EDDATAPATH->setReadOnly(true);
  file->addWidget(EDDATAPATH, 1);
  spSkinButton1 = named<QPushButton>(this, "spSkinButton1", QStringLiteral("选择"));
  file->addWidget(spSkinButton1);
  layout->addLayout(file);
  auto* gauge = new QHBoxLayout;
  lbarts = named<QLabel>(this, "lbarts", QStringLiteral("导入进度:"));
  gauge->addWidget(lbarts);
  PBar = named<QProgressBar>(this, "PBar");
  PBar->setRange(0, 100);
  PBar->setValue(0);
  gauge->addWidget(PBar, 1);
  layout->addLayout(gauge);
  auto* buttons = new QHBoxLayout;
  EXCELDEMO = namedButton(this, "EXCELDEMO", QStringLiteral("EXCEL参考样式"));
  BTDRBG = namedButton(this, "BTDRBG", QStringLiteral("导入报告"));
  BtDRExc = namedButton(this, "BtDRExc", QStringLiteral("导入"));
  spSkinButton11 = namedButton(this, "spSkinButton11", QStringLiteral("关闭"));
  for (QPushButton* b : {EXCELDEMO, BTDRBG, BtDRExc, spSkinButton11}) buttons->addWidget(b);
  layout->addLayout(buttons);
  BtDRExc->setEnabled(false);

  connect(spSkinButton1, &QPushButton::clicked, this, &TFrmDREXECEL::spSkinButton1Click);
  connect(EXCELDEMO, &QPushButton::clicked, this, &TFrmDREXECEL::EXCELDEMOClick);
  connect(BTDRBG, &QPushButton::clicked, this, &TFrmDREXECEL::BTDRBGClick);
  connect(BtDRExc, &QPushButton::clicked, this, &TFrmDREXECEL::BtDRExcClick);
  connect(spSkinButton11, &QPushButton::clicked, this, &TFrmDREXECEL::spSkinButton11Click);
}

// Defined here, where Workbook is complete, because the header only forward-declares it and
// book_'s unique_ptr must destroy it.
TFrmDREXECEL::~TFrmDREXECEL() = default;

void TFrmDREXECEL::setFileChooser(FileChooser c) { chooser() = std::move(c); }

void TFrmDREXECEL::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, such as restoring a minimised window.
  // Only an explicit show or exec resets the chosen path and the gauge.
  if (!event->spontaneous()) FormShow();
}

void TFrmDREXECEL::FormShow() {
  EDDATAPATH->clear();
  PBar->setValue(0);
  lbarts->setText(QStringLiteral("导入进度:"));
  ADOQACCESS.close();
  DRMEMO->clear();
  // A template statement that fails to run is passed over silently; the field list below does not
  // depend on that query.
  try {
    ADOQACCESS.setSql(excelimport::sqliteTemplateSql(FTemplateSQL));
    ADOQACCESS.open();
  } catch (const db::Error&) {
  }
  // When the template cannot be parsed, the memo stays empty.
  if (const auto t = excelimport::parseTemplate(conn_, FTemplateSQL))
    DRMEMO->setPlainText(excelimport::fieldListText(*t));
}

void TFrmDREXECEL::spSkinButton1Click() {
  const QString path = askForFile(this);
  // A cancelled choice returns "" and leaves the previous path and the 导入 button as they were.
  if (!path.isEmpty()) {
    EDDATAPATH->setText(path);
    BtDRExc->setEnabled(true);
  }
  PBar->setValue(0);
}

void TFrmDREXECEL::EXCELDEMOClick() {
  // Excel is started visibly with FImportKind as the sheet title, and the sample rows for the
  // template are exported into it. If the sample query throws, the export runs on a query that was
  // never opened.
  spreadsheet::TOLEExcel excel;
  excel.StartExcel();
  excel.setVisible(true);
  excel.Title = {FImportKind};
  db::Query sample(&conn_);
  try {
    const excelimport::SampleQuery q = excelimport::sampleQuery(FTemplateSQL, FPartnerType);
    sample.open(q.sql, q.params);
  } catch (const db::Error&) {
  }
  if (!excel.ExportDataSet(sample)) msg::plain(this, texts::kExportFailed + excel.errorString());
}

// FrmDRBG is set by ExcelImportWindow, which creates it before this window.
void TFrmDREXECEL::BTDRBGClick() { FrmDRBG->showReports(true); }

void TFrmDREXECEL::spSkinButton11Click() { reject(); }

void TFrmDREXECEL::CloseExcel() { book_.reset(); }

void TFrmDREXECEL::BtDRExcClick() {
  // The destructor runs on every return, so each early exit and each finished import releases the
  // workbook through CloseExcel.
  struct Closer {
    TFrmDREXECEL* w;
    ~Closer() { w->CloseExcel(); }
  } closer{this};
  const QString path = EDDATAPATH->text();
  if (path.isEmpty()) {
    msg::plain(this, QStringLiteral("请先选择您要导入的EXCEL文件"));
    return;
  }
  // The button stays disabled after any failed or stopped import until 选择 picks a file again. Only
  // a completed import enables it again below.
  BtDRExc->setEnabled(false);
  QString error;
  book_ = spreadsheet::Workbook::open(path, &error);
  if (!book_) {
    msg::plain(this, error);
    return;
  }
  const auto t = excelimport::parseTemplate(conn_, FTemplateSQL);
  if (!t) {
    msg::plain(this, texts::kWriteFailed);
    return;
  }
  excelimport::Options options;
  options.isTrade = FIsTrade != 0;
  options.isReturn = FIsReturn != 0;
  options.partnerType = FPartnerType;
  options.todayOnly = FTodayOnly;
  options.actor = FActor;
  // The window's gauge follows the import; a window of its own with 取消 lets a long
  // one be stopped.
  auto stopper = std::make_unique<progress::Dialog>(this, windowTitle(), QStringLiteral("正在导入，请稍候…"));
  excelimport::Progress progress;
  // The maximum is clamped to at least 1 so the gauge always has a valid range. For example,
  // step(5, 0) sets the maximum to 1 and the value to min(5, 0) = 0. The stopper's answer is
  // returned to the import, which is how 取消 reaches it.
  progress.step = [this, &stopper](int value, int maximum) {
    PBar->setMaximum(std::max(1, maximum));
    PBar->setValue(std::min(value, maximum));
    return stopper->step(value, maximum);
  };
  const excelimport::Outcome out =
      excelimport::importWorkbook(conn_, *book_, path, *t, options, QDateTime::currentDateTime(), progress);
  // The progress window is closed before any message box opens, so it does not stay above them.
  stopper.reset();
  using Kind = excelimport::Outcome::Kind;
  // A stopped import shows only its message: no duplicate notes and no report.
  if (out.kind == Kind::Stopped) {
    PBar->setValue(0);
    msg::plain(this, out.message);
    return;
  }
  for (const QString& duplicate : out.duplicateMessages) msg::plain(this, duplicate);
  // Any other outcome except Imported still writes a report, so the newest report is shown after
  // the message.
  if (out.kind != Kind::Imported) {
    PBar->setValue(0);
    msg::plain(this, out.message);
    FrmDRBG->showReports(false);
    return;
  }
  // A completed import fills the gauge and accepts the dialog; accepting is what makes
  // RunExcelImport return true.
  PBar->setValue(PBar->maximum());
  lbarts->setText(QStringLiteral("导入完成"));
  msg::plain(this, out.message);
  FrmDRBG->showReports(false);
  BtDRExc->setEnabled(true);
  accept();
}

TFrmDREXECEL* ExcelImportWindow(db::Connection& conn) {
  // Each window keeps a reference to its connection, so both are deleted and created again over
  // the new connection.
  if (FrmDREXECEL && &FrmDREXECEL->connection() != &conn) {
    delete FrmDREXECEL;
    FrmDREXECEL = nullptr;
    delete FrmDRBG;
    FrmDRBG = nullptr;
  }
  if (!FrmDRBG) FrmDRBG = new TFrmDRBG(conn);
  if (!FrmDREXECEL) FrmDREXECEL = new TFrmDREXECEL(conn);
  return FrmDREXECEL;
}

bool RunExcelImport(db::Connection& conn, const QString& templateSql, const QString& importKind, bool isTrade,
                    bool isReturn, int partnerType, bool todayOnly, const gate::Actor& actor) {
  TFrmDREXECEL* w = ExcelImportWindow(conn);
  w->FImportKind = importKind;
  // Reset on every run, so values left by an earlier caller do not carry over.
  w->FIsGoods = w->FIsMember = 0;
  w->FIsTrade = isTrade ? 1 : 0;
  w->FIsReturn = isReturn ? 1 : 0;
  w->FPartnerType = partnerType;
  w->FTodayOnly = todayOnly;
  w->FActor = actor;
  w->FTemplateSQL = templateSql;
  // Only the accept at the end of a completed import yields Accepted; closing or any failure
  // yields Rejected.
  return w->exec() == QDialog::Accepted;
}
