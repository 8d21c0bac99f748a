#include "platform/print/gridpages.h"

#include <QDate>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <algorithm>
#include <cmath>

#include "platform/grid/dbgrideh.h"
#include "platform/grid/gridmodel.h"
#include "platform/print/pdftext.h"

namespace print {

namespace {

constexpr qreal kEpsilon = 0.01;

QFont printFont(const QFont& from, qreal fallbackPoints) {
  QFont f = from;
  // A family the caller chose stays; otherwise the print faces.
  if (!(from.resolveMask() & QFont::FamilyResolved) && !(from.resolveMask() & QFont::FamiliesResolved))
    f.setFamilies(GridPages::fontFamilies());
  if (!(from.resolveMask() & QFont::SizeResolved) || f.pointSizeF() <= 0) f.setPointSizeF(fallbackPoints);
  return f;
}

qreal lineHeight(const QFont& font, const QPaintDevice& device) {
  return QFontMetricsF(font, &device).lineSpacing();
}

}  // namespace

QStringList GridPages::fontFamilies() {
  static const QStringList families = [] {
    const QStringList installed = QFontDatabase::families();
    QStringList out;
    for (const char* family : {"宋体-方正超大字符集", "SimSun"})
      if (installed.contains(QString::fromUtf8(family), Qt::CaseInsensitive))
        out << QString::fromUtf8(family);
    out << chineseFaces();
    return out;
  }();
  return families;
}

GridPages::GridPages(const PrintDBGridEh& printer, const QPaintDevice& device, const QSizeF& page,
                     bool rowsReadSoFar)
    : printer_(printer), grid_(printer.DBGridEh), page_(page), device_(device) {
  mm_ = device.logicalDpiX() / 25.4;
  basePoints_ = grid_ ? grid_->font().pointSizeF() : -1;
  if (basePoints_ <= 0) basePoints_ = 9;
  cellFont_ = printFont(QFont(), basePoints_);
  textFont_ = cellFont_;
  titleFont_ = cellFont_;
  titleFont_.setPointSizeF(basePoints_ + 6);
  titleFont_.setBold(true);
  headerFont_ = printFont(printer.PageHeader.Font, basePoints_);
  footerFont_ = printFont(printer.PageFooter.Font, basePoints_);

  headerLine_ = lineHeight(headerFont_, device);
  footerLine_ = lineHeight(footerFont_, device);
  titleLine_ = lineHeight(titleFont_, device);
  textLine_ = lineHeight(textFont_, device);
  setCellFont(basePoints_);

  const int headerLines = bandLineCount(printer.PageHeader);
  const int footerLines = bandLineCount(printer.PageFooter);
  headerHeight_ = headerLines ? headerLines * headerLine_ + 2 * mm_ : 0;
  footerHeight_ = footerLines ? footerLines * footerLine_ + 2 * mm_ : 0;
  const int titleLines = printer.Title.isEmpty() ? 0 : int(printer.Title.split(QLatin1Char('\n')).size());
  titleHeight_ = titleLines ? titleLines * titleLine_ + 2 * mm_ : 0;

  if (grid_) {
    const db::Query* query = grid_->query();
    partial_ = rowsReadSoFar && query && query->isOpen() && query->isFetching();
    rowCount_ = !query || !query->isOpen() ? 0 : partial_ ? query->fetchedCount() : query->recordCount();
    hasFooterRow_ = grid_->isFooterVisible() && !partial_;
  }
  today_ = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
  placeColumns();
  planPages();
}

// The grid's font at `points`, with the row height for rowLines_ lines of it.
void GridPages::setCellFont(qreal points) {
  cellFont_.setPointSizeF(points);
  const QFontMetricsF cellMetrics(cellFont_, &device_);
  cellAscent_ = cellMetrics.ascent();
  cellTextHeight_ = cellMetrics.height();
  cellLineSpacing_ = cellMetrics.lineSpacing();
  rowHeight_ = cellTextHeight_ + (rowLines_ - 1) * cellLineSpacing_ + 1.6 * mm_;
  advances_.clear();
}

int GridPages::bandLineCount(const PageBand& band) {
  return int(std::max({band.LeftText.size(), band.CenterText.size(), band.RightText.size()}));
}

const QFont& GridPages::fontOf(PrintedLine::Kind kind) const {
  switch (kind) {
    case PrintedLine::Kind::PageHeader:
      return headerFont_;
    case PrintedLine::Kind::PageFooter:
      return footerFont_;
    case PrintedLine::Kind::Title:
      return titleFont_;
    case PrintedLine::Kind::Text:
      return textFont_;
    default:
      return cellFont_;
  }
}

namespace {

// Rows measured for the columns' room: every row of a printout of some 150 pages, few
// enough that the preview of a list of millions still opens at once. A longer text
// further down is shrunk in its cell (not below kMinimumPoints) and else cut with "…".
constexpr int kMeasuredRows = 5000;
constexpr int kMostRowLines = 4;

}  // namespace

// The visible columns in the grid's order, filling the page width: in the grid's
// proportions when the texts fit so, else by the room the texts need (see the header).
void GridPages::placeColumns() {
  if (!grid_) return;
  const grid::GridColumns* columns = grid_->columns();
  std::vector<qreal> proportional;
  qreal total = 0;
  for (int c = 0; c < columns->count(); ++c)
    if (columns->at(c).visible) total += std::max(1, columns->at(c).width);
  if (total <= 0) return;
  for (int c = 0; c < columns->count(); ++c) {
    if (!columns->at(c).visible) continue;
    columns_.push_back({c, 0, 0});
    proportional.push_back(std::max(1, columns->at(c).width) * page_.width() / total);
  }
  const qreal pad = 2 * cellPadding();
  std::vector<TextNeed> needs = textNeeds(QFontMetricsF(cellFont_, &device_));
  bool fit = true;
  qreal whole = 0;
  for (size_t i = 0; i < needs.size(); ++i) {
    fit = fit && needs[i].whole + pad <= proportional[i] + kEpsilon;
    whole += needs[i].whole + pad;
  }
  if (fit) {
    // Needing no room of their own, the columns take the grid's proportions.
    for (TextNeed& n : needs) n = {-pad, -pad};
    shareWidths(needs, proportional);
    return;
  }
  wantsLandscape_ = whole > page_.width() + kEpsilon;
  if (wantsLandscape_) {
    // A smaller font takes less room for the texts; the padding stays.
    qreal texts = 0;
    for (const TextNeed& n : needs) texts += n.whole;
    const qreal room = page_.width() - pad * qreal(needs.size());
    const qreal smallest = std::min<qreal>(1, kMinimumPoints / basePoints_);
    // A little under the exact fit: a font's widths do not shrink quite in proportion.
    setCellFont(basePoints_ * std::clamp(0.98 * room / texts, smallest, qreal(1)));
    needs = textNeeds(QFontMetricsF(cellFont_, &device_));
  }
  shareWidths(needs, proportional);
  rowLines_ = linesNeeded(QFontMetricsF(cellFont_, &device_));
  if (rowLines_ > 1) setCellFont(cellFont_.pointSizeF());
}

namespace {

// Room for `extra` over the columns' own shares: the columns wanting less than an equal
// part get what they want, the others share the rest by what they want.
std::vector<qreal> shareOut(const std::vector<qreal>& wanted, qreal room) {
  const size_t n = wanted.size();
  std::vector<qreal> given(n, 0);
  std::vector<bool> open(n, true);
  size_t opened = n;
  for (bool settled = true; settled && opened > 0;) {
    settled = false;
    const qreal share = room / qreal(opened);
    for (size_t i = 0; i < n; ++i)
      if (open[i] && wanted[i] <= share) {
        open[i] = false;
        given[i] = wanted[i];
        room -= wanted[i];
        --opened;
        settled = true;
      }
  }
  qreal rest = 0;
  for (size_t i = 0; i < n; ++i)
    if (open[i]) rest += wanted[i];
  for (size_t i = 0; i < n; ++i)
    if (open[i] && rest > 0) given[i] = room * wanted[i] / rest;
  return given;
}

}  // namespace

// Each column the room of its texts and the page width left over in the grid's
// proportions. Where the texts need more than the page, every column keeps its widest
// word (a phone number, a code, a title never breaks) and the room left goes to the
// columns whose texts then wrap, the least wanting first.
void GridPages::shareWidths(const std::vector<TextNeed>& needs, const std::vector<qreal>& proportional) {
  const size_t n = needs.size();
  const qreal pad = 2 * cellPadding();
  std::vector<qreal> widths(n);
  qreal whole = 0, words = 0, weights = 0;
  for (size_t i = 0; i < n; ++i) {
    whole += needs[i].whole + pad;
    words += needs[i].word + pad;
    weights += proportional[i];
  }
  if (whole <= page_.width() + kEpsilon) {
    for (size_t i = 0; i < n; ++i)
      widths[i] = needs[i].whole + pad + (page_.width() - whole) * proportional[i] / weights;
  } else if (words <= page_.width() + kEpsilon) {
    std::vector<qreal> wanted(n);
    for (size_t i = 0; i < n; ++i) wanted[i] = needs[i].whole - needs[i].word;
    const std::vector<qreal> given = shareOut(wanted, page_.width() - words);
    for (size_t i = 0; i < n; ++i) widths[i] = needs[i].word + pad + given[i];
  } else {
    std::vector<qreal> wanted(n);
    for (size_t i = 0; i < n; ++i) wanted[i] = needs[i].whole + pad;
    widths = shareOut(wanted, page_.width());
  }
  qreal x = 0;
  for (size_t i = 0; i < n; ++i) {
    columns_[i].left = x;
    columns_[i].width = widths[i];
    x += widths[i];
  }
}

namespace {

// Where a line may break: after a blank, and before and after a Chinese character.
bool breaksAround(QChar ch) { return ch.unicode() >= 0x2E80; }

}  // namespace

// Each visible column's widest text and widest word: its title (which never breaks),
// the first rows, and its footer text unless that may run on over the empty footer
// cells to its right.
std::vector<GridPages::TextNeed> GridPages::textNeeds(const QFontMetricsF& fm) const {
  std::vector<TextNeed> needs;
  const int rows = std::min(rowCount_, kMeasuredRows);
  const auto measure = [&](TextNeed& need, const QString& text) {
    qreal width = 0, word = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
      const QChar ch = text.at(i);
      const qreal w = cellTextWidth(fm, QString(ch));
      width += w;
      if (ch.isSpace() || breaksAround(ch)) {
        need.word = std::max(need.word, breaksAround(ch) ? w : 0);
        word = 0;
      } else {
        word += w;
        need.word = std::max(need.word, word);
      }
    }
    need.whole = std::max(need.whole, width);
  };
  for (size_t i = 0; i < columns_.size(); ++i) {
    const int index = columns_[i].index;
    TextNeed need;
    const qreal title = cellTextWidth(fm, grid_->columns()->at(index).shownTitle());
    need.whole = need.word = title;
    for (int r = 0; r < rows; ++r) measure(need, cellText(r, index));
    const bool runsOn = i + 1 < columns_.size() && grid_->footerText(columns_[i + 1].index).isEmpty();
    if (hasFooterRow_ && !runsOn) measure(need, grid_->footerText(index));
    needs.push_back(need);
  }
  return needs;
}

