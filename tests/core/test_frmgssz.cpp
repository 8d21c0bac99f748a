// The print header: the settings dialog TFrmGSSZ, its place in the main window (N33 in
// the 打印(F9) drop-downs) and the header rule PrintGridWithHeader on a printout.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "core/settings.h"
#include "core/ui/frmgssz.h"
#include "core/ui/printheader.h"
#include "goods/ui/purchasesheet.h"
#include "goods/ui/salessheet.h"
#include "platform/db/query.h"
#include "platform/grid/dbgrideh.h"
#include "support/tempfolder.h"
#include "test_mainwindow_fixture.h"

namespace {

// Builds a fresh TIniSettings and asks its file whether the key's section and name exist, so a key
// that was never written can be told apart from one written with an empty value.
bool stored(const setting::TextKey& key) {
  TIniSettings settings;
  return settings.file().valueExists(QLatin1String(key.section), QLatin1String(key.name));
}

// Shows the dialog modally, runs `act` on it while it is open, and gives its result.
int runModal(TFrmGSSZ& dialog, const std::function<void()>& act) {
  // The zero-delay single shot fires only after exec() below has started its event loop, so `act`
  // runs while the dialog is shown; it acts only when this dialog is the active modal widget.
  QTimer::singleShot(0, &dialog, [&] {
    if (QApplication::activeModalWidget() != &dialog) return;
    act();
    // If `act` left the dialog open, rejecting it ends exec() so the test cannot hang; the result
    // is then Rejected.
    if (dialog.isVisible()) dialog.reject();
  });
  // exec() gives the dialog's result code: 1 after Btsure, as sureWritesTheChangedKeysOnly checks.
  return dialog.exec();
}

}  // namespace

class TestFrmGSSZ : public QObject {
  Q_OBJECT

 private slots:
  // The object name, window title and child names are checked because the tests below reach the
  // edits and buttons through findChild and these members.
  void dialogLooks() {
    TFrmGSSZ dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("FrmGSSZ"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("打印信息设置"));
    for (const char* name : {"edtop1", "edtop2", "edtop3"}) QVERIFY(dialog.findChild<QLineEdit*>(name));
    QCOMPARE(dialog.Labtip->text(), QStringLiteral("提示：填写以上信息将会在打印中体现，若需在打印预览中自定"
                                                   "义修改以上信息标题，则以上内容不填写。"));
    QCOMPARE(dialog.findChild<QPushButton*>("Btsure")->text(), QStringLiteral("确定"));
    QCOMPARE(dialog.findChild<QPushButton*>("Btclose")->text(), QStringLiteral("取消"));
  }

  // Each show reads the stored keys; a key not stored leaves its edit as it was.
  void showReadsTheStoredKeys() {
    // Each test starts in its own program folder with no stored keys; the `!stored` checks below
    // depend on that.
    TempProgramFolder home;
    TIniSettings().write(setting::top1, QStringLiteral("某某商贸"));
    // top3 is stored as an empty value, so the show copies it over "旧地址"; top2 is not stored at
    // all, so "旧电话" survives, as the checks on the next lines show.
    TIniSettings().write(setting::top3, QString());
    TFrmGSSZ dialog;
    dialog.edtop2->setText(QStringLiteral("旧电话"));
    dialog.edtop3->setText(QStringLiteral("旧地址"));
    runModal(dialog, [] {});
    QCOMPARE(dialog.edtop1->text(), QStringLiteral("某某商贸"));
    QCOMPARE(dialog.edtop2->text(), QStringLiteral("旧电话"));
    QCOMPARE(dialog.edtop3->text(), QString());

    // A second show of the same dialog reads the keys again, so a value written between shows
    // replaces the edit's text.
    TIniSettings().write(setting::top1, QStringLiteral("新名称"));
    runModal(dialog, [] {});
    QCOMPARE(dialog.edtop1->text(), QStringLiteral("新名称"));
  }

  void sureWritesTheChangedKeysOnly() {
    TempProgramFolder home;
    TIniSettings().write(setting::top1, QStringLiteral("某某商贸"));
    TFrmGSSZ dialog;
    // Only top2 changes: top1 still equals what the show read and top3 stays empty, so the checks
    // below show that neither is rewritten.
    const int result = runModal(dialog, [&] {
      dialog.edtop2->setText(QStringLiteral("0571-1234'5678"));
      dialog.Btsure->click();
    });
    QCOMPARE(result, 1);
    QCOMPARE(TIniSettings().read(setting::top1), QStringLiteral("某某商贸"));
    // The single quote in the value comes back unchanged from the settings file.
    QCOMPARE(TIniSettings().read(setting::top2), QStringLiteral("0571-1234'5678"));
    QVERIFY(!stored(setting::top3));  // empty as before: not written
  }

  void cancelWritesNothing() {
    TempProgramFolder home;
    TFrmGSSZ dialog;
    // Btclose gives Rejected, and the text typed into edtop1 must not reach the settings.
    const int result = runModal(dialog, [&] {
      dialog.edtop1->setText(QStringLiteral("某某商贸"));
      dialog.Btclose->click();
    });
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(!stored(setting::top1));
  }

