// Type-ahead of an editable box: typing filters the list with the text bound (quotes and
// wildcards literal), the matches drop down while the keyboard stays in the box, an exact
// match closes the list and is reported, and the next drop-down shows the full list.

#include "goods/cascades.h"
#include "goods/typeahead.h"
#include "test_lists_fixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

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
  void typedWithoutFocusChangesNothing();
};

void TestTypeAhead::filterDropAndMatch() {
  fixture::RulesDatabase data;
  for (const char* cls : {"杯具", "茶具", "O'Neil", "50%折"})
    fixture::addListLine(data.conn(), trade::Direction::In, {.productClass = QString::fromUtf8(cls)});
  QWidget window;
  auto* box = new TypeAheadComboBox(&window);
  box->setObjectName("Com_productClass");
  auto* other = new QLineEdit(&window);
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(box);
  layout->addWidget(other);
  db::Connection& conn = data.conn();
  TypeAhead ahead(
      box, [&](const QString& t) { return cascade::classesLike(conn, t); },
      [&] { return cascade::classes(conn); });
  QSignalSpy matched(&ahead, &TypeAhead::exactMatch);
  window.show();
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  box->setFocus();

  typeText(box->lineEdit(), "具");
  QVERIFY(ahead.isDroppedDown());
  QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(box));
  QCOMPARE(box->count(), 2);
  QCOMPARE(box->currentText(), QStringLiteral("具"));

  // Typing on while the list is down still reaches the box.
  box->lineEdit()->clear();
  typeText(box->lineEdit(), "'");
  QCOMPARE(box->itemText(0), QStringLiteral("O'Neil"));
  typeText(box->lineEdit(), "Neil");
  QCOMPARE(box->currentText(), QStringLiteral("'Neil"));
  QCOMPARE(matched.count(), 0);

  box->lineEdit()->clear();
  typeText(box->lineEdit(), "%");
  QCOMPARE(box->count(), 1);
  QTest::keyClick(box->lineEdit(), Qt::Key_Backspace);
  typeText(box->lineEdit(), "茶具");
  QVERIFY(!ahead.isDroppedDown());
  QCOMPARE(matched.count(), 1);
  QCOMPARE(matched.last().first().toString(), QStringLiteral("茶具"));

  // No match closes the list.
  typeText(box->lineEdit(), "x");
  QVERIFY(!ahead.isDroppedDown());
  QCOMPARE(box->count(), 0);

  // The next drop-down shows every class again.
  QVERIFY(ahead.reloadPending());
  box->showPopup();
  QCOMPARE(box->count(), 4);
  QVERIFY(!ahead.reloadPending());
  box->hidePopup();
}

void TestTypeAhead::typedWithoutFocusChangesNothing() {
  fixture::RulesDatabase data;
  fixture::addListLine(data.conn(), trade::Direction::In, {});
  TypeAheadComboBox box;
  box.addItems({"a", "b"});
  int queries = 0;
  TypeAhead ahead(
      &box,
      [&](const QString&) {
        ++queries;
        return QStringList{};
      },
      [] { return QStringList{}; });
  emit box.lineEdit()->textEdited("杯");
  QCOMPARE(queries, 0);
  QCOMPARE(box.count(), 2);
}

QTEST_MAIN(TestTypeAhead)
#include "test_typeahead.moc"
