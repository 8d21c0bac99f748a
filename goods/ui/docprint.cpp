/*
 * Picks the report template and title for a document or list print from the sales and purchase
 * modes, builds in-memory row filters from selected bookmarks, and sums a partner's owed amounts
 * outside the printed rows with database queries. Every owed helper goes through owedSum, which
 * binds the partner first and appends an extra condition whose values follow it. PrintBill ties
 * these together: it opens the document's lines and the partner rows, loads the template, fills
 * the owed and header texts and shows the report. ClearFiltersAtEnd drops the partner rows' filter
 * whether PrintBill returns or throws. UpgradeDocumentTemplate rewrites known old expressions in a
 * loaded template.
 */
#include "goods/ui/docprint.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <limits>
#include <memory>
#include <vector>

#include "core/messagetexts.h"
#include "core/reporttemplates.h"
#include "core/settings.h"
#include "core/ui/fpreview.h"
#include "goods/money.h"
#include "goods/ui/recordlists.h"
#include "platform/db/typed_statement.h"
#include "platform/decimal.h"
#include "platform/report/report.h"

namespace docprint {

namespace {

// Field names looked up with fieldIndex; a list that lacks one of them gets a filter that passes
// no row.
const QString kId = QStringLiteral("id");
const QString kCode = QStringLiteral("商品编码");
const QString kSpec = QStringLiteral("商品规格");
const QString kNumber = QStringLiteral("单据号");

// Only modes 1 and 2 make an entry list sales or purchases; 0 and every other value do not.
bool isMode(int mode) { return mode == 1 || mode == 2; }

// A filter that lets no row through: the field it tests is missing.
db::Query::Filter noRows() {
  return [](const db::RowView&) { return false; };
}

// A missing or NULL sum (SQL SUM over no rows gives NULL) counts as 0. Rounding half to even
// happens only below money::kPlaces; at or above it the value goes through as it is. For example,
// places 2 turns 2.125 into 2.12.
QString amountText(const QVariant& sum, int places) {
  const double x = sum.isValid() && !sum.isNull() ? sum.toDouble() : 0.0;
  return money::shown(places < money::kPlaces ? decimal::roundHalfEven(x, places) : x);
}

// The owed sum of the partner's lines under `extra` (an SQL condition with its values).
QVariant owedSum(db::Connection& conn, trade::Direction direction, const QString& partner,
                 const QString& extra = {}, const db::Params& extraParams = {}) {
  // Table and column names come from goodsTable, not from caller values. The partner is always the
  // first bound value, so the placeholders in `extra` come after `%2 = ?` and extraParams must
  // follow in their order. The database rounds the sum to 4 places before amountText rounds it
  // again.
  const trade::GoodsTable& t = trade::goodsTable(direction);
  db::Params params{partner};
  params << extraParams;
  return conn.scalar(
      QStringLiteral("SELECT ROUND(SUM(欠款金额), 4) FROM %1 WHERE %2 = ?%3").arg(t.table, t.partner, extra),
      params);
}

void setText(report::Report& report, const QString& name, const QString& text) {
  // A template without the named object is left as it is, and no error is raised.
  if (report::ReportObject* o = report.findObject(name)) o->setText(text);
}

}  // namespace

// Each query is handled inside its own try, so one that fails does not keep the later ones from
// being cleared.
ClearFiltersAtEnd::~ClearFiltersAtEnd() {
  for (db::Query* q : queries_) {
    try {
      q->clearFilter();
    } catch (...) {
      // An edit that cannot be posted is dropped, so that the filter still goes.
      try {
        q->cancel();
        q->clearFilter();
      } catch (...) {
        // A destructor can tell nobody: the list is closed rather than left showing
        // the printed rows as if they were all.
        qWarning("a printed list could not drop its filter; it is closed");
        q->close();
      }
    }
  }
}

// Bookmarks are turned into positions without moving the current row. A bookmark whose row is gone
// (position below 0) is skipped, so the result can be shorter than `selected`. A missing field
// gives an empty list.
QStringList CollectSelectedValues(const db::Query& rows, const QString& field, const Bookmarks& selected) {
  QStringList values;
  const int col = rows.fieldIndex(field);
  if (col < 0) return values;
  for (db::Query::Bookmark b : selected) {
    const int position = rows.positionOf(b);
    if (position >= 0) values << rows.text(position, col);
  }
  return values;
}

// Both output lists are cleared first and stay the same length, because each row adds to both or
// to neither. If either field is missing, both lists stay empty.
void CollectSelectedPairs(const db::Query& rows, const QString& first, const QString& second,
                          const Bookmarks& selected, QStringList* firstValues, QStringList* secondValues) {
  firstValues->clear();
  secondValues->clear();
  const int a = rows.fieldIndex(first);
  const int b = rows.fieldIndex(second);
  if (a < 0 || b < 0) return;
  for (db::Query::Bookmark bookmark : selected) {
    const int position = rows.positionOf(bookmark);
    if (position < 0) continue;
    *firstValues << rows.text(position, a);
    *secondValues << rows.text(position, b);
  }
}

// The column index is fixed when the filter is made, so the filter only fits queries with the same
// field layout as `rows`. Copies of the lambda share one id set through the shared_ptr. Duplicate
// ids collapse into one entry.
db::Query::Filter IdFilter(const db::Query& rows, const QStringList& ids) {
  const int col = rows.fieldIndex(kId);
  if (col < 0) return noRows();
  auto wanted = std::make_shared<QSet<QString>>(ids.begin(), ids.end());
  return [col, wanted](const db::RowView& row) { return wanted->contains(row.text(col)); };
}

// Codes and specs are paired by index, and the extra entries of the longer list are ignored. A row
// passes only when its code and its spec match the same pair: with pairs (A,1) and (B,2), a row
// (A,1) passes but (A,2) does not.
db::Query::Filter ProductFilter(const db::Query& rows, const QStringList& codes, const QStringList& specs) {
  const int code = rows.fieldIndex(kCode);
  const int spec = rows.fieldIndex(kSpec);
  if (code < 0 || spec < 0) return noRows();
  auto wanted = std::make_shared<QSet<QPair<QString, QString>>>();
  for (qsizetype i = 0; i < codes.size() && i < specs.size(); ++i) wanted->insert({codes[i], specs[i]});
  return [code, spec, wanted](const db::RowView& row) {
    return wanted->contains({row.text(code), row.text(spec)});
  };
}

// Sales is tested first, so a sales mode of 1 or 2 wins even when the purchase mode is also set.
// DocumentTemplate uses the same order.
std::optional<trade::Direction> ListDirection(int salesMode, int purchaseMode) {
  if (isMode(salesMode)) return trade::Direction::Out;
  if (isMode(purchaseMode)) return trade::Direction::In;
  return std::nullopt;
}

QString PartnerField(trade::Direction direction) { return trade::goodsTable(direction).partner; }

// Out reads the Peotype '1' rows of KhGHS and In reads the '2' rows; the statement binds no
// values.
QString PartnerRowsSql(trade::Direction direction) {
  return direction == trade::Direction::Out ? QStringLiteral("select * from KhGHS where Peotype = '1'")
                                            : QStringLiteral("select * from KhGHS where Peotype = '2'");
}

// When neither mode is 1 or 2 there is no template, and PrintBill returns before opening any
// query.
std::optional<TemplateChoice> DocumentTemplate(int salesMode, int purchaseMode) {
  if (salesMode == 1) return TemplateChoice{QStringLiteral("XSDJ.chm"), QStringLiteral("商品销售单")};
  if (salesMode == 2) return TemplateChoice{QStringLiteral("XSTHDJ.chm"), QStringLiteral("商品销售退货单")};
  if (purchaseMode == 1) return TemplateChoice{QStringLiteral("CGDJ.chm"), QStringLiteral("商品采购单")};
  if (purchaseMode == 2)
    return TemplateChoice{QStringLiteral("CGTHDJ.chm"), QStringLiteral("商品采购退货单")};
  return std::nullopt;
}

// Sales modes are tested before purchase modes. Only when neither is 1 or 2 do the flags choose.
// With stockView false the profit templates are always used, whatever pastStock is.
TemplateChoice ListReportTemplate(int salesMode, int purchaseMode, bool stockView, bool pastStock,
                                  bool salesCost) {
  if (salesMode == 2) return {QStringLiteral("xsthbb.chm"), QStringLiteral("销售退货报表")};
  if (salesMode == 1) return {QStringLiteral("xsbb.chm"), QStringLiteral("销售出货报表")};
  if (purchaseMode == 1) return {QStringLiteral("cgbb.chm"), QStringLiteral("采购进货报表")};
  if (purchaseMode == 2) return {QStringLiteral("cgthbb.chm"), QStringLiteral("采购退货报表")};
  if (stockView)
    return {pastStock ? QStringLiteral("ckkcckwq.chm") : QStringLiteral("ckkcck.chm"),
            QStringLiteral("库存查看报表")};
  return {salesCost ? QStringLiteral("cksplrcb.chm") : QStringLiteral("cksplr.chm"),
          QStringLiteral("商品利润报表")};
}

QString OwedOutsideLines(db::Connection& conn, trade::Direction direction, const QString& partner,
                         const QStringList& ids, int places) {
  // With no ids, the partner's whole owed sum is returned.
  if (ids.isEmpty()) return amountText(owedSum(conn, direction, partner), places);
  // The ids go in as one bound JSON array, however many rows were printed.
  QJsonArray list;
  for (const QString& id : ids) {
    bool ok = false;
    const qint64 n = id.toLongLong(&ok);
    // Ids that do not parse as integers are left out of the array and so exclude nothing. If every
    // id fails, the array is empty and json_each excludes no line.
    if (ok) list.append(n);
  }
  // Compact JSON such as [3,17,42] is bound as one text value and unpacked by SQLite's json_each,
  // so the statement text is the same for any number of ids.
  const QString json = QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
  return amountText(owedSum(conn, direction, partner,
                            QStringLiteral(" AND ID NOT IN (SELECT value FROM json_each(?))"), {json}),
                    places);
}

namespace {

// Marks of the keys a list holds, over the range from its lowest key to its highest.
class KeyMarks {
 public:
  // Returns false when the list cannot walk its keys or the keys span 2^30 or more; the caller
  // then falls back to SQL. An empty list leaves marks_ empty, so holds is false for every key.
  // The keys are walked twice: once for the range and once to set the marks.
  bool read(const db::Query& list) {
    qint64 low = std::numeric_limits<qint64>::max(), high = std::numeric_limits<qint64>::min();
    if (!list.forEachKey([&](qint64 k) {
          low = std::min(low, k);
          high = std::max(high, k);
        }))
      return false;
    if (low > high) return true;  // an empty list
    // The span cap keeps the bit vector to at most 2^30 bits. For example, keys 100 to 109 need 10
    // marks with low_ at 100.
    if (high - low >= qint64(1) << 30) return false;
    low_ = low;
    marks_.assign(size_t(high - low + 1), false);
    list.forEachKey([&](qint64 k) { marks_[size_t(k - low_)] = true; });
    return true;
  }
  bool holds(qint64 key) const {
    // Keys below low_ or past the last mark are not held. The index is only computed after key >=
    // low_ is known.
    return key >= low_ && key - low_ < qint64(marks_.size()) && marks_[size_t(key - low_)];
  }

