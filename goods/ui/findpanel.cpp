/*
 * Collects search conditions for one side's record list and hands them to that list. The
 * constructor names the frame after its side, builds the controls, registers itself as the list's
 * findPanel and starts hidden. openPanel refills the choice boxes from the database each time the
 * panel is shown. timeChoiceClicked shows and seeds the pickers for the chosen period kind.
 * criteria reads every control into a SearchCriteria, and searchClicked passes it to list_.search.
 * F5, F6 and Esc reach the same handlers as the buttons through eventFilter, which is installed on
 * the listed controls.
 */
#include "goods/ui/findpanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/partners.h"
#include "core/periodchoice.h"
#include "core/rights.h"
#include "goods/cascades.h"
#include "platform/db/query.h"
#include "platform/db/yearlist.h"
#include "platform/ui/radiogroup.h"
#include "platform/widgets/comboitems.h"
#include "platform/widgets/named.h"
#include "widgets/periodrow.h"

namespace recordlists {

using comboitems::setItems;

namespace {

// The panel is built for one side; each control has the side's name.
template <typename W>
W* sideNamed(QWidget* parent, const char* purchaseName, const char* salesName, bool purchase) {
  return named<W>(parent, purchase ? purchaseName : salesName);
}

// An editable combo named for the side, so a partner or clerk can be typed as well as picked.
QComboBox* editableBox(QWidget* parent, const char* p, const char* s, bool purchase) {
  return namedTypingCombo(parent, QLatin1String(purchase ? p : s));
}

}  // namespace

// purchase_ is set in the initializer list because build() reads it to choose every name, caption
// and query.
TFindPanel::TFindPanel(RecordList& list, db::Connection& conn, QWidget* parent)
    : QFrame(parent), list_(list), conn_(conn), purchase_(list.side() == Side::Purchase) {
  setObjectName(purchase_ ? QStringLiteral("Panel_find1") : QStringLiteral("Panel_find"));
  setFrameShape(QFrame::StyledPanel);
  setAutoFillBackground(true);
  build();
  // The list reaches the panel through its controls; until this line it has no findPanel.
  list_.controls().findPanel = this;
  hide();
}

void TFindPanel::build() {
  const bool p = purchase_;
  // The four product boxes come from one group in clear-below style. With codeFillsProduct, a
  // chosen code fills in the product boxes above it.
  auto* productGroup = new cascade::PickerGroup(
      conn_, QStringLiteral("按商品内容查询"),
      p ? cascade::PickerGroup::Names{QStringLiteral("Com_productClass1"), QStringLiteral("Com_product1"),
                                      QStringLiteral("Com_model1"), QStringLiteral("Com_number1")}
        : cascade::PickerGroup::Names{QStringLiteral("Com_productClass2"), QStringLiteral("Com_product2"),
                                      QStringLiteral("Com_model2"), QStringLiteral("Com_number2")},
      {.style = cascade::Style::ClearBelow, .codeFillsProduct = true}, 0, this);
  // Only the boxes and the cascade are kept. The group widget itself stays a child of the panel
  // and is laid out below.
  productClass = productGroup->productClass;
  productName = productGroup->name;
  productSpec = productGroup->spec;
  productCode = productGroup->code;
  cascade = productGroup->cascade;

  documentNumber = sideNamed<QLineEdit>(this, "edcgdjh", "EDDJH", p);
  partner = editableBox(this, "Com_Ghs1", "Com_Kh1", p);
  clerk = editableBox(this, "Com_jhr1", "Com_chr1", p);
  note = sideNamed<QPlainTextEdit>(this, "BZCG", "BZXS", p);
  note->setMaximumHeight(48);
  warehouse = editableBox(this, "Com_ck1", "Com_xck1", p);
  owedOnly = sideNamed<QCheckBox>(this, "RBCGQK", "RBQK", p);
  owedOnly->setText(QStringLiteral("查询尚未付清货款的欠款记录"));

  auto* fields = new QGridLayout;
  // Each pair becomes one grid row, caption in column 0 and control in column 1. The five pairs
  // fill rows 0 to 4, so r ends at 5 and owedOnly spans both columns of row 5.
  const std::pair<QString, QWidget*> fieldRows[] = {
      {QStringLiteral("单据号"), documentNumber},
      {p ? QStringLiteral("供货商") : QStringLiteral("客户"), partner},
      {p ? QStringLiteral("进货人") : QStringLiteral("出货人"), clerk},
      {QStringLiteral("备注"), note},
      {QStringLiteral("仓库"), warehouse}};
  int r = 0;
  for (const auto& [caption, w] : fieldRows) {
    fields->addWidget(new QLabel(caption, this), r, 0);
    fields->addWidget(w, r++, 1);
  }
  fields->addWidget(owedOnly, r, 0, 1, 2);

  auto* timeGroup = new QGroupBox(QStringLiteral("按时间查询"), this);
  // Only the purchase hint marks the period as required.
  const PeriodRow row(
      timeGroup, timeGroup,
      p ? PeriodRowNames{QStringLiteral("RB_SeltimeType1"), QString(), QStringLiteral("com_selday1"),
                         QStringLiteral("com_seltime1"), QStringLiteral("cgpansely"),
                         QStringLiteral("cgcbbcomyear"), QStringLiteral("PnlAsjdCxJH"),
                         QStringLiteral("DateEditFromJH"), QStringLiteral("DateEditToJH")}
        : PeriodRowNames{QStringLiteral("RB_SeltimeType"), QString(), QStringLiteral("com_selday"),
                         QStringLiteral("com_seltime"), QStringLiteral("xspansely"),
                         QStringLiteral("xscbbcomyear"), QStringLiteral("PnlAsjdCxCH"),
                         QStringLiteral("DateEditFromCH"), QStringLiteral("DateEditToCH")},
      {.hint = p ? QStringLiteral("请选择(必填)") : QStringLiteral("请选择"),
       .beforeYear = QStringLiteral("月"),
       .fromCaption = true});
  timeChoice = row.kind;
  requiredLabel = row.hint;
  day = row.day;
  monthOrYear = row.monthOrYear;
  yearPanel = row.yearPanel;
  year = row.year;
  rangePanel = row.rangePanel;
  from = row.from;
  to = row.to;
  // Only the end date is seeded here; the start date is set when the range choice is clicked.
  to->setDate(list_.today());
  auto* pickers = new QHBoxLayout;
  for (QWidget* w : row.pickers()) pickers->addWidget(w);
  auto* timeLayout = new QVBoxLayout(timeGroup);
  timeLayout->addWidget(timeChoice);
  timeLayout->addLayout(pickers);

  searchButton = sideNamed<QPushButton>(this, "But_find1", "But_find", p);
  searchButton->setText(QStringLiteral("查询(F5)"));
  cancelButton = sideNamed<QPushButton>(this, "spSkinButton1", "But_findcancel", p);
  cancelButton->setText(QStringLiteral("取消(ESC)"));
  allButton = sideNamed<QPushButton>(this, "sbcgall", "spSkinButton5", p);
  allButton->setText(QStringLiteral("全部记录(F6)"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  // The stretch comes first, so the buttons sit at the right in the order search, all, cancel.
  for (QPushButton* b : {searchButton, allButton, cancelButton}) buttons->addWidget(b);

  auto* hint = new QLabel(
      p ? QStringLiteral(
              "温馨提示：查询某供货商的进货记录，先按时间查询选择“所有时间”，再从“供货商”下拉框中选择要查的供"
              "货商，"
              "按“查询”按钮即可，查询该供货商一月或一年的进货记录，则将时间改成按月查询或按年查询即可")
        : QStringLiteral(
              "温馨提示：查询某客户的消费记录，先按时间查询选择“所有时间”，再从“客户”下拉框中选择要查的客户，"
              "按“查询”按钮即可，查询该客户一月或一年的消费记录，则将时间改成按月查询或按年查询即可"),
      this);
  hint->setWordWrap(true);

  auto* top = new QHBoxLayout;
  top->addWidget(productGroup);
  top->addLayout(fields);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(timeGroup);
  layout->addLayout(buttons);
  layout->addWidget(hint);

  connect(timeChoice, &RadioGroup::clicked, this, &TFindPanel::timeChoiceClicked);
  connect(searchButton, &QPushButton::clicked, this, &TFindPanel::searchClicked);
  connect(cancelButton, &QPushButton::clicked, this, &TFindPanel::cancelClicked);
  connect(allButton, &QPushButton::clicked, this, &TFindPanel::allRecordsClicked);

  // The key map: F5 searches, F6 loads all records, Esc cancels. The note keeps the
  // entry panel's keys.
  QList<QWidget*> keyed{day,         monthOrYear,  year,         from,           to,      productClass,
                        productName, productSpec,  productCode,  documentNumber, partner, clerk,
                        warehouse,   searchButton, cancelButton, allButton};
  // The owed-only switch answers the panel keys only on the sales side.
  if (!p) keyed << owedOnly;
  for (QWidget* w : keyed) w->installEventFilter(this);

  timeChoice->setItemIndex(0);
}

// F5, F6 and Esc are consumed by returning true, so the focused control never sees them. Every
// other event goes on to QFrame's filter. This runs only for widgets listed in build().
bool TFindPanel::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    switch (static_cast<QKeyEvent*>(event)->key()) {
      case Qt::Key_F5:
        searchClicked();
        return true;
      case Qt::Key_F6:
        allRecordsClicked();
        return true;
      case Qt::Key_Escape:
        cancelClicked();
        return true;
      default:
        break;
    }
  }
  return QFrame::eventFilter(watched, event);
}

void TFindPanel::openPanel() {
  // A second open while the panel is showing returns here, so the user's current picks are not
  // reloaded.
  if (isVisible()) return;
  setItems(warehouse, warehouses::searchList(conn_), warehouses::kAll);
  // Only the sales side forgets the last document number on each open.
  if (!purchase_) documentNumber->clear();
  QStringList classes = cascade::namedClasses(conn_);
  if (!purchase_) classes.removeAll(QStringLiteral("下拉选择商品"));
  // The class list is rebuilt from the database, and the class already shown is passed as the one
  // to select.
  setItems(productClass, classes, productClass->currentText());
  // Registered partners of the side's type are merged with every partner named in the side's own
  // table. UNION drops names found in both, ORDER BY 1 sorts the result, and blank values are
  // skipped.
  setItems(partner,
           conn_.textColumn(purchase_ ? QStringLiteral("SELECT peocode FROM khghs WHERE peotype = '2' UNION "
                                                       "SELECT 供货商 FROM yprk GROUP BY 供货商 ORDER BY 1")
                                      : QStringLiteral("SELECT peocode FROM khghs WHERE peotype = '1' UNION "
                                                       "SELECT 客户 FROM ypck GROUP BY 客户 ORDER BY 1"),
                            {}, db::Connection::Blanks::Skip),
           partner->currentText());
  // The super user always heads the clerk list, ahead of the stored users.
  QStringList clerks{kSuperUserName};
  clerks << conn_.textColumn(QStringLiteral("SELECT userName FROM userinfo"), {},
                             db::Connection::Blanks::Skip);
  // When the list has its own clerk, that clerk is selected and the box is disabled, so searches
  // stay on that clerk. Otherwise the current text is kept and the box stays editable.
  const QString own = list_.ownClerk();
  setItems(clerk, clerks, own.isEmpty() ? clerk->currentText() : own);
  clerk->setEnabled(own.isEmpty());
  show();
  raise();
  searchButton->setFocus();
}

// bothTables is true only for the month view's year box, which gathers years from both ypck and
// yprk. The year view lists only the side's own table: 入库日期 of yprk on the purchase side, 出库日期 of
// ypck on the sales side.
QStringList TFindPanel::yearsOf(bool bothTables) {
  // Walked through the date indexes, one seek per year, instead of a pass over the lines.
  const db::DateColumn out{QStringLiteral("ypck"), QStringLiteral("出库日期")};
  const db::DateColumn in{QStringLiteral("yprk"), QStringLiteral("入库日期")};
  QList<db::DateColumn> dates{purchase_ ? in : out};
  if (bothTables) dates = {out, in};
  QStringList years;
  for (int year : db::distinctYears(conn_, dates)) years << QString::number(year);
  return years;
}

void TFindPanel::timeChoiceClicked() {
  const QDate today = list_.today();
  const auto kind = period::Kind(timeChoice->itemIndex());
  // The hint shows for every kind except All, which needs no picker.
  requiredLabel->setVisible(kind != period::Kind::All);
  day->setVisible(kind == period::Kind::Day);
  monthOrYear->setVisible(kind == period::Kind::Month || kind == period::Kind::Year);
  // In month view monthOrYear holds the months 1 to 12 and the separate year box holds the year.
  // In year view monthOrYear itself holds the years, and the year panel stays hidden.
  yearPanel->setVisible(kind == period::Kind::Month);
  rangePanel->setVisible(kind == period::Kind::Range);
  switch (kind) {
    case period::Kind::Day:
      day->setDate(today);
      break;
    case period::Kind::Month: {
      QStringList months;
      for (int m = 1; m <= 12; ++m) months << QString::number(m);
      setItems(monthOrYear, months, QString::number(today.month()));
      setItems(year, yearsOf(true), QString::number(today.year()));
      break;
    }
    case period::Kind::Year:
      setItems(monthOrYear, yearsOf(false), QString::number(today.year()));
      break;
    case period::Kind::Range:
      // A range opens as the 30 days before today. The end date keeps whatever it held, which is
      // today when the panel was built.
      from->setDate(today.addDays(-30));
      break;
    case period::Kind::All:
      break;
  }
}

// Every control is read on every call, hidden or not. Only the period depends on the time choice,
// and it reads just the pickers that belong to that kind.
SearchCriteria TFindPanel::criteria() const {
  SearchCriteria c;
  c.productClass = productClass->currentText();
  c.name = productName->currentText();
  c.spec = productSpec->currentText();
  c.code = productCode->currentText();
  c.documentNumber = documentNumber->text();
  c.partner = partner->currentText();
  c.clerk = clerk->currentText();
  c.note = note->toPlainText();
  c.warehouse = warehouse->currentText();
  c.owedOnly = owedOnly->isChecked();
  switch (period::Kind(timeChoice->itemIndex())) {
    case period::Kind::Day:
      c.period = period::Period::ofDay(day->date());
      break;
    case period::Kind::Month:
      c.period = period::Period::ofMonthText(year->currentText(), monthOrYear->currentText());
      break;
    case period::Kind::Year:
      c.period = period::Period::ofYearText(monthOrYear->currentText());
      break;
    case period::Kind::Range:
      c.period = period::Period::ofRange(from->date(), to->date());
      break;
    // All, and any index outside the named kinds, searches over all time.
    default:
      c.period = period::Period::allTime();
      break;
  }
  return c;
}

void TFindPanel::searchClicked() { list_.search(criteria()); }

void TFindPanel::cancelClicked() {
  hide();
  // Focus is restored only on the sales side, and only when the list has a sheet, that sheet is
  // enabled and focusAfterCancel is still alive. The QPointer becomes null once its widget is
  // destroyed.
  if (!purchase_ && list_.controls().sheet && list_.controls().sheet->isEnabled() && focusAfterCancel)
    focusAfterCancel->setFocus();
}

// Runs the list's all-records command, so none of the panel's conditions apply.
void TFindPanel::allRecordsClicked() { list_.runRangeCommand(RangeCommand::All); }

}  // namespace recordlists
