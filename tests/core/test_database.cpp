// A new program folder, the table look-ups, the exclusive hold on the file, a failing
// first open, and the legacy file name.

#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <optional>

#include "core/database.h"
#include "core/dataconn.h"
#include "core/programfolder.h"
#include "support/modal.h"
#include "support/newdatabase.h"
#include "support/tempfolder.h"
#include "test_database_fixture.h"

namespace {

// The columns of a new file, table by table, as the schema defines them.
const QList<QPair<QString, QString>> kNewFileTables = {
    {"dxzc", "ID counter, 序列号 varchar(200), 密码 varchar(200), 签名 varchar(200)"},
    {"cydx", "ID counter, 短信内容 varchar(255)"},
    {"DRBG", "ID counter, 导入日期 datetime, 导入报告 varchar(200), 未知详情 memo, 失败详情 memo"},
    {"ckdb",
     "ID counter, 调出仓库 varchar(20), 调入仓库 varchar(20), 调拨日期 datetime, 调拨数量 float, "
     "调拨单价 float, 商品大类 varchar(30), 商品名称 varchar(30), 商品规格 varchar(30), "
     "商品编码 varchar(30), 经手人 varchar(50), 备注 varchar(50)"},
    {"ckxx",
     "ID counter, 仓库名称 varchar(20), 负责人 varchar(20), 联系电话 varchar(20), 仓库地址 varchar(50), "
     "默认仓库 bit, 备注 varchar(50)"},
    {"cjyhpwd", "pwd varchar(20), fkc bit"},
    {"KhGHS",
     "PeoId counter, Peocode varchar(20), PeoTel varchar(30), PeoEmail varchar(20), PeoQQ varchar(20), "
     "PeoContPeoname varchar(10), PeoCompanyname varchar(40), PeoAddr varchar(60), Peomobil varchar(60), "
     "Peofax varchar(60), Peowww varchar(60), Peopostcode varchar(60), Peosex varchar(60), "
     "Peojob varchar(60), Peoywy varchar(60), 仓库 varchar(20), PeoMemo varchar(60), PeoDXTX bit, "
     "Peotype varchar(2)"},
    {"userinfo",
     "userId key(20), userPass varchar(20), userName varchar(20), rkright bit, ckright bit, "
     "ckdbright bit, kcright bit, splrright bit, yhright bit, khglright bit, statright bit, SZright bit, "
     "Noeditright bit, NoHKright bit, Nockqtyhright bit, Sjbfright bit, Sjhyright bit, ggyhright bit, "
     "DRexcelright bit, Dcexcelright bit, ckglright bit, ggrqright bit, dbright bit, Zxsjright bit"},
    {"ypck",
     "ID counter, 商品大类 varchar(30), 商品名称 varchar(30), 商品规格 varchar(30), 商品编码 varchar(30), "
     "出库单价 float, 出库数量 float, 合计 float, 已付金额 float, 欠款金额 float, 客户 varchar(20), "
     "出库人 varchar(20), 出库日期 datetime, 仓库 varchar(20), 是否还款 bit, 备注 varchar(50), "
     "单据号 varchar(20)"},
    {"ypcktemp",
     "ID counter, 商品大类 varchar(30), 商品名称 varchar(30), 商品规格 varchar(30), "
     "商品编码 varchar(30), 出库单价 float, 出库数量 float, 合计 float, 已付金额 float, 欠款金额 float, "
     "客户 varchar(20), 出库人 varchar(20), 出库日期 datetime, 仓库 varchar(20), 是否还款 bit, "
     "备注 varchar(50), 单据号 varchar(20)"},
    {"hdmc", "ID counter, 活动类型 varchar(20), 活动名称 varchar(20), 备注 varchar(50)"},
    {"zjsz",
     "ID counter, 日期 datetime, 活动名称 varchar(30), 往来单位 varchar(30), 金额 float, 经手人 varchar(30), "
     "仓库 varchar(20), 备注 varchar(35)"},
    {"hkjl",
     "ID counter, HKDH varchar(20), PeoHYcode varchar(20), djh varchar(100), HKRQ datetime, HKJE float, "
     "HDLX varchar(20), JSR varchar(20), spmc varchar(30), spgg varchar(30), spbm varchar(30), rq datetime, "
     "bz varchar(50)"},
    {"ypRk",
     "ID counter, 商品大类 varchar(30), 商品名称 varchar(30), 商品规格 varchar(30), 商品编码 varchar(30), "
     "入库单价 float, 入库数量 float, 合计 float, 已付金额 float, 欠款金额 float, 供货商 varchar(20), "
     "入库人 varchar(20), 入库日期 datetime, 仓库 varchar(20), 是否还款 bit, 备注 varchar(50), "
     "单据号 varchar(20)"},
    {"ypRktemp",
     "ID counter, 商品大类 varchar(30), 商品名称 varchar(30), 商品规格 varchar(30), "
     "商品编码 varchar(30), 入库单价 float, 入库数量 float, 合计 float, 已付金额 float, 欠款金额 float, "
     "供货商 varchar(20), 入库人 varchar(20), 入库日期 datetime, 仓库 varchar(20), 是否还款 bit, "
     "备注 varchar(50), 单据号 varchar(20)"},
};

// Rows of hdmc as fixture::rows renders them, in the form 活动类型|活动名称|备注, with the empty 备注 shown as
// "<null>". There are thirteen, and newFileDefaultRows expects the highest ID to be 13.
const QStringList kHdmcRows = {
    "经营收入|经营鼓励资金|<null>", "经营支出|员工工资|<null>",     "经营支出|房租|<null>",
    "经营支出|水电费|<null>",       "经营支出|税费|<null>",         "经营支出|杂费|<null>",
    "日常支出|车辆交通|<null>",     "日常支出|维修保养|<null>",     "日常支出|日常用品|<null>",
    "日常支出|医疗保健|<null>",     "日常收入|奖金分红收入|<null>", "银行存入|银行存款|<null>",
    "银行支出|银行取款|<null>",
};

}  // namespace