 private:
  qint64 low_ = 0;
  std::vector<bool> marks_;
};

}  // namespace

QString OwedOutsideList(db::Connection& conn, trade::Direction direction, const QString& partner,
                        const db::Query& list, int places) {
  // There are two paths. When the list's keys fit in KeyMarks, the sum is built in C++ and rounded
  // to 4 places, as the SQL does. Otherwise the list's own statement is nested as a subquery.
  const trade::GoodsTable& t = trade::goodsTable(direction);
  KeyMarks printed;
  if (printed.read(list)) {
    // The partner's lines that owe something (the others add nothing), found through the
    // partner's index, less those the list holds: a walk-in customer of half the lines
    // owes on few of them, and no line is looked up in the list's own statement.
    double sum = 0;
    db::TypedStatement owing(
        conn,
        QStringLiteral("SELECT ID, 欠款金额 FROM %1 WHERE %2 = ? AND 欠款金额<>0").arg(t.table, t.partner),
        {partner});
    while (owing.step())
      if (!printed.holds(owing.int64(0))) sum += owing.real(1);
    return amountText(decimal::roundHalfEven(sum, 4), places);
  }
  // Trailing semicolons are stripped so the statement can sit inside parentheses. The statement
  // must give a column named id, and its params follow the partner in the order of its
  // placeholders.
  QString inner = list.sql().trimmed();
  while (inner.endsWith(u';')) inner.chop(1);
  // Asked line by line (NOT EXISTS by id) rather than as a set of every id of the list,
  // which the database would build first.
  return amountText(owedSum(conn, direction, partner,
                            QStringLiteral(" AND 欠款金额<>0 AND NOT EXISTS (SELECT 1 FROM (\n") + inner +
                                QStringLiteral("\n) AS printed WHERE printed.id = %1.ID)").arg(t.table),
                            list.params()),
                    places);
}

QString OwedOutsideDocument(db::Connection& conn, trade::Direction direction, const QString& partner,
                            const QString& number, int places) {
  // A line counts as outside the document when its 单据号 is NULL, empty or different. The NULL test
  // is needed because `<> ?` is not true for NULL.
  return amountText(owedSum(conn, direction, partner,
                            QStringLiteral(" AND (单据号 IS NULL OR 单据号 = '' OR 单据号 <> ?)"), {number}),
                    places);
}

// PrintBill puts this text into Mljqk as it is, so a partner without lines shows nothing there
// instead of 0.
QString OwedTotal(db::Connection& conn, trade::Direction direction, const QString& partner, int places) {
  const QVariant sum = owedSum(conn, direction, partner);
  if (!sum.isValid() || sum.isNull()) return {};
  return amountText(sum, places);
}

// Each rule applies to one template file, compared without case. The object's trimmed text must
// equal `old`, or contain it when `contains` is set, before it is replaced by `now`. The rules run
// in array order.
bool UpgradeDocumentTemplate(report::ReportTemplate& definition, const QString& file) {
  struct Rewrite {
    const char* file;
    const char* object;
    const char* old;
    bool contains;
    const char* now;
  };
  static const Rewrite kRewrites[] = {
      {"CGTHDJ.chm", "Memo19", "[RMDBDataSet1.\"合计\"]", false, "[RMDBDataSet1.\"退货合计\"]"},
      {"CGTHDJ.chm", "hj", "[Sum(RMDBDataSet1.\"退货合计\",MasterData1)]", false,
       "[Sum(RMDBDataSet1.\"合计\",MasterData1)]"},
      {"XSTHDJ.chm", "hj", "[Sum(RMDBDataSet1.\"退货合计\",MasterData1)]", false,
       "[Sum(RMDBDataSet1.\"合计\",MasterData1)]"},
      {"XSDJ.chm", "Memo19", "[RMDBDataSet1.\"出货单价\"*RMDBDataSet1.\"出货数量\"]", false,
       "[RMDBDataSet1.\"合计\"]"},
      {"XSDJ.chm", "hj", "[Sum(RMDBDataSet1.\"出货单价\"*RMDBDataSet1.\"出货数量\")]", false,
       "[Sum(RMDBDataSet1.\"合计\")]"},
      {"XSDJ.chm", "Memo32", "[CurrToBigNum(Sum(RMDBDataSet1.\"出货单价\"*RMDBDataSet1.\"出货数量\"))]",
       false, "[CurrToBigNum(Sum(RMDBDataSet1.\"合计\"))]"},
      {"XSDJ.chm", "Memo26", "[Sum(RMDBDataSet1.\"合计\",MasterData1)", true,
       "[Sum(RMDBDataSet1.\"已付金额\",MasterData1)]"},
      {"XSDJ.chm", "Memo48", "已付", true, "合计"},
      {"XSDJ.chm", "Memo30", "已付", true, "合计"},
      {"XSDJ.chm", "Memo33", "已付", true, "合计金额大写"},
      {"XSDJ.chm", "Memo22", "应付", true, "已付金额"},
  };
  bool changed = false;
  for (const Rewrite& r : kRewrites) {
    if (file.compare(QLatin1String(r.file), Qt::CaseInsensitive) != 0) continue;
    report::ReportObject* o = definition.findObject(QLatin1String(r.object));
    if (!o) continue;
    const QString text = o->text().trimmed();
    const QString old = QString::fromUtf8(r.old);
    if (r.contains ? !text.contains(old) : text != old) continue;
    const QString now = QString::fromUtf8(r.now);
    // A text already in the new form does not count as a change, so an upgraded template is not
    // reported for saving again.
    if (o->text() == now) continue;
    o->setText(now);
    changed = true;
  }
  return changed;
}

void FillBillHeader(report::Report& report, const TIniSettings& settings) {
  const QString top1 = settings.read(setting::top1);
  const QString top2 = settings.read(setting::top2);
  const QString top3 = settings.read(setting::top3);
  // Blank means empty after trimming, so a setting of spaces only changes nothing.
  const auto blank = [](const QString& s) { return s.trimmed().isEmpty(); };
  if (report::ReportObject* o = report.findObject(QStringLiteral("mcaption")); o && !blank(top1)) {
    const QString own = o->text().trimmed();
    // A caption the template holds with any other text is kept.
    if (own.isEmpty() || own == QStringLiteral("商品销售单")) o->setText(top1);
  }
  report::ReportObject* phone = report.findObject(QStringLiteral("mcaption1"));
  // Without a mcaption1 object, or when it holds some other text, nothing more is set. If top2 and
  // top3 are both blank, the text stays as it was.
  if (!phone || !(blank(phone->text()) || phone->text().contains(QStringLiteral("电话")))) return;
  if (!blank(top2) && !blank(top3))
    phone->setText(QStringLiteral("电话：") + top2 + QStringLiteral(" 地址：") + top3);
  else if (!blank(top2))
    phone->setText(QStringLiteral("电话：") + top2);
  else if (!blank(top3))
    phone->setText(QStringLiteral("地址：") + top3);
}

void PrintBill(const PrintPlace& place, Tfpreview& p, db::Query& partnerRows, int salesMode, int purchaseMode,
               const QString& number) {
  // The preview's kinds are set and its partner numbers cleared before the mode check, so they are
  // reset even when nothing is printed.
  p.SalesDocKind = salesMode;
  p.PurchaseDocKind = purchaseMode;
  p.PartnerDocNumbers.clear();
  const std::optional<TemplateChoice> choice = DocumentTemplate(salesMode, purchaseMode);
  const std::optional<trade::Direction> direction = ListDirection(salesMode, purchaseMode);
  if (!choice || !direction) return;

  const recordlists::ListKind kind{
      *direction == trade::Direction::Out ? recordlists::Side::Sales : recordlists::Side::Purchase,
      *direction == trade::Direction::Out ? salesMode : purchaseMode, false};
  const recordlists::ListSql sql = recordlists::documentSql(kind, number);
  db::Query lines(&place.conn);
  lines.open(sql.sql, sql.params);
  // Made after the lines are opened and before partnerRows is opened. The partner rows' filter is
  // therefore cleared on any return or exception from here on, including a template that fails to
  // load.
  ClearFiltersAtEnd clear{&partnerRows};
  p.RMDBDataSet1.setDataSet(&lines);
  partnerRows.open(PartnerRowsSql(*direction));
  p.RMDBDataSet2.setDataSet(&partnerRows);
  report::Report& r = p.RMReport1;
  // When the template cannot be loaded nothing is shown, and the queries stay open.
  if (!r.loadFromFile(ReportTemplateFile(choice->file))) return;

  const int partnerColumn = lines.fieldIndex(PartnerField(*direction));
  // The partner comes from the first line. An empty document or a missing column gives an empty
  // partner, and the sums then match lines whose partner is the empty string.
  const QString partner = lines.isEmpty() || partnerColumn < 0 ? QString() : lines.text(0, partnerColumn);
  // An owed text is computed only when the template has its object, which saves the query
  // otherwise. Both texts use 4 places.
  if (r.findObject(QStringLiteral("mwqqk")))
    setText(r, QStringLiteral("mwqqk"), OwedOutsideDocument(place.conn, *direction, partner, number, 4));
  if (r.findObject(QStringLiteral("Mljqk")))
    setText(r, QStringLiteral("Mljqk"), OwedTotal(place.conn, *direction, partner, 4));
  FillBillHeader(r, place.settings);
  setText(r, QStringLiteral("mkdr"), QStringLiteral("开单人：") + place.userName);
  p.DocNumber = number;
  r.showReport(place.parent);
}

QString PrintFailureMessage(const std::exception& failure) {
  if (const auto* e = dynamic_cast<const MessageError*>(&failure)) {
    // A MessageError that is also a db::Error gets the write-failed prefix. Other MessageErrors
    // show their own message, and any other exception gets a fixed text.
    if (dynamic_cast<const db::Error*>(e)) return texts::kWriteFailed + e->message();
    return e->message();
  }
  return QStringLiteral("单据打印失败！");
}

}  // namespace docprint
