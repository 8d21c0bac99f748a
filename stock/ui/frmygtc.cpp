/*
 * A dialog that works out each clerk's commission for a chosen basis, rate, period and warehouse.
 * It also shows the result in a grid that can be exported or printed. Every show runs FormShow,
 * which fills the warehouse list and restores the basis, period kind and rate from the settings
 * file. It then presets the period pickers and calls BtsureClick at once, so the window opens on a
 * table. BtsureClick checks the rate and saves any changed settings. It then reopens ADOQ through
 * commission::Open, retitles the group box and rebuilds the columns. After that a queued
 * widenToColumns grows the window to fit the columns. today_ drives both the period presets and
 * the print date.
 */
#include "stock/ui/frmygtc.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/partners.h"
#include "core/ui/gridexport.h"
#include "goods/periodfilter.h"
#include "platform/db/dates.h"
#include "platform/grid/dbgrideh.h"
#include "platform/ui/oleexcel.h"
#include "platform/ui/radiogroup.h"
#include "platform/widgets/named.h"
#include "stock/analysis_filters.h"
#include "stock/commission.h"
#include "stock/ui/keymap.h"
#include "stock/ui/pickers.h"
#include "widgets/dialogframe.h"
#include "widgets/guardedwrite.h"
#include "widgets/messages.h"
#include "widgets/periodrow.h"

using pickers::setItems;

