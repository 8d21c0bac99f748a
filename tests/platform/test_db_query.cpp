// Queries: counting and navigation, typed fields, writes through a one-table result,
// batch updates, the in-memory sort and filter, refresh and in-memory tables.

#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "support/emptydatabase.h"

namespace {

// goods:  ID  名称     数量  单价  日期                  已还  备注
//          1  apple       2   1.5  2024-03-05               0  NULL
//          2  Banana     10  2.25  2024-03-05 10:00:00      1  x
//          3  NULL      100     3  2024-03-06               0  NULL
//          4  cherry   NULL     4  NULL                     0  NULL
//          5  APPLE      10     5  2024-02-01               1  NULL
//          6  banana    2.5     6  2024-01-31               0  NULL
struct Goods : EmptyDatabase {
  // Builds the six rows drawn above with classic column types. The counter gives them IDs 1 to 6
  // in insertion order. The expected strings in the sort, filter, sum and table checks below are
  // all worked out from these exact values.
  Goods() {
    conn.execute(
        QStringLiteral("create table goods (ID counter primary key, 名称 varchar(10), 数量 FLOAT, "
                       "单价 double, 日期 datetime, 已还 bit, 备注 memo)"));
    // A default QVariant is passed wherever the drawing above shows NULL.
    const QVariant null;
    add({QStringLiteral("apple"), 2, 1.5, QDate(2024, 3, 5), 0, null});
    // Row 2 is the only row with a time of day and a non-null 备注, and fieldsByNameAndKind relies
    // on both.
    add({QStringLiteral("Banana"), 10, 2.25, QDateTime(QDate(2024, 3, 5), QTime(10, 0)), 1,
         QStringLiteral("x")});
    add({null, 100, 3, QDate(2024, 3, 6), 0, null});
    // Row 4 has NULL 数量 and 日期, so it sorts first by either column and the sum of 数量 skips it.
    add({QStringLiteral("cherry"), null, 4, null, 0, null});
    add({QStringLiteral("APPLE"), 10, 5, QDate(2024, 2, 1), 1, null});
    add({QStringLiteral("banana"), 2.5, 6, QDate(2024, 1, 31), 0, null});
  }
  // Binds the six values in column order and leaves ID out, so the counter gives the next number;
  // the refresh test uses this to add row 7.
  void add(const db::Params& values) {
    conn.execute(
        QStringLiteral("insert into goods (名称, 数量, 单价, 日期, 已还, 备注) values (?, ?, ?, ?, ?, ?)"),
        values);
  }
  // Runs one query and returns its single value as text, such as a group_concat result or a count.
  QString stored(const QString& sql, const db::Params& params = {}) {
    return conn.scalar(sql, params).toString();
  }
  // "ID:名称" of every stored row, in ID order.
  QString table() {
    // coalesce turns a NULL name into '-', so row 3 shows as 3:-. The untouched table reads
    // 1:apple 2:Banana 3:- 4:cherry 5:APPLE 6:banana.
    return stored(
        QStringLiteral("select group_concat(ID || ':' || coalesce(名称, '-'), ' ') from "
                       "(select * from goods order by ID)"));
  }
};

// The IDs of the rows shown, in their order.
QString ids(db::Query& q) {
  QStringList out;
  // The column index is looked up once. text(p, col) reads by shown position, so the list follows
  // the current sort, filter and pending changes rather than the stored order.
  const int col = q.fieldIndex(QStringLiteral("ID"));
  for (int p = 0; p < q.recordCount(); ++p) out << q.text(p, col);
  return out.join(u',');
}

}  // namespace

class TestDbQuery : public QObject {
  Q_OBJECT

