#include "platform/report/report.h"

#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QSaveFile>

#include "platform/db/query.h"
#include "platform/report/designer.h"
#include "platform/report/expression.h"
#include "platform/print/pdftext.h"
#include "platform/report/preview.h"

namespace report {

namespace {

std::function<void(Report&)>& previewHook() {
  static std::function<void(Report&)> hook;
  return hook;
}

Value cellValue(const db::Query& q, int position, int col) {
  if (q.isNull(position, col)) return {};
  const QVariant v = q.value(position, col);
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
      return Value::number(v.toLongLong() * 10000);
    case QMetaType::Double:
    case QMetaType::Float:
      return Value::fromDouble(v.toDouble());
    default:
      break;
  }
  if (q.fieldKind(col) == db::ColumnKind::Number) {
    const Value n = Value::fromText(q.text(position, col));
    return Value::number(n.amount());
  }
  return Value::fromText(q.text(position, col));
}

// The values of one data set's row as it was printed.
struct RowSnapshot {
  QString dataSet;
  const db::Query* query = nullptr;
  std::vector<Value> values;
};

struct RowRecord {
  const Band* band = nullptr;
  int page = 0;
  std::vector<RowSnapshot> rows;
};

RowSnapshot snapshot(const QString& dataSet, const db::Query& q) {
  RowSnapshot s{dataSet, &q, {}};
  const int pos = q.recNo();
  if (pos < 0 || pos >= q.recordCount()) return s;
  for (int c = 0; c < q.fieldCount(); ++c) s.values.push_back(cellValue(q, pos, c));
  return s;
}

}  // namespace

// Lays a report out, page by page.
class Runner {
 public:
  explicit Runner(Report& report) : r_(report), t_(report.template_) {}

  std::vector<Page> run();

  Value field(const QString& dataSet, const QString& name, const QString& atDataSet, int atPosition,
              const RowRecord* record) const;
  qint64 sum(const Expr& argument, const QString& band, const Band* printing, EvalContext& outer) const;

 private:
  double usableBottom() const {
    const Band* footer = t_.firstBand(BandType::PageFooter);
    return t_.page.pageHeight() - t_.page.margins.bottom() - (footer ? footer->height : 0);
  }
  bool fits(const Band& band) const { return !pageHasRows_ || y_ + band.height <= usableBottom() + 1e-9; }
  void beginPage();
  void endPage();
  void place(const Band& band, double top);
  void placeData(const Band& band, std::vector<RowSnapshot> rows);
  void beginBand(const Band& band) {
    if (r_.OnBeginBand) r_.OnBeginBand(band);
  }

  Report& r_;
  ReportTemplate& t_;
  std::vector<Page> pages_;
  Page page_;
  double y_ = 0;
  bool pageHasRows_ = false;
  std::vector<RowRecord> records_;
};

namespace {

class BandContext : public EvalContext {
 public:
  BandContext(const Runner& runner, const Band* band, const QString& atDataSet = {}, int atPosition = -1,
              const RowRecord* record = nullptr)
      : runner_(runner), band_(band), atDataSet_(atDataSet), atPosition_(atPosition), record_(record) {}

  Value field(const QString& dataSet, const QString& name) override {
    return runner_.field(dataSet, name, atDataSet_, atPosition_, record_);
  }
  qint64 sum(const Expr& argument, const QString& band) override {
    return runner_.sum(argument, band, band_, *this);
  }

 private:
  const Runner& runner_;
  const Band* band_;
  QString atDataSet_;
  int atPosition_;
  const RowRecord* record_;
};

}  // namespace

Value Runner::field(const QString& dataSet, const QString& name, const QString& atDataSet, int atPosition,
                    const RowRecord* record) const {
  if (record) {
    for (const RowSnapshot& s : record->rows) {
      if (s.dataSet.compare(dataSet, Qt::CaseInsensitive) != 0) continue;
      const int col = s.query->fieldIndex(name);
      return col >= 0 && size_t(col) < s.values.size() ? s.values[size_t(col)] : Value{};
    }
  }
  const db::Query* q = r_.queryOf(dataSet);
  if (!q || !q->isOpen()) return {};
  const int pos = dataSet.compare(atDataSet, Qt::CaseInsensitive) == 0 ? atPosition : q->recNo();
  const int col = q->fieldIndex(name);
  if (pos < 0 || pos >= q->recordCount() || col < 0) return {};
  return cellValue(*q, pos, col);
}

