// The transfer rules: the no-negative-stock test of an add and of an edit made at the
// moment of writing, writes that keep all or nothing, the range and search lists with
// typed text bound, the export without prices, and the product and price look-ups.

#include <QtTest>

#include "stock/transfer_fixture.h"
#include "stock/transfer_rules.h"
#include "support/refusal.h"

using transferfixture::Line;
using transferfixture::Transfers;

namespace {

transfer::TransferInput input(const QString& from, const QString& to, const QString& quantity,
                              const QString& spec = {}) {
  transfer::TransferInput in;
  in.source = from;
  in.destination = to;
  in.date = QDate(2024, 3, 1);
  in.quantity = quantity;
  in.price = QStringLiteral("2.5");
  in.productClass = QStringLiteral("杯具");
  in.name = QStringLiteral("茶杯");
  in.spec = spec;
  in.code = QStringLiteral("A1");
  in.handler = QStringLiteral("张三");
  return in;
}

// 张三 of the window, who may transfer, held to nothing.
gate::Actor clerk() {
  gate::Actor a{QStringLiteral("张三"), {}, QDate(2024, 3, 1)};
  // Only the transfer right is set; the other rights keep their default values, so no handler,
  // date or own-rows restriction applies unless a test adds one, as addRefusalOrder does with
  // FFixedHandler.
  a.rights.FCanTransfer = true;
  return a;
}

// Runs a built statement with its bound parameters and collects the id column of every row in
// result order, so a comparison checks both which rows match and the order the list gives them.
QStringList ids(db::Connection& conn, const transfer::Sql& sql) {
  db::Query q(&conn);
  q.open(sql.text, sql.params);
  QStringList out;
  for (q.first(); !q.eof(); q.next()) out << q.field(QStringLiteral("id")).asString();
  return out;
}

}  // namespace

class TestTransferRules : public QObject {
  Q_OBJECT
 private slots:
  // Each row gives the state of the no-negative-stock switch, the typed quantity and the expected
  // refusal, where an empty refusal means the add goes through.
  void addChecksStockAtWrite_data() {
    QTest::addColumn<bool>("check");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("never moved, covered") << true << "3"
                                          << "";
    // A quantity equal to the stock passes: only a quantity strictly above the stock is refused.
    QTest::newRow("exactly the stock") << true << "4"
                                       << "";
    // 4.5 is half a unit above the 4 in stock, so the refusal names both the typed 4.5 and the
    // stock 4.
    QTest::newRow("above the stock") << true << "4.5"
                                     << "您录入的出货数量4.5大于该商品现有库存数4，不能调拨";
    // With the switch off, 40 is written although only 4 are in stock.
    QTest::newRow("switch off") << false << "40"
                                << "";
  }
  // The source 分店 bought 10, sold 3, received 2 and sent 5 away: 4 in stock.
  void addChecksStockAtWrite() {
    QFETCH(bool, check);
    QFETCH(QString, quantity);
    QFETCH(QString, refusal);
    Transfers db;
    db.buy({.quantity = 10, .warehouse = QStringLiteral("分店")});
    // The 50 bought in 总仓库 must not count toward the stock of 分店; were warehouses mixed, the 4.5
    // row would pass.
    db.buy({.quantity = 50, .warehouse = QStringLiteral("总仓库")});
    db.sell({.quantity = 3, .warehouse = QStringLiteral("分店")});
    db.moved(QStringLiteral("A1"), {}, 2, QStringLiteral("总仓库"), QStringLiteral("分店"));
    db.moved(QStringLiteral("A1"), {}, 5, QStringLiteral("分店"), QStringLiteral("总仓库"));
    db.setNoNegativeStock(check);
    // Counting before the call lets the last comparison check that exactly one row is written on
    // success and none on a refusal.
    const int before = db.count();
    // refusalOf runs the call and yields its refusal text; it is compared with an empty string
    // when the add must succeed.
    const QString r = refusalOf([&] {
      transfer::addTransfer(db.conn(), input(QStringLiteral("分店"), QStringLiteral("总仓库"), quantity),
                            clerk());
    });
    QCOMPARE(r, refusal);
    QCOMPARE(db.count(), before + (r.isEmpty() ? 1 : 0));
  }

