/*
 * Drives the login window against a fresh program folder: the user list with the super user first,
 * the credential rules, the rights handed to the main window, a login held back while the database
 * is prepared in the background, closing, and the single-instance lock between separate processes.
 * init builds a new folder and a shown login window for every test, and cleanup takes them down in
 * a fixed order: the main window global first, then the login window, the data connection, and
 * last the folder. Each successful login is seen through Frm_shopmanage, which starts as null and
 * is set by the login.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "app/mainwindow.h"
#include "core/dataconn.h"
#include "core/ui/frmjxclogin.h"
#include "support/modal.h"
#include "support/tempfolder.h"

namespace {

// Starts the program and waits until it holds its lock in the runtime folder.
void startHoldingTheLock(QProcess& process, const QString& exe, const QProcessEnvironment& env,
                         const QTemporaryDir& runtime) {
  // The helper waits up to ten seconds for Brimwell.lock in the runtime folder, so the next start
  // is sure to find a running copy.
  process.setProcessEnvironment(env);
  process.start(exe);
  QVERIFY(process.waitForStarted());
  QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(runtime.filePath(QStringLiteral("Brimwell.lock"))), 10000);
}

}  // namespace

class LoginTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TempProgramFolder> folder_;
  std::unique_ptr<Tfrmjxclogin> login_;

  void startLogin() {
    login_ = std::make_unique<Tfrmjxclogin>();
    wireLogin(*login_);
    login_->show();
  }
  // rkright is 1 for every added user, which gives FCanPurchase but not FCanSell, as
  // userWithRowGetsItsOwnRights checks.
  void addUser(const QString& id, const QString& pass, const QString& name) {
    Frmdataconn->adoConn.execute(
        QStringLiteral("insert into userinfo (userId, userPass, userName, rkright) values (?, ?, ?, 1)"),
        {id, pass, name});
  }
  // Types into the boxes and presses Enter in the password box.
  void typeAndEnter(const QString& user, const QString& pass) {
    login_->Com_user->setEditText(user);
    login_->Edit_Password->setText(pass);
    QTest::keyClick(login_->Edit_Password, Qt::Key_Return);
  }

 private slots:
  void init() {
    folder_ = std::make_unique<TempProgramFolder>();
    startLogin();
  }
  // Frm_shopmanage is deleted and cleared before the connection is reset, and the folder is
  // removed last.
  void cleanup() {
    delete Frm_shopmanage;
    Frm_shopmanage = nullptr;
    login_.reset();
    resetFrmdataconn();
    folder_.reset();
  }

  void emptyUserTableListsOnlySuperUserWhoLogsInAtOnce() {
    QCOMPARE(login_->windowTitle(), QStringLiteral("Tallywick"));
    QCOMPARE(login_->Com_user->count(), 1);
    QCOMPARE(login_->Com_user->currentText(), QStringLiteral("超级用户"));
    // With an empty userinfo table, Enter on Button_in logs the super user in without a password,
    // and that user can manage users.
    QTest::keyClick(login_->Button_in, Qt::Key_Return);
    QVERIFY(!login_->isVisible());
    QVERIFY(Frm_shopmanage);
    QCOMPARE(Frm_shopmanage->userName(), QStringLiteral("超级用户"));
    QVERIFY(Frm_shopmanage->FCanManageUsers);
  }

  void listsUsersAfterSuperUser() {
    addUser(QStringLiteral("zhang"), QStringLiteral("1"), QStringLiteral("张三"));
    addUser(QStringLiteral("li"), QStringLiteral("2"), QStringLiteral("李四"));
    login_->FormShow();
    QCOMPARE(login_->Com_user->count(), 3);
    QCOMPARE(login_->Com_user->itemText(0), QStringLiteral("超级用户"));
    // The other users follow the super user, listed by id, in no fixed order, so they are sorted
    // before the comparison.
    QStringList rest{login_->Com_user->itemText(1), login_->Com_user->itemText(2)};
    rest.sort();
    QCOMPARE(rest, (QStringList{QStringLiteral("li"), QStringLiteral("zhang")}));
  }

  void login_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");
    // Rules in these rows: blanks around the id and password are trimmed, the password must match
    // in letter case while the id need not, quotes and injection text are refused, and the super
    // user logs in only with an empty password.
    QTest::newRow("exact") << "zhang"
                           << "Secret" << true;
    QTest::newRow("blanks around id and password") << "  zhang "
                                                   << " Secret " << true;
    QTest::newRow("password in other letter case") << "zhang"
                                                   << "sECRET" << false;
    QTest::newRow("password in capitals") << "zhang"
                                          << "SECRET" << false;
    QTest::newRow("id in other letter case") << "ZHANG"
                                             << "Secret" << true;
    QTest::newRow("wrong password") << "zhang"
                                    << "secret1" << false;
    QTest::newRow("unknown user") << "wang"
                                  << "" << false;
    QTest::newRow("quote in id") << "zh'ang"
                                 << "Secret" << false;
    QTest::newRow("injection in id") << "x' or 'a'='a"
                                     << "x' or 'a'='a" << false;
    QTest::newRow("injection in password") << "zhang"
                                           << "' or '1'='1" << false;
    QTest::newRow("super user, empty password") << "超级用户"
                                                << "" << true;
    QTest::newRow("super user, any password refused") << "超级用户"
                                                      << "Secret" << false;
  }
  void login() {
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, accepted);
    addUser(QStringLiteral("zhang"), QStringLiteral("Secret"), QStringLiteral("张三"));
    ModalAnswer box;
    typeAndEnter(user, password);
    QCOMPARE(login_->isVisible(), !accepted);
    QCOMPARE(Frm_shopmanage != nullptr, accepted);
    if (accepted) {
      QCOMPARE(box.count(), 0);
      // The userId is the trimmed text as typed, so the "ZHANG" row expects "ZHANG".
      QCOMPARE(Frm_shopmanage->userId(), user.trimmed());
    } else {
      QCOMPARE(box.text(), QStringLiteral("用户名或密码不正确!请核实后再输入"));
      QCOMPARE(box.captions().first(), QApplication::applicationName());
      QCOMPARE(login_->Com_user->currentText(), user);  // the values stay as typed
      QCOMPARE(login_->Edit_Password->text(), password);
    }
  }

  void userWithRowGetsItsOwnRights() {
    addUser(QStringLiteral("zhang"), QStringLiteral("1"), QStringLiteral("张三"));
    typeAndEnter(QStringLiteral("zhang"), QStringLiteral("1"));
    QVERIFY(Frm_shopmanage);
    QCOMPARE(Frm_shopmanage->userName(), QStringLiteral("张三"));
    QVERIFY(Frm_shopmanage->FCanPurchase);
    QVERIFY(!Frm_shopmanage->FCanSell);
  }

  // The database is prepared behind the window: a progress bar says so, a login asked
  // for meanwhile holds the boxes still and runs with what was typed once the work ends.
  void aLoginAskedForWhilePreparingRunsWhenTheWorkEnds() {
    addUser(QStringLiteral("zhang"), QStringLiteral("1"), QStringLiteral("张三"));
    auto* bar = login_->findChild<QProgressBar*>(QStringLiteral("analysisProgress"));
    QVERIFY(bar);
    QVERIFY(!bar->isVisible());
    bool goOnWhileWorking = false;
    // The work gets `report(step, total)`, which drives the bar, and `goOn`, which stays true
    // while the window is open; Enter pressed during the work only disables the password box and
    // Button_in.
    login_->prepareBehind([&](const auto& report, const auto& goOn) {
      report(1, 4);
      QVERIFY(bar->isVisible());
      QCOMPARE(bar->maximum(), 4);
      typeAndEnter(QStringLiteral("zhang"), QStringLiteral("1"));
      goOnWhileWorking = goOn();
      QVERIFY(!Frm_shopmanage);
      QVERIFY(!login_->Edit_Password->isEnabled());
      QVERIFY(!login_->Button_in->isEnabled());
      report(4, 4);
    });
    // Once the work ends, the bar hides and the waiting login runs with the values that were
    // typed.
    QVERIFY(goOnWhileWorking);
    QVERIFY(!login_->isPreparing());
    QVERIFY(!bar->isVisible());
    QVERIFY(Frm_shopmanage);
    QCOMPARE(Frm_shopmanage->userName(), QStringLiteral("张三"));
    QVERIFY(login_->Edit_Password->isEnabled());
  }

  // Shown again while preparing (restored after minimising): the list is not read anew
  // and what was typed stays for the waiting login.
  void shownAgainWhilePreparingKeepsWhatWasTyped() {
    addUser(QStringLiteral("zhang"), QStringLiteral("1"), QStringLiteral("张三"));
    login_->FormShow();
    ModalAnswer box;
    login_->prepareBehind([&](const auto&, const auto&) {
      typeAndEnter(QStringLiteral("zhang"), QStringLiteral("1"));
      QShowEvent shownAgain;
      // A second show event during the work must not refill Com_user, or the typed id would be
      // lost.
      QApplication::sendEvent(login_.get(), &shownAgain);
      QCOMPARE(login_->Com_user->currentText(), QStringLiteral("zhang"));
    });
    QCOMPARE(box.count(), 0);
    QVERIFY(Frm_shopmanage);
    QCOMPARE(Frm_shopmanage->userName(), QStringLiteral("张三"));
  }

  // Closing the window while preparing tells the work to stop; no login follows.
  void closingWhilePreparingStopsTheWork() {
    bool goOnAfterClose = true;
    login_->prepareBehind([&](const auto&, const auto& goOn) {
      QTest::keyClick(login_->Button_in, Qt::Key_Return);
      // Escape closes the window while the work runs; goOn then gives false, and the earlier Enter
      // leads to no login.
      QTest::keyClick(login_->Edit_Password, Qt::Key_Escape);
      goOnAfterClose = goOn();
    });
    QVERIFY(!goOnAfterClose);
    QVERIFY(!Frm_shopmanage);
  }

  void escapeAndCancelCloseTheWindow() {
    QSignalSpy closed(login_.get(), &Tfrmjxclogin::closed);
    QTest::keyClick(login_->Edit_Password, Qt::Key_Escape);
    QCOMPARE(closed.count(), 1);
    startLogin();
    QSignalSpy closed2(login_.get(), &Tfrmjxclogin::closed);
    login_->SBCANCEL->click();
    QCOMPARE(closed2.count(), 1);
  }

  // Both process tests start the built executable in this folder with its own runtime dir.
  QProcessEnvironment processEnvironment(const QString& runtimeDir) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TALLYWICK_HOME"), folder_->path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TALLYWICK_AUTO_ANSWER"), QStringLiteral("ok"));
    return env;
  }

  void secondStartIsRefused() {
    const QString exe = qEnvironmentVariable("TALLYWICK_EXE");
    if (exe.isEmpty()) QSKIP("TALLYWICK_EXE not set");
    QTemporaryDir runtime;
    const QProcessEnvironment env = processEnvironment(runtime.path());
    // The in-process login window and connection are dropped while the processes run; startLogin
    // restores the window for cleanup.
    login_.reset();
    resetFrmdataconn();

    QProcess first;
    startHoldingTheLock(first, exe, env, runtime);
    // A failed QVERIFY inside the helper only returns from the helper, so the test has to stop
    // here itself.
    if (QTest::currentTestFailed()) return;

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(exe);
    QVERIFY(second.waitForFinished(10000));
    // The second copy exits with the refusal on stderr, while the first keeps running.
    QVERIFY(QString::fromUtf8(second.readAllStandardError()).contains(QStringLiteral("程序已经运行!")));
    QCOMPARE(first.state(), QProcess::Running);

    first.kill();
    first.waitForFinished();
    startLogin();
  }

  void restartedCopyWaitsForTheClosingOne() {
    const QString exe = qEnvironmentVariable("TALLYWICK_EXE");
    if (exe.isEmpty()) QSKIP("TALLYWICK_EXE not set");
    QTemporaryDir runtime;
    QProcessEnvironment env = processEnvironment(runtime.path());
    login_.reset();
    resetFrmdataconn();

    QProcess first;
    startHoldingTheLock(first, exe, env, runtime);
    if (QTest::currentTestFailed()) return;

    // With TALLYWICK_RESTARTED set, the new copy waits for the lock instead of being refused.
    env.insert(QStringLiteral("TALLYWICK_RESTARTED"), QStringLiteral("1"));
    QProcess restarted;
    restarted.setProcessEnvironment(env);
    restarted.start(exe);
    QVERIFY(restarted.waitForStarted());
    QTest::qWait(500);
    QCOMPARE(restarted.state(), QProcess::Running);  // waiting, not refused
    first.kill();
    first.waitForFinished();
    // A false result means the copy was still running two seconds after the first was killed, so
    // it took over the lock.
    QVERIFY(!restarted.waitForFinished(2000));  // took over and runs on
    QVERIFY(!QString::fromUtf8(restarted.readAllStandardError()).contains(QStringLiteral("程序已经运行!")));

    restarted.kill();
    restarted.waitForFinished();
    startLogin();
  }
};

QTEST_MAIN(LoginTest)
#include "test_login.moc"
