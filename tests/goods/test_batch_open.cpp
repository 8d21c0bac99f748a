// 批量增加 and 批量修改 from the 销售出货 and 采购进货 sheets: the batch window opened with the
// caller's settings, the saved document with its paid amount spread, the new partner,
// cancelling, a single record turned into a document, the right to change, printing and
// a failed save that changes nothing. The window is driven in place of its modal run.

#include <QMenu>
#include <QPointer>

#include "core/reporttemplates.h"
#include "core/ui/fpreview.h"
#include "goods/batchwords.h"
#include "goods/money.h"
#include "goods/rules_billnumber.h"
#include "goods/ui/batchpurchase.h"
#include "goods/ui/batchsales.h"
#include "test_entry_fixture.h"

using namespace fixture;

namespace {

// The user name the window is expected to carry when a sheet is opened without naming a user; the
// fixture's BatchWindow.open sets the same name.
const QString kSuper = QStringLiteral("超级用户");

// What the window was opened with.
struct Opened {
  int kind = 0;
  bool editMode = false;
  QString number;
  QString user;
  // Read with isVisibleTo after show(); the cases expect it true for a return document and false
  // for a goods document.
  bool offsetVisible = false;
  QString partner;
  // Copied from EditDate; when one stored record is opened for change it carries that record's
  // date, e.g. 2024-03-05.
  QString date;
  int lines = 0;  // shown, the placeholder included
};

// Stands in for the modal run of the batch window: records how it was opened, lets the
// case act on it, and returns its result.
class Runner {
 public:
  // Installs the hook in the static slot EntrySheet::batchWindowRunner(), replacing any earlier
  // Runner's hook. The lambda captures this, so the Runner must outlive every trigger that opens a
  // window.
  explicit Runner(std::function<int(TBatchDocument&)> act) {
    // show() comes before the record so that ADOQ.recordCount() counts what the window lists once
    // shown, not what it held before.
    EntrySheet::batchWindowRunner() = [this, act](TBatchDocument& w) {
      w.show();
      opened.push_back({w.DocKind, w.EditMode, w.documentNumber(), w.CurrentUser, w.ckdkqk->isVisibleTo(&w),
                        w.EditPartner, w.EditDate, w.ADOQ.recordCount()});
      // The case's return value goes back to the sheet as the window's modal result; hiding
      // afterwards keeps the window from staying on screen once the sheet goes on.
      const int result = act(w);
      w.hide();
      return result;
    };
  }
  // Clears the hook so that a later trigger does not call a lambda holding this destroyed Runner.
  // With two Runners alive, as in printedWhenAsked, the later one is destroyed first and the
  // earlier one clears the slot again.
  ~Runner() { EntrySheet::batchWindowRunner() = nullptr; }
  std::vector<Opened> opened;
};

// Sums magnitudes, so a return's {-100, -50} gives 150 before formatting: the positive document
// total typed into EDZJE, which leaves no discount to spread.
QString sum(const QList<double>& totals) {
  double s = 0;
  for (double t : totals) s += std::abs(t);
  return money::shown(s);
}

// The window's 结帐 with the partner and paid amount; the document total is left as shown.
int checkOut(TBatchDocument& w, const QString& partner, const QString& paid, const QString& total = {}) {
  w.partnerBox->setEditText(partner);
  if (!total.isEmpty()) w.EDZJE->setText(total);
  w.Edhjje->setText(paid);
  w.SBSureClick();
  return w.result();
}

// A new document's lines as the window stages them (已付金额 = 合计), before it shows.
void stage(db::Connection& conn, const TBatchDocument& w, const QList<double>& totals) {
  // Each total becomes one line of quantity ±1 at price |t|, so quantity times price equals the
  // total: -50 gives quantity -1, price 50, total -50.
  for (double t : totals)
    addLine(conn, w.words().direction,
            {.quantity = t < 0 ? -1.0 : 1.0,
             .price = std::abs(t),
             .total = t,
             .paid = t,
             .bill = w.documentNumber()},
            true);
}

// A new document: stages the lines, shows the window, checks out.
std::function<int(TBatchDocument&)> newDocument(db::Connection& conn, QList<double> totals, QString partner,
                                                QString paid, bool printAfter = false) {
  // conn is captured by reference and must outlive the trigger. The window is hidden while lines
  // are staged under its document number, then shown again so that it lists them.
  return [&conn, totals, partner, paid, printAfter](TBatchDocument& w) {
    w.hide();
    stage(conn, w, totals);
    w.show();  // lists the staged lines
    // The print box is ticked before check-out, so the setting holds when the save finishes.
    if (printAfter) w.printAfterBox->click();
    return checkOut(w, partner, paid, sum(totals));
  };
}

// Bill numbers begin with this eight-digit date; the cases check the prefix and read the
// four-digit sequence after it.
QString today() { return QDate::currentDate().toString(QStringLiteral("yyyyMMdd")); }

// The document numbers shown in the print preview, in order.
QStringList& printedBills() {
  // Static, so it survives between calls; init clears it before each case because the preview hook
  // only appends.
  static QStringList numbers;
  return numbers;
}

}  // namespace