  // 分店 never held A1, so the zero-stock message is given instead of the above-stock one, and no
  // row is written.
  void addRefusesWithoutStockInTheSource() {
    Transfers db;
    db.buy({.quantity = 10, .warehouse = QStringLiteral("总仓库")});
    db.setNoNegativeStock(true);
    const QString r = refusalOf([&] {
      transfer::addTransfer(db.conn(), input(QStringLiteral("分店"), QStringLiteral("总仓库"), "1"), clerk());
    });
    QCOMPARE(r, QStringLiteral("该商品库存数为0,不能调拨"));
    QCOMPARE(db.count(), 0);
  }

  // The stored row must hold what was typed: 0.1 reads back as 0.1, an empty price becomes NULL
  // rather than 0, the date is kept in year-month-day form, and the remark loses only its outer
  // blanks while the quote and percent sign stay as typed.
  void addStoresExactValues() {
    Transfers db;
    db.buy({.quantity = 10});
    transfer::TransferInput in =
        input(QStringLiteral("总仓库"), QStringLiteral("分店"), QStringLiteral("0.1"));
    // The price is optional: an empty price is stored as NULL instead of being refused.
    in.price = QString();
    in.remark = QStringLiteral(" 它's 50% ");
    const qint64 id = transfer::addTransfer(db.conn(), in, clerk());
    db::Query q(&db.conn());
    q.open(QStringLiteral("select * from ckdb where ID=?"), {id});
    q.first();
    QCOMPARE(q.field(QStringLiteral("调拨数量")).asString(), QStringLiteral("0.1"));
    QVERIFY(q.field(QStringLiteral("调拨单价")).isNull());
    QCOMPARE(q.field(QStringLiteral("调拨日期")).asString(), QStringLiteral("2024-03-01"));
    QCOMPARE(q.field(QStringLiteral("备注")).asString(), QStringLiteral("它's 50%"));
  }