// Each test runs in its own fresh program folder, made by init and destroyed by cleanup. So every
// PrepareDatabase call sees only the files that the test itself put there.
class TestDatabase : public QObject {
  Q_OBJECT

 private:
  // Kept optional so that init can construct it and cleanup can destroy it for each test.
  std::optional<FreshProgramFolder> folder_;
  // Dereferences Frmdataconn, so call it only after PrepareDatabase has made that object.
  db::Connection& conn() { return Frmdataconn->adoConn; }

 private slots:
  void init() { folder_.emplace(); }
  void cleanup() { folder_.reset(); }

  // The names must match kNewFileTables in its order, so reordering that list changes what is
  // expected. After the preparation, neither the scratch file nor dbOffice.db.new may remain.
  void newFolderGetsTheFifteenTablesInOrder() {
    PrepareDatabase();
    QVERIFY(Frmdataconn);
    QVERIFY(!conn().isOpen());  // the preparation ends with the connection closed
    QStringList expected;
    for (const auto& t : kNewFileTables) expected << t.first;
    QCOMPARE(conn().tableNames(), expected);
    // The length-16 constructor keeps the trailing NUL of the SQLite header string, which a plain
    // literal conversion would drop.
    QCOMPARE(fixture::readAll(DatabaseFilePath()).left(16), QByteArray("SQLite format 3\0", 16));
    QVERIFY(!QFileInfo::exists(folder_->file(kScratchFileName)));
    QVERIFY(!QFileInfo::exists(folder_->file("dbOffice.db.new")));
    // Compared character for character, including the trailing space. Any change to the format
    // must change this literal too.
    QCOMPARE(
        conn().connectionString(),
        QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Jet OLEDB:Database Password=40963157;"
                       "Mode=Share Deny Read|Share Deny Write; ")
            .arg(DatabaseFilePath()));
  }

  void newFileColumns_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("columns");
    // One data row per table, named after the table.
    for (const auto& t : kNewFileTables) QTest::newRow(qPrintable(t.first)) << t.first << t.second;
  }
  // Names in order, stored kinds, and the length limit of every text column.
  void newFileColumns() {
    QFETCH(QString, table);
    QFETCH(QString, columns);
    PrepareDatabase();
    const QList<db::ColumnInfo> actual = conn().columns(table);
    // Each definition is "name kind". Entries must be separated by exactly ", ", and the kind is
    // everything after the first space.
    const QStringList wanted = columns.split(QStringLiteral(", "));
    QCOMPARE(actual.size(), wanted.size());
    // Captures the kind and the limit. For example, "varchar(30)" gives "varchar" and 30, and
    // "key(20)" marks a text primary key (userinfo.userId).
    static const QRegularExpression sized(QStringLiteral(R"(^(varchar|key)\((\d+)\)$)"));
    for (int i = 0; i < wanted.size(); ++i) {
      const QString name = wanted[i].section(u' ', 0, 0);
      const QString type = wanted[i].section(u' ', 1);
      const db::ColumnInfo& c = actual[i];
      QCOMPARE(c.name, name);
      const auto m = sized.match(type);
      // counter becomes an INTEGER primary key.
      if (type == QLatin1String("counter")) {
        QCOMPARE(c.declaredType, QStringLiteral("INTEGER"));
        QVERIFY(c.primaryKey);
      } else if (m.hasMatch()) {
        QCOMPARE(c.declaredType, QStringLiteral("TEXT"));
        QCOMPARE(c.primaryKey, m.captured(1) == QLatin1String("key"));
        // Worked case for 商品名称 varchar(30): thirty '货' are accepted, and thirty-one must throw
        // db::Error. Because each '货' is a multi-byte character, the limit has to count
        // characters.
        const int limit = m.captured(2).toInt();
        const QString insert = QStringLiteral("insert into %1 (%2) values (?)").arg(table, name);
        db::Transaction tx(conn());  // rolled back
        conn().execute(insert, {QString(limit, u'货')});
        // Clears the row so that a key column such as userId rejects the second insert for its
        // length, not as a duplicate.
        conn().execute(QStringLiteral("delete from %1").arg(table));
        QVERIFY_THROWS_EXCEPTION(db::Error, conn().execute(insert, {QString(limit + 1, u'货')}));
      } else if (type == QLatin1String("memo")) {
        QCOMPARE(c.declaredType, QStringLiteral("TEXT"));
      } else if (type == QLatin1String("float")) {
        QCOMPARE(c.declaredType, QStringLiteral("REAL"));
      } else if (type == QLatin1String("datetime")) {
        QCOMPARE(c.declaredType, QStringLiteral("TEXT DATETIME"));
      } else if (type == QLatin1String("bit")) {
        QCOMPARE(c.declaredType, QStringLiteral("INTEGER BIT"));
      } else {
        // An unknown kind fails the test instead of being skipped silently.
        QFAIL(qPrintable(QStringLiteral("unknown kind ") + type));
      }
    }
  }

  // Only cydx and hdmc get rows in a new file; every other table must be empty.
  void newFileDefaultRows() {
    PrepareDatabase();
    QCOMPARE(fixture::rows(conn(), QStringLiteral("select ID, 短信内容 from cydx order by ID")),
             QStringList({"1|恭祝新老用户新春愉快，财源广进，万事如意!",
                          "2|欢度春节，全场商品享受8折优惠，部分商品买一送一，来店消费均有赠品相送！"}));
    QCOMPARE(fixture::rows(conn(), QStringLiteral("select 活动类型, 活动名称, 备注 from hdmc order by ID")),
             kHdmcRows);
    QCOMPARE(fixture::rows(conn(), QStringLiteral("select ID from hdmc order by ID")).last(),
             QStringLiteral("13"));
    for (const auto& t : kNewFileTables)
      if (t.first != QLatin1String("cydx") && t.first != QLatin1String("hdmc"))
        QVERIFY2(fixture::count(conn(), t.first) == 0, qPrintable(t.first));
  }

  // The new file is made complete before it takes its name: never an empty file.
  void createDatabaseFileMakesARealDatabase() {
    // True when it made the file. A second call on an existing file returns false and leaves the
    // bytes unchanged. 100 bytes is the size of the SQLite file header.
    QVERIFY(CreateDatabaseFile());
    const QByteArray bytes = fixture::readAll(DatabaseFilePath());
    QVERIFY(bytes.size() >= 100);
    QCOMPARE(bytes.left(16), QByteArray("SQLite format 3\0", 16));
    QVERIFY(!CreateDatabaseFile());
    QCOMPARE(fixture::readAll(DatabaseFilePath()), bytes);
    // A separate connection checks that the new file holds no tables, independent of the shared
    // one.
    db::Connection other;
    other.setDatabasePath(DatabaseFilePath());
    QVERIFY(other.tableNames().isEmpty());
  }

  // The look-up ignores case, needs the whole name, and does not count sqlite_sequence. spxxtemp
  // is not among the fifteen tables.
  void tableLookUp_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("found");
    QTest::newRow("other case") << "CKDB" << true;
    QTest::newRow("as created") << "ckdb" << true;
    QTest::newRow("mixed case") << "yprkTEMP" << true;
    QTest::newRow("upper partners") << "KHGHS" << true;
    QTest::newRow("prefix only") << "ypR" << false;
    QTest::newRow("unknown") << "spxxtemp" << false;
    QTest::newRow("system table") << "sqlite_sequence" << false;
  }
  void tableLookUp() {
    QFETCH(QString, name);
    QFETCH(bool, found);
    PrepareDatabase();
    // Both functions give the same answer and differ only in whether they leave the shared
    // connection open.
    QCOMPARE(TableExists(name), found);
    QVERIFY(conn().isOpen());  // TableExists leaves it open
    QCOMPARE(CheckTableExists(name), found);
    QVERIFY(!conn().isOpen());  // CheckTableExists closes it again
  }

  // While TableExists holds the shared connection open, another connection cannot open the file or
  // list its tables. Once the shared connection closes, the same connection sees all fifteen
  // tables.
  void secondOpenerFailsWhileTheSharedConnectionIsOpen() {
    PrepareDatabase();
    QVERIFY(TableExists(QStringLiteral("CKDB")));
    db::Connection other;
    other.setConnectionString(ConnectionString(DatabaseFilePath()));
    QVERIFY_THROWS_EXCEPTION(db::Error, other.open());
    QVERIFY_THROWS_EXCEPTION(db::Error, other.tableNames());
    conn().close();
    QCOMPARE(other.tableNames().size(), 15);
  }

  // Another opener holds the file: the first open says so, naming the file, and the
  // preparation ends there (no engine text follows); once free, the next start goes through.
  void fileHeldElsewhereIsToldAndEndsTheStart() {
    PrepareDatabase();
    // Drops the shared connection so that the next PrepareDatabase runs as a new start over the
    // existing file.
    resetFrmdataconn();
    db::Connection holder;
    holder.setDatabasePath(DatabaseFilePath());
    holder.open();
    ModalAnswer box(QMessageBox::Ok);
    // The start ends as Unusable with exactly one box, which names the file in native separators;
    // Frmdataconn still exists afterwards.
    QCOMPARE(PrepareDatabase(), StartState::Unusable);
    QCOMPARE(box.count(), 1);
    QVERIFY(box.text().startsWith(QStringLiteral("数据库文件 ") +
                                  QDir::toNativeSeparators(DatabaseFilePath()) +
                                  QStringLiteral(" 正被另一个程序使用")));
    QCOMPARE(box.captions(), QStringList{QStringLiteral("提示")});
    QVERIFY(Frmdataconn);
    holder.close();
    // Cleared again once the holder is closed, so the third start begins anew and succeeds.
    resetFrmdataconn();
    PrepareDatabase();
    QCOMPARE(conn().tableNames().size(), 15);
  }

  // Only dbOffice.mdb is present. It takes the live name, is upgraded to the fifteen tables, keeps
  // its rows (userinfo 张三, two ypck rows), and no box is shown.
  void onlyLegacyFileIsRenamedAndUpgraded() {
    const QString legacy = folder_->file("dbOffice.mdb");
    fixture::buildFile(legacy, fixture::olderReleaseStatements());
    const quint64 inode = fixture::inodeOf(legacy);
    ModalAnswer box(QMessageBox::Ok);
    PrepareDatabase();
    QCOMPARE(box.count(), 0);
    QVERIFY(!QFileInfo::exists(legacy));
    // The same inode on the new name shows a rename; a copy would make a new inode.
    QCOMPARE(fixture::inodeOf(DatabaseFilePath()), inode);  // renamed, not copied
    QCOMPARE(conn().tableNames().size(), 15);
    QCOMPARE(fixture::rows(conn(), QStringLiteral("select userName from userinfo")), QStringList{"张三"});
    QCOMPARE(fixture::count(conn(), QStringLiteral("ypck")), 2);
  }

  // When both files exist, the live file is used and neither file's bytes change.
  void bothFilesPresentLegacyStaysUntouched() {
    PrepareDatabase();
    // Marks the live file, so that seeing this row later shows which file was opened; the empty
    // userinfo shows the legacy rows were not merged.
    conn().execute(QStringLiteral("insert into ckxx (仓库名称) values ('现用仓库')"));
    resetFrmdataconn();
    const QString legacy = folder_->file("dbOffice.mdb");
    fixture::buildFile(legacy, fixture::olderReleaseStatements());
    const QByteArray legacyBytes = fixture::readAll(legacy);
    const QByteArray liveBytes = fixture::readAll(DatabaseFilePath());

    PrepareDatabase();
    QCOMPARE(fixture::readAll(legacy), legacyBytes);
    QCOMPARE(fixture::readAll(DatabaseFilePath()), liveBytes);
    QCOMPARE(fixture::rows(conn(), QStringLiteral("select 仓库名称 from ckxx")), QStringList{"现用仓库"});
    QCOMPARE(fixture::count(conn(), QStringLiteral("userinfo")), 0);
  }
};

QTEST_MAIN(TestDatabase)
#include "test_database.moc"
