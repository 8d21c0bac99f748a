// What the 采购进货 and the 销售出货 tab sheets do alike, each case run on both sides: the
// checks of an add in their order, the rights that refuse the sheet, a fixed clerk, no
// right to edit, deleting one and several rows, a failed write that leaves nothing behind,
// and the quick add of a partner. What only one side has is in test_purchase_entry.cpp
// and test_sales_entry.cpp.

#include "test_entry_fixture.h"

using fixture::EntryTab;

namespace {

// The two entry tabs. Every parametrised case here runs once per value, and the value is carried
// through a QTest column.
enum class Side { Purchase, Sales };

// One side's panel: its sheet, buttons, list, boxes and the words it shows.
struct Panel {
  // Every pointer in a Panel points into the sheets owned by the EntryTab it came from. The
  // deleteClick lambda also holds the sheet by reference, so a Panel must not outlive its tab.
  EntrySheet* sheet;
  QPushButton* add;
  QPushButton* edit;
  QPushButton* remove;
  QPushButton* newPartner;
  grid::DBGridEh* grid;
  QComboBox* clerk;
  EntryCombo* partner;
  // The side's amount boxes as the fixture hands them out. The cases write through their quantity
  // and price members, and spoilAmount works on the whole set.
  EntryTab::Amounts amounts;
  QString addDone;     // "进货登记成功！"
  QString deleteDone;  // "删除入库记录成功！"
  // The word the quick-add dialog must show after 新添 in its title and hold in FPartnerKind.
  QString partnerKind;
  std::function<void()> deleteClick;  // the handler itself, for a button that is greyed
};

// Aggregate initialisation here is positional: each braced list must follow the field order of
// Panel, so adding or moving a field means changing both branches alike.
Panel panelOf(EntryTab& tab, Side side) {
  if (side == Side::Purchase) {
    PurchaseSheet& f = tab.purchaseSheet();
    return {&f,
            f.Button_in,
            f.BtnEditRK,
            f.Button_del,
            f.spSkinButton13,
            f.DBGridEh1,
            f.Com_jhr,
            f.Com_Ghs,
            tab.purchaseAmounts(),
            QStringLiteral("进货登记成功！"),
            QStringLiteral("删除入库记录成功！"),
            QStringLiteral("供货商"),
            [&f] { f.Button_delClick(); }};
  }
  // Sales side: the same fields, taken from the sales sheet's own widgets.
  SalesSheet& f = tab.salesSheet();
  return {&f,
          f.cButton_in,
          f.BtnEditCK,
          f.cButton_del,
          f.spSkinButton15,
          f.DBGridEh2,
          f.Com_chr,
          f.Com_Kh,
          tab.salesAmounts(),
          QStringLiteral("出货登记成功！"),
          QStringLiteral("删除出库记录成功！"),
          QStringLiteral("客户"),
          [&f] { f.cButton_delClick(); }};
}

// The side's right to its sheet, as a user's rights list names it.
QString sheetRight(Side side) {
  // Given to addUser so that a test user holds this side's sheet right and nothing for the other
  // side.
  return side == Side::Purchase ? QStringLiteral("rkright") : QStringLiteral("ckright");
}

// The login defaults to the super user, so only the rights and clerk cases pass another one.
void openSide(EntryTab& tab, Side side, const QString& login = kSuperUserName) {
  if (side == Side::Purchase)
    tab.openPurchase(login);
  else
    tab.openSales(login);
}

// The product A1 (杯具, 茶杯) in the panel, through the side's boxes.
void enterProduct(EntryTab& tab, Side side, const QString& code = QStringLiteral("A1")) {
  // The purchase side picks class, name and code through its three boxes. The sales side types
  // only the code into its product number box.
  if (side == Side::Purchase)
    tab.purchaseProduct(QStringLiteral("杯具"), QStringLiteral("茶杯"), QString(), code);
  else
    tab.salesSheet().Edit_productNumber->setText(code);
}

// Reads the code back from whichever box the side uses. It lets a case check that a refused add
// left the line in the panel.
QString productCode(EntryTab& tab, Side side) {
  return side == Side::Purchase ? tab.purchaseSheet().Com_number->currentText()
                                : tab.salesSheet().Edit_productNumber->text();
}

// The stored lines of this side's own table only.
QStringList lines(EntryTab& tab, Side side) { return side == Side::Purchase ? tab.purchases() : tab.sales(); }

// `count` lines of A1 stored on the side, the first ones with IDs 1, 2, ...
void storeLines(EntryTab& tab, Side side, int count) {
  // Sales needs stock first. The 100 bought cover the sells of 1 to count pieces (4 lines sell
  // 1+2+3+4 = 10). The buy lands in the purchase table, so sales IDs still start at 1.
  if (side == Side::Sales) fixture::buy(tab.conn, {.code = QStringLiteral("A1"), .quantity = 100});
  for (int i = 0; i < count; ++i) {
    // Quantities 1, 2, 3, … make each stored line differ.
    const fixture::Line line{.code = QStringLiteral("A1"), .quantity = double(i + 1)};
    if (side == Side::Purchase)
      fixture::buy(tab.conn, line);
    else
      fixture::sell(tab.conn, line);
  }
}

// Shared _data for the cases whose only column is the side.
void addSides() {
  QTest::addColumn<Side>("side");
  QTest::newRow("purchase") << Side::Purchase;
  QTest::newRow("sales") << Side::Sales;
}

}  // namespace

