/*
 * Prepares the shared connection's database, opens a user's main window and drives it; the window
 * is dropped before the shared connection is reset, and click and press answer boxes through a
 * ModalAnswer.
 */
#include "support/framefixture.h"

#include <QTest>

#include "core/database.h"
#include "core/dataconn.h"
#include "goods/ui/entrysheet.h"

void insertUser(db::Connection& conn, const QString& id, const QString& name,
                const QStringList& trueColumns) {
  // With trueColumns {"a", "b"} this gives columns "userId, userPass, userName, a, b" and values
  // "?, '', ?, 1, 1": the password is empty, the id and name are bound, and each listed column is
  // set to 1.
  QString columns = QStringLiteral("userId, userPass, userName");
  QString values = QStringLiteral("?, '', ?");
  for (const QString& c : trueColumns) {
    columns += QStringLiteral(", ") + c;
    values += QStringLiteral(", 1");
  }
  conn.execute(QStringLiteral("insert into userinfo (%1) values (%2)").arg(columns, values), {id, name});
}

FrameFixture::~FrameFixture() {
  frame.reset();
  resetFrmdataconn();
}

db::Connection& FrameFixture::prepare() {
  resetFrmdataconn();
  // prepare runs while conn is initialised, after folder, so TALLYWICK_HOME already points at the
  // fresh folder.
  PrepareDatabase();
  return Frmdataconn->adoConn;
}

void FrameFixture::start(const QString& login, const std::function<void(TFrm_shopmanage&)>& beforeShow) {
  frame = std::make_unique<TFrm_shopmanage>(conn, login);
  if (beforeShow) beforeShow(*frame);
  frame->show();
  QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
  settle(*frame);
}

void FrameFixture::settle(QWidget& window) {
  const auto pending = [&window] {
    for (const EntrySheet* sheet : window.findChildren<EntrySheet*>())
      if (sheet->initialisationPending()) return true;
    return false;
  };
  QTRY_VERIFY_WITH_TIMEOUT(!pending(), 10000);
}

QStringList FrameFixture::click(QAbstractButton* button, std::vector<QMessageBox::StandardButton> answers) {
  // Made before the click, so its timer is already running when the click opens a box.
  ModalAnswer boxes(std::move(answers));
  button->click();
  return boxes.texts();
}

QStringList FrameFixture::press(QWidget* control, int key, std::vector<QMessageBox::StandardButton> answers) {
  ModalAnswer boxes(std::move(answers));
  QTest::keyClick(control, Qt::Key(key));
  return boxes.texts();
}
