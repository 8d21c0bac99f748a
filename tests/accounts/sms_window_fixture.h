/*
 * Opens the SMS window over a fresh database, with the fake gateway library put into the database
 * folder by the constructor unless withGateway is false. addPartner and tickedIds work on KhGHS
 * through conn. show builds the window that listedNames, clickPartner, fillMessage, send and log
 * act on, so show must run before those five. gatewayCalls reads back what the fake gateway
 * recorded in the folder.
 */
#pragma once
// The message window on a new database with the stand-in gateway library in the program
// folder: partners to list, helpers to click list rows, send and read back what the
// gateway was asked.

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "accounts/ui/frmcydx.h"
#include "accounts/ui/frmqfdxpt.h"
#include "platform/fakegateway/fakegateway.h"
#include "platform/grid/dbgrideh.h"
#include "platform/ui/radiogroup.h"
#include "support/modal.h"
#include "support/newdatabase.h"

namespace fixture {

using ::whenDialogShows;

class SmsWindow {
 public:
  NewDatabase data;
  // Initialized from data, which is declared just above it and so is built first.
  db::Connection& conn = data.conn();
  std::unique_ptr<TFrmQFDXPT> window;

  explicit SmsWindow(bool withGateway = true) {
    // On failure QVERIFY returns from the constructor at once and marks the test failed.
    if (withGateway) QVERIFY(fakegateway::install(data.folder()));
  }
  ~SmsWindow() {
    // Clears the fake gateway's settings so a result or balance set by one test doesn't reach the
    // next.
    qunsetenv("FAKE_GATEWAY_RESULT");
    qunsetenv("FAKE_GATEWAY_BALANCE");
  }

  qint64 addPartner(const QString& name, const QString& mobile, int type = 1, bool ticked = false) {
    conn.execute(
        QStringLiteral("insert into KhGHS (Peocode, Peomobil, Peotype, PeoDXTX) values (?, ?, ?, ?)"),
        {name, mobile, QString::number(type), ticked ? 1 : 0});
    return conn.lastInsertId();
  }

  void show() {
    window = std::make_unique<TFrmQFDXPT>(conn);
    window->FPauseMs = 40;
    window->show();
  }

  QStringList listedNames() const {
    const db::Query& q = window->ADOQkh;
    QStringList out;
    for (int row = 0; row < q.recordCount(); ++row)
      out << q.text(row, q.fieldIndex(QStringLiteral("供货商简称")));
    return out;
  }

  // A mouse click on the partner's row.
  void clickPartner(qint64 id) {
    const db::Query& q = window->ADOQkh;
    int row = -1;
    for (int r = 0; r < q.recordCount(); ++r)
      if (q.value(r, q.fieldIndex(QStringLiteral("PeoId"))).toLongLong() == id) row = r;
    QVERIFY2(row >= 0, qPrintable(QString::number(id)));
    grid::DBGridEh* grid = window->DBKH;
    const QModelIndex index =
        grid->model()->index(row, grid->columns()->indexOf(QStringLiteral("供货商简称")));
    // Scrolls first so the cell's visualRect lies inside the viewport that receives the click.
    grid->scrollTo(index);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
  }

  QStringList tickedIds() {
    return conn.textColumn(QStringLiteral("select PeoId from KhGHS where PeoDXTX = 1 order by PeoId"));
  }

  void fillMessage(const QString& phones, const QString& content = QStringLiteral("新春愉快"),
                   const QString& sign = QStringLiteral("小店")) {
    window->Edt_Sms_Phone->setPlainText(phones);
    window->Edt_Sms_Cont->setPlainText(content);
    window->Edqm->setText(sign);
    window->Edt_SN->setText(QStringLiteral(" SN-1 "));
  }

  // Clicks 发送短信 and waits until the last batch is done; the boxes shown, answered.
  QStringList send() {
    // Created before the click so that a box shown while sending is answered rather than left
    // waiting.
    ModalAnswer boxes;
    window->Btn_Send_Sms->click();
    // Polls at most 2000 times 10 ms, about 20 s, and then returns even if still sending.
    for (int i = 0; i < 2000 && window->isSending(); ++i) QTest::qWait(10);
    return boxes.texts();
  }

  QStringList boxes(const std::function<void()>& act) {
    ModalAnswer answer;
    act();
    return answer.texts();
  }

  QStringList log() const {
    QStringList out;
    for (int i = 0; i < window->ListBox_SendSms_Msg->count(); ++i)
      out << window->ListBox_SendSms_Msg->item(i)->text();
    return out;
  }

  QStringList gatewayCalls() const { return fakegateway::callTexts(data.folder()); }
};

}  // namespace fixture