qint64 Runner::sum(const Expr& argument, const QString& band, const Band* printing,
                   EvalContext& outer) const {
  qint64 total = 0;
  if (band.isEmpty()) {
    const QStringList sets = argument.dataSets();
    const db::Query* q = sets.isEmpty() ? nullptr : r_.queryOf(sets.first());
    if (!q || !q->isOpen()) return evaluate(argument, outer).amount();
    for (int pos = 0; pos < q->recordCount(); ++pos) {
      BandContext at(*this, printing, sets.first(), pos);
      total += evaluate(argument, at).amount();
    }
    return total;
  }
  const bool wholeReport = printing && printing->type == BandType::Summary;
  const int page = int(pages_.size());
  for (const RowRecord& rec : records_) {
    if (rec.band->name.compare(band, Qt::CaseInsensitive) != 0) continue;
    if (!wholeReport && rec.page != page) continue;
    BandContext at(*this, printing, {}, -1, &rec);
    total += evaluate(argument, at).amount();
  }
  return total;
}

void Runner::place(const Band& band, double top) {
  BandContext context(*this, &band);
  for (const auto& o : band.objects) {
    PlacedItem item;
    item.kind = o->kind;
    item.name = o->name;
    item.rect = o->rect.translated(t_.page.margins.left(), top);
    if (o->kind == ObjectKind::Memo) item.text = expandText(o->text(), context);
    item.fontFamily = o->fontFamily;
    item.fontSize = o->fontSize;
    item.bold = o->bold;
    item.alignment = o->alignment;
    item.frame = o->frame;
    item.lineWidth = o->lineWidth;
    page_.items.push_back(std::move(item));
  }
}

void Runner::placeData(const Band& band, std::vector<RowSnapshot> rows) {
  records_.push_back(RowRecord{&band, int(pages_.size()), std::move(rows)});
  place(band, y_);
  y_ += band.height;
  pageHasRows_ = true;
}

void Runner::beginPage() {
  page_ = Page{t_.page.pageWidth(), t_.page.pageHeight(), {}};
  r_.currentPage_ = int(pages_.size());
  y_ = t_.page.margins.top();
  pageHasRows_ = false;
  if (r_.OnBeginPage) r_.OnBeginPage();
  if (const Band* header = t_.firstBand(BandType::PageHeader)) {
    beginBand(*header);
    place(*header, y_);
    y_ += header->height;
  }
}

void Runner::endPage() {
  if (const Band* footer = t_.firstBand(BandType::PageFooter)) {
    beginBand(*footer);
    place(*footer, usableBottom());
  }
  pages_.push_back(std::move(page_));
  page_ = Page{};
}

std::vector<Page> Runner::run() {
  const Band* master = t_.firstBand(BandType::MasterData);
  const Band* detail = t_.firstBand(BandType::DetailData);
  const Band* summary = t_.firstBand(BandType::Summary);
  db::Query* mq = master && !master->dataSet.isEmpty() ? r_.queryOf(master->dataSet) : nullptr;
  if (mq && !mq->isOpen()) mq = nullptr;
  // A master band without a data set prints once; one bound to a missing source not at all.
  int rows = !master ? 0 : master->dataSet.isEmpty() ? 1 : mq ? mq->recordCount() : 0;
  if (mq && rows > 0) mq->first();

  beginPage();
  for (int i = 0; i < rows; ++i) {
    if (mq) {
      if (i >= mq->recordCount()) break;
      mq->moveTo(i);
    }
    if (!fits(*master)) {
      // The page footer sees the page's last row, the new page its first.
      if (mq && i > 0) mq->moveTo(i - 1);
      endPage();
      if (mq) mq->moveTo(i);
      beginPage();
    }
    beginBand(*master);
    // The events may have moved the cursor (or filtered the rows).
    if (mq) {
      if (i >= mq->recordCount()) break;
      if (mq->recNo() != i) mq->moveTo(i);
    }
    std::vector<RowSnapshot> masterRow;
    if (mq) masterRow.push_back(snapshot(master->dataSet, *mq));
    placeData(*master, masterRow);

    db::Query* dq = detail ? r_.queryOf(detail->dataSet) : nullptr;
    if (!dq || !dq->isOpen()) continue;
    const bool linked = mq && !detail->masterField.isEmpty() && !detail->detailField.isEmpty();
    const QString key =
        linked && mq->hasField(detail->masterField) ? mq->field(detail->masterField).asString() : QString();
    for (int j = 0; j < dq->recordCount(); ++j) {
      dq->moveTo(j);
      if (linked && (!dq->hasField(detail->detailField) || dq->field(detail->detailField).asString() != key))
        continue;
      if (!fits(*detail)) {
        endPage();
        beginPage();
      }
      beginBand(*detail);
      if (j >= dq->recordCount()) break;
      if (dq->recNo() != j) dq->moveTo(j);
      if (mq && mq->recNo() != i && i < mq->recordCount()) mq->moveTo(i);
      std::vector<RowSnapshot> both = masterRow;
      both.push_back(snapshot(detail->dataSet, *dq));
      placeData(*detail, std::move(both));
    }
  }
  if (summary) {
    if (!fits(*summary)) {
      endPage();
      beginPage();
    }
    beginBand(*summary);
    place(*summary, y_);
    y_ += summary->height;
  }
  endPage();
  return std::move(pages_);
}

