#pragma once
// The repayment window on a small database: customer 甲 with three sales and a return,
// customer O'Neil with one sale, customer 零 whose sale and return cancel out, and
// supplier 乙 with one purchase. Helpers drive the window by its controls and read the
// lines and the journal back.

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "accounts/ui/frmhk.h"
#include "core/test_database_fixture.h"
#include "goods/test_rules_fixture.h"
#include "platform/grid/dbgrideh.h"
#include "support/modal.h"

namespace fixture {

// IDs of the lines, in the order they are written.
enum LineId : qint64 { Sale3 = 1, Sale1, Sale2, Return, Quoted, Zero, ZeroBack, Purchase };

inline void fillRepaymentData(db::Connection& conn) {
  const QString a = QStringLiteral("甲");
  // Written out of date order: the window lists them oldest first.
  sell(conn, {.code = QStringLiteral("C3"),
              .partner = a,
              .total = 40,
              .owed = 40,
              .date = QStringLiteral("2024-01-03"),
              .bill = QStringLiteral("B3"),
              .name = QStringLiteral("茶壶")});
  sell(conn, {.code = QStringLiteral("C1"),
              .partner = a,
              .total = 1000,
              .owed = 1000,
              .date = QStringLiteral("2024-01-01"),
              .bill = QStringLiteral("B1")});
  sell(conn, {.code = QStringLiteral("C2"),
              .partner = a,
              .total = 50,
              .paid = 20,
              .owed = 30,
              .date = QStringLiteral("2024-01-02")});
  sell(conn, {.code = QStringLiteral("C1"),
              .quantity = -1,
              .partner = a,
              .total = -30,
              .owed = -30,
              .date = QStringLiteral("2024-01-04")});
  sell(conn, {.partner = QStringLiteral("O'Neil"), .total = 5, .owed = 5});
  sell(conn, {.partner = QStringLiteral("零"), .total = 10, .owed = 10});
  sell(conn, {.quantity = -1, .partner = QStringLiteral("零"), .total = -10, .owed = -10});
  buy(conn, {.partner = QStringLiteral("乙"), .total = 300, .owed = 300, .bill = QStringLiteral("P1")});
}

class RepaymentWindow {
 public:
  NewDatabase data;
  db::Connection& conn = data.conn();
  std::unique_ptr<TFrmHK> window;

  explicit RepaymentWindow(bool supplier = false, bool fill = true) {
    if (fill) fillRepaymentData(conn);
    conn.execute(
        QStringLiteral("insert into userinfo (userId, userPass, userName) values ('w', '', '小王')"));
    window = std::make_unique<TFrmHK>(conn);
    window->FSupplierMode = supplier ? 1 : 0;
    window->FUserName = QStringLiteral("超级用户");
    window->show();
  }

  // Every message box shown while `act` runs, answered with OK.
  static QStringList boxes(const std::function<void()>& act) {
    ModalAnswer answer;
    act();
    return answer.texts();
  }

  // The partner box's text as a user types or picks it.
  QStringList choose(const QString& partner) {
    return boxes([&] { window->hykh->setEditText(partner); });
  }

  int rowOf(qint64 id) const {
    const db::Query& q = window->ADOQqkhk;
    for (int row = 0; row < q.recordCount(); ++row)
      if (q.value(row, q.fieldIndex(QStringLiteral("id"))).toLongLong() == id) return row;
    return -1;
  }
  QList<qint64> listedIds() const {
    QList<qint64> out;
    const db::Query& q = window->ADOQqkhk;
    for (int row = 0; row < q.recordCount(); ++row)
      out << q.value(row, q.fieldIndex(QStringLiteral("id"))).toLongLong();
    return out;
  }

  // A mouse click on the line's cell in the column showing `field`.
  void clickLine(qint64 id, const QString& field = QStringLiteral("商品名称")) {
    grid::DBGridEh* grid = window->DBqkhk;
    const int row = rowOf(id);
    QVERIFY2(row >= 0, qPrintable(QString::number(id)));
    const QModelIndex index = grid->model()->index(row, grid->columns()->indexOf(field));
    grid->scrollTo(index);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
  }

  // "paid|owed|tick" of one goods line as stored.
  QString line(qint64 id, bool supplier = false) {
    return rows(conn,
                QStringLiteral("select 已付金额, 欠款金额, 是否还款 from %1 where ID = ?")
                    .arg(supplier ? QStringLiteral("ypRk") : QStringLiteral("ypck")),
                {id})
        .value(0);
  }
  QStringList ticked(const QString& table = QStringLiteral("ypck")) {
    return rows(conn, QStringLiteral("select ID from %1 where 是否还款 = 1 order by ID").arg(table));
  }
  QStringList journal() {
    return rows(conn, QStringLiteral("select PeoHYcode, djh, HKRQ, printf('%.6f', HKJE), HDLX, JSR, spmc, "
                                     "spgg, spbm, rq, bz, HKDH from hkjl order by ID"));
  }
  QStringList goodsLines() {
    return rows(conn, QStringLiteral("select ID, 已付金额, 欠款金额, 是否还款 from ypck order by ID"));
  }
};

}  // namespace fixture
