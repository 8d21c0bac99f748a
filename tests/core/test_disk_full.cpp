// A full disk is told as one at every door that writes the book or a file of it: the
// entry panel, the batch document's 结帐, the spreadsheet import, the transfer, the branch
// export and import. The user reads in Chinese that the disk is full, naming the file that
// cannot be written, and the book is as it was (the backup is tests/core/test_backup.cpp).

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <optional>

#include "accounts/ui/frmdrbg.h"
#include "accounts/ui/frmdrexecel.h"
#include "core/ui/application.h"
#include "goods/test_entry_fixture.h"
#include "goods/ui/batchwindow.h"
#include "platform/spreadsheet/xlsxwriterstream.h"
#include "platform/ui/radiogroup.h"
#include "stock/transfer_fixture.h"
#include "stock/ui/branch_exchange_windows.h"
#include "support/diskfault.h"
#include "support/modal.h"
#include "support/newdatabase.h"

using fixture::EntryTab;

namespace {

// The words of a full disk for `file`.
QString fullDisk(const QString& file) {
  return QStringLiteral("磁盘已满，文件 %1 无法写入").arg(QDir::toNativeSeparators(file));
}

// The book's own tables, row by row: what a failed write must leave as it was.
QStringList book(db::Connection& conn) {
  QStringList out;
  for (const char* table : {"ypRk", "ypck", "ypRktemp", "ypcktemp", "ckdb", "ckxx", "KhGHS", "zjsz", "hkjl",
                            "DRBG", "cjyhpwd", "userinfo"})
    out << QString::fromLatin1(table)
        << fixture::rows(conn, QStringLiteral("select * from %1 order by 1").arg(QLatin1String(table)));
  return out;
}

// The boxes `act` shows while the disk under `prefix` is full.
QStringList onAFullDisk(const QString& prefix, const std::function<void()>& act) {
  ModalAnswer boxes(QMessageBox::Ok);
  const DiskFault full(DiskFault::Kind::Full, prefix);
  act();
  return boxes.texts();
}

// True when one of the boxes says the disk is full under `file`.
bool saysFull(const QStringList& boxes, const QString& file) {
  for (const QString& text : boxes)
    if (text.contains(fullDisk(file))) return true;
  return false;
}

// A workbook whose first sheet holds these rows from row 1.
QString workbook(const QString& path, const QList<QStringList>& rows) {
  spreadsheet::XlsxStreamWriter book;
  if (!book.open(path, QFileInfo(path).absolutePath())) return {};
  for (int r = 0; r < rows.size(); ++r)
    for (int c = 0; c < rows[r].size(); ++c) book.text(r + 1, c + 1, rows[r][c]);
  return book.close() ? path : QString();
}

// A book with a sale of the branch warehouse B, and the connection for exchange files.
struct BranchBook : NewDatabase {
  db::Connection other;
  BranchBook() {
    other.setExclusive(false);
    conn().execute(QStringLiteral("insert into ckxx (仓库名称) values ('B')"));
    fixture::sell(conn(),
                  {.warehouse = QStringLiteral("B"), .total = 1, .date = QStringLiteral("2024-05-02")});
  }
};

}  // namespace

class TestDiskFull : public QObject {
  Q_OBJECT

 private slots:
  void entryPanel() {
    EntryTab tab;
    tab.openPurchase();
    tab.purchaseProduct(QStringLiteral("杯具"), QStringLiteral("茶杯"), QString(), QStringLiteral("A1"));
    tab.purchaseAmounts().price->setText(QStringLiteral("2"));
    tab.purchaseAmounts().quantity->setText(QStringLiteral("3"));
    const QStringList before = book(tab.conn);
    const QStringList boxes = onAFullDisk(tab.folder.path(), [&] { tab.purchaseSheet().Button_in->click(); });
    QVERIFY2(boxes.value(0).startsWith(QStringLiteral("数据处理失败！")), qPrintable(boxes.join(" / ")));
    QVERIFY2(saysFull(boxes, DatabaseFilePath()), qPrintable(boxes.join(" / ")));
    QCOMPARE(book(tab.conn), before);
  }

  // 结帐 of a document opened from the sales list: the document is kept for another try.
  void batchCheckout() {
    EntryTab tab;
    const QString number = QStringLiteral("202403050001B");
    for (double t : {100.0, 50.0})
      fixture::sell(tab.conn,
                    {.partner = QStringLiteral("老客户"), .price = t, .total = t, .paid = t, .bill = number});
    tab.openSales();
    SalesSheet& sheet = tab.salesSheet();
    tab.clickLine(sheet.DBGridEh2, 1);
    QStringList before, afterFailure;
    std::optional<DiskFault> full;
    int runs = 0;
    // Stands in for the window's modal run; the window reads its lines when shown.
    EntrySheet::batchWindowRunner() = [&](TBatchDocument& w) {
      w.show();
      const auto hidden = qScopeGuard([&w] { w.hide(); });
      if (++runs > 1) {  // shown again after the failed save, the document kept
        full.reset();
        afterFailure = book(tab.conn);
        return int(QDialog::Rejected);
      }
      w.partnerBox->setEditText(QStringLiteral("新客户"));
      w.Edhjje->setText(QStringLiteral("120"));
      w.SBSureClick();
      // The document is saved once the window has closed on 结帐.
      before = book(tab.conn);
      full.emplace(DiskFault::Kind::Full, tab.folder.path());
      return w.result();
    };
    const QStringList boxes = EntryTab::boxes([&] { sheet.XSEDITPLMenu->trigger(); });
    EntrySheet::batchWindowRunner() = nullptr;
    QCOMPARE(runs, 2);
    QVERIFY2(boxes.value(0).contains(QStringLiteral("保存失败")), qPrintable(boxes.join(" / ")));
    QVERIFY2(saysFull(boxes, DatabaseFilePath()), qPrintable(boxes.join(" / ")));
    QCOMPARE(afterFailure, before);
  }

