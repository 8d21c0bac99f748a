/*
 * Presents a query's rows through the column collection as a Qt table model. The model follows the
 * collection's signals, turning its resets, moves and changes into the matching model notices, and
 * keeps fields_ mapping each column to a query field. Rows grow as the query reads: a
 * zero-interval timer reads in slices, rowsArrived appends the rows the query reports, and
 * fetchFinished stops the timer. Edits go back through setData, which posts to the query's current
 * record.
 */
#include "platform/grid/gridmodel.h"

#include <algorithm>

#include "platform/db/error.h"
#include "platform/grid/numberformat.h"

namespace grid {

namespace {
// Reading between the user's actions: slices short enough to go unnoticed, each told to
// the view once (the view lays itself out again for every notice, which costs about as
// much as a short slice).
constexpr int kSliceMs = 30;
}  // namespace

GridModel::GridModel(GridColumns* columns, QObject* parent) : QAbstractTableModel(parent), columns_(columns) {
  // With a zero interval the timer fires whenever the event loop is idle, so slices run between
  // the user's events.
  loader_ = new QTimer(this);
  loader_->setInterval(0);
  connect(loader_, &QTimer::timeout, this, &GridModel::loadSlice);
  // Inside resetAround a reset is already open, so the collection's own reset is ignored there and
  // resetAround maps the fields and ends the reset itself.
  connect(columns_, &GridColumns::aboutToReset, this, [this] {
    if (!resetting_) beginResetModel();
  });
  connect(columns_, &GridColumns::reset, this, [this] {
    if (resetting_) return;
    mapFields();
    endResetModel();
  });
  connect(columns_, &GridColumns::aboutToMove, this,
          [this](int from, int to) { beginMoveColumns({}, from, from, {}, to > from ? to + 1 : to); });
  connect(columns_, &GridColumns::moved, this, [this] {
    mapFields();
    endMoveColumns();
  });
  connect(columns_, &GridColumns::changed, this, [this](int column) {
    emit headerDataChanged(Qt::Horizontal, column, column);
    // A change to title, format, alignment or check boxes can alter every cell of that column, so
    // the whole column is refreshed.
    if (rowCount() > 0) emit dataChanged(index(0, column), index(rowCount() - 1, column));
  });
}

void GridModel::setQuery(db::Query* query) {
  if (query_) disconnect(query_, nullptr, this, nullptr);
  // The swap happens inside one reset, so views never pair the new query with the old row count or
  // field map.
  resetAround([&] { query_ = query; });
  if (query_) {
    query_->setIncremental(true);
    connect(query_, &db::Query::rowsFetched, this, &GridModel::rowsArrived);
    connect(query_, &db::Query::fetchFinished, this, [this] {
      loader_->stop();
      emit loadFinished();
    });
  }
}

void GridModel::resetAround(const std::function<void()>& change) {
  beginResetModel();
  resetting_ = true;
  change();
  resetting_ = false;
  mapFields();
  countRows();
  endResetModel();
}

void GridModel::countRows() {
  rows_ = query_ && query_->isOpen() ? query_->fetchedCount() : 0;
  if (query_ && query_->isFetching())
    loader_->start();
  else
    loader_->stop();
}

bool GridModel::isLoading() const { return query_ && query_->isFetching(); }

void GridModel::rowsArrived(int first, int last) {
  // During a reset countRows takes the count instead. Only rows past those shown are inserted:
  // with 100 shown, a report of 50 to 149 inserts 100 to 149.
  if (resetting_ || last < rows_) return;
  first = std::max(first, rows_);
  beginInsertRows({}, first, last);
  rows_ = last + 1;
  endInsertRows();
}

void GridModel::loadSlice() {
  if (!query_ || !query_->isFetching()) {
    loader_->stop();
    return;
  }
  try {
    // No row count is read back here; rows are added only through rowsArrived.
    query_->fetchFor(kSliceMs);
  } catch (const db::Error& e) {
    // A read error ends the slices and reaches the user through postFailed, as a failed edit does.
    loader_->stop();
    emit postFailed(e.message());
  }
}

bool GridModel::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && isLoading(); }

void GridModel::fetchMore(const QModelIndex& parent) {
  if (parent.isValid() || !isLoading()) return;
  try {
    // The view asks for more when scrolled to the end; one step of rows is then read at once
    // instead of waiting for the next slice.
    query_->fetchMore(db::Query::kStepRows);
  } catch (const db::Error& e) {
    emit postFailed(e.message());
  }
}

