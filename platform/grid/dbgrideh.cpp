#include "platform/grid/dbgrideh.h"

#include <QHash>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "platform/grid/frozencolumns.h"
#include "platform/grid/gridfooter.h"
#include "platform/grid/gridheader.h"
#include "platform/grid/gridmodel.h"
#include "platform/grid/layoutfile.h"
#include "platform/grid/numberformat.h"
#include "platform/grid/titlesort.h"

namespace grid {

DBGridEh::DBGridEh(QWidget* parent)
    : QTableView(parent), columns_(new GridColumns(this)), model_(new GridModel(columns_, this)) {
  setHorizontalHeader(new GridHeader(columns_, this));
  setModel(model_);
  footer_ = new GridFooter(this);
  footer_->hide();

  setSelectionBehavior(SelectRows);
  setSelectionMode(SingleSelection);
  setEditTriggers(NoEditTriggers);
  setWordWrap(false);
  // Scroll ranges are set per pixel when the footer takes room under the rows.
  setVerticalScrollMode(ScrollPerPixel);
  setHorizontalScrollMode(ScrollPerPixel);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  QHeaderView* header = horizontalHeader();
  header->setSectionsClickable(true);
  header->setSectionsMovable(true);
  header->setHighlightSections(false);

  // Rows that arrive below the screen need new scroll ranges, not a new layout and
  // paint of the whole view (a long list grows many times while it loads).
  disconnect(verticalHeader(), &QHeaderView::sectionCountChanged, this, nullptr);
  connect(verticalHeader(), &QHeaderView::sectionCountChanged, this, &DBGridEh::onRowCountChanged);

  connect(header, &QHeaderView::sectionClicked, this, &DBGridEh::titleClicked);
  connect(header, &QHeaderView::sectionMoved, this, &DBGridEh::onSectionMoved);
  connect(header, &QHeaderView::sectionResized, this, &DBGridEh::onSectionResized);
  connect(horizontalScrollBar(), &QScrollBar::valueChanged, footer_, qOverload<>(&QWidget::update));

  // The header rebuilds its sections on a reset or move; its signals then are not
  // changes made by the user.
  connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] { applyingHeader_ = true; });
  connect(model_, &QAbstractItemModel::modelReset, this, &DBGridEh::onModelReset);
  connect(model_, &QAbstractItemModel::columnsAboutToBeMoved, this, [this] { applyingHeader_ = true; });
  connect(model_, &QAbstractItemModel::columnsMoved, this, [this] {
    applyHeader();
    invalidateFooter();
  });
  connect(model_, &GridModel::postFailed, this, &DBGridEh::postFailed);
  // Every row is in: the sums can be shown, and the widths fitted to the whole list.
  connect(model_, &GridModel::loadFinished, this, [this] {
    footerDirty_ = true;
    if (int(fitted_.size()) == columns_->count()) {
      fitColumns();
      showWidths();
    }
    footer_->update();
  });
  connect(columns_, &GridColumns::changed, this, &DBGridEh::onColumnChanged);
  connect(columns_, &GridColumns::footerChanged, this, &DBGridEh::invalidateFooter);
  connect(columns_, &GridColumns::reset, this, &DBGridEh::fillAutomaticColumns);
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &DBGridEh::trackSelection);
}

DBGridEh::~DBGridEh() = default;

QWidget* DBGridEh::footer() const { return footer_; }

// ---- query ---------------------------------------------------------------

void DBGridEh::setQuery(db::Query* query) {
  if (query_) disconnect(query_, nullptr, this, nullptr);
  query_ = query;
  wasOpen_ = false;
  model_->setQuery(query);
  if (query) {
    connect(query, &db::Query::layoutReset, this, &DBGridEh::onQueryReset);
    connect(query, &db::Query::rowChanged, this, [this](int position) {
      model_->rowChanged(position);
      invalidateFooter();
    });
    connect(query, &db::Query::currentChanged, this, &DBGridEh::scheduleCurrentSync);
    connect(query, &db::Query::sortStarted, this, &DBGridEh::onSortStarted);
    connect(query, &db::Query::sortFinished, this, &DBGridEh::onSortFinished);
  }
  onQueryReset();
}

