#pragma once
// The main window on a new database in a temporary program folder, opened on the
// 采购进货 or 销售出货 tab sheet, with helpers that fill the entry panels the way a user
// does, read the stored lines back and answer the modal dialogs.

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>

#include "app/mainwindow.h"
#include "core/programfolder.h"
#include "core/settings.h"
#include "core/test_database_fixture.h"
#include "core/test_mainwindow_fixture.h"
#include "core/ui/frmckgl.h"
#include "core/ui/frmwldw.h"
#include "goods/rules_debt.h"
#include "goods/ui/purchasesheet.h"
#include "goods/ui/salessheet.h"
#include "platform/grid/dbgrideh.h"
#include "support/modal.h"
#include "test_rules_fixture.h"
#include "widgets/entrycombo.h"

namespace fixture {

using ::whenDialogShows;

class EntryTab : public FrameFixture {
 public:
  PurchaseSheet& purchaseSheet() const { return *frame->purchaseSheet(); }
  SalesSheet& salesSheet() const { return *frame->salesSheet(); }
  // The entry sheet on the current page (the purchase sheet when neither is).
  EntrySheet& shownSheet() const {
    if (frame->pagecontrol_xz->currentWidget() == frame->spSkinTabSheet2) return salesSheet();
    return purchaseSheet();
  }

