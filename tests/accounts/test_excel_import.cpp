// The import rules over an in-memory sheet: header search, required columns, the cell
// and goods-line rules, partners, cancellation and the report rows.

#include <sqlite3.h>

#include <QtTest>
#include <map>

#include "accounts/excel_import.h"
#include "platform/spreadsheet/workbook.h"
#include "support/newdatabase.h"

namespace {

class Sheet : public spreadsheet::Workbook {
 public:
  // Rows of cells from row `firstRow`, column 1.
  explicit Sheet(const QList<QStringList>& rows, int firstRow = 1) {
    // Each list in `rows` becomes sheet row `firstRow + r`, cell by cell from column 1. An empty
    // list adds no cells at all, so that row number is simply absent from the map.
    for (int r = 0; r < rows.size(); ++r)
      for (int c = 0; c < rows[r].size(); ++c) set(firstRow + r, c + 1, rows[r][c]);
  }
  // Storing the same coordinates again overwrites the earlier text.
  void set(int row, int column, const QString& text) { cells_[{row, column}] = text; }
  // Given out row by row as the workbook readers do: only rows holding a value.
  bool nextRow(spreadsheet::SheetRow& row) override {
    // Columns start at 1, so `{next_, 0}` sorts before every cell of row `next_`. `lower_bound`
    // then lands on the first stored cell of that row, or of the first later row that has one.
    auto it = cells_.lower_bound({next_, 0});
    while (it != cells_.end()) {
      const int number = it->first.first;
      spreadsheet::SheetRow out;
      out.number = number;
      bool any = false;
      // Walks every cell of this one row; the map order gives the cells in ascending column order.
      for (; it != cells_.end() && it->first.first == number; ++it) {
        while (out.cells.size() < it->first.second) out.cells << QString();
        out.cells[it->first.second - 1] = it->second;
        // A row counts only if some cell holds non-empty text. A row stored as nothing but empty
        // strings is passed over, just like a row number that has no cells.
        any = any || !it->second.isEmpty();
      }
      // Advances past this row whether or not it is given out. The next call then resumes after
      // it, and a skipped row shows up to the reader only as a jump in `row.number`.
      next_ = number + 1;
      if (any) {
        row = out;
        return true;
      }
    }
    // After the last row `next_` stays past it, so every later call also ends here with false.
    return false;
  }
  QString errorString() const override { return {}; }
  double progress() const override { return 0; }