std::vector<ColumnSpec> DBGridEh::automaticColumns() const {
  std::vector<ColumnSpec> out;
  if (!query_ || !query_->isOpen()) return out;
  const QFontMetrics fm = fontMetrics();
  for (int f = 0; f < query_->fieldCount(); ++f) {
    ColumnSpec c;
    c.field = query_->fieldNames().at(f);
    switch (query_->fieldKind(f)) {
      case db::ColumnKind::Boolean:
        c.width = 50;
        break;
      case db::ColumnKind::Number:
        c.width = 80;
        break;
      case db::ColumnKind::Date:
        c.width = fm.horizontalAdvance(QStringLiteral("0000-00-00 ")) + 12;
        break;
      default:
        c.width = 100;
        break;
    }
    c.width = std::max(c.width, fm.horizontalAdvance(c.field) + 24);
    out.push_back(c);
  }
  return out;
}

// An automatic collection shows the query's fields; it is filled again only when they
// change, so the widths of a list stay as they are through a sort or a filter.
void DBGridEh::fillAutomaticColumns() {
  if (columns_->state() != GridColumns::State::Automatic) return;
  const std::vector<ColumnSpec> fresh = automaticColumns();
  const bool same = std::equal(fresh.begin(), fresh.end(), columns_->all().begin(), columns_->all().end(),
                               [](const ColumnSpec& a, const ColumnSpec& b) { return a.field == b.field; });
  if (!same) columns_->fillAutomatic(fresh);
}

void DBGridEh::onQueryReset() {
  const bool open = query_ && query_->isOpen();
  const bool reopened = !open || !wasOpen_;
  wasOpen_ = open;
  model_->resetAround([&] { fillAutomaticColumns(); });
  // A sort lasts until the query is opened again.
  if (reopened)
    columns_->clearSortMarkers();
  else
    markerFromQuerySort();
  invalidateFooter();
}

// After a refresh the query sorts again as before; its column shows the marker again.
void DBGridEh::markerFromQuerySort() {
  const QString spec = query_ ? query_->sortSpec() : QString();
  if (spec.isEmpty()) return;
  for (const ColumnSpec& c : columns_->all())
    if (c.sortMarker != SortMarker::None) return;
  QString field = spec;
  SortMarker marker = SortMarker::Ascending;
  if (field.endsWith(QLatin1String(" DESC"), Qt::CaseInsensitive)) {
    field.chop(5);
    marker = SortMarker::Descending;
  } else if (field.endsWith(QLatin1String(" ASC"), Qt::CaseInsensitive)) {
    field.chop(4);
  }
  const int column = columns_->indexOf(field.trimmed());
  if (column >= 0) columns_->setSortMarker(column, marker);
}

void DBGridEh::applyTitleSort(int column) {
  if (!query_ || !query_->isOpen() || column < 0 || column >= columns_->count()) return;
  if (model_->fieldOf(column) < 0) return;
  const ColumnSpec& c = columns_->at(column);
  // A click while this column's sort still runs goes on from the order asked for.
  const SortMarker shown = column == sortingColumn_ ? sortingMarker_ : c.sortMarker;
  const TitleSort next = titleClickSort(c.field, shown);
  sortingColumn_ = column;
  sortingMarker_ = next.marker;
  query_->startSort(next.spec);
}

QWidget* DBGridEh::sortNotice() const { return sortNotice_; }

void DBGridEh::onSortStarted() {
  if (!sortNotice_) {
    auto* notice = new QLabel(QStringLiteral("正在排序……"), this);
    notice->setObjectName(QStringLiteral("sortNotice"));
    notice->setAutoFillBackground(true);
    notice->setFrameShape(QFrame::Box);
    notice->setMargin(6);
    sortNotice_ = notice;
  }
  sortNotice_->adjustSize();
  const QRect port = viewport()->geometry();
  sortNotice_->move(port.right() - sortNotice_->width() - 8, port.top() + 8);
  sortNotice_->show();
  sortNotice_->raise();
}