Report::Report(QObject* parent) : QObject(parent) {}
Report::~Report() = default;

namespace {

// A reference of one expression the report cannot fill, or empty.
QString unknownIn(const Expr& e, const Report& report, const ReportTemplate& definition,
                  const std::vector<DBDataSet*>& dataSets) {
  if (e.type == Expr::Type::Field) {
    const auto known = std::find_if(dataSets.begin(), dataSets.end(), [&](const DBDataSet* ds) {
      return ds->name().compare(e.dataSet, Qt::CaseInsensitive) == 0;
    });
    if (known == dataSets.end()) return QStringLiteral("数据集%1不存在").arg(e.dataSet);
    const db::Query* q = report.queryOf(e.dataSet);
    if (q && q->isOpen() && q->fieldIndex(e.field) < 0)
      return QStringLiteral("字段%1.\"%2\"不存在").arg(e.dataSet, e.field);
  }
  if (e.type == Expr::Type::Sum && !e.band.isEmpty() && !definition.findBand(e.band))
    return QStringLiteral("栏%1不存在").arg(e.band);
  for (const auto& a : e.args)
    if (QString why = unknownIn(*a, report, definition, dataSets); !why.isEmpty()) return why;
  return {};
}

}  // namespace

QString Report::unknownReference(const ReportTemplate& definition) const {
  const auto knownSet = [this](const QString& name) {
    return std::any_of(dataSets_.begin(), dataSets_.end(),
                       [&](const DBDataSet* ds) { return ds->name().compare(name, Qt::CaseInsensitive) == 0; });
  };
  for (const auto& band : definition.bands) {
    if (!band->dataSet.isEmpty() && !knownSet(band->dataSet))
      return QStringLiteral("栏%1的数据集%2不存在").arg(band->name, band->dataSet);
    for (const auto& o : band->objects) {
      if (o->kind != ObjectKind::Memo) continue;
      for (const auto& e : expressionsIn(o->text()))
        if (QString why = unknownIn(*e, *this, definition, dataSets_); !why.isEmpty())
          return QStringLiteral("对象%1中的").arg(o->name) + why;
    }
  }
  return {};
}

bool Report::loadFromFile(const QString& path, bool checkReferences) {
  QFile file(path);
  if (!file.exists()) return false;
  if (!file.open(QIODevice::ReadOnly)) throw Error(QStringLiteral("无法读取报表文件: ") + path);
  QString why;
  ReportTemplate loaded;
  if (!loaded.fromJson(file.readAll(), &why)) throw Error(QStringLiteral("报表文件无效: ") + path + u' ' + why);
  // A report without data sets only reads and writes templates: there is nothing to fill.
  if (checkReferences && !dataSets_.empty()) {
    if (const QString unknown = unknownReference(loaded); !unknown.isEmpty())
      throw Error(QStringLiteral("报表文件不能使用: ") + path + u' ' + unknown);
  }
  template_.page = loaded.page;
  template_.bands = std::move(loaded.bands);
  fileName_ = path;
  pages_.clear();
  return true;
}

