// The warehouse register FrmCK: the list, add, change and delete through the warehouse
// dialog with the default-warehouse setting MRCK kept in step with the rows (also when a
// write fails), the search with quotes and % typed, printing, the spreadsheet export, and
// the main window's button with the refill of its warehouse lists.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <memory>

#include "app/mainwindow.h"
#include "core/programfolder.h"
#include "core/settings.h"
#include "core/test_mainwindow_fixture.h"
#include "core/ui/frmckgl.h"
#include "goods/ui/findpanel.h"
#include "goods/ui/purchasesheet.h"
#include "goods/ui/salessheet.h"
#include "platform/grid/dbgrideh.h"
#include "platform/spreadsheet/xlsxreader.h"
#include "platform/ui/oleexcel.h"
#include "stock/ui/frmck.h"
#include "stock/ui/stockdialogs.h"
#include "stock/ui/stockprofitsheet.h"
#include "support/modal.h"

namespace {

// Fills the warehouse dialog and saves; the dialog's own success box is answered.
// Without `answerBox` the caller answers it.
void saveInDialog(const QString& name, std::optional<bool> isDefault = std::nullopt, bool answerBox = true) {
  // Registered before the click that opens the dialog and captured by value, because the handler
  // runs only once the modal warehouse dialog shows, after this function has returned.
  whenDialogShows<TFrmckgl>([=](TFrmckgl* d) {
    d->edckmc->setText(name);
    // With no value given, the check box keeps whatever the dialog set it to, so an edit leaves
    // the row's mark as loaded.
    if (isDefault) d->RBMrck->setChecked(*isDefault);
    std::unique_ptr<ModalAnswer> ok;
    // The answer is made before the save click and lives to the end of the handler, so it covers
    // the box raised while saving; with answerBox false a ModalAnswer set up by the caller must
    // take that box, together with any later one.
    if (answerBox) ok = std::make_unique<ModalAnswer>(QMessageBox::Ok);
    d->btnsave->click();
  });
}

// Wraps one TFrmCK on the fixture's connection; the tests add rows with addRow before open() so
// the window's first query lists them.
struct Register : FrameFixture {
  std::unique_ptr<TFrmCK> window;

  void open() {
    window = std::make_unique<TFrmCK>(conn);
    window->FActor = gate::superUser();
    window->show();
    // Waits until the window is on screen so that the mouse clicks from clickRow land on laid-out
    // grid rows.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
  }
  void addRow(const QString& name, bool isDefault = false, const QString& manager = {},
              const QString& phone = {}, const QString& remark = {}) {
    // Writes straight to ckxx without the dialog, so the MRCK setting is left alone; a test that
    // needs it in step calls setMrck itself.
    conn.execute(
        QStringLiteral("insert into ckxx (仓库名称, 负责人, 联系电话, 默认仓库, 备注) values (?,?,?,?,?)"),
        {name, manager, phone, isDefault ? 1 : 0, remark});
  }
  // A fresh TIniSettings on every read picks up what the window wrote; an emptied key compares
  // equal to QString() in the tests.
  QString mrck() const { return TIniSettings().read(setting::MRCK); }
  void setMrck(const QString& name) { TIniSettings().write(setting::MRCK, name); }

  // name|默认仓库 of every row, in the order stored.
  QStringList rows() {
    db::Query q(&conn);
    // Ordered by ID, so rows come in insertion order; a renamed row keeps its place, e.g. {"东仓|0",
    // "北仓|1"} after 西仓 was renamed and marked.
    q.open(QStringLiteral("select 仓库名称, 默认仓库 from ckxx order by ID"));
    QStringList out;
    for (q.first(); !q.eof(); q.next())
      out << q.field(QStringLiteral("仓库名称")).asString() + QLatin1Char('|') +
                 q.field(QStringLiteral("默认仓库")).asString();
    return out;
  }
  QStringList shownNames() const {
    QStringList out;
    // Reads the query behind the grid rather than the table, so after a search only the matching
    // names are listed, unlike rows().
    const int col = window->ADOQck.fieldIndex(QStringLiteral("仓库名称"));
    for (int i = 0; i < window->ADOQck.recordCount(); ++i) out << window->ADOQck.text(i, col);
    return out;
  }
  void clickRow(const QString& name, Qt::KeyboardModifiers modifiers = {}) {
    // The index in the query's records is used as the grid's model row.
    const int row = int(shownNames().indexOf(name));
    QVERIFY(row >= 0);
    grid::DBGridEh* g = window->DBGridEh2;
    // Column 1 is clicked because column 0 holds the hidden ID and has no visible cell to click.
    const QRect cell = g->visualRect(g->model()->index(row, 1));
    // With Qt::ControlModifier the click adds the row to the selection; the two-row delete relies
    // on this.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, modifiers, cell.center());
  }
};

}  // namespace