 private slots:
  void countAndNavigation() {
    Goods g;
    db::Query q(&g.conn);
    q.open(QStringLiteral("select * from goods order by ID"));
    // Positions are zero-based: of six rows, the first is recNo 0 and the last is 5.
    QCOMPARE(q.recordCount(), 6);
    QVERIFY(q.bof());
    QVERIFY(!q.eof());
    QCOMPARE(q.recNo(), 0);

    QStringList seen;
    while (!q.eof()) {
      seen << q.field(QStringLiteral("ID")).asString();
      q.next();
    }
    QCOMPARE(seen.join(u','), QStringLiteral("1,2,3,4,5,6"));
    QCOMPARE(q.recNo(), 5);  // next at the last row sets eof and stays

    // After the loop the current row is still ID 6 with eof set; prior clears eof and moves to ID
    // 5.
    q.prior();
    QVERIFY(!q.eof());
    QCOMPARE(q.field(QStringLiteral("ID")).asInteger(), 5);
    q.first();
    QVERIFY(q.bof());
    // prior at the first row neither moves nor throws: bof stays set and recNo stays 0.
    q.prior();
    QVERIFY(q.bof());
    QCOMPARE(q.recNo(), 0);
    q.last();
    QCOMPARE(q.field(QStringLiteral("ID")).asInteger(), 6);
    q.moveTo(2);
    QCOMPARE(q.field(QStringLiteral("ID")).asInteger(), 3);
    QVERIFY(!q.bof() && !q.eof());
    // Valid positions run from 0 to 5, so 6 throws instead of being clamped.
    QVERIFY_THROWS_EXCEPTION(db::Error, q.moveTo(6));
    // sum skips row 4's NULL: 2 + 10 + 100 + 10 + 2.5 = 124.5.
    QCOMPARE(q.sum(q.fieldIndex(QStringLiteral("数量"))), 124.5);
    q.last();
    QCOMPARE(q.field(QStringLiteral("数量")).asInteger(), 2);  // 2.5: the half goes to even
  }

  void emptyResult() {
    Goods g;
    db::Query q(&g.conn);
    q.open(QStringLiteral("select * from goods where ID > ?"), {100});
    // With no rows, both ends count as reached and recNo is -1. Reading a field gives an empty
    // string or 0.0 rather than throwing, and the seven column names are still known from the
    // statement.
    QCOMPARE(q.recordCount(), 0);
    QVERIFY(q.eof() && q.bof());
    QCOMPARE(q.recNo(), -1);
    QCOMPARE(q.field(QStringLiteral("名称")).asString(), QString());
    QCOMPARE(q.field(QStringLiteral("数量")).asFloat(), 0.0);
    QCOMPARE(q.fieldNames().size(), 7);
    // next on an empty result is allowed and leaves eof set.
    q.next();
    QVERIFY(q.eof());
  }