class BatchOpenTest : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    printedBills().clear();
    // Replaces the preview with a record of the preview's DocNumber, so an empty list means no
    // preview was reached.
    report::Report::setPreviewHook([](report::Report&) { printedBills() << fpreview()->DocNumber; });
  }
  // Removes the hook so the next case starts without one.
  void cleanup() { report::Report::setPreviewHook({}); }
  void buttonsAndMenus();
  void newSalesDocumentSpreadsThePaidAmount();
  void newSalesReturnSetsOffTheDebt();
  void newPurchaseDocument();
  void printedWhenAsked();
  void unusableTemplateAfterCheckOutIsReported();
  void cancellingANewDocument_data();
  void cancellingANewDocument();
  void singleRecordBecomesADocument_data();
  void singleRecordBecomesADocument();
  void changedCustomerOnEveryLine();
  void changeNeedsTheRight();
  void failedSaveKeepsTheDocument();
};

void BatchOpenTest::buttonsAndMenus() {
  EntryTab tab;
  tab.openSales();
  SalesSheet& f = tab.salesSheet();
  // Both sheets' buttons are checked the same way: button text, menu object name, and exactly two
  // actions, add first and change second.
  for (auto [button, menu, add, change] :
       {std::tuple{f.BXSPL, "XSAddPopmenu", "XSADDPLMenu", "XSEDITPLMenu"},
        std::tuple{tab.purchaseSheet().BCGPL, "CGAddPopmenu", "CGADDPLMenu", "CGEDITPLMenu"}}) {
    QCOMPARE(button->text(), QStringLiteral("批量增加/修改"));
    QVERIFY(button->menu());
    QCOMPARE(button->menu()->objectName(), QLatin1String(menu));
    const QList<QAction*> items = button->menu()->actions();
    QCOMPARE(items.size(), 2);
    QCOMPARE(items[0]->objectName(), QLatin1String(add));
    QCOMPARE(items[0]->text(), QStringLiteral("批量增加"));
    QCOMPARE(items[1]->objectName(), QLatin1String(change));
    QCOMPARE(items[1]->text(), QStringLiteral("批量修改"));
  }
  // The button itself starts a new document.
  Runner runner([](TBatchDocument& w) {
    w.But_cancelClick();
    return w.result();
  });
  // Clicking the button, not a menu item, opens a new goods document under a number beginning with
  // today's date.
  f.BXSPL->click();
  QCOMPARE(runner.opened.size(), size_t(1));
  QVERIFY(Fplch);
  QCOMPARE(runner.opened[0].kind, batch::kGoodsDocument);
  QVERIFY(!runner.opened[0].editMode);
  QCOMPARE(runner.opened[0].user, kSuper);
  QVERIFY(!runner.opened[0].offsetVisible);
  QCOMPARE(runner.opened[0].number, f.FBillNumber);
  QVERIFY(f.FBillNumber.startsWith(today()));
  // Each new document gets a window of its own.
  const QPointer<TFplch> first = Fplch;
  f.XSADDPLMenu->trigger();
  QVERIFY(first.isNull());
  QVERIFY(Fplch);
}