// The clicked column shows the order the rows came in; no other column shows one.
void DBGridEh::onSortFinished(bool sorted) {
  if (sortNotice_) sortNotice_->hide();
  const int column = std::exchange(sortingColumn_, -1);
  if (!sorted || column < 0 || column >= columns_->count() || !query_) return;
  const QString field = db::parseSortSpec(query_->sortSpec()).first;
  if (columns_->at(column).field.compare(field, Qt::CaseInsensitive) != 0) return;
  columns_->clearSortMarkers();
  columns_->setSortMarker(column, sortingMarker_);
}

// ---- columns and header --------------------------------------------------

void DBGridEh::onModelReset() {
  fitColumns();
  applyHeader();
  selectionOrder_.clear();
  allSelected_ = false;
  syncCurrentFromQuery();
  invalidateFooter();
}

void DBGridEh::applyHeader() {
  QHeaderView* header = horizontalHeader();
  applyingHeader_ = true;
  // The collection's order is the order shown: the header never keeps a moved section.
  if (header->sectionsMoved())
    for (int v = 0; v < header->count(); ++v)
      if (header->visualIndex(v) != v) header->moveSection(header->visualIndex(v), v);
  for (int i = 0; i < columns_->count() && i < header->count(); ++i) {
    const ColumnSpec& c = columns_->at(i);
    setColumnHidden(i, false);
    if (header->sectionSize(i) != shownWidth(i)) header->resizeSection(i, shownWidth(i));
    setColumnHidden(i, !c.visible);
  }
  applyingHeader_ = false;
  footer_->update();
  followFrozen();
}

void DBGridEh::onColumnChanged(int column) {
  QHeaderView* header = horizontalHeader();
  if (column >= header->count()) return;
  // One column changed (a user's drag sends many): the others keep their measured widths.
  if (int(fitted_.size()) == columns_->count()) {
    if (query_ && query_->isOpen()) query_->prefetch(sampleRows());
    fitted_[size_t(column)] = fittedWidth(column);
    shareSpareWidth();
  } else {
    fitColumns();
  }
  const ColumnSpec& c = columns_->at(column);
  applyingHeader_ = true;
  showWidths();
  if (c.visible) {
    setColumnHidden(column, false);
    if (header->sectionSize(column) != shownWidth(column)) header->resizeSection(column, shownWidth(column));
  } else {
    setColumnHidden(column, true);
  }
  applyingHeader_ = false;
  footer_->update();
}

void DBGridEh::onSectionMoved(int, int oldVisual, int newVisual) {
  if (applyingHeader_) return;
  // Undo the header's own move and move the column in the collection instead.
  applyingHeader_ = true;
  horizontalHeader()->moveSection(newVisual, oldVisual);
  applyingHeader_ = false;
  columns_->move(oldVisual, newVisual);
}

void DBGridEh::onSectionResized(int logical, int, int newSize) {
  followFrozen();
  if (applyingHeader_ || horizontalHeader()->isSectionHidden(logical) || logical >= columns_->count()) return;
  columns_->setUserWidth(logical, newSize);
  footer_->update();
}

// ---- fitted widths -------------------------------------------------------

namespace {
constexpr int kSampleRows = 1000;  // rows measured of a long list: its start and an even spread
constexpr int kCellPadding = 14;
constexpr int kTitlePadding = 26;   // room for the sort marker
constexpr int kMaxTextWidth = 360;  // a long remark is elided rather than take the row
}  // namespace

bool DBGridEh::isTextColumn(int column) const {
  const int field = model_->fieldOf(column);
  if (field < 0 || !query_ || !query_->isOpen()) return true;
  const db::ColumnKind kind = query_->fieldKind(field);
  return kind != db::ColumnKind::Number && kind != db::ColumnKind::Date && kind != db::ColumnKind::Boolean;
}

