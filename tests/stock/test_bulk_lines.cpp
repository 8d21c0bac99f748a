// Bulk writes of goods lines: the sums' triggers are out of the way and the lines written
// are summed set-wise in the same transaction, equal to the sums taken anew, through every
// door that writes in bulk (spreadsheet import, batch 结帐, branch import and export); a
// bulk write rolled back leaves the sums as they were; a file whose triggers an earlier
// release made is summed row by row until its start renews them.

#include <QTemporaryDir>
#include <QTest>
#include <map>

#include "accounts/excel_import.h"
#include "analysis_fixture.h"
#include "core/bulk_lines.h"
#include "core/gate.h"
#include "goods/batchcheckout.h"
#include "goods/batchwords.h"
#include "platform/spreadsheet/workbook.h"
#include "stock/branch_exchange.h"
#include "stock/goods_sums.h"
#include "stock/paid_sums.h"
#include "stock/party_packs.h"

namespace {

void installSums(db::Connection& c) {
  goodssums::Install(c);
  paidsums::Rebuild(c);
}

qint64 differences(db::Connection& c) { return goodssums::Differences(c) + paidsums::Differences(c); }

// Every kept sum, as text: equal before and after means the sums were left as they were.
QStringList sums(db::Connection& c) {
  QStringList out;
  for (const char* t : {"sum_product", "sum_place", "sum_total", "sum_day", "sum_party", "sum_party_place",
                        "sum_party_pack", "sum_paid"}) {
    const QString table = QString::fromLatin1(t);
    QStringList columns;
    for (const db::ColumnInfo& col : c.columns(table)) columns << col.name;
    out << c.textColumn(
        QStringLiteral("SELECT %1 FROM %2 ORDER BY 1").arg(columns.join(QStringLiteral("||'|'||")), table));
  }
  return out;
}

qint64 keptSales(db::Connection& c) {
  return c.scalar(QStringLiteral("SELECT coalesce(sum(n),0) FROM sum_total WHERE kind=2")).toLongLong();
}

// Lines of every kind with the cases the sums treat apart: NULL key parts and
// warehouses, letter cases, returns, parties and paid amounts.
void fillLines(db::Connection& c) {
  fixture::buy(c, {.code = "abc", .quantity = 10, .total = 33.33333});
  fixture::buy(c, {.code = "ABC", .quantity = -2, .total = -6.66667, .date = "2024-03-11"});
  fixture::buy(c, {.code = "B2", .quantity = 3, .total = 9, .warehouse = QString(), .spec = QString()});
  fixture::sell(c, {.code = "abc", .quantity = 3, .total = 15, .party = "Ann", .clerk = "张三"});
  fixture::sell(c, {.code = "B2",
                    .quantity = 1.5,
                    .total = 4.5,
                    .date = QString(),
                    .warehouse = "东仓",
                    .party = "ann",
                    .clerk = "李四"});
  fixture::sell(c, {.code = "B2", .quantity = -1, .total = -3, .party = "Bob"});
  fixture::transfer(c, {.code = "abc", .quantity = 2});
  fixture::transfer(c, {.code = "B2", .quantity = 1, .from = QString(), .to = "西仓"});
  c.execute(QStringLiteral("UPDATE ypck SET 已付金额=合计/2"));
  c.execute(QStringLiteral("UPDATE ypRk SET 已付金额=合计"));
}

// A few writes through a bulk write: a sale added, Bob's sales announced and deleted.
void writeSome(db::Connection& c, bulklines::LineWrite& w) {
  fixture::sell(c, {.code = "abc", .quantity = 2, .total = 10, .party = "Ann"});
  w.removing(QStringLiteral("ypck"), QStringLiteral("客户='Bob'"));
  c.execute(QStringLiteral("DELETE FROM ypck WHERE 客户='Bob'"));
}

// A sheet given row by row as the workbook readers give it.
class Sheet : public spreadsheet::Workbook {
 public:
  explicit Sheet(const QList<QStringList>& rows) : rows_(rows) {}
  bool nextRow(spreadsheet::SheetRow& row) override {
    if (next_ >= rows_.size()) return false;
    row.number = next_ + 1;
    row.cells = rows_[next_++];
    return true;
  }
  QString errorString() const override { return {}; }
  double progress() const override { return 0; }

