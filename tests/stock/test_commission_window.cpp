// The commission window: opening computes at once with the remembered basis, rate and
// period; computing saves them first; a rate that is no number stops with a message and
// leaves the table; the titles and footers; export with and without the right; printing.

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "analysis_fixture.h"
#include "core/settings.h"
#include "platform/grid/dbgrideh.h"
#include "platform/print/gridprinter.h"
#include "platform/ui/oleexcel.h"
#include "platform/ui/radiogroup.h"
#include "stock/ui/frmygtc.h"
#include "support/modal.h"

using namespace fixture;

namespace {

const QDate kToday(2024, 3, 15);

// March 2024: 张三 sold 3 A1 (cost 10) for 1234.567 and took 100 in customer repayments;
// 王五 only took 200. February: 张三 sold 1 A1 for 10.
void addShop(db::Connection& conn) {
  buy(conn, {.code = "A1", .quantity = 10, .total = 100, .date = "2024-03-01"});
  sell(conn, {.code = "A1", .quantity = 3, .total = 1234.567, .date = "2024-03-10", .clerk = "张三"});
  sell(conn, {.code = "A1", .quantity = 1, .total = 10, .date = "2024-02-10", .clerk = "张三"});
  conn.execute(QStringLiteral(
      "INSERT INTO hkjl (HKRQ, HKJE, HDLX, JSR) VALUES ('2024-03-05', 100, '客户还款', '张三'), "
      "('2024-03-06', 200, '客户还款', '王五')"));
}

struct Window {
  AnalysisDatabase db;
  TFrmYGTC w{db.conn()};
  Window() {
    addShop(db.conn());
    w.setClock([] { return kToday; });
  }
  double cell(const QString& clerk, const QString& field) {
    db::Query& q = w.ADOQ;
    for (int r = 0; r < q.recordCount(); ++r)
      if (q.text(r, q.fieldIndex(QStringLiteral("员工"))) == clerk) return q.number(r, q.fieldIndex(field));
    return -1;
  }
};

}  // namespace

