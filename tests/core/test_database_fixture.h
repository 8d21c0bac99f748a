/*
 * Helpers for the database file tests: raw byte reads and writes of a file, its inode, files built
 * from SQL statements, and tables read back as comparable strings. Tests use readAll and writeAll
 * to copy or damage a file and compare its bytes, and buildFile with olderReleaseStatements to lay
 * down the layout of an older release before the start-up runs. rows, count and columnNames read a
 * live db::Connection back, so a test can check a table with a single QCOMPARE against a string
 * list.
 */
#pragma once
// Helpers shared by the database file tests: raw file access, files built the way an
// older release left them, and reading tables back.

#include <sys/stat.h>

#include <QFile>
#include <QStringList>
#include <QTest>

#include "core/database.h"
#include "core/dataconn.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"

namespace fixture {

inline QByteArray readAll(const QString& path) {
  QFile f(path);
  // A file that cannot be opened gives an empty array, the same result as an empty file.
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

inline void writeAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  // A failing QVERIFY or QCOMPARE here records the failure and returns from this helper only; the
  // calling test goes on to its next line.
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  QCOMPARE(f.write(bytes), bytes.size());
}

inline void overwriteHead(const QString& path, const QByteArray& head) {
  QFile f(path);
  // ReadWrite without Truncate: only the first head.size() bytes change, and the rest of the file
  // keeps its bytes and length.
  QVERIFY(f.open(QIODevice::ReadWrite));
  QCOMPARE(f.write(head), head.size());
}

inline quint64 inodeOf(const QString& path) {
  struct stat st {};
  // POSIX stat on the locally encoded path; 0 when stat fails.
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 0;
  return quint64(st.st_ino);
}

// A database file holding what `statements` make (classic DDL and plain SQL).
inline void buildFile(const QString& path, const QStringList& statements) {
  // Removing and recreating the file first leaves an empty file at path, so nothing of an earlier
  // file of that name is carried into the new one.
  QFile::remove(path);
  {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
  }
  db::Connection conn;
  conn.setDatabasePath(path);
  // All statements run in one transaction that is committed after the last one.
  db::Transaction tx(conn);
  for (const QString& sql : statements) conn.execute(sql);
  tx.commit();
}

inline QStringList columnNames(db::Connection& conn, const QString& table) {
  QStringList names;
  // Names come in the order that conn.columns gives them.
  for (const db::ColumnInfo& c : conn.columns(table)) names << c.name;
  return names;
}

// All rows of a query, each row's columns joined with '|' (NULL shown as "<null>",
// numbers in their shortest decimal form).
inline QStringList rows(db::Connection& conn, const QString& sql, const db::Params& params = {}) {
  QStringList out;
  db::Query q(&conn);
  q.open(sql, params);
  // Each cell goes through asString, except NULL, which becomes "<null>". For example, the row (1,
  // 'a', NULL) reads "1|a|<null>".
  for (q.first(); !q.eof(); q.next()) {
    QStringList cells;
    for (int i = 0; i < q.fieldCount(); ++i)
      cells << (q.field(i).isNull() ? QStringLiteral("<null>") : q.field(i).asString());
    out << cells.join(u'|');
  }
  return out;
}

inline int count(db::Connection& conn, const QString& table) {
  // The table name is spliced into the SQL unquoted, so it must be a plain table name.
  return conn.scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt();
}

// The file of an older release: no dxzc, cydx, DRBG, cjyhpwd, ckxx, ypcktemp or
// ypRktemp; the other tables without the columns added since; hdmc present but empty.
inline QStringList olderReleaseStatements() {
  // Seeds one userinfo row (张三) and two ypck rows, which the legacy upgrade test counts
  // afterwards. Column kinds such as long, double and FLOAT differ from the new schema's float, so
  // the upgrade meets kinds that the new file does not use.
  return {
      QStringLiteral("create table userinfo (userId varchar(20) primary key, userPass varchar(20), "
                     "userName varchar(20), rkright bit, ckright bit, kcright bit, yhright bit)"),
      QStringLiteral("insert into userinfo values ('zhang', 'pw', '张三', 1, 0, 1, 1)"),
      QStringLiteral(
          "create table KhGHS (PeoId counter primary key, Peocode varchar(20), PeoTel varchar(30), "
          "PeoEmail varchar(20), PeoQQ varchar(20), PeoContPeoname varchar(10), "
          "PeoCompanyname varchar(40), PeoAddr varchar(60), PeoMemo varchar(60), Peotype varchar(2))"),
      QStringLiteral("insert into KhGHS (Peocode, PeoTel, Peotype) values ('老客户', '123', '1')"),
      QStringLiteral("insert into KhGHS (Peocode, PeoTel, Peotype) values ('老供应商', '456', '2')"),
      QStringLiteral(
          "create table ypck (ID counter primary key, 商品大类 varchar(30), 商品名称 varchar(30), "
          "商品规格 varchar(30), 商品编码 varchar(30), 出库单价 FLOAT, 出库数量 long, 合计 double, "
          "欠款金额 FLOAT, 出库人 varchar(20), 出库日期 datetime, 备注 varchar(50))"),
      QStringLiteral("insert into ypck (商品名称, 出库单价, 出库数量, 合计, 欠款金额, 出库日期) "
                     "values ('茶杯', 10, 2, 20, 5, '2009-03-05')"),
      QStringLiteral("insert into ypck (商品名称, 出库单价, 出库数量, 合计, 欠款金额, 出库日期) "
                     "values ('茶壶', 30, 1, 30, null, '2009-03-06')"),
      QStringLiteral(
          "create table ypRk (ID counter primary key, 商品大类 varchar(30), 商品名称 varchar(30), "
          "商品规格 varchar(30), 商品编码 varchar(30), 入库单价 FLOAT, 入库数量 long, 合计 double, "
          "入库人 varchar(20), 入库日期 datetime, 备注 varchar(50))"),
      QStringLiteral("insert into ypRk (商品名称, 入库单价, 入库数量, 合计, 入库日期) "
                     "values ('茶杯', 6, 10, 60, '2009-03-01')"),
      QStringLiteral("insert into ypRk (商品名称, 入库单价, 入库数量, 合计, 入库日期) "
                     "values ('茶杯', 6, -2, -12, '2009-03-02')"),
      QStringLiteral("create table zjsz (ID counter primary key, 日期 datetime, 活动名称 varchar(30), "
                     "往来单位 varchar(30), 金额 FLOAT, 经手人 varchar(30), 备注 varchar(35))"),
      QStringLiteral("insert into zjsz (日期, 活动名称, 金额) values ('2009-03-01', '房租(经营支出)', -800)"),
      QStringLiteral(
          "create table hkjl (ID counter primary key, HKDH varchar(20), PeoHYcode varchar(20), "
          "djh varchar(100), HKRQ datetime, HKJE FLOAT, HDLX varchar(20), JSR varchar(20), bz varchar(50))"),
      QStringLiteral("insert into hkjl (PeoHYcode, HKJE, HDLX) values ('老客户', 5, '客户还款')"),
      QStringLiteral("create table ckdb (ID counter primary key, 调出仓库 varchar(20), 调入仓库 varchar(20), "
                     "调拨日期 datetime, 调拨数量 FLOAT, 商品大类 varchar(30), 商品名称 varchar(30), "
                     "商品规格 varchar(30), 商品编码 varchar(30), 经手人 varchar(50), 备注 varchar(50))"),
      QStringLiteral("create table hdmc (ID counter primary key, 活动类型 varchar(20), 活动名称 varchar(20), "
                     "备注 varchar(50))"),
  };
}

}  // namespace fixture