 private:
  QList<QStringList> rows_;
  int next_ = 0;
};

excelimport::Outcome importSales(db::Connection& c, const QList<QStringList>& lines) {
  QList<QStringList> rows = {{"商品大类", "商品名称", "商品规格", "商品编码", "出货日期", "出货数量",
                              "出货单价", "合计", "已付金额", "客户", "仓库", "出货人"}};
  rows += lines;
  Sheet sheet(rows);
  const auto t = excelimport::parseTemplate(c, excelimport::salesTemplate(false));
  excelimport::Options options;
  options.isTrade = true;
  options.actor = gate::superUser();
  return excelimport::importWorkbook(c, sheet, QStringLiteral("/tmp/出货.xlsx"), *t, options,
                                     QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
}

// A document of `totals` staged under `number` as the batch window leaves it.
void stage(db::Connection& c, const QString& number, const QList<double>& totals, const QString& code) {
  for (double total : totals)
    c.execute(QStringLiteral(
                  "INSERT INTO ypcktemp (商品大类, 商品名称, 商品规格, 商品编码, 出库日期, 出库数量, "
                  "出库单价, 合计, 已付金额, 欠款金额, 出库人, 仓库, 单据号) VALUES ('杯具', '茶杯', '', ?, "
                  "'2024-03-12', 1, ?, ?, ?, 0, '张三', '总仓库', ?)"),
              {code, total, total, total, number});
  c.execute(QStringLiteral("INSERT INTO ypcktemp (商品大类) VALUES (?)"), {batch::kPlaceholder});
}

batch::DocumentCheckOut document(const QString& number, bool replacing) {
  batch::DocumentCheckOut doc;
  doc.number = number;
  doc.replacing = replacing;
  doc.paidAmount = 50;
  doc.hasDebt = true;
  doc.partner = QStringLiteral("新客户");
  doc.warehouse = QStringLiteral("总仓库");
  return doc;
}

}  // namespace

class TestBulkLines : public QObject {
  Q_OBJECT

 private slots:
  // Inserts, deletes and updates of every kind of line, also of lines the same write
  // inserted, summed set-wise: the triggers stood aside (the kept sums did not move while
  // writing) and at the end every sum, pack and paid sum equals the sums taken anew.
  void bulkWritesAreSummedExactly() {
    fixture::AnalysisDatabase db;
    auto& c = db.conn();
    installSums(c);
    fillLines(c);
    partypacks::PackAll(c);
    QVERIFY(c.scalar(QStringLiteral("SELECT count(*) FROM sum_party_pack")).toInt() > 0);
    QCOMPARE(differences(c), 0);

    const qint64 before = keptSales(c);
    bulklines::LineWrite w(c);
    QVERIFY(w.deferred());
    fixture::sell(c, {.code = "abc", .quantity = 2, .total = 10, .party = "Ann", .clerk = "张三"});
    fixture::sell(c, {.code = "N9",
                      .quantity = 1,
                      .total = 0.00005,
                      .warehouse = QString(),
                      .spec = QString(),
                      .party = "Cid",
                      .clerk = "王五"});
    fixture::buy(
        c, {.code = "n9", .quantity = 4, .total = 8, .date = "2024-03-10 09:30:00", .warehouse = "北仓"});
    fixture::transfer(c, {.code = "N9", .quantity = 1, .from = "北仓", .to = QString()});
    // One warehouse in two spellings, which the sums take as one.
    for (const char* w : {"West", "WEST"})
      fixture::sell(c, {.code = "N9", .quantity = 1, .total = 3, .warehouse = w, .party = "Ann"});
    QCOMPARE(keptSales(c), before);  // the triggers stood aside
    // A reader meeting the sums halfway (a look-up during an import) leaves them alone.
    goodssums::Ready(c);
    paidsums::Ensure(c);
    QCOMPARE(keptSales(c), before);

    w.removing(QStringLiteral("ypck"), QStringLiteral("客户=?"), {QStringLiteral("Bob")});
    c.execute(QStringLiteral("DELETE FROM ypck WHERE 客户=?"), {QStringLiteral("Bob")});
    const QString moved = QStringLiteral("商品编码='abc'");
    w.removing(QStringLiteral("ypck"), moved);
    c.execute(
        QStringLiteral("UPDATE ypck SET 仓库='西仓', 出库数量=出库数量*2, 客户='ANN', 已付金额=1 WHERE ") +
        moved);
    w.changed(QStringLiteral("ypck"), moved);
    w.removing(QStringLiteral("ypRk"), QStringLiteral("入库数量<0"));
    c.execute(QStringLiteral("DELETE FROM ypRk WHERE 入库数量<0"));
    fixture::sell(c, {.code = "abc", .quantity = 1, .total = 7, .party = "Dee"});
    w.finish();

    QCOMPARE(differences(c), 0);
    QVERIFY(goodssums::Installed(c) && paidsums::Installed(c));
    // Afterwards the triggers keep the sums again.
    fixture::sell(c, {.code = "abc", .quantity = 1, .total = 2, .party = "Eve"});
    QCOMPARE(keptSales(c), c.scalar(QStringLiteral("SELECT count(*) FROM ypck")).toLongLong());
    QCOMPARE(differences(c), 0);
  }

