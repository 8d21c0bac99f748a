// The message window opened from the main window: the menu item 短信群发 and the partner
// register's button of that caption, for any user; one window for the run.

#include "accounts/ui/accountsdialogs.h"
#include "accounts/ui/partnersheet.h"
#include "app/mainwindow.h"
#include "core/test_mainwindow_fixture.h"
#include "sms_window_fixture.h"

class TestSmsLaunchers : public QObject {
  Q_OBJECT
 private slots:
  void launchers_data();
  void launchers();
};

void TestSmsLaunchers::launchers_data() {
  QTest::addColumn<QString>("login");
  QTest::newRow("super user") << QStringLiteral("超级用户");
  QTest::newRow("user without rights") << QStringLiteral("clerk");
}

void TestSmsLaunchers::launchers() {
  QFETCH(QString, login);
  FrameFixture data;
  data.addUser(QStringLiteral("clerk"), QStringLiteral("张三"));
  data.conn.execute(
      QStringLiteral("insert into KhGHS (Peocode, Peomobil, Peotype, PeoDXTX) values ('甲', "
                     "'13800000001', '1', 1)"));
  TFrm_shopmanage frame(data.conn, login);
  frame.show();
  QVERIFY(!frame.accountsDialogs()->FrmQFDXPT);

  QStringList seen;
  const auto look = [&seen](TFrmQFDXPT* w) {
    seen << w->windowTitle() + QLatin1Char('/') + QString::number(w->ADOQkh.recordCount());
    w->sbcancel->click();
  };
  fixture::whenDialogShows<TFrmQFDXPT>(look);
  frame.menuItem(QStringLiteral("NQFDX"))->trigger();
  TFrmQFDXPT* first = frame.accountsDialogs()->FrmQFDXPT;
  QVERIFY(first && !first->isVisible());
  // The 客户管理 sheet takes no input from a user its right does not open it to.
  const bool sheetOpens = login != QLatin1String("clerk");
  QCOMPARE(frame.partnerSheet()->isEnabled(), sheetOpens);
  if (sheetOpens) fixture::whenDialogShows<TFrmQFDXPT>(look);
  frame.partnerSheet()->BTdxqf->click();
  QCOMPARE(frame.accountsDialogs()->FrmQFDXPT, first);
  QCOMPARE(seen, (sheetOpens ? QStringList{"群发短信/1", "群发短信/1"} : QStringList{"群发短信/1"}));
  // Showing the window clears the ticks.
  QCOMPARE(data.conn.scalar(QStringLiteral("select count(*) from KhGHS where PeoDXTX = 1")).toInt(), 0);
}

QTEST_MAIN(TestSmsLaunchers)
#include "test_sms_launchers.moc"
