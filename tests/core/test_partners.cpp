// AppendPartnerIfNew and the warehouse conventions: the lists, "所有仓库", the default
// warehouse and the cleaning of warehouse names.

#include <QTest>

#include "core/database.h"
#include "core/dataconn.h"
#include "core/partners.h"
#include "core/test_database_fixture.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "support/newdatabase.h"

using partners::PartnerType;

namespace {

using Database = NewDatabase;

QString partnerRow(db::Connection& conn, const QString& name, const QString& type) {
  const QStringList found = fixture::rows(
      conn,
      QStringLiteral(
          "SELECT Peocode, Peotype, 仓库, Peoywy, PeoTel FROM KhGHS WHERE Peocode = ? AND Peotype = ?"),
      {name, type});
  return found.isEmpty() ? QStringLiteral("<none>") : found.first();
}

int partnerCount(db::Connection& conn) {
  return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM KhGHS")).toInt();
}

// The default flag goes in as 1 or 0; defaultWarehouse below picks the row stored with 1.
void addWarehouse(db::Connection& conn, const QString& name, bool isDefault = false) {
  conn.execute(QStringLiteral("INSERT INTO ckxx (仓库名称, 默认仓库) VALUES (?, ?)"),
               {name, isDefault ? 1 : 0});
}

}  // namespace

// Slots are declared here and defined below. Each builds its own Database, so no test sees
// another's rows.
class TestPartners : public QObject {
  Q_OBJECT
 private slots:
  void appendPartnerIfNew();
  void appendPartnerRefusedByTheTable();
  void kindsAndTypes();
  void warehouseLists();
  void defaultWarehouse();
  void cleanName_data();
  void cleanName();
  void appendWarehouse();
};

void TestPartners::appendPartnerIfNew() {
  Database data;
  db::Connection& conn = data.conn();
  // The seeded row is a customer, Peotype 1; the checks below show suppliers stored as 2 and Other
  // as 3.
  conn.execute(QStringLiteral("INSERT INTO KhGHS (Peocode, Peotype, PeoTel) VALUES ('张三', '1', '123')"));

  // A customer of that name exists; a supplier of the same name is still new.
  QVERIFY(partners::AppendPartnerIfNew(conn, QStringLiteral("  张三 "), PartnerType::Supplier,
                                       QStringLiteral(" 东仓 ")));
  // Name and warehouse are stored trimmed, and the salesperson and phone columns stay NULL.
  QCOMPARE(partnerRow(conn, QStringLiteral("张三"), QStringLiteral("2")),
           QStringLiteral("张三|2|东仓|<null>|<null>"));
  QCOMPARE(partnerRow(conn, QStringLiteral("张三"), QStringLiteral("1")),
           QStringLiteral("张三|1|<null>|<null>|123"));

  // Already there (trimmed, other letter case): nothing is added.
  QVERIFY(!partners::AppendPartnerIfNew(conn, QStringLiteral("张三"), PartnerType::Supplier,
                                        QStringLiteral("西仓")));
  QVERIFY(!partners::AppendPartnerIfNew(conn, QStringLiteral("张三"), PartnerType::Customer, QString()));
  QVERIFY(partners::AppendPartnerIfNew(conn, QStringLiteral("abc"), PartnerType::Other, QString()));
  QVERIFY(!partners::AppendPartnerIfNew(conn, QStringLiteral("ABC"), PartnerType::Other, QString()));
  // The three rows are the seeded customer, the supplier 张三 and abc, since ABC matched abc without
  // letter case.
  QCOMPARE(partnerCount(conn), 3);

  // Blank names add nothing.
  QVERIFY(!partners::AppendPartnerIfNew(conn, QStringLiteral("   "), PartnerType::Customer, QString()));
  QCOMPARE(partnerCount(conn), 3);

  // A quote is part of the name.
  QVERIFY(partners::AppendPartnerIfNew(conn, QStringLiteral("O'Neil"), PartnerType::Customer,
                                       QStringLiteral("总仓库")));
  // The second call finds the quoted name as stored and adds nothing.
  QVERIFY(!partners::AppendPartnerIfNew(conn, QStringLiteral("O'Neil"), PartnerType::Customer,
                                        QStringLiteral("总仓库")));
  QCOMPARE(partnerRow(conn, QStringLiteral("O'Neil"), QStringLiteral("1")),
           QStringLiteral("O'Neil|1|总仓库|<null>|<null>"));
  // This name would match every row if it were pasted into the query text; instead it is looked up
  // as a plain name and not found.
  QVERIFY(partners::partnerExists(conn, QStringLiteral("x' OR '1'='1"), PartnerType::Customer) == false);
}

