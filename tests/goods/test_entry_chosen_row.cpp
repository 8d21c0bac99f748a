// 修改, 删除 and 批量修改 of the 采购进货 and 销售出货 sheets act only on the row the user chose
// in that sheet's own list: every reload forgets it, a fresh sheet has none, a row reached by the
// keyboard is loaded into the panel as a click loads it, and a row chosen in the other
// list does not count.

#include "goods/ui/batchwindow.h"
#include "goods/ui/findpanel.h"
#include "test_entry_fixture.h"

using fixture::EntryTab;

namespace {

const QString kNoRow = QStringLiteral("当前表记录为空。");

// Three lines of today on each side, each with a partner of its own (甲, 乙, 丙 in ID order).
void threeLinesEachSide(EntryTab& tab) {
  const QStringList partners{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")};
  const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
  for (int i = 0; i < 3; ++i) {
    fixture::buy(
        tab.conn,
        {.quantity = 10, .partner = partners[i], .price = 2, .total = 20, .paid = 20, .date = today});
    fixture::sell(tab.conn, {.partner = partners[i], .price = 3, .total = 3, .paid = 3, .date = today});
  }
}

QString tableOf(bool sales) { return sales ? QStringLiteral("ypck") : QStringLiteral("ypRk"); }

QStringList stored(EntryTab& tab, bool sales) {
  return fixture::rows(tab.conn,
                       QStringLiteral("select ID, 合计, 已付金额, 备注, %1 from %2 order by ID")
                           .arg(sales ? QStringLiteral("客户") : QStringLiteral("供货商"), tableOf(sales)));
}

EntrySheet& open(EntryTab& tab, bool sales) {
  if (sales) {
    tab.openSales();
    return tab.salesSheet();
  }
  tab.openPurchase();
  return tab.purchaseSheet();
}

// 修改(F4) and 删除(F3) of the side, by their handlers.
void change(EntryTab& tab, bool sales) {
  sales ? tab.salesSheet().BtnEditCKClick() : tab.purchaseSheet().BtnEditRKClick();
}
void remove(EntryTab& tab, bool sales) {
  sales ? tab.salesSheet().cButton_delClick() : tab.purchaseSheet().Button_delClick();
}

// 批量修改 of the sheet; the number of batch windows it opened.
int batchChange(EntrySheet& s) {
  int opened = 0;
  EntrySheet::batchWindowRunner() = [&opened](TBatchDocument&) {
    ++opened;
    return int(QDialog::Rejected);
  };
  s.widgets().batchChange->trigger();
  EntrySheet::batchWindowRunner() = nullptr;
  return opened;
}

// 修改, 删除 and 批量修改 refuse with "当前表记录为空。" and change nothing.
void refusedWithoutAChosenRow(EntryTab& tab, EntrySheet& s, bool sales) {
  const QStringList before = stored(tab, sales);
  const QString numbers =
      QStringLiteral("select count(*) from %1 where ifnull(单据号, '') <> ''").arg(tableOf(sales));
  QCOMPARE(EntryTab::boxes([&] { change(tab, sales); }), QStringList{kNoRow});
  QCOMPARE(EntryTab::boxes([&] { remove(tab, sales); }, {QMessageBox::Yes}), QStringList{kNoRow});
  int opened = -1;
  QCOMPARE(EntryTab::boxes([&] { opened = batchChange(s); }), QStringList{kNoRow});
  QCOMPARE(opened, 0);
  QCOMPARE(tab.conn.scalar(numbers).toInt(), 0);
  QCOMPARE(stored(tab, sales), before);
}

}  // namespace

class TestEntryChosenRow : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    qunsetenv("TALLYWICK_NEWS_URL");
    qunsetenv("TALLYWICK_AUTO_ANSWER");
  }

  void reloadForgetsTheChosenRow_data() {
    QTest::addColumn<bool>("sales");
    QTest::addColumn<QString>("reload");
    for (const bool sales : {false, true}) {
      const char* side = sales ? "sales" : "purchase";
      for (const char* reload : {"全部记录", "查询", "shown again", "goods and returns"})
        QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(side), QString::fromUtf8(reload))))
            << sales << QString::fromUtf8(reload);
    }
  }

  void reloadForgetsTheChosenRow() {
    QFETCH(bool, sales);
    QFETCH(QString, reload);
    EntryTab tab;
    threeLinesEachSide(tab);
    EntrySheet& s = open(tab, sales);
    const EntryWidgets& w = s.widgets();
    tab.clickLine(w.grid, 2);
    QCOMPARE(s.FSelectedId.keyText(), QStringLiteral("2"));
    QVERIFY(w.change->isEnabled() && w.remove->isEnabled());

    if (reload == QStringLiteral("全部记录")) {
      w.findAll->click();
    } else if (reload == QStringLiteral("查询")) {
      w.find->click();
      w.findPanel->searchButton->click();
    } else if (reload == QStringLiteral("shown again")) {
      tab.frame->spSkinSpeedButton2->click();  // 员工管理
      (sales ? tab.frame->SBXsch : tab.frame->SBCgjh)->click();
      tab.settle();
    } else {
      w.both->click();
      w.findAll->click();
    }
    QVERIFY(s.ADOQ.recordCount() >= 3);  // the chosen line is still listed
    QVERIFY(!s.FSelectedId.isChosen());
    QVERIFY(!w.change->isEnabled() && !w.remove->isEnabled());

    // The panel still holds the line clicked before: a change or a delete must not reach it.
    w.memo->setPlainText(QStringLiteral("不应写入"));
    refusedWithoutAChosenRow(tab, s, sales);
  }

  void freshSheetHasNoChosenRow_data() {
    QTest::addColumn<bool>("sales");
    QTest::newRow("purchase") << false;
    QTest::newRow("sales") << true;
  }

  void freshSheetHasNoChosenRow() {
    QFETCH(bool, sales);
    EntryTab tab;
    threeLinesEachSide(tab);
    EntrySheet& s = open(tab, sales);
    QVERIFY(!s.widgets().change->isEnabled() && !s.widgets().remove->isEnabled());
    // The F-keys click the disabled buttons: nothing happens.
    tab.focus(s.widgets().quantity);
    QCOMPARE(EntryTab::boxes([&] { QTest::keyClick(s.widgets().quantity, Qt::Key_F4); }), QStringList{});
    QCOMPARE(EntryTab::boxes([&] { QTest::keyClick(s.widgets().quantity, Qt::Key_F3); }), QStringList{});
    refusedWithoutAChosenRow(tab, s, sales);
  }

  void keyboardMoveLoadsThePanel_data() {
    QTest::addColumn<bool>("sales");
    QTest::addColumn<int>("key");
    QTest::newRow("purchase up") << false << int(Qt::Key_Up);
    QTest::newRow("purchase down") << false << int(Qt::Key_Down);
    QTest::newRow("sales up") << true << int(Qt::Key_Up);
    QTest::newRow("sales down") << true << int(Qt::Key_Down);
  }

  void keyboardMoveLoadsThePanel() {
    QFETCH(bool, sales);
    QFETCH(int, key);
    EntryTab tab;
    threeLinesEachSide(tab);
    EntrySheet& s = open(tab, sales);
    const EntryWidgets& w = s.widgets();
    tab.clickLine(w.grid, 2);
    QCOMPARE(w.partner->currentText(), QStringLiteral("乙"));
    const int clickedRow = s.ADOQ.recNo();

    tab.focus(w.grid);
    QTest::keyClick(w.grid, Qt::Key(key));
    QVERIFY(s.ADOQ.recNo() != clickedRow);
    const QString reached = s.ADOQ.field(QStringLiteral("id")).asString();
    QVERIFY(reached == QStringLiteral("1") || reached == QStringLiteral("3"));
    QCOMPARE(s.FSelectedId.keyText(), reached);
    const QString reachedPartner =
        reached == QStringLiteral("1") ? QStringLiteral("甲") : QStringLiteral("丙");
    QCOMPARE(w.partner->currentText(), reachedPartner);

    // 修改 writes the panel into the row reached, and only there.
    const QStringList before = stored(tab, sales);
    w.memo->setPlainText(QStringLiteral("键盘选中"));
    QCOMPARE(EntryTab::boxes([&] { change(tab, sales); }), QStringList{QStringLiteral("修改成功！")});
    const QStringList after = stored(tab, sales);
    for (int i = 0; i < 3; ++i) {
      const bool isReached = after[i].startsWith(reached + QLatin1Char('|'));
      if (isReached) {
        QVERIFY2(after[i].contains(QStringLiteral("键盘选中")) && after[i].endsWith(reachedPartner),
                 qPrintable(after[i]));
      } else {
        QCOMPARE(after[i], before[i]);
      }
    }
  }

  void aRowChosenInTheOtherListDoesNotCount() {
    EntryTab tab;
    threeLinesEachSide(tab);
    tab.openSales();
    tab.clickLine(tab.salesSheet().DBGridEh2, 1);
    QCOMPARE(tab.salesSheet().FSelectedId.keyText(), QStringLiteral("1"));
    tab.frame->SBCgjh->click();
    PurchaseSheet& p = tab.purchaseSheet();
    QVERIFY(!p.FSelectedId.isChosen());
    tab.purchaseProduct(QStringLiteral("杯具"), QStringLiteral("茶杯"), QString(), QStringLiteral("A1"));
    p.Edit_productmoney->setText(QStringLiteral("99"));
    const QStringList before = stored(tab, false);
    QCOMPARE(EntryTab::boxes([&] { p.BtnEditRKClick(); }), QStringList{kNoRow});
    QCOMPARE(EntryTab::boxes([&] { p.Button_delClick(); }, {QMessageBox::Yes}), QStringList{kNoRow});
    QCOMPARE(stored(tab, false), before);
  }
};

QTEST_MAIN(TestEntryChosenRow)
#include "test_entry_chosen_row.moc"