class TestWarehouseRegister : public QObject {
  Q_OBJECT
 private slots:
  void listShowsTheRowsWithoutTheirId() {
    Register r;
    r.addRow(QStringLiteral("东仓"), true);
    r.addRow(QStringLiteral("西仓"));
    r.open();
    TFrmCK& w = *r.window;
    QCOMPARE(w.windowTitle(), QStringLiteral("分仓库管理"));
    QCOMPARE(r.shownNames(), (QStringList{"东仓", "西仓"}));
    const grid::GridColumns& columns = *w.DBGridEh2->columns();
    QCOMPARE(columns.at(0).field, QStringLiteral("ID"));
    QVERIFY(!columns.at(0).visible);
    QList<int> widths;
    // Columns 1 to 6 follow the hidden ID column; their widths are checked as one list.
    for (int i = 1; i <= 6; ++i) widths << columns.at(i).width;
    QCOMPARE(widths, (QList<int>{100, 100, 100, 250, 150, 50}));
    // Both buttons stay disabled until a row has been chosen in the list.
    QVERIFY(!w.BtnEditCK->isEnabled());
    QVERIFY(!w.cButton_del->isEnabled());
    r.clickRow(QStringLiteral("西仓"));
    // 西仓 was inserted second, so the chosen ID reads "2".
    QCOMPARE(w.FSelectedId.keyText(), QStringLiteral("2"));
    QVERIFY(w.BtnEditCK->isEnabled());
    QVERIFY(w.cButton_del->isEnabled());
  }

  void defaultWarehouseKeepsTheSettingInStep() {
    Register r;
    r.open();
    TFrmCK& w = *r.window;
    // The handler is set up first; the click on cButton_in then opens the dialog, which fills in
    // the name, marks the warehouse as the default and saves.
    saveInDialog(QStringLiteral("东仓"), true);
    w.cButton_in->click();
    QCOMPARE(r.rows(), QStringList{"东仓|1"});
    QCOMPARE(r.mrck(), QStringLiteral("东仓"));
    QCOMPARE(r.shownNames(), QStringList{"东仓"});
    // The list is read anew after the add and no row is chosen, so editing is off again.
    QVERIFY(!w.BtnEditCK->isEnabled());

    // A second, ordinary warehouse leaves the key alone.
    saveInDialog(QStringLiteral("西仓"));
    w.cButton_in->click();
    QCOMPARE(r.mrck(), QStringLiteral("东仓"));

    // Unmarking in an edit empties the key.
    r.clickRow(QStringLiteral("东仓"));
    // The name is unchanged and only the mark is cleared, which must empty MRCK while the row
    // itself stays in place.
    saveInDialog(QStringLiteral("东仓"), false);
    w.BtnEditCK->click();
    QCOMPARE(r.rows(), (QStringList{"东仓|0", "西仓|0"}));
    QCOMPARE(r.mrck(), QString());

    // Marking the other one and renaming it in the same edit.
    r.clickRow(QStringLiteral("西仓"));
    saveInDialog(QStringLiteral("北仓"), true);
    w.BtnEditCK->click();
    QCOMPARE(r.rows(), (QStringList{"东仓|0", "北仓|1"}));
    QCOMPARE(r.mrck(), QStringLiteral("北仓"));
    QCOMPARE(r.shownNames(), (QStringList{"东仓", "北仓"}));  // the row shown changed in place

    // Renamed and unmarked at once: the key does not keep the old name.
    r.clickRow(QStringLiteral("北仓"));
    // If the key kept the row's old name, MRCK would still read "北仓" here; it must come back
    // empty.
    saveInDialog(QStringLiteral("南仓"), false);
    w.BtnEditCK->click();
    QCOMPARE(r.rows(), (QStringList{"东仓|0", "南仓|0"}));
    QCOMPARE(r.mrck(), QString());
  }

