// The message window: the recipient list and its ticks, sending at once and at a time in
// batches through the gateway library, the sending checks, a missing library, the account
// registration, the balance and the stock texts.

#include <QClipboard>
#include <QDateEdit>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QRadioButton>
#include <QTimeEdit>

#include "core/settings.h"
#include "sms_window_fixture.h"

using fixture::SmsWindow;

namespace {
const QString A = QStringLiteral("13800000001");
const QString B = QStringLiteral("13800000002");
const QString C = QStringLiteral("13800000003");
}  // namespace

// Each slot builds its own SmsWindow or NewDatabase, drives the widgets directly and checks the
// outcome through the gateway call record, the log and the database tables.
class TestSmsWindow : public QObject {
  Q_OBJECT
 private slots:
  void showListsCustomersAndClearsTicks();
  void tickingPartners();
  void selectAllAndBack();
  void sendsInBatches();
  void numbersCleanedAndSentOnce();
  void scheduledSending();
  void sendChecks_data();
  void sendChecks();
  void uncarriedCharacterIsRefused_data();
  void uncarriedCharacterIsRefused();
  void gatewayFailureIsShown();
  void missingLibrary();
  void registration();
  void registrationChecks();
  void balance();
  void addStockText();
  void stockTextWindow();
  void deleteTakesTheClickedTextOnly();
  void chooseStockText();
  void numbersCannotBeCopied();
};

void TestSmsWindow::showListsCustomersAndClearsTicks() {
  SmsWindow w;
  // The id returned by addPartner is used later to click and identify the row; right after show no
  // partner is ticked, even those added with the trailing true.
  const qint64 c1 = w.addPartner(QStringLiteral("老客户"), A, 1, true);
  w.addPartner(QStringLiteral("O'Neil"), B, 1);
  // A partner of the second type, listed only after that type is chosen.
  w.addPartner(QStringLiteral("供货商甲"), C, 2, true);
  // The stored account row fills the serial, password and signature boxes when the window shows.
  w.conn.execute(QStringLiteral("insert into dxzc (序列号, 密码, 签名) values ('SN-9', 'pw', '小店')"));
  TIniSettings().write(setting::Edt_EntName, QStringLiteral("某某公司"));
  w.show();
  TFrmQFDXPT& f = *w.window;
  QVERIFY(w.tickedIds().isEmpty());
  // Only partners of the first type are listed at first.
  QCOMPARE(w.listedNames(), (QStringList{"O'Neil", "老客户"}));  // newest first
  QCOMPARE(f.FPartnerType, 1);
  // The tick column is visible, while the PeoId column exists in the grid but is not visible.
  QVERIFY(!f.DBKH->isColumnHidden(f.DBKH->columns()->indexOf(QStringLiteral("选中"))));
  QVERIFY(!f.DBKH->columns()->at(f.DBKH->columns()->indexOf(QStringLiteral("PeoId"))).visible);
  QCOMPARE(f.Edt_SN->text(), QStringLiteral("SN-9"));
  QCOMPARE(f.Edt_SN_PWD->text(), QStringLiteral("pw"));
  QCOMPARE(f.Edqm->text(), QStringLiteral("小店"));
  QCOMPARE(f.Edt_EntName->text(), QStringLiteral("某某公司"));
  // The registration panel and the timed-send panel both start hidden.
  QVERIFY(f.plxx->isHidden());
  QVERIFY(f.PLDSFSDX->isHidden());

  w.clickPartner(c1);
  QCOMPARE(w.tickedIds(), QStringList{QString::number(c1)});
  // Choosing the second partner type lists its partners again, drops the tick on c1, empties the
  // phone box and puts the select-all caption back.
  f.RBGLHY->button(1)->click();
  QCOMPARE(f.FPartnerType, 2);
  QCOMPARE(w.listedNames(), QStringList{"供货商甲"});
  QVERIFY(w.tickedIds().isEmpty());
  QVERIFY(f.Edt_Sms_Phone->toPlainText().isEmpty());
  QCOMPARE(f.btnqbhq->text(), QStringLiteral("全部选中"));
}