// Lets QTest::addColumn and QFETCH carry the Side enum.
Q_DECLARE_METATYPE(Side)

class TestEntrySides : public QObject {
  Q_OBJECT

 private slots:
  // Clears these two variables before any case runs, so no value from the outer environment
  // reaches the tabs.
  void initTestCase() {
    qunsetenv("TALLYWICK_NEWS_URL");
    qunsetenv("TALLYWICK_AUTO_ANSWER");
  }

  // Each case fills a valid line, spoils one thing, and expects the check's message as
  // the last box of the add, with nothing written.
  void checksInOrder_data() {
    // The spoil word names a field, and an optional value follows after a space. A lone word
    // empties that field, and word plus value types the value in its place.
    QTest::addColumn<Side>("side");
    QTest::addColumn<bool>("returnMode");
    QTest::addColumn<QString>("spoil");
    QTest::addColumn<QString>("message");
    const Side in = Side::Purchase;
    const Side out = Side::Sales;
    // Within each side and mode the rows follow the order in which the add checks the line. Each
    // row breaks only the one check it names.
    QTest::newRow("purchase: class") << in << false << "class"
                                     << "商品大类不能为空！";
    QTest::newRow("purchase: name") << in << false << "name"
                                    << "商品名称不能为空！";
    QTest::newRow("purchase: code") << in << false << "code"
                                    << "商品编码不能为空！";
    QTest::newRow("purchase: quantity") << in << false << "quantity"
                                        << "进货数量不能为空！";
    QTest::newRow("purchase: price") << in << false << "price"
                                     << "进货单价不能为空！";
    QTest::newRow("purchase: price not a number") << in << false << "price 1.2.3"
                                                  << "进货单价输入有误,应为数字！";
    QTest::newRow("purchase: quantity not a number") << in << false << "quantity ."
                                                     << "进货数量输入有误,应为数字！";
    QTest::newRow("purchase: paid empty, something owed") << in << false << "paid empty"
                                                          << "已付金额不能为空！";
    QTest::newRow("purchase: total not a number") << in << false << "total x"
                                                  << "合计输入有误,应为数字！";
    QTest::newRow("purchase: paid not a number") << in << false << "paid x"
                                                 << "已付金额输入有误,应为数字！";
    // Quantity 3 at price 10 makes a total of 30, so paying 31 exceeds it.
    QTest::newRow("purchase: paid above total") << in << false << "paid 31"
                                                << "已付金额大于合计，请重新输入";
    QTest::newRow("purchase: return quantity") << in << true << "quantity"
                                               << "退货数量不能为空！";
    QTest::newRow("purchase: return price") << in << true << "price 1.2.3"
                                            << "退货单价输入有误,应为数字！";
    QTest::newRow("purchase: return paid not a number") << in << true << "paid x"
                                                        << "已付金额输入有误,应为数字！";
    // The stock row enters Z9, which was bought with quantity 0, so a return finds no stock at
    // all.
    QTest::newRow("purchase: return stock") << in << true << "stock"
                                            << "该商品库存数为0,不能采购退货";
    // A1's stock is the 10 bought at the start of every case, so a return of 11 is one too many.
    QTest::newRow("purchase: return above stock")
        << in << true << "quantity 11"
        << "您录入的采购退货数量11大于该商品现有库存数10，不能采购退货";
    QTest::newRow("sales: code") << out << false << "code"
                                 << "商品编码不能为空！";
    QTest::newRow("sales: unknown code") << out << false << "code X9"
                                         << "您输入的商品编码不存在，请重新输入";
    QTest::newRow("sales: quantity") << out << false << "quantity"
                                     << "出货数量不能为空！";
    QTest::newRow("sales: price") << out << false << "price"
                                  << "出货单价不能为空！";
    QTest::newRow("sales: price not a number") << out << false << "price 1.2.3"
                                               << "出货单价输入有误,应为数字！";
    QTest::newRow("sales: quantity not a number") << out << false << "quantity ."
                                                  << "出货数量输入有误,应为数字！";
    QTest::newRow("sales: paid empty, something owed") << out << false << "paid empty"
                                                       << "已付金额不能为空！";
    QTest::newRow("sales: total not a number") << out << false << "total x"
                                               << "合计输入有误,应为数字！";
    QTest::newRow("sales: paid not a number") << out << false << "paid x"
                                              << "已付金额输入有误,应为数字！";
    QTest::newRow("sales: paid above total") << out << false << "paid 31"
                                             << "已付金额大于合计，请重新输入";
    // Selling 11 of the 10 A1 in stock is refused because negative stock is forbidden for these
    // cases.
    QTest::newRow("sales: stock") << out << false << "quantity 11"
                                  << "您录入的出货数量11大于该商品现有库存数10，不能销售出货";
    QTest::newRow("sales: return date kept, quantity") << out << true << "quantity"
                                                       << "退货数量不能为空！";
    QTest::newRow("sales: return price") << out << true << "price"
                                         << "退货单价不能为空！";
    QTest::newRow("sales: return paid not a number") << out << true << "paid x"
                                                     << "已付金额输入有误,应为数字！";
    // With nothing paid, the return's 3 × 10 = 30 would deduct from a customer debt that is still
    // 0.
    QTest::newRow("sales: return above the debt")
        << out << true << "paid 0"
        << "此记录的欠款金额(抵扣欠款)30大于该客户的累计欠款金额0，系统将自动产生正确的欠款金额";
  }
  void checksInOrder() {
    QFETCH(Side, side);
    QFETCH(bool, returnMode);
    QFETCH(QString, spoil);
    QFETCH(QString, message);
    EntryTab tab;
    // Every case starts with 10 pieces of A1. This is the stock the sales rows and the
    // return-above-stock row count against.
    fixture::buy(tab.conn, {.code = QStringLiteral("A1"), .quantity = 10});
    // Only purchase rows use Z9. Its zero quantity serves the stock row, and its class and name 空
    // are what that row picks.
    if (side == Side::Purchase)
      fixture::buy(tab.conn, {.code = QStringLiteral("Z9"),
                              .quantity = 0,
                              .productClass = QStringLiteral("空"),
                              .name = QStringLiteral("空")});
    // The stock rows expect a refusal, which needs this setting in place before the sheet opens.
    tab.forbidNegativeStock();
    openSide(tab, side);
    const Panel p = panelOf(tab, side);
    // Return rows switch the sheet into its return mode before anything is typed, so the return
    // texts of the checks apply.
    if (returnMode) p.sheet->openReturns();
    // Answers each message box with Ok and keeps its text. This lets a case count the boxes and
    // read the last one.
    ModalAnswer answer(QMessageBox::Ok);
    if (spoil == QLatin1String("stock"))
      tab.purchaseProduct(QStringLiteral("空"), QStringLiteral("空"), QString(), QStringLiteral("Z9"));
    else
      enterProduct(tab, side);
    // 3 and 10 give the total of 30 that the paid and debt rows are built on.
    p.amounts.quantity->setText(QStringLiteral("3"));
    p.amounts.price->setText(QStringLiteral("10"));
    // The amount spoils are applied here. The returned word tells the lines below whether a
    // product box still has to be spoiled.
    const QString what = EntryTab::spoilAmount(p.amounts, spoil);
    if (side == Side::Purchase) {
      PurchaseSheet& f = tab.purchaseSheet();
      if (what == QLatin1String("class")) f.Com_productClass->setEditText(QString());
      if (what == QLatin1String("name")) f.Com_product->setEditText(QString());
      if (what == QLatin1String("code")) f.Com_number->setEditText(QString());
    } else if (what == QLatin1String("code")) {
      // For sales the code row may carry a value, such as X9 for an unknown code. An empty section
      // empties the box.
      tab.salesSheet().Edit_productNumber->setText(spoil.section(u' ', 1));
    }
    // Boxes shown while the sheet was set up are left out, so exactly one box must come from the
    // add.
    const int before = answer.count();
    p.add->click();
    QCOMPARE(answer.count(), before + 1);
    QCOMPARE(answer.texts().last(), message);
    if (side == Side::Purchase) {
      // The two purchase lines are the fixture's buys of A1 and Z9, so the refused add stored
      // nothing and registered no partner.
      QCOMPARE(tab.purchases().size(), 2);
      QCOMPARE(tab.partnerRows().size(), 0);
    } else {
      // The fixture buy writes only to the purchase table, so any sales line would be the refused
      // add's.
      QVERIFY(tab.sales().isEmpty());
    }
  }

