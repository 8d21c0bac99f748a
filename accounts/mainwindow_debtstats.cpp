// The launchers of the debt and repayment statistics windows, and the final-earnings
// statement of the 收入支出 sheet.

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "accounts/final_earnings.h"
#include "accounts/frmdebtstats.h"
#include "core/mainwindow.h"
#include "core/messages.h"
#include "core/partners.h"
#include "core/periodchoice.h"
#include "platform/db/dates.h"
#include "platform/grid/dbgrideh.h"
#include "platform/radiogroup.h"
#include "platform/spreadsheet/oleexcel.h"
#include "platform/widgets/named.h"
#include "stock/analysis_filters.h"

using analysis::PeriodKind;

namespace {

// Shared by the two statistics launchers and the Excel export.
const QString kNoRight = QStringLiteral("对不起，您无此权限");

}  // namespace

// ---------------------------------------------------------------------------
// 欠款还款统计

void TFrm_shopmanage::buildDebtStats() {
  const auto connectItem = [this](const char* name, void (TFrm_shopmanage::*slot)()) {
    // A menu item that menuItem does not find is skipped and nothing is connected for it.
    if (QAction* item = menuItem(QString::fromLatin1(name))) connect(item, &QAction::triggered, this, slot);
  };
  // N36 and N39 both open the customer window, and N38 and N40 the supplier window.
  connectItem("N36", &TFrm_shopmanage::KHQKTJClick);
  connectItem("N39", &TFrm_shopmanage::KHQKTJClick);
  connectItem("N38", &TFrm_shopmanage::GHSQKTJClick);
  connectItem("N40", &TFrm_shopmanage::GHSQKTJClick);
  connectItem("MenuItem9", &TFrm_shopmanage::MenuItem9Click);
  connectItem("MenuItem11", &TFrm_shopmanage::MenuItem11Click);
}

void TFrm_shopmanage::KHQKTJClick() {
  // These two entries need the statistics right and open the window with its delete button hidden.
  if (!FCanViewStats) {
    msg::notice(this, kNoRight);
    return;
  }
  showDebtStats(false, false);
}

void TFrm_shopmanage::GHSQKTJClick() {
  if (!FCanViewStats) {
    msg::notice(this, kNoRight);
    return;
  }
  showDebtStats(true, false);
}

void TFrm_shopmanage::MenuItem9Click() {
  // The repayment entries have their own restriction and message, and show the delete button.
  if (FNoRepayment) {
    msg::notice(this, QStringLiteral("您无此权限。"));
    return;
  }
  showDebtStats(false, true);
}

void TFrm_shopmanage::MenuItem11Click() {
  if (FNoRepayment) {
    msg::notice(this, QStringLiteral("您无此权限。"));
    return;
  }
  showDebtStats(true, true);
}

void TFrm_shopmanage::showDebtStats(bool supplier, bool withDeletion) {
  // The reference points at the frame's member for that side. The window is created on first use
  // and reused by later calls.
  TFrmDebtStats*& window = supplier ? FrmGHSqkhk : FrmKHqkhk;
  if (!window) {
    if (supplier)
      window = new TFrmGHSqkhk(conn_, this);
    else
      window = new TFrmKHqkhk(conn_, this);
  }
  // The edit restriction and the user are copied in before every showing, and the window always
  // opens on the debt tab.
  window->FNoEdit = FNoEdit;
  window->FUserName = FUserName;
  window->PageControl1->setCurrentWidget(window->TabQK);
  window->BTNSCHKJL->setVisible(withDeletion);
  // Shown modally, so the frame waits until it closes.
  window->exec();
}

// ---------------------------------------------------------------------------
// 最终收益