void TestSmsWindow::tickingPartners() {
  SmsWindow w;
  const qint64 p1 = w.addPartner(QStringLiteral("甲"), A);
  // This mobile is A with a leading blank, so after trimming it duplicates the first partner's.
  const qint64 p2 = w.addPartner(QStringLiteral("乙"), QStringLiteral(" ") + A);
  const qint64 p3 = w.addPartner(QStringLiteral("丙"), B);
  const qint64 shortMobile = w.addPartner(QStringLiteral("丁"), QStringLiteral("1380000000"));
  w.show();
  TFrmQFDXPT& f = *w.window;
  w.clickPartner(p1);
  // Once any partner is ticked, the select-all button shows its cancel caption.
  QCOMPARE(f.btnqbhq->text(), QStringLiteral("取消全部"));
  w.clickPartner(p3);
  w.clickPartner(p2);
  // p2 adds no new number: its A is recorded in the duplicates box EDCF instead.
  QCOMPARE(f.Edt_Sms_Phone->toPlainText(), A + "," + B);
  QCOMPARE(f.EDCF->text(), A);
  // The ten-digit partner counts as ticked but adds nothing to either box.
  w.clickPartner(shortMobile);  // ticked, but no number
  QCOMPARE(f.Edt_Sms_Phone->toPlainText(), A + "," + B);
  QCOMPARE(w.tickedIds().size(), 4);

  // Unticking p1 removes the A in EDCF first, so the phone box still lists A for p2.
  w.clickPartner(p1);  // the duplicate goes first
  QCOMPARE(f.EDCF->text(), QString());
  QCOMPARE(f.Edt_Sms_Phone->toPlainText(), A + "," + B);
  // With no duplicate left, unticking p2 removes A from the phone box.
  w.clickPartner(p2);
  QCOMPARE(f.Edt_Sms_Phone->toPlainText(), B);
  QCOMPARE(w.tickedIds(), (QStringList{QString::number(p3), QString::number(shortMobile)}));
}

void TestSmsWindow::selectAllAndBack() {
  SmsWindow w;
  w.addPartner(QStringLiteral("甲"), A);
  w.addPartner(QStringLiteral("乙"), B);
  w.addPartner(QStringLiteral("丙"), A);
  // A twelve-digit mobile: the partner gets ticked, but the number is not listed.
  w.addPartner(QStringLiteral("丁"), QStringLiteral("138000000012"));
  w.addPartner(QStringLiteral("供"), C, 2);
  w.show();
  TFrmQFDXPT& f = *w.window;
  // Select-all replaces this typed number rather than appending to it.
  f.Edt_Sms_Phone->setPlainText(QStringLiteral("13911112222"));
  f.btnqbhq->click();
  QCOMPARE(f.btnqbhq->text(), QStringLiteral("取消全部"));
  // Newest first: 丙 (A), 乙 (B), 甲 (A again).
  QCOMPARE(f.Edt_Sms_Phone->toPlainText(), A + "," + B);
  QCOMPARE(f.EDCF->text(), A);
  // Select-all ticks the partners of both types, although only the first type is listed.
  QCOMPARE(w.tickedIds().size(), 5);  // every partner of every type
  // The tick is stored in the dataset's tick field of the current record as well as shown.
  QCOMPARE(f.ADOQkh.field(QStringLiteral("选中")).asBoolean(), true);

  // A second click unticks everything and empties both number boxes.
  f.btnqbhq->click();
  QCOMPARE(f.btnqbhq->text(), QStringLiteral("全部选中"));
  QVERIFY(w.tickedIds().isEmpty());
  QVERIFY(f.Edt_Sms_Phone->toPlainText().isEmpty());
  QVERIFY(f.EDCF->text().isEmpty());
}