  void fieldsByNameAndKind() {
    Goods g;
    db::Query q(&g.conn);
    q.open(QStringLiteral("select *, 数量 * 单价 as 金额, 名称 || '!' as 标记 from goods where ID = 2"));
    // Field lookup ignores case, so 'id' finds ID, and name() gives back the column's own
    // spelling.
    QCOMPARE(q.field(QStringLiteral("id")).asInteger(), 2);
    QCOMPARE(q.field(QStringLiteral("ID")).name(), QStringLiteral("ID"));
    QCOMPARE(q[QStringLiteral("名称")].asString(), QStringLiteral("Banana"));
    // An unknown name makes field() throw; hasField tests for it without an exception.
    QVERIFY_THROWS_EXCEPTION(db::Error, q.field(QStringLiteral("价格")));
    QVERIFY(!q.hasField(QStringLiteral("价格")));

    // The computed 金额 (10 × 2.25 = 22.5) reads as Number and 标记 ('Banana!') as Text, alongside the
    // kinds of the stored columns.
    const auto kind = [&](const char* name) { return q.fieldKind(q.fieldIndex(QString::fromUtf8(name))); };
    QCOMPARE(kind("已还"), db::ColumnKind::Boolean);
    QCOMPARE(kind("日期"), db::ColumnKind::Date);
    QCOMPARE(kind("数量"), db::ColumnKind::Number);
    QCOMPARE(kind("名称"), db::ColumnKind::Text);
    QCOMPARE(kind("备注"), db::ColumnKind::Text);
    QCOMPARE(kind("金额"), db::ColumnKind::Number);
    QCOMPARE(kind("标记"), db::ColumnKind::Text);

    QVERIFY(q.field(QStringLiteral("已还")).asBoolean());
    // Row 2 stored 10:00, so asDateTime keeps the time and asDate drops it.
    QCOMPARE(q.field(QStringLiteral("日期")).asDateTime(), QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
    QCOMPARE(q.field(QStringLiteral("日期")).asDate(), QDate(2024, 3, 5));
    // The REAL 10 reads back as '10', without the '.0' that SQL concatenation gives in other
    // checks.
    QCOMPARE(q.field(QStringLiteral("数量")).asString(), QStringLiteral("10"));
    QCOMPARE(q.field(QStringLiteral("单价")).asString(), QStringLiteral("2.25"));
    QCOMPARE(q.field(QStringLiteral("金额")).asFloat(), 22.5);
    QVERIFY(!q.field(QStringLiteral("备注")).isNull());
  }

  void appendWritesRowAndReadsBackIdAndDefaults() {
    Goods g;
    db::Query q(&g.conn);
    q.open(QStringLiteral("select * from goods order by ID"));
    // append starts an Insert; nothing reaches the table until post.
    q.append();
    QCOMPARE(q.state(), db::Query::State::Insert);
    q.setValue(QStringLiteral("名称"), QStringLiteral("O'Neil"));
    q.field(QStringLiteral("数量")).setValue(3.5);
    q.setValue(QStringLiteral("日期"), QDate(2024, 4, 1));
    // post writes the row and returns to Browse. The counter's ID 7 and the bit default 0 then
    // appear in the fields, although neither was set.
    q.post();
    QCOMPARE(q.state(), db::Query::State::Browse);
    QCOMPARE(q.recordCount(), 7);
    QCOMPARE(q.field(QStringLiteral("ID")).asInteger(), 7);
    QCOMPARE(q.field(QStringLiteral("已还")).isNull(), false);
    QVERIFY(!q.field(QStringLiteral("已还")).asBoolean());
    // The quote in O'Neil, the fraction 3.5 and the midnight date all arrive unchanged; the date
    // is stored as date-only text.
    QCOMPARE(g.stored(QStringLiteral(
                 "select 名称 || '|' || 数量 || '|' || 日期 || '|' || 已还 from goods where ID = 7")),
             QStringLiteral("O'Neil|3.5|2024-04-01|0"));

    // A bool written to a yes/no field is stored as 1.
    q.append();
    q.setValue(QStringLiteral("已还"), true);
    q.post();
    // The second append gets ID 8, following the row just posted.
    QCOMPARE(q.field(QStringLiteral("ID")).asInteger(), 8);
    QCOMPARE(g.stored(QStringLiteral("select 已还 from goods where ID = 8")), QStringLiteral("1"));
  }

  void editWritesOnlyThatRow() {
    Goods g;
    db::Query q(&g.conn);
    // 数量 = 10 picks IDs 2 and 5, so last is ID 5 (APPLE). The table check shows that row 2, also
    // 10, is left untouched.
    q.open(QStringLiteral("select * from goods where 数量 = 10 order by ID"));
    q.last();
    q.edit();
    q.setValue(QStringLiteral("名称"), QStringLiteral("pear"));
    q.setValue(QStringLiteral("数量"), QStringLiteral("12"));  // text converted by the column
    q.post();
    QCOMPARE(g.table(), QStringLiteral("1:apple 2:Banana 3:- 4:cherry 5:pear 6:banana"));
    QCOMPARE(q.field(QStringLiteral("数量")).asString(), QStringLiteral("12"));
    // typeof gives real, so the text '12' was stored as a number, not as text.
    QCOMPARE(g.stored(QStringLiteral("select typeof(数量) from goods where ID = 5")), QStringLiteral("real"));
  }

  // Runs the same failing post once in Insert state and once in Edit state.
  void failedPostWritesNothing_data() {
    QTest::addColumn<bool>("inserting");
    QTest::newRow("append") << true;
    QTest::newRow("edit") << false;
  }
  void failedPostWritesNothing() {
    QFETCH(bool, inserting);
    Goods g;
    db::Query q(&g.conn);
    q.open(QStringLiteral("select * from goods order by ID"));
    // Row 2 (Banana, 10) is current, so the checks after the failure can compare against its
    // stored values.
    q.moveTo(1);
    if (inserting)
      q.append();
    else
      q.edit();
    q.setValue(QStringLiteral("数量"), 1);
    // 'eleven char' has 11 characters, one over varchar(10), so the column's CHECK refuses the
    // write.
    q.setValue(QStringLiteral("名称"), QStringLiteral("eleven char"));
    try {
      q.post();
      QFAIL("an over-long text was written");
    } catch (const db::Error& e) {
      QVERIFY2(e.message().contains(QLatin1String("CHECK constraint failed")), qPrintable(e.message()));
    }
    // After the refusal the query is back in Browse with the buffer dropped. There is no seventh
    // row, and the current row shows Banana and 10 again rather than the values set before post.
    QCOMPARE(q.state(), db::Query::State::Browse);
    QCOMPARE(g.table(), QStringLiteral("1:apple 2:Banana 3:- 4:cherry 5:APPLE 6:banana"));
    // Concatenating a REAL gives '10.0', which shows that row 2 kept its stored 数量 in the edit
    // case.
    QCOMPARE(g.stored(QStringLiteral("select 数量 || '' from goods where ID = 2")), QStringLiteral("10.0"));
    QCOMPARE(q.recordCount(), 6);
    QCOMPARE(q.field(QStringLiteral("名称")).asString(), QStringLiteral("Banana"));
    QCOMPARE(q.field(QStringLiteral("数量")).asFloat(), 10.0);
  }

  void cancelPutsTheRowBack() {
    Goods g;
    db::Query q(&g.conn);
    q.open(QStringLiteral("select * from goods order by ID"));
    q.moveTo(1);
    q.edit();
    q.setValue(QStringLiteral("名称"), QStringLiteral("pear"));
    q.setValue(QStringLiteral("数量"), QVariant());
    // cancel restores both changed values, including the 数量 that had been set to NULL.
    q.cancel();
    QCOMPARE(q.state(), db::Query::State::Browse);
    QCOMPARE(q.field(QStringLiteral("名称")).asString(), QStringLiteral("Banana"));
    QCOMPARE(q.field(QStringLiteral("数量")).asFloat(), 10.0);
    // After cancel the state is Browse, so post has nothing to write and does not throw.
    q.post();  // nothing to write any more
    q.append();
    q.setValue(QStringLiteral("名称"), QStringLiteral("new"));
    // Cancelling an append removes the unposted row and makes ID 2, the row current before it,
    // current again.
    q.cancel();
    QCOMPARE(q.recordCount(), 6);
    QCOMPARE(q.field(QStringLiteral("ID")).asInteger(), 2);
    QCOMPARE(g.table(), QStringLiteral("1:apple 2:Banana 3:- 4:cherry 5:APPLE 6:banana"));
  }

  void deleteCurrentRow() {
    Goods g;
    db::Query q(&g.conn);
    q.open(QStringLiteral("select * from goods order by ID"));
    q.moveTo(2);
    // Deleting position 2 (ID 3) keeps the same position current, and that position now holds ID
    // 4.
    q.deleteCurrent();
    QCOMPARE(q.recordCount(), 5);
    QCOMPARE(q.field(QStringLiteral("ID")).asInteger(), 4);
    q.last();
    // Deleting the last row makes the new last row, ID 5, current, since no row follows it.
    q.deleteCurrent();
    QCOMPARE(q.field(QStringLiteral("ID")).asInteger(), 5);
    QCOMPARE(g.table(), QStringLiteral("1:apple 2:Banana 4:cherry 5:APPLE"));
  }

  void deleteSelectedRowsAllOrNothing() {
    Goods g;
    db::Query q(&g.conn);
    q.open(QStringLiteral("select * from goods order by ID"));
    // Sorted by 名称 the order is 3,1,5,2,6,4. Bookmarks are taken by shown position but name the
    // rows themselves.
    q.sort(QStringLiteral("名称"));
    std::vector<db::Query::Bookmark> chosen;
    // Picks apple (ID 1), APPLE (ID 5) and row 6, found by column 0, which is ID: three bookmarks
    // in all.
    for (int p = 0; p < q.recordCount(); ++p)
      if (q.text(p, q.fieldIndex(QStringLiteral("名称")))
                  .compare(QLatin1String("apple"), Qt::CaseInsensitive) == 0 ||
          q.text(p, 0) == QLatin1String("6"))
        chosen.push_back(q.bookmarkAt(p));
    QCOMPARE(chosen.size(), size_t(3));

    // The engine refuses the third delete: none of them happens.
    g.conn.executeNative(
        QStringLiteral("create trigger keep6 before delete on goods when old.ID = 6 "
                       "begin select raise(abort, 'row 6 is kept'); end"));
    // The trigger aborts the delete of row 6. Rows 1 and 5 are kept as well, and the query still
    // shows six rows.
    QVERIFY_THROWS_EXCEPTION(db::Error, q.deleteRows(chosen));
    QCOMPARE(q.recordCount(), 6);
    QCOMPARE(g.table(), QStringLiteral("1:apple 2:Banana 3:- 4:cherry 5:APPLE 6:banana"));

    g.conn.executeNative(QStringLiteral("drop trigger keep6"));
    q.deleteRows(chosen);
    QCOMPARE(q.recordCount(), 3);
    // With rows 1, 5 and 6 gone, the sorted order 3,1,5,2,6,4 becomes 3,2,4, so the sort survives
    // the delete.
    QCOMPARE(ids(q), QStringLiteral("3,2,4"));
    QCOMPARE(g.table(), QStringLiteral("2:Banana 3:- 4:cherry"));
  }

  // A one-row switch table has no key: an edit changes that row and no other.
  void tableWithoutKey() {
    Goods g;
    g.conn.execute(QStringLiteral("create table zjsw (开关 bit, 名称 varchar(10))"));
    // The rows get rowids 1, 2 and 3, and the first two are identical in every column.
    g.conn.execute(QStringLiteral("insert into zjsw (开关, 名称) values (0, 'a')"));
    g.conn.execute(QStringLiteral("insert into zjsw (开关, 名称) values (0, 'a')"));
    g.conn.execute(QStringLiteral("insert into zjsw (开关, 名称) values (0, 'A')"));
    db::Query q(&g.conn);
    q.open(QStringLiteral("select * from zjsw"));
    QVERIFY(q.canModify());
    q.last();  // 'A': told apart from 'a' by its exact text
    q.edit();
    q.setValue(QStringLiteral("开关"), true);
    q.post();
    // Only rowid 3 changed, although 'A' and 'a' are equal under the column's case-insensitive
    // comparison.
    QCOMPARE(g.stored(QStringLiteral("select group_concat(rowid || 名称 || 开关) from zjsw")),
             QStringLiteral("1a0,2a0,3A1"));
    q.first();  // two equal rows: exactly one changes
    q.edit();
    q.setValue(QStringLiteral("开关"), true);
    q.post();
    // The sum is 2: row 3 plus exactly one of the two identical rows.
    QCOMPARE(g.stored(QStringLiteral("select sum(开关) from zjsw")), QStringLiteral("2"));
    q.first();
    q.deleteCurrent();
    // Deleting one row leaves two.
    QCOMPARE(g.stored(QStringLiteral("select count(*) from zjsw")), QStringLiteral("2"));

    // Reading only some columns, equal rows cannot be told apart: refused, nothing written.
    db::Query part(&g.conn);
    part.open(QStringLiteral("select 名称 from zjsw where 开关 = 0"));
    // Of the remaining rows, only the 'a' row still has 开关 = 0, so part shows one row.
    QCOMPARE(part.recordCount(), 1);
    // The new row also has 名称 'a', so more than one stored row now matches the single column part
    // read, and post cannot single out one row.
    g.conn.execute(QStringLiteral("insert into zjsw (开关, 名称) values (1, 'a')"));
    part.edit();
    part.setValue(QStringLiteral("名称"), QStringLiteral("b"));
    QVERIFY_THROWS_EXCEPTION(db::Error, part.post());
    // None of the matching rows was changed.
    QCOMPARE(g.stored(QStringLiteral("select count(*) from zjsw where 名称 = 'b'")), QStringLiteral("0"));
  }

  void batchUpdatesApplyTogether() {
    Goods g;
    db::Query q(&g.conn);
    q.open(QStringLiteral("select * from goods order by ID"));
    // With batch updates on, posts and deletes are only queued, and the table stays as it was
    // until applyUpdates.
    q.setBatchUpdates(true);
    q.moveTo(0);
    q.edit();
    q.setValue(QStringLiteral("名称"), QStringLiteral("first"));
    q.post();
    // The two edits of row 1 are written as one row carrying both changes: the name first and 数量
    // 9.
    q.moveTo(0);
    q.edit();  // a second change of the same row
    q.setValue(QStringLiteral("数量"), 9);
    q.post();
    q.moveTo(1);
    q.deleteCurrent();
    q.append();
    q.setValue(QStringLiteral("名称"), QStringLiteral("new"));
    q.post();
    q.edit();  // changed again before it is written
    q.setValue(QStringLiteral("数量"), 7);
    q.post();
    q.append();
    q.setValue(QStringLiteral("名称"), QStringLiteral("gone"));
    q.post();
    q.deleteCurrent();  // inserted and deleted in the batch: never written

    QVERIFY(q.hasPendingUpdates());
    // The table is still unchanged, because every change so far is pending.
    QCOMPARE(g.table(), QStringLiteral("1:apple 2:Banana 3:- 4:cherry 5:APPLE 6:banana"));
    q.applyUpdates();
    QVERIFY(!q.hasPendingUpdates());
    // Row 2 is deleted, row 1 carries both edits and the appended row gets ID 7; the 'gone' row
    // never appears.
    QCOMPARE(g.table(), QStringLiteral("1:first 3:- 4:cherry 5:APPLE 6:banana 7:new"));
    QCOMPARE(g.stored(QStringLiteral("select 数量 || '' from goods where ID = 1")), QStringLiteral("9.0"));
    QCOMPARE(g.stored(QStringLiteral("select 数量 || '' from goods where ID = 7")), QStringLiteral("7.0"));
    // The query now shows the counter's ID 7 for the row appended in the batch.
    QCOMPARE(ids(q), QStringLiteral("1,3,4,5,6,7"));
  }

  void batchUpdatesCancelled() {
    Goods g;
    db::Query q(&g.conn);
    q.open(QStringLiteral("select * from goods order by ID"));
    q.setBatchUpdates(true);
    q.moveTo(0);
    q.edit();
    q.setValue(QStringLiteral("名称"), QStringLiteral("first"));
    q.post();
    q.moveTo(2);
    q.deleteCurrent();
    q.append();
    q.setValue(QStringLiteral("名称"), QStringLiteral("new"));
    q.post();
    // cancelUpdates drops every queued change: the edit of row 1, the delete of row 3 and the
    // append.
    q.cancelUpdates();
    QVERIFY(!q.hasPendingUpdates());
    QCOMPARE(ids(q), QStringLiteral("1,2,3,4,5,6"));
    q.first();
    QCOMPARE(q.field(QStringLiteral("名称")).asString(), QStringLiteral("apple"));
    // With the queue empty, applyUpdates writes nothing.
    q.applyUpdates();
    QCOMPARE(g.table(), QStringLiteral("1:apple 2:Banana 3:- 4:cherry 5:APPLE 6:banana"));
  }

  void failedBatchWritesNothing() {
    Goods g;
    db::Query q(&g.conn);
    q.open(QStringLiteral("select * from goods order by ID"));
    q.setBatchUpdates(true);
    // Deletes ID 1, which makes ID 2 current; ID 2 is then edited.
    q.deleteCurrent();
    q.edit();
    q.setValue(QStringLiteral("名称"), QStringLiteral("second"));
    q.post();
    q.next();
    q.edit();
    // ID 3 gets an 11-character name, which the CHECK refuses when the batch is applied.
    q.setValue(QStringLiteral("名称"), QStringLiteral("eleven char"));
    q.post();
    // The delete and the first edit are undone along with the failing one, and all three changes
    // stay pending. transactionDepth 0 shows that no transaction was left open.
    QVERIFY_THROWS_EXCEPTION(db::Error, q.applyUpdates());
    QCOMPARE(g.table(), QStringLiteral("1:apple 2:Banana 3:- 4:cherry 5:APPLE 6:banana"));
    QVERIFY(q.hasPendingUpdates());
    QCOMPARE(g.conn.transactionDepth(), 0);
  }

  void sort_data() {
    QTest::addColumn<QString>("spec");
    QTest::addColumn<QString>("order");
    // 名称 folds case and puts NULL first: 3 (NULL), then apple 1 and APPLE 5 in SQL order, then
    // Banana 2 and banana 6, then cherry 4.
    QTest::newRow("text folds case, nulls first, ties keep order") << "名称"
                                                                   << "3,1,5,2,6,4";
    // Descending reverses the groups but not the ties inside them, so 2 still comes before 6 and 1
    // before 5.
    QTest::newRow("text descending") << "名称 DESC"
                                     << "4,2,6,1,5,3";
    // By value the order is NULL (4), 2, 2.5, 10, 10, 100. A text sort would put 10 and 100 before
    // 2.
    QTest::newRow("numbers by value") << "数量"
                                      << "4,1,6,2,5,3";
    QTest::newRow("numbers descending") << "数量 desc"
                                        << "3,2,5,6,1,4";
    // Dates: NULL (4), then 01-31, 02-01, 03-05, 03-05 10:00 and 03-06.
    QTest::newRow("dates") << "日期"
                           << "4,6,5,1,2,3";
    QTest::newRow("integer key descending") << "ID DESC"
                                            << "6,5,4,3,2,1";
    QTest::newRow("field name case and brackets") << "[名称] ASC"
                                                  << "3,1,5,2,6,4";
    // An empty spec removes the in-memory sort and shows the rows in the order the SQL gives them.
    QTest::newRow("empty restores the SQL order") << ""
                                                  << "1,2,3,4,5,6";
  }
  void sort() {
    QFETCH(QString, spec);
    QFETCH(QString, order);
    Goods g;
    db::Query q(&g.conn);
    q.open(QStringLiteral("select * from goods order by ID"));
    q.moveTo(3);  // ID 4 stays current
    // Sorting by 单价 DESC first shows that each sort starts again from the SQL order. If ties kept
    // this earlier order, APPLE (5.0) would come before apple (1.5) instead of after it.
    q.sort(QStringLiteral("单价 DESC"));
    q.sort(spec);
    QCOMPARE(ids(q), order);
    // sortSpec keeps the text as it was given, trimmed.
    QCOMPARE(q.sortSpec(), spec.trimmed());
    // The current row stays with the row, ID 4, rather than with the position.
    QCOMPARE(q.field(QStringLiteral("ID")).asInteger(), 4);
  }

  void sortByUnknownFieldChangesNothing() {
    Goods g;
    db::Query q(&g.conn);
    q.open(QStringLiteral("select * from goods order by ID"));
    q.sort(QStringLiteral("数量"));
    // A field that does not exist throws, and the previous spec 数量 stays in force.
    QVERIFY_THROWS_EXCEPTION(db::Error, q.sort(QStringLiteral("价格 DESC")));
    QCOMPARE(q.sortSpec(), QStringLiteral("数量"));
    // The filter applies on top of the kept sort. Rows with 数量 above 2, in ascending order, are
    // 2.5 (6), 10 (2), 10 (5) and 100 (3); row 4, which is NULL, is left out.
    q.setFilter([](const db::RowView& row) { return row.number(QStringLiteral("数量")) > 2; });
    QCOMPARE(ids(q), QStringLiteral("6,2,5,3"));
  }

  void filter() {
    Goods g;
    db::Query q(&g.conn);
    q.open(QStringLiteral("select * from goods order by ID"));
    // The spy counts layoutReset emissions, one per setFilter call.
    QSignalSpy reset(&q, &db::Query::layoutReset);
    // Row 3's NULL name is tested first, so only Banana (2) and banana (6) pass.
    q.setFilter([](const db::RowView& row) {
      return !row.isNull(QStringLiteral("名称")) &&
             row.text(QStringLiteral("名称")).startsWith(u'b', Qt::CaseInsensitive);
    });
    QCOMPARE(reset.count(), 1);
    QCOMPARE(ids(q), QStringLiteral("2,6"));
    QCOMPARE(q.recordCount(), 2);
    // The current row moves to the first visible row.
    QCOMPARE(q.field(QStringLiteral("ID")).asInteger(), 2);
    // sum covers only the visible rows: 10 + 2.5 = 12.5.
    QCOMPARE(q.sum(q.fieldIndex(QStringLiteral("数量"))), 12.5);
    q.clearFilter();
    QCOMPARE(q.recordCount(), 6);
  }

  void refreshKeepsSortFilterAndCurrentRow() {
    Goods g;
    db::Query q(&g.conn);
    q.open(QStringLiteral("select * from goods order by ID"));
    q.sort(QStringLiteral("数量 DESC"));
    // Sorted by 数量 descending and without ID 1, the order is 3,2,5,6,4.
    q.setFilter([](const db::RowView& row) { return row.number(QStringLiteral("ID")) != 1; });
    q.moveTo(q.positionOf(4));  // bookmark 4 is the row with ID 5
    QCOMPARE(q.field(QStringLiteral("ID")).asInteger(), 5);
    // Added with 数量 50, the new row 7 falls between 100 and 10 after refresh.
    g.add({QStringLiteral("kiwi"), 50, 1, QDate(2024, 5, 1), 0, QVariant()});
    g.conn.execute(QStringLiteral("update goods set 名称 = 'changed' where ID = 5"));
    // refresh runs the SQL again and reapplies the sort and the filter. ID 5 stays current and
    // shows its new name.
    q.refresh();
    QCOMPARE(q.sortSpec(), QStringLiteral("数量 DESC"));
    QCOMPARE(ids(q), QStringLiteral("3,7,2,5,6,4"));
    QCOMPARE(q.field(QStringLiteral("ID")).asInteger(), 5);
    QCOMPARE(q.field(QStringLiteral("名称")).asString(), QStringLiteral("changed"));

    // The current row deleted elsewhere: the same position stays current.
    g.conn.execute(QStringLiteral("delete from goods where ID = 5"));
    q.refresh();
    // Position 3 in 3,7,2,6,4 now holds ID 6.
    QCOMPARE(q.recNo(), 3);
    QCOMPARE(q.field(QStringLiteral("ID")).asInteger(), 6);
  }

  void bookmarksFollowTheRow() {
    Goods g;
    db::Query q(&g.conn);
    q.open(QStringLiteral("select * from goods order by ID"));
    q.moveTo(4);
    // Taken at position 4 (ID 5). After the sort by 名称 descending that row sits at another
    // position, and gotoBookmark still finds it.
    const db::Query::Bookmark b = q.bookmark();
    q.sort(QStringLiteral("名称 DESC"));
    q.first();
    QVERIFY(q.gotoBookmark(b));
    QCOMPARE(q.field(QStringLiteral("ID")).asInteger(), 5);
  }

  void inMemoryTable() {
    // A query without a connection. openEmpty gives it named columns and no rows, all held in
    // memory.
    db::Query q;
    q.openEmpty({QStringLiteral("商品名称"), QStringLiteral("数量")});
    QVERIFY(q.isOpen());
    QVERIFY(q.canModify());
    QCOMPARE(q.recordCount(), 0);
    for (const auto& [name, n] : {std::pair{"b", 2}, std::pair{"A", 3}, std::pair{"c", 1}}) {
      q.append();
      q.setValue(QStringLiteral("商品名称"), QString::fromLatin1(name));
      q.setValue(QStringLiteral("数量"), n);
      q.post();
    }
    QCOMPARE(q.recordCount(), 3);
    // The sort folds case, so 'A' comes before 'b' and 'c'.
    q.sort(QStringLiteral("商品名称"));
    QCOMPARE(q.text(0, 0) + q.text(1, 0) + q.text(2, 0), QStringLiteral("Abc"));
    q.first();
    q.edit();
    q.setValue(QStringLiteral("数量"), 30);
    q.post();
    // Deletes 'A', the row just set to 30, which leaves b 2 and c 1, so column 1 sums to 3.
    q.deleteCurrent();
    QCOMPARE(q.recordCount(), 2);
    QCOMPARE(q.sum(1), 3.0);
    q.refresh();  // nothing behind it to read again
    QCOMPARE(q.recordCount(), 2);
  }

  void resultsThatCannotBeWritten_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("reason");
    // Each row pairs a result that cannot be written with a fragment expected in readOnlyReason.
    QTest::newRow("join") << "select a.ID, a.名称, b.名称 as 名称2 from goods a, goods2 b where a.ID = b.ID"
                          << "多个表";
    QTest::newRow("left join")
        << "select goods.*, goods2.名称 as n2 from goods left join goods2 on goods.ID = goods2.ID"
        << "多个表";
    QTest::newRow("only expressions") << "select sum(数量) as s, max(名称) as m from goods"
                                      << "没有表的字段";
    // Selecting 名称 and 数量 leaves out ID, the table's primary key. Compare tableWithoutKey, where a
    // table with no key at all, read with every column, is writable.
    QTest::newRow("keyed table without its key") << "select 名称, 数量 from goods"
                                                 << "主键";
    QTest::newRow("union") << "select * from goods union all select * from goods2"
                           << "UNION";
  }
  void resultsThatCannotBeWritten() {
    QFETCH(QString, sql);
    QFETCH(QString, reason);
    Goods g;
    // goods2 is a copy of goods, so the joins and unions return rows.
    g.conn.execute(
        QStringLiteral("create table goods2 (ID counter primary key, 名称 varchar(10), 数量 FLOAT, "
                       "单价 double, 日期 datetime, 已还 bit, 备注 memo)"));
    g.conn.execute(QStringLiteral("insert into goods2 select * from goods"));
    db::Query q(&g.conn);
    q.open(sql);
    QVERIFY(q.recordCount() > 0);
    QVERIFY(!q.canModify());
    QVERIFY2(q.readOnlyReason().contains(reason), qPrintable(q.readOnlyReason()));
    // Returns true only when the action throws db::Error with that message prefix. No exception,
    // or a different message, gives false.
    const auto refuses = [&](auto action) {
      try {
        action();
      } catch (const db::Error& e) {
        return e.message().startsWith(QStringLiteral("此查询不能更新: "));
      }
      return false;
    };
    QVERIFY(refuses([&] { q.edit(); }));
    QVERIFY(refuses([&] { q.append(); }));
    QVERIFY(refuses([&] { q.deleteCurrent(); }));
    QVERIFY(refuses([&] { q.deleteRows({q.bookmark()}); }));
    // Every refused action leaves the query in Browse and the table unchanged.
    QCOMPARE(q.state(), db::Query::State::Browse);
    QCOMPARE(g.table(), QStringLiteral("1:apple 2:Banana 3:- 4:cherry 5:APPLE 6:banana"));
  }

  void computedFieldOfWritableResultIsReadOnly() {
    Goods g;
    db::Query q(&g.conn);
    // One table with its key plus a computed column: the result is writable, but 金额 is not.
    q.open(QStringLiteral("select ID, 名称, 数量 * 单价 as 金额 from goods order by ID"));
    QVERIFY(q.canModify());
    q.edit();
    // The refusal throws but leaves the edit open, so the name can still be set and posted.
    QVERIFY_THROWS_EXCEPTION(db::Error, q.setValue(QStringLiteral("金额"), 1));
    q.setValue(QStringLiteral("名称"), QStringLiteral("pear"));
    q.post();
    QCOMPARE(g.stored(QStringLiteral("select 名称 from goods where ID = 1")), QStringLiteral("pear"));
    // 金额 for row 1 is 2 × 1.5 = 3.0.
    QCOMPARE(q.field(QStringLiteral("金额")).asFloat(), 3.0);
  }
};

QTEST_GUILESS_MAIN(TestDbQuery)
#include "test_db_query.moc"