  // Bad input is refused with a message naming the field, by 增加 and 修改 alike, before
  // anything is written.
  void badInputIsRefusedBeforeWriting_data() {
    // field names which member of TransferInput the row replaces; every other member keeps the
    // valid value from input.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("refusal");
    // An empty box, a lone point and letters all fail to parse and share one not-a-number message.
    QTest::newRow("quantity empty") << "quantity"
                                    << ""
                                    << "调拨数量输入有误,应为数字！";
    QTest::newRow("quantity point") << "quantity"
                                    << "."
                                    << "调拨数量输入有误,应为数字！";
    QTest::newRow("quantity letters") << "quantity"
                                      << "abc"
                                      << "调拨数量输入有误,应为数字！";
    QTest::newRow("quantity 0") << "quantity"
                                << "0"
                                << "调拨数量应大于0！";
    // A fifth decimal is refused as such, never dropped to a 0 that "应大于0" refuses.
    QTest::newRow("quantity below the unit") << "quantity"
                                             << "0.00004"
                                             << "调拨数量最多只能有4位小数！";
    // A negative quantity parses, so it gets the greater-than-zero message rather than the
    // not-a-number one.
    QTest::newRow("quantity negative") << "quantity"
                                       << "-2"
                                       << "调拨数量应大于0！";
    QTest::newRow("price point") << "price"
                                 << "."
                                 << "调拨单价输入有误,应为数字！";
    QTest::newRow("price letters") << "price"
                                   << "abc"
                                   << "调拨单价输入有误,应为数字！";
    // A decimal comma is not read as a decimal point, unlike the full-width forms accepted in
    // typedNumbersAreStoredAsMeant.
    QTest::newRow("price decimal comma") << "price"
                                         << "1,5"
                                         << "调拨单价输入有误,应为数字！";
    QTest::newRow("price negative") << "price"
                                    << "-1"
                                    << "调拨单价不能小于0！";
    // A source of one blank counts as empty, so warehouse names are trimmed before the empty test.
    QTest::newRow("source empty") << "source"
                                  << " "
                                  << "调出仓库不能为空！";
    QTest::newRow("destination empty") << "destination"
                                       << ""
                                       << "调入仓库不能为空！";
    // The destination 总仓库 equals the source set by input.
    QTest::newRow("same warehouses") << "destination"
                                     << "总仓库"
                                     << "调出仓库和调入仓库不能相同";
    // The source " 分店 " equals the destination 分店 once trimmed, so the comparison is made on
    // trimmed names.
    QTest::newRow("same warehouses, blanks") << "source"
                                             << " 分店 "
                                             << "调出仓库和调入仓库不能相同";
    QTest::newRow("unknown code") << "code"
                                  << "NOPE"
                                  << "您输入的商品编码不存在，请重新输入";
    // 21 characters are one past the 20 allowed; the 51 of handler and remark are one past their
    // 50.
    QTest::newRow("destination too long")
        << "destination" << QString(21, u'仓') << "调入仓库不能超过20个字符";
    QTest::newRow("handler too long") << "handler" << QString(51, u'人') << "经手人不能超过50个字符";
    QTest::newRow("remark too long") << "remark" << QString(51, u'x') << "备注不能超过50个字符";
  }
  void badInputIsRefusedBeforeWriting() {
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, refusal);
    Transfers db;
    // 分店 is entered as a known warehouse so that only the probed field can cause the refusal.
    db.conn().execute(QStringLiteral("insert into ckxx (仓库名称) values ('分店')"));
    db.buy({.quantity = 10});
    // A stored row of 1 from 总仓库 to 分店 gives changeTransfer a real target; the fixture stores it
    // with price 2, which the last check relies on.
    const qint64 id =
        db.row(QStringLiteral("总仓库"), QStringLiteral("分店"), 1, QStringLiteral("2024-01-01"));
    transfer::TransferInput in = input(QStringLiteral("总仓库"), QStringLiteral("分店"), QStringLiteral("1"));
    if (field == QLatin1String("quantity")) in.quantity = value;
    if (field == QLatin1String("price")) in.price = value;
    if (field == QLatin1String("source")) in.source = value;
    if (field == QLatin1String("destination")) in.destination = value;
    if (field == QLatin1String("handler")) in.handler = value;
    if (field == QLatin1String("remark")) in.remark = value;
    if (field == QLatin1String("code")) in.code = value;  // the class a stale panel still shows