void TestSmsWindow::sendsInBatches() {
  SmsWindow w;
  w.show();
  TFrmQFDXPT& f = *w.window;
  QStringList numbers;
  // 450 numbers, so the gateway gets batches of 200, 200 and 50.
  for (int i = 0; i < 450; ++i) numbers << QString::number(13000000000LL + i);
  // Typed with a full-width comma and blanks among the commas.
  w.fillMessage(numbers.mid(0, 100).join(",") + "，" + numbers.mid(100, 100).join(",") + " " +
                numbers.mid(200).join(","));

  // ModalAnswer collects the texts of the message boxes shown while it exists and answers them.
  ModalAnswer boxes;
  // The click returns after the first batch; the rest are sent from the event loop.
  f.Btn_Send_Sms->click();
  // The first batch is out; the window waits for the next without blocking.
  QVERIFY(f.isSending());
  QVERIFY(!f.Btn_Send_Sms->isEnabled());
  // The status label asks the user to wait and not click send again.
  QVERIFY(f.Lzt->text().contains(QStringLiteral("正在发送中，请耐心等待结果,无需重新点击\"发送短信\"按钮")));
  // Cancel is ignored while sending: the window stays open.
  f.sbcancel->click();
  QVERIFY(f.isVisible());
  // Waits up to 20 seconds for the two remaining batches, which are spaced by FPauseMs.
  QTRY_VERIFY_WITH_TIMEOUT(!f.isSending(), 20000);
  // The whole send shows a single success box, not one per batch.
  QCOMPARE(boxes.texts(), QStringList{QStringLiteral("成功!")});
  QVERIFY(f.Btn_Send_Sms->isEnabled());
  // When sending ends, the status label is reset to four blanks.
  QCOMPARE(f.Lzt->text(), QStringLiteral("    "));

  // The gateway record in the fixture folder holds each call's fields and the time it was made in
  // milliseconds.
  const QList<fakegateway::Call> calls = fakegateway::calls(w.data.folder());
  QCOMPARE(calls.size(), 3);
  const QStringList expected = {numbers.mid(0, 200).join(","), numbers.mid(200, 200).join(","),
                                numbers.mid(400).join(",")};
  for (int i = 0; i < 3; ++i) {
    // Each batch carries the serial, that batch's numbers and the bracketed signature followed by
    // the content.
    QCOMPARE(calls[i].fields,
             (QStringList{"SendSMS", "SN-1", expected[i], QStringLiteral("【小店】新春愉快"), "5"}));
    // Whole milliseconds on both sides: one of rounding.
    if (i > 0) QVERIFY(calls[i].ms - calls[i - 1].ms >= f.FPauseMs - 1);
  }
  // One log line per batch, in the success format of sms::sentLine.
  const QStringList log = w.log();
  QCOMPARE(log.size(), 3);
  for (int i = 0; i < 3; ++i)
    QVERIFY(log[i].startsWith(QStringLiteral("发送成功 :  ") + expected[i] + " :  "));
  // After sending, the account table still holds a single row with the signature.
  QCOMPARE(w.conn.textColumn(QStringLiteral("select 签名 from dxzc")), QStringList{QStringLiteral("小店")});
}

// Numbers are cleaned before sending, and a number typed several times is sent (and
// charged) once; the log shows exactly what went out.
void TestSmsWindow::numbersCleanedAndSentOnce() {
  SmsWindow w;
  w.show();
  // Four spellings of 13900000001 and A typed twice: the gateway gets just these two numbers.
  w.fillMessage(QStringLiteral("139 0000 0001, 13900000001，１３９－００００－０００１\n") + A + " " + A);
  QCOMPARE(w.send(), QStringList{QStringLiteral("成功!")});
  // gatewayCalls gives each call as its fields joined with '|'.
  QCOMPARE(w.gatewayCalls(), QStringList{"SendSMS|SN-1|13900000001," + A + "|【小店】新春愉快|5"});
  const QStringList log = w.log();
  QCOMPARE(log.size(), 1);
  QVERIFY(log.first().startsWith(QStringLiteral("发送成功 :  13900000001,") + A + " :  "));
}

void TestSmsWindow::scheduledSending() {
  SmsWindow w;
  w.show();
  TFrmQFDXPT& f = *w.window;
  // The second choice of RGIFgsfs selects timed sending and shows the date and time panel.
  f.RGIFgsfs->button(1)->click();
  QVERIFY(f.PLDSFSDX->isVisible());
  f.TDate->setDate(QDate(2020, 12, 29));
  f.TTIME->setTime(QTime(14, 30, 0));
  w.fillMessage(A + "," + B);
  QCOMPARE(w.send(), QStringList{QStringLiteral("成功!")});
  // A timed send calls SendScheSMS, and its last field is the send time in the sms::sendTime
  // format.
  QCOMPARE(w.gatewayCalls(),
           QStringList{"SendScheSMS|SN-1|" + A + "," + B + "|【小店】新春愉快|20201229143000"});
  QCOMPARE(w.log(), QStringList{"发送成功 :  " + A + "," + B + " :定时发送时间2020-12-29 14:30:00"});
  // Going back to immediate sending hides the panel again.
  f.RGIFgsfs->button(0)->click();
  QVERIFY(!f.PLDSFSDX->isVisible());
}

