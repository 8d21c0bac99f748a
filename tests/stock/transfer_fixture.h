#pragma once
// A fresh database with goods lines and transfers for the transfer rules and the transfer
// window FrmCKDB, opened with chosen rights on a fixed day.

#include <QComboBox>
#include <QtTest>
#include <memory>

#include "goods/test_rules_fixture.h"
#include "platform/db/query.h"
#include "platform/grid/dbgrideh.h"
#include "stock/ui/frmckdb.h"
#include "support/modal.h"

namespace transferfixture {

using fixture::Line;

struct Transfers : fixture::RulesDatabase {
  // Lines bought, sold and moved; see fixture::buy / sell / transfer.
  void buy(const Line& l) { fixture::buy(conn(), l); }
  void sell(const Line& l) { fixture::sell(conn(), l); }
  void moved(const QString& code, const QString& spec, double quantity, const QString& from,
             const QString& to) {
    fixture::transfer(conn(), code, spec, quantity, from, to);
  }
  void setNoNegativeStock(bool on) {
    conn().execute(QStringLiteral("delete from cjyhpwd"));
    conn().execute(QStringLiteral("insert into cjyhpwd (pwd, fkc) values ('', ?)"), {on ? 1 : 0});
  }
  int count(const QString& where = QStringLiteral("1=1"), const db::Params& params = {}) {
    return conn().scalar(QStringLiteral("select count(*) from ckdb where ") + where, params).toInt();
  }
  // A transfer row written as the window would; returns its id.
  qint64 row(const QString& from, const QString& to, double quantity, const QString& date,
             const QString& handler = QStringLiteral("超级用户"), const QString& remark = {},
             const QString& code = QStringLiteral("A1"), const QString& spec = {}) {
    conn().execute(
        QStringLiteral(
            "insert into ckdb (调出仓库,调入仓库,调拨日期,调拨数量,调拨单价,商品大类,商品名称,商品规格,"
            "商品编码,经手人,备注) values (?,?,?,?,2,'杯具','茶杯',?,?,?,?)"),
        {from, to, date, quantity, spec, code, handler, remark});
    return conn().lastInsertId();
  }
};

// The window on a fixed day, shown (its show handler reads the shop switch and lists).
struct Window : Transfers {
  std::unique_ptr<TFrmCKDB> w;
  QDate today{2024, 3, 15};

  void open(const std::function<void(TFrmCKDB&)>& rights = {}) {
    w = std::make_unique<TFrmCKDB>(conn());
    w->FUserName = QStringLiteral("超级用户");
    w->FCanManageWarehouses = true;
    w->setClock([this] { return today; });
    if (rights) rights(*w);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
  }
  // Picks the source and destination as the user does.
  void pick(QComboBox* box, const QString& text) {
    const int i = box->findText(text);
    QVERIFY2(i >= 0, qPrintable(text));
    box->setCurrentIndex(i);
    emit box->activated(i);
  }
  void clickRow(int position, Qt::KeyboardModifiers modifiers = {}) {
    grid::DBGridEh* g = w->DBGridEh2;
    const QRect cell = g->visualRect(g->model()->index(position, 1));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, modifiers, cell.center());
  }
};

}  // namespace transferfixture