  void editDialogStartsWithTheRow() {
    Register r;
    r.addRow(QStringLiteral("东仓"), true, QStringLiteral("张三"), QStringLiteral("0571"),
             QStringLiteral("楼下"));
    r.open();
    r.clickRow(QStringLiteral("东仓"));
    QStringList seen;
    whenDialogShows<TFrmckgl>([&](TFrmckgl* d) {
      // FEditMode, FOldName and FOldDefault are read together with the fields, so the dialog is
      // checked to hold the row as it was before any edit.
      seen << QString::number(d->FEditMode) << d->FOldName << QString::number(d->FOldDefault)
           << d->edckmc->text() << d->edfzr->text() << d->edlxdh->text() << d->edbz->text()
           << QString::number(d->RBMrck->isChecked());
      // Rejecting closes the dialog without saving, so the row must come out unchanged.
      d->reject();
    });
    r.window->BtnEditCK->click();
    QCOMPARE(seen, (QStringList{"1", "东仓", "1", "东仓", "张三", "0571", "楼下", "1"}));
    QCOMPARE(r.rows(), QStringList{"东仓|1"});
  }

  void deletingTheDefaultWarehouseEmptiesTheKey() {
    Register r;
    r.addRow(QStringLiteral("东仓"), true);
    r.addRow(QStringLiteral("西仓"));
    r.addRow(QStringLiteral("南仓"));
    r.setMrck(QStringLiteral("东仓"));
    r.open();
    TFrmCK& w = *r.window;

    // An ordinary warehouse: the key stays.
    r.clickRow(QStringLiteral("南仓"));
    {
      // The answers are used in order: Yes to the confirmation, then Ok to the success message.
      ModalAnswer box({QMessageBox::Yes, QMessageBox::Ok});
      w.cButton_del->click();
      QCOMPARE(box.texts(), (QStringList{"您确定要删除这条记录吗？！", "删除出库记录成功！"}));
    }
    QCOMPARE(r.rows(), (QStringList{"东仓|1", "西仓|0"}));
    QCOMPARE(r.mrck(), QStringLiteral("东仓"));
    // After a delete the list is read anew, so nothing is chosen and delete is off.
    QVERIFY(!w.cButton_del->isEnabled());

    // No answered: nothing happens.
    r.clickRow(QStringLiteral("东仓"));
    {
      // Answering No to the confirmation leaves both remaining rows.
      ModalAnswer box(QMessageBox::No);
      w.cButton_del->click();
    }
    QCOMPARE(r.rows().size(), 2);

    // Both selected, the default among them.
    r.clickRow(QStringLiteral("东仓"));
    // The Ctrl-click adds 西仓 to 东仓, so the confirmation counts two records and the key is emptied
    // because the default warehouse is among them.
    r.clickRow(QStringLiteral("西仓"), Qt::ControlModifier);
    {
      ModalAnswer box({QMessageBox::Yes, QMessageBox::Ok});
      w.cButton_del->click();
      QCOMPARE(box.text(), QStringLiteral("您确定要删除选中的这2条记录吗？！"));
    }
    QCOMPARE(r.rows(), QStringList());
    QCOMPARE(r.mrck(), QString());
    QCOMPARE(r.shownNames(), QStringList());
  }

  void deleteWithoutAChosenRowIsRefused() {
    Register r;
    r.addRow(QStringLiteral("东仓"));
    r.open();
    ModalAnswer box(QMessageBox::Ok);
    // The slot is called directly because the disabled button would ignore a click; this checks
    // that the slot refuses on its own.
    r.window->cButton_delClick();
    QCOMPARE(box.texts(), QStringList{"当前表记录为空。"});
    QCOMPARE(r.rows().size(), 1);
  }