 private:
  // Keyed by (row, column), so iterating the map visits rows in order, and within each row,
  // columns in order.
  std::map<std::pair<int, int>, QString> cells_;
  // The row the next `nextRow` call starts from. Because this is per-object state, `run` takes the
  // sheet by value so each import starts at row 1.
  int next_ = 1;
};

// The fixed "now" handed to every import. Report timestamps, empty date cells and the today-only
// rule are all checked against 2024-03-05 10:20:30.
const QDateTime kNow(QDate(2024, 3, 5), QTime(10, 20, 30));
// The path only appears in report texts, such as "导入/tmp/进货.xlsx文件,...".
const QString kPath = QStringLiteral("/tmp/进货.xlsx");

// Purchase headers in sheet order. The tests index cells by these positions: 1 name, 2 size, 4
// quantity, 5 price, 7 paid, 8 owed, 9 warehouse, 10 supplier, 11 date.
const QStringList kGoodsHeader = {
    QStringLiteral("商品大类"), QStringLiteral("商品名称"), QStringLiteral("商品规格"),
    QStringLiteral("商品编码"), QStringLiteral("进货数量"), QStringLiteral("进货单价"),
    QStringLiteral("合计"),     QStringLiteral("已付金额"), QStringLiteral("欠款金额"),
    QStringLiteral("仓库"),     QStringLiteral("供货商"),   QStringLiteral("进货日期")};

// Builds one goods line whose cells line up with `kGoodsHeader`. Total, paid, owed and warehouse
// are empty unless given, and the date is 2024-01-02.
QStringList goodsRow(const QString& code, const QString& qty, const QString& price, const QString& total = {},
                     const QString& paid = {}, const QString& owed = {}, const QString& warehouse = {},
                     const QString& date = QStringLiteral("2024-01-02")) {
  return {QStringLiteral("食品"),
          QStringLiteral("饼干"),
          QStringLiteral("500g"),
          code,
          qty,
          price,
          total,
          paid,
          owed,
          warehouse,
          QStringLiteral("老王"),
          date};
}

// Each run reads its own copy of the sheet from the top.
excelimport::Outcome run(db::Connection& conn, Sheet book, const QString& sql,
                         const excelimport::Options& options) {
  // A template that fails to parse ends the whole test program through `qFatal`, not just the
  // current test.
  const auto t = excelimport::parseTemplate(conn, sql);
  if (!t) qFatal("template not parsed");
  // No progress callback is passed, so the import is never asked to stop part-way.
  return excelimport::importWorkbook(conn, book, kPath, *t, options, kNow);
}

// Options of an import made by 超级用户, whom the rows' gates let write anything.
excelimport::Options byTheSuperUser() {
  excelimport::Options o;
  // Only the actor is set; every other option keeps its default value.
  o.actor = gate::superUser();
  return o;
}

int count(db::Connection& conn, const QString& table) {
  // The table name is pasted straight into the SQL, so callers pass only fixed names.
  return conn.scalar(QStringLiteral("SELECT count(*) FROM ") + table).toInt();
}

// Returns the first result row as text, one entry per column. Numbers come back in SQLite's text
// form, so a REAL 3 reads "3.0".
QStringList row(db::Connection& conn, const QString& sql) {
  db::Statement st(conn, sql);
  QStringList out;
  // A query with no rows yields an empty list rather than a row of empties.
  if (!st.step()) return out;
  for (int i = 0; i < sqlite3_column_count(st.handle()); ++i) {
    const auto* t = sqlite3_column_text(st.handle(), i);
    // SQL NULL gives a null pointer here and becomes a null QString. Since a null QString compares
    // equal to "", these rows cannot tell NULL from an empty string.
    out << (t ? QString::fromUtf8(reinterpret_cast<const char*>(t)) : QString());
  }
  return out;
}

// The transfer window's template, and a row of it.
const QString kTransferTemplate = QStringLiteral(
    "select top 1 id,调出仓库,调入仓库,调拨日期,调拨数量,调拨单价, 商品大类,商品名称,商品规格,商品编码,"
    "经手人,备注 from ckDB");
// Only 8 of the template's columns appear as headers. id, 调拨单价, 经手人 and 备注 are left out of the
// sheet, and the imports still succeed.
const QStringList kTransferHeader = {"调出仓库", "调入仓库", "调拨日期", "调拨数量",
                                     "商品大类", "商品名称", "商品规格", "商品编码"};
// The size cell is a single space, while the stocked A1 has an empty 商品规格. This shows that such a
// row still matches that product.
QStringList transferRow(const QString& from, const QString& to, const QString& quantity,
                        const QString& code = QStringLiteral("A1")) {
  return {from,
          to,
          QStringLiteral("2024-03-01"),
          quantity,
          QStringLiteral("杯具"),
          QStringLiteral("茶杯"),
          QStringLiteral(" "),
          code};
}

// 总仓库 holds 10 of A1, and the shop switch "不允许负库存出货" is on.
void tenInStockSwitchOn(db::Connection& conn) {
  // The `cjyhpwd` row with `fkc` set to 1 is what the comment above calls the switch being on.
  conn.execute(QStringLiteral("INSERT INTO cjyhpwd (pwd, fkc) VALUES ('', 1)"));
  // Stock is a single `ypRk` line of 10 in 总仓库. It is the only stock the transfer and sales checks
  // can count.
  conn.execute(
      QStringLiteral("INSERT INTO ypRk (商品大类, 商品名称, 商品规格, 商品编码, 入库数量, 入库单价, 仓库) "
                     "VALUES ('杯具', '茶杯', '', 'A1', 10, 1, '总仓库')"));
}

// The two option sets differ only in the second field; that field is set for the return template's
// import.
const excelimport::Options kPurchase{true, false, 0, false, gate::superUser()};
const excelimport::Options kPurchaseReturn{true, true, 0, false, gate::superUser()};

}  // namespace

class TestExcelImport : public QObject {
  Q_OBJECT
 private slots:
  // A transfer row is checked as 增加 checks it, and a bad one refused by its row number
  // with nothing imported; 总仓库 holds 10 of A1.
  void transferRowsCheckedAsTheWindowChecks_data() {
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QString>("refusal");  // empty: imported
    // Every refusal in this table ends with the same cancellation text.
    const QString tail = QStringLiteral(",导入取消,请在EXCEL中改好后再导入;");
    // The header is sheet row 1, so the first data row is reported as 第2行.
    QTest::newRow("same source and destination")
        << QList<QStringList>{transferRow("总仓库", "总仓库", "1")}
        << QStringLiteral("检测到EXCEL第2行记录调出仓库和调入仓库相同") + tail;
    QTest::newRow("quantity below 0") << QList<QStringList>{transferRow("总仓库", "分店", "-4")}
                                      << QStringLiteral("检测到EXCEL第2行记录调拨数量\"-4\"应大于0") + tail;
    QTest::newRow("unknown code") << QList<QStringList>{transferRow("总仓库", "分店", "1", "ZZ")}
                                  << QStringLiteral("检测到EXCEL第2行记录商品编码\"ZZ\"不存在") + tail;
    // After the first row moves 8 of the 10 out of 总仓库, only 2 remain there. The second row's 3 is
    // therefore refused on 第3行, with the remaining 2 named in the message.
    QTest::newRow("beyond the stock with the rows before it")
        << QList<QStringList>{transferRow("总仓库", "分店", "8"), transferRow("总仓库", "分店", "3")}
        << QStringLiteral("检测到EXCEL第3行记录调拨数量3大于总仓库的库存数2,不能调拨") + tail;
    // A number the sums cannot hold exactly, or a fifth decimal, never reaches the table.
    QTest::newRow("quantity past the sums' bound")
        << QList<QStringList>{transferRow("总仓库", "分店", "99999999999")}
        << QStringLiteral("检测到EXCEL第2行记录调拨数量的数值太大，绝对值应小于10000000000") + tail;
    // Both a fifth decimal digit that is non-zero in 0.12345 and a lone one in 0.00001 are
    // refused.
    for (const char* fifth : {"0.12345", "0.00001"})
      QTest::addRow("a fifth decimal: %s", fifth)
          << QList<QStringList>{transferRow("总仓库", "分店", fifth)}
          << QStringLiteral("检测到EXCEL第2行记录调拨数量最多只能有4位小数") + tail;
    // Both rows give the code in lower case and the second moves 8 out of 分店. 分店 had none before,
    // so it passes only because the first row's transfer into 分店 is counted.
    QTest::newRow("within the stock, code in another letter case")
        << QList<QStringList>{transferRow("总仓库", "分店", "8", "a1"),
                              transferRow("分店", "东仓", "8", "a1")}
        << QString();
  }
  void transferRowsCheckedAsTheWindowChecks() {
    QFETCH(QList<QStringList>, rows);
    QFETCH(QString, refusal);
    NewDatabase d;
    tenInStockSwitchOn(d.conn());
    const excelimport::Outcome out =
        run(d.conn(), Sheet(QList<QStringList>{kTransferHeader} + rows), kTransferTemplate, byTheSuperUser());
    if (refusal.isEmpty()) {
      QCOMPARE(out.message, QStringLiteral("导入完成"));
      // Both rows are stored, and even the lower-case code is stored as A1. 商品大类 and 商品名称 come
      // through as they are.
      QCOMPARE(row(d.conn(), "SELECT count(*), min(商品编码), min(商品大类), min(商品名称) FROM ckdb"),
               (QStringList{"2", "A1", "杯具", "茶杯"}));
    } else {
      QCOMPARE(out.kind, excelimport::Outcome::Kind::Cancelled);
      QCOMPARE(out.message, refusal);
      // A refused row cancels the whole sheet, so the valid rows before it leave nothing behind
      // either.
      QCOMPARE(count(d.conn(), "ckdb"), 0);
    }
  }