  void spreadsheetImport() {
    EntryTab tab;
    tab.openPurchase();
    const QString file = workbook(tab.folder.file(QStringLiteral("进货.xlsx")),
                                  {{"商品大类", "商品名称", "商品规格", "商品编码", "进货数量", "进货单价"},
                                   {"食品", "饼干", "500g", "A1", "5", "10"}});
    QVERIFY(!file.isEmpty());
    const QStringList before = book(tab.conn);
    TFrmDREXECEL::setFileChooser([file](QWidget*) { return file; });
    whenDialogShows<TFrmDRBG>([](TFrmDRBG* w) { w->spSkinButton2->click(); });
    whenDialogShows<TFrmDREXECEL>([](TFrmDREXECEL* w) {
      w->spSkinButton1->click();
      w->BtDRExc->click();
      if (w->isVisible()) w->spSkinButton11->click();
    });
    const QStringList boxes = onAFullDisk(tab.folder.path(), [&] {
      tab.purchaseSheet().findChild<QAction*>(QStringLiteral("MenuDREXECEL"))->trigger();
    });
    TFrmDREXECEL::setFileChooser({});
    QVERIFY2(saysFull(boxes, DatabaseFilePath()), qPrintable(boxes.join(" / ")));
    QCOMPARE(book(tab.conn), before);
  }

  void transfer() {
    transferfixture::Window t;
    t.conn().execute(QStringLiteral("insert into ckxx (仓库名称) values ('分店')"));
    t.buy({.quantity = 10, .warehouse = QStringLiteral("分店"), .price = 3});
    t.open();
    t.pick(t.w->Com_dcck, QStringLiteral("分店"));
    t.pick(t.w->Com_drck, QStringLiteral("总仓库"));
    t.w->Edit_productNumber->setText(QStringLiteral("A1"));
    t.w->DBSL->setText(QStringLiteral("3"));
    const QStringList before = book(t.conn());
    const QStringList boxes =
        onAFullDisk(QFileInfo(t.conn().databasePath()).absolutePath(), [&] { t.w->cButton_in->click(); });
    QVERIFY2(saysFull(boxes, t.conn().databasePath()), qPrintable(boxes.join(" / ")));
    QCOMPARE(book(t.conn()), before);
  }

  // The exchange file is written to a folder whose disk is full: the file chosen is named.
  void branchExport() {
    BranchBook folder;
    QDir(folder.path()).mkpath(QStringLiteral("out"));
    const QString chosen = folder.file(QStringLiteral("out/branch.db"));
    TfFGSSJDC w(folder.conn(), folder.other);
    w.Com_CK->setCurrentText(QStringLiteral("B"));
    w.SaveDialog1 = [&](QWidget*, const QString&) { return chosen; };
    const QStringList before = book(folder.conn());
    const QStringList boxes =
        onAFullDisk(folder.file(QStringLiteral("out")), [&] { w.ButXstjFind->click(); });
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.first().startsWith(QStringLiteral("数据处理失败！")), qPrintable(boxes.first()));
    QVERIFY2(saysFull(boxes, chosen), qPrintable(boxes.first()));
    QVERIFY(!QFileInfo::exists(chosen));
    QCOMPARE(book(folder.conn()), before);
  }

  // The branch's rows go into a book whose disk is full: the book is named and unchanged.
  void branchImport() {
    BranchBook folder;
    const QString exchange = folder.file(QStringLiteral("b.db"));
    folder.conn().backupTo(exchange);
    {
      db::Connection f;
      f.setDatabasePath(exchange);
      f.execute(QStringLiteral("update ypck set 合计 = 7"));
    }
    TfFGSSJDR w(folder.conn(), folder.other);
    w.Com_CK->setCurrentText(QStringLiteral("B"));
    w.OpenDialog1 = [&](QWidget*, const QString&) { return exchange; };
    w.spSkinButton1->click();
    w.RB_SeltimeType1->setItemIndex(4);  // 所有时间
    w.RB_SeltimeType1Click();
    const QStringList before = book(folder.conn());
    const QStringList boxes = onAFullDisk(DatabaseFilePath(), [&] { w.ButXstjFind->click(); });
    QVERIFY2(saysFull(boxes, DatabaseFilePath()), qPrintable(boxes.join(" / ")));
    QCOMPARE(book(folder.conn()), before);
  }
};

// The program's own application object.
int main(int argc, char** argv) {
  TallywickApplication app(argc, argv);
  TestDiskFull test;
  return QTest::qExec(&test, argc, argv);
}
#include "test_disk_full.moc"