// The lines the measured texts take, wrapped in their columns.
int GridPages::linesNeeded(const QFontMetricsF& fm) const {
  int lines = 1;
  const int rows = std::min(rowCount_, kMeasuredRows);
  const qreal pad = 2 * cellPadding();
  for (const Column& c : columns_) {
    const qreal room = c.width - pad;
    const auto count = [&](const QString& text) {
      if (cellTextWidth(fm, text) > room) lines = std::max(lines, int(wrap(fm, text, room).size()));
    };
    count(grid_->columns()->at(c.index).shownTitle());
    for (int r = 0; r < rows && lines < kMostRowLines; ++r) count(cellText(r, c.index));
  }
  return std::min(lines, kMostRowLines);
}

// The text a row shows in a column: a ticked check box reads "√".
QString GridPages::cellText(int position, int column) const {
  const grid::GridModel* model = grid_->gridModel();
  if (!model->showsCheckBox(column)) return model->cellText(position, column);
  const db::Query* query = grid_->query();
  const int field = model->fieldOf(column);
  if (field < 0 || query->isNull(position, field)) return {};
  const bool checked =
      query->number(position, field) != 0 ||
      query->text(position, field).trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
  return checked ? QStringLiteral("√") : QString();
}

// The text in lines no wider than `room`: broken after a blank or next to a Chinese
// character, or inside a word only where the word is longer than the room.
std::vector<QString> GridPages::wrap(const QFontMetricsF& fm, const QString& text, qreal room) const {
  std::vector<QString> lines;
  qsizetype start = 0;
  while (start < text.size()) {
    qreal width = 0;
    qsizetype end = start, lastBreak = -1;
    while (end < text.size()) {
      const qsizetype length = text.at(end).isHighSurrogate() && end + 1 < text.size() ? 2 : 1;
      const qreal w = cellTextWidth(fm, text.mid(end, length));
      if (width + w > room && end > start) break;
      width += w;
      const QChar ch = text.at(end);
      end += length;
      if (breaksAround(ch) || ch.isSpace()) lastBreak = end;
      if (end < text.size() && breaksAround(text.at(end))) lastBreak = end;
    }
    if (end < text.size() && lastBreak > start) end = lastBreak;
    lines.push_back(text.mid(start, end - start));
    start = end;
  }
  return lines;
}