  // Imported sales keep to the stock as 增加 does (the rows before counted), and a user
  // held to today's date imports today's lines only.
  void salesRowsKeepTheStockAndTheDate_data() {
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<bool>("todayOnly");
    QTest::addColumn<QString>("refusal");  // empty: imported
    const QString tail = QStringLiteral(",导入取消,请在EXCEL中改好后再导入;");
    const QString today = kNow.date().toString(Qt::ISODate);
    // Same counting as the transfers: 8 sold leaves 2 in 总仓库, so the second row's 3 is refused on
    // 第3行.
    QTest::newRow("beyond the stock with the rows before it")
        << QList<QStringList>{{"杯具", "茶杯", " ", "A1", "8", "1", "总仓库", today},
                              {"杯具", "茶杯", " ", "a1", "3", "1", "总仓库", today}}
        << false << QStringLiteral("检测到EXCEL第3行记录出货数量3大于总仓库的库存数2,不能销售出货") + tail;
    // A warehouse cell of a single space is checked against all warehouses together; their 10 in
    // total is less than 11.
    QTest::newRow("no warehouse: all warehouses together")
        << QList<QStringList>{{"杯具", "茶杯", " ", "A1", "11", "1", " ", today}} << false
        << QStringLiteral("检测到EXCEL第2行记录出货数量11大于所有仓库的库存数10,不能销售出货") + tail;
    // Exactly the 10 in stock passes. The date is today, so the today-only option does not refuse
    // it either.
    QTest::newRow("within the stock")
        << QList<QStringList>{{"杯具", "茶杯", " ", "a1", "10", "1", "总仓库", today}} << true << QString();
    // With today-only set, 2024-03-01 differs from the date of `kNow`, 2024-03-05, and the row is
    // refused.
    QTest::newRow("another day for a user held to today")
        << QList<QStringList>{{"杯具", "茶杯", " ", "A1", "1", "1", "总仓库", "2024-03-01"}} << true
        << QStringLiteral("检测到EXCEL第2行记录出货日期\"2024-03-01\"不是当天日期,仅允许导入当天的记录") +
               tail;
  }
  void salesRowsKeepTheStockAndTheDate() {
    QFETCH(QList<QStringList>, rows);
    QFETCH(bool, todayOnly);
    QFETCH(QString, refusal);
    NewDatabase d;
    tenInStockSwitchOn(d.conn());
    const QStringList header = {"商品大类", "商品名称", "商品规格", "商品编码",
                                "出货数量", "出货单价", "仓库",     "出货日期"};
    // The fourth field carries the today-only flag from the test data.
    excelimport::Options options{true, false, 0, todayOnly, gate::superUser()};
    const excelimport::Outcome out =
        run(d.conn(), Sheet(QList<QStringList>{header} + rows), excelimport::salesTemplate(false), options);
    if (refusal.isEmpty()) {
      QCOMPARE(out.message, QStringLiteral("导入完成"));
      // One sale line is stored, with the lower-case code stored as A1.
      QCOMPARE(row(d.conn(), "SELECT count(*), min(商品编码) FROM ypck"), (QStringList{"1", "A1"}));
    } else {
      QCOMPARE(out.message, refusal);
      QCOMPARE(count(d.conn(), "ypck"), 0);
    }
  }