void GridModel::rowChanged(int position) {
  if (position < 0 || position >= rowCount() || columnCount() == 0) return;
  emit dataChanged(index(position, 0), index(position, columnCount() - 1));
}

void GridModel::mapFields() {
  fields_.assign(size_t(columns_->count()), -1);
  if (!query_ || !query_->isOpen()) return;
  for (int c = 0; c < columns_->count(); ++c) fields_[size_t(c)] = query_->fieldIndex(columns_->at(c).field);
}

int GridModel::fieldOf(int column) const {
  return column >= 0 && column < int(fields_.size()) ? fields_[size_t(column)] : -1;
}

bool GridModel::showsCheckBox(int column) const {
  switch (columns_->at(column).checkBoxes) {
    case CheckBoxes::Yes:
      return true;
    case CheckBoxes::No:
      return false;
    default:
      break;
  }
  const int f = fieldOf(column);
  return f >= 0 && query_->fieldKind(f) == db::ColumnKind::Boolean;
}

Qt::Alignment GridModel::alignmentOf(int column) const {
  const Qt::Alignment a = columns_->at(column).alignment;
  if (a) return a | Qt::AlignVCenter;
  const int f = fieldOf(column);
  const bool number = f >= 0 && query_->fieldKind(f) == db::ColumnKind::Number;
  return (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

bool GridModel::cellChecked(int row, int field) const {
  // A null cell is unchecked; the text "true" in any letter case is checked; any other value is
  // checked when its number is nonzero.
  if (query_->isNull(row, field)) return false;
  const QString t = query_->text(row, field).trimmed().toLower();
  if (t == QLatin1String("true")) return true;
  return query_->number(row, field) != 0;
}

QString GridModel::cellText(int row, int column) const {
  const int f = fieldOf(column);
  if (f < 0 || row < 0 || row >= rowCount()) return {};
  if (query_->isNull(row, f)) return {};
  const QString& format = columns_->at(column).displayFormat;
  if (!format.isEmpty() && query_->fieldKind(f) == db::ColumnKind::Number)
    return formatNumber(query_->number(row, f), format);
  // Stored text without a word is shown as stored: with {"2": "Closed"}, 2 shows as Closed and 3
  // as 3. A display format on a Number field wins over words.
  const QHash<QString, QString>& words = columns_->at(column).shownAs;
  if (!words.isEmpty()) {
    const QString text = query_->text(row, f);
    return words.value(text, text);
  }
  return query_->text(row, f);
}

int GridModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() || !query_ || !query_->isOpen()) return 0;
  return rows_;
}

int GridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : columns_->count();
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const int column = index.column();
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return showsCheckBox(column) ? QVariant() : QVariant(cellText(index.row(), column));
    case Qt::CheckStateRole: {
      if (!showsCheckBox(column)) return {};
      const int f = fieldOf(column);
      return (f >= 0 && cellChecked(index.row(), f)) ? Qt::Checked : Qt::Unchecked;
    }
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(alignmentOf(column));
    default:
      return {};
  }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= columns_->count()) return {};
  if (role == Qt::DisplayRole) return columns_->at(section).shownTitle();
  return {};
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (readOnly_ || fieldOf(index.column()) < 0) return f;
  return f | (showsCheckBox(index.column()) ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable);
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || readOnly_) return false;
  const int f = fieldOf(index.column());
  if (f < 0) return false;
  const bool check = showsCheckBox(index.column());
  // Check-box columns take only CheckStateRole, other columns only EditRole.
  if (check != (role == Qt::CheckStateRole) || (!check && role != Qt::EditRole)) return false;
  const QString field = query_->fieldNames().at(f);
  const QVariant stored = check ? QVariant(value.toInt() == Qt::Checked ? 1 : 0) : value;
  try {
    // The record is moved first because edit, setValue and post act on the query's current record;
    // on an error the pending edit is cancelled and false tells the view nothing was stored.
    if (query_->recNo() != index.row()) query_->moveTo(index.row());
    query_->edit();
    query_->setValue(field, stored);
    query_->post();
  } catch (const db::Error& e) {
    query_->cancel();
    emit postFailed(e.message());
    return false;
  }
  return true;
}

}  // namespace grid