  // 修改 and 删除 act only on the row chosen in the list while it is listed: nothing chosen
  // yet, or the choice forgotten by a reload, refuses with nothing changed.
  void editAndDeleteNeedAChosenRow_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("deleting");
    // Four starting states for each of the two actions make eight data rows; an empty "before"
    // means no row is ever clicked.
    for (bool deleting : {false, true}) {
      const char* action = deleting ? " 删除" : " 修改";
      QTest::newRow(QByteArray("nothing chosen") + action) << "" << deleting;
      QTest::newRow(QByteArray("chosen, then searched") + action) << "search" << deleting;
      QTest::newRow(QByteArray("chosen, then all records") + action) << "all" << deleting;
      QTest::newRow(QByteArray("chosen, then a warehouse added") + action) << "add" << deleting;
    }
  }
  void editAndDeleteNeedAChosenRow() {
    QFETCH(QString, before);
    QFETCH(bool, deleting);
    Register r;
    r.addRow(QStringLiteral("东仓"));
    r.addRow(QStringLiteral("西仓"));
    r.open();
    TFrmCK& w = *r.window;
    if (!before.isEmpty()) {
      // A row is chosen first so that the reload that follows has a choice to forget.
      r.clickRow(QStringLiteral("西仓"));
      QVERIFY(w.BtnEditCK->isEnabled());
    }
    if (before == QStringLiteral("search")) {
      w.EdfindKh->setText(QStringLiteral("仓"));
      w.SBFindKH->click();
    } else if (before == QStringLiteral("all")) {
      w.spSkinButton1->click();
    } else if (before == QStringLiteral("add")) {
      saveInDialog(QStringLiteral("南仓"));
      w.cButton_in->click();
    }
    // Taken after the reload, so the comparison at the end shows that the refused action wrote
    // nothing.
    const QStringList rows = r.rows();
    QVERIFY(!w.BtnEditCK->isEnabled());
    QVERIFY(!w.cButton_del->isEnabled());
    // Closes the warehouse dialog should it show; it must not.
    bool dialogShown = false;
    // Every 10 ms the timer looks for an open warehouse dialog; if one appears it is recorded and
    // rejected, so the test fails instead of hanging on it.
    QTimer guard;
    guard.setInterval(10);
    QObject::connect(&guard, &QTimer::timeout, [&] {
      if (auto* d = qobject_cast<TFrmckgl*>(QApplication::activeModalWidget())) {
        dialogShown = true;
        d->reject();
      }
    });
    guard.start();
    // Yes is queued so that a confirmation box, should one come, cannot block; the texts check
    // proves that only the refusal box appeared.
    ModalAnswer box({QMessageBox::Yes, QMessageBox::Ok});
    // Called directly, since both buttons are disabled at this point.
    deleting ? w.cButton_delClick() : w.BtnEditCKClick();
    QCOMPARE(box.texts(), QStringList{"当前表记录为空。"});
    QVERIFY(!dialogShown);
    QCOMPARE(r.rows(), rows);
  }

  // A row reached by the keyboard is chosen as a click chooses it: the edit starts with
  // that row and writes it, the row clicked before stays as it was.
  void keyboardMoveChoosesTheRow() {
    Register r;
    r.addRow(QStringLiteral("东仓"), false, QStringLiteral("甲"));
    r.addRow(QStringLiteral("西仓"), false, QStringLiteral("乙"));
    r.open();
    TFrmCK& w = *r.window;
    r.clickRow(QStringLiteral("东仓"));
    // Moving with the arrow key must change FSelectedId just as a click does, here to the second
    // row's ID.
    QTest::keyClick(w.DBGridEh2, Qt::Key_Down);
    QCOMPARE(w.FSelectedId.keyText(), QStringLiteral("2"));
    QString shownManager;
    whenDialogShows<TFrmckgl>([&](TFrmckgl* d) {
      shownManager = d->edfzr->text();
      d->edckmc->setText(QStringLiteral("北仓"));
      ModalAnswer ok(QMessageBox::Ok);
      d->btnsave->click();
    });
    w.BtnEditCK->click();
    // The dialog showing 乙, the manager of 西仓, proves that the edit started from the row reached
    // with the keyboard and not from the row clicked before.
    QCOMPARE(shownManager, QStringLiteral("乙"));
    QCOMPARE(r.rows(), (QStringList{"东仓|0", "北仓|0"}));
    // The list read anew stays on the changed row; the grid follows it once the window's
    // events are handled, as they are before the user's next key.
    QCoreApplication::processEvents();

    // And 删除 takes the row the keyboard moved to.
    QTest::keyClick(w.DBGridEh2, Qt::Key_Up);
    {
      ModalAnswer box({QMessageBox::Yes, QMessageBox::Ok});
      w.cButton_del->click();
      QCOMPARE(box.texts(), (QStringList{"您确定要删除这条记录吗？！", "删除出库记录成功！"}));
    }
    QCOMPARE(r.rows(), QStringList{"北仓|0"});
  }

  void failedWriteChangesNeitherRowNorSetting() {
    Register r;
    r.addRow(QStringLiteral("东仓"));
    r.setMrck(QStringLiteral("旧仓"));
    r.open();
    TFrmCK& w = *r.window;
    // SQLite's raise(abort) makes every insert into and update of ckxx fail, so both the add and
    // the edit hit a failed write.
    r.conn.executeNative(QStringLiteral(
        "create trigger refuse_ckxx before insert on ckxx begin select raise(abort, 'refused'); end"));
    r.conn.executeNative(QStringLiteral(
        "create trigger refuse_ckxx_update before update on ckxx begin select raise(abort, 'refused'); end"));
    // No answer is set up inside the dialog; the ModalAnswer just below takes both the dialog's
    // success box and the window's failure box.
    saveInDialog(QStringLiteral("西仓"), true, false);
    {
      ModalAnswer box(QMessageBox::Ok);
      w.cButton_in->click();
      QCOMPARE(box.texts(), (QStringList{"仓库增加成功！", "数据处理失败！"}));
    }
    QCOMPARE(r.rows(), QStringList{"东仓|0"});
    QCOMPARE(r.mrck(), QStringLiteral("旧仓"));
    QCOMPARE(r.shownNames(), QStringList{"东仓"});
    // The query must be back in Browse, not stuck inserting, or the next action on the list would
    // work on a half-made record.
    QCOMPARE(w.ADOQck.state(), db::Query::State::Browse);

    r.clickRow(QStringLiteral("东仓"));
    saveInDialog(QStringLiteral("东仓"), true, false);
    {
      ModalAnswer box(QMessageBox::Ok);
      w.BtnEditCK->click();
      QCOMPARE(box.texts(), (QStringList{"仓库修改成功！", "数据处理失败！"}));
    }
    QCOMPARE(r.rows(), QStringList{"东仓|0"});
    QCOMPARE(r.shownNames(), QStringList{"东仓"});
    // The record held by the query must also keep its old mark, not only the table.
    QCOMPARE(w.ADOQck.field(QStringLiteral("默认仓库")).asBoolean(), false);
    QCOMPARE(r.mrck(), QStringLiteral("旧仓"));

    // The list still works once writes go through again.
    r.conn.executeNative(QStringLiteral("drop trigger refuse_ckxx"));
    saveInDialog(QStringLiteral("西仓"), true);
    w.cButton_in->click();
    QCOMPARE(r.rows(), (QStringList{"东仓|0", "西仓|1"}));
    QCOMPARE(r.mrck(), QStringLiteral("西仓"));
  }

  void renamingLeavesOtherTablesUnderTheOldName() {
    Register r;
    r.addRow(QStringLiteral("东仓"));
    r.conn.execute(QStringLiteral("insert into ypRk (商品名称, 仓库) values ('杯', '东仓')"));
    r.conn.execute(QStringLiteral("insert into ypck (商品名称, 仓库) values ('杯', '东仓')"));
    r.conn.execute(QStringLiteral("insert into zjsz (仓库) values ('东仓')"));
    r.conn.execute(QStringLiteral("insert into KhGHS (Peocode, Peotype, 仓库) values ('甲', '1', '东仓')"));
    r.conn.execute(QStringLiteral("insert into ckdb (调出仓库, 调入仓库) values ('东仓', '总仓库')"));
    r.open();
    r.clickRow(QStringLiteral("东仓"));
    saveInDialog(QStringLiteral("北仓"));
    r.window->BtnEditCK->click();
    QCOMPARE(r.rows(), QStringList{"北仓|0"});
    const QString count = QStringLiteral(
        "select (select count(*) from ypRk where 仓库='东仓') + (select count(*) from ypck where "
        "仓库='东仓') + "
        "(select count(*) from zjsz where 仓库='东仓') + (select count(*) from KhGHS where 仓库='东仓') + "
        "(select count(*) from ckdb where 调出仓库='东仓')");
    // Each of the five tables got one row naming 东仓, and all five still name it after the rename,
    // so the count is 5.
    QCOMPARE(r.conn.scalar(count).toInt(), 5);
  }

  void search_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found");
    // Text made only of spaces counts as no filter, so all three rows are listed.
    QTest::newRow("nothing typed") << "  " << QStringList{"东仓", "西仓", "南仓"};
    QTest::newRow("name") << "西" << QStringList{"西仓"};
    // The quote is searched for as typed, so "O'B" and a lone quote both find the manager O'Brien.
    QTest::newRow("manager with quote") << "O'B" << QStringList{"东仓"};
    QTest::newRow("lone quote") << "'" << QStringList{"东仓"};
    // "%" is matched as text, not as a wildcard: only 西仓's remark "50%折扣" holds it, and a wildcard
    // would have matched all three rows.
    QTest::newRow("percent matches itself") << "%" << QStringList{"西仓"};
    QTest::newRow("percent in text") << "50%" << QStringList{"西仓"};
    // No field holds "_", so finding nothing shows that it is not used as a one-character wildcard
    // either.
    QTest::newRow("underscore matches itself") << "_" << QStringList{};
    // The phone "0571-5" contains "0571", so only 南仓 is found.
    QTest::newRow("phone") << "0571" << QStringList{"南仓"};
    QTest::newRow("remark") << "折扣" << QStringList{"西仓"};
  }
  void search() {
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    Register r;
    r.addRow(QStringLiteral("东仓"), false, QStringLiteral("O'Brien"));
    r.addRow(QStringLiteral("西仓"), false, {}, QStringLiteral("5000"), QStringLiteral("50%折扣"));
    r.addRow(QStringLiteral("南仓"), false, {}, QStringLiteral("0571-5"));
    r.open();
    TFrmCK& w = *r.window;
    // SBKHGLQuery shows the search panel; the two clicks further down show that it toggles it.
    w.SBKHGLQuery->click();
    QVERIFY(w.PalKhgl->isVisible());
    QCOMPARE(w.PalKhglGroup->title(), QStringLiteral("仓库查询"));
    // A row is chosen before the search so the test can check that the search forgets it.
    r.clickRow(QStringLiteral("东仓"));
    w.EdfindKh->setText(typed);
    w.SBFindKH->click();
    QCOMPARE(r.shownNames(), found);
    QVERIFY(w.PalKhgl->isVisible());
    QVERIFY(!w.BtnEditCK->isEnabled());
    QVERIFY(!w.cButton_del->isEnabled());
    // The list read anew by the search keeps the ID column hidden.
    QVERIFY(!w.DBGridEh2->columns()->at(0).visible);

    // SBFINDKhglALL lists all three rows again.
    w.SBFINDKhglALL->click();
    QCOMPARE(r.shownNames().size(), 3);
    w.SBCANCELFIND->click();
    QVERIFY(!w.PalKhgl->isVisible());
    w.SBKHGLQuery->click();
    w.SBKHGLQuery->click();
    QVERIFY(!w.PalKhgl->isVisible());
  }

  void printsTheListWithItsTitleAndFooter() {
    Register r;
    r.addRow(QStringLiteral("东仓"));
    r.open();
    // A header text is set beforehand to check that printing replaces it with its own, empty,
    // header.
    r.window->PrintDBGridEh1.PageHeader.LeftText = {QStringLiteral("old")};
    QStringList seen;
    grid::DBGridEh* printed = nullptr;
    // The hook stands in for the print preview and records the settings it is given; it is cleared
    // right after the click so that later tests print normally.
    print::PrintDBGridEh::setPreviewHook([&](print::PrintDBGridEh& p) {
      printed = p.DBGridEh;
      seen << p.Title << p.PageHeader.LeftText.join('|') << p.PageHeader.CenterText.join('|')
           << p.PageFooter.LeftText.join('|') << p.PageFooter.RightText.join('|');
    });
    r.window->SBKHGLPrint->click();
    print::PrintDBGridEh::setPreviewHook({});
    QCOMPARE(printed, r.window->DBGridEh2);
    QCOMPARE(seen, (QStringList{"仓库清单", "", "", " 打印日期:&[Date]", "&[Page]/&[Pages]"}));
  }

  void exportsTheListAsShown() {
    Register r;
    r.addRow(QStringLiteral("东仓"), true, QStringLiteral("张三"), QStringLiteral("0571"));
    r.addRow(QStringLiteral("西仓"), false, {}, {}, QStringLiteral("007"));
    r.open();
    QList<QUrl> opened;
    // The file goes to the fixture's folder, and the opener records the file's URL and reports
    // success instead of opening a program.
    spreadsheet::TOLEExcel::setExportFolder(r.folder.file(QStringLiteral("export")));
    spreadsheet::TOLEExcel::setOpener([&](const QUrl& url) {
      opened << url;
      return true;
    });
    r.window->EdfindKh->setText(QStringLiteral("西"));
    // The list is searched first, so only the one row shown, 西仓, is exported.
    r.window->SBFindKH->click();
    r.window->SBKHGLExcel->click();
    spreadsheet::TOLEExcel::setOpener({});
    spreadsheet::TOLEExcel::setExportFolder({});

    QCOMPARE(opened.size(), 1);
    spreadsheet::XlsxReader book;
    QVERIFY(book.open(opened.first().toLocalFile()));
    // The title sits in row 1, column 2; the column titles follow in row 3 and the data in row 4,
    // which makes four rows in all.
    QCOMPARE(book.text(1, 2), QStringLiteral("仓库清单"));
    QStringList titles, values;
    for (int c = 1; c <= 6; ++c) {
      titles << book.text(3, c);
      values << book.text(4, c);
    }
    QCOMPARE(titles, (QStringList{"仓库名称", "负责人", "联系电话", "仓库地址", "默认仓库", "备注"}));
    // The default mark is written as "否" and the remark "007" keeps its leading zeros.
    QCOMPARE(values, (QStringList{"西仓", "", "", "", "否", "007"}));
    QCOMPARE(book.rowCount(), 4);
  }

  void mainWindowButtonNeedsTheRight() {
    FrameFixture f;
    // The clerk holds only "rkright", which is not enough for this button.
    f.addUser(QStringLiteral("clerk"), QStringLiteral("王五"), {QStringLiteral("rkright")});
    TFrm_shopmanage frame(f.conn, QStringLiteral("clerk"));
    ModalAnswer box(QMessageBox::Ok);
    frame.SBCKGL->click();
    QCOMPARE(box.texts(), QStringList{"对不起，您无此权限"});
    // On refusal the register is never created.
    QCOMPARE(frame.stockDialogs()->FrmCK, nullptr);
  }

  void listsAfterTheRegisterCloses() {
    FrameFixture f;
    f.conn.execute(QStringLiteral("insert into ckxx (仓库名称) values ('东仓')"));
    TFrm_shopmanage frame(f.conn, QStringLiteral("超级用户"));
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    // The frame is settled before use, so the sheets are set up before the test clicks through
    // them.
    FrameFixture::settle(frame);
    frame.SBCgjh->click();
    PurchaseSheet& purchase = *frame.purchaseSheet();
    SalesSheet& sales = *frame.salesSheet();
    // Opens the search panel whose warehouse list begins with "所有仓库", the entry that stands for
    // every warehouse.
    purchase.Button_find->click();
    QComboBox* search = purchase.Panel_find1->warehouse;
    QCOMPARE(search->itemText(0), QStringLiteral("所有仓库"));
    // The current entry is noted now so the test can check that the refill does not change it.
    const QString entryText = purchase.com_ck->currentText();

    // A warehouse added while the register is open (as another window would).
    whenDialogShows<TFrmCK>([&](TFrmCK* w) {
      f.conn.execute(QStringLiteral("insert into ckxx (仓库名称) values ('西仓')"));
      w->reject();
    });
    frame.SBCKGL->click();
    QVERIFY(frame.stockDialogs()->FrmCK);
    // Each refilled list starts with "总仓库", followed by the ckxx rows in order.
    const QStringList expected{"总仓库", "东仓", "西仓"};
    const auto items = [](QComboBox* box) {
      QStringList out;
      for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
      return out;
    };
    // The warehouse lists of the purchase sheet, the sales sheet and the stock profit sheet must
    // all be refilled.
    for (QComboBox* box : {purchase.com_ck, sales.Com_xck, frame.stockProfitSheet()->comckkc})
      QCOMPARE(items(box), expected);
    // The search panel on screen keeps its "所有仓库" first.
    QCOMPARE(items(search), QStringList{"所有仓库"} + expected);
    QCOMPARE(purchase.com_ck->currentText(), entryText);

    // The menu item opens the same window again.
    TFrmCK* first = frame.stockDialogs()->FrmCK;
    whenDialogShows<TFrmCK>([](TFrmCK* w) { w->reject(); });
    frame.menuItem(QStringLiteral("N29"))->trigger();
    QCOMPARE(frame.stockDialogs()->FrmCK, first);
  }
};

QTEST_MAIN(TestWarehouseRegister)
#include "test_warehouse_register.moc"