void GridPages::planPages() {
  const qreal bodyTop = headerHeight_ + titleHeight_;
  // A page too small for the header and footer still takes the grid one row at a time.
  const qreal bodyHeight = std::max(page_.height() - bodyTop - footerHeight_, 2 * rowHeight_);
  const qreal gap = 2 * mm_;
  qreal y = 0;
  plans_.assign(1, {});
  const auto newPage = [&] {
    plans_.emplace_back();
    y = 0;
  };
  const auto fits = [&](qreal height) { return y + height <= bodyHeight + kEpsilon; };
  const auto addTextLines = [&](Piece::Kind kind, const QStringList& lines) {
    for (int i = 0; i < lines.size(); ++i) {
      if (!fits(textLine_) && y > 0) newPage();
      std::vector<Piece>& pieces = plans_.back();
      if (!pieces.empty() && pieces.back().kind == kind && pieces.back().first + pieces.back().count == i)
        ++pieces.back().count;
      else
        pieces.push_back({kind, y, i, 1});
      y += textLine_;
    }
  };

  addTextLines(Piece::Kind::Before, printer_.BeforeGridText);
  if (!printer_.BeforeGridText.isEmpty()) y += gap;

  if (grid_) {
    int next = 0;
    do {
      const qreal firstLine = next < rowCount_ ? rowHeight_ : (hasFooterRow_ ? rowHeight_ : 0);
      if (!fits(rowHeight_ + firstLine) && y > 0) newPage();
      plans_.back().push_back({Piece::Kind::ColumnTitles, y, 0, 0});
      y += rowHeight_;
      const int room = std::max(1, int(std::floor((bodyHeight - y + kEpsilon) / rowHeight_)));
      const int take = std::min(room, rowCount_ - next);
      if (take > 0) {
        plans_.back().push_back({Piece::Kind::Rows, y, next, take});
        y += take * rowHeight_;
        next += take;
      }
      if (next < rowCount_) newPage();
    } while (next < rowCount_);
    if (hasFooterRow_) {
      if (!fits(rowHeight_)) {
        newPage();
        plans_.back().push_back({Piece::Kind::ColumnTitles, y, 0, 0});
        y += rowHeight_;
      }
      plans_.back().push_back({Piece::Kind::Footer, y, 0, 0});
      y += rowHeight_;
    }
  }

  if (partial_) return;
  if (!printer_.AfterGridText.isEmpty()) y += gap;
  addTextLines(Piece::Kind::After, printer_.AfterGridText);
}

