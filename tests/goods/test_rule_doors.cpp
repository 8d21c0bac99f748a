// The rules that must hold on every door that writes goods lines, tried through the real
// windows: the no-negative-stock rule on the entry panels' edits and deletes and on the
// batch windows' multi-select and check-out, the today-only date in the batch sales
// window, one spelling per product code, the batch debt that follows the partner box as it
// is typed, the batch purchase boxes' lengths, and the paid amount spent in the grid's
// order after a title click.

#include <QHeaderView>
#include <QTest>

#include "goods/batchwords.h"
#include "goods/ui/batchpurchase.h"
#include "goods/ui/batchsales.h"
#include "goods/ui/frm_findcodepl.h"
#include "platform/grid/dbgrideh.h"
#include "platform/grid/gridmodel.h"
#include "test_batch_fixture.h"
#include "test_entry_fixture.h"

using namespace fixture;
using batch::kGoodsDocument;
using batch::kReturnDocument;

namespace {

const QString kChangeRefused = QStringLiteral("修改后该商品的库存数将为负数,此次修改不成功");
const QString kDeleteRefused = QStringLiteral("删除后该商品的库存数将为负数,此次删除不成功");

// A door of an entry sheet: what the user does on it, and the boxes it must show.
struct Door {
  const char* name;
  bool sales;  // on 销售出货, else 采购进货
  std::function<void(EntryTab&)> act;
  QStringList boxes;
};

// Bought 10 (ypRk 1), sold 8 (ypck 1); on the sales side also a sales return of 3
// (ypck 2) and 3 more sold (ypck 3): stock 2 in 总仓库.
void stock(EntryTab& tab) {
  tab.conn.execute(QStringLiteral("insert into ckxx (仓库名称) values ('东仓')"));
  buy(tab.conn, {.code = QStringLiteral("A1"), .quantity = 10, .price = 1, .total = 10, .paid = 10});
  sell(tab.conn, {.code = QStringLiteral("A1"), .quantity = 8, .price = 1, .total = 8, .paid = 8});
  sell(tab.conn, {.code = QStringLiteral("A1"), .quantity = -3, .price = 1, .total = -3, .paid = -3});
  sell(tab.conn, {.code = QStringLiteral("A1"), .quantity = 3, .price = 1, .total = 3, .paid = 3});
}

void changePurchase(EntryTab& tab, const std::function<void(PurchaseSheet&)>& edit) {
  PurchaseSheet& f = tab.purchaseSheet();
  tab.clickLine(f.DBGridEh1, 1);
  edit(f);
  f.BtnEditRK->click();
}

// The batch return of debtFollowsTheTypedPartner on the window of `direction`.
template <class Window>
void debtFollowsTheTypedPartner(trade::Direction direction) {
  BatchWindow<Window> f;
  buy(f.conn(), {.code = QStringLiteral("A1"), .quantity = 10});
  addLine(f.conn(), direction,
          {.code = QStringLiteral("A1"), .partner = QStringLiteral("张三"), .total = 100, .owed = 100});
  f.conn().execute(QStringLiteral("insert into KhGHS (Peocode, Peotype) values ('张三', ?)"),
                   {direction == trade::Direction::Out ? QStringLiteral("1") : QStringLiteral("2")});
  Window& w = f.open(kReturnDocument);
  if (!w.ckdkqk->isChecked()) w.ckdkqk->click();
  w.takeLookup({QStringLiteral("杯具"), QStringLiteral("茶杯"), QString(), QStringLiteral("A1")});
  addLine(w, QStringLiteral("2"), QStringLiteral("40"));
  QCOMPARE(f.stagedTotals(), QList<double>{-80});
  EntryCombo* box = w.partnerBox;
  QApplication::setActiveWindow(&w);
  box->setFocus();
  QVERIFY(w.PartnerTyping);
  EntryTab::keys(box->lineEdit(), QStringLiteral("张三"));
  QCOMPARE(w.PartnerPastDebt, 100.0);
  QCOMPARE(w.Edhjje->text(), QStringLiteral("0"));
  QCOMPARE(w.edqkje->text(), QStringLiteral("80"));
  w.memo_ck->setFocus();
  box->setFocus();
  box->lineEdit()->end(false);
  EntryTab::keys(box->lineEdit(), QStringLiteral("丰"));
  QCOMPARE(box->currentText(), QStringLiteral("张三丰"));
  QCOMPARE(w.PartnerPastDebt, 0.0);
  QCOMPARE(w.Edhjje->text(), QStringLiteral("80"));
  QCOMPARE(w.edqkje->text(), QStringLiteral("0"));
  QVERIFY2(w.Labkhqkje->text().contains(QStringLiteral("往期欠款:0\n")), qPrintable(w.Labkhqkje->text()));
  QCOMPARE(EntryTab::boxes([&] { w.SBSureClick(); }), QStringList{});
  QCOMPARE(w.result(), int(QDialog::Accepted));
  QVERIFY(!w.HasDebt);
}

}  // namespace

