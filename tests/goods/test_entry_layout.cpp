// The entry panels at 1366×768: the partner box is as wide as the other boxes of its
// column, the texts that change while the user types (owed amount, stock, debt) move no
// box, and a drop-down list is as wide as its longest entry.

#include <QAbstractItemView>
#include <QGridLayout>
#include <QMenu>

#include "test_entry_fixture.h"

using fixture::EntryTab;

namespace {

// Every input box of the panel with its place on screen.
QList<QRect> boxPlaces(QWidget* panel) {
  QList<QRect> out;
  for (QWidget* w : panel->findChildren<QWidget*>())
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractButton*>(w))
      out << QRect(w->mapTo(panel, QPoint(0, 0)), w->size());
  return out;
}

}  // namespace

class TestEntryLayout : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    qunsetenv("TALLYWICK_NEWS_URL");
    qunsetenv("TALLYWICK_AUTO_ANSWER");
  }

  void panelAt1366_data() {
    QTest::addColumn<bool>("sales");
    QTest::newRow("purchase") << false;
    QTest::newRow("sales") << true;
  }
  void panelAt1366() {
    QFETCH(bool, sales);
    EntryTab tab;
    tab.start(QStringLiteral("超级用户"), [](TFrm_shopmanage& f) {
      f.setWindowState(Qt::WindowNoState);
      f.resize(1366, 768);
    });
    (sales ? tab.frame->SBXsch : tab.frame->SBCgjh)->click();
    EntrySheet& s = tab.shownSheet();
    const EntryWidgets& w = s.widgets();
    QApplication::processEvents();

    // The partner box spans its grid cell, as wide as the amount box above it.
    auto* grid = static_cast<QGridLayout*>(w.panel->layout());
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(grid->indexOf(w.partner), &row, &column, &rows, &columns);
    QWidget* above = grid->itemAtPosition(1, column)->widget();
    QVERIFY(above);
    QCOMPARE(w.partner->width(), above->width());
    QVERIFY2(w.partner->width() >= 150, qPrintable(QString::number(w.partner->width())));

    // Long texts in the labels that change while typing move nothing.
    const QList<QRect> before = boxPlaces(w.panel);
    w.owedLabel->setText(QStringLiteral("123456789.12"));
    w.stockLabel->setText(QStringLiteral("该商品库存数为123456789"));
    w.debtLabel->setText(QStringLiteral("该供货商欠款:123456789.12,本次退货后欠款:123456789.12"));
    QApplication::processEvents();
    QCOMPARE(boxPlaces(w.panel), before);

    // An open list is as wide as its longest entry.
    const QString longName = QStringLiteral("华联食品批发有限公司东城区第二分店");
    w.partner->addItem(longName);
    w.partner->showPopup();
    QAbstractItemView* list = w.partner->view();
    QVERIFY(list->width() >= list->fontMetrics().horizontalAdvance(longName));
    w.partner->hidePopup();
  }

  void repaymentIsASplitButtonWithItsCaption() {
    EntryTab tab;
    tab.openSales();
    for (EntrySheet* s :
         {static_cast<EntrySheet*>(&tab.purchaseSheet()), static_cast<EntrySheet*>(&tab.salesSheet())}) {
      QToolButton* b = s->widgets().payBack;
      QVERIFY(b->text().endsWith(QStringLiteral("(F7)")));
      QCOMPARE(b->popupMode(), QToolButton::MenuButtonPopup);
      QCOMPARE(b->menu()->actions().size(), 2);
    }
  }
};

QTEST_MAIN(TestEntryLayout)
#include "test_entry_layout.moc"