// ADOQ and ADOQrk are bound to the same connection that conn_ keeps, and today_ starts as the
// system clock until setClock replaces it.
TFrmYGTC::TFrmYGTC(db::Connection& conn, QWidget* parent)
    : QDialog(parent), ADOQ(&conn), ADOQrk(&conn), conn_(conn), today_(systemToday) {
  setObjectName(QStringLiteral("FrmYGTC"));
  dialogframe::apply(this);
  setWindowTitle(QStringLiteral("员工提成"));
  auto* layout = new QVBoxLayout(this);

  layout->addWidget(new QLabel(QStringLiteral("选择员工提成方式："), this));
  // BtsureClick casts the chosen index straight to commission::Basis, so these five captions must
  // stay in the order of that enum.
  RBYGTC = named<RadioGroup>(this, "RBYGTC", QString(),
                             QStringList{QStringLiteral("按销售金额提成"), QStringLiteral("按已付金额提成"),
                                         QStringLiteral("按销售利润提成"), QStringLiteral("按销售数量提成"),
                                         QStringLiteral("按还款金额提成")},
                             5);
  layout->addWidget(RBYGTC);
  auto* rateRow = new QHBoxLayout;
  // The text shown here lasts only until FormShow replaces it with the stored rate.
  EdYGTCBL = named<QLineEdit>(this, "EdYGTCBL", QStringLiteral("0.05"));
  EdYGTCBL->setMaxLength(10);
  EdYGTCBL->setMaximumWidth(80);
  rateRow->addWidget(new QLabel(QStringLiteral("提成比例"), this));
  rateRow->addWidget(EdYGTCBL);
  rateRow->addWidget(new QLabel(QStringLiteral("(例如：0.05 表示按 5% 提成)"), this));
  rateRow->addStretch(1);
  layout->addLayout(rateRow);

  layout->addWidget(new QLabel(QStringLiteral("选择要统计提成的时间段："), this));
  const QDate today = today_();
  // PeriodRow creates the period-kind group and its pickers under the given object names. The kind
  // index is later cast to analysis::PeriodKind, so the five choices follow that enum's order.
  const PeriodRow row(
      this, this,
      {QStringLiteral("RBYGTCSJD"), QStringLiteral("LABQXZYGLR"), QStringLiteral("com_seldayYGLR"),
       QStringLiteral("com_seltimeYGLR"), QStringLiteral("xspanYGlr"), QStringLiteral("cbbcomyearYGLR"),
       QStringLiteral("PnlAsjdYGlr"), QStringLiteral("DateEditFromYGLR"), QStringLiteral("DateEditToYGLR")},
      {.hint = QStringLiteral("    请选择"),
       .choiceItems = {QStringLiteral("按日提成"), QStringLiteral("按月提成"), QStringLiteral("按年提成"),
                       QStringLiteral("按时间段提成"), QStringLiteral("所有时间提成")},
       .beforeYear = QStringLiteral("月"),
       .fromCaption = true,
       .boxMinimumWidth = 90});
  RBYGTCSJD = row.kind;
  layout->addWidget(RBYGTCSJD);
  auto* pickers = new QHBoxLayout;
  LABQXZYGLR = row.hint;
  com_seldayYGLR = row.day;
  com_seltimeYGLR = row.monthOrYear;
  xspanYGlr = row.yearPanel;
  cbbcomyearYGLR = row.year;
  PnlAsjdYGlr = row.rangePanel;
  DateEditFromYGLR = row.from;
  DateEditToYGLR = row.to;
  // The pickers start on today only as a base; FormShow presets them again through RBYGTCSJDClick.
  for (QDateEdit* e : {com_seldayYGLR, DateEditFromYGLR, DateEditToYGLR}) e->setDate(today);
  // The list stays empty until FormShow fills it.
  comckYG = namedTypingCombo(this, "comckYG", 90);
  for (QWidget* w : row.pickers()) pickers->addWidget(w);
  pickers->addSpacing(20);
  pickers->addWidget(new QLabel(QStringLiteral("仓    库"), this));
  pickers->addWidget(comckYG);
  pickers->addStretch(1);
  layout->addLayout(pickers);

  GBTCB = named<QGroupBox>(this, "GBTCB", QStringLiteral("员工销售业绩提成表"));
  auto* tableLayout = new QVBoxLayout(GBTCB);
  DBYGTC = named<grid::DBGridEh>(GBTCB, "DBYGTC");
  // The grid reads ADOQ, which BtsureClick closes and reopens in place, so the grid follows each
  // new result.
  DBYGTC->setQuery(&ADOQ);
  DBYGTC->setFooterVisible(true);
  tableLayout->addWidget(DBYGTC);
  layout->addWidget(GBTCB, 1);

  auto* buttons = new QHBoxLayout;
  BTCSTC = named<QPushButton>(this, "BTCSTC", QStringLiteral("产生提成(Enter)"));
  EXCYGlr = named<QPushButton>(this, "EXCYGlr", QStringLiteral("导出EXCEL(F8)"));
  BTPrintYGLR = named<QPushButton>(this, "BTPrintYGLR", QStringLiteral("打印(F9)"));
  spSkinButton2 = named<QPushButton>(this, "spSkinButton2", QStringLiteral("关闭(ESC)"));
  buttons->addStretch(1);
  // With autoDefault off, a focused button does not become the dialog's default for Return; Return
  // is routed by keys_ to BTCSTC instead.
  for (QPushButton* b : {BTCSTC, EXCYGlr, BTPrintYGLR, spSkinButton2}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  layout->addLayout(buttons);
  resize(900, 600);

  // BTPrintYGLRClick sets the grid again before each print.
  PrintDBGridEh1.DBGridEh = DBYGTC;

  connect(RBYGTCSJD, &RadioGroup::clicked, this, &TFrmYGTC::RBYGTCSJDClick);
  connect(RBYGTC, &RadioGroup::clicked, this, &TFrmYGTC::RBYGTCClick);
  connect(BTCSTC, &QPushButton::clicked, this, &TFrmYGTC::BtsureClick);
  connect(EXCYGlr, &QPushButton::clicked, this, &TFrmYGTC::EXCYGlrClick);
  connect(BTPrintYGLR, &QPushButton::clicked, this, &TFrmYGTC::BTPrintYGLRClick);
  connect(spSkinButton2, &QPushButton::clicked, this, &TFrmYGTC::BtcloseClick);
  connect(DBYGTC, &grid::DBGridEh::titleClicked, this, &TFrmYGTC::DBYGTCTitleClick);

  keys_ = new stocktab::KeyMap(this);
  // keys_ only acts on keys pressed in the watched controls listed below, and swallows each key it
  // maps.
  keys_->map(Qt::Key_Return, [this] { BTCSTC->click(); });
  keys_->map(Qt::Key_Enter, [this] { BTCSTC->click(); });
  keys_->map(Qt::Key_F8, [this] { EXCYGlr->click(); });
  keys_->map(Qt::Key_F9, [this] { BTPrintYGLR->click(); });
  // Escape rejects directly rather than by clicking spSkinButton2; both end in reject().
  keys_->map(Qt::Key_Escape, [this] { BtcloseClick(); });
  for (QWidget* w : std::initializer_list<QWidget*>{com_seldayYGLR, com_seltimeYGLR, cbbcomyearYGLR,
                                                    DateEditFromYGLR, DateEditToYGLR, EdYGTCBL, DBYGTC,
                                                    BTCSTC, EXCYGlr, BTPrintYGLR, spSkinButton2})
    keys_->watch(w);
}

TFrmYGTC::~TFrmYGTC() = default;

// The base class handles the show first; FormShow then runs on every show, so reopening the dialog
// reloads the settings and recomputes.
void TFrmYGTC::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TFrmYGTC::FormShow() {
  // The default warehouse becomes the current choice each time the dialog is shown.
  setItems(comckYG, warehouses::searchList(conn_), warehouses::defaultWarehouse(conn_));
  // A new settings object on each show reads the file afresh.
  settings_ = std::make_unique<TIniSettings>();
  {
    // The blockers keep both groups from emitting signals while their stored indexes are set. The
    // pickers are preset once, explicitly, a few lines below.
    const QSignalBlocker a(RBYGTC), b(RBYGTCSJD);
    RBYGTC->setItemIndex(settings_->read(setting::RBYGTC));
    RBYGTCSJD->setItemIndex(settings_->read(setting::RBYGTCSJD));
  }
  // A stored rate that is no number (a file edited by hand) gives way to the default, so
  // that the window does not open on a refusal every time.
  const QString rate = settings_->read(setting::EdYGTCBL);
  EdYGTCBL->setText(commission::ParseRate(rate) ? rate : QString::fromUtf8(setting::EdYGTCBL.fallback));
  RBYGTCSJDClick();
  // The stored rate has just been checked or replaced by the fallback, so this first run builds a
  // table straight away.
  BtsureClick();
}

// Focus goes to BTCSTC so that Enter can run the query at once. The pickers are then shown and
// preset for the chosen kind, counting from today_, and both year lists are read from the
// database.
void TFrmYGTC::RBYGTCSJDClick() {
  BTCSTC->setFocus();
  using K = analysis::PeriodKind;
  const auto kind = K(RBYGTCSJD->itemIndex());
  const analysis::Period p = analysis::PresetPeriod(kind, today_());
  pickers::showPeriod(
      {LABQXZYGLR, com_seldayYGLR, com_seltimeYGLR, xspanYGlr, cbbcomyearYGLR, PnlAsjdYGlr, DateEditFromYGLR},
      kind, p, [this] { return analysis::PeriodYears(conn_); },
      [this] { return analysis::PeriodYears(conn_); });
}

// Choosing a basis moves the cursor to the rate, the other value that goes with it.
void TFrmYGTC::RBYGTCClick() { EdYGTCBL->setFocus(); }

void TFrmYGTC::BtsureClick() {
  // FormShow normally creates the settings; this covers a call made before the dialog was ever
  // shown.
  if (!settings_) settings_ = std::make_unique<TIniSettings>();
  TIniSettings& ini = *settings_;
  const int basisIndex = RBYGTC->itemIndex();
  const int periodIndex = RBYGTCSJD->itemIndex();
  // The rate is checked before anything is saved: a refused rate leaves the stored one.
  const std::optional<double> rate = commission::ParseRate(EdYGTCBL->text());
  // A refused rate shows the message and selects the whole rate text for retyping. Nothing is
  // saved and the grid keeps its old result.
  if (!rate) {
    msg::plain(this, commission::RateRefusal());
    EdYGTCBL->setFocus();
    EdYGTCBL->selectAll();
    return;
  }
  // Each setting is written only when it differs from the stored value, so an unchanged choice
  // causes no write.
  if (ini.read(setting::RBYGTC) != basisIndex) ini.write(setting::RBYGTC, basisIndex);
  if (ini.read(setting::EdYGTCBL) != EdYGTCBL->text()) ini.write(setting::EdYGTCBL, EdYGTCBL->text());
  if (ini.read(setting::RBYGTCSJD) != periodIndex) ini.write(setting::RBYGTCSJD, periodIndex);

  commission::Filters f;
  // The clamp keeps any index inside the enum range; for example, an index of -1 becomes 0 and an
  // index of 7 becomes 4.
  f.basis = commission::Basis(std::clamp(basisIndex, 0, 4));
  f.rate = *rate;
  const auto kind = analysis::PeriodKind(std::clamp(periodIndex, 0, 4));
  // For the year kind, the shared box com_seltimeYGLR holds the year and the month text is left
  // empty. For the other kinds it holds the month, and the year comes from cbbcomyearYGLR.
  const bool yearPicker = kind == analysis::PeriodKind::Year;
  f.period = analysis::Period::fromPickers(
      kind, com_seldayYGLR->date(), yearPicker ? QString() : com_seltimeYGLR->currentText(),
      yearPicker ? com_seltimeYGLR->currentText() : cbbcomyearYGLR->currentText(), DateEditFromYGLR->date(),
      DateEditToYGLR->date());
  f.warehouse = comckYG->currentText();
  // If ui::run reports failure, the title and columns are left as they were for the previous
  // result.
  if (!ui::run(this, ui::Box::Plain, [&] {
        ADOQ.close();
        commission::Open(ADOQ, f);
      }))
    return;
  // One period title feeds both the group-box caption and the column titles built next.
  const QString title = analysis::PeriodTitle(f.period);
  GBTCB->setTitle(commission::TableTitle(title));
  applyColumns(int(f.basis), title);
}

// Rebuilds the whole column set from commission::Columns() on each query. The titles depend on the
// field, the period title and the basis. Only the first seven fields get a fixed width; any
// further field keeps the grid's default.
void TFrmYGTC::applyColumns(int basis, const QString& periodTitle) {
  const QStringList& fields = commission::Columns();
  const int widths[] = {70, 70, 120, 120, 120, 120, 130};
  const std::vector<grid::ColumnSpec> old = DBYGTC->columns()->all();
  // With rows, the footers and formats are set fresh. With no rows, they are copied from the old
  // columns only when the old count equals the new one; otherwise they stay empty.
  const bool withRows = !ADOQ.isEmpty();
  std::vector<grid::ColumnSpec> columns;
  for (int i = 0; i < fields.size(); ++i) {
    grid::ColumnSpec c;
    c.field = fields[i];
    c.title = commission::ColumnTitle(fields[i], periodTitle, commission::Basis(basis));
    if (i < 7) c.width = widths[i];
    if (withRows) {
      // The column 0 footer reads 合计. Columns 2 to 5 show two decimals at most, and columns 2 to 6
      // get sum footers in their own format, which is empty for column 6. Column 4 carries a
      // descending sort marker.
      if (i == 0) c.footer = {grid::FooterKind::Text, QStringLiteral("合计"), {}};
      if (i >= 2 && i <= 5) c.displayFormat = QStringLiteral("#0.##");
      if (i >= 2 && i <= 6) c.footer = {grid::FooterKind::Sum, {}, c.displayFormat};
      if (i == 4) c.sortMarker = grid::SortMarker::Descending;
    } else if (old.size() == size_t(fields.size())) {
      // With no rows the footers and formats stay as they were.
      c.footer = old[size_t(i)].footer;
      c.displayFormat = old[size_t(i)].displayFormat;
      c.sortMarker = old[size_t(i)].sortMarker;
    }
    columns.push_back(c);
  }
  // assign replaces every column at once, which is why each spec is built in full first.
  DBYGTC->columns()->assign(columns);
  // The widths are fitted to the rows once the grid has laid them out.
  QMetaObject::invokeMethod(this, &TFrmYGTC::widenToColumns, Qt::QueuedConnection);
}

// The whole table, its last column 提成金额 included: the window widens to the columns,
// as far as the screen allows.
void TFrmYGTC::widenToColumns() {
  // Adds up the widths of the visible columns only.
  int columns = 0;
  for (int i = 0; i < DBYGTC->model()->columnCount(); ++i)
    if (!DBYGTC->isColumnHidden(i)) columns += DBYGTC->columnWidth(i);
  // The width outside the viewport is the frame and margins. The scrollbar's hint width is added
  // so there is room for it even before it appears. For example, with width 900, viewport 860 and
  // scrollbar 17, this gives 57; columns of 1000 then want 1057.
  const int around = width() - DBYGTC->viewport()->width() + DBYGTC->verticalScrollBar()->sizeHint().width();
  int wanted = columns + around;
  if (const QScreen* s = screen()) wanted = std::min(wanted, s->availableGeometry().width());
  // The window only grows, never shrinks, and no further than the screen's available width.
  if (wanted > width()) resize(wanted, height());
}

void TFrmYGTC::DBYGTCTitleClick(int column) { DBYGTC->applyTitleSort(column); }

// The export is refused when FNoExportExcel is set, and the table's title goes along as the
// heading.
void TFrmYGTC::EXCYGlrClick() { ExportGridToSpreadsheet(this, FNoExportExcel, *DBYGTC, {GBTCB->title()}); }

// The grid and title are set on every print because the title changes with each query. The header
// texts are cleared, and the print date comes from today_.
void TFrmYGTC::BTPrintYGLRClick() {
  PrintDBGridEh1.DBGridEh = DBYGTC;
  PrintDBGridEh1.Title = GBTCB->title();
  PrintDBGridEh1.PageHeader.LeftText.clear();
  PrintDBGridEh1.PageHeader.CenterText.clear();
  PrintDBGridEh1.PageHeader.Font.setPointSize(12);
  PrintDBGridEh1.BeforeGridText.clear();
  PrintDBGridEh1.AfterGridText = QStringList{QStringLiteral("打印日期:") + db::dateText(today_())};
  PrintDBGridEh1.Preview();
}

// Closes the dialog with a rejected result; both the button and Escape end here.
void TFrmYGTC::BtcloseClick() { reject(); }
