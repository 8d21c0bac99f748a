#pragma once
// The main window over a small shop on a fixed day (2024-03-15), for the 库存利润 tab:
//   A1  bought 10 in 总仓库 on 03-10, 2 moved to 东仓 on 03-11, 4 sold to O'Neil by 张三
//       on 03-12: stock 4 in 总仓库, 2 in 东仓
//   B2  bought 5 in 总仓库 in 2023, nothing since: stock 5
//   C3  bought 1 and sold 1 in 总仓库 in March: stock 0
//   D4  sold 2 from 总仓库 in January, never bought: stock -2
//   E5  bought 0.5 in 总仓库 in February: stock 0.5

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "analysis_fixture.h"
#include "app/mainwindow.h"
#include "core/programfolder.h"
#include "core/settings.h"
#include "platform/grid/dbgrideh.h"
#include "platform/ui/radiogroup.h"
#include "stock/ui/stockprofitsheet.h"
#include "support/framefixture.h"

namespace fixture {

inline const QDate kToday(2024, 3, 15);

inline void addShop(db::Connection& conn) {
  conn.execute(QStringLiteral("insert into ckxx (仓库名称) values ('东仓')"));
  buy(conn, {.code = "A1", .quantity = 10, .total = 100, .date = "2024-03-10"});
  transfer(conn, {.code = "A1", .quantity = 2, .from = "总仓库", .to = "东仓", .date = "2024-03-11"});
  sell(conn,
       {.code = "A1", .quantity = 4, .total = 60, .date = "2024-03-12", .party = "O'Neil", .clerk = "张三"});
  buy(conn, {.code = "B2", .quantity = 5, .total = 50, .date = "2023-05-01", .name = "碗"});
  buy(conn, {.code = "C3", .quantity = 1, .total = 8, .date = "2024-03-02", .name = "盘"});
  sell(conn, {.code = "C3", .quantity = 1, .total = 12, .date = "2024-03-05", .party = "李四", .name = "盘"});
  sell(conn, {.code = "D4", .quantity = 2, .total = 30, .date = "2024-01-05", .party = "李四", .name = "勺"});
  buy(conn, {.code = "E5", .quantity = 0.5, .total = 5, .date = "2024-02-01", .name = "碟"});
}

inline void addUser(db::Connection& conn, const QString& id, const QStringList& trueColumns) {
  insertUser(conn, id, id, trueColumns);
}

class StockTab {
 public:
  AnalysisDatabase db;
  std::unique_ptr<TFrm_shopmanage> frame;

  explicit StockTab(bool withShop = true) {
    if (withShop) addShop(db.conn());
  }

  db::Connection& conn() { return db.conn(); }

  void open(const QString& login = QStringLiteral("超级用户")) {
    frame = std::make_unique<TFrm_shopmanage>(conn(), login);
    frame->stockProfitSheet()->setStockClock([] { return kToday; });
    frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
  }
  // Opens the stock view (库存查看) or the product-profit view (商品利润) by its toolbar button.
  void openView(bool stockView, const QString& login = QStringLiteral("超级用户")) {
    open(login);
    (stockView ? frame->sbkcck : frame->SBKCLR)->click();
    QCOMPARE(frame->pagecontrol_xz->currentWidget(), frame->spSkinTabSheet3);
  }

  template <class T>
  T* w(const QString& name) const {
    return childNamed<T>(frame.get(), name);
  }
  QPushButton* button(const QString& name) const { return w<QPushButton>(name); }
  QComboBox* box(const QString& name) const { return w<QComboBox>(name); }
  StockProfitSheet& sheet() const { return *frame->stockProfitSheet(); }
  grid::DBGridEh* grid() const { return sheet().DBGridEh3; }

  // The product codes listed, sorted.
  QStringList codes() const {
    QStringList out = rows();
    out.sort();
    return out;
  }
  // The product codes in the order of the rows.
  QStringList rows() const {
    db::Query& q = sheet().ADOQkc;
    QStringList out;
    const int c = q.fieldIndex(QStringLiteral("商品编码"));
    for (int r = 0; r < q.recordCount(); ++r) out << q.text(r, c);
    return out;
  }
  int rowOf(const QString& code) const { return int(rows().indexOf(code)); }
  double number(const QString& code, const QString& field) const {
    db::Query& q = sheet().ADOQkc;
    return q.number(rowOf(code), q.fieldIndex(field));
  }
  int column(const QString& field) const { return grid()->columns()->indexOf(field); }
  QString title(const QString& field) const { return grid()->columns()->at(column(field)).title; }
  // The fields of the columns shown, in order.
  QStringList shownColumns() const {
    QStringList out;
    for (const grid::ColumnSpec& c : grid()->columns()->all())
      if (c.visible) out << c.field;
    return out;
  }

  QString setting(const setting::TextKey& key) const { return TIniSettings().read(key); }
  bool setting(const setting::BoolKey& key) const { return TIniSettings().read(key); }
};

}  // namespace fixture