  // A user with the other side's right only: every route to this side's sheet is refused
  // and the page stays.
  void rightsRefuse_data() {
    QTest::addColumn<Side>("side");
    QTest::addColumn<QString>("otherRight");
    QTest::addColumn<QStringList>("menuItems");
    // The menu items are those that lead to this side's sheet, by their object names.
    QTest::newRow("purchase") << Side::Purchase << "ckright"
                              << QStringList{QStringLiteral("N9"), QStringLiteral("MenuItem2"),
                                             QStringLiteral("N12")};
    QTest::newRow("sales") << Side::Sales << "rkright"
                           << QStringList{QStringLiteral("MenuItem3"), QStringLiteral("N14"),
                                          QStringLiteral("MenuItem4"), QStringLiteral("N15")};
  }
  void rightsRefuse() {
    QFETCH(Side, side);
    QFETCH(QString, otherRight);
    QFETCH(QStringList, menuItems);
    EntryTab tab;
    // This user holds only the other side's sheet right.
    tab.addUser(QStringLiteral("other"), QStringLiteral("别人"), {otherRight});
    tab.start(QStringLiteral("other"));
    // After login the frame shows the other side's page, and every refused route must leave it
    // there.
    QWidget* const otherPage =
        side == Side::Purchase ? tab.frame->spSkinTabSheet2 : tab.frame->spSkinTabSheet1;
    QCOMPARE(tab.frame->pagecontrol_xz->currentWidget(), otherPage);
    QToolButton* const toolButton = side == Side::Purchase ? tab.frame->SBCgjh : tab.frame->SBXsch;
    // One route is the side's tool button, and each menu item adds another. The item is captured
    // by value, a copy of the list entry.
    std::vector<std::function<void()>> routes{[&] { toolButton->click(); }};
    for (const QString& item : menuItems)
      routes.push_back([&tab, item] { tab.frame->menuItem(item)->trigger(); });
    for (const std::function<void()>& open : routes) {
      // Each route must raise exactly the one refusal box and change no page.
      QCOMPARE(EntryTab::boxes(open), QStringList{QStringLiteral("对不起，您无此权限")});
      QCOMPARE(tab.frame->pagecontrol_xz->currentWidget(), otherPage);
    }
  }