  void templateFieldsAndList() {
    NewDatabase d;
    const auto t = excelimport::parseTemplate(d.conn(), excelimport::purchaseTemplate(false));
    QVERIFY(t);
    QCOMPARE(t->table, QStringLiteral("yprk"));
    // The template has 16 fields, yet the list text below names 15. 进货数量 is `fields[6]` but sixth
    // in the list, so one field ahead of it is not listed.
    QCOMPARE(t->fields.size(), 16);
    QCOMPARE(t->fields[6].name, QStringLiteral("进货数量"));
    // A field has a sheet name and a table column, and they can differ: 进货数量 is written to 入库数量.
    QCOMPARE(t->fields[6].column, QStringLiteral("入库数量"));
    QCOMPARE(excelimport::fieldListText(*t),
             QStringLiteral(
                 "商品大类(*),商品名称(*),商品规格(*),商品编码(*),进货日期,进货数量(*),进货单价(*),合计,"
                 "已付金额,欠款金额,供货商,仓库,进货人,单据号,备注"));
    const auto partners =
        excelimport::parseTemplate(d.conn(), excelimport::partnerTemplate(QStringLiteral("客户")));
    QVERIFY(partners);
    // Only the start of the partner list is checked; required fields are marked "(*)" there too.
    QVERIFY(excelimport::fieldListText(*partners).startsWith(QStringLiteral("客户简称(*),主联系人,")));
    const auto book = excelimport::parseTemplate(d.conn(), excelimport::bookTemplate());
    QVERIFY(book);
    QCOMPARE(book->fields.first().name, QStringLiteral("ID"));
    // A template over a table that does not exist yields no template.
    QVERIFY(!excelimport::parseTemplate(d.conn(), QStringLiteral("select top 1 a from nosuchtable")));
  }

  // A sample sheet: title in row 1, headers in row 2, the quantity headed only "数量".
  void purchaseFromSampleSheet() {
    NewDatabase d;
    QStringList header = kGoodsHeader;
    // Of the quantity header only 数量 is left, and the sheet still imports.
    header[4] = QStringLiteral("数量");
    // Row 1 holds only a title in column 2. It is still given out as a row, and the header is
    // found in row 2 below it.
    Sheet sheet({{QString(), QStringLiteral("采购进货")},
                 header,
                 goodsRow(QStringLiteral("A1"), QStringLiteral("3"), QStringLiteral("2.5")),
                 goodsRow(QStringLiteral("O'B"), QStringLiteral("2"), QStringLiteral("1.15"), {}, {},
                          QStringLiteral("0.3"))});
    const auto out = run(d.conn(), sheet, excelimport::purchaseTemplate(false), kPurchase);
    QCOMPARE(out.kind, excelimport::Outcome::Kind::Imported);
    QCOMPARE(out.imported, 2);
    // With no total, paid or owed given: total 3 × 2.5 = 7.5, paid defaults to the whole total,
    // and owed is 0.
    QCOMPARE(row(d.conn(),
                 "SELECT 入库数量, 入库单价, 合计, 已付金额, 欠款金额, 入库日期, 供货商 FROM ypRk "
                 "WHERE 商品编码 = 'A1'"),
             (QStringList{"3.0", "2.5", "7.5", "7.5", "0.0", "2024-01-02", QStringLiteral("老王")}));
    QCOMPARE(row(d.conn(), "SELECT 合计, 已付金额, 欠款金额 FROM ypRk WHERE 商品编码 = 'O''B'"),
             (QStringList{"2.3", "2.0", "0.3"}));
    // One report row, stamped with `kNow`, counting 2 imported and 0 failed, with empty detail
    // columns.
    QCOMPARE(row(d.conn(), "SELECT 导入日期, 导入报告, 未知详情, 失败详情 FROM DRBG"),
             (QStringList{"2024-03-05 10:20:30", QStringLiteral("导入/tmp/进货.xlsx文件,成功2条,失败0条."),
                          "", ""}));
  }

  // A column headed with a field's own name fills it; another column that only shares
  // 数量 or 日期 with it (a stock count, a production date) never overwrites it, on
  // whichever side of it the column stands.
  void exactHeaderWinsOverNamesakes_data() {
    QTest::addColumn<bool>("namesakesFirst");
    QTest::newRow("namesakes after") << false;
    QTest::newRow("namesakes before") << true;
  }
  void exactHeaderWinsOverNamesakes() {
    QFETCH(bool, namesakesFirst);
    NewDatabase d;
    const QStringList extraHeader{QStringLiteral("库存数量"), QStringLiteral("生产日期")};
    const QStringList extraCells{QStringLiteral("100"), QStringLiteral("2023-06-30")};
    const QStringList line = goodsRow("A", "5", "2");
    // The two extra columns hold 100 and 2023-06-30. They go either before or after the real
    // headers, with their cells shifted alongside.
    Sheet sheet(namesakesFirst ? QList<QStringList>{extraHeader + kGoodsHeader, extraCells + line}
                               : QList<QStringList>{kGoodsHeader + extraHeader, line + extraCells});
    QCOMPARE(run(d.conn(), sheet, excelimport::purchaseTemplate(false), kPurchase).kind,
             excelimport::Outcome::Kind::Imported);
    // Quantity 5 rather than 100, total 5 × 2 = 10, and the date is the line's 2024-01-02 rather
    // than the production date.
    QCOMPARE(row(d.conn(), "SELECT 入库数量, 合计, 入库日期 FROM ypRk"),
             (QStringList{"5.0", "10.0", "2024-01-02"}));
  }

