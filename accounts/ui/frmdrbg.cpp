/*
 * Lists the import reports of table DRBG, newest first, in a grid over ADOQ, and shows the date,
 * summary and failure details of the clicked report in a read-only memo. showReports decides
 * whether the grid and 删除记录 are visible, reloads through FormShow and then runs the dialog
 * modally. FormShow reopens the query and fills the memo from the first row through
 * DgDRBBCellClick. FSelectedId remembers which report the memo shows, and BtdelClick deletes that
 * report even if the grid's cursor has moved since. Printing uses the memo text and the fields of
 * the query's current row.
 */
#include "accounts/ui/frmdrbg.h"

#include <QHBoxLayout>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "accounts/ui/excel_import_print.h"
#include "core/messagetexts.h"
#include "platform/db/error.h"
#include "platform/grid/dbgrideh.h"
#include "platform/grid/gridcolumns.h"
#include "platform/widgets/named.h"
#include "widgets/dialogframe.h"
#include "widgets/messages.h"
#include "widgets/rowdeletion.h"

TFrmDRBG::TFrmDRBG(db::Connection& conn, QWidget* parent) : QDialog(parent), ADOQ(&conn) {
  setObjectName(QStringLiteral("FrmDRBG"));
  setWindowTitle(QStringLiteral("导入报告"));
  resize(640, 460);
  dialogframe::apply(this);
  auto* layout = new QVBoxLayout(this);
  DgDRBB = new grid::DBGridEh(this);
  DgDRBB->setObjectName(QStringLiteral("DgDRBB"));
  DgDRBB->setQuery(&ADOQ);
  // Several rows can be marked; the deletion receives them through DgDRBB.
  DgDRBB->setMultiSelect(true);
  layout->addWidget(DgDRBB, 2);
  Memo1 = named<QPlainTextEdit>(this, "Memo1");
  Memo1->setReadOnly(true);
  layout->addWidget(Memo1, 1);
  auto* buttons = new QHBoxLayout;
  btxfprint = namedButton(this, "btxfprint", QStringLiteral("打印"));
  Btdel = namedButton(this, "Btdel", QStringLiteral("删除记录"));
  spSkinButton2 = namedButton(this, "spSkinButton2", QStringLiteral("关闭"));
  buttons->addStretch(1);
  for (QPushButton* b : {btxfprint, Btdel, spSkinButton2}) buttons->addWidget(b);
  layout->addLayout(buttons);

  connect(DgDRBB, &QAbstractItemView::clicked, this, &TFrmDRBG::DgDRBBCellClick);
  connect(Btdel, &QPushButton::clicked, this, &TFrmDRBG::BtdelClick);
  connect(btxfprint, &QPushButton::clicked, this, &TFrmDRBG::btxfprintClick);
  connect(spSkinButton2, &QPushButton::clicked, this, &TFrmDRBG::spSkinButton2Click);
}

void TFrmDRBG::showReports(bool withList) {
  DgDRBB->setVisible(withList);
  Btdel->setVisible(withList);
  // The window is kept between calls, so the query is reopened on each show to include reports
  // written since the last one.
  FormShow();
  exec();
}

void TFrmDRBG::FormShow() {
  Memo1->clear();
  // Closing first lets the statement set below take effect on the next open.
  ADOQ.close();
  // ID breaks the tie of two reports written in the same second: the newest comes first.
  ADOQ.setSql(QStringLiteral(
      "SELECT ID,导入日期,导入报告,未知详情,失败详情 FROM DRBG ORDER BY 导入日期 DESC, ID DESC"));
  ADOQ.open();
  grid::GridColumns* columns = DgDRBB->columns();
  // The two detail columns appear in the memo instead. ID only keys FSelectedId. A column the
  // result lacks gives index -1 and is skipped.
  for (const QString& hidden :
       {QStringLiteral("ID"), QStringLiteral("未知详情"), QStringLiteral("失败详情")}) {
    const int i = columns->indexOf(hidden);
    if (i >= 0) columns->setVisible(i, false);
  }
  if (const int i = columns->indexOf(QStringLiteral("导入日期")); i >= 0) columns->setWidth(i, 200);
  // Starting at the first row, which is the newest, is what lets showReports(false) after an
  // import show that import's report alone.
  ADOQ.first();
  DgDRBBCellClick();
}

void TFrmDRBG::DgDRBBCellClick() {
  // With no row, nothing stays chosen, so a later 删除记录 reports kNoRow instead of acting on a stale
  // ID.
  if (!ADOQ.isOpen() || ADOQ.recordCount() == 0) {
    FSelectedId.forget();
    Memo1->clear();
    return;
  }
  FSelectedId.choose(ADOQ);
  const QString date = ADOQ.field(QStringLiteral("导入日期")).asString();
  const QString report = ADOQ.field(QStringLiteral("导入报告")).asString();
  // The row stays chosen even when its memo is left empty.
  if (date.isEmpty() && report.isEmpty()) {
    Memo1->clear();
    return;
  }
  // With both detail fields empty the lines are date, report, "" and "", so the memo ends in two
  // blank lines. A non-empty detail adds its own line.
  QStringList lines{QStringLiteral("导入时间:") + date, report, QString()};
  if (const QString unknown = ADOQ.field(QStringLiteral("未知详情")).asString(); !unknown.isEmpty())
    lines << QStringLiteral("导入不成功原因:") + unknown;
  lines << QString();
  if (const QString failed = ADOQ.field(QStringLiteral("失败详情")).asString(); !failed.isEmpty())
    lines << QStringLiteral("失败记录原因:") + failed;
  Memo1->setPlainText(lines.join(QLatin1Char('\n')));
}

void TFrmDRBG::BtdelClick() {
  // The report shown in the memo, wherever the grid's cursor has moved since.
  if (!FSelectedId.locateIn(ADOQ)) {
    msg::notice(this, texts::kNoRow);
    return;
  }
  switch (rowdeletion::askAndDeleteChosen(this, ADOQ, DgDRBB)) {
    case rowdeletion::Outcome::Declined:
      return;
    case rowdeletion::Outcome::Failed:
      // After a failed delete the result is re-read, and the memo follows whichever row the cursor
      // is on afterwards.
      ADOQ.refresh();
      DgDRBBCellClick();
      return;
    case rowdeletion::Outcome::Deleted:
      break;
  }
  msg::notice(this, texts::kDeleted);
  // The memo now shows the row the cursor landed on, or is cleared if the table is empty.
  DgDRBBCellClick();
}

void TFrmDRBG::btxfprintClick() {
  // With no row, every field is an empty string, so the printout rests on the memo text alone.
  const bool hasRow = ADOQ.isOpen() && ADOQ.recordCount() > 0;
  auto field = [&](const char* name) {
    return hasRow ? ADOQ.field(QString::fromUtf8(name)).asString() : QString();
  };
  const auto texts = importreport::reportTexts(Memo1->toPlainText(), field("导入日期"), field("导入报告"),
                                               field("未知详情"), field("失败详情"));
  if (!importreport::PrintTexts(texts)) {
    QMessageBox box(QMessageBox::Critical, windowTitle(), QStringLiteral("打印失败，请检查打印机！"),
                    QMessageBox::Ok, this);
    box.exec();
  }
}

void TFrmDRBG::spSkinButton2Click() { reject(); }
