// A file made by an older release is brought up to date at start: missing tables and
// columns, the data fixes, the default rows; a current file is left exactly as it is.

#include <QSet>
#include <QTest>
#include <optional>

#include "core/database.h"
#include "core/dataconn.h"
#include "platform/decimal.h"
#include "support/modal.h"
#include "support/newdatabase.h"
#include "support/tempfolder.h"
#include "test_database_fixture.h"

namespace {

// Upper-cases every name and sorts the result, so two lists match whatever their case or order;
// for example {"ypRk", "KhGHS"} becomes {"KHGHS", "YPRK"}.
QStringList upper(const QStringList& names) {
  QStringList out;
  for (const QString& n : names) out << n.toUpper();
  out.sort();
  return out;
}

}  // namespace

class TestDatabaseUpgrade : public QObject {
  Q_OBJECT

 private:
  // Emplaced in init and reset in cleanup, so each test starts with its own folder and leaves
  // nothing behind for the next test.
  std::optional<FreshProgramFolder> folder_;
  // The connection that PrepareDatabase leaves open; the tests read it only after calling
  // PrepareDatabase.
  db::Connection& conn() { return Frmdataconn->adoConn; }

  // Table -> column names of a file made new by this release.
  QMap<QString, QStringList> newFileColumns() {
    // The new file is built while `elsewhere` lives. The connection is reset at the end, before
    // `elsewhere` is destroyed on return, so it no longer points into that folder.
    TempProgramFolder elsewhere;
    resetFrmdataconn();
    PrepareDatabase();
    QMap<QString, QStringList> out;
    // Only the keys are upper-cased; the column lists keep their case and go through upper() when
    // they are compared.
    for (const QString& t : conn().tableNames()) out.insert(t.toUpper(), fixture::columnNames(conn(), t));
    resetFrmdataconn();
    return out;
  }

  // `extra` runs after the older release's statements and changes that file before the start sees
  // it, for example "delete from ypck" or "drop table userinfo".
  void prepareOlderFile(const QStringList& extra = {}) {
    fixture::buildFile(DatabaseFilePath(), fixture::olderReleaseStatements() + extra);
  }

 private slots:
  void init() { folder_.emplace(); }
  void cleanup() { folder_.reset(); }