  // Left without finish(), or finished inside a transaction that rolls back, a bulk
  // write leaves the lines, the sums and their triggers as they were, and later writes
  // are summed.
  void aRolledBackBulkWriteLeavesTheSumsAsTheyWere() {
    fixture::AnalysisDatabase db;
    auto& c = db.conn();
    installSums(c);
    fillLines(c);
    const QStringList kept = sums(c);
    for (bool finished : {false, true}) {
      db::Transaction outer(c);
      bulklines::LineWrite w(c);
      writeSome(c, w);
      if (finished) w.finish();
    }
    QCOMPARE(sums(c), kept);
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM ypck")).toInt(), 3);
    QVERIFY(goodssums::Installed(c) && paidsums::Installed(c));
    fixture::sell(c, {.code = "abc", .quantity = 1, .total = 2});
    QCOMPARE(differences(c), 0);
    QVERIFY(goodssums::CountsAgree(c));
  }

  // Lines taken off and written again as they were move no sum: the kept sums, and the
  // parties' packs, stay as they were. A line moved to another day moves its day sums.
  void linesWrittenAgainAsTheyWereMoveNothing() {
    fixture::AnalysisDatabase db;
    auto& c = db.conn();
    installSums(c);
    fillLines(c);
    partypacks::PackAll(c);
    const QStringList kept = sums(c);
    const QString columns = QStringLiteral(
        "商品大类, 商品名称, 商品规格, 商品编码, 出库数量, 出库单价, 合计, 已付金额, 出库日期, 仓库, 客户, "
        "出库人");
    c.executeNative(QStringLiteral("CREATE TEMP TABLE copied AS SELECT %1 FROM ypck").arg(columns));
    {
      bulklines::LineWrite w(c);
      w.removing(QStringLiteral("ypck"), QStringLiteral("1=1"));
      c.execute(QStringLiteral("DELETE FROM ypck"));
      c.execute(QStringLiteral("INSERT INTO ypck (%1) SELECT %1 FROM temp.copied").arg(columns));
      w.finish();
    }
    QCOMPARE(sums(c), kept);
    {
      bulklines::LineWrite w(c);
      const QString oneLine = QStringLiteral("客户='Ann'");
      w.removing(QStringLiteral("ypck"), oneLine);
      c.execute(QStringLiteral("UPDATE ypck SET 出库日期='2024-03-12' WHERE ") + oneLine);
      w.changed(QStringLiteral("ypck"), oneLine);
      w.finish();
    }
    QVERIFY(sums(c) != kept);
    QCOMPARE(differences(c), 0);
  }

  // A bulk write begun while another is open on the connection would count the inner
  // one's lines twice: it is refused, and the open one goes on.
  void oneBulkWriteAtATime() {
    fixture::AnalysisDatabase db;
    auto& c = db.conn();
    installSums(c);
    fillLines(c);
    bulklines::LineWrite outer(c);
    fixture::sell(c, {.code = "abc", .quantity = 2, .total = 10, .party = "Ann"});
    QVERIFY_THROWS_EXCEPTION(db::Error, bulklines::LineWrite{c});
    fixture::sell(c, {.code = "abc", .quantity = 1, .total = 4, .party = "Ann"});
    outer.finish();
    QCOMPARE(differences(c), 0);
  }

  // A file a bulk write cannot sum set-wise: a trigger made before bulk writes could hold
  // it back, or one kind of sums whose forms an earlier release wrote (it reads and sums
  // the lines otherwise). Nothing is deferred and the triggers keep every sum; the next
  // start makes the triggers and forms anew, keeping the sums.
  void filesOfAnEarlierReleaseAreSummedRowByRow_data() {
    QTest::addColumn<QString>("earlier");
    QTest::newRow("trigger") << "trigger";
    QTest::newRow("forms of one kind of sums") << "forms";
  }
  void filesOfAnEarlierReleaseAreSummedRowByRow() {
    QFETCH(QString, earlier);
    fixture::AnalysisDatabase db;
    auto& c = db.conn();
    installSums(c);
    fillLines(c);
    if (earlier == QLatin1String("trigger")) {
      const QString sql =
          c.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name='sum_ypck_insert'")).toString();
      c.executeNative(QStringLiteral("DROP TRIGGER sum_ypck_insert"));
      c.executeNative(
          QString(sql).replace(QStringLiteral("WHEN NOT EXISTS (SELECT 1 FROM sum_deferred)"), QString()));
      QVERIFY(!goodssums::Installed(c));
    } else {
      c.executeNative(QStringLiteral("UPDATE sum_setwise SET sign=1 WHERE owner='paid'"));
      QVERIFY(!paidsums::Installed(c));
    }
    {
      bulklines::LineWrite w(c);
      QVERIFY(!w.deferred());
      writeSome(c, w);
      w.finish();
    }
    QCOMPARE(differences(c), 0);
    QVERIFY(!goodssums::Ensure(c));  // renewed, not rebuilt
    QVERIFY(!paidsums::Ensure(c));
    QVERIFY(goodssums::Installed(c) && paidsums::Installed(c));
    bulklines::LineWrite w(c);
    QVERIFY(w.deferred());
  }