// Each row fills the phones, content and signature and gives the exact box text that sending must
// show.
void TestSmsWindow::sendChecks_data() {
  QTest::addColumn<QString>("phones");
  QTest::addColumn<QString>("content");
  QTest::addColumn<QString>("sign");
  QTest::addColumn<QString>("message");
  QTest::newRow("no content") << A << ""
                              << "小店"
                              << "请输入要发送的短信内容!";
  QTest::newRow("no signature") << A << "你好"
                                << ""
                                << "请输入签名(公司名称)!";
  QTest::newRow("no numbers") << ""
                              << "你好"
                              << "小店"
                              << "请输入要发送短信的手机号!";
  // A text made only of separators counts as no number at all.
  QTest::newRow("only separators") << " ，, "
                                   << "你好"
                                   << "小店"
                                   << "请输入要发送短信的手机号!";
  QTest::newRow("a number with letters") << A + ",139abc00001"
                                         << "你好"
                                         << "小店"
                                         << "手机号码139abc00001输入有误,应为11位数字！";
  // Every refused piece is named in one message, in the order typed and joined with a full-width
  // comma.
  QTest::newRow("numbers too short and too long")
      << "1380000000，" + A + ",138000000011"
      << "你好"
      << "小店"
      << "手机号码1380000000，138000000011输入有误,应为11位数字！";
  // The 999-byte case of the messageFits test, shown as a box here.
  QTest::newRow("999 bytes") << A << QString(497, QChar(0x597D)) + "a"
                             << "小店"
                             << "短信长度(内容+签名)不能超过500字!";
}

void TestSmsWindow::sendChecks() {
  QFETCH(QString, phones);
  QFETCH(QString, content);
  QFETCH(QString, sign);
  SmsWindow w;
  w.show();
  w.fillMessage(phones, content, sign);
  // The box texts are joined with '|' into one string, so an extra box would make the row fail.
  QTEST(w.boxes([&] { w.window->Btn_Send_Sms->click(); }).join("|"), "message");
  // A refused send leaves nothing sending, no gateway call and no log line.
  QVERIFY(!w.window->isSending());
  QVERIFY(w.gatewayCalls().isEmpty());
  QVERIFY(w.log().isEmpty());
}

// A character the gateway cannot carry, put in as an input method commits it, is refused
// before anything is sent, naming the character: it would have gone out as "?" under "成功!".
void TestSmsWindow::uncarriedCharacterIsRefused_data() {
  QTest::addColumn<QString>("content");
  QTest::addColumn<QString>("sign");
  QTest::addColumn<QString>("message");
  QTest::newRow("emoji in the text")
      << "生日快乐😀"
      << "小店"
      << "短信内容中的字符“😀”(U+1F600)无法通过短信平台发送，请删除或改换后再发送!";
  QTest::newRow("invisible in the signature")
      << "你好"
      << "小\u200b店"
      << "签名中的字符“\u200b”(U+200B)无法通过短信平台发送，请删除或改换后再发送!";
}

void TestSmsWindow::uncarriedCharacterIsRefused() {
  QFETCH(QString, content);
  QFETCH(QString, sign);
  SmsWindow w;
  w.show();
  // Content and signature start empty, so only the committed text fills them.
  w.fillMessage(A, QString(), QString());
  // Sending a QInputMethodEvent puts text in the way an input method does, without key events.
  const auto commit = [](QWidget* box, const QString& text) {
    box->setFocus();
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(box, &event);
  };
  commit(w.window->Edt_Sms_Cont, content);
  commit(w.window->Edqm, sign);
  // Both boxes take the characters, so the refusal comes from the send check and not from the
  // boxes.
  QCOMPARE(w.window->Edt_Sms_Cont->toPlainText(), content);
  QCOMPARE(w.window->Edqm->text(), sign);
  QTEST(w.boxes([&] { w.window->Btn_Send_Sms->click(); }).join("|"), "message");
  QVERIFY(!w.window->isSending());
  QVERIFY(w.gatewayCalls().isEmpty());
  QVERIFY(w.log().isEmpty());
}

void TestSmsWindow::gatewayFailureIsShown() {
  SmsWindow w;
  w.show();
  // The environment variable makes the gateway return a failing result.
  qputenv("FAKE_GATEWAY_RESULT", "17");
  w.fillMessage(A);
  QCOMPARE(w.send(), QStringList{QStringLiteral("服务器返回:发送信息失败")});
  QCOMPARE(w.log().size(), 1);
  // A failed send is logged in the failure format of sms::sentLine.
  QVERIFY(w.log()[0].startsWith(QStringLiteral("发送失败  : ") + A + " : "));
}