  void goodsAmounts_data() {
    QTest::addColumn<bool>("isReturn");
    QTest::addColumn<QStringList>("cells");  // quantity, price, total, paid, owed
    QTest::addColumn<QStringList>("stored");
    // Return: 5 at 10 is stored as quantity -5 and total -50. Paid defaults to the total, -50, and
    // owed is 0.
    QTest::newRow("return negated and derived")
        << true << QStringList{"5", "10", "", "", ""} << QStringList{"-5.0", "-50.0", "-50.0", "0.0"};
    // Total 100 with 30 owed makes paid 100 - 30 = 70.
    QTest::newRow("paid from total and owed")
        << false << QStringList{"1", "100", "100", "", "30"} << QStringList{"1.0", "100.0", "70.0", "30.0"};
    // 3 × 0.1 stores 0.3, and 0.3 - 0.1 stores 0.2, with no binary rounding trail.
    QTest::newRow("owed from total and paid")
        << false << QStringList{"3", "0.1", "", "0.1", ""} << QStringList{"3.0", "0.3", "0.1", "0.2"};
    // Return of 2 at 5: total -10. The given paid 4 is stored as -4, leaving owed -10 - (-4) = -6.
    QTest::newRow("return with given positive paid negated")
        << true << QStringList{"2", "5", "", "4", ""} << QStringList{"-2.0", "-10.0", "-4.0", "-6.0"};
    // A total of a 4-decimal price and quantity is their product as it stands.
    QTest::newRow("product of 4 decimals") << false << QStringList{"2.5", "1.2345", "", "", ""}
                                           << QStringList{"2.5", "3.08625", "3.08625", "0.0"};
  }
  void goodsAmounts() {
    QFETCH(bool, isReturn);
    QFETCH(QStringList, cells);
    QFETCH(QStringList, stored);
    NewDatabase d;
    QStringList header = kGoodsHeader;
    // For returns, quantity and price are headed 退货数量 and 退货单价; both are set through the comma
    // operator.
    if (isReturn) header[4] = QStringLiteral("退货数量"), header[5] = QStringLiteral("退货单价");
    Sheet sheet({header, goodsRow(QStringLiteral("C"), cells[0], cells[1], cells[2], cells[3], cells[4])});
    const auto out =
        run(d.conn(), sheet, excelimport::purchaseTemplate(isReturn), isReturn ? kPurchaseReturn : kPurchase);
    QCOMPARE(out.kind, excelimport::Outcome::Kind::Imported);
    QCOMPARE(row(d.conn(), "SELECT 入库数量, 合计, 已付金额, 欠款金额 FROM ypRk"), stored);
  }

  void newWarehouses() {
    NewDatabase d;
    const int before = count(d.conn(), "ckxx");
    Sheet sheet({kGoodsHeader, goodsRow("A", "1", "1", {}, {}, {}, QStringLiteral("东仓")),
                 goodsRow("B", "1", "1", {}, {}, {}, QStringLiteral("东仓")),
                 goodsRow("C", "1", "1", {}, {}, {}, QStringLiteral("总仓库")), goodsRow("D", "1", "1")});
    // Four lines name 东仓 twice, 总仓库 once and no warehouse once, and all four are imported.
    QCOMPARE(run(d.conn(), sheet, excelimport::purchaseTemplate(false), kPurchase).imported, 4);
    // Only one warehouse is added, so 东仓 is added once and 总仓库 is already in `ckxx` in a new
    // database.
    QCOMPARE(count(d.conn(), "ckxx"), before + 1);
    QCOMPARE(d.conn().scalar("SELECT count(*) FROM ckxx WHERE 仓库名称 = '东仓'").toInt(), 1);
    // The line without a warehouse stores NULL, not an empty string.
    QCOMPARE(d.conn().scalar("SELECT count(*) FROM ypRk WHERE 仓库 IS NULL").toInt(), 1);
  }

  void stopsBeforeAnyRow_data() {
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QString>("message");
    QStringList priceOnly = kGoodsHeader;
    // 数量 was accepted for the quantity, but 单价 does not stand in for 进货单价.
    priceOnly[5] = QStringLiteral("单价");
    QTest::newRow("单价 is not 进货单价")
        << priceOnly << QStringLiteral("EXCEL中缺少列名\"进货单价\"，请先在EXCEL中增加此列名后，再重新导入");
    QStringList noSpec = kGoodsHeader;
    noSpec[2] = QStringLiteral("规格");
    // Heading the size 规格 instead of 商品规格 also stops the import, naming 商品规格.
    QTest::newRow("product key") << noSpec
                                 << QStringLiteral(
                                        "EXCEL中缺少列名\"商品规格\"，请先在EXCEL中增加此列名后，再重新导入");
    // None of these headers is recognised, so no header row is found at all.
    QTest::newRow("no header row") << QStringList{"a", "b", "ID"}
                                   << QStringLiteral(
                                          "EXCEL中缺少要导入的表格对应的列名(标题行)，请先在EXCEL中增加"
                                          "列名(标题行)后，再重新导入");
  }
  void stopsBeforeAnyRow() {
    QFETCH(QStringList, header);
    QFETCH(QString, message);
    NewDatabase d;
    Sheet sheet({header, goodsRow("A", "1", "1")});
    const auto out = run(d.conn(), sheet, excelimport::purchaseTemplate(false), kPurchase);
    // A stop comes before any row is read: no goods rows and no report are written.
    QCOMPARE(out.kind, excelimport::Outcome::Kind::Stopped);
    QCOMPARE(out.message, message);
    QCOMPARE(count(d.conn(), "ypRk"), 0);
    QCOMPARE(count(d.conn(), "DRBG"), 0);
  }

