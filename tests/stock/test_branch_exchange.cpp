// The branch warehouse exchange: the export keeps one warehouse's movements in a copy of
// the database; the import replaces a branch's rows of a period with the file's rows, all
// or nothing, amounts exactly as stored; and the two windows that drive them.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

#include "app/mainwindow.h"
#include "core/database.h"
#include "core/dataconn.h"
#include "platform/grid/dbgrideh.h"
#include "platform/ui/radiogroup.h"
#include "stock/branch_exchange.h"
#include "stock/ui/branch_exchange_windows.h"
#include "support/modal.h"
#include "support/newdatabase.h"

namespace {

// One third has no short decimal form, so an import that rounded amounts to a few places would
// store a visibly different number and fail the comparisons that read it back.
const double kThird = 1.0 / 3.0;
// In binary this sum is not exactly 0.3, so it checks that amounts cross the exchange as stored
// rather than reformatted or rounded.
const double kTenth = 0.1 + 0.2;

// Test fixture on a fresh database, with helpers that write movement rows into the main connection
// and read rows back from it or from an exchange file.
struct Exchange : NewDatabase {
  // Exchange calls take this connection alongside the main one; tests check that it is closed
  // again after an export and after a refused file.
  db::Connection other;  // the connection used only for exchange files

  // Set once at construction, so every test starts with this connection in the same mode.
  Exchange() { other.setExclusive(false); }

  // Writes one purchase of quantity 3 with unit price total/3, fully paid and with no debt; with
  // total 1 the price is 1/3, and paid is 1. A null warehouse becomes SQL NULL rather than empty
  // text, so tests can have rows with no warehouse.
  void purchase(const QString& warehouse, const QString& date, const QString& product, double total = 1) {
    conn().execute(
        QStringLiteral("insert into ypRk (仓库, 入库日期, 商品名称, 入库单价, 入库数量, 合计, 已付金额, "
                       "欠款金额, 单据号) values (?, ?, ?, ?, 3, ?, ?, 0, 'X1')"),
        {warehouse.isNull() ? QVariant() : QVariant(warehouse), date, product, total / 3, total, total});
  }
  // Writes one sale of quantity 1 at unit price total, nothing paid and the whole total owed, with
  // document D7 and customer K.
  void sale(const QString& warehouse, const QString& date, const QString& product, double total = 1) {
    conn().execute(
        QStringLiteral("insert into ypck (仓库, 出库日期, 商品名称, 出库单价, 出库数量, 合计, 已付金额, "
                       "欠款金额, 单据号, 客户) values (?, ?, ?, ?, 1, ?, 0, ?, 'D7', 'K')"),
        {warehouse.isNull() ? QVariant() : QVariant(warehouse), date, product, total, total, total});
  }
  // Writes one income or expense row; a null warehouse is stored as SQL NULL, as in purchase.
  void income(const QString& warehouse, const QString& date, const QString& item, double amount = 1) {
    conn().execute(QStringLiteral("insert into zjsz (仓库, 日期, 活动名称, 金额) values (?, ?, ?, ?)"),
                   {warehouse.isNull() ? QVariant() : QVariant(warehouse), date, item, amount});
  }
  // Takes QVariant so either side of a transfer can be SQL NULL; the quantity is always 1.
  void transfer(const QVariant& from, const QVariant& to, const QString& product) {
    conn().execute(
        QStringLiteral("insert into ckdb (调出仓库, 调入仓库, 商品名称, 调拨数量) values (?, ?, ?, 1)"),
        {from, to, product});
  }