void TestSmsWindow::missingLibrary() {
  // With false, the window's gateway library fails to load.
  SmsWindow w(false);
  w.show();
  TFrmQFDXPT& f = *w.window;
  const QString failed = QStringLiteral("加载 EUCPComm.DLL 动态库失败");
  w.fillMessage(A);
  QCOMPARE(w.send(), QStringList{failed});
  QVERIFY(w.log()[0].startsWith(QStringLiteral("发送失败  : ")));
  // Balance and unregister show the same load-failure box.
  QCOMPARE(w.boxes([&] { f.Btn_Balance->click(); }), QStringList{failed});
  QCOMPARE(w.boxes([&] { f.btzx->click(); }), QStringList{failed});
}

void TestSmsWindow::registration() {
  SmsWindow w;
  // Two stored accounts beforehand; a successful registration leaves one row in their place.
  w.conn.execute(QStringLiteral("insert into dxzc (序列号, 密码) values ('OLD1', 'x'), ('OLD2', 'y')"));
  w.show();
  TFrmQFDXPT& f = *w.window;
  f.btzc->click();
  QVERIFY(!f.plxx->isHidden());
  // Blanks are trimmed from the serial and password before they are sent and stored.
  f.Edt_SN->setText(QStringLiteral(" SN-2 "));
  f.Edt_SN_PWD->setText(QStringLiteral(" pw "));
  f.Edt_EntName->setText(QStringLiteral("某某公司"));
  f.Edt_LinkName->setText(QStringLiteral("张三"));
  f.Edt_LinkPhone->setText(QStringLiteral("010-1"));
  f.Edt_LinkMobile->setText(A);
  f.Edt_Email->setText(QStringLiteral("a@b.c"));
  f.Edt_Address->setText(QStringLiteral("北京 "));
  QCOMPARE(w.boxes([&] { f.Btn_Reg->click(); }), QStringList{QStringLiteral("成功!")});
  QCOMPARE(w.gatewayCalls(),
           QStringList{"Register|SN-2|pw|某某公司|张三|010-1|" + A + "|a@b.c|010-1|北京 |100000"});
  // A successful registration hides the panel again.
  QVERIFY(f.plxx->isHidden());
  QCOMPARE(w.conn.textColumn(QStringLiteral("select 序列号 || '/' || 密码 from dxzc")),
           QStringList{"SN-2/pw"});
  const TIniSettings settings;
  // The postcode and contact name are saved to the settings.
  QCOMPARE(settings.read(setting::Edt_PostCode, QString()), QStringLiteral("100000"));
  QCOMPARE(settings.read(setting::Edt_LinkName, QString()), QStringLiteral("张三"));

  // Unregistering sends only the serial and keeps the stored account row.
  QCOMPARE(w.boxes([&] { f.btzx->click(); }), QStringList{QStringLiteral("成功!")});
  QCOMPARE(w.gatewayCalls().last(), QStringLiteral("UnRegister|SN-2"));
  QCOMPARE(w.conn.textColumn(QStringLiteral("select 序列号 from dxzc")), QStringList{"SN-2"});
}

void TestSmsWindow::registrationChecks() {
  SmsWindow w;
  w.show();
  TFrmQFDXPT& f = *w.window;
  f.btzc->click();
  // The empty serial and password are checked first.
  QCOMPARE(w.boxes([&] { f.Btn_Reg->click(); }), QStringList{QStringLiteral("请填写卡号和密码！")});
  f.Edt_SN->setText(QStringLiteral("SN-3"));
  f.Edt_SN_PWD->setText(QStringLiteral("pw"));
  f.Edt_EntName->setText(QStringLiteral("某某公司"));
  // The account is stored before the details are checked.
  QCOMPARE(w.boxes([&] { f.Btn_Reg->click(); }), QStringList{QStringLiteral("请填写联系人")});
  QCOMPARE(w.conn.textColumn(QStringLiteral("select 序列号 from dxzc")), QStringList{"SN-3"});
  // The failed check makes no gateway call, and the panel stays open until BTCANCEL is clicked.
  QVERIFY(w.gatewayCalls().isEmpty());
  QVERIFY(!f.plxx->isHidden());
  f.BTCANCEL->click();
  QVERIFY(f.plxx->isHidden());
}