void BatchOpenTest::newSalesDocumentSpreadsThePaidAmount() {
  EntryTab tab;
  tab.addPartner(QStringLiteral("新客户"), QStringLiteral("2"));  // a supplier of that name
  tab.openSales();
  SalesSheet& f = tab.salesSheet();
  // The partner is typed with spaces around it; the stored rows show 新客户 trimmed. Paid 120 fills
  // lines in id order: 100 fully, 50 gets 20 and owes 30, 30 gets 0 and owes 30.
  Runner runner(newDocument(tab.conn, {100, 50, 30}, QStringLiteral(" 新客户 "), QStringLiteral("120")));
  // boxes collects the texts of message boxes shown during the call; an empty list means the save
  // raised none.
  QCOMPARE(EntryTab::boxes([&] { f.XSADDPLMenu->trigger(); }), QStringList{});
  QCOMPARE(
      rows(tab.conn, QStringLiteral("select 合计, 已付金额, 欠款金额, 客户, 单据号 from ypck order by ID")),
      (QStringList{QStringLiteral("100|100|0|新客户|") + f.FBillNumber,
                   QStringLiteral("50|20|30|新客户|") + f.FBillNumber,
                   QStringLiteral("30|0|30|新客户|") + f.FBillNumber}));
  // Staged lines under a document number are gone once it is saved.
  QCOMPARE(tab.conn.scalar(QStringLiteral("select count(*) from ypcktemp where 单据号 is not null")).toInt(),
           0);
  // The supplier row of the same name is kept unchanged, and a customer row of kind 1 with
  // warehouse 总仓库 is added beside it.
  QCOMPARE(tab.partnerRows(),
           (QStringList{QStringLiteral("新客户|2|<null>|<null>"), QStringLiteral("新客户|1|总仓库|<null>")}));
  // The list shows the document.
  QCOMPARE(f.ADOQ.recordCount(), 3);
  QVERIFY(printedBills().isEmpty());
}

void BatchOpenTest::newSalesReturnSetsOffTheDebt() {
  EntryTab tab;
  // A prior sale leaves 200 owed by 甲, which the return can set off.
  sell(tab.conn, {.partner = QStringLiteral("甲"), .price = 200, .total = 200, .paid = 0, .owed = 200});
  tab.openSales();
  SalesSheet& f = tab.salesSheet();
  f.MenuItem4Click();  // 销售退货
  // Paid 60 over the return lines in id order: -100 gets -60 and owes -40, -50 gets 0 and owes
  // -50. 甲's debt becomes 200 - 40 - 50 = 110.
  Runner runner(newDocument(tab.conn, {-100, -50}, QStringLiteral("甲"), QStringLiteral("60")));
  f.XSADDPLMenu->trigger();
  QCOMPARE(runner.opened.at(0).kind, batch::kReturnDocument);
  QVERIFY(runner.opened.at(0).offsetVisible);
  QCOMPARE(
      rows(tab.conn, QStringLiteral("select 合计, 已付金额, 欠款金额 from ypck where 合计 < 0 order by ID")),
      (QStringList{QStringLiteral("-100|-60|-40"), QStringLiteral("-50|0|-50")}));
  QCOMPARE(tab.conn.scalar(QStringLiteral("select sum(欠款金额) from ypck where 客户 = '甲'")).toDouble(),
           110.0);
}

void BatchOpenTest::newPurchaseDocument() {
  EntryTab tab;
  tab.openPurchase();
  PurchaseSheet& f = tab.purchaseSheet();
  Runner runner(
      newDocument(tab.conn, {0.1, 0.2, 0.3}, QStringLiteral("供应商O'Brien"), QStringLiteral("0.3")));
  f.BCGPL->click();
  QVERIFY(Fpljh);
  QCOMPARE(rows(tab.conn, QStringLiteral("select 合计, 已付金额, 欠款金额, 供货商 from ypRk order by ID")),
           (QStringList{QStringLiteral("0.1|0.1|0|供应商O'Brien"), QStringLiteral("0.2|0.2|0|供应商O'Brien"),
                        QStringLiteral("0.3|0|0.3|供应商O'Brien")}));
  QCOMPARE(tab.conn.scalar(QStringLiteral("select count(*) from ypRktemp where 单据号 is not null")).toInt(),
           0);
  QCOMPARE(tab.partnerRows(), QStringList{QStringLiteral("供应商O'Brien|2|总仓库|<null>")});
}

