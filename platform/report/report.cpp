/*
 * Lays a banded template out into pages and paints or prints them. Runner walks the master rows,
 * each followed by its detail rows, and puts the page header, data bands, summary and page footer
 * on each page. It hands every finished page to a sink and adds up the summary's whole-report sums
 * as rows are placed. Report drives Runner over all pages, for prepareReport, forEachPage and
 * print. PagedLayout restarts Runner from a recorded LayoutPoint, so any page can be laid out
 * alone, and keeps a few pages. Every entry point sets currentPage_ back to -1 on exit through a
 * small guard struct, even when events throw.
 */
#include "platform/report/report.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QSaveFile>
#include <cmath>

#include "platform/db/query.h"
#include "platform/print/pagechoice.h"
#include "platform/print/pdftext.h"
#include "platform/progress.h"
#include "platform/report/designer.h"
#include "platform/report/expression.h"
#include "platform/report/preview.h"

namespace report {

namespace {

// A function-local static, so the hook exists before first use; setPreviewHook assigns it and
// showReport reads it.
std::function<void(Report&)>& previewHook() {
  static std::function<void(Report&)> hook;
  return hook;
}

// A null cell gives an empty Value. Integer types are multiplied by 10000 before Value::number, so
// an int 7 becomes Value::number(70000), and floating types go through fromDouble. Any other type
// is parsed from its text, and a Number column then gets Value::number of the parsed amount.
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

// One data band as it was placed: the band, its page, and snapshots of its master and detail rows.
// Sum(e, Band) can then read those rows later on the same page, even after the cursors have moved.
struct RowRecord {
  const Band* band = nullptr;
  int page = 0;
  std::vector<RowSnapshot> rows;
};

// Copies every field of the current row. A cursor outside 0..recordCount-1 gives a snapshot with
// no values, so every field read through it is empty.
RowSnapshot snapshot(const QString& dataSet, const db::Query& q) {
  RowSnapshot s{dataSet, &q, {}};
  const int pos = q.recNo();
  if (pos < 0 || pos >= q.recordCount()) return s;
  for (int c = 0; c < q.fieldCount(); ++c) s.values.push_back(cellValue(q, pos, c));
  return s;
}

}  // namespace

// Lays a report out, page by page. A layout can start at the beginning or at the point
// where any earlier page began (a LayoutPoint), and hands each page to a sink as soon as
// it is complete; the sink may stop it. Only the rows of the page being laid out are
// kept: sums over the whole report are added up as the rows are placed.
class Runner {
 public:
  // One Runner serves one layout run. collectTotals parses the summary's memos first, so totals_
  // and sums_ line up index by index.
  explicit Runner(Report& report) : r_(report), t_(report.template_) { collectTotals(); }

  using Sink = std::function<bool(Page&&)>;
  using PointSeen = std::function<void(const LayoutPoint&)>;
  // True when the end of the report was reached, false when the sink stopped it.
  bool layout(const LayoutPoint& from, const Sink& sink, const PointSeen& seen = {});

  Value field(const QString& dataSet, const QString& name, const QString& atDataSet, int atPosition,
              const RowRecord* record) const;
  qint64 sum(const Expr& argument, const QString& band, const Band* printing, EvalContext& outer) const;

 private:
  // Thrown by endPage when the sink declines more pages and caught in layout, leaving the nested
  // row loops in one step.
  struct Stop {};
  struct Total {
    QString key;
    QString band;
    const Expr* argument;  // inside parsed_
  };
  // The lowest point a band may reach. Example: height 297, bottom margin 10 and a 15 mm footer
  // give 272.
  double usableBottom() const {
    const Band* footer = t_.firstBand(BandType::PageFooter);
    return t_.page.pageHeight() - t_.page.margins.bottom() - (footer ? footer->height : 0);
  }
  // A page with no data row yet takes any band, so a band taller than the page still prints
  // instead of starting empty pages one after another. The 1e-9 lets a band that ends exactly at
  // the limit fit despite rounding.
  bool fits(const Band& band) const { return !pageHasRows_ || y_ + band.height <= usableBottom() + 1e-9; }
  void beginPage(const LayoutPoint& at);
  void endPage();
  void place(const Band& band, double top);
  void placeData(const Band& band, std::vector<RowSnapshot> rows);
  void beginBand(const Band& band) {
    if (r_.OnBeginBand) r_.OnBeginBand(band);
  }
  void collectTotals();
  void collectTotalsIn(const Expr& e);
  static QString keyOf(const Expr& e);