void TestSmsWindow::balance() {
  SmsWindow w;
  w.show();
  // The leading blank is trimmed before GetBalance is called.
  w.window->Edt_SN->setText(QStringLiteral(" SN-1"));
  QCOMPARE(w.boxes([&] { w.window->Btn_Balance->click(); }), QStringList{QStringLiteral("88.5 元")});
  QCOMPARE(w.gatewayCalls(), QStringList{"GetBalance|SN-1"});
  // A failing result gives a failure box instead of the balance.
  qputenv("FAKE_GATEWAY_RESULT", "12");
  QCOMPARE(w.boxes([&] { w.window->Btn_Balance->click(); }),
           QStringList{QStringLiteral("服务器返回:查询余额失败")});
}

void TestSmsWindow::addStockText() {
  SmsWindow w;
  w.show();
  TFrmQFDXPT& f = *w.window;
  // Reads the stock texts in id order, so the newest one is last.
  const auto texts = [&] {
    return w.conn.textColumn(QStringLiteral("select 短信内容 from cydx order by ID"));
  };
  // The count is taken from the rows already present.
  const int before = int(texts().size());
  // Content made only of blanks is refused.
  f.Edt_Sms_Cont->setPlainText(QStringLiteral("  "));
  QCOMPARE(w.boxes([&] { f.cButton_in->click(); }), QStringList{QStringLiteral("短信内容不能为空！")});
  // The text is trimmed before it is stored.
  f.Edt_Sms_Cont->setPlainText(QStringLiteral(" 周末特价 "));
  QCOMPARE(w.boxes([&] { f.cButton_in->click(); }), QStringList{QStringLiteral("增加成功！")});
  QCOMPARE(texts().last(), QStringLiteral("周末特价"));
  // Longer than the column holds: refused with the field and its limit.
  f.Edt_Sms_Cont->setPlainText(QString(256, QLatin1Char('x')));
  QCOMPARE(w.boxes([&] { f.cButton_in->click(); }), QStringList{QStringLiteral("短信内容不能超过255个字符")});
  // The over-long text is not stored: only the earlier addition raised the count.
  QCOMPARE(int(texts().size()), before + 1);
  // The content holds at most 500 characters.
  f.Edt_Sms_Cont->setPlainText(QString(600, QLatin1Char('y')));
  // The editor cuts a 600-character text down to 500.
  QCOMPARE(f.Edt_Sms_Cont->toPlainText().size(), 500);
}

void TestSmsWindow::stockTextWindow() {
  NewDatabase data;
  TFrmCYDX window(data.conn());
  window.show();
  const auto texts = [&] {
    return data.conn().textColumn(QStringLiteral("select 短信内容 from cydx order by ID"));
  };
  // The new database starts with two stock texts.
  QCOMPARE(window.ADOQ.recordCount(), 2);
  // Edit stays disabled until a row is clicked.
  QVERIFY(!window.btnedit->isEnabled());
  {
    ModalAnswer none;
    // Choosing before any row is clicked shows a box.
    window.btnselectClick();
    QCOMPARE(none.texts(), QStringList{QStringLiteral("您尚未选中记录。")});
  }

  // Clicks the content cell of a row with the mouse, which is what picks the record.
  const auto click = [&](int row) {
    const QModelIndex index = window.DBGridEh1->model()->index(
        row, window.DBGridEh1->columns()->indexOf(QStringLiteral("短信内容")));
    QTest::mouseClick(window.DBGridEh1->viewport(), Qt::LeftButton, {},
                      window.DBGridEh1->visualRect(index).center());
  };
  click(1);
  // The click copies that row's text into edDX and enables edit and delete.
  QCOMPARE(window.edDX->text(), texts()[1]);
  QVERIFY(window.btnedit->isEnabled() && window.btndel->isEnabled());
  // The edited text is trimmed before it is saved.
  window.edDX->setText(QStringLiteral(" 改过的 "));
  {
    ModalAnswer ok;
    window.btnedit->click();
    QCOMPARE(ok.texts(), QStringList{QStringLiteral("修改成功！")});
  }
  QCOMPARE(texts()[1], QStringLiteral("改过的"));
  window.edDX->setText(QStringLiteral("新加的"));
  {
    ModalAnswer ok;
    window.btnadd->click();
    QCOMPARE(ok.texts(), QStringList{QStringLiteral("增加成功！")});
  }
  QCOMPARE(texts().size(), 3);

  click(0);
  {
    // Answering No to the confirmation keeps the record.
    ModalAnswer no(QMessageBox::No);
    window.btndel->click();
    QCOMPARE(no.texts(), QStringList{QStringLiteral("您确定要删除这条记录吗？！")});
  }
  QCOMPARE(texts().size(), 3);
  {
    // Yes confirms the deletion, and Ok closes the success box.
    ModalAnswer yes({QMessageBox::Yes, QMessageBox::Ok});
    window.btndel->click();
    QCOMPARE(yes.texts(),
             (QStringList{QStringLiteral("您确定要删除这条记录吗？！"), QStringLiteral("删除记录成功！")}));
  }
  // Row 0 held the first text, so the edited text and the added one remain.
  QCOMPARE(texts(), (QStringList{"改过的", "新加的"}));
  // After the deletion no row is picked, so edit is disabled again.
  QVERIFY(!window.btnedit->isEnabled());

  click(1);
  window.btnselect->click();
  // Choosing stores the clicked text in FChosenText and accepts the dialog.
  QCOMPARE(window.FChosenText, QStringLiteral("新加的"));
  QCOMPARE(window.result(), int(QDialog::Accepted));
}