class RuleDoorsTest : public QObject {
  Q_OBJECT
 private slots:
  void init() { resetFrmdataconn(); }

  // Every door of the entry sheets that lowers a stock, with the shop switch on: the
  // refusal and nothing written; the same door within the stock goes through.
  void noNegativeStockOnEveryEntryDoor() {
    const std::vector<Door> doors{
        {"goods-in line lowered",
         false,
         [](EntryTab& t) { changePurchase(t, [](PurchaseSheet& f) { f.Edit_productcount->setText("2"); }); },
         {kChangeRefused}},
        {"goods-in line moved to another warehouse",
         false,
         [](EntryTab& t) {
           changePurchase(t, [](PurchaseSheet& f) { f.com_ck->setCurrentText(QStringLiteral("东仓")); });
         },
         {kChangeRefused}},
        {"goods-in line deleted",
         false,
         [](EntryTab& t) {
           t.clickLine(t.purchaseSheet().DBGridEh1, 1);
           t.purchaseSheet().Button_del->click();
         },
         {kDeleteRefused}},
        {"goods-in line lowered within the stock",
         false,
         [](EntryTab& t) { changePurchase(t, [](PurchaseSheet& f) { f.Edit_productcount->setText("8"); }); },
         {QStringLiteral("修改成功！")}},
        {"sales return deleted",
         true,
         [](EntryTab& t) {
           SalesSheet& f = t.salesSheet();
           f.MenuItem4Click();
           t.clickLine(f.DBGridEh2, 2);
           f.cButton_del->click();
         },
         {kDeleteRefused}},
        {"sales return lowered",
         true,
         [](EntryTab& t) {
           SalesSheet& f = t.salesSheet();
           f.MenuItem4Click();
           t.clickLine(f.DBGridEh2, 2);
           f.CEdit_productcount->setText(QStringLiteral("0.5"));
           f.BtnEditCK->click();
         },
         {kChangeRefused}},
    };
    for (const Door& door : doors) {
      EntryTab tab;
      stock(tab);
      tab.forbidNegativeStock();
      if (door.sales)
        tab.openSales();
      else
        tab.openPurchase();
      const QStringList before = tab.purchases() + tab.sales();
      const QStringList boxes = EntryTab::boxes([&] { door.act(tab); }, {QMessageBox::Yes});
      QVERIFY2(boxes == door.boxes, qPrintable(QString::fromUtf8(door.name) + ": " + boxes.join('|')));
      if (door.boxes.first() == kChangeRefused || door.boxes.first() == kDeleteRefused)
        QVERIFY2(tab.purchases() + tab.sales() == before, door.name);
    }
  }

  // 批量选择商品增加 on a goods-out document: a product without stock refuses the whole
  // selection; with the switch off both lines are added.
  void multiSelectKeepsTheStock_data() {
    QTest::addColumn<bool>("forbid");
    QTest::newRow("switch on") << true;
    QTest::newRow("switch off") << false;
  }
  void multiSelectKeepsTheStock() {
    QFETCH(bool, forbid);
    BatchWindow<TFplch> f;
    buy(f.conn(), {.code = QStringLiteral("A1"), .quantity = 1});
    sell(f.conn(), {.code = QStringLiteral("A1"), .quantity = 1});
    buy(f.conn(), {.code = QStringLiteral("B1"), .quantity = 5, .name = QStringLiteral("水壶")});
    if (forbid) f.forbidNegativeStock();
    TFplch& w = f.open(kGoodsDocument);
    whenDialogShows<TFrm_findcodepl>([](TFrm_findcodepl* d) {
      d->btnqbhq->click();  // 全部选择
      d->butsure->click();
    });
    const QStringList boxes = EntryTab::boxes([&] { w.btnPLXZSP->click(); });
    if (forbid) {
      QCOMPARE(boxes, QStringList{QStringLiteral("商品编码A1：该商品库存数为0,不能销售出货")});
      QCOMPARE(f.stagedTotals(), QList<double>{});
    } else {
      QCOMPARE(boxes, QStringList{});
      QCOMPARE(f.stagedTotals().size(), 2);
    }
  }