void Report::saveToFile(const QString& path) {
  const QString target = path.isEmpty() ? fileName_ : path;
  if (target.isEmpty()) throw Error(QStringLiteral("报表没有文件名"));
  QSaveFile file(target);
  if (!file.open(QIODevice::WriteOnly) || file.write(template_.toJson()) < 0 || !file.commit())
    throw Error(QStringLiteral("无法保存报表文件: ") + target);
  fileName_ = target;
}

void Report::addDataSet(DBDataSet* dataSet) {
  if (std::find(dataSets_.begin(), dataSets_.end(), dataSet) == dataSets_.end()) dataSets_.push_back(dataSet);
}

db::Query* Report::queryOf(const QString& dataSetName) const {
  for (DBDataSet* ds : dataSets_)
    if (ds->name().compare(dataSetName, Qt::CaseInsensitive) == 0) return ds->dataSet();
  return nullptr;
}

void Report::prepareReport() {
  pages_.clear();
  struct Done {
    int& page;
    ~Done() { page = -1; }
  } done{currentPage_};
  pages_ = Runner(*this).run();
}

QStringList Report::pageTexts() {
  prepareReport();
  QStringList out;
  for (const Page& page : pages_) {
    QStringList lines;
    for (const PlacedItem& item : page.items)
      if (item.kind == ObjectKind::Memo && !item.text.isEmpty()) lines << item.text;
    out << lines.join(u'\n');
  }
  return out;
}

void Report::setupPrinter(QPrinter& printer) const {
  const PageSetup& p = template_.page;
  printer.setFullPage(true);
  printer.setPageLayout(QPageLayout(QPageSize(QSizeF(p.width, p.height), QPageSize::Millimeter),
                                    p.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                    QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
}

void Report::paintPage(QPainter& painter, const Page& page, double dotsPerMm) {
  const auto scaled = [dotsPerMm](const QRectF& r) {
    return QRectF(r.x() * dotsPerMm, r.y() * dotsPerMm, r.width() * dotsPerMm, r.height() * dotsPerMm);
  };
  for (const PlacedItem& item : page.items) {
    const QRectF r = scaled(item.rect);
    painter.setPen(QPen(Qt::black, std::max(1.0, item.lineWidth * dotsPerMm)));
    if (item.kind == ObjectKind::Line) {
      painter.drawLine(r.topLeft(), r.bottomRight());
      continue;
    }
    if (item.frame.left) painter.drawLine(r.topLeft(), r.bottomLeft());
    if (item.frame.top) painter.drawLine(r.topLeft(), r.topRight());
    if (item.frame.right) painter.drawLine(r.topRight(), r.bottomRight());
    if (item.frame.bottom) painter.drawLine(r.bottomLeft(), r.bottomRight());
    if (item.text.isEmpty()) continue;
    QFont font;
    font.setFamilies(print::chineseFaces(item.fontFamily));
    font.setPointSizeF(item.fontSize > 0 ? item.fontSize : 10);
    font.setBold(item.bold);
    painter.setFont(font);
    const double pad = 1.0 * dotsPerMm;
    painter.drawText(r.adjusted(pad, 0, -pad, 0), int(item.alignment) | Qt::TextWordWrap, item.text);
  }
}

void Report::paintPages(QPrinter& printer) const {
  QPainter painter;
  if (!painter.begin(&printer)) throw Error(QStringLiteral("无法开始打印"));
  const double dotsPerMm = printer.resolution() / 25.4;
  for (size_t i = 0; i < pages_.size(); ++i) {
    if (i > 0) printer.newPage();
    paintPage(painter, pages_[i], dotsPerMm);
  }
  painter.end();
  print::repairPdfTextLayer(printer);
}

void Report::print(QPrinter& printer) {
  if (pages_.empty()) prepareReport();
  if (OnPrintReport) OnPrintReport();
  setupPrinter(printer);
  paintPages(printer);
}

void Report::showReport(QWidget* parent) {
  try {
    prepareReport();
  } catch (...) {
    return;
  }
  if (previewHook()) {
    previewHook()(*this);
    return;
  }
  ReportPreview preview(*this, parent);
  preview.exec();
}

void Report::designReport(QWidget* parent) { Designer().Design(*this, parent); }

void Report::setPreviewHook(std::function<void(Report&)> hook) { previewHook() = std::move(hook); }

}  // namespace report