// The grid's cursor moved by the keyboard after the click does not choose another text.
void TestSmsWindow::deleteTakesTheClickedTextOnly() {
  NewDatabase data;
  TFrmCYDX window(data.conn());
  window.show();
  const QStringList before = data.conn().textColumn(QStringLiteral("select 短信内容 from cydx order by ID"));
  QCOMPARE(before.size(), 2);
  const QModelIndex first =
      window.DBGridEh1->model()->index(0, window.DBGridEh1->columns()->indexOf(QStringLiteral("短信内容")));
  QTest::mouseClick(window.DBGridEh1->viewport(), Qt::LeftButton, {},
                    window.DBGridEh1->visualRect(first).center());
  window.DBGridEh1->setFocus();
  // The down key moves the current row to 1, yet delete removes row 0, the row that was clicked.
  QTest::keyClick(window.DBGridEh1, Qt::Key_Down);
  QCOMPARE(window.DBGridEh1->currentIndex().row(), 1);
  {
    ModalAnswer yes({QMessageBox::Yes, QMessageBox::Ok});
    window.btndel->click();
  }
  QCOMPARE(data.conn().textColumn(QStringLiteral("select 短信内容 from cydx order by ID")),
           QStringList{before[1]});
}

void TestSmsWindow::chooseStockText() {
  SmsWindow w;
  w.show();
  TFrmQFDXPT& f = *w.window;
  // Runs the lambda when the next TFrmCYDX shows; it picks the first record by setting FSelectedId
  // instead of clicking.
  fixture::whenDialogShows<TFrmCYDX>([](TFrmCYDX* d) {
    d->ADOQ.moveTo(0);
    d->FSelectedId = d->ADOQ.field(QStringLiteral("ID")).asInteger();
    d->btnselect->click();
  });
  f.BtnEditCK->click();
  const QString first = w.conn.textColumn(QStringLiteral("select 短信内容 from cydx order by ID")).first();
  QCOMPARE(f.Edt_Sms_Cont->toPlainText(), first);
  // Closed without choosing: the previous choice comes back.
  f.Edt_Sms_Cont->setPlainText(QStringLiteral("别的"));
  // Closing without choosing puts the earlier chosen text back into the content, over the changed
  // text.
  fixture::whenDialogShows<TFrmCYDX>([](TFrmCYDX* d) { d->btnclose->click(); });
  f.BtnEditCK->click();
  QCOMPARE(f.Edt_Sms_Cont->toPlainText(), first);
}

void TestSmsWindow::numbersCannotBeCopied() {
  SmsWindow w;
  w.show();
  QPlainTextEdit* phones = w.window->Edt_Sms_Phone;
  // A known clipboard text shows whether Copy wrote anything.
  QApplication::clipboard()->setText(QStringLiteral("before"));
  phones->setPlainText(A);
  phones->selectAll();
  phones->setFocus();
  QTest::keySequence(phones, QKeySequence::Copy);
  QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
  // The context menu is blocked as well, so copying cannot be done through the menu either.
  QCOMPARE(phones->contextMenuPolicy(), Qt::PreventContextMenu);
}

// The widgets need a full application object, unlike the number tests.
QTEST_MAIN(TestSmsWindow)
#include "test_sms_window.moc"