void BatchOpenTest::printedWhenAsked() {
  EntryTab tab;
  tab.openSales();
  SalesSheet& f = tab.salesSheet();
  // The window's 结账完是否打印 stores the setting the main window reads.
  Runner runner(newDocument(tab.conn, {10}, QStringLiteral("甲"), QStringLiteral("10"), true));
  f.XSADDPLMenu->trigger();
  QCOMPARE(printedBills(), QStringList{f.FBillNumber});
  // A cancelled document is not printed.
  Runner cancel([](TBatchDocument& w) {
    w.But_cancelClick();
    return w.result();
  });
  f.XSADDPLMenu->trigger();
  QCOMPARE(printedBills().size(), 1);
}

// The document is saved; a template that cannot be used then says so and ends the
// printing, and the program goes on.
void BatchOpenTest::unusableTemplateAfterCheckOutIsReported() {
  EntryTab tab;
  tab.openSales();
  SalesSheet& f = tab.salesSheet();
  const QString file = ReportTemplateFile(QStringLiteral("XSDJ.chm"));
  {
    QFile damaged(file);
    QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // A truncated JSON fragment, so the template file exists but cannot be read as a template.
    damaged.write("{\"format\": \"tallywick-re");
  }
  Runner runner(newDocument(tab.conn, {10}, QStringLiteral("甲"), QStringLiteral("10"), true));
  // Exactly one box is expected, naming the template file, and no preview; the single sales row
  // proves the save happened before printing failed.
  const QStringList shown = EntryTab::boxes([&] { f.XSADDPLMenu->trigger(); });
  QVERIFY(printedBills().isEmpty());
  QCOMPARE(shown.size(), 1);
  QVERIFY2(shown.first().contains(file), qPrintable(shown.first()));
  QCOMPARE(
      tab.conn.scalar(QStringLiteral("SELECT COUNT(*) FROM ypck WHERE 单据号 = ?"), {f.FBillNumber}).toInt(),
      1);
}

void BatchOpenTest::cancellingANewDocument_data() {
  QTest::addColumn<bool>("sales");
  QTest::addColumn<int>("stagedAfter");
  QTest::addColumn<int>("nextSequence");
  // Cancelling a sales document deletes its staged lines, so the next document reuses sequence
  // 0001. A purchase document keeps its two staged lines, and the next one gets 0002.
  QTest::newRow("sales frees its number") << true << 0 << 1;
  QTest::newRow("purchase keeps its number") << false << 2 << 2;
}

void BatchOpenTest::cancellingANewDocument() {
  QFETCH(bool, sales);
  QFETCH(int, stagedAfter);
  QFETCH(int, nextSequence);
  EntryTab tab;
  sales ? tab.openSales() : tab.openPurchase();
  EntrySheet& f = tab.shownSheet();
  const QString staging = sales ? QStringLiteral("ypcktemp") : QStringLiteral("ypRktemp");
  Runner runner([&](TBatchDocument& w) {
    w.hide();
    stage(tab.conn, w, {10, 20});
    w.show();
    w.But_cancelClick();
    return w.result();
  });
  QAction* add = sales ? tab.salesSheet().XSADDPLMenu : tab.purchaseSheet().CGADDPLMenu;
  add->trigger();
  const QString number = f.FBillNumber;
  // Characters 8 to 11 are the sequence after the yyyyMMdd date: "202401010001A" gives "0001".
  QCOMPARE(number.mid(8, 4), QStringLiteral("0001"));
  QCOMPARE(tab.conn.scalar(QStringLiteral("select count(*) from %1 where 单据号 = ?").arg(staging), {number})
               .toInt(),
           stagedAfter);
  // Cancelling stores nothing in the main table in either case.
  QCOMPARE(tab.conn.scalar(QStringLiteral("select count(*) from %1").arg(sales ? "ypck" : "ypRk")).toInt(),
           0);
  add->trigger();
  // The sequence is zero-padded to four digits, so 2 reads "0002".
  QCOMPARE(f.FBillNumber.mid(8, 4), QStringLiteral("%1").arg(nextSequence, 4, 10, QLatin1Char('0')));
}