  // 结帐 holds the document's lines of one product together against the stock as it is
  // at that moment (another sale came in meanwhile): refused, the window stays open.
  void checkOutCountsTheLinesTogether() {
    BatchWindow<TFplch> f;
    buy(f.conn(), {.code = QStringLiteral("A1"), .quantity = 5});
    f.forbidNegativeStock();
    TFplch& w = f.open(kGoodsDocument);
    w.Edit_productNumber->setText(QStringLiteral("A1"));
    addLine(w, QStringLiteral("2"), QStringLiteral("1"));
    w.Edit_productNumber->setText(QStringLiteral("A1"));
    addLine(w, QStringLiteral("2"), QStringLiteral("1"));
    QCOMPARE(f.stagedTotals(), (QList<double>{2, 2}));
    sell(f.conn(), {.code = QStringLiteral("A1"), .quantity = 3});  // another clerk
    QCOMPARE(EntryTab::boxes([&] { w.SBSure->click(); }),
             QStringList{QStringLiteral("商品编码A1：您录入的出货数量4大于该商品现有库存数2，不能销售出货")});
    QVERIFY(w.isVisible());
    QCOMPARE(f.stagedTotals(), (QList<double>{2, 2}));
  }

  // 批量修改 of a purchase document whose goods were sold since: its line lowered below
  // what was sold is refused at 保存 and the stored document stays.
  void changedPurchaseDocumentKeepsTheStock() {
    EntryTab tab;
    buy(tab.conn, {.code = QStringLiteral("A1"),
                   .quantity = 10,
                   .total = 10,
                   .paid = 10,
                   .bill = QStringLiteral("202401010001A")});
    sell(tab.conn, {.code = QStringLiteral("A1"), .quantity = 8});
    tab.forbidNegativeStock();
    tab.openPurchase();
    PurchaseSheet& p = tab.purchaseSheet();
    tab.clickLine(p.DBGridEh1, 1);
    QStringList boxes;
    bool stillOpen = false;
    EntrySheet::batchWindowRunner() = [&](TBatchDocument& w) {
      w.show();
      w.ADOQ.first();
      w.DBGridEh2CellClick();
      w.CEdit_productcount->setText(QStringLiteral("2"));
      w.quantityOrPriceChanged();
      w.BtnEditCKClick();
      w.Edhjje->setText(w.EDZJE->text());
      boxes = EntryTab::boxes([&] { w.SBSureClick(); });
      stillOpen = w.result() != QDialog::Accepted;
      w.hide();
      return int(QDialog::Rejected);
    };
    p.CGEDITPLMenu->trigger();
    EntrySheet::batchWindowRunner() = nullptr;
    QCOMPARE(boxes, QStringList{QStringLiteral("商品编码A1：") + kChangeRefused});
    QVERIFY(stillOpen);
    QCOMPARE(rows(tab.conn, QStringLiteral("select 入库数量 from ypRk")), QStringList{QStringLiteral("10")});
  }

  // A user held to today's date: the batch sales window's date box is locked, its grid's
  // date column takes no typing, and every line is dated today. Opened through 批量增加.
  void todayOnlyInTheBatchSalesWindow() {
    EntryTab tab;
    buy(tab.conn, {.code = QStringLiteral("A1"), .quantity = 5});
    tab.addUser(QStringLiteral("clerk"), QStringLiteral("王五"),
                {QStringLiteral("ckright"), QStringLiteral("ggrqright")});
    tab.openSales(QStringLiteral("clerk"));
    bool dateLocked = false, cellLocked = false;
    QString staged;
    EntrySheet::batchWindowRunner() = [&](TBatchDocument& w) {
      w.show();
      dateLocked = !w.cEdit_Date->isEnabled();
      w.cEdit_Date->setDate(QDate(2020, 1, 1));
      auto& sales = static_cast<TFplch&>(w);
      sales.Edit_productNumber->setText(QStringLiteral("A1"));
      addLine(w, QStringLiteral("1"), QStringLiteral("3"));
      cellLocked = !w.gridFieldEditable(batch::line::Date);
      w.gridCellEdited(0, batch::line::Date, QStringLiteral("2020-01-01"));
      staged = tab.conn.scalar(QStringLiteral("select 出库日期 from ypcktemp where 单据号 is not null"))
                   .toString();
      w.hide();
      return int(QDialog::Rejected);
    };
    tab.salesSheet().XSADDPLMenu->trigger();
    EntrySheet::batchWindowRunner() = nullptr;
    QVERIFY(dateLocked);
    QVERIFY(cellLocked);
    QCOMPARE(staged.left(10), QDate::currentDate().toString(Qt::ISODate));
  }

