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
  qreal cellPoints = grid_ ? grid_->font().pointSizeF() : -1;
  if (cellPoints <= 0) cellPoints = 9;
  cellFont_ = printFont(QFont(), cellPoints);
  textFont_ = cellFont_;
  titleFont_ = cellFont_;
  titleFont_.setPointSizeF(cellPoints + 6);
  titleFont_.setBold(true);
  headerFont_ = printFont(printer.PageHeader.Font, cellPoints);
  footerFont_ = printFont(printer.PageFooter.Font, cellPoints);

  headerLine_ = lineHeight(headerFont_, device);
  footerLine_ = lineHeight(footerFont_, device);
  titleLine_ = lineHeight(titleFont_, device);
  textLine_ = lineHeight(textFont_, device);
  const QFontMetricsF cellMetrics(cellFont_, &device);
  cellAscent_ = cellMetrics.ascent();
  cellTextHeight_ = cellMetrics.height();
  rowHeight_ = cellTextHeight_ + 1.6 * mm_;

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

// The visible columns in the grid's order, their widths scaled so that together they
// fill the page width.
void GridPages::placeColumns() {
  if (!grid_) return;
  const grid::GridColumns* columns = grid_->columns();
  qreal total = 0;
  for (int c = 0; c < columns->count(); ++c)
    if (columns->at(c).visible) total += std::max(1, columns->at(c).width);
  if (total <= 0) return;
  const qreal scale = page_.width() / total;
  qreal left = 0;
  for (int c = 0; c < columns->count(); ++c) {
    if (!columns->at(c).visible) continue;
    const qreal width = std::max(1, columns->at(c).width) * scale;
    columns_.push_back({c, left, width});
    left += width;
  }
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

qreal GridPages::cellBaseline(const QRectF& cell) const {
  return cell.top() + (cell.height() - cellTextHeight_) / 2 + cellAscent_;
}

// The whole text, in a smaller font when it is wider than the cell (never cut: a code or
// a phone number is useless in part); measured once here so that the painter places it
// without laying it out again.
PrintedCell GridPages::gridCell(const QFontMetricsF& fm, const QRectF& rect, const QString& text,
                                int flags) const {
  PrintedCell cell{rect, text, flags, false, 0};
  if (text.isEmpty()) return cell;
  const qreal room = std::max<qreal>(1, rect.width() - 2 * cellPadding());
  cell.width = cellTextWidth(fm, text);
  if (cell.width > room) {
    cell.scale = room / cell.width;
    cell.width = room;
  }
  return cell;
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
  const db::Query* query = grid_->query();
  const QFontMetricsF fm(cellFont_, &device_);
  for (const Column& c : columns_) {
    QString text;
    const bool checkBox = model->showsCheckBox(c.index);
    if (checkBox) {
      const int field = model->fieldOf(c.index);
      if (field >= 0 && !query->isNull(position, field)) {
        const bool checked =
            query->number(position, field) != 0 ||
            query->text(position, field).trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        if (checked) text = QStringLiteral("√");
      }
    } else {
      text = model->cellText(position, c.index);
    }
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