class TestCommissionWindow : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { qunsetenv("TALLYWICK_AUTO_ANSWER"); }

  void opensWithDefaults() {
    Window x;
    x.w.FormShow();
    QCOMPARE(x.w.RBYGTC->itemIndex(), 0);
    QCOMPARE(x.w.EdYGTCBL->text(), QStringLiteral("0.05"));
    QCOMPARE(x.w.RBYGTCSJD->itemIndex(), 1);
    QCOMPARE(x.w.comckYG->currentText(), QStringLiteral("总仓库"));
    QCOMPARE(x.w.com_seltimeYGLR->currentText(), QStringLiteral("3"));
    QCOMPARE(x.w.GBTCB->title(), QStringLiteral("3月员工销售业绩提成表"));
    QCOMPARE(x.w.ADOQ.recordCount(), 2);
    QCOMPARE(x.cell("张三", "提成金额"), 61.72835);
    grid::GridColumns* cols = x.w.DBYGTC->columns();
    QCOMPARE(cols->at(7).title, QStringLiteral("3月按销售额提成金额"));
    QCOMPARE(cols->at(5).title, QStringLiteral("3月员工业绩(利润)"));
    QCOMPARE(cols->at(6).title, QStringLiteral("3月还款金额"));
    QCOMPARE(x.w.DBYGTC->footerText(0), QStringLiteral("合计"));
    QCOMPARE(x.w.DBYGTC->footerSum(6), 300.0);
    QCOMPARE(cols->at(7).footer.kind, grid::FooterKind::None);
  }

  // The remembered choices come back; the period boxes start from today.
  void remembersChoices() {
    Window x;
    TIniSettings ini;
    ini.write(setting::RBYGTC, 4);
    ini.write(setting::EdYGTCBL, QStringLiteral("0.1"));
    ini.write(setting::RBYGTCSJD, 4);
    x.w.FormShow();
    QCOMPARE(x.w.GBTCB->title(), QStringLiteral("所有时间员工销售业绩提成表"));
    QCOMPARE(x.cell("王五", "提成金额"), 20.0);
    QCOMPARE(x.cell("张三", "提成金额"), 10.0);
    QCOMPARE(x.cell("张三", "销售金额合计"), 1244.567);

    x.w.RBYGTC->setItemIndex(2);
    x.w.RBYGTCSJD->setItemIndex(0);
    x.w.com_seldayYGLR->setDate(QDate(2024, 3, 10));
    x.w.EdYGTCBL->setText(QStringLiteral("0.5"));
    x.w.BTCSTC->click();
    QCOMPARE(x.w.GBTCB->title(), QStringLiteral("3月10日员工销售业绩提成表"));
    QCOMPARE(x.cell("张三", "提成金额"), 602.2835);
    QCOMPARE(ini.read(setting::RBYGTC), 2);
    QCOMPARE(ini.read(setting::RBYGTCSJD), 0);
    QCOMPARE(ini.read(setting::EdYGTCBL), QStringLiteral("0.5"));
  }

  // A rate that is no number is refused before anything is saved: the stored rate and
  // the table stay as they were. A quote in it never reaches SQL.
  void badRate_data() {
    QTest::addColumn<QString>("rate");
    QTest::newRow("letters") << "abc";
    QTest::newRow("empty") << "";
    QTest::newRow("point") << ".";
    QTest::newRow("quote") << "0.05'";
    QTest::newRow("decimal comma") << "0,05";
    QTest::newRow("exponent") << "5e-2";
  }
  void badRate() {
    QFETCH(QString, rate);
    Window x;
    x.w.FormShow();
    x.w.EdYGTCBL->setText(rate);
    x.w.RBYGTC->setItemIndex(2);
    ModalAnswer box;
    x.w.BTCSTC->click();
    QCOMPARE(box.texts(), QStringList{QStringLiteral("提成比例输入有误,应为数字！")});
    QCOMPARE(TIniSettings().read(setting::EdYGTCBL), QStringLiteral("0.05"));
    QCOMPARE(TIniSettings().read(setting::RBYGTC), 0);
    QCOMPARE(x.cell("张三", "提成金额"), 61.72835);
  }

  // Numbers the user may type besides plain digits are taken as what they mean.
  void rateAsTyped_data() {
    QTest::addColumn<QString>("rate");
    QTest::addColumn<double>("commission");
    QTest::newRow("full-width digits") << "０.１" << 123.4567;
    QTest::newRow("full-width point") << "0。1" << 123.4567;
    QTest::newRow("zero") << "0" << 0.0;
  }
  void rateAsTyped() {
    QFETCH(QString, rate);
    QFETCH(double, commission);
    Window x;
    x.w.FormShow();
    x.w.EdYGTCBL->setText(rate);
    x.w.RBYGTCSJD->setItemIndex(1);
    x.w.BTCSTC->click();
    QCOMPARE(x.cell("张三", "提成金额"), commission);
    QCOMPARE(TIniSettings().read(setting::EdYGTCBL), rate);
  }

  // A stored rate that is no number does not greet every opening with a refusal: the
  // window opens on the default rate.
  void badStoredRate() {
    Window x;
    TIniSettings().write(setting::EdYGTCBL, QStringLiteral("abc"));
    ModalAnswer box;
    x.w.FormShow();
    QCOMPARE(box.count(), 0);
    QCOMPARE(x.w.EdYGTCBL->text(), QStringLiteral("0.05"));
    QCOMPARE(x.cell("张三", "提成金额"), 61.72835);
    QCOMPARE(TIniSettings().read(setting::EdYGTCBL), QStringLiteral("0.05"));
  }

  void exportToSpreadsheet() {
    Window x;
    x.w.FormShow();
    QTemporaryDir dir;
    spreadsheet::TOLEExcel::setExportFolder(dir.path());
    int opened = 0;
    spreadsheet::TOLEExcel::setOpener([&](const QUrl&) { return ++opened > 0; });
    x.w.FNoExportExcel = true;
    {
      ModalAnswer box;
      x.w.EXCYGlr->click();
      QCOMPARE(box.text(), QStringLiteral("对不起，您无此权限"));
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 0);
    x.w.FNoExportExcel = false;
    x.w.EXCYGlr->click();
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 1);
    QCOMPARE(opened, 1);
    spreadsheet::TOLEExcel::setExportFolder({});
    spreadsheet::TOLEExcel::setOpener({});
  }

  void print() {
    Window x;
    x.w.FormShow();
    QStringList pages;
    print::PrintDBGridEh::setPreviewHook([&](print::PrintDBGridEh& p) {
      QPrinter printer;
      print::PrintDBGridEh::preparePrinter(printer);
      pages = p.pageTexts(printer);
    });
    x.w.BTPrintYGLR->click();
    print::PrintDBGridEh::setPreviewHook({});
    const QString all = pages.join(u'\n');
    QVERIFY2(all.contains(QStringLiteral("3月员工销售业绩提成表")), qPrintable(all));
    QVERIFY(all.contains(QStringLiteral("打印日期:2024-03-15")));
    QVERIFY(all.contains(QStringLiteral("张三")));
  }
};

QTEST_MAIN(TestCommissionWindow)
#include "test_commission_window.moc"