QString GridPages::fillFields(const QString& text, int page) const {
  if (!text.contains(QLatin1String("&["))) return text;
  QString out = text;
  out.replace(QLatin1String("&[Date]"), today_, Qt::CaseInsensitive);
  out.replace(QLatin1String("&[Pages]"), partial_ ? QStringLiteral("…") : QString::number(pageCount()),
              Qt::CaseInsensitive);
  out.replace(QLatin1String("&[Page]"), QString::number(page + 1), Qt::CaseInsensitive);
  return out;
}

void GridPages::addBand(std::vector<PrintedLine>& out, const PageBand& band, PrintedLine::Kind kind,
                        qreal top, int page) const {
  const qreal height = kind == PrintedLine::Kind::PageHeader ? headerLine_ : footerLine_;
  const int lines = bandLineCount(band);
  for (int i = 0; i < lines; ++i) {
    PrintedLine line{kind, QRectF(0, top + i * height, page_.width(), height), {}};
    const auto add = [&](const QStringList& texts, Qt::Alignment align) {
      line.cells.push_back({line.rect, i < texts.size() ? fillFields(texts.at(i), page) : QString(),
                            int(align | Qt::AlignVCenter), false});
    };
    add(band.LeftText, Qt::AlignLeft);
    add(band.CenterText, Qt::AlignHCenter);
    add(band.RightText, Qt::AlignRight);
    out.push_back(std::move(line));
  }
}

