// The look-ups a keystroke runs (the product pick lists and their type-ahead, a typed
// code, the partner type-ahead): read from the sums they list the same products as the
// lines do, also after lines are deleted or moved to another product; and no statement
// they run reads the lines of a whole table or a large sums table (checked on the engine's
// own query plan of every statement run).

#include <sqlite3.h>

#include <QTest>

#include "analysis_fixture.h"
#include "goods/cascades.h"
#include "goods/entrystore.h"
#include "goods/productset.h"
#include "stock/goods_sums.h"
#include "stock/indexes.h"
#include "stock/product_set_sums.h"
#include "stock/transfer_rules.h"

namespace {

void fill(db::Connection& c) {
  fixture::buy(c, {.code = "A1", .spec = "大", .productClass = "杯具", .name = "茶杯"});
  fixture::buy(c, {.code = "A2", .spec = "小", .productClass = "杯具", .name = "茶杯"});
  fixture::buy(c, {.code = "W1", .productClass = "杯具", .name = "水杯"});
  fixture::buy(c, {.code = "H1", .spec = "1L", .productClass = "壶具", .name = "茶壶"});
  fixture::buy(c, {.code = "H1", .spec = "2L", .productClass = "壶具", .name = "茶壶"});
  fixture::buy(c, {.code = "G1", .productClass = "已删", .name = "旧品"});
  fixture::buy(c, {.code = "M1", .productClass = "改前", .name = "改品"});
  fixture::sell(c, {.code = "S1", .productClass = "只卖", .name = "卖品"});
  fixture::transfer(c, {.code = "T1", .productClass = "只调", .name = "调品"});
  // A product whose last purchase line goes, and one whose line is moved to another key.
  c.execute(QStringLiteral("DELETE FROM ypRk WHERE 商品编码 = 'G1'"));
  c.execute(QStringLiteral("UPDATE ypRk SET 商品大类 = '改后' WHERE 商品编码 = 'M1'"));
}

// Everything the keystroke look-ups answer on the filled file.
QStringList answers(db::Connection& c) {
  QStringList out;
  out << cascade::classes(c).join(u',') << cascade::names(c, QStringLiteral("杯具")).join(u',')
      << cascade::specs(c, QStringLiteral("壶具"), QStringLiteral("茶壶")).join(u',')
      << cascade::codes(c, QStringLiteral("杯具"), QStringLiteral("茶杯"), QStringLiteral("小")).join(u',')
      << cascade::codesOfName(c, QStringLiteral("杯具"), QStringLiteral("茶杯")).join(u',')
      << cascade::classesLike(c, QStringLiteral("具")).join(u',')
      << cascade::namesLike(c, QStringLiteral("杯具"), QStringLiteral("茶")).join(u',')
      << cascade::specsLike(c, QStringLiteral("壶具"), QStringLiteral("茶壶"), QStringLiteral("2"))
             .join(u',');
  out << QString::number(int(cascade::productsOfCode(c, QStringLiteral("h1")).size()));
  for (const char* code : {"A1", "h1", "T1", "S1", "G1", "M1", " W1 "}) {
    const entry::ProductOfCode p = entry::productOfCode(c, QString::fromUtf8(code));
    out << QStringLiteral("%1:%2/%3/%4").arg(p.found).arg(p.productClass, p.name, p.specs.join(u'|'));
  }
  return out;
}

QStringList statementsRun;

int traced(unsigned, void*, void* statement, void*) {
  char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
  if (sql) statementsRun << QString::fromUtf8(sql);
  sqlite3_free(sql);
  return 0;
}

QStringList planOf(db::Connection& c, const QString& sql) {
  QStringList out;
  db::Query q(&c);
  q.open(QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
  for (q.first(); !q.eof(); q.next()) out << q.field(QStringLiteral("detail")).asString();
  return out;
}

// Tables a keystroke may read whole: the products (one row a product) and the partner
// register.
bool smallTable(const QString& detail) {
  return detail.startsWith(QStringLiteral("SCAN sum_product")) ||
         detail.startsWith(QStringLiteral("SCAN KhGHS"));
}

}  // namespace

class TestKeystrokeLookups : public QObject {
  Q_OBJECT

 private slots:
  void sumsListWhatTheLinesList() {
    fixture::AnalysisDatabase db;
    auto& c = db.conn();
    analysis::EnsureAnalysisIndexes(c);
    fill(c);
    productset::install({});
    const QStringList fromLines = answers(c);
    QCOMPARE(fromLines[0], QStringLiteral("壶具,改后,杯具"));
    productsetsums::Install();
    QCOMPARE(answers(c), fromLines);
    productset::install({});
  }

  void everyStatementIsIndexed() {
    fixture::AnalysisDatabase db;
    auto& c = db.conn();
    analysis::EnsureAnalysisIndexes(c);
    fill(c);
    c.execute(QStringLiteral("INSERT INTO KhGHS (Peocode, Peotype) VALUES ('甲方', '1')"));
    productsetsums::Install();
    goodssums::Ready(c);
    statementsRun.clear();
    sqlite3_trace_v2(c.handle(), SQLITE_TRACE_STMT, traced, nullptr);
    answers(c);
    entry::partnerNamesLike(c, partners::PartnerType::Customer, QStringLiteral("甲"));
    transfer::productOfCode(c, QStringLiteral("A1"));
    sqlite3_trace_v2(c.handle(), 0, nullptr, nullptr);
    productset::install({});
    QVERIFY(statementsRun.size() >= 17);
    for (const QString& sql : statementsRun) {
      if (!sql.trimmed().startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive)) continue;
      for (const QString& detail : planOf(c, sql)) {
        if (!detail.startsWith(QStringLiteral("SCAN "))) continue;
        // The layer reads a result's key columns from the schema (a constant cost).
        const bool sub = detail.startsWith(QStringLiteral("SCAN (subquery")) ||
                         detail.startsWith(QStringLiteral("SCAN pragma_table_info"));
        QVERIFY2(sub || smallTable(detail), qPrintable(sql + QStringLiteral("\n  ") + detail));
      }
    }
  }
};

QTEST_MAIN(TestKeystrokeLookups)
#include "test_keystroke_lookups.moc"