  void aFixedClerkAddsOnlyUnderOwnName_data() {
    QTest::addColumn<Side>("side");
    QTest::addColumn<QString>("otherClerk");
    QTest::addColumn<QString>("refusal");
    // Purchase tries another user's name. Sales tries the super user's name, which the clerk box
    // also offers.
    QTest::newRow("purchase") << Side::Purchase << "李四"
                              << "您已设置了\"不允许更改进货人的名称\"的权限，仅允许增加进货人为:张三的记录";
    QTest::newRow("sales") << Side::Sales << kSuperUserName
                           << "您已设置了\"不允许更改出货人的名称\"的权限，仅允许增加出货人为:张三的记录";
  }
  void aFixedClerkAddsOnlyUnderOwnName() {
    QFETCH(Side, side);
    QFETCH(QString, otherClerk);
    QFETCH(QString, refusal);
    EntryTab tab;
    // The clerk gets the side's right plus ggyhright. With these the panel must show the clerk box
    // fixed on 张三 and greyed.
    tab.addUser(QStringLiteral("clerk"), QStringLiteral("张三"),
                {sheetRight(side), QStringLiteral("ggyhright")});
    tab.addUser(QStringLiteral("other"), QStringLiteral("李四"));
    // Sales needs stock for the add under the clerk's own name to succeed.
    if (side == Side::Sales) fixture::buy(tab.conn, {.code = QStringLiteral("A1"), .quantity = 10});
    openSide(tab, side, QStringLiteral("clerk"));
    const Panel p = panelOf(tab, side);
    QCOMPARE(p.clerk->currentText(), QStringLiteral("张三"));
    QVERIFY(!p.clerk->isEnabled());
    // The box is greyed but can still be changed from code, so the add sees a clerk other than the
    // logged-in one.
    p.clerk->setCurrentText(otherClerk);
    enterProduct(tab, side);
    p.amounts.quantity->setText(QStringLiteral("1"));
    p.amounts.price->setText(QStringLiteral("1"));
    QCOMPARE(EntryTab::boxes([&] { p.add->click(); }), QStringList{refusal});
    // The refused add wrote nothing.
    QVERIFY(lines(tab, side).isEmpty());
    // The same line under the clerk's own name goes through and shows the side's success text.
    p.clerk->setCurrentText(QStringLiteral("张三"));
    QCOMPARE(EntryTab::boxes([&] { p.add->click(); }), QStringList{p.addDone});
  }