void BatchOpenTest::singleRecordBecomesADocument_data() {
  QTest::addColumn<bool>("accept");
  // Both rows open one stored record that has no document number; only 结帐 gives it one.
  QTest::newRow("取消") << false;
  QTest::newRow("结帐") << true;
}

void BatchOpenTest::singleRecordBecomesADocument() {
  QFETCH(bool, accept);
  EntryTab tab;
  sell(tab.conn, {.partner = QStringLiteral("甲"),
                  .price = 10,
                  .total = 10,
                  .paid = 10,
                  .date = QStringLiteral("2024-03-05")});
  tab.openSales();
  SalesSheet& f = tab.salesSheet();
  // Selecting the record's row makes XSEDITPLMenu open it in edit mode under a new number, with
  // the record's partner and date.
  tab.clickLine(f.DBGridEh2, 1);
  Runner runner([accept](TBatchDocument& w) {
    if (!accept) {
      w.But_cancelClick();
      return w.result();
    }
    return checkOut(w, QStringLiteral("甲"), QStringLiteral("10"));
  });
  f.XSEDITPLMenu->trigger();
  QCOMPARE(runner.opened.size(), size_t(1));
  const Opened& o = runner.opened[0];
  QVERIFY(o.editMode);
  QCOMPARE(o.kind, batch::kGoodsDocument);
  QVERIFY(o.number.startsWith(today()));
  QCOMPARE(o.partner, QStringLiteral("甲"));
  QCOMPARE(o.date, QStringLiteral("2024-03-05"));
  QCOMPARE(o.lines, 2);  // the record and the placeholder
  // ifnull turns a missing number into an empty text, so cancelling compares equal to QString();
  // either way the record stays a single row rather than being copied.
  const QString stored = tab.conn.scalar(QStringLiteral("select ifnull(单据号, '') from ypck")).toString();
  QCOMPARE(stored, accept ? o.number : QString());
  QCOMPARE(tab.conn.scalar(QStringLiteral("select count(*) from ypck")).toInt(), 1);
}

void BatchOpenTest::changedCustomerOnEveryLine() {
  EntryTab tab;
  const QString n = QStringLiteral("202403050001B");
  for (double t : {100.0, 50.0})
    sell(tab.conn, {.partner = QStringLiteral("老客户"), .price = t, .total = t, .paid = t, .bill = n});
  tab.openSales();
  SalesSheet& f = tab.salesSheet();
  // Auto offset is switched off and XSDJDY is written true, yet the case still expects no preview
  // for a changed document.
  tab.setAutoOffset(false);
  TIniSettings(programFile(QStringLiteral("filename.ini"))).write(setting::XSDJDY, true);
  // Clicking the second line still opens the whole document n, as the opened number shows.
  tab.clickLine(f.DBGridEh2, 2);
  Runner runner(
      [](TBatchDocument& w) { return checkOut(w, QStringLiteral("新客户"), QStringLiteral("120")); });
  f.XSEDITPLMenu->trigger();
  QCOMPARE(runner.opened.at(0).number, n);
  QCOMPARE(rows(tab.conn, QStringLiteral("select 合计, 已付金额, 欠款金额, 客户 from ypck order by ID")),
           (QStringList{QStringLiteral("100|100|0|新客户"), QStringLiteral("50|20|30|新客户")}));
  QVERIFY(tab.partnerRows().contains(QStringLiteral("新客户|1|总仓库|<null>")));
  QCOMPARE(tab.conn.scalar(QStringLiteral("select count(*) from ypcktemp where 单据号 = ?"), {n}).toInt(), 0);
  QVERIFY(printedBills().isEmpty());  // a changed document is not printed
}

