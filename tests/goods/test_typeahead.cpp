// Type-ahead of the editable boxes: typing filters the list with the text bound (quotes and
// wildcards literal), the matches drop down while the keyboard stays in the box, an exact
// match closes the list and is reported, and the next drop-down shows the full list.

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "goods/cascades.h"
#include "test_lists_fixture.h"
#include "widgets/entrycombo.h"

namespace {
// Types text character by character as a keyboard (or input method) would.
void typeText(QWidget* w, const QString& text) {
  for (const QChar c : text)
    QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}
}  // namespace

class TestTypeAhead : public QObject {
  Q_OBJECT
 private slots:
  void filterDropAndMatch();
};

void TestTypeAhead::filterDropAndMatch() {
  fixture::RulesDatabase data;
  for (const char* cls : {"杯具", "茶具", "O'Neil", "50%折"})
    fixture::addListLine(data.conn(), trade::Direction::In, {.productClass = QString::fromUtf8(cls)});
  QWidget window;
  auto* box = new EntryCombo(&window);
  box->setObjectName("Com_productClass");
  auto* other = new QLineEdit(&window);
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(box);
  layout->addWidget(other);
  db::Connection& conn = data.conn();
  QStringList exact;
  // The wiring the entry panels use: each typed change asks for the matches.
  QObject::connect(box->lineEdit(), &QLineEdit::textEdited, box, [&](const QString& text) {
    if (box->showMatches(cascade::classesLike(conn, text))) exact << text;
  });
  QObject::connect(box, &EntryCombo::dropDown, box, [&] {
    if (box->listFiltered) box->setItemsKeepingText(cascade::classes(conn));
    box->listFiltered = false;
  });
  window.show();
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  box->setFocus();

  typeText(box->lineEdit(), "具");
  QVERIFY(box->matchesShown());
  QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(box));
  QCOMPARE(box->count(), 2);
  QCOMPARE(box->currentText(), QStringLiteral("具"));

  // Typing on while the matches are shown still reaches the box; quotes are literal.
  box->lineEdit()->clear();
  typeText(box->lineEdit(), "'");
  QCOMPARE(box->itemText(0), QStringLiteral("O'Neil"));
  typeText(box->lineEdit(), "Neil");
  QCOMPARE(box->currentText(), QStringLiteral("'Neil"));
  QVERIFY(exact.isEmpty());

  // A LIKE wildcard typed by the user matches only itself.
  box->lineEdit()->clear();
  typeText(box->lineEdit(), "%");
  QCOMPARE(box->count(), 1);
  QTest::keyClick(box->lineEdit(), Qt::Key_Backspace);
  typeText(box->lineEdit(), "茶具");
  QVERIFY(!box->matchesShown());
  QCOMPARE(exact, QStringList{QStringLiteral("茶具")});

  // No match closes the list.
  typeText(box->lineEdit(), "x");
  QVERIFY(!box->matchesShown());
  QCOMPARE(box->count(), 0);

  // The next drop-down shows every class again.
  QVERIFY(box->listFiltered);
  box->showPopup();
  QCOMPARE(box->count(), 4);
  box->hidePopup();
}

QTEST_MAIN(TestTypeAhead)
#include "test_typeahead.moc"