  // A blank row in the used range cancels a goods import: nothing of it stays.
  void blankRowCancelsGoodsImport() {
    NewDatabase d;
    // The empty list adds no cells, so the reader gets sheet rows 2 and 4. The refusal names the
    // missing row 3.
    Sheet sheet({kGoodsHeader, goodsRow("A", "1", "1"), QStringList{}, goodsRow("B", "1", "1")});
    const auto out = run(d.conn(), sheet, excelimport::purchaseTemplate(false), kPurchase);
    QCOMPARE(out.kind, excelimport::Outcome::Kind::Cancelled);
    QCOMPARE(out.message,
             QStringLiteral("检测到EXCEL第3行记录商品编码为空,导入取消,请在EXCEL中输入好后再导入;"));
    QCOMPARE(count(d.conn(), "ypRk"), 0);
    // The report's summary and its 未知详情 both name row 3, the latter beginning with a space, while
    // 失败详情 stays empty.
    QCOMPARE(
        row(d.conn(), "SELECT 导入报告, 未知详情, 失败详情 FROM DRBG"),
        (QStringList{QStringLiteral("导入不成功,EXCEL第3行有空白的商品编码"),
                     QStringLiteral(" EXCEL第3行记录商品编码为空,导入取消,请在EXCEL中输入好后再导入;"), ""}));
  }