void GridPages::addTextLine(std::vector<PrintedLine>& out, PrintedLine::Kind kind, const QString& text,
                            qreal top, qreal height, int flags) const {
  const QRectF rect(0, top, page_.width(), height);
  out.push_back({kind, rect, {{rect, text, flags, false}}});
}

qreal GridPages::cellBaseline(const QRectF& cell) const { return cellBaseline(cell, 0, 1); }

qreal GridPages::cellBaseline(const QRectF& cell, int line, int lines) const {
  const qreal block = cellTextHeight_ + (lines - 1) * cellLineSpacing_;
  return cell.top() + (cell.height() - block) / 2 + cellAscent_ + line * cellLineSpacing_;
}

// The whole text on one line, or wrapped on the row's lines; a text longer still (one the
// columns were not measured by) in a smaller font, down to kMinimumPoints, and past that
// cut with "…". Measured once here so that the painter places it without laying it out
// again.
PrintedCell GridPages::gridCell(const QFontMetricsF& fm, const QRectF& rect, const QString& text,
                                int flags) const {
  PrintedCell cell{rect, text, flags, false, 0};
  if (text.isEmpty()) return cell;
  const qreal room = std::max<qreal>(1, rect.width() - 2 * cellPadding());
  cell.width = cellTextWidth(fm, text);
  if (cell.width <= room) return cell;
  if (rowLines_ > 1) {
    std::vector<QString> parts = wrap(fm, text, room);
    if (int(parts.size()) > rowLines_) {
      QString rest;
      for (size_t i = size_t(rowLines_) - 1; i < parts.size(); ++i) rest += parts[i];
      parts.resize(size_t(rowLines_));
      parts.back() = elided(fm, rest, room);
    }
    cell.text.clear();
    cell.width = 0;
    for (const QString& part : parts) {
      cell.text += part;
      cell.partWidths.push_back(cellTextWidth(fm, part));
      cell.width = std::max(cell.width, cell.partWidths.back());
    }
    cell.parts = std::move(parts);
    return cell;
  }
  const qreal smallest = std::min<qreal>(1, kMinimumPoints / cellFont_.pointSizeF());
  cell.scale = std::max(smallest, room / cell.width);
  if (cell.width * cell.scale > room) {
    cell.text = elided(fm, text, room / cell.scale);
    cell.width = cellTextWidth(fm, cell.text);
  }
  cell.width *= cell.scale;
  return cell;
}

// As much of the text as fits `room` with "…" after it.
QString GridPages::elided(const QFontMetricsF& fm, const QString& text, qreal room) const {
  const QString dots = QStringLiteral("…");
  if (cellTextWidth(fm, text) <= room) return text;
  const qreal left = room - cellTextWidth(fm, dots);
  qreal width = 0;
  qsizetype end = 0;
  while (end < text.size() && width + cellTextWidth(fm, text.mid(end, 1)) <= left)
    width += cellTextWidth(fm, text.mid(end++, 1));
  return text.left(end) + dots;
}

// Cell texts are mostly digits and CJK characters, which do not kern: the sum of the
// characters' advances, each measured once, is their width without shaping every cell.
qreal GridPages::cellTextWidth(const QFontMetricsF& fm, const QString& text) const {
  if (advances_.empty()) advances_.assign(0x10000, -1.f);
  qreal width = 0;
  for (const QChar ch : text) {
    if (ch.isSurrogate()) return fm.horizontalAdvance(text);
    float& advance = advances_[ch.unicode()];
    if (advance < 0) advance = float(fm.horizontalAdvance(ch));
    width += advance;
  }
  return width;
}

PrintedLine GridPages::columnTitles(qreal top) const {
  PrintedLine line{PrintedLine::Kind::ColumnTitles, QRectF(0, top, page_.width(), rowHeight_), {}};
  const QFontMetricsF fm(cellFont_, &device_);
  for (const Column& c : columns_) {
    const QRectF rect(c.left, top, c.width, rowHeight_);
    const QString title = grid_->columns()->at(c.index).shownTitle();
    line.cells.push_back(gridCell(fm, rect, title, int(Qt::AlignCenter)));
  }
  return line;
}