  Report& r_;
  ReportTemplate& t_;
  const Band* summary_ = nullptr;
  Page page_;
  int pageNo_ = 0;
  double y_ = 0;
  bool pageHasRows_ = false;
  std::vector<RowRecord> records_;  // of the page being laid out
  std::vector<std::unique_ptr<Expr>> parsed_;
  std::vector<Total> totals_;  // Sum(e, Band) of the summary, over the whole report
  std::vector<qint64> sums_;   // their values so far
  const Sink* sink_ = nullptr;
  const PointSeen* seen_ = nullptr;
};

namespace {

// Ties an evaluation to one band. Field reads go to Runner::field with the position or snapshot
// this context carries, and sums go to Runner::sum with the band being printed.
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

// Builds a key from the type, the lower-cased data set, the field, the lower-cased band, the
// literal and all arguments, recursively. The same Sum written twice therefore maps to one total.
// The field name keeps its case.
QString Runner::keyOf(const Expr& e) {
  QString key = QString::number(int(e.type)) + u'(' + e.dataSet.toLower() + u'.' + e.field + u',' +
                e.band.toLower() + u',' + e.literal.display();
  for (const auto& a : e.args) key += u'|' + keyOf(*a);
  return key + u')';
}

// Registers each Sum that has a band and an argument once, keyed argument@band, and recurses so
// nested sums are found. The stored argument pointer points into parsed_, which collectTotals
// keeps alive.
void Runner::collectTotalsIn(const Expr& e) {
  if (e.type == Expr::Type::Sum && !e.band.isEmpty() && !e.args.empty()) {
    const QString key = keyOf(*e.args.front()) + u'@' + e.band.toLower();
    const bool known =
        std::any_of(totals_.begin(), totals_.end(), [&](const Total& t) { return t.key == key; });
    if (!known) totals_.push_back({key, e.band, e.args.front().get()});
  }
  for (const auto& a : e.args) collectTotalsIn(*a);
}

// Only the memos of the first Summary band are scanned. Without a summary there are no totals and
// sums_ stays empty.
void Runner::collectTotals() {
  summary_ = t_.firstBand(BandType::Summary);
  if (!summary_) return;
  for (const auto& o : summary_->objects) {
    if (o->kind != ObjectKind::Memo) continue;
    for (auto& e : expressionsIn(o->text())) {
      collectTotalsIn(*e);
      parsed_.push_back(std::move(e));
    }
  }
  sums_.assign(totals_.size(), 0);
}

// With a record, the value comes from the snapshot of the first data set whose name matches,
// ignoring case; a field it lacks gives an empty Value. Without a record, the live query is read,
// at atPosition when it is the data set being iterated and otherwise at its own cursor.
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

// Three cases. Without a band, the argument is evaluated at every row of the first data set it
// reads, or once in the outer context when that set has no open query. In the summary band, the
// running whole-report total from placeData is returned, or 0 for a key never registered.
// Elsewhere, the records this page has from that band are added up, which gives page totals in the
// footer.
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
  if (printing && printing->type == BandType::Summary) {
    const QString key = keyOf(argument) + u'@' + band.toLower();
    for (size_t k = 0; k < totals_.size(); ++k)
      if (totals_[k].key == key) return sums_[k];
    return 0;
  }
  for (const RowRecord& rec : records_) {
    if (rec.band->name.compare(band, Qt::CaseInsensitive) != 0) continue;
    BandContext at(*this, printing, {}, -1, &rec);
    total += evaluate(argument, at).amount();
  }
  return total;
}

// Each object is shifted right by the left margin and down to `top`. Memo expressions are expanded
// now, so cursors and records must already stand where this band needs them.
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

// The record is pushed before placing, so a Sum over this same band, shown in the band itself,
// already counts this row. Each whole-report total bound to this band grows by the row's value,
// evaluated against its snapshot.
void Runner::placeData(const Band& band, std::vector<RowSnapshot> rows) {
  records_.push_back(RowRecord{&band, pageNo_, std::move(rows)});
  const RowRecord& record = records_.back();
  for (size_t k = 0; k < totals_.size(); ++k) {
    if (totals_[k].band.compare(band.name, Qt::CaseInsensitive) != 0) continue;
    BandContext at(*this, summary_, {}, -1, &record);
    sums_[k] += evaluate(*totals_[k].argument, at).amount();
  }
  place(band, y_);
  y_ += band.height;
  pageHasRows_ = true;
}

// The start point goes to seen_ with this page's number and the sums so far before anything is
// placed, so a later resume from it reproduces the totals. Then the page state is reset and the
// header is placed at the top margin.
void Runner::beginPage(const LayoutPoint& at) {
  if (seen_ && *seen_) {
    LayoutPoint point = at;
    point.page = pageNo_;
    point.sums = sums_;
    (*seen_)(point);
  }
  page_ = Page{t_.page.pageWidth(), t_.page.pageHeight(), {}};
  records_.clear();
  r_.currentPage_ = pageNo_;
  y_ = t_.page.margins.top();
  pageHasRows_ = false;
  if (r_.OnBeginPage) r_.OnBeginPage();
  if (const Band* header = t_.firstBand(BandType::PageHeader)) {
    beginBand(*header);
    place(*header, y_);
    y_ += header->height;
  }
}

// The footer sits just above the bottom margin. pageNo_ is raised before the sink runs, so the
// next beginPage reports the next number. A false from the sink throws Stop after page_ is reset.
void Runner::endPage() {
  if (const Band* footer = t_.firstBand(BandType::PageFooter)) {
    beginBand(*footer);
    place(*footer, usableBottom());
  }
  ++pageNo_;
  const bool goOn = (*sink_)(std::move(page_));
  page_ = Page{};
  if (!goOn) throw Stop{};
}

// Page number and sums come from `from`. The resize pads with zeros, so a default LayoutPoint
// starts every total at 0.
bool Runner::layout(const LayoutPoint& from, const Sink& sink, const PointSeen& seen) {
  sink_ = &sink;
  seen_ = &seen;
  pageNo_ = from.page;
  sums_ = from.sums;
  sums_.resize(totals_.size(), 0);
  const Band* master = t_.firstBand(BandType::MasterData);
  const Band* detail = t_.firstBand(BandType::DetailData);
  db::Query* mq = master && !master->dataSet.isEmpty() ? r_.queryOf(master->dataSet) : nullptr;
  if (mq && !mq->isOpen()) mq = nullptr;
  // A master band without a data set prints once; one bound to a missing source not at all.
  int rows = !master ? 0 : master->dataSet.isEmpty() ? 1 : mq ? mq->recordCount() : 0;
  using Phase = LayoutPoint::Phase;
  // The master row to start at; a start in the Summary phase skips every row.
  int i = from.master;
  if (from.phase == Phase::Summary) i = rows;
  // The cursors stand where they stood when the page began the first time.
  if (mq && rows > 0) {
    // moveTo is clamped to the last record, so a start index equal to the row count still lands on
    // a valid row.
    if (i == 0)
      mq->first();
    else
      mq->moveTo(std::min(i, mq->recordCount() - 1));
  }
  // A page that began inside a master row's details puts the detail cursor back on the detail row
  // it began with.
  if (from.phase == Phase::Detail && detail) {
    db::Query* dq = r_.queryOf(detail->dataSet);
    if (dq && dq->isOpen() && from.detail < dq->recordCount()) dq->moveTo(from.detail);
  }
  try {
    beginPage(from);
    // Only the first master row of a resumed Detail start takes this path. Its band printed on an
    // earlier page, so only its snapshot is taken and the details go on from from.detail.
    bool resumeDetail = from.phase == Phase::Detail;
    for (; i < rows; ++i) {
      std::vector<RowSnapshot> masterRow;
      if (resumeDetail) {
        if (mq) {
          if (i >= mq->recordCount()) break;
          mq->moveTo(i);
          masterRow.push_back(snapshot(master->dataSet, *mq));
        }
      } else {
        if (mq) {
          if (i >= mq->recordCount()) break;
          mq->moveTo(i);
        }
        // The cursor is stepped back for the footer of the page being closed, then forward again
        // for the new page. The new page's start point records master row i.
        if (!fits(*master)) {
          // The page footer sees the page's last row, the new page its first.
          if (mq && i > 0) mq->moveTo(i - 1);
          endPage();
          if (mq) mq->moveTo(i);
          beginPage({Phase::Master, i, 0, 0, {}});
        }
        beginBand(*master);
        // The events may have moved the cursor (or filtered the rows).
        if (mq) {
          if (i >= mq->recordCount()) break;
          if (mq->recNo() != i) mq->moveTo(i);
        }
        if (mq) masterRow.push_back(snapshot(master->dataSet, *mq));
        placeData(*master, masterRow);
      }

      // Looked up per master row because the events may rebind or close the detail query.
      db::Query* dq = detail ? r_.queryOf(detail->dataSet) : nullptr;
      const int firstDetail = resumeDetail ? from.detail : 0;
      resumeDetail = false;
      if (!dq || !dq->isOpen()) continue;
      // Linking needs a master query and both field names. Detail rows whose field text differs
      // from the master's are skipped, and a missing field also skips the row. Unlinked, every
      // detail row follows every master row.
      const bool linked = mq && !detail->masterField.isEmpty() && !detail->detailField.isEmpty();
      const QString key =
          linked && mq->hasField(detail->masterField) ? mq->field(detail->masterField).asString() : QString();
      for (int j = firstDetail; j < dq->recordCount(); ++j) {
        dq->moveTo(j);
        if (linked &&
            (!dq->hasField(detail->detailField) || dq->field(detail->detailField).asString() != key))
          continue;
        // The new page records that it began at detail row j of master row i, so PagedLayout can
        // resume there.
        if (!fits(*detail)) {
          endPage();
          beginPage({Phase::Detail, i, j, 0, {}});
        }
        beginBand(*detail);
        // The band's event may have shrunk the detail set or moved either cursor. The loop stops
        // or moves back before the snapshot is taken.
        if (j >= dq->recordCount()) break;
        if (dq->recNo() != j) dq->moveTo(j);
        if (mq && mq->recNo() != i && i < mq->recordCount()) mq->moveTo(i);
        // Each detail record holds the master row's snapshot followed by its own.
        std::vector<RowSnapshot> both = masterRow;
        both.push_back(snapshot(detail->dataSet, *dq));
        placeData(*detail, std::move(both));
      }
    }
    // The summary follows all rows. When it does not fit, it starts a page whose start point is in
    // the Summary phase.
    if (summary_) {
      if (!fits(*summary_)) {
        endPage();
        beginPage({Phase::Summary, 0, 0, 0, {}});
      }
      beginBand(*summary_);
      place(*summary_, y_);
      y_ += summary_->height;
    }
    // The last page always ends, so even a report with no rows yields one page with its header and
    // footer.
    endPage();
  } catch (const Stop&) {
    return false;
  }
  return true;
}

Report::Report(QObject* parent) : QObject(parent) {}
Report::~Report() = default;

namespace {

// A reference of one expression the report cannot fill, or empty.
QString unknownIn(const Expr& e, const Report& report, const ReportTemplate& definition,
                  const std::vector<DBDataSet*>& dataSets) {
  // Field references must name one of the report's data sets; the field itself is checked only
  // when that set's query is open. A Sum with a band must name a band of `definition`. Arguments
  // are searched depth first, and the first problem found wins.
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

// Bands are checked in order: each band's own data set first, then the expressions of each of its
// memos. The first problem is returned with the object's name before it.
QString Report::unknownReference(const ReportTemplate& definition) const {
  const auto knownSet = [this](const QString& name) {
    return std::any_of(dataSets_.begin(), dataSets_.end(), [&](const DBDataSet* ds) {
      return ds->name().compare(name, Qt::CaseInsensitive) == 0;
    });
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

// The file is parsed into a separate template and checked before anything is replaced, so a throw
// leaves the report as it was. pages_ is cleared because those pages came from the old template.
bool Report::loadFromFile(const QString& path, bool checkReferences) {
  QFile file(path);
  if (!file.exists()) return false;
  if (!file.open(QIODevice::ReadOnly)) throw Error(QStringLiteral("无法读取报表文件: ") + path);
  QString why;
  ReportTemplate loaded;
  if (!loaded.fromJson(file.readAll(), &why))
    throw Error(QStringLiteral("报表文件无效: ") + path + u' ' + why);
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

// QSaveFile replaces the target only on commit, so a failed write leaves the old file in place.
// fileName_ changes only after success.
void Report::saveToFile(const QString& path) {
  const QString target = path.isEmpty() ? fileName_ : path;
  if (target.isEmpty()) throw Error(QStringLiteral("报表没有文件名"));
  QSaveFile file(target);
  if (!file.open(QIODevice::WriteOnly) || file.write(template_.toJson()) < 0 || !file.commit())
    throw Error(QStringLiteral("无法保存报表文件: ") + target);
  fileName_ = target;
}

// The same pointer added twice is kept once; the report does not own it.
void Report::addDataSet(DBDataSet* dataSet) {
  if (std::find(dataSets_.begin(), dataSets_.end(), dataSet) == dataSets_.end()) dataSets_.push_back(dataSet);
}

// The first data set whose name matches. The result is null when none matches, or when its query
// has been destroyed, because QPointer then yields null.
db::Query* Report::queryOf(const QString& dataSetName) const {
  for (DBDataSet* ds : dataSets_)
    if (ds->name().compare(dataSetName, Qt::CaseInsensitive) == 0) return ds->dataSet();
  return nullptr;
}

// Pages collect in a local vector and reach pages_ only when layout returns. A throwing event
// leaves pages_ empty, since it was cleared first.
void Report::prepareReport() {
  pages_.clear();
  struct Done {
    int& page;
    ~Done() { page = -1; }
  } done{currentPage_};
  std::vector<Page> pages;
  Runner(*this).layout({}, [&](Page&& page) {
    pages.push_back(std::move(page));
    return true;
  });
  pages_ = std::move(pages);
}

// The count rises before the sink is called, so a page the sink refuses is still counted.
int Report::forEachPage(const std::function<bool(const Page&)>& sink) {
  struct Done {
    int& page;
    ~Done() { page = -1; }
  } done{currentPage_};
  int count = 0;
  Runner(*this).layout({}, [&](Page&& page) {
    ++count;
    return sink(page);
  });
  return count;
}

// ---- PagedLayout ------------------------------------------------------------

namespace {
// PagedLayout holds at most this many laid-out pages.
constexpr size_t kKeptPages = 3;
}

PagedLayout::PagedLayout(Report& report) : report_(report) {}
PagedLayout::~PagedLayout() = default;

// Lays out from the start of page `from` until page `wanted` is done (or to the end
// when `wanted` is negative), keeping only page `wanted`.
bool PagedLayout::run(int from, int wanted) {
  struct Done {
    int& page;
    ~Done() { page = -1; }
  } done{report_.currentPage_};
  // An index beyond the known starts begins from the start of the report. `page` numbers the pages
  // as the sink receives them, starting at the start point's page.
  const LayoutPoint start = from < int(starts_.size()) ? starts_[size_t(from)] : LayoutPoint{};
  int page = start.page;
  const bool ended = Runner(report_).layout(
      start,
      [&](Page&& laid) {
        // The wanted page goes to the front of kept_, and the oldest entry is dropped past three.
        // Returning false after the wanted page stops the layout; a negative `wanted` runs to the
        // end.
        if (page == wanted) {
          kept_.insert(kept_.begin(), {page, std::move(laid)});
          if (kept_.size() > kKeptPages) kept_.pop_back();
        }
        ++page;
        return wanted < 0 || page <= wanted;
      },
      [&](const LayoutPoint& at) {
        // Only the start of the next unknown page is appended, so starts_ grows in page order and
        // a recorded point is never replaced.
        if (at.page == int(starts_.size())) starts_.push_back(at);
      });
  // Reaching the end fixes the count. Example: ending after five pages leaves page at 5, so
  // lastPage_ is 4 and starts_ is sized to 5.
  if (ended) {
    complete_ = true;
    lastPage_ = page - 1;
    starts_.resize(size_t(page));
  }
  return ended;
}

// A hit rotates its entry to the front, so kept_ stays most-recent-first and the oldest is
// dropped. A miss lays out from the nearest known start at or before `index`. Example: with starts
// known for pages 0 to 4, asking for page 9 runs from page 4 until page 9 is done.
const Page* PagedLayout::page(int index) {
  if (index < 0 || (complete_ && index > lastPage_)) return nullptr;
  for (size_t k = 0; k < kept_.size(); ++k) {
    if (kept_[k].first != index) continue;
    if (k > 0) std::rotate(kept_.begin(), kept_.begin() + long(k), kept_.begin() + long(k) + 1);
    return &kept_.front().second;
  }
  const int from = std::min(index, int(starts_.size()) - 1);
  run(std::max(0, from), index);
  if (!kept_.empty() && kept_.front().first == index) return &kept_.front().second;
  return nullptr;
}

// Starts from the last known start, laying that page out again, and runs to page from+pages, at
// least one page further.
bool PagedLayout::layoutAhead(int pages) {
  if (complete_) return false;
  const int from = std::max(0, int(starts_.size()) - 1);
  run(from, from + std::max(1, pages));
  return !complete_;
}

// Lays out every page first, then joins each page's non-empty memo texts with newlines.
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

// With full-page mode and zero margins, device coordinates start at the paper's corner. This
// matches the item rects, which already include the template's margins.
void Report::setupPrinter(QPrinter& printer) const {
  const PageSetup& p = template_.page;
  printer.setFullPage(true);
  printer.setPageLayout(QPageLayout(QPageSize(QSizeF(p.width, p.height), QPageSize::Millimeter),
                                    p.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                    QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
}

// Millimetres times dotsPerMm give device units, and the pen is at least one dot wide. A line item
// runs corner to corner of its rect. Texts get 1 mm of padding on each side, 10 points when no
// size is set, and a size fitted to their box.
void Report::paintPage(QPainter& painter, const Page& page, double dotsPerMm) {
  const auto scaled = [dotsPerMm](const QRectF& r) {
    return QRectF(r.x() * dotsPerMm, r.y() * dotsPerMm, r.width() * dotsPerMm, r.height() * dotsPerMm);
  };
  // Looking the faces up asks the font database: once per family, not once per item.
  QString facesOf;
  QStringList faces;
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
    if (faces.isEmpty() || item.fontFamily != facesOf) {
      facesOf = item.fontFamily;
      faces = print::chineseFaces(facesOf);
    }
    QFont font;
    font.setFamilies(faces);
    font.setPointSizeF(item.fontSize > 0 ? item.fontSize : 10);
    font.setBold(item.bold);
    const double pad = 1.0 * dotsPerMm;
    const QRectF box = r.adjusted(pad, 0, -pad, 0);
    const int flags = int(item.alignment) | Qt::TextWordWrap;
    fitFont(font, painter.device(), box, flags, item.text);
    painter.setFont(font);
    // Fitted, the text stays in its box; at the smallest size it may run past it, never cut.
    painter.drawText(box, flags | Qt::TextDontClip, item.text);
  }
}

// Invariant while searching: step `fail` does not fit, and step `last` fits or is the floor.
// Example: asking 12 points gives last = ceil(8/0.5) = 16 steps, and the first probe is step 8,
// i.e. 8 points. A size at or below 4, or one that is not finite, is left unchanged. The 1e12 cap
// keeps the step count within qint64.
void Report::fitFont(QFont& font, QPaintDevice* device, const QRectF& box, int flags, const QString& text) {
  // Wrapped at words only: a number too long for its line is not broken but makes the
  // text too wide, and a smaller size is tried. The sizes tried are the asked one less
  // whole half points, down to the floor; the largest that fits is found by halving the
  // range, so a big size costs a dozen measurements, not one per half point.
  constexpr double kSmallest = 4;
  constexpr double kStep = 0.5;
  const double asked = font.pointSizeF();
  if (!(asked > kSmallest) || !std::isfinite(asked)) return;
  const auto fits = [&](double size) {
    font.setPointSizeF(size);
    const QRectF needed = QFontMetricsF(font, device).boundingRect(box, flags, text);
    return needed.width() <= box.width() + 0.5 && needed.height() <= box.height() + 0.5;
  };
  const auto sizeAt = [&](qint64 steps) { return std::max(kSmallest, asked - double(steps) * kStep); };
  if (fits(asked)) return;
  // Steps past `fail` fit or stop at the floor; `fail` itself does not fit.
  qint64 fail = 0;
  qint64 last = qint64(std::min(std::ceil((asked - kSmallest) / kStep), 1e12));
  while (last - fail > 1) {
    const qint64 middle = fail + (last - fail) / 2;
    if (fits(sizeAt(middle)))
      last = middle;
    else
      fail = middle;
  }
  font.setPointSizeF(sizeAt(last));
}

// Paints pages_ as they stand, with a new printer page before each page after the first; it lays
// out nothing.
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

// The cursor of each open query is saved after the event and restored when this returns or throws.
// The layout's cursor moves therefore do not outlast the print.
bool Report::print(QPrinter& printer, progress::Progress* progress, int expectedPages, int currentPage) {
  if (OnPrintReport) OnPrintReport();
  setupPrinter(printer);
  // The pages are laid out after the event; the rows stay current as the event left them.
  std::vector<std::pair<db::Query*, int>> current;
  for (DBDataSet* ds : dataSets_)
    if (db::Query* q = ds->dataSet(); q && q->isOpen()) current.emplace_back(q, q->recNo());
  struct Restore {
    std::vector<std::pair<db::Query*, int>>& rows;
    ~Restore() {
      for (auto& [q, at] : rows)
        if (q->isOpen() && at >= 0 && at < q->recordCount() && q->recNo() != at) q->moveTo(at);
    }
  } restore{current};
  QPainter painter;
  bool stopped = false;
  int count = 0;
  const double dotsPerMm = printer.resolution() / 25.4;
  const print::PageChoice choice = print::pageChoice(printer, currentPage);
  const int expected = expectedPages > 0 ? choice.wantedOf(expectedPages) : 0;
  // Progress is asked before each page; a refusal marks the job stopped and ends the layout. The
  // painter begins on the first page printed.
  const auto printPage = [&](const Page& page) {
    if (progress && !progress->step(count, expected > 0 ? std::max(expected, count + 1) : 0)) {
      stopped = true;
      return false;
    }
    if (count == 0 && !painter.begin(&printer)) throw Error(QStringLiteral("无法开始打印"));
    if (count > 0) printer.newPage();
    paintPage(painter, page, dotsPerMm);
    ++count;
    return true;
  };
  // Pages are laid out one after the other; those past the range are not laid out at all.
  const int rounds = choice.collate ? choice.copies : 1;
  const int each = choice.collate ? 1 : choice.copies;
  for (int copy = 0; copy < rounds && !stopped; ++copy) {
    int index = 0;
    forEachPage([&](const Page& page) {
      const int at = index++;
      // Pages before the range are still laid out, so their events fire. Returning false after
      // choice.last stops the layout there.
      if (at > choice.last) return false;
      if (!choice.wants(at)) return true;
      for (int n = 0; n < each; ++n)
        if (!printPage(page)) return false;
      return at < choice.last;
    });
  }
  // A stopped job is aborted, and a PDF target file is deleted.
  if (stopped) {
    printer.abort();
    if (painter.isActive()) painter.end();
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
      QFile::remove(printer.outputFileName());
    return false;
  }
  // When no page was printed, the painter is begun and ended anyway.
  if (count == 0 && !painter.begin(&printer)) throw Error(QStringLiteral("无法开始打印"));
  painter.end();
  print::repairPdfTextLayer(printer);
  return true;
}

// With a hook set, all pages are prepared and the report is passed to the hook; the object texts
// are restored afterwards, or at once when preparing throws. Otherwise only page 0 is laid out
// before the window opens, so a failing event shows nothing. After the window closes, the texts
// the preview last holds are restored.
void Report::showReport(QWidget* parent) {
  if (previewHook()) {
    const ObjectTexts texts = objectTexts(*this);
    try {
      prepareReport();
    } catch (...) {
      restoreTexts(*this, texts);
      return;
    }
    previewHook()(*this);
    restoreTexts(*this, texts);
    return;
  }
  pages_.clear();
  // What the pages' events fill in belongs to this printout: the template keeps its texts.
  const ObjectTexts texts = objectTexts(*this);
  auto layout = std::make_unique<PagedLayout>(*this);
  try {
    layout->page(0);
  } catch (...) {
    restoreTexts(*this, texts);
    return;
  }
  ReportPreview preview(*this, std::move(layout), parent, texts);
  preview.exec();
  restoreTexts(*this, preview.templateTexts());
}

void Report::designReport(QWidget* parent) { Designer().Design(*this, parent); }

// An empty function turns the hook off, because showReport tests the hook before calling it.
void Report::setPreviewHook(std::function<void(Report&)> hook) { previewHook() = std::move(hook); }

}  // namespace report