namespace {

// The widths of cell texts in the grid's font, each text measured once; a text of ASCII
// characters alone (figures, codes, dates) is added up from its characters' advances,
// which shaping would cost hundreds of times over in a column of a thousand figures.
class TextWidths {
 public:
  explicit TextWidths(const QFont& font) : metrics_(font), exact_(font) { ascii_.fill(-1); }
  int of(const QString& text) {
    qreal sum = 0;
    for (const QChar c : text) {
      const char16_t u = c.unicode();
      if (u >= ascii_.size()) return measured(text);
      if (ascii_[u] < 0) ascii_[u] = exact_.horizontalAdvance(c);
      sum += ascii_[u];
    }
    return int(std::ceil(sum));
  }

 private:
  int measured(const QString& text) {
    const auto known = widths_.constFind(text);
    if (known != widths_.constEnd()) return *known;
    return *widths_.insert(text, metrics_.horizontalAdvance(text));
  }
  QFontMetrics metrics_;
  QFontMetricsF exact_;
  std::array<qreal, 128> ascii_;
  QHash<QString, int> widths_;
};

}  // namespace

int DBGridEh::contentWidth(int column) const {
  const ColumnSpec& c = columns_->at(column);
  const QFontMetrics titleMetrics = horizontalHeader()->fontMetrics();
  int width = 0;
  for (const QString& line : GridHeader::titleLines(c.shownTitle()))
    width = std::max(width, titleMetrics.horizontalAdvance(line) + kTitlePadding);
  TextWidths widths(font());
  for (int row : sampleRows()) {
    const QString text = model_->data(model_->index(row, column), Qt::DisplayRole).toString();
    if (!text.isEmpty()) width = std::max(width, widths.of(text) + kCellPadding);
  }
  if (footerVisible_) {
    const QString foot = footerText(column);
    if (!foot.isEmpty()) width = std::max(width, widths.of(foot) + kCellPadding);
  }
  if (isTextColumn(column))
    width = std::min(width, std::max(kMaxTextWidth, titleMetrics.horizontalAdvance(c.shownTitle())));
  return std::max(width, 24);
}

// The rows measured: a long list's start and an even spread over the rest.
std::vector<int> DBGridEh::sampleRows() const {
  const int rows = model_->rowCount();
  std::vector<int> out;
  if (rows <= kSampleRows) {
    for (int r = 0; r < rows; ++r) out.push_back(r);
    return out;
  }
  for (int r = 0; r < kSampleRows / 2; ++r) out.push_back(r);
  const int step = (rows - kSampleRows / 2) / (kSampleRows / 2);
  for (int r = kSampleRows / 2; r < rows; r += std::max(1, step)) out.push_back(r);
  out.push_back(rows - 1);
  return out;
}

void DBGridEh::fitColumns() {
  const int n = columns_->count();
  // A list held as windows reads the sample in one go, not a window per sampled row.
  if (query_ && query_->isOpen()) query_->prefetch(sampleRows());
  fitted_.assign(size_t(n), 0);
  for (int i = 0; i < n; ++i) fitted_[size_t(i)] = fittedWidth(i);
  shareSpareWidth();
}

int DBGridEh::fittedWidth(int column) const {
  const ColumnSpec& c = columns_->at(column);
  return c.userWidth || !c.visible ? c.width : contentWidth(column);
}

// The room the columns leave in the visible width goes to the fitted text columns.
void DBGridEh::shareSpareWidth() {
  shown_ = fitted_;
  const int n = std::min(columns_->count(), int(shown_.size()));
  int used = 0;
  std::vector<int> takers;
  for (int i = 0; i < n; ++i) {
    const ColumnSpec& c = columns_->at(i);
    if (!c.visible) continue;
    used += shown_[size_t(i)];
    if (!c.userWidth && isTextColumn(i)) takers.push_back(i);
  }
  const int spare = viewport()->width() - used - 2;
  if (spare <= 0 || takers.empty()) return;
  const int share = spare / int(takers.size());
  for (int i : takers) shown_[size_t(i)] += share;
  shown_[size_t(takers.back())] += spare - share * int(takers.size());
}

int DBGridEh::shownWidth(int column) const {
  if (column < 0 || column >= columns_->count()) return 0;
  if (column < int(shown_.size())) return shown_[size_t(column)];
  return columns_->at(column).width;
}