  // The spreadsheet import: a whole sheet summed at the end; a sheet refused at its last
  // row leaves the sums as they were.
  void spreadsheetImport() {
    fixture::AnalysisDatabase db;
    auto& c = db.conn();
    installSums(c);
    fillLines(c);
    const QList<QStringList> lines = {
        {"杯具", "茶杯", "", "abc", "2024-03-01", "2", "5", "10", "10", "Ann", "总仓库", "张三"},
        {"杯具", "茶壶", "", "T1", "2024-03-02", "1", "0.3333", "", "", "Tom", "南仓", "李四"},
        {"杯具", "茶杯", "", "ABC", "", "3", "1", "3", "1", "", "", ""}};
    const QStringList kept = sums(c);
    QList<QStringList> refused = lines;
    refused << QStringList{"杯具", "茶杯", "", "abc", "2024-03-01", "很多", "5", "", "", "", "总仓库", ""};
    QCOMPARE(importSales(c, refused).kind, excelimport::Outcome::Kind::Cancelled);
    QCOMPARE(sums(c), kept);

    const excelimport::Outcome out = importSales(c, lines);
    QCOMPARE(out.kind, excelimport::Outcome::Kind::Imported);
    QCOMPARE(out.imported, 3);
    QCOMPARE(differences(c), 0);
  }

  // Batch 结帐 of a new document and of a changed one, whose stored lines it replaces.
  void batchCheckOut() {
    fixture::AnalysisDatabase db;
    auto& c = db.conn();
    installSums(c);
    fillLines(c);
    const QString number = QStringLiteral("202403120001A");
    stage(c, number, {30, 20, 10}, QStringLiteral("abc"));
    batch::CheckOutDocument(c, document(number, false));
    QCOMPARE(differences(c), 0);
    stage(c, number, {40, 5}, QStringLiteral("B2"));
    batch::CheckOutDocument(c, document(number, true));
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM ypck WHERE 单据号=?"), {number}).toInt(), 2);
    QCOMPARE(differences(c), 0);
  }

  // The branch export leaves the sums out of the exchange file (a start there makes them
  // anew from its lines); the import replaces the branch's lines and sums them.
  void branchExportAndImport() {
    fixture::AnalysisDatabase db;
    auto& c = db.conn();
    installSums(c);
    fillLines(c);
    fixture::sell(c, {.code = "abc", .quantity = 4, .total = 8, .warehouse = "东仓", .party = "Ann"});
    c.execute(QStringLiteral(
        "UPDATE ypck SET 出库日期='2024-03-09' WHERE 出库日期 IS NULL"));  // the import needs one
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("branch.db"));
    db::Connection file;
    branch::ExportWarehouse(c, file, target, QStringLiteral("东仓"), {});
    {
      db::Connection exported;
      exported.setDatabasePath(target);
      QVERIFY(!exported.hasTable(QStringLiteral("sum_total")));
      QVERIFY(goodssums::Ensure(exported));
      QVERIFY(paidsums::Ensure(exported));
      QCOMPARE(differences(exported), 0);
      QCOMPARE(exported.scalar(QStringLiteral("SELECT sum(n) FROM sum_total WHERE kind=2")).toInt(), 2);
      exported.execute(QStringLiteral("UPDATE ypck SET 合计=合计*3"));
    }
    QString problem;
    QVERIFY2(branch::OpenExchangeFile(file, target, &problem), qPrintable(problem));
    const branch::RowCounts n = branch::ImportWarehouse(c, file, QStringLiteral("东仓"), {}, {});
    QCOMPARE(n.sales, 2);
    QCOMPARE(c.scalar(QStringLiteral("SELECT sum(合计) FROM ypck WHERE 仓库='东仓'")).toDouble(), 37.5);
    QCOMPARE(differences(c), 0);
  }
};

QTEST_MAIN(TestBulkLines)
#include "test_bulk_lines.moc"
