// The dialog frame: the buttons it asks the window manager for, and a dialog larger than
// the screen's free area brought inside it when it shows.

#include <QDialog>
#include <QScreen>
#include <QTest>

#include "widgets/dialogframe.h"

class TestDialogFrame : public QObject {
  Q_OBJECT

 private slots:
  void closeButtonOnly() {
    QDialog dialog;
    dialogframe::apply(&dialog);
    const Qt::WindowFlags flags = dialog.windowFlags();
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
  }

  void keptInsideTheScreen() {
    QDialog dialog;
    dialogframe::apply(&dialog);
    const QRect free = dialog.screen()->availableGeometry();
    dialog.resize(free.width() + 300, free.height() + 200);
    dialog.move(free.left() - 50, free.top() - 80);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(dialog.width() <= free.width());
    QVERIFY(dialog.height() + dialogframe::kFrameAllowance <= free.height());
    QVERIFY(free.contains(dialog.geometry().topLeft()));

    // A dialog that fits keeps its size.
    QDialog small;
    dialogframe::apply(&small);
    small.resize(300, 200);
    small.show();
    QCOMPARE(small.size(), QSize(300, 200));
  }
};

QTEST_MAIN(TestDialogFrame)
#include "test_dialogframe.moc"