  void olderFileGainsTablesAndColumns() {
    // Taken before the older file is written, because newFileColumns resets the shared connection.
    const QMap<QString, QStringList> current = newFileColumns();
    prepareOlderFile();
    ModalAnswer box(QMessageBox::Ok);
    PrepareDatabase();
    QCOMPARE(box.count(), 0);

    // The same tables, and below the same columns per table, ignoring case and order; the exact
    // order is checked only for the tables that follow.
    QCOMPARE(upper(conn().tableNames()), upper(current.keys()));
    for (auto it = current.cbegin(); it != current.cend(); ++it)
      QCOMPARE(upper(fixture::columnNames(conn(), it.key())), upper(it.value()));

    // Added columns follow the older ones, in the order the upgrade adds them.
    QCOMPARE(fixture::columnNames(conn(), "KhGHS"),
             QStringList({"PeoId", "Peocode", "PeoTel", "PeoEmail", "PeoQQ", "PeoContPeoname",
                          "PeoCompanyname", "PeoAddr", "PeoMemo", "Peotype", "仓库", "PeoDXTX", "Peomobil",
                          "Peofax", "Peowww", "Peopostcode", "Peosex", "Peojob", "Peoywy"}));
    // Skips the first seven columns and checks what follows in order, so the added rights columns
    // come after them.
    QCOMPARE(fixture::columnNames(conn(), "userinfo").mid(7),
             QStringList({"statright", "ckdbright", "ckglright", "Noeditright", "NoHKright", "DRexcelright",
                          "DCexcelright", "Nockqtyhright", "Sjbfright", "Sjhyright", "Zxsjright", "khglright",
                          "ggyhright", "ggrqright", "dbright", "SZright", "splrright"}));
    QCOMPARE(fixture::columnNames(conn(), "ypck").mid(12),
             QStringList({"是否还款", "已付金额", "单据号", "仓库", "客户"}));
    QCOMPARE(fixture::columnNames(conn(), "ypRk").mid(11),
             QStringList({"是否还款", "欠款金额", "已付金额", "单据号", "仓库", "供货商"}));
    QCOMPARE(fixture::columnNames(conn(), "hkjl").mid(9), QStringList({"rq", "spmc", "spgg", "spbm"}));

    // The quantity columns end as floating point, values kept.
    for (const auto& [table, column] : {std::pair{"ypck", "出库数量"}, std::pair{"ypRk", "入库数量"}})
      for (const db::ColumnInfo& c : conn().columns(table))
        if (c.name == QLatin1String(column)) QCOMPARE(c.declaredType, QStringLiteral("REAL"));

    // Data fixes and the rows that were there.
    QCOMPARE(fixture::rows(conn(), "select 入库数量, 合计, 欠款金额, 已付金额, 仓库 from ypRk order by ID"),
             QStringList({"10|60|0|60|总仓库", "-2|-12|0|-12|总仓库"}));
    QCOMPARE(fixture::rows(conn(), "select 出库数量, 合计, 已付金额, 欠款金额, 仓库 from ypck order by ID"),
             QStringList({"2|20|15|5|总仓库", "1|30|30|<null>|总仓库"}));
    QCOMPARE(fixture::rows(conn(), "select 金额, 仓库 from zjsz"), QStringList({"-800|总仓库"}));
    QCOMPARE(
        fixture::rows(conn(), "select Peocode, PeoTel, Peotype, 仓库, PeoDXTX from KhGHS order by PeoId"),
        QStringList({"老客户|123|1|<null>|0", "老供应商|456|2|<null>|0"}));
    QCOMPARE(fixture::rows(conn(), "select userId, rkright, kcright, statright, splrright from userinfo"),
             QStringList({"zhang|1|1|0|0"}));
    QCOMPARE(fixture::rows(conn(), "select PeoHYcode, HKJE, rq, spmc from hkjl"),
             QStringList({"老客户|5|<null>|<null>"}));
    // Default rows written by the upgrade: two in cydx and thirteen in hdmc. cjyhpwd stays empty.
    QCOMPARE(fixture::count(conn(), "cydx"), 2);
    QCOMPARE(fixture::count(conn(), "hdmc"), 13);
    QCOMPARE(fixture::count(conn(), "cjyhpwd"), 0);
  }

  void partnerColumnsAddedAsVarchar20_data() {
    QTest::addColumn<QString>("column");
    for (const char* c :
         {"仓库", "Peomobil", "Peofax", "Peowww", "Peopostcode", "Peosex", "Peojob", "Peoywy"})
      QTest::newRow(c) << QString::fromUtf8(c);
  }
  // The value is 20 characters long, then 21, so the declared width is enforced. A column added
  // any wider would accept the second update and fail the test.
  void partnerColumnsAddedAsVarchar20() {
    QFETCH(QString, column);
    prepareOlderFile();
    PrepareDatabase();
    const QString update = QStringLiteral("update KhGHS set %1 = ? where Peocode = '老客户'").arg(column);
    conn().execute(update, {QString(20, u'x')});
    QVERIFY_THROWS_EXCEPTION(db::Error, conn().execute(update, {QString(21, u'x')}));
  }