void TFrm_shopmanage::buildFinalEarnings() {
  // The statement's widgets are built here but not placed; the first showing of the sheet adds the
  // group to the sheet's layout.
  ADOQLR.setConnection(&conn_);
  QWidget* sheet = spSkinTabSheet8;
  GroupZZSY = named<QGroupBox>(
      sheet, "GroupZZSY",
      QStringLiteral(
          "最终收益（商品利润为所售商品的毛利润，与商品利润统计相同；经营利润为商品利润加经营收入减经营支出，"
          "如减去员工工资、房租等；日常收支和银行存取不参与计算）"));
  auto* layout = new QVBoxLayout(GroupZZSY);

  auto* choices = new QHBoxLayout;
  RB_SeltimeTypeLR = named<RadioGroup>(GroupZZSY, "RB_SeltimeTypeLR", QString(), periodChoiceItems(), 5);
  // The period choice starts on a month.
  RB_SeltimeTypeLR->setItemIndex(int(PeriodKind::Month));
  choices->addWidget(RB_SeltimeTypeLR);
  spSkinLabel76 = new QLabel(QStringLiteral("请选择(必填)"), GroupZZSY);
  spSkinLabel76->setObjectName(QStringLiteral("spSkinLabel76"));
  choices->addWidget(spSkinLabel76);
  com_SeldayLR = new QDateEdit(QDate::currentDate(), GroupZZSY);
  com_SeldayLR->setObjectName(QStringLiteral("com_SeldayLR"));
  com_seltimeLR = new QComboBox(GroupZZSY);
  com_seltimeLR->setObjectName(QStringLiteral("com_seltimeLR"));
  com_seltimeLR->setEditable(true);
  szpansely = new QWidget(GroupZZSY);
  szpansely->setObjectName(QStringLiteral("szpansely"));
  auto* yearLayout = new QHBoxLayout(szpansely);
  yearLayout->setContentsMargins(0, 0, 0, 0);
  lrcomyear = new QComboBox(szpansely);
  lrcomyear->setObjectName(QStringLiteral("lrcomyear"));
  lrcomyear->setEditable(true);
  yearLayout->addWidget(lrcomyear);
  yearLayout->addWidget(new QLabel(QStringLiteral("年"), szpansely));
  PnlAsjdLR = new QWidget(GroupZZSY);
  PnlAsjdLR->setObjectName(QStringLiteral("PnlAsjdLR"));
  auto* rangeLayout = new QHBoxLayout(PnlAsjdLR);
  rangeLayout->setContentsMargins(0, 0, 0, 0);
  DateEditFromLR = new QDateEdit(QDate::currentDate(), PnlAsjdLR);
  DateEditFromLR->setObjectName(QStringLiteral("DateEditFromLR"));
  DateEditToLR = new QDateEdit(QDate::currentDate(), PnlAsjdLR);
  DateEditToLR->setObjectName(QStringLiteral("DateEditToLR"));
  rangeLayout->addWidget(DateEditFromLR);
  rangeLayout->addWidget(new QLabel(QStringLiteral("至"), PnlAsjdLR));
  rangeLayout->addWidget(DateEditToLR);
  for (QDateEdit* e : {com_SeldayLR, DateEditFromLR, DateEditToLR}) {
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    e->setCalendarPopup(true);
  }
  for (QWidget* w :
       {static_cast<QWidget*>(com_SeldayLR), static_cast<QWidget*>(com_seltimeLR), szpansely, PnlAsjdLR})
    choices->addWidget(w);
  CBZZSYCK = new QComboBox(GroupZZSY);
  CBZZSYCK->setObjectName(QStringLiteral("CBZZSYCK"));
  // Only All and Main until the sheet is shown, when the list is refilled from ckxx.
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
  DBGridEh7->setMaximumHeight(80);
  DBGridEh7->setQuery(&ADOQLR);
  layout->addWidget(DBGridEh7);
  auto* formula = new QLabel(QStringLiteral(".累计收入=经营收入+销售出货+采购退货;累计支出=经营支出+采购进货+"
                                            "销售退货;最终收益=累计收入-累计支出. "),
                             GroupZZSY);
  formula->setObjectName(QStringLiteral("LabZZSYGS"));
  layout->addWidget(formula);
  // Kept hidden until FinalEarningsSheetShow places it.
  GroupZZSY->hide();

  connect(RB_SeltimeTypeLR, &RadioGroup::clicked, this, &TFrm_shopmanage::RB_SeltimeTypeLRClick);
  connect(btncxsz, &QPushButton::clicked, this, &TFrm_shopmanage::btncxszClick);
  connect(SBPrintZZSY, &QPushButton::clicked, this, &TFrm_shopmanage::SBPrintZZSYClick);
  connect(SBZZSYEXC, &QPushButton::clicked, this, &TFrm_shopmanage::SBZZSYEXCClick);
  // Runs on every showing of the 收入支出 sheet, so the statement is computed again each time.
  addIncomeSheetShowHook([this] { FinalEarningsSheetShow(); });
  // Sets which period boxes are visible, and their values, for the starting month choice.
  RB_SeltimeTypeLRClick();
}

void TFrm_shopmanage::FinalEarningsSheetShow() {
  if (!finalEarningsPlaced_) {
    // The sheet's own layout is made by the 收入支出 block; the statement goes at its end.
    finalEarningsPlaced_ = true;
    QLayout* layout = spSkinTabSheet8->layout();
    if (!layout) layout = new QVBoxLayout(spSkinTabSheet8);
    layout->addWidget(GroupZZSY);
    GroupZZSY->show();
  }
  try {
    ADOQLR.setConnection(&conn_);
    // The list is rebuilt each showing from All, Main and ckxx's distinct names. The first default
    // warehouse by ID is selected, or Main when none is marked.
    CBZZSYCK->clear();
    CBZZSYCK->addItems(QStringList{warehouses::kAll, warehouses::kMain} +
                       conn_.textColumn(QStringLiteral("select 仓库名称 from ckxx group by 仓库名称")));
    const QStringList defaults =
        conn_.textColumn(QStringLiteral("select 仓库名称 from ckxx where 默认仓库=true order by ID"));
    CBZZSYCK->setCurrentText(defaults.isEmpty() ? warehouses::kMain : defaults.first());
    // The period boxes are reset to today before the statement is computed.
    RB_SeltimeTypeLRClick();
    btncxszClick();
  } catch (const db::Error&) {
    // Showing the sheet says nothing about a failing statement.
  }
}