void BatchOpenTest::changeNeedsTheRight() {
  EntryTab tab;
  // The clerk's rights include Noeditright; the change menu then refuses before any window opens.
  tab.addUser(QStringLiteral("clerk"), QStringLiteral("张三"),
              {QStringLiteral("ckright"), QStringLiteral("Noeditright")});
  sell(tab.conn, {.partner = QStringLiteral("甲")});
  tab.openSales(QStringLiteral("clerk"));
  SalesSheet& f = tab.salesSheet();
  tab.clickLine(f.DBGridEh2, 1);
  // Only records whether a window opened; the case expects none.
  Runner runner([](TBatchDocument& w) { return w.result(); });
  // Answers the modal box and records its text and caption.
  ModalAnswer answer;
  f.XSEDITPLMenu->trigger();
  QCOMPARE(answer.texts(), QStringList{QStringLiteral("您无此权限。")});
  QCOMPARE(answer.captions(), QStringList{QStringLiteral("提示")});
  QVERIFY(runner.opened.empty());
  // The stored record keeps its null number, so nothing was changed.
  QVERIFY(tab.conn.scalar(QStringLiteral("select 单据号 from ypck")).isNull());
}

// A save the engine refuses changes nothing, says which document and step failed, and
// shows the same document under the same number again, so that 结帐 saves it once the
// cause is gone.
void BatchOpenTest::failedSaveKeepsTheDocument() {
  EntryTab tab;
  const QString n = QStringLiteral("202403050001B");
  for (double t : {100.0, 50.0})
    sell(tab.conn, {.partner = QStringLiteral("老客户"), .price = t, .total = t, .paid = t, .bill = n});
  tab.openSales();
  SalesSheet& f = tab.salesSheet();
  const QString storedSql = QStringLiteral("select ID, 合计, 已付金额, 欠款金额, 客户 from ypck order by ID");
  const QStringList before = rows(tab.conn, storedSql);
  // The second copied line is refused, after the old lines were deleted.
  tab.conn.executeNative(
      QStringLiteral("CREATE TRIGGER refuse AFTER INSERT ON ypck WHEN new.合计 = 50 BEGIN SELECT "
                     "RAISE(ABORT, 'refused'); END"));
  tab.clickLine(f.DBGridEh2, 1);
  QStringList afterFailure;
  int runs = 0;
  // The first run checks out and meets the failure. The second run records the state, drops the
  // trigger and checks out again, so the window must be shown a second time.
  Runner runner([&](TBatchDocument& w) {
    if (++runs == 1) return checkOut(w, QStringLiteral("新客户"), QStringLiteral("120"));
    // Shown again as it was left: the stored data untouched, the staged lines kept.
    afterFailure = rows(tab.conn, storedSql);
    // Appends the partner, paid text and listed line count; 3 matches the two lines plus the
    // placeholder, as singleRecordBecomesADocument counts one record as 2.
    afterFailure << w.partnerBox->currentText() << w.Edhjje->text() << QString::number(w.ADOQ.recordCount());
    tab.conn.executeNative(QStringLiteral("DROP TRIGGER refuse"));
    w.SBSureClick();
    return w.result();
  });
  const QStringList messages = EntryTab::boxes([&] { f.XSEDITPLMenu->trigger(); });
  QCOMPARE(messages.size(), 1);
  // The message starts with the document number and names the step that failed.
  QVERIFY2(messages.first().startsWith(QStringLiteral("单据202403050001B保存失败：写入销售记录时出错")),
           qPrintable(messages.first()));
  QVERIFY(messages.first().contains(QStringLiteral("可以再次结帐")));
  QCOMPARE(runner.opened.size(), size_t(2));
  QCOMPARE(runner.opened.at(1).number, n);
  // The stored rows equal the rows from before, IDs included, so nothing was written; the window
  // keeps the typed partner and paid amount.
  QCOMPARE(afterFailure,
           (before + QStringList{QStringLiteral("新客户"), QStringLiteral("120"), QStringLiteral("3")}));
  // Saved the second time.
  QCOMPARE(
      rows(tab.conn, QStringLiteral("select 合计, 已付金额, 欠款金额, 客户, 单据号 from ypck order by ID")),
      (QStringList{QStringLiteral("100|100|0|新客户|") + n, QStringLiteral("50|20|30|新客户|") + n}));
  QCOMPARE(tab.partnerRows(), QStringList{QStringLiteral("新客户|1|总仓库|<null>")});
  QCOMPARE(tab.conn.scalar(QStringLiteral("select count(*) from ypcktemp where 单据号 = ?"), {n}).toInt(), 0);
}

QTEST_MAIN(BatchOpenTest)
#include "test_batch_open.moc"
