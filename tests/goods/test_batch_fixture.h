#pragma once
// A batch window on a fresh database, shown as its caller shows it (without waiting on
// it modally), and helpers that type a line into its fields.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <memory>

#include "goods/ui/batchpurchase.h"
#include "goods/ui/batchsales.h"
#include "test_rules_fixture.h"
#include "widgets/entrycombo.h"

namespace fixture {

template <class Window>
struct BatchWindow {
  RulesDatabase database;
  std::unique_ptr<Window> window;

  db::Connection& conn() { return database.conn(); }

  Window& open(int kind, const QString& number = QStringLiteral("202401010001A"), bool editMode = false,
               const QString& partner = {}) {
    window = std::make_unique<Window>(conn());
    window->DocKind = kind;
    window->EditMode = editMode;
    window->CurrentUser = QStringLiteral("超级用户");
    window->EditPartner = partner;
    window->EditWarehouse = QStringLiteral("总仓库");
    window->posdjh->setText(number);
    window->ckdkqk->setVisible(kind == batch::kReturnDocument);
    window->show();
    return *window;
  }

  // Staged lines of the number, in id order: 合计 of each.
  QList<double> stagedTotals(const QString& number = QStringLiteral("202401010001A")) {
    const trade::GoodsTable& t = trade::goodsTable(window->words().direction);
    QList<double> out;
    db::Query q(&conn());
    q.open(QStringLiteral("SELECT 合计 FROM %1 WHERE 单据号 = ? ORDER BY id").arg(t.staging), {number});
    for (q.first(); !q.eof(); q.next()) out << q.field(0).asFloat();
    return out;
  }

  void forbidNegativeStock() {
    if (conn().scalar(QStringLiteral("SELECT COUNT(*) FROM cjyhpwd")).toInt() == 0)
      conn().execute(QStringLiteral("INSERT INTO cjyhpwd (fkc) VALUES (1)"));
    else
      conn().execute(QStringLiteral("UPDATE cjyhpwd SET fkc = 1"));
  }
};

// Types the quantity and price (the total follows) and presses 增加.
inline void addLine(TBatchDocument& w, const QString& quantity, const QString& price) {
  w.CEdit_productcount->setText(quantity);
  w.CEdit_productmoney->setText(price);
  w.quantityOrPriceChanged();
  w.ADDJLClick();
}

}  // namespace fixture