  // "a1" typed where the product is stored as "A1": every door writes "A1".
  void aLineKeepsTheProductsSpelling() {
    EntryTab tab;
    buy(tab.conn, {.code = QStringLiteral("A1"), .quantity = 10});
    tab.openSales();
    SalesSheet& s = tab.salesSheet();
    s.Edit_productNumber->setText(QStringLiteral("a1"));
    s.CEdit_productcount->setText(QStringLiteral("1"));
    s.CEdit_productmoney->setText(QStringLiteral("2"));
    QCOMPARE(EntryTab::boxes([&] { s.cButton_in->click(); }), QStringList{QStringLiteral("出货登记成功！")});
    tab.clickLine(s.DBGridEh2, 1);
    s.Edit_productNumber->setText(QStringLiteral("a1"));
    s.CEdit_productmoney->setText(QStringLiteral("2"));
    QCOMPARE(EntryTab::boxes([&] { s.BtnEditCK->click(); }), QStringList{QStringLiteral("修改成功！")});

    tab.frame->SBCgjh->click();
    tab.purchaseProduct(QStringLiteral("杯具"), QStringLiteral("茶杯"), QString(), QStringLiteral("a1"));
    PurchaseSheet& p = tab.purchaseSheet();
    p.Edit_productcount->setText(QStringLiteral("1"));
    p.Edit_productmoney->setText(QStringLiteral("1"));
    QCOMPARE(EntryTab::boxes([&] { p.Button_in->click(); }), QStringList{QStringLiteral("进货登记成功！")});

    EntrySheet::batchWindowRunner() = [&](TBatchDocument& w) {
      w.show();
      static_cast<TFplch&>(w).Edit_productNumber->setText(QStringLiteral("a1"));
      addLine(w, QStringLiteral("1"), QStringLiteral("3"));
      w.EDZJE->setText(QStringLiteral("3"));
      w.Edhjje->setText(QStringLiteral("3"));
      w.SBSureClick();
      w.hide();
      return w.result();
    };
    tab.frame->SBXsch->click();
    tab.salesSheet().XSADDPLMenu->trigger();
    EntrySheet::batchWindowRunner() = nullptr;
    QCOMPARE(rows(tab.conn, QStringLiteral("select distinct 商品编码 from ypRk union all "
                                           "select distinct 商品编码 from ypck")),
             (QStringList{QStringLiteral("A1"), QStringLiteral("A1")}));
    QCOMPARE(tab.conn.scalar(QStringLiteral("select count(*) from ypck")).toInt(), 2);
  }

  // A return with 自动抵扣欠款: 张三 (owing 100) typed, the box left, then 丰 typed after
  // it. 张三丰 owes nothing: all 80 go back, nothing is set off. Both sides.
  void batchDebtFollowsTheTypedCustomer() { debtFollowsTheTypedPartner<TFplch>(trade::Direction::Out); }
  void batchDebtFollowsTheTypedSupplier() { debtFollowsTheTypedPartner<TFpljh>(trade::Direction::In); }

  // The batch purchase window's product boxes take no more than their columns.
  void batchPurchaseBoxesKeepToTheirColumns() {
    BatchWindow<TFpljh> f;
    TFpljh& w = f.open(kGoodsDocument);
    const QString sixty(60, QLatin1Char('x'));
    for (EntryCombo* box : {w.Com_productClass, w.Com_product, w.Com_model, w.Com_number}) {
      box->lineEdit()->clear();
      EntryTab::keys(box->lineEdit(), sixty);
      QCOMPARE(box->currentText().size(), 30);
    }
  }

  // Lines 100 and 50, the grid sorted on 合计 by a title click (50, 100), 60 paid: the
  // paid amount goes in the grid's order, as the discount would.
  void paidAmountFollowsTheGridsOrder() {
    EntryTab tab;
    buy(tab.conn, {.code = QStringLiteral("A1"), .quantity = 10});
    tab.openSales();
    EntrySheet::batchWindowRunner() = [&](TBatchDocument& w) {
      w.show();
      auto& sales = static_cast<TFplch&>(w);
      for (const char* price : {"100", "50"}) {
        sales.Edit_productNumber->setText(QStringLiteral("A1"));
        addLine(w, QStringLiteral("1"), QString::fromLatin1(price));
      }
      int column = 0;
      while (w.DBGridEh2->gridModel()->fieldOf(column) != batch::line::Total) ++column;
      QHeaderView* header = w.DBGridEh2->horizontalHeader();
      QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                        QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
      w.EDZJE->setText(QStringLiteral("150"));
      w.Edhjje->setText(QStringLiteral("60"));
      w.SBSureClick();
      w.hide();
      return w.result();
    };
    tab.salesSheet().XSADDPLMenu->trigger();
    EntrySheet::batchWindowRunner() = nullptr;
    QCOMPARE(rows(tab.conn, QStringLiteral("select 合计, 已付金额, 欠款金额 from ypck order by 合计")),
             (QStringList{QStringLiteral("50|50|0"), QStringLiteral("100|10|90")}));
  }
};

QTEST_MAIN(RuleDoorsTest)
#include "test_rule_doors.moc"