  // Reads the query's single column as text, so counts and names can be compared as string lists.
  static QStringList rows(db::Connection& c, const QString& sql, const db::Params& params = {}) {
    return c.textColumn(sql, params);
  }
  // Opens a separate connection on the given file so the file's contents are read directly, not
  // through the main database or other.
  QStringList fileRows(const QString& path, const QString& sql) {
    db::Connection f;
    f.setDatabasePath(path);
    return rows(f, sql);
  }
  // Exchange and branch files are placed in the fixture's folder.
  QString file(const QString& name) const { return QDir(folder()).filePath(name); }
};

// The period used by the import tests: the month of May 2024.
analysis::Period may2024() {
  analysis::Period p;
  p.kind = analysis::PeriodKind::Month;
  p.month = 5;
  p.year = 2024;
  return p;
}

// An exchange file as a branch writes it: rows of its own, under any warehouse name.
QString branchFile(Exchange& main, const QString& name) {
  // Copying the whole main database gives the file the same tables and schema, which the import's
  // file checks need.
  const QString path = main.file(name);
  main.conn().backupTo(path);
  db::Connection f;
  f.setDatabasePath(path);
  // Emptying the four movement tables leaves only the rows written below, so every expected count
  // comes from them.
  for (const char* t : {"ypRk", "ypck", "zjsz", "ckdb"})
    f.execute(QStringLiteral("delete from %1").arg(QLatin1String(t)));
  // The purchase carries the main warehouse's name rather than B's, and the document number 'kept
  // out'; the import test expects the row under B and the number to be NULL afterwards. Paid plus
  // owed add up to the total of 1.
  f.execute(QStringLiteral(
                "insert into ypRk (仓库, 入库日期, 商品名称, 入库单价, 入库数量, 合计, 已付金额, 欠款金额, "
                "单据号) values ('总仓库', '2024-05-03', 'p-new', ?, 3, 1, ?, ?, 'kept out')"),
            {kTenth, kTenth, 1 - kTenth});
  // A sale on the last evening of May, under yet another warehouse name, with a quote in the
  // customer's name; it must still count as May and keep its text unchanged.
  f.execute(QStringLiteral(
                "insert into ypck (仓库, 出库日期, 商品名称, 出库单价, 出库数量, 合计, 已付金额, 欠款金额, "
                "单据号, 客户) values ('Elsewhere', '2024-05-31 18:30:00', 's-new', ?, 1, ?, 0, ?, "
                "'D9', 'O''Neil')"),
            {kTenth, kTenth, kTenth});
  // A June sale lies outside the May period, so it must be neither counted nor imported.
  f.execute(QStringLiteral(
      "insert into ypck (仓库, 出库日期, 商品名称, 合计) values ('B', '2024-06-01', 's-june', 5)"));
  // The income amount of one third checks that book amounts keep all their digits.
  f.execute(
      QStringLiteral("insert into zjsz (仓库, 日期, 活动名称, 金额) values ('B', '2024-05-10', 'i-new', ?)"),
      {kThird});
  // A transfer in the file that the import must never copy into the main database.
  f.execute(
      QStringLiteral("insert into ckdb (调出仓库, 调入仓库, 商品名称) values ('B', '总仓库', 't-new')"));
  return path;
}

// The branch B with an old sale in the main database, and its exchange file b.db.
QString branchBWithAnOldSale(Exchange& x) {
  // Registering B in ckxx makes it a warehouse the windows can offer.
  x.conn().execute(QStringLiteral("insert into ckxx (仓库名称) values ('B')"));
  // The old May sale is what a successful import replaces and what a refused one must leave in
  // place.
  x.sale(QStringLiteral("B"), QStringLiteral("2024-05-02"), QStringLiteral("s-old"));
  return branchFile(x, QStringLiteral("b.db"));
}

// The import window with branch B and the file chosen, as the user chooses them.
void chooseBranchAndFile(TfFGSSJDR& w, const QString& path) {
  // Replacing OpenDialog1 with a lambda returning the path lets the choose-file button run without
  // a real dialog.
  w.Com_CK->setCurrentText(QStringLiteral("B"));
  w.OpenDialog1 = [path](QWidget*, const QString&) { return path; };
  w.spSkinButton1->click();
}

}  // namespace

class TestBranchExchange : public QObject {
  Q_OBJECT

 private slots:
  // ExportKinds{} means all data. The kept names are listed in the order the test reads them:
  // purchases, sales, transfers, then income.
  void exportKeepsOnlyTheWarehousesRows_data() {
    QTest::addColumn<branch::ExportKinds>("kinds");
    QTest::addColumn<QStringList>("kept");
    // Transfers are kept when either side is A or either side is NULL; t-B-main names neither A
    // nor NULL, so it is dropped.
    QTest::newRow("all data") << branch::ExportKinds{}
                              << QStringList{"p-A", "s-A", "t-A-B", "t-B-A", "t-null-B", "t-C-null", "i-A"};
    QTest::newRow("purchases and sales")
        << branch::ExportKinds{true, true, false, false} << QStringList{"p-A", "s-A"};
    QTest::newRow("income and transfers") << branch::ExportKinds{false, false, true, true}
                                          << QStringList{"t-A-B", "t-B-A", "t-null-B", "t-C-null", "i-A"};
  }
  // Every kind of row is written for A, B and a NULL warehouse; only the chosen kinds that belong
  // to A may reach the file.
  void exportKeepsOnlyTheWarehousesRows() {
    QFETCH(branch::ExportKinds, kinds);
    QFETCH(QStringList, kept);
    Exchange x;
    for (const QString& w : {QStringLiteral("A"), QStringLiteral("B"), QString()}) {
      const QString tag = w.isNull() ? QStringLiteral("null") : w;
      x.purchase(w, QStringLiteral("2024-05-01"), QStringLiteral("p-") + tag);
      x.sale(w, QStringLiteral("2024-05-01"), QStringLiteral("s-") + tag);
      x.income(w, QStringLiteral("2024-05-01"), QStringLiteral("i-") + tag);
    }
    x.transfer(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("t-A-B"));
    x.transfer(QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("t-B-A"));
    x.transfer(QStringLiteral("B"), QStringLiteral("总仓库"), QStringLiteral("t-B-main"));
    x.transfer(QVariant(), QStringLiteral("B"), QStringLiteral("t-null-B"));
    x.transfer(QStringLiteral("C"), QVariant(), QStringLiteral("t-C-null"));
    x.conn().execute(QStringLiteral("insert into ckxx (仓库名称) values ('A')"));
    const QString target = x.file(QStringLiteral("a.db"));

    // The name is passed with spaces around it; the expected rows show it is matched as A.
    branch::ExportWarehouse(x.conn(), x.other, target, QStringLiteral(" A "), kinds);

    QStringList all;
    for (const char* t : {"ypRk", "ypck", "ckdb"})
      all += x.fileRows(target, QStringLiteral("select 商品名称 from %1 order by ID").arg(QLatin1String(t)));
    all += x.fileRows(target, QStringLiteral("select 活动名称 from zjsz order by ID"));
    QCOMPARE(all, kept);
    // Other tables are copied whole; the main database keeps every row and stays usable.
    QCOMPARE(x.fileRows(target, QStringLiteral("select 仓库名称 from ckxx")), QStringList{"A"});
    // The main database must still hold all three purchases and all five transfers, since only the
    // copy is filtered.
    QCOMPARE(Exchange::rows(x.conn(), QStringLiteral("select count(*) from ypRk")), QStringList{"3"});
    QCOMPARE(Exchange::rows(x.conn(), QStringLiteral("select count(*) from ckdb")), QStringList{"5"});
    // The export must release other and leave no file named target plus .part behind after it
    // succeeds.
    QVERIFY(!x.other.isOpen());
    QVERIFY(!QFile::exists(target + QStringLiteral(".part")));
  }