  void openPurchase(const QString& login = QStringLiteral("超级用户")) {
    open(login, &TFrm_shopmanage::SBCgjh, &TFrm_shopmanage::spSkinTabSheet1);
  }
  void openSales(const QString& login = QStringLiteral("超级用户")) {
    open(login, &TFrm_shopmanage::SBXsch, &TFrm_shopmanage::spSkinTabSheet2);
  }
  // The window of `login` with the sheet of this toolbar button opened through it.
  void open(const QString& login, QToolButton* TFrm_shopmanage::*button, QWidget* TFrm_shopmanage::*sheet) {
    start(login);
    (frame.get()->*button)->click();
    settle();
    QCOMPARE(frame->pagecontrol_xz->currentWidget(), frame.get()->*sheet);
  }
  void setAutoOffset(bool on) {
    TIniSettings(programFile(QStringLiteral("filename.ini"))).write(setting::zddkqk, on);
  }
  void forbidNegativeStock() {
    conn.execute(QStringLiteral("insert into cjyhpwd (pwd, fkc) values ('', 1)"));
  }
  // Every insert of a partner fails: a write that adds one must leave nothing behind.
  void refusePartnerInserts() {
    conn.executeNative(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE INSERT ON KhGHS BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  }
  void addPartner(const QString& name, const QString& type) {
    conn.execute(QStringLiteral("insert into KhGHS (Peocode, Peotype) values (?, ?)"), {name, type});
  }

  // The purchase panel's product, through its four boxes in cascade order.
  void purchaseProduct(const QString& productClass, const QString& name, const QString& spec,
                       const QString& code) {
    PurchaseSheet& p = purchaseSheet();
    p.Com_productClass->setEditText(productClass);
    p.Com_product->setEditText(name);
    p.Com_model->setEditText(spec);
    p.Com_number->setEditText(code);
  }
  // Key presses carrying these characters, as a keyboard or an input method sends them.
  static void keys(QWidget* target, const QString& text) {
    for (const QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QApplication::sendEvent(target, &press);
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QApplication::sendEvent(target, &release);
    }
  }
  // A user typing into a box: type-ahead applies.
  static void type(EntryCombo* box, const QString& text) {
    box->lineEdit()->clear();
    keys(box->lineEdit(), text);
  }

  // Gives the window the input focus on `w`.
  void focus(QWidget* w) {
    frame->activateWindow();
    QApplication::setActiveWindow(frame.get());
    w->setFocus();
  }

  // The amount fields of one panel.
  struct Amounts {
    QLineEdit* quantity;
    QLineEdit* price;
    QLineEdit* total;
    QLineEdit* paid;
  };
  Amounts purchaseAmounts() const {
    const PurchaseSheet& p = purchaseSheet();
    return {p.Edit_productcount, p.Edit_productmoney, p.Edit_sum, p.Edit_sumYF};
  }
  Amounts salesAmounts() const {
    const SalesSheet& s = salesSheet();
    return {s.CEdit_productcount, s.CEdit_productmoney, s.CEdit_sumHJ, s.CEdit_sum};
  }
  // Spoils one amount of a filled line the way a check case names it: "quantity", "price",
  // "total" or "paid", then the text to put in (none: emptied); "paid empty" types a paid
  // amount and erases it. Returns the first word, for the cases of the side's own fields.
  static QString spoilAmount(const Amounts& a, const QString& spoil) {
    const QStringList words = spoil.split(u' ');
    const QString what = words.first();
    const QString value = words.size() > 1 ? words.last() : QString();
    if (what == QLatin1String("quantity")) a.quantity->setText(value);
    if (what == QLatin1String("price")) a.price->setText(value);
    if (what == QLatin1String("total")) a.total->setText(value);
    if (what == QLatin1String("paid")) {
      if (value == QLatin1String("empty")) {
        a.paid->setText(QStringLiteral("10"));
        a.paid->setText(QString());
      } else {
        a.paid->setText(value);
      }
    }
    return what;
  }

  // Every message box shown while `act` runs, each answered with the listed buttons in
  // turn (the last one for any further box).
  static QStringList boxes(const std::function<void()>& act,
                           std::vector<QMessageBox::StandardButton> answers = {QMessageBox::Ok}) {
    ModalAnswer answer(std::move(answers));
    act();
    return answer.texts();
  }

  QStringList purchases() {
    return rows(
        conn,
        QStringLiteral("select 商品大类, 商品名称, 商品规格, 商品编码, 入库单价, 入库数量, 合计, 已付金额, "
                       "欠款金额, 供货商, 入库人, 仓库, 备注 from ypRk order by ID"));
  }
  QStringList sales() {
    return rows(
        conn,
        QStringLiteral("select 商品大类, 商品名称, 商品规格, 商品编码, 出库单价, 出库数量, 合计, 已付金额, "
                       "欠款金额, 客户, 出库人, 仓库, 备注 from ypck order by ID"));
  }
  QStringList partnerRows() {
    return rows(conn, QStringLiteral("select Peocode, Peotype, 仓库, Peoywy from KhGHS order by PeoId"));
  }

  // Clicks the list row of the line with this ID.
  void clickLine(grid::DBGridEh* grid, qint64 id, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    db::Query& q = *grid->query();
    const int col = q.fieldIndex(QStringLiteral("id"));
    int row = -1;
    for (int p = 0; p < q.recordCount(); ++p)
      if (q.value(p, col).toLongLong() == id) row = p;
    QVERIFY2(row >= 0, qPrintable(QString::number(id)));
    int column = 0;
    while (grid->isColumnHidden(column)) ++column;
    const QModelIndex index = grid->model()->index(row, column);
    grid->scrollTo(index);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, grid->visualRect(index).center());
    QCOMPARE(q.recNo(), row);
  }
};

// A valid line on the panel of the side: product A1 (10 bought), quantity 3, price 10,
// partner 甲.
inline EntrySheet& fillValidLine(EntryTab& tab, bool sales) {
  buy(tab.conn, {.code = QStringLiteral("A1"), .quantity = 10});
  if (sales) {
    tab.openSales();
    tab.salesSheet().Edit_productNumber->setText(QStringLiteral("A1"));
  } else {
    tab.openPurchase();
    tab.purchaseProduct(QStringLiteral("杯具"), QStringLiteral("茶杯"), QString(), QStringLiteral("A1"));
  }
  EntrySheet& s = sales ? static_cast<EntrySheet&>(tab.salesSheet()) : tab.purchaseSheet();
  s.widgets().quantity->setText(QStringLiteral("3"));
  s.widgets().price->setText(QStringLiteral("10"));
  s.widgets().partner->setEditText(QStringLiteral("甲"));
  return s;
}

}  // namespace fixture