  // The paid amount of sales lines from before it existed: set from the total, then
  // corrected where paid plus owed exceeds price times quantity (rounded to 3 places,
  // halves to even), and the total rewritten as paid plus owed.
  void paidAmountFix_data() {
    QTest::addColumn<bool>("hadOwedColumn");
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("quantity");
    QTest::addColumn<double>("total");
    QTest::addColumn<QVariant>("owed");
    QTest::addColumn<QString>("paidAfter");
    QTest::addColumn<QString>("totalAfter");
    // A null QVariant, so the inserted owed amount is NULL.
    const QVariant none;
    // 10 x 2 = 20. Paid starts at 20, and 20 + 5 owed exceeds 20, so paid becomes 20 - 5 = 15 and
    // the total 15 + 5 = 20.
    QTest::newRow("over price x qty") << true << 10.0 << 2.0 << 20.0 << QVariant(5.0) << "15"
                                      << "20";
    // Paid 15 plus owed 5 equals 10 x 2, which does not exceed it, so paid keeps 15 and the total
    // becomes 20.
    QTest::newRow("exactly price x qty") << true << 10.0 << 2.0 << 15.0 << QVariant(5.0) << "15"
                                         << "20";
    QTest::newRow("owed missing") << true << 3.0 << 1.0 << 3.0 << none << "3"
                                  << "3";
    QTest::newRow("return line") << true << 10.0 << -2.0 << -20.0 << QVariant(-5.0) << "-20"
                                 << "-25";
    QTest::newRow("negative paid") << true << 10.0 << 1.0 << -5.0 << QVariant(20.0) << "-5"
                                   << "15";
    // 10 x 0 = 0, and 4 + 1 exceeds it, so paid becomes 0 - 1 = -1 and the total -1 + 1 = 0.
    QTest::newRow("zero quantity") << true << 10.0 << 0.0 << 4.0 << QVariant(1.0) << "-1"
                                   << "0";
    QTest::newRow("half to even, down") << true << 1.0005 << 1.0 << 2.0 << QVariant(0.0) << "1"
                                        << "1";
    QTest::newRow("half to even, up") << true << 1.0015 << 1.0 << 2.0 << QVariant(0.0) << "1.002"
                                      << "1.002";
    // Paid becomes 7.5 - 0.0005 = 7.4995, which rounds half to even up to 7.500 because 9 is odd.
    // The total is 7.5 + 0.0005.
    QTest::newRow("owed makes the half, up") << true << 2.5 << 3.0 << 8.0 << QVariant(0.0005) << "7.5"
                                             << "7.5005";
    // 7.5 - 0.0015 = 7.4985 rounds down to 7.498 because 8 is even. The total is 7.498 + 0.0015 =
    // 7.4995.
    QTest::newRow("owed makes the half, down") << true << 2.5 << 3.0 << 8.0 << QVariant(0.0015) << "7.498"
                                               << "7.4995";
    // 0.1 x 3 is not exactly 0.3 in binary; rounding to three places gives 0.3.
    QTest::newRow("binary product") << true << 0.1 << 3.0 << 1.0 << QVariant(0.0) << "0.3"
                                    << "0.3";
    QTest::newRow("no owed column yet") << false << 10.0 << 2.0 << 25.0 << none << "25"
                                        << "25";
  }
  void paidAmountFix() {
    QFETCH(bool, hadOwedColumn);
    QFETCH(double, price);
    QFETCH(double, quantity);
    QFETCH(double, total);
    QFETCH(QVariant, owed);
    QFETCH(QString, paidAfter);
    QFETCH(QString, totalAfter);
    // The older rows of ypck are deleted, so the one row inserted below is the only row the fix
    // touches.
    prepareOlderFile({QStringLiteral("delete from ypck")});
    {
      // Scoped, so this connection is closed before PrepareDatabase opens the same file.
      db::Connection old;
      old.setDatabasePath(DatabaseFilePath());
      // Removes the owed column, so this row's file looks as it did before that column existed.
      if (!hadOwedColumn) old.executeNative(QStringLiteral("alter table ypck drop column 欠款金额"));
      old.execute(QStringLiteral("alter table ypck alter 出库数量 FLOAT"));
      if (hadOwedColumn)
        old.execute(
            QStringLiteral("insert into ypck (出库单价, 出库数量, 合计, 欠款金额) values (?, ?, ?, ?)"),
            {price, quantity, total, owed});
      else
        old.execute(QStringLiteral("insert into ypck (出库单价, 出库数量, 合计) values (?, ?, ?)"),
                    {price, quantity, total});
    }
    PrepareDatabase();
    QCOMPARE(fixture::rows(conn(), "select 已付金额, 合计 from ypck"),
             QStringList{paidAfter + u'|' + totalAfter});
  }