  // The branch gets no password and no gateway account, and the file is its owner's alone;
  // the main database keeps both.
  void exportCarriesNoSecrets() {
    // One user with a password and one gateway account, both written into the main database.
    Exchange x;
    x.conn().execute(
        QStringLiteral("insert into userinfo (userId, userPass, userName) values ('clerk', 'pw1', '张')"));
    x.conn().execute(
        QStringLiteral("insert into dxzc (序列号, 密码, 签名) values ('8SDK-1', 'gw-secret', '小店')"));
    const QString target = x.file(QStringLiteral("a.db"));
    branch::ExportWarehouse(x.conn(), x.other, target, QStringLiteral("A"), {});
    // The password is replaced by NULL while the user id stays, so the branch still knows its
    // users.
    QCOMPARE(x.fileRows(target,
                        QStringLiteral("select userId || '|' || ifnull(userPass, '<null>') from userinfo")),
             QStringList{"clerk|<null>"});
    // Serial and password become NULL while the signature survives.
    QCOMPARE(x.fileRows(target,
                        QStringLiteral("select ifnull(序列号, '<null>') || '|' || ifnull(密码, '<null>') || "
                                       "'|' || 签名 from dxzc")),
             QStringList{"<null>|<null>|小店"});
    // Scanning the raw bytes checks that the secrets are gone from the file itself, not merely
    // hidden from queries.
    QFile raw(target);
    QVERIFY(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    QVERIFY(!bytes.contains("gw-secret"));
    QVERIFY(!bytes.contains("8SDK-1"));
    // Masking with 0x7777 keeps every Qt permission flag, so any group, other or execute bit would
    // make the comparison fail.
    QCOMPARE(int(QFileInfo(target).permissions() & 0x7777),
             int(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                 QFileDevice::WriteUser));
    // The main database must keep both secrets after the export.
    QCOMPARE(Exchange::rows(x.conn(), QStringLiteral("select userPass from userinfo")), QStringList{"pw1"});
    QCOMPARE(Exchange::rows(x.conn(), QStringLiteral("select 密码 from dxzc")), QStringList{"gw-secret"});
  }

  // The target lies in a folder that does not exist, so writing the file fails.
  void failedExportLeavesNoFile() {
    Exchange x;
    x.purchase(QStringLiteral("A"), QStringLiteral("2024-05-01"), QStringLiteral("p"));
    const QString target = x.file(QStringLiteral("missing/a.db"));
    // The failure must surface as db::Error, and neither the target nor any partial file may be
    // left behind.
    QVERIFY_THROWS_EXCEPTION(db::Error,
                             branch::ExportWarehouse(x.conn(), x.other, target, QStringLiteral("A"), {}));
    QVERIFY(!QFile::exists(target));
    // The main database must be untouched by the failed export.
    QCOMPARE(Exchange::rows(x.conn(), QStringLiteral("select count(*) from ypRk")), QStringList{"1"});
  }

  // B's May rows are to be replaced; B's June purchase and A's May purchase must survive.
  void importReplacesTheBranchsRowsOfThePeriod() {
    Exchange x;
    x.purchase(QStringLiteral("B"), QStringLiteral("2024-05-02"), QStringLiteral("p-old-may"));
    x.purchase(QStringLiteral("B"), QStringLiteral("2024-06-02"), QStringLiteral("p-old-june"));
    x.purchase(QStringLiteral("A"), QStringLiteral("2024-05-02"), QStringLiteral("p-A"));
    x.sale(QStringLiteral("B"), QStringLiteral("2024-05-20"), QStringLiteral("s-old-may"));
    x.income(QStringLiteral("B"), QStringLiteral("2024-05-20"), QStringLiteral("i-old-may"));
    const QString path = branchFile(x, QStringLiteral("b.db"));

    // The second round imports the same file again; unchanged counts show the rows are replaced
    // each time rather than added.
    for (int round = 0; round < 2; ++round) {  // a repeated import adds nothing twice
      // Each round opens the file anew, since the import ends with it detached.
      QVERIFY(branch::OpenExchangeFile(x.other, path));
      // May holds three rows in the file: the purchase, the late sale and the income; the June
      // sale and the transfer are not counted.
      const branch::RowCounts n = branch::CountRows(x.other, may2024());
      QCOMPARE(n.total(), 3);
      QList<int> progress;
      // The branch name carries a trailing space; the callback receives the running number of rows
      // done, one call per row.
      const branch::RowCounts done = branch::ImportWarehouse(x.conn(), x.other, QStringLiteral("B "),
                                                             may2024(), {}, [&](int d) { progress << d; });
      QCOMPARE(done.purchases, 1);
      QCOMPARE(done.sales, 1);
      QCOMPARE(done.income, 1);
      QCOMPARE(progress, (QList<int>{1, 2, 3}));
    }

    db::Connection& c = x.conn();
    // p-new is stored under B although the file named the main warehouse; p-old-june and p-A stay
    // because they lie outside B's May rows.
    QCOMPARE(Exchange::rows(
                 c, QStringLiteral("select 商品名称 || '@' || 仓库 from ypRk order by 入库日期, 商品名称")),
             (QStringList{"p-A@A", "p-new@B", "p-old-june@B"}));
    QCOMPARE(Exchange::rows(c, QStringLiteral("select 商品名称 || '@' || 仓库 from ypck")),
             QStringList{"s-new@B"});
    QCOMPARE(Exchange::rows(c, QStringLiteral("select 活动名称 || '@' || 仓库 from zjsz")),
             QStringList{"i-new@B"});
    // Amounts as stored, texts as written, the purchase's document number left out.
    // (A goods line's price holds 4 decimals at most: a third would be refused.)
    QCOMPARE(c.scalar(QStringLiteral("select 入库单价 from ypRk where 商品名称='p-new'")).toDouble(), kTenth);
    QCOMPARE(c.scalar(QStringLiteral("select 已付金额 from ypRk where 商品名称='p-new'")).toDouble(), kTenth);
    QCOMPARE(c.scalar(QStringLiteral("select 欠款金额 from ypRk where 商品名称='p-new'")).toDouble(),
             1 - kTenth);
    QVERIFY(c.scalar(QStringLiteral("select 单据号 from ypRk where 商品名称='p-new'")).isNull());
    QCOMPARE(c.scalar(QStringLiteral("select 合计 from ypck")).toDouble(), kTenth);
    QCOMPARE(c.scalar(QStringLiteral("select 客户 || '/' || 单据号 || '/' || 出库日期 from ypck")).toString(),
             QStringLiteral("O'Neil/D9/2024-05-31 18:30:00"));
    QCOMPARE(c.scalar(QStringLiteral("select 金额 from zjsz")).toDouble(), kThird);
    // Transfers of the file are never imported.
    QCOMPARE(Exchange::rows(c, QStringLiteral("select count(*) from ckdb")), QStringList{"0"});
    // A single entry in database_list means only the main database remains attached.
    QCOMPARE(c.textColumn(QStringLiteral("PRAGMA database_list")).size(), 1);  // the file is detached
  }

  // ImportKinds fields are read as purchases, sales, income, as the row names show.
  void onlyChosenKindsWithRowsReplaceAnything_data() {
    QTest::addColumn<branch::ImportKinds>("kinds");
    QTest::addColumn<QStringList>("purchases");
    QTest::addColumn<QStringList>("sales");
    QTest::newRow("sales only") << branch::ImportKinds{false, true, false} << QStringList{"p-old"}
                                << QStringList{"s-new"};
    QTest::newRow("purchases only") << branch::ImportKinds{true, false, false} << QStringList{"p-new"}
                                    << QStringList{"s-old"};
  }
  // Of the two May movements in the file, only the chosen kind replaces B's old row; the other
  // kind keeps its old row.
  void onlyChosenKindsWithRowsReplaceAnything() {
    QFETCH(branch::ImportKinds, kinds);
    QFETCH(QStringList, purchases);
    QFETCH(QStringList, sales);
    Exchange x;
    x.purchase(QStringLiteral("B"), QStringLiteral("2024-05-02"), QStringLiteral("p-old"));
    x.sale(QStringLiteral("B"), QStringLiteral("2024-05-02"), QStringLiteral("s-old"));
    const QString path = branchFile(x, QStringLiteral("b.db"));
    QVERIFY(branch::OpenExchangeFile(x.other, path));
    branch::ImportWarehouse(x.conn(), x.other, QStringLiteral("B"), may2024(), kinds);
    QCOMPARE(Exchange::rows(x.conn(), QStringLiteral("select 商品名称 from ypRk")), purchases);
    QCOMPARE(Exchange::rows(x.conn(), QStringLiteral("select 商品名称 from ypck")), sales);

    // A period in which the file has no rows leaves the branch's rows alone.
    analysis::Period april = may2024();
    april.month = 4;
    x.purchase(QStringLiteral("B"), QStringLiteral("2024-04-02"), QStringLiteral("p-april"));
    // The file is opened again because the previous import detached it.
    QVERIFY(branch::OpenExchangeFile(x.other, path));
    QCOMPARE(branch::ImportWarehouse(x.conn(), x.other, QStringLiteral("B"), april, {}).purchases, 0);
    QVERIFY(Exchange::rows(x.conn(), QStringLiteral("select 商品名称 from ypRk")).contains("p-april"));
  }

  // Rows the import must restore after the failure below.
  void aFailingRowUndoesTheWholeImport() {
    Exchange x;
    x.purchase(QStringLiteral("B"), QStringLiteral("2024-05-02"), QStringLiteral("p-old"));
    x.sale(QStringLiteral("B"), QStringLiteral("2024-05-02"), QStringLiteral("s-old"));
    const QString path = branchFile(x, QStringLiteral("b.db"));
    // A sales row the main table refuses, written after the purchases were already replaced.
    x.conn().execute(QStringLiteral(
        "create trigger refusesales before insert on ypck begin select raise(abort, 'refused'); end"));
    QVERIFY(branch::OpenExchangeFile(x.other, path));
    // The error must propagate, and the whole import must roll back to p-old and s-old.
    QVERIFY_THROWS_EXCEPTION(db::Error,
                             branch::ImportWarehouse(x.conn(), x.other, QStringLiteral("B"), may2024(), {}));
    QCOMPARE(Exchange::rows(x.conn(), QStringLiteral("select 商品名称 from ypRk")), QStringList{"p-old"});
    QCOMPARE(Exchange::rows(x.conn(), QStringLiteral("select 商品名称 from ypck")), QStringList{"s-old"});
    // Depth 0 shows no transaction is left open; one database_list entry shows the file is
    // detached.
    QCOMPARE(x.conn().transactionDepth(), 0);
    QCOMPARE(x.conn().textColumn(QStringLiteral("PRAGMA database_list")).size(), 1);
  }

  // Three files are refused: one that is not a database at all, one that does not exist, and a
  // real database lacking the exchange tables.
  void onlyExchangeFilesAreOpened() {
    Exchange x;
    QFile text(x.file(QStringLiteral("notes.db")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    // 2048 bytes of 'n' do not form a database, so the refusal must name the file.
    text.write(QByteArray(2048, 'n'));
    text.close();
    QString why;
    // why receives the refusal text; the checks read it for the file's name.
    QVERIFY(!branch::OpenExchangeFile(x.other, x.file(QStringLiteral("notes.db")), &why));
    QVERIFY2(why.contains(QStringLiteral("notes.db 不是分仓库数据文件")), qPrintable(why));
    QVERIFY(!branch::OpenExchangeFile(x.other, x.file(QStringLiteral("gone.db")), &why));
    QVERIFY2(why.startsWith(QStringLiteral("找不到分仓库数据文件")), qPrintable(why));
    {
      db::Connection f;
      // An empty file is created first, then the connection writes a ypRk table of the wrong shape
      // into it.
      QFile(x.file(QStringLiteral("foreign.db"))).open(QIODevice::WriteOnly);
      f.setDatabasePath(x.file(QStringLiteral("foreign.db")));
      f.execute(QStringLiteral("create table ypRk (商品名称 varchar(10))"));
    }
    QVERIFY(!branch::OpenExchangeFile(x.other, x.file(QStringLiteral("foreign.db")), &why));
    QVERIFY2(why.contains(QStringLiteral("foreign.db 不是分仓库数据文件")), qPrintable(why));
    // After every refusal other must remain closed.
    QVERIFY(!x.other.isOpen());
  }

  // B and the main warehouse each have a sale; the export must write only B's.
  void exportWindowWritesTheChosenWarehouse() {
    Exchange x;
    x.conn().execute(QStringLiteral("insert into ckxx (仓库名称) values ('B')"));
    x.sale(QStringLiteral("B"), QStringLiteral("2024-05-02"), QStringLiteral("s-B"));
    x.sale(QStringLiteral("总仓库"), QStringLiteral("2024-05-02"), QStringLiteral("s-main"));
    TfFGSSJDC w(x.conn(), x.other);
    // The list holds two warehouses: B and one more besides it.
    QCOMPARE(w.Com_CK->count(), 2);
    // RGDRSJXZ is hidden in the export window.
    QVERIFY(w.RGDRSJXZ->isHidden());
    QString offered;
    // The save dialog is replaced; it records the suggested name and answers with a path that has
    // no extension.
    w.SaveDialog1 = [&](QWidget*, const QString& suggested) {
      offered = suggested;
      return x.file(QStringLiteral("branch"));
    };
    {
      // Clicking with no warehouse chosen must raise only the message checked here.
      ModalAnswer box;
      w.ButXstjFind->click();
      QCOMPARE(box.text(), QStringLiteral("仓库名称为空，请选择要导出数据的仓库名称。"));
    }
    w.Com_CK->setCurrentText(QStringLiteral("B"));
    {
      ModalAnswer box;
      w.ButXstjFind->click();
      QCOMPARE(box.text(), QStringLiteral("数据导出成功!"));
    }
    // The suggested name ends with the warehouse name followed by 数据库备份.
    QVERIFY(offered.endsWith(QStringLiteral("B数据库备份")));
    // The answer branch, with no extension, produced branch.db.
    QCOMPARE(x.fileRows(x.file(QStringLiteral("branch.db")), QStringLiteral("select 商品名称 from ypck")),
             QStringList{"s-B"});
    // branch.mdb names branch.db, which the dialog did not ask about: asked here, No keeps it.
    const QByteArray before = [&] {
      QFile f(x.file(QStringLiteral("branch.db")));
      return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // branch.mdb is turned into branch.db, which already exists, so the window asks before
    // overwriting.
    w.SaveDialog1 = [&](QWidget*, const QString&) { return x.file(QStringLiteral("branch.mdb")); };
    {
      // Answering No must leave the existing file byte for byte as it was.
      ModalAnswer box(QMessageBox::No);
      w.ButXstjFind->click();
      QCOMPARE(box.count(), 1);
      QVERIFY(box.text().contains(QStringLiteral("已经存在")));
      QFile f(x.file(QStringLiteral("branch.db")));
      QVERIFY(f.open(QIODevice::ReadOnly));
      QCOMPARE(f.readAll(), before);
    }
    // The name dbOffice is refused; the message spells it in lower case.
    w.SaveDialog1 = [&](QWidget*, const QString&) { return x.file(QStringLiteral("dbOffice")); };
    {
      ModalAnswer box;
      w.ButXstjFind->click();
      QCOMPARE(box.text(), QStringLiteral("请不要和现有数据库文件dboffice同名以免发生混淆"));
    }
  }

  void importWindowChecksThenImports() {
    Exchange x;
    const QString path = branchBWithAnOldSale(x);
    TfFGSSJDR w(x.conn(), x.other);
    // Item 1 of RGDRSJXZItem is checked when the window opens.
    QVERIFY(w.RGDRSJXZItem[1]->isChecked());
    {
      ModalAnswer box;
      w.ButXstjFind->click();
      // Each missing input is reported in turn: first the branch, then the file.
      QCOMPARE(box.text(), QStringLiteral("分仓库名称为空，请选择要导入数据的分仓库名称。"));
    }
    w.Com_CK->setCurrentText(QStringLiteral("B"));
    // Choosing B rewrites the hint label to name B.
    QVERIFY(w.Labts->text().startsWith(QStringLiteral("选择的备份文件应为要导入仓库:B")));
    {
      ModalAnswer box;
      w.ButXstjFind->click();
      QCOMPARE(box.text(), QStringLiteral("请选择要导入的分仓库B的数据所在的位置"));
    }
    // Choosing the program's own database must be refused, and the path box left empty.
    w.OpenDialog1 = [&](QWidget*, const QString&) { return DatabaseFilePath(); };
    {
      ModalAnswer box;
      w.spSkinButton1->click();
      QCOMPARE(box.text(), QStringLiteral("请不要将现有程序数据库文件拿来导入,请选择其他仓库数据文件。"));
      QVERIFY(w.EDDATAPATH->text().isEmpty());
    }
    w.OpenDialog1 = [&](QWidget*, const QString&) { return path; };
    w.spSkinButton1->click();
    QCOMPARE(w.EDDATAPATH->text(), path);
    // Time type 1 with year 2024 and month 5 selects May 2024, the period the file's new rows lie
    // in.
    w.RB_SeltimeType1->setItemIndex(1);
    w.cgcbbcomyear->setCurrentText(QStringLiteral("2024"));
    w.com_seltime1->setCurrentText(QStringLiteral("5"));
    {
      ModalAnswer box;
      w.ButXstjFind->click();
      QCOMPARE(box.text(), QStringLiteral("数据导入完成!"));
    }
    // After success the status label is set and the progress bar stands at its maximum.
    QCOMPARE(w.lbarts->text(), QStringLiteral("导入完成"));
    QCOMPARE(w.PBar->value(), w.PBar->maximum());
    QCOMPARE(Exchange::rows(x.conn(), QStringLiteral("select 商品名称 from ypck")), QStringList{"s-new"});
  }

  // A faulty exchange file is refused by its own name, with the record and the field,
  // before one row reaches the book; the book stays as it was, writable and undamaged.
  void importWindowRefusesAFaultyFile_data() {
    // Every other value is SQL run on the exchange file to plant one fault.
    QTest::addColumn<QString>("change");  // run on the exchange file; "damage" overwrites ypck's root page
    QTest::addColumn<QStringList>("said");
    // Each row lists the parts the single message must contain.
    const QStringList quantity{"第1条出货记录", "出库数量的值", "无效"};
    const QStringList date{"第1条出货记录", "出库日期的值", "无效"};
    // Damage must be reported as such, together with an assurance that nothing was changed.
    QTest::newRow("damaged page") << "damage" << QStringList{"已损坏", "没有改动"};
    QTest::newRow("text quantity") << "update ypck set 出库数量='abc' where 商品名称='s-new'" << quantity;
    QTest::newRow("blob quantity") << "update ypck set 出库数量=x'00ff' where 商品名称='s-new'" << quantity;
    QTest::newRow("huge quantity") << "update ypck set 出库数量=1e308 where 商品名称='s-new'" << quantity;
    QTest::newRow("quantity beyond what the sums hold")
        << "update ypck set 出库数量=1e10 where 商品名称='s-new'" << quantity;
    QTest::newRow("infinite quantity") << "update ypck set 出库数量=9e999 where 商品名称='s-new'" << quantity;
    QTest::newRow("no such day") << "update ypck set 出库日期='2024-02-30' where 商品名称='s-new'" << date;
    QTest::newRow("no such time") << "update ypck set 出库日期='9999-99-99 99:99' where 商品名称='s-new'"
                                  << date;
    QTest::newRow("no date") << "update ypck set 出库日期=null where 商品名称='s-new'"
                             << QStringList{"出库日期为空"};
    // SQLite's printf repeats the character for the precision given, so the name becomes 200
    // characters, far beyond the 30 the message names.
    QTest::newRow("too long") << "update ypck set 商品名称=printf('%.200c', 'x') where 商品名称='s-new'"
                              << QStringList{"第1条出货记录", "商品名称超过30个字符"};
    QTest::newRow("book amount beyond what an amount box takes")
        << "update zjsz set 金额=-1e10 where 活动名称='i-new'"
        << QStringList{"第1条收入支出记录", "金额的值", "无效"};
    // The zero-width space makes the customer name look like a plain K.
    QTest::newRow("invisible customer")
        << QStringLiteral("update ypck set 客户='K\u200b' where 商品名称='s-new'")
        << QStringList{"第1条出货记录", "客户含有看不见的字符"};
  }
  void importWindowRefusesAFaultyFile() {
    QFETCH(QString, change);
    QFETCH(QStringList, said);
    Exchange x;
    const QString path = branchBWithAnOldSale(x);
    // Page numbers start at 1, so ypck's root page begins at (root - 1) * pageSize; with root 3
    // and 4096-byte pages, at byte 8192.
    if (change == QLatin1String("damage")) {
      int root = 0, pageSize = 0;
      {
        db::Connection f;
        f.setDatabasePath(path);
        root = f.scalar(QStringLiteral("select rootpage from sqlite_master where name='ypck'")).toInt();
        pageSize = f.scalar(QStringLiteral("PRAGMA page_size")).toInt();
      }
      QFile raw(path);
      QVERIFY(raw.open(QIODevice::ReadWrite));
      QVERIFY(raw.seek(qint64(root - 1) * pageSize));
      // 200 bytes of 0xa5 overwrite the start of that page, so ypck's rows can no longer be read.
      raw.write(QByteArray(200, '\xa5'));
    } else {
      db::Connection f;
      f.setDatabasePath(path);
      // With CHECK constraints switched off, the bad values can be written into the file at all.
      f.executeNative(QStringLiteral("PRAGMA ignore_check_constraints=1"));
      f.executeNative(change);
    }
    TfFGSSJDR w(x.conn(), x.other);
    chooseBranchAndFile(w, path);
    // Choosing all time puts every row of the file under the checks.
    w.RB_SeltimeType1->setItemIndex(4);  // 所有时间
    // The click handler is called directly, as a user's click would trigger it.
    w.RB_SeltimeType1Click();
    {
      ModalAnswer box;
      w.ButXstjFind->click();
      // Exactly one message is expected, naming the file in native separators and never the main
      // database's file.
      QCOMPARE(box.count(), 1);
      QVERIFY2(box.text().contains(QDir::toNativeSeparators(path)), qPrintable(box.text()));
      for (const QString& part : said) QVERIFY2(box.text().contains(part), qPrintable(box.text()));
      QVERIFY(!box.text().contains(QStringLiteral("dbOffice.db")));
    }
    // The old sale is kept, the main database is not marked damaged, and other is closed again.
    QCOMPARE(Exchange::rows(x.conn(), QStringLiteral("select 商品名称 from ypck")), QStringList{"s-old"});
    QVERIFY(!x.conn().isDamaged());
    QVERIFY(!x.other.isOpen());
    // The book is written as before: the next purchase goes in.
    x.purchase(QStringLiteral("总仓库"), QStringLiteral("2024-05-05"), QStringLiteral("p-after"));
    QCOMPARE(Exchange::rows(x.conn(), QStringLiteral("select 商品名称 from ypRk")), QStringList{"p-after"});
  }

  // A month typed beyond 12 (or a year that is no year) is refused; nothing is imported.
  void importWindowRefusesAMonthThatIsNone() {
    Exchange x;
    const QString path = branchBWithAnOldSale(x);
    TfFGSSJDR w(x.conn(), x.other);
    chooseBranchAndFile(w, path);
    w.RB_SeltimeType1->setItemIndex(1);
    w.RB_SeltimeType1Click();
    w.cgcbbcomyear->setCurrentText(QStringLiteral("2024"));
    w.com_seltime1->lineEdit()->clear();
    // Typing 13 into the month's editor gives a value the list itself would not offer.
    QTest::keyClicks(w.com_seltime1->lineEdit(), QStringLiteral("13"));
    {
      ModalAnswer box;
      w.ButXstjFind->click();
      QCOMPARE(box.count(), 1);
      // One message must name the valid range, and the old sale must remain.
      QVERIFY2(box.text().contains(QStringLiteral("月份应为1到12")), qPrintable(box.text()));
    }
    QCOMPARE(Exchange::rows(x.conn(), QStringLiteral("select 商品名称 from ypck")), QStringList{"s-old"});
  }

  // The branch list shown anew after a delete that failed has no chosen row: 删除 does
  // not fall on whatever row the new list starts with.
  void aFailedDeleteForgetsTheChosenRow() {
    Exchange x;
    x.conn().execute(QStringLiteral("insert into ckxx (仓库名称) values ('A')"));
    x.conn().execute(QStringLiteral("insert into ckxx (仓库名称) values ('B')"));
    TfFGSSJDR w(x.conn(), x.other);
    // The super user is set as actor, so the delete button can be enabled by choosing a row.
    w.FActor = gate::superUser();
    w.show();
    // The window must be exposed before visualRect gives the row's real place on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Row 1 of the grid is B; clicking it enables the delete button.
    const QRect rowB = w.DBGridEh2->visualRect(w.DBGridEh2->model()->index(1, 1));
    QTest::mouseClick(w.DBGridEh2->viewport(), Qt::LeftButton, {}, rowB.center());
    QVERIFY(w.cButton_del->isEnabled());
    // The trigger makes the delete fail inside the database.
    x.conn().execute(QStringLiteral(
        "create trigger keepwarehouses before delete on ckxx begin select raise(abort, 'kept'); end"));
    {
      // The first answer, Yes, confirms the delete; the second, Ok, closes the failure message.
      ModalAnswer box({QMessageBox::Yes, QMessageBox::Ok});
      w.cButton_del->click();
      QCOMPARE(box.texts(),
               (QStringList{QStringLiteral("您确定要删除这条记录吗？！"), QStringLiteral("数据处理失败！")}));
    }
    // With the trigger gone, any delete that still reached a row would now go through.
    x.conn().execute(QStringLiteral("drop trigger keepwarehouses"));
    // After the failed delete no row is chosen, so both edit and delete are disabled.
    QVERIFY(!w.BtnEditCK->isEnabled() && !w.cButton_del->isEnabled());
    {
      ModalAnswer box({QMessageBox::Yes, QMessageBox::Ok});
      w.cButton_delClick();  // as a stale enable or a key would reach it
      // Called directly, the handler finds no chosen row and reports only the empty-table message.
      QCOMPARE(box.texts(), QStringList{QStringLiteral("当前表记录为空。")});
    }
    // Both warehouses remain, so neither delete removed a row.
    QCOMPARE(Exchange::rows(x.conn(), QStringLiteral("select 仓库名称 from ckxx order by 仓库名称")),
             (QStringList{"A", "B"}));
  }

  void menuItemsStayHidden() {
    Exchange x;
    // Even the 超级用户 user must not see the two menu items checked below.
    TFrm_shopmanage frame(x.conn(), QStringLiteral("超级用户"));
    QVERIFY(!frame.menuItem(QStringLiteral("NDcQCKSJ"))->isVisible());
    QVERIFY(!frame.menuItem(QStringLiteral("NDRQCKSJ"))->isVisible());
  }
};

// Generates main() to run every private slot of TestBranchExchange as a test.
QTEST_MAIN(TestBranchExchange)
#include "test_branch_exchange.moc"