  // Rows the check pass refuses, each naming its row and field: the whole import is undone
  // (the warehouse a row before it named included) and the report says which row.
  void badRowsAreRefusedBeforeAnythingStays_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("message");
    QTest::newRow("supplier over 20")
        << 10 << QString(21, QChar(u'长')) << QStringLiteral("第3行记录供货商不能超过20个字符");
    QTest::newRow("name over 30") << 1 << QString(31, QChar(u'饼'))
                                  << QStringLiteral("第3行记录商品名称不能超过30个字符");
    QTest::newRow("paid above total")
        << 7 << QStringLiteral("150") << QStringLiteral("第3行记录已付金额大于合计");
    QTest::newRow("owed above total")
        << 8 << QStringLiteral("150") << QStringLiteral("第3行记录欠款金额大于合计");
    // 所有仓库 is refused as a warehouse name.
    QTest::newRow("warehouse named as every search list's word")
        << 9 << QStringLiteral("所有仓库") << QStringLiteral("第3行记录仓库名称不能为所有仓库");
    QTest::newRow("warehouse with a zero-width space")
        << 9 << QStringLiteral("西\u200b仓") << QStringLiteral("第3行记录仓库名称不能含有看不见的字符");
    QTest::newRow("quantity beyond what the sums hold")
        << 4 << QStringLiteral("10000000000") << QStringLiteral("第3行记录进货数量的值\"10000000000\"无效");
    QTest::newRow("quantity not a number")
        << 4 << QStringLiteral("三") << QStringLiteral("第3行记录进货数量的值\"三\"无效");
    // A fifth decimal is refused with the field's words, never dropped (a row that once
    // stored 0.00005 as 0.0 among the amounts above).
    QTest::newRow("price with a fifth decimal")
        << 5 << QStringLiteral("0.00005") << QStringLiteral("第3行记录进货单价最多只能有4位小数");
    QTest::newRow("quantity 0") << 4 << QStringLiteral("0") << QStringLiteral("第3行记录进货数量不能为0");
    // Names that show one way and sort another: right-to-left override, zero-width space,
    // byte-order mark, left-to-right mark.
    QTest::newRow("supplier with RLO")
        << 10 << QStringLiteral("\u202e老王") << QStringLiteral("第3行记录供货商不能含有看不见的字符");
    QTest::newRow("supplier with a zero-width space")
        << 10 << QStringLiteral("老\u200b王") << QStringLiteral("第3行记录供货商不能含有看不见的字符");
    QTest::newRow("supplier with a BOM")
        << 10 << QStringLiteral("\ufeff老王") << QStringLiteral("第3行记录供货商不能含有看不见的字符");
    QTest::newRow("supplier with LRM")
        << 10 << QStringLiteral("老王\u200e") << QStringLiteral("第3行记录供货商不能含有看不见的字符");
  }
  void badRowsAreRefusedBeforeAnythingStays() {
    QFETCH(int, column);
    QFETCH(QString, cell);
    QFETCH(QString, message);
    NewDatabase d;
    // The bad row starts valid: quantity 1, price 100, total 100. A paid or owed cell of 150 is
    // then above that total.
    QStringList bad = goodsRow("B", "1", "100", QStringLiteral("100"));
    bad[column] = cell;
    // The valid first row names a new warehouse, 新仓. Since the count of `ckxx` stays the same,
    // adding it is undone with the rest.
    Sheet sheet({kGoodsHeader, goodsRow("A", "1", "1", {}, {}, {}, QStringLiteral("新仓")), bad});
    const int warehouses = count(d.conn(), "ckxx");
    const auto out = run(d.conn(), sheet, excelimport::purchaseTemplate(false), kPurchase);
    QCOMPARE(out.kind, excelimport::Outcome::Kind::Cancelled);
    // Only part of the message is compared; the full text is printed if it is missing.
    QVERIFY2(out.message.contains(message), qPrintable(out.message));
    QCOMPARE(count(d.conn(), "ypRk"), 0);
    QCOMPARE(count(d.conn(), "ckxx"), warehouses);
    // A cancelled import still writes exactly one report row.
    QCOMPARE(count(d.conn(), "DRBG"), 1);
    QVERIFY(d.conn()
                .scalar("SELECT 导入报告 FROM DRBG")
                .toString()
                .startsWith(QStringLiteral("导入不成功,EXCEL第3行")));
  }

  // The paid amount at the total is taken; an empty 商品规格 is stored as '' as elsewhere.
  void paidUpToTotalAndEmptySize() {
    NewDatabase d;
    // Paid equal to the 2 × 50 = 100 total is accepted, leaving owed 0.
    QStringList line = goodsRow("A", "2", "50", QStringLiteral("100"), QStringLiteral("100"));
    line[2].clear();
    Sheet sheet({kGoodsHeader, line});
    QCOMPARE(run(d.conn(), sheet, excelimport::purchaseTemplate(false), kPurchase).kind,
             excelimport::Outcome::Kind::Imported);
    // `IS NOT NULL` is read back because `row` would show NULL and '' alike as "".
    QCOMPARE(row(d.conn(), "SELECT 商品规格 IS NOT NULL, 商品规格, 已付金额, 欠款金额 FROM ypRk"),
             (QStringList{"1", "", "100.0", "0.0"}));
  }

  // A stop asked for while the rows are read undoes what was written and writes no report.
  void stopWhileReadingLeavesNothing() {
    NewDatabase d;
    QList<QStringList> rows{kGoodsHeader};
    // 600 lines, so the import is still running when the stop is asked for.
    for (int i = 0; i < 600; ++i) rows << goodsRow(QStringLiteral("C%1").arg(i), "1", "1");
    const auto t = excelimport::parseTemplate(d.conn(), excelimport::purchaseTemplate(false));
    QVERIFY(t);
    Sheet sheet(rows);
    int steps = 0;
    excelimport::Progress stopAfterAWhile;
    // The step callback answers true on its first two calls and false on the third; false asks the
    // import to stop.
    stopAfterAWhile.step = [&](int, int) { return ++steps < 3; };
    const auto out =
        excelimport::importWorkbook(d.conn(), sheet, kPath, *t, kPurchase, kNow, stopAfterAWhile);
    QCOMPARE(out.kind, excelimport::Outcome::Kind::Stopped);
    // The stop message is only checked to contain 取消.
    QVERIFY(out.message.contains(QStringLiteral("取消")));
    QCOMPARE(count(d.conn(), "ypRk"), 0);
    QCOMPARE(count(d.conn(), "DRBG"), 0);
  }

  void dateCells_data() {
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("stored");
    // Dates separated by slashes, backslashes or points are all stored with dashes.
    QTest::newRow("slashes") << "2020/12/29"
                             << "2020-12-29";
    QTest::newRow("backslashes") << "2020\\12\\29"
                                 << "2020-12-29";
    QTest::newRow("points") << "2020.12.29"
                            << "2020-12-29";
    // One-digit month and day are padded to two digits.
    QTest::newRow("short parts") << "2020/1/5"
                                 << "2020-01-05";
    // A date with a time keeps its time.
    QTest::newRow("with time") << "2020-01-05 08:30:00"
                               << "2020-01-05 08:30:00";
    // An empty date cell takes the date of `kNow`.
    QTest::newRow("empty is today") << ""
                                    << "2024-03-05";
  }
  void dateCells() {
    QFETCH(QString, cell);
    QFETCH(QString, stored);
    NewDatabase d;
    Sheet sheet({kGoodsHeader, goodsRow("A", "1", "1", {}, {}, {}, {}, cell)});
    QCOMPARE(run(d.conn(), sheet, excelimport::purchaseTemplate(false), kPurchase).kind,
             excelimport::Outcome::Kind::Imported);
    QCOMPARE(d.conn().scalar("SELECT 入库日期 FROM ypRk").toString(), stored);
  }

  // The book has no required column; a blank row becomes a row dated today.
  void bookImport() {
    NewDatabase d;
    // The sheet holds a blank row that `Sheet` never gives out. The book import still counts it,
    // so 3 rows are imported.
    Sheet sheet(
        {{QStringLiteral("日期"), QStringLiteral("活动名称"), QStringLiteral("金额"), QStringLiteral("备注")},
         {"2024/2/1", QStringLiteral("房租"), "-1500.5", QStringLiteral("二月'")},
         {},
         {"", QStringLiteral("利息"), "12", ""}});
    const auto out = run(d.conn(), sheet, excelimport::bookTemplate(), byTheSuperUser());
    QCOMPARE(out.kind, excelimport::Outcome::Kind::Imported);
    QCOMPARE(out.imported, 3);
    // The first row keeps the negative amount and the quote in its remark as given.
    QCOMPARE(row(d.conn(), "SELECT 日期, 活动名称, 金额, 备注 FROM zjsz ORDER BY ID LIMIT 1"),
             (QStringList{"2024-02-01", QStringLiteral("房租"), "-1500.5", QStringLiteral("二月'")}));
    // The row after the first by ID is the blank one, dated today with no name and no amount.
    QCOMPARE(row(d.conn(), "SELECT 日期, 活动名称, 金额 FROM zjsz WHERE ID = (SELECT min(ID) + 1 FROM zjsz)"),
             (QStringList{"2024-03-05", "", ""}));
  }

  // Importing the same partner list twice appends nothing the second time.
  void partnersTwice() {
    NewDatabase d;
    Sheet sheet({{QStringLiteral("客户简称"), QStringLiteral("主联系人"), QStringLiteral("手机")},
                 {QStringLiteral("甲公司"), QStringLiteral("张三"), "139"},
                 {QStringLiteral("乙'公司"), QStringLiteral("李四"), ""}});
    const QString sql = excelimport::partnerTemplate(QStringLiteral("客户"));
    // Customers go in with the third option field 1; the rows are found below with Peotype '1'.
    const excelimport::Options customers{false, false, 1, false, gate::superUser()};
    auto first = run(d.conn(), sheet, sql, customers);
    QCOMPARE(first.imported, 2);
    QCOMPARE(d.conn().scalar("SELECT count(*) FROM KhGHS WHERE Peotype = '1'").toInt(), 2);
    // The second run matches both rows against the first run's partners. It imports none and skips
    // both, and the whole run still counts as imported.
    auto second = run(d.conn(), sheet, sql, customers);
    QCOMPARE(second.kind, excelimport::Outcome::Kind::Imported);
    QCOMPARE(second.imported, 0);
    QCOMPARE(second.skipped, 2);
    QCOMPARE(second.duplicateMessages.first(),
             QStringLiteral("客户简称:\"甲公司\" 主联系人:\"张三\",此联系人已存在,不导入"));
    QCOMPARE(d.conn().scalar("SELECT count(*) FROM KhGHS").toInt(), 2);
    // With `ORDER BY ID DESC`, the newest report is read, which is the second run's.
    const QStringList report = row(d.conn(), "SELECT 导入报告, 失败详情 FROM DRBG ORDER BY ID DESC");
    QCOMPARE(report[0], QStringLiteral("导入/tmp/进货.xlsx文件,成功0条,失败2条."));
    // The per-row details are joined with no separator between them.
    QCOMPARE(report[1],
             QStringLiteral("EXCEL第2行记录,客户简称:\"甲公司\" 主联系人:\"张三\",此联系人已存在,不导入"
                            "EXCEL第3行记录,客户简称:\"乙'公司\" 主联系人:\"李四\",此联系人已存在,不导入"));
    // The same name as a supplier is another partner.
    QCOMPARE(run(d.conn(), Sheet({{QStringLiteral("供货商简称")}, {QStringLiteral("甲公司")}}),
                 excelimport::partnerTemplate(QStringLiteral("供货商")), {false, false, 2})
                 .imported,
             1);
  }

  // A partner short name that looks like another one is refused with its row; nothing
  // of the sheet is imported.
  void partnerNameWithAnInvisibleCharacterIsRefused() {
    NewDatabase d;
    // The second name differs from the first only by a trailing zero-width space.
    Sheet sheet({{QStringLiteral("客户简称"), QStringLiteral("主联系人")},
                 {QStringLiteral("甲公司"), QStringLiteral("张三")},
                 {QStringLiteral("甲公司\u200b"), QStringLiteral("张三")}});
    const auto out =
        run(d.conn(), sheet, excelimport::partnerTemplate(QStringLiteral("客户")), {false, false, 1});
    QCOMPARE(out.kind, excelimport::Outcome::Kind::Cancelled);
    QVERIFY2(out.message.contains(QStringLiteral("第3行记录客户简称不能含有看不见的字符")),
             qPrintable(out.message));
    // The refusal on row 3 undoes the valid row 2 as well.
    QCOMPARE(d.conn().scalar("SELECT count(*) FROM KhGHS").toInt(), 0);
  }

  void longPathReportFits() {
    // With a 300-character path, the report is cut to 200 characters. The cut falls inside the
    // path, and the counts at its end are kept.
    const QString report = excelimport::successReport(QString(300, QChar('x')), 1, 0);
    QCOMPARE(report.size(), 200);
    QVERIFY(report.endsWith(QStringLiteral("xx文件,成功1条,失败0条.")));
  }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestExcelImport)
#include "test_excel_import.moc"