void TFrm_shopmanage::RB_SeltimeTypeLRClick() {
  const int kind = RB_SeltimeTypeLR->itemIndex();
  // A supplied day function, when set, replaces the clock.
  const QDate today = finalEarningsToday_ ? finalEarningsToday_() : QDate::currentDate();
  spSkinLabel76->setVisible(kind != int(PeriodKind::AllTime));
  com_SeldayLR->setVisible(kind == int(PeriodKind::Day));
  // Month and Year share com_seltimeLR: it holds 1 to 12 for a month but the years for a year. It
  // is refilled on every switch, and lrcomyear is shown only for a month.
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
      com_seltimeLR->setEditText(QString::number(today.month()));
      lrcomyear->clear();
      lrcomyear->addItems(analysis::PeriodYears(conn_));
      lrcomyear->setEditText(QString::number(today.year()));
      break;
    }
    case PeriodKind::Year:
      com_seltimeLR->clear();
      com_seltimeLR->addItems(analysis::PeriodYears(conn_));
      com_seltimeLR->setEditText(QString::number(today.year()));
      break;
    case PeriodKind::Range:
      // Only the start moves, to 30 days before today; the end keeps its date.
      DateEditFromLR->setDate(today.addDays(-30));
      break;
    case PeriodKind::AllTime:
      break;
  }
}

void TFrm_shopmanage::btncxszClick() {
  // The index is clamped into the five kinds' range, so an index of -1 (nothing chosen) is read as
  // kind 0.
  const PeriodKind kind = PeriodKind(std::clamp(RB_SeltimeTypeLR->itemIndex(), 0, 4));
  // A month or year that is not valid is refused here, before Compute, with the message as the
  // only result.
  if (auto m = finalearnings::PeriodRefusal(kind, com_seltimeLR->currentText(), lrcomyear->currentText()))
    return msg::notice(this, *m);
  finalearnings::Filter f;
  f.period = analysis::Period::fromPickers(
      kind, com_SeldayLR->date(), kind == PeriodKind::Month ? com_seltimeLR->currentText() : QString(),
      kind == PeriodKind::Month ? lrcomyear->currentText() : com_seltimeLR->currentText(),
      DateEditFromLR->date(), DateEditToLR->date());
  f.warehouse = CBZZSYCK->currentText();
  // Compute throws db::Error and it passes out of this handler; only the sheet-show path catches
  // it.
  const finalearnings::Statement statement = finalearnings::Compute(conn_, f);
  finalearnings::Open(ADOQLR, statement);
  // The query is bound to the grid again after it is opened on the new row.
  DBGridEh7->setQuery(&ADOQLR);
}

void TFrm_shopmanage::SBPrintZZSYClick() {
  const QDate today = finalEarningsToday_ ? finalEarningsToday_() : QDate::currentDate();
  // The print component is a frame member, so texts left from an earlier print are cleared before
  // this one's are set.
  PrintDBGridEh1.DBGridEh = DBGridEh7;
  PrintDBGridEh1.Title = CBZZSYCK->currentText() + QStringLiteral("最终收益清单");
  PrintDBGridEh1.PageHeader.LeftText.clear();
  PrintDBGridEh1.PageHeader.CenterText.clear();
  PrintDBGridEh1.BeforeGridText.clear();
  PrintDBGridEh1.AfterGridText.clear();
  PrintDBGridEh1.PageHeader.Font.setPointSize(20);
  PrintDBGridEh1.AfterGridText << QStringLiteral("打印日期:") + db::dateText(today);
  PrintDBGridEh1.Preview();
}

void TFrm_shopmanage::SBZZSYEXCClick() {
  // Export needs its own right, and it exports the rows of the last computed statement held by
  // ADOQLR.
  if (FNoExportExcel) {
    msg::notice(this, kNoRight);
    return;
  }
  spreadsheet::TOLEExcel excel;
  excel.StartExcel();
  excel.setVisible(true);
  excel.Title = {CBZZSYCK->currentText() + QStringLiteral("最终收益")};
  // A failed export is reported with the spreadsheet's own error text.
  if (!excel.ExportDataSet(ADOQLR)) msg::notice(this, excel.errorString());
}