    // The add and the change of the same input must be refused with the same text.
    QCOMPARE(refusalOf([&] { transfer::addTransfer(db.conn(), in, clerk()); }), refusal);
    QCOMPARE(refusalOf([&] { transfer::changeTransfer(db.conn(), id, in, clerk()); }), refusal);
    // The one stored row is still there with its quantity, warehouses and price unchanged, so the
    // refused change wrote nothing.
    QCOMPARE(db.count(), 1);
    QCOMPARE(db.count(QStringLiteral("调拨数量=1 and 调出仓库='总仓库' and 调入仓库='分店' and 调拨单价=2")),
             1);
  }

  // What the user may type besides plain digits is stored as the number it means.
  void typedNumbersAreStoredAsMeant() {
    // The full-width digits of "１２" and the ideographic full stop in "2。5" are read as 12 and 2.5
    // and stored as those numbers.
    Transfers db;
    db.conn().execute(QStringLiteral("insert into ckxx (仓库名称) values ('分店')"));
    db.buy({.quantity = 20});
    transfer::TransferInput in =
        input(QStringLiteral("总仓库"), QStringLiteral("分店"), QStringLiteral("１２"));
    in.price = QStringLiteral("2。5");
    const QString r = refusalOf([&] { transfer::addTransfer(db.conn(), in, clerk()); });
    QVERIFY2(r.isEmpty(), qPrintable(r));
    QCOMPARE(db.count(QStringLiteral("调拨数量=12 and 调拨单价=2.5")), 1);
    // With the stock check on, full-width digits are tested as the quantity they are.
    db.setNoNegativeStock(true);
    // The first add took 12 of the 20 out of 总仓库, leaving 8, so the full-width 9 is refused with 9
    // and 8 in the message.
    in.quantity = QStringLiteral("９");
    QCOMPARE(refusalOf([&] { transfer::addTransfer(db.conn(), in, clerk()); }),
             QStringLiteral("您录入的出货数量9大于该商品现有库存数8，不能调拨"));
  }

  // Each row gives the source after the edit, the spec, the new quantity and whether the edit may
  // pass.
  void editGivesBackTheRowsOwnQuantity_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("spec");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<bool>("ok");
    // 分店 holds 10 - 4 (this row) = 6 of A1; 总仓库 holds 3 + 4 (this row) = 7, of which
    // the 4 this row brought in leave with the edit that makes 总仓库 the source.
    QTest::newRow("same source, stock plus own") << "分店"
                                                 << ""
                                                 << "10" << true;
    QTest::newRow("same source, above") << "分店"
                                        << ""
                                        << "10.5" << false;
    // As the source, 总仓库 holds 7, of which 4 came with this row; the edit takes that inflow away,
    // leaving 3, so 3 passes while 7 and 8 fail.
    QTest::newRow("other source, its stock without the row") << "总仓库"
                                                             << ""
                                                             << "3" << true;
    QTest::newRow("other source, the row's own inflow") << "总仓库"
                                                        << ""
                                                        << "7" << false;
    QTest::newRow("other source, not own") << "总仓库"
                                           << ""
                                           << "8" << false;
    // Another spec is another product: its stock in 分店 is 0 and it gets no share of the row's own
    // 4, so even 1 is refused.
    QTest::newRow("other product, not own") << "分店"
                                            << "大"
                                            << "1" << false;
  }
  void editGivesBackTheRowsOwnQuantity() {
    QFETCH(QString, source);
    QFETCH(QString, spec);
    QFETCH(QString, quantity);
    QFETCH(bool, ok);
    Transfers db;
    db.buy({.quantity = 10, .warehouse = QStringLiteral("分店")});
    db.buy({.quantity = 3, .warehouse = QStringLiteral("总仓库")});
    // A purchase of 0 makes the spec 大 exist as a product while holding no stock.
    db.buy({.spec = QStringLiteral("大"), .quantity = 0, .warehouse = QStringLiteral("分店")});
    const qint64 id =
        db.row(QStringLiteral("分店"), QStringLiteral("总仓库"), 4, QStringLiteral("2024-01-01"));
    // The destination is whichever warehouse is not the source, so the same-warehouse refusal
    // never interferes.
    const QString to = source == QStringLiteral("分店") ? QStringLiteral("总仓库") : QStringLiteral("分店");
    db.setNoNegativeStock(true);
    const QString r = refusalOf(
        [&] { transfer::changeTransfer(db.conn(), id, input(source, to, quantity, spec), clerk()); });
    QCOMPARE(r.isEmpty(), ok);
    if (!ok) QCOMPARE(r, QStringLiteral("修改后该商品的库存数将为负数,此次修改不成功"));
    // A successful edit replaces the row's quantity 4, so no row of 4 remains; a refused edit
    // leaves it as it was.
    QCOMPARE(db.count(QStringLiteral("调拨数量=4")), ok ? 0 : 1);
  }

  // Deleting two of three rows in one call removes exactly those two and leaves the third.
  void deleteIsAllOrNothing() {
    Transfers db;
    const qint64 a =
        db.row(QStringLiteral("总仓库"), QStringLiteral("分店"), 1, QStringLiteral("2024-01-01"));
    const qint64 b =
        db.row(QStringLiteral("总仓库"), QStringLiteral("分店"), 2, QStringLiteral("2024-01-01"));
    db.row(QStringLiteral("总仓库"), QStringLiteral("分店"), 3, QStringLiteral("2024-01-01"));
    QCOMPARE(refusalOf([&] { transfer::deleteTransfers(db.conn(), {a, b}, clerk()); }), QString());
    QCOMPARE(db.count(), 1);
  }

  // The rows fix the order of the checks: each row breaks one rule while the rules checked after
  // it may also be broken, so the message shows which check runs first.
  void addRefusalOrder_data() {
    QTest::addColumn<QString>("handler");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("productClass");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("refusal");
    // With FFixedHandler another handler is refused first, even though the destination equals the
    // source and class and code are empty.
    QTest::newRow("other handler first")
        << "李四"
        << "分店"
        << ""
        << ""
        << "您已设置了\"不允许更改经手人的名称\"的权限，仅允许增加经手人为:张三的记录";
    // " 分店 " equals the source once trimmed; the warehouse refusal comes before any test of the
    // empty code.
    QTest::newRow("same warehouses") << "张三"
                                     << " 分店 "
                                     << ""
                                     << ""
                                     << "调出仓库和调入仓库不能相同";
    // With the class empty, an unknown code gets the not-found message, so the class is not
    // checked before the code.
    QTest::newRow("unknown code") << "张三"
                                  << "总仓库"
                                  << ""
                                  << "X"
                                  << "您输入的商品编码不存在，请重新输入";
    // A blank code with the class filled gets the empty-code message, which is distinct from the
    // not-found one.
    QTest::newRow("empty code") << "张三"
                                << "总仓库"
                                << "杯具"
                                << " "
                                << "调出商品编码不能为空";
    QTest::newRow("passes") << "张三"
                            << "总仓库"
                            << "杯具"
                            << "A1"
                            << "";
  }
  void addRefusalOrder() {
    QFETCH(QString, handler);
    QFETCH(QString, destination);
    QFETCH(QString, productClass);
    QFETCH(QString, code);
    QFETCH(QString, refusal);
    Transfers db;
    db.buy({.quantity = 10});
    transfer::TransferInput in = input(QStringLiteral("分店"), destination, "1");
    in.handler = handler;
    in.productClass = productClass;
    in.code = code;
    gate::Actor fixed = clerk();
    // FFixedHandler holds the actor to adding rows under their own name as handler.
    fixed.rights.FFixedHandler = true;
    QCOMPARE(refusalOf([&] { transfer::addTransfer(db.conn(), in, fixed); }), refusal);
  }

  // year "0" means every year and period "0" the whole year; a plain number is a month and
  // "month-day" a single day; remarks lists the rows expected, newest first.
  void rangeLists_data() {
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("period");
    QTest::addColumn<QStringList>("remarks");
    QTest::addColumn<QString>("caption");
    QTest::newRow("all") << "0"
                         << "0" << QStringList{"d", "c", "b", "a"} << "全部调拨记录合计";
    QTest::newRow("year") << "2024"
                          << "0" << QStringList{"d", "c", "b"} << "2024年调拨记录合计";
    QTest::newRow("month") << "2024"
                           << "3" << QStringList{"d", "c"} << "2024年3月调拨记录合计";
    // Row d carries a time of day and still falls within its day.
    QTest::newRow("day with time") << "2024"
                                   << "3-5" << QStringList{"d"} << "2024年3月5日调拨记录合计";
  }
  void rangeLists() {
    QFETCH(QString, year);
    QFETCH(QString, period);
    QFETCH(QStringList, remarks);
    QFETCH(QString, caption);
    Transfers db;
    // Row a lies in the year before, b in another month of the year, c and d in the month, d on
    // the day, and e on that same day under another handler.
    db.row(QStringLiteral("总仓库"), QStringLiteral("分店"), 1, QStringLiteral("2023-12-31"), "张三", "a");
    db.row(QStringLiteral("总仓库"), QStringLiteral("分店"), 1, QStringLiteral("2024-01-31"), "张三", "b");
    db.row(QStringLiteral("总仓库"), QStringLiteral("分店"), 1, QStringLiteral("2024-03-31"), "张三", "c");
    db.row(QStringLiteral("总仓库"), QStringLiteral("分店"), 1, QStringLiteral("2024-03-05 10:30:00"), "张三",
           "d");
    db.row(QStringLiteral("总仓库"), QStringLiteral("分店"), 1, QStringLiteral("2024-03-05"), "李四", "e");
    // Passing the user's name restricts the list to that handler's rows, so e never appears in any
    // row of the table.
    const transfer::Sql sql = transfer::rangeListSql({year, period}, QStringLiteral("张三"));
    db::Query q(&db.conn());
    q.open(sql.text, sql.params);
    QStringList got;
    for (q.first(); !q.eof(); q.next()) got << q.field(QStringLiteral("备注")).asString();
    QCOMPARE(got, remarks);
    QCOMPARE(transfer::rangeCaption({year, period}), caption);
  }

  // 3 × 0.1 must read back as 0.3, so the amount column carries no binary rounding into its text.
  void listAmountIsExact() {
    Transfers db;
    db.conn().execute(QStringLiteral("insert into ckdb (调拨数量, 调拨单价) values (3, 0.1)"));
    db::Query q(&db.conn());
    // Year and period "0" with no user name give the whole, unrestricted list.
    const transfer::Sql sql = transfer::rangeListSql({"0", "0"}, {});
    q.open(sql.text, sql.params);
    q.first();
    QCOMPARE(q.field(QStringLiteral("调拨合计金额")).asString(), QStringLiteral("0.3"));
  }

  // The remark is matched whole after trimming, with its quote and percent sign taken literally:
  // "O'Neil 50" is not caught by the percent sign acting as a wildcard.
  void searchMatchesTypedTextLiterally() {
    Transfers db;
    const qint64 quote = db.row("总仓库", "分店", 1, "2024-03-05", "张三", "O'Neil 5%");
    db.row("总仓库", "分店", 1, "2024-03-05", "张三", "O'Neil 50");
    const qint64 other = db.row("分店", "总仓库", 1, "2024-03-06", "李四", "x");
    // A row with warehouses and a remark but no product, which no search may return.
    db.conn().execute(
        QStringLiteral("insert into ckdb (调出仓库, 调入仓库, 备注) values ('分店', '总仓库', 'x')"));

    transfer::SearchCriteria c;
    c.remark = QStringLiteral(" O'Neil 5% ");
    QCOMPARE(ids(db.conn(), transfer::searchSql(c, {}).list), QStringList{QString::number(quote)});

    transfer::SearchCriteria bySource;
    bySource.source = QStringLiteral("分店");
    // The row without a product never matches.
    QCOMPARE(ids(db.conn(), transfer::searchSql(bySource, {}).list), QStringList{QString::number(other)});

    transfer::SearchCriteria day;
    // A day period keeps only the rows dated that day.
    day.period = analysis::Period{analysis::PeriodKind::Day, QDate(2024, 3, 6)};
    QCOMPARE(ids(db.conn(), transfer::searchSql(day, {}).list), QStringList{QString::number(other)});
    // Empty criteria with a user name keep only that handler's rows.
    QCOMPARE(ids(db.conn(), transfer::searchSql(transfer::SearchCriteria{}, QStringLiteral("李四")).list),
             QStringList{QString::number(other)});
  }

  void exportWithoutPrice() {
    Transfers db;
    const qint64 mine = db.row("总仓库", "分店", 1, "2024-03-05", "张三", "m");
    const qint64 theirs = db.row("总仓库", "分店", 1, "2024-03-05", "李四", "t");
    // With no filter and no user, every row comes back, highest id first.
    const transfer::Sql all = transfer::exportWithoutPriceSql(std::nullopt, {});
    QCOMPARE(ids(db.conn(), all), (QStringList{QString::number(theirs), QString::number(mine)}));
    db::Query q(&db.conn());
    q.open(all.text, all.params);
    // The export's result carries neither the price nor the amount column.
    QVERIFY(!q.hasField(QStringLiteral("调拨单价")) && !q.hasField(QStringLiteral("调拨合计金额")));
    // A user who sees only his own rows never exports the others.
    QCOMPARE(ids(db.conn(), transfer::exportWithoutPriceSql(std::nullopt, QStringLiteral("张三"))),
             QStringList{QString::number(mine)});
    transfer::SearchCriteria c;
    c.remark = QStringLiteral("t");
    // The filter part of searchSql plugs into the export, so the export keeps the conditions of a
    // search.
    QCOMPARE(ids(db.conn(), transfer::exportWithoutPriceSql(transfer::searchSql(c, {}).filter, {})),
             QStringList{QString::number(theirs)});
  }

  void productAndPrice() {
    Transfers db;
    db.buy({.spec = QStringLiteral("小"),
            .warehouse = QStringLiteral("分店"),
            .price = 5,
            .date = "2024-01-01"});
    db.buy({.spec = QStringLiteral("小"),
            .warehouse = QStringLiteral("分店"),
            .price = 6,
            .date = "2024-02-01"});
    // This purchase of 小 is the newest, at 9, yet has quantity -1; unitPrice still gives 6, so
    // this row is passed over.
    db.buy({.spec = QStringLiteral("小"),
            .quantity = -1,
            .warehouse = QStringLiteral("分店"),
            .price = 9,
            .date = "2024-03-01"});
    db.buy({.spec = QStringLiteral("大"),
            .warehouse = QStringLiteral("总仓库"),
            .price = 7,
            .date = "2024-01-01"});
    // The spec 中 exists only through a transfer, so it is a third spec with no purchase price.
    db.moved(QStringLiteral("A1"), QStringLiteral("中"), 1, QStringLiteral("总仓库"), QStringLiteral("分店"));

    const auto p = transfer::productOfCode(db.conn(), QStringLiteral("A1"));
    QVERIFY(p);
    QCOMPARE(p->name, QStringLiteral("茶杯"));
    // The specs come from purchases and transfers alike: 小, 大 and 中.
    QCOMPARE(p->specs.size(), 3);
    // A code carrying quote-and-or text finds nothing, so the code is bound as a value and not
    // read as part of the statement.
    QVERIFY(!transfer::productOfCode(db.conn(), QStringLiteral("A1' or '1'='1")));

    QCOMPARE(transfer::unitPrice(db.conn(), "分店", "A1", "小"), QStringLiteral("6"));
    // 大 was bought only in 总仓库, yet the price asked for 分店 is 7: without a purchase in the
    // warehouse, any warehouse's purchase serves.
    QCOMPARE(transfer::unitPrice(db.conn(), "分店", "A1", "大"), QStringLiteral("7"));  // any warehouse
    // 中 was never bought, so no price is found and the result is empty.
    QCOMPARE(transfer::unitPrice(db.conn(), "分店", "A1", "中"), QString());
    QCOMPARE(transfer::unitPriceInWarehouse(db.conn(), "总仓库", "A1"), QStringLiteral("7"));
    // An unknown warehouse gives an empty price.
    QCOMPARE(transfer::unitPriceInWarehouse(db.conn(), "仓库X", "A1"), QString());
  }
};

QTEST_MAIN(TestTransferRules)
#include "test_transfer_rules.moc"