  void noEditRightRefusesChangeAndDelete_data() { addSides(); }
  void noEditRightRefusesChangeAndDelete() {
    QFETCH(Side, side);
    EntryTab tab;
    // Noeditright is the right this case expects to refuse change and delete.
    tab.addUser(QStringLiteral("clerk"), QStringLiteral("张三"),
                {sheetRight(side), QStringLiteral("Noeditright")});
    storeLines(tab, side, 1);
    openSide(tab, side, QStringLiteral("clerk"));
    const Panel p = panelOf(tab, side);
    // Picking the stored line enables both buttons, so the refusal comes from the handlers and not
    // from greyed buttons.
    tab.clickLine(p.grid, 1);
    QVERIFY(p.edit->isEnabled() && p.remove->isEnabled());
    // Each refusal also greys the button that raised it.
    QCOMPARE(EntryTab::boxes([&] { p.edit->click(); }), QStringList{QStringLiteral("您无此权限。")});
    QVERIFY(!p.edit->isEnabled());
    QCOMPARE(EntryTab::boxes([&] { p.remove->click(); }), QStringList{QStringLiteral("您无此权限。")});
    QVERIFY(!p.remove->isEnabled());
    // The stored line survives both refusals.
    QCOMPARE(lines(tab, side).size(), 1);
  }

  void deleteOneAndSeveral_data() { addSides(); }
  void deleteOneAndSeveral() {
    QFETCH(Side, side);
    EntryTab tab;
    storeLines(tab, side, 4);
    openSide(tab, side);
    const Panel p = panelOf(tab, side);
    // The side's table, read directly with SQL after the deletes.
    const QString table = side == Side::Purchase ? QStringLiteral("ypRk") : QStringLiteral("ypck");
    // No line is picked yet, so the remove button is greyed and the handler is called directly. It
    // answers with this box and deletes nothing.
    QCOMPARE(EntryTab::boxes(p.deleteClick), QStringList{QStringLiteral("当前表记录为空。")});
    tab.clickLine(p.grid, 4);
    tab.clickLine(p.grid, 1, Qt::ControlModifier);
    tab.clickLine(p.grid, 2, Qt::ControlModifier);
    QCOMPARE(p.grid->selectedBookmarks().size(), size_t(3));
    // Answering No to the plural confirmation keeps all four lines.
    QCOMPARE(EntryTab::boxes([&] { p.remove->click(); }, {QMessageBox::No}),
             QStringList{QStringLiteral("您确定要删除选中的这3条记录吗？！")});
    QCOMPARE(lines(tab, side).size(), 4);
    // Yes confirms, and Ok answers the success box that follows.
    QCOMPARE(EntryTab::boxes([&] { p.remove->click(); }, {QMessageBox::Yes, QMessageBox::Ok}),
             (QStringList{QStringLiteral("您确定要删除选中的这3条记录吗？！"), p.deleteDone}));
    QCOMPARE(fixture::rows(tab.conn, QStringLiteral("select ID from ") + table),
             QStringList{QStringLiteral("3")});
    // The grid's query is reloaded and now shows just the one remaining line.
    QCOMPARE(p.grid->query()->recordCount(), 1);
    // The panel's line is gone: neither change nor delete acts through it any more.
    QVERIFY(!p.remove->isEnabled() && !p.edit->isEnabled());

    // With a single selected line the confirmation uses the singular text.
    tab.clickLine(p.grid, 3);
    QCOMPARE(EntryTab::boxes([&] { p.remove->click(); }, {QMessageBox::Yes, QMessageBox::Ok}),
             (QStringList{QStringLiteral("您确定要删除这条记录吗？！"), p.deleteDone}));
    QVERIFY(lines(tab, side).isEmpty());
  }

