// Windows kept for the run follow the shared connection when it is replaced.

#include <QTest>

#include "core/dataconn.h"
#include "support/newdatabase.h"

namespace {
struct Probe {
  static inline int made = 0;
  explicit Probe(db::Connection& c) : conn(&c) { ++made; }
  db::Connection* conn;
};
}  // namespace

class TestDataconn : public QObject {
  Q_OBJECT
 private slots:
  void keptWindowIsRemadeForANewConnection() {
    Probe* first = nullptr;
    {
      NewDatabase data;
      first = &WindowOnSharedConnection<Probe>();
      QCOMPARE(first->conn, &data.conn());
      QCOMPARE(&WindowOnSharedConnection<Probe>(), first);  // kept while the connection lives
    }
    QCOMPARE(Probe::made, 1);
    NewDatabase again;
    QCOMPARE(WindowOnSharedConnection<Probe>().conn, &again.conn());
    QCOMPARE(Probe::made, 2);
  }
};

QTEST_MAIN(TestDataconn)
#include "test_dataconn.moc"