  // A file this release made, holding many lines: the start neither rebuilds a table
  // nor writes anything, so its cost does not grow with the number of rows.
  void currentFileIsLeftExactlyAsItWas() {
    PrepareDatabase();
    {
      // One transaction around all 6000 inserts.
      db::Transaction tx(conn());
      for (int i = 0; i < 3000; ++i) {
        conn().execute(QStringLiteral("insert into ypck (商品名称, 出库数量, 合计) values (?, ?, ?)"),
                       {QStringLiteral("商品%1").arg(i % 50), 1.5, 3.0});
        conn().execute(QStringLiteral("insert into ypRk (商品名称, 入库数量, 合计) values (?, ?, ?)"),
                       {QStringLiteral("商品%1").arg(i % 50), 2.5, 5.0});
      }
      tx.commit();
    }
    // A rebuilt table would get a new root page, so this list shows a rebuild even where the rows
    // read back the same.
    const QStringList schemaBefore =
        fixture::rows(conn(), "select name, rootpage from sqlite_master order by name");
    conn().close();
    // Read after close, so the bytes are the file as the connection left it.
    const QByteArray before = fixture::readAll(DatabaseFilePath());
    // A file that is rewritten and then put in place would carry a new inode, even if its bytes
    // matched.
    const quint64 inode = fixture::inodeOf(DatabaseFilePath());

    resetFrmdataconn();
    PrepareDatabase();
    QCOMPARE(fixture::readAll(DatabaseFilePath()), before);
    QCOMPARE(fixture::inodeOf(DatabaseFilePath()), inode);
    QCOMPARE(fixture::rows(conn(), "select name, rootpage from sqlite_master order by name"), schemaBefore);
  }

  void emptiedDefaultTablesRefill() {
    PrepareDatabase();
    conn().execute(QStringLiteral("delete from hdmc"));
    conn().execute(QStringLiteral("delete from cydx"));
    // A row of the user's own in zjsz: the count of 1 below shows that no default rows are added
    // to that table.
    conn().execute(QStringLiteral("insert into zjsz (活动名称) values ('保留')"));
    resetFrmdataconn();
    PrepareDatabase();
    const QStringList hdmc = fixture::rows(conn(), "select ID, 活动类型, 活动名称 from hdmc order by ID");
    // Thirteen rows numbered 14 to 26.
    QCOMPARE(hdmc.size(), 13);
    QCOMPARE(hdmc.first(), QStringLiteral("14|经营收入|经营鼓励资金"));
    QCOMPARE(hdmc.last(), QStringLiteral("26|银行支出|银行取款"));
    QCOMPARE(fixture::rows(conn(), "select ID from cydx order by ID"), QStringList({"3", "4"}));
    QCOMPARE(fixture::count(conn(), "zjsz"), 1);

    // A table the user kept rows in is not refilled.
    conn().execute(QStringLiteral("delete from hdmc where ID > 14"));
    resetFrmdataconn();
    PrepareDatabase();
    QCOMPARE(fixture::count(conn(), "hdmc"), 1);
  }

  // A table the upgrade never creates is missing: the start fails with the engine's
  // message, and nothing of the upgrade stays in the file.
  void failedUpgradeLeavesTheFileAsItWas() {
    // The older file lacks userinfo, which the upgrade then alters without creating it.
    prepareOlderFile({QStringLiteral("drop table userinfo")});
    const QByteArray before = fixture::readAll(DatabaseFilePath());
    try {
      PrepareDatabase();
      QFAIL("the upgrade should fail");
    } catch (const db::Error& e) {
      QVERIFY2(e.message().contains(QLatin1String("userinfo")), qPrintable(e.message()));
    }
    // Closed before the read, so the comparison sees the file as the failed start left it.
    conn().close();
    QCOMPARE(fixture::readAll(DatabaseFilePath()), before);
  }
};

QTEST_MAIN(TestDatabaseUpgrade)
#include "test_database_upgrade.moc"