void TestPartners::appendPartnerRefusedByTheTable() {
  Database data;
  // 21 characters. The throw comes before any insert, so the table stays empty.
  const QString tooLong(21, QChar(u'客'));
  // Refused by the gate, in the words of the column, before the table is asked.
  QVERIFY_THROWS_EXCEPTION(gate::Refused,
                           partners::AppendPartnerIfNew(data.conn(), tooLong, PartnerType::Customer, {}));
  QCOMPARE(partnerCount(data.conn()), 0);
}

void TestPartners::kindsAndTypes() {
  QCOMPARE(partners::partnerKind(PartnerType::Customer), QStringLiteral("客户"));
  QCOMPARE(partners::partnerKind(PartnerType::Supplier), QStringLiteral("供货商"));
  QCOMPARE(partners::partnerKind(PartnerType::Other), QStringLiteral("往来单位"));
  QCOMPARE(partners::typeCode(PartnerType::Other), QStringLiteral("3"));
}

void TestPartners::warehouseLists() {
  Database data;
  db::Connection& conn = data.conn();
  // A fresh database already lists 总仓库 while ckxx is empty.
  QCOMPARE(warehouses::entryList(conn), QStringList{QStringLiteral("总仓库")});
  addWarehouse(conn, QStringLiteral("西仓"));
  addWarehouse(conn, QStringLiteral("东仓"));
  addWarehouse(conn, QStringLiteral("东仓"));
  // 东仓 shows once though inserted twice, and ahead of 西仓 though added after it; 总仓库 stays first.
  QCOMPARE(warehouses::entryList(conn), (QStringList{"总仓库", "东仓", "西仓"}));
  // The search list is the entry list led by 所有仓库.
  QCOMPARE(warehouses::searchList(conn), (QStringList{"所有仓库", "总仓库", "东仓", "西仓"}));
  // isAll trims the name before comparing.
  QVERIFY(warehouses::isAll(QStringLiteral(" 所有仓库 ")));
  QVERIFY(!warehouses::isAll(QStringLiteral("总仓库")));
}

void TestPartners::defaultWarehouse() {
  Database data;
  db::Connection& conn = data.conn();
  addWarehouse(conn, QStringLiteral("西仓"));
  // With no row flagged, the default falls back to 总仓库.
  QCOMPARE(warehouses::defaultWarehouse(conn), QStringLiteral("总仓库"));
  addWarehouse(conn, QStringLiteral("东仓"), true);
  QCOMPARE(warehouses::defaultWarehouse(conn), QStringLiteral("东仓"));
}

void TestPartners::cleanName_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("cleaned");
  // Blanks, the hyphen and both brackets go; the digit stays.
  QTest::newRow("blank, hyphen, brackets") << " 东-仓 (2) "
                                           << "东仓2";
  QTest::newRow("every removed character") << "a?b/c\\d%e.f*g#h"
                                           << "abcdefgh";
  QTest::newRow("already clean") << "北京分店"
                                 << "北京分店";
  // Unlike the characters removed above, a quote survives cleaning.
  QTest::newRow("quote kept") << "O'仓"
                              << "O'仓";
}

void TestPartners::cleanName() {
  QFETCH(QString, typed);
  QFETCH(QString, cleaned);
  QCOMPARE(warehouses::cleanName(typed), cleaned);
}

void TestPartners::appendWarehouse() {
  Database data;
  db::Connection& conn = data.conn();
  // The name and the person in charge are stored trimmed with the quote intact, and the default
  // flag is stored as 0.
  warehouses::appendWarehouse(conn, {QStringLiteral(" 南'仓 "), QStringLiteral(" 李四 "), QStringLiteral("1"),
                                     QStringLiteral("路"), QStringLiteral("注")});
  QCOMPARE(
      conn.scalar(QStringLiteral("SELECT 仓库名称 || '|' || 负责人 || '|' || 默认仓库 FROM ckxx")).toString(),
      QStringLiteral("南'仓|李四|0"));
}

// A core application suffices, since nothing here shows a widget.
QTEST_GUILESS_MAIN(TestPartners)
#include "test_partners.moc"