  void aFailedWriteLeavesNothingBehind_data() { addSides(); }
  void aFailedWriteLeavesNothingBehind() {
    QFETCH(Side, side);
    EntryTab tab;
    // Sales needs stock so that the add fails only at the partner write.
    if (side == Side::Sales) fixture::buy(tab.conn, {.code = QStringLiteral("A1"), .quantity = 10});
    openSide(tab, side);
    const Panel p = panelOf(tab, side);
    // Counted before the add, so the check below compares against whatever the sheet already held.
    const int stored = lines(tab, side).size();
    // From here every insert into the partner table fails. Typing a new partner name forces the
    // add to attempt one.
    tab.refusePartnerInserts();
    enterProduct(tab, side);
    p.amounts.price->setText(QStringLiteral("2"));
    p.partner->setEditText(QStringLiteral("新伙伴"));
    // The whole add fails with one box.
    QCOMPARE(EntryTab::boxes([&] { p.add->click(); }), QStringList{QStringLiteral("数据处理失败！")});
    QCOMPARE(lines(tab, side).size(), stored);
    QVERIFY(tab.partnerRows().isEmpty());
    // No transaction is left open after the failure, and neither the line nor the partner was
    // kept.
    QCOMPARE(tab.conn.transactionDepth(), 0);
    // The panel keeps the line for another try.
    QCOMPARE(productCode(tab, side), QStringLiteral("A1"));
  }

  void quickAddOfAPartner_data() {
    QTest::addColumn<Side>("side");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("partnerRow");
    // The purchase name is typed with spaces around it and stored trimmed. The second field of the
    // partner row is 2 for a supplier and 1 for a customer, the same values as the Peotype column
    // filled in test_findpanel.
    QTest::newRow("purchase") << Side::Purchase << " 新厂 "
                              << "新厂"
                              << "新厂|2|总仓库|超级用户";
    QTest::newRow("sales") << Side::Sales << "新客户"
                           << "新客户"
                           << "新客户|1|总仓库|超级用户";
  }
  void quickAddOfAPartner() {
    QFETCH(Side, side);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, partnerRow);
    EntryTab tab;
    openSide(tab, side);
    const Panel p = panelOf(tab, side);
    // The handler must be registered before the click that opens the dialog. It checks the
    // dialog's kind, types the name and confirms.
    fixture::whenDialogShows<TFrmWLDW>([&](TFrmWLDW* d) {
      QCOMPARE(d->windowTitle(), QStringLiteral("新添") + p.partnerKind);
      QCOMPARE(d->FPartnerKind, p.partnerKind);
      d->EdPeoName->setText(typed);
      d->spSkinButton7->click();
    });
    p.newPartner->click();
    // The new partner is selected in the box and stands first in its list.
    QCOMPARE(p.partner->currentText(), stored);
    QCOMPARE(p.partner->findText(stored), 0);
    QCOMPARE(tab.partnerRows(), QStringList{partnerRow});
    // Cancelled: nothing changes.
    fixture::whenDialogShows<TFrmWLDW>([](TFrmWLDW* d) { d->reject(); });
    p.newPartner->click();
    QCOMPARE(p.partner->currentText(), stored);
    QCOMPARE(tab.partnerRows().size(), 1);
  }
};

QTEST_MAIN(TestEntrySides)
#include "test_entry_sides.moc"