PrintedLine GridPages::row(int position, qreal top) const {
  PrintedLine line{PrintedLine::Kind::Row, QRectF(0, top, page_.width(), rowHeight_), {}};
  line.cells.reserve(columns_.size());
  const grid::GridModel* model = grid_->gridModel();
  const QFontMetricsF fm(cellFont_, &device_);
  for (const Column& c : columns_) {
    const QString text = cellText(position, c.index);
    const bool checkBox = model->showsCheckBox(c.index);
    const QRectF rect(c.left, top, c.width, rowHeight_);
    const int flags = checkBox ? int(Qt::AlignCenter) : int(model->alignmentOf(c.index));
    line.cells.push_back(gridCell(fm, rect, text, flags));
  }
  return line;
}

// As the grid shows it: a footer text too long for its cell runs on over the empty
// footer cells to its right.
PrintedLine GridPages::footerRow(qreal top) const {
  PrintedLine line{PrintedLine::Kind::Footer, QRectF(0, top, page_.width(), rowHeight_), {}};
  const QFontMetricsF fm(cellFont_, &device_);
  const qreal pad = cellPadding();
  for (size_t i = 0; i < columns_.size(); ++i) {
    const Column& c = columns_[i];
    const QString text = grid_->footerText(c.index);
    QRectF rect(c.left, top, c.width, rowHeight_);
    int flags = int(grid_->footerAlignment(c.index));
    const size_t first = i;
    while (fm.horizontalAdvance(text) + 2 * pad > rect.width() && i + 1 < columns_.size() &&
           grid_->footerText(columns_[i + 1].index).isEmpty()) {
      ++i;
      rect.setRight(columns_[i].left + columns_[i].width);
      flags = int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    line.cells.push_back(gridCell(fm, rect, text, flags));
    for (size_t k = first + 1; k <= i; ++k) {
      const Column& covered = columns_[k];
      line.cells.push_back({QRectF(covered.left, top, covered.width, rowHeight_), QString(), flags, true});
    }
  }
  return line;
}

std::vector<PrintedLine> GridPages::lines(int index) const {
  std::vector<PrintedLine> out;
  if (index < 0 || index >= pageCount()) return out;
  addBand(out, printer_.PageHeader, PrintedLine::Kind::PageHeader, 0, index);
  if (!printer_.Title.isEmpty()) {
    const QStringList titleLines = printer_.Title.split(QLatin1Char('\n'));
    qreal y = headerHeight_ + mm_;
    for (const QString& t : titleLines) {
      addTextLine(out, PrintedLine::Kind::Title, t, y, titleLine_, int(Qt::AlignHCenter | Qt::AlignVCenter));
      y += titleLine_;
    }
  }
  const qreal bodyTop = headerHeight_ + titleHeight_;
  const int leftFlags = int(Qt::AlignLeft | Qt::AlignVCenter);
  for (const Piece& piece : plans_[size_t(index)]) {
    const qreal top = bodyTop + piece.top;
    switch (piece.kind) {
      case Piece::Kind::Before:
      case Piece::Kind::After: {
        const QStringList& texts =
            piece.kind == Piece::Kind::Before ? printer_.BeforeGridText : printer_.AfterGridText;
        for (int i = 0; i < piece.count; ++i)
          addTextLine(out, PrintedLine::Kind::Text, texts.at(piece.first + i), top + i * textLine_, textLine_,
                      leftFlags);
        break;
      }
      case Piece::Kind::ColumnTitles:
        out.push_back(columnTitles(top));
        break;
      case Piece::Kind::Rows:
        for (int i = 0; i < piece.count; ++i) out.push_back(row(piece.first + i, top + i * rowHeight_));
        break;
      case Piece::Kind::Footer:
        out.push_back(footerRow(top));
        break;
    }
  }
  const qreal footerTop =
      std::max(page_.height() - footerHeight_, bodyTop) + (footerHeight_ > 0 ? 2 * mm_ : 0);
  addBand(out, printer_.PageFooter, PrintedLine::Kind::PageFooter, footerTop, index);
  return out;
}

QString GridPages::text(const std::vector<PrintedLine>& lines) {
  QStringList out;
  for (const PrintedLine& line : lines) {
    QStringList cells;
    const bool band =
        line.kind == PrintedLine::Kind::PageHeader || line.kind == PrintedLine::Kind::PageFooter;
    for (const PrintedCell& cell : line.cells)
      if (!band || !cell.text.isEmpty()) cells << cell.text;
    out << cells.join(QLatin1Char('\t'));
  }
  return out.join(QLatin1Char('\n'));
}

}  // namespace print