void DBGridEh::showWidths() {
  QHeaderView* header = horizontalHeader();
  const bool was = applyingHeader_;
  applyingHeader_ = true;
  for (int i = 0; i < columns_->count() && i < header->count(); ++i)
    if (!header->isSectionHidden(i) && header->sectionSize(i) != shownWidth(i))
      header->resizeSection(i, shownWidth(i));
  applyingHeader_ = was;
  footer_->update();
  followFrozen();
}

void DBGridEh::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  if (int(fitted_.size()) != columns_->count()) return;
  shareSpareWidth();
  showWidths();
}

// ---- footer --------------------------------------------------------------

void DBGridEh::setFooterVisible(bool visible) {
  if (footerVisible_ == visible) return;
  footerVisible_ = visible;
  if (int(fitted_.size()) == columns_->count()) {
    fitColumns();
    showWidths();
  }
  if (!visible) {
    const QMargins m = viewportMargins();
    setViewportMargins(m.left(), m.top(), m.right(), 0);
    footer_->hide();
  }
  updateGeometries();
}

void DBGridEh::invalidateFooter() {
  footerDirty_ = true;
  footer_->update();
  // A footer's sum or text may be wider than the column's values. Several footers are
  // usually set one after another: the columns are fitted once, after them.
  if (footerVisible_ && !refitQueued_) {
    refitQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          refitQueued_ = false;
          if (int(fitted_.size()) != columns_->count()) return;
          fitColumns();
          showWidths();
        },
        Qt::QueuedConnection);
  }
}

void DBGridEh::computeFooter() const {
  const int n = columns_->count();
  footerTexts_.assign(size_t(n), QString());
  footerSums_.assign(size_t(n), 0.0);
  for (int c = 0; c < n; ++c) {
    const FooterSpec& f = columns_->at(c).footer;
    if (f.kind == FooterKind::Text) {
      footerTexts_[size_t(c)] = f.text;
    } else if (f.kind == FooterKind::Sum) {
      // No figure from part of the rows: the cell stays empty until every row is in.
      if (model_->isLoading()) continue;
      const int field = model_->fieldOf(c);
      const double sum = field >= 0 ? query_->sum(field) : 0.0;
      footerSums_[size_t(c)] = sum;
      footerTexts_[size_t(c)] = formatNumber(sum, f.format);
    }
  }
  footerDirty_ = false;
}

QString DBGridEh::footerText(int column) const {
  if (footerDirty_ || int(footerTexts_.size()) != columns_->count()) computeFooter();
  return column >= 0 && column < int(footerTexts_.size()) ? footerTexts_[size_t(column)] : QString();
}

double DBGridEh::footerSum(int column) const {
  if (column < 0 || column >= columns_->count()) return 0;
  if (query_) query_->fetchAll();
  if (columns_->at(column).footer.kind == FooterKind::Sum) {
    if (footerDirty_ || int(footerSums_.size()) != columns_->count()) computeFooter();
    return footerSums_[size_t(column)];
  }
  const int field = model_->fieldOf(column);
  return field >= 0 ? query_->sum(field) : 0.0;
}

Qt::Alignment DBGridEh::footerAlignment(int column) const { return model_->alignmentOf(column); }

void DBGridEh::updateGeometries() {
  if (inGeometry_) return;
  inGeometry_ = true;
  if (!footerVisible_) {
    QTableView::updateGeometries();
    inGeometry_ = false;
    followFrozen();
    return;
  }
  // The table view sets the viewport's margins without the footer's room, and the scroll
  // ranges for that taller viewport; placeFooter sets both again. In between the scroll
  // bars must not come and go: each time they did the viewport changed size, asking for
  // this again, and the layout went round without end.
  QScrollBar* bars[] = {verticalScrollBar(), horizontalScrollBar()};
  const int before[] = {bars[0]->value(), bars[1]->value()};
  const int range[] = {bars[0]->maximum(), bars[1]->maximum()};
  int wanted[] = {0, 0};
  {
    const QSignalBlocker quietV(bars[0]), quietH(bars[1]);
    QTableView::updateGeometries();
    placeFooter();
    for (int i = 0; i < 2; ++i) {
      // Back to the range the bars had; set below with their signals.
      wanted[i] = bars[i]->maximum();
      bars[i]->setRange(0, range[i]);
      bars[i]->setValue(before[i]);
    }
  }
  inGeometry_ = false;
  // A bar that comes or goes now resizes the viewport once, and that lays out again.
  for (int i = 0; i < 2; ++i) bars[i]->setRange(0, wanted[i]);
  // The headers may have kept an offset the quiet bars could not tell them.
  QHeaderView* headers[] = {verticalHeader(), horizontalHeader()};
  for (int i = 0; i < 2; ++i)
    if (headers[i]->offset() != bars[i]->value()) {
      headers[i]->setOffset(bars[i]->value());
      viewport()->update();
    }
  followFrozen();
}