  void printMenuOfBothEntrySheetsShowsTheDialog() {
    FrameFixture fx;
    RecordingFrame frame(fx.conn, QStringLiteral("超级用户"));
    // The frame owns one TFrmGSSZ; the loop checks that N33 in each sheet's print menu shows that
    // same object.
    QVERIFY(frame.FrmGSSZ);
    for (QToolButton* button : {frame.purchaseSheet()->sbcgdy, frame.salesSheet()->cButton_spint}) {
      QCOMPARE(button->text(), QStringLiteral("打印(F9)"));
      QCOMPARE(button->popupMode(), QToolButton::MenuButtonPopup);
      QVERIFY(button->menu());
      QAction* n33 = button->menu()->findChild<QAction*>(QStringLiteral("N33"));
      // findChild would also find an action that is only parented to the menu, so the actions()
      // check makes sure N33 is actually listed in it.
      QVERIFY(n33 && button->menu()->actions().contains(n33));
      QCOMPARE(n33->text(),
               QStringLiteral("打印信息设置（输入贵公司名称，联系方式等，将在打印的单据上体现）"));
      QWidget* shown = nullptr;
      // Queued before trigger(): it runs inside the modal loop that N33 starts, records the modal
      // widget and closes it so trigger() returns.
      QTimer::singleShot(0, [&] {
        shown = QApplication::activeModalWidget();
        if (shown) shown->close();
      });
      n33->trigger();
      QCOMPARE(shown, static_cast<QWidget*>(frame.FrmGSSZ));
    }
  }

  void gridPrintoutCarriesTheHeader_data() {
    QTest::addColumn<QString>("top1");
    QTest::addColumn<QString>("top2");
    QTest::addColumn<QString>("top3");
    // In "nothing set" the writes at the start of the test are skipped, so the header lines come
    // from keys that were never stored and print as empty strings.
    QTest::newRow("all set") << "某某商贸"
                             << "0571-12345678"
                             << "某路1号";
    QTest::newRow("nothing set") << ""
                                 << ""
                                 << "";
  }
  void gridPrintoutCarriesTheHeader() {
    QFETCH(QString, top1);
    QFETCH(QString, top2);
    QFETCH(QString, top3);
    TempProgramFolder home;
    TIniSettings settings;
    if (!top1.isEmpty()) settings.write(setting::top1, top1);
    if (!top2.isEmpty()) settings.write(setting::top2, top2);
    if (!top3.isEmpty()) settings.write(setting::top3, top3);
    db::Query rows;
    rows.openEmpty({QStringLiteral("名称"), QStringLiteral("数量")});
    for (int n = 1; n <= 3; ++n) {
      rows.append();
      rows.setValue(QStringLiteral("名称"), QStringLiteral("品名%1").arg(n));
      rows.setValue(QStringLiteral("数量"), n);
      rows.post();
    }
    grid::DBGridEh list;
    list.setQuery(&rows);

    // What an earlier printout left behind.
    print::PrintDBGridEh printer;
    // Leftovers from an earlier printout: after the call LeftText and BeforeGridText must be
    // cleared, while the right-hand page counter is kept and prints as "1/1".
    printer.PageHeader.LeftText = {QStringLiteral("旧左")};
    printer.PageHeader.RightText = {QStringLiteral("&[Page]/&[Pages]")};
    printer.BeforeGridText = {QStringLiteral("旧前")};
    printer.AfterGridText = {QStringLiteral("旧后")};

    QStringList pages;
    int previews = 0;
    // The hook takes the place of the preview: it counts calls and renders the page texts onto a
    // high-resolution PDF printer, so no window opens.
    print::PrintDBGridEh::setPreviewHook([&](print::PrintDBGridEh& p) {
      ++previews;
      QPrinter paper(QPrinter::HighResolution);
      paper.setOutputFormat(QPrinter::PdfFormat);
      print::PrintDBGridEh::preparePrinter(paper);
      pages = p.pageTexts(paper);
    });
    // Fixed arguments are passed: the title, a header font size of 20 (checked below) and a fixed
    // print date, so the last line of the page is known in advance.
    PrintGridWithHeader(printer, &list, QStringLiteral("经营收支清单"), 20, settings, QDate(2026, 12, 2));
    // Clearing the hook keeps the lambda, which captures locals of this test, from outliving them.
    print::PrintDBGridEh::setPreviewHook({});

    QCOMPARE(previews, 1);
    QCOMPARE(printer.DBGridEh, &list);
    QCOMPARE(printer.PageHeader.Font.pointSize(), 20);
    QCOMPARE(printer.PageHeader.LeftText, QStringList());
    QCOMPARE(printer.PageHeader.CenterText, (QStringList{top1, top2}));
    QCOMPARE(printer.BeforeGridText, QStringList());
    QCOMPARE(pages.size(), 1);
    // Expected line order: top1 joined by a tab with the "1/1" counter (only "1/1" when top1 is
    // empty), then top2, the title, the grid heading, three rows, top3 and the print date.
    const QStringList first = {top1.isEmpty() ? QStringLiteral("1/1") : top1 + QStringLiteral("\t1/1"),
                               top2,
                               QStringLiteral("经营收支清单"),
                               QStringLiteral("名称\t数量"),
                               QStringLiteral("品名1\t1"),
                               QStringLiteral("品名2\t2"),
                               QStringLiteral("品名3\t3"),
                               top3,
                               QStringLiteral("打印日期:2026-12-02")};
    QCOMPARE(pages.first().split(QLatin1Char('\n')), first);
  }
};

QTEST_MAIN(TestFrmGSSZ)
#include "test_frmgssz.moc"