// The table view lays out its viewport without room below the rows; take the footer's
// room from it and set again what depends on the viewport's height.
void DBGridEh::placeFooter() {
  const int height = verticalHeader()->defaultSectionSize() + 2;
  const QMargins m = viewportMargins();
  QHeaderView* header = horizontalHeader();
  // The ranges first, for the viewport as it will be: a change of the margins lays the
  // scroll bars out from the ranges they hold then.
  const int viewHeight = viewport()->height() - (height - m.bottom());
  verticalScrollBar()->setPageStep(viewHeight);
  verticalScrollBar()->setRange(0, std::max(0, verticalHeader()->length() - viewHeight));
  horizontalScrollBar()->setPageStep(viewport()->width());
  horizontalScrollBar()->setRange(0, std::max(0, header->length() - viewport()->width()));
  if (m.bottom() != height) setViewportMargins(m.left(), m.top(), m.right(), height);
  const QRect vg = viewport()->geometry();
  if (!header->isHidden())
    header->setGeometry(vg.left(), vg.top() - header->height(), vg.width(), header->height());
  // Also when hidden: the header keeps its offset within its own height.
  verticalHeader()->setGeometry(vg.left() - m.left(), vg.top(), m.left(), vg.height());
  horizontalScrollBar()->setPageStep(vg.width());
  horizontalScrollBar()->setRange(0, std::max(0, header->length() - vg.width()));
  footer_->setGeometry(vg.left(), vg.bottom() + 1, vg.width(), height);
  footer_->show();
  footer_->raise();
}

void DBGridEh::scrollContentsBy(int dx, int dy) {
  QTableView::scrollContentsBy(dx, dy);
  if (dx != 0) footer_->update();
}

void DBGridEh::onRowCountChanged(int oldCount, int newCount) {
  if (newCount > oldCount && oldCount > 0) {
    const int bottom = rowAt(viewport()->height() - 1);
    if (bottom >= 0 && bottom < oldCount - 1) {
      updateGeometries();
      return;
    }
  }
  QTableView::rowCountChanged(oldCount, newCount);
}

// ---- current row and selection -------------------------------------------

// Loops over the query move its current row many times; the grid follows once.
void DBGridEh::scheduleCurrentSync() {
  if (syncQueued_) return;
  syncQueued_ = true;
  QMetaObject::invokeMethod(this, &DBGridEh::syncCurrentFromQuery, Qt::QueuedConnection);
}

void DBGridEh::syncCurrentFromQuery() {
  syncQueued_ = false;
  if (!query_) return;
  const int row = query_->recNo();
  if (row < 0 || row >= model_->rowCount()) return;
  const QModelIndex current = currentIndex();
  if (current.isValid() && current.row() == row) return;
  int column = current.isValid() ? current.column() : -1;
  for (int c = 0; column < 0 && c < columns_->count(); ++c)
    if (!isColumnHidden(c)) column = c;
  if (column < 0) return;
  syncing_ = true;
  const auto flags = multiSelect_ ? QItemSelectionModel::NoUpdate
                                  : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
  selectionModel()->setCurrentIndex(model_->index(row, column), flags);
  syncing_ = false;
}

void DBGridEh::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  if (syncing_ || !query_ || !query_->isOpen() || !current.isValid()) return;
  if (current.row() == query_->recNo() || current.row() >= query_->fetchedCount()) return;
  try {
    query_->post();  // a row being edited is stored before another row becomes current
  } catch (const db::Error& e) {
    query_->cancel();
    emit postFailed(e.message());
  }
  query_->moveTo(current.row());
}

void DBGridEh::selectAll() {
  // All means every row of the list, not the rows read so far.
  if (query_) query_->fetchAll();
  // Every row at once is one mark, not one entry per row (a list may have millions).
  selectingAll_ = true;
  QTableView::selectAll();
  selectingAll_ = false;
  if (multiSelect_ && query_ && query_->isOpen()) {
    selectionOrder_.clear();
    allSelected_ = true;
  }
}

void DBGridEh::setMultiSelect(bool on) {
  if (multiSelect_ == on) return;
  multiSelect_ = on;
  clearSelection();
  setSelectionMode(on ? ExtendedSelection : SingleSelection);
  followFrozen();
}

void DBGridEh::setFrozenFields(const QStringList& fields) {
  if (!frozen_) {
    frozen_ = new FrozenColumns(this);
    connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, &DBGridEh::followFrozen);
  }
  frozen_->setFields(fields);
}

void DBGridEh::followFrozen() {
  if (!frozen_) return;
  frozen_->follow();
  footer_->update();
}

void DBGridEh::trackSelection(const QItemSelection& selected, const QItemSelection& deselected) {
  if (!query_ || !query_->isOpen() || selectingAll_) return;
  const int rows = query_->fetchedCount();
  if (allSelected_) {
    // Leaving select-all: the rows still selected count in the order shown.
    allSelected_ = false;
    for (int row = 0; row < rows; ++row)
      if (selectionModel()->isRowSelected(row, {}))
        selectionOrder_.try_emplace(query_->bookmarkAt(row), nextSelection_++);
    return;
  }
  for (const QItemSelectionRange& r : deselected)
    for (int row = r.top(); row <= r.bottom() && row < rows; ++row)
      if (!selectionModel()->rowIntersectsSelection(row, {})) selectionOrder_.erase(query_->bookmarkAt(row));
  // Rows selected together (Shift) count in the order they are shown.
  std::vector<int> added;
  for (const QItemSelectionRange& r : selected)
    for (int row = r.top(); row <= r.bottom() && row < rows; ++row) added.push_back(row);
  std::sort(added.begin(), added.end());
  for (int row : added) selectionOrder_.try_emplace(query_->bookmarkAt(row), nextSelection_++);
}

std::vector<db::Query::Bookmark> DBGridEh::selectedBookmarks() const {
  if (allSelected_) {
    std::vector<db::Query::Bookmark> all;
    const int rows = query_ && query_->isOpen() ? query_->fetchedCount() : 0;
    all.reserve(size_t(rows));
    for (int row = 0; row < rows; ++row) all.push_back(query_->bookmarkAt(row));
    return all;
  }
  std::vector<std::pair<quint64, db::Query::Bookmark>> byOrder;
  byOrder.reserve(selectionOrder_.size());
  for (const auto& [bookmark, order] : selectionOrder_) byOrder.emplace_back(order, bookmark);
  std::sort(byOrder.begin(), byOrder.end());
  std::vector<db::Query::Bookmark> out;
  out.reserve(byOrder.size());
  for (const auto& entry : byOrder) out.push_back(entry.second);
  return out;
}

// ---- editing and layouts -------------------------------------------------

void DBGridEh::setReadOnly(bool on) {
  model_->setReadOnly(on);
  setEditTriggers(on ? NoEditTriggers : (DoubleClicked | EditKeyPressed | AnyKeyPressed | SelectedClicked));
}

bool DBGridEh::isReadOnly() const { return model_->isReadOnly(); }

bool DBGridEh::saveLayout(const QString& path) const { return writeLayoutFile(path, columns_->all()); }

bool DBGridEh::loadLayout(const QString& path) {
  const auto columns = readLayoutFile(path);
  if (!columns) return false;
  // A layout made for another list would replace the real columns with blank ones.
  if (query_ && query_->isOpen()) {
    if (!layoutFitsFields(*columns, query_->fieldNames())) return false;
  }
  columns_->assign(*columns);
  return true;
}

}  // namespace grid
