// No error ends the program: what leaves an event handler (an engine error, a refusal of
// the gate, any other error) ends that action alone, with its message, after its
// transaction rolled back, and the program goes on. The two handlers that ended the
// program: 不允许负库存出货 when the book refuses the write, 最终收益's 查询 once the sums
// carry the overflow mark. All through the program's own application object, with the
// errors delivered by the event loop.

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <optional>
#include <stdexcept>

#include "accounts/ui/incomebooksheet.h"
#include "app/mainwindow.h"
#include "core/database.h"
#include "core/gate.h"
#include "core/ui/application.h"
#include "core/ui/userssheet.h"
#include "platform/grid/dbgrideh.h"
#include "support/diskfault.h"
#include "support/framefixture.h"
#include "support/modal.h"
#include "support/newdatabase.h"
#include "widgets/unreadable.h"

namespace {

QString live() { return QDir::toNativeSeparators(DatabaseFilePath()); }

// What a failed write says of the book's file for each way a disk refuses it.
const QString kFull = QStringLiteral("磁盘已满，文件 %1 无法写入。请腾出磁盘空间后再试。");
const QString kFailing = QStringLiteral("磁盘读写出错，文件 %1 无法写入。请检查磁盘后再试。");
const QString kReadOnly = QStringLiteral("文件 %1 是只读的，无法写入。请检查文件和它所在文件夹的权限。");

enum class Refusal { FullDisk, FailingDisk, ReadOnly };

// The book refuses every write the way `refusal` names, while the object lives.
class RefusingBook {
 public:
  RefusingBook(db::Connection& conn, Refusal refusal) : conn_(conn), readOnly_(refusal == Refusal::ReadOnly) {
    if (readOnly_)
      conn_.executeNative(QStringLiteral("PRAGMA query_only=1"));
    else
      fault_.emplace(refusal == Refusal::FullDisk ? DiskFault::Kind::Full : DiskFault::Kind::Failing,
                     DatabaseFilePath());
  }
  ~RefusingBook() {
    if (readOnly_) conn_.executeNative(QStringLiteral("PRAGMA query_only=0"));
  }

 private:
  db::Connection& conn_;
  bool readOnly_;
  std::optional<DiskFault> fault_;
};

}  // namespace

Q_DECLARE_METATYPE(Refusal)

class TestErrorPath : public QObject {
  Q_OBJECT

 private slots:
  // A click whose handler writes in a transaction and then fails.
  void anErrorLeavingAHandlerEndsTheActionOnly_data() {
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("message");  // %1: the book's file
    QTest::newRow("engine error") << "engine"
                                  << "数据处理失败！";
    QTest::newRow("full disk") << "full" << QStringLiteral("数据处理失败！\n\n") + kFull;
    QTest::newRow("refusal of the gate") << "refusal"
                                         << "仓库名称不能为空！";
    QTest::newRow("any other error") << "other"
                                     << "数据处理失败！";
  }
  void anErrorLeavingAHandlerEndsTheActionOnly() {
    QFETCH(QString, failure);
    QFETCH(QString, message);
    NewDatabase folder;
    db::Connection& conn = folder.conn();
    QWidget window;
    auto* button = new QPushButton(QStringLiteral("增加"), &window);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] {
      db::Transaction tx(conn);
      conn.execute(QStringLiteral("insert into ckxx (仓库名称) values ('东仓')"));
      if (++clicks > 1)
        ;  // the next click works
      else if (failure == QLatin1String("engine"))
        conn.execute(QStringLiteral("insert into ckxx (仓库名称) values (?)"), {QString(21, u'x')});
      else if (failure == QLatin1String("refusal"))
        throw gate::Refused(QStringLiteral("仓库名称不能为空！"));
      else if (failure == QLatin1String("other"))
        throw std::runtime_error("no more room in a list");
      tx.commit();
    });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    {
      ModalAnswer box;
      std::optional<DiskFault> full;
      if (failure == QLatin1String("full")) full.emplace(DiskFault::Kind::Full, folder.path());
      QTest::mouseClick(button, Qt::LeftButton);
      full.reset();
      QTRY_COMPARE(box.count(), 1);
      QCOMPARE(box.text(), message.contains(u'%') ? message.arg(live()) : message);
    }
    // The transaction rolled back; the window goes on taking clicks.
    QCOMPARE(conn.scalar(QStringLiteral("select count(*) from ckxx")).toInt(), 0);
    QCOMPARE(conn.transactionDepth(), 0);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(conn.scalar(QStringLiteral("select count(*) from ckxx")).toInt(), 1);
  }

  // 不允许负库存出货 when the book refuses the write: the box does not stay ticked, the
  // failure says why, and no switch row was written.
  void shopSwitchRefusedByTheBook_data() {
    QTest::addColumn<Refusal>("refusal");
    QTest::addColumn<QString>("reason");
    QTest::newRow("full disk") << Refusal::FullDisk << kFull;
    QTest::newRow("failing disk") << Refusal::FailingDisk << kFailing;
    QTest::newRow("read-only file") << Refusal::ReadOnly << kReadOnly;
  }
  void shopSwitchRefusedByTheBook() {
    QFETCH(Refusal, refusal);
    QFETCH(QString, reason);
    FrameFixture f;
    f.start();
    f.frame->spSkinSpeedButton2->click();
    auto* box = f.w<QCheckBox>(QStringLiteral("CheckFKC"));
    QVERIFY(!box->isChecked());
    {
      ModalAnswer answer;
      const RefusingBook refusing(f.conn, refusal);
      QTest::mouseClick(box, Qt::LeftButton);
      QTRY_COMPARE(answer.count(), 1);
      QCOMPARE(answer.text(), QStringLiteral("数据处理失败！\n\n") + reason.arg(live()));
    }
    QVERIFY(!box->isChecked());
    QCOMPARE(f.conn.scalar(QStringLiteral("select count(*) from cjyhpwd")).toInt(), 0);
    // Once the book takes writes again, the same click stores the switch.
    QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY(box->isChecked());
    QCOMPARE(f.conn.scalar(QStringLiteral("select fkc from cjyhpwd")).toInt(), 1);
  }

  // 最终收益 once the sums carry the overflow mark: the show says in the statement's
  // place why there are no figures, 查询 says it in a box, and the grid holds no row.
  void finalEarningsPastTheExactRange() {
    FrameFixture f;
    for (int i = 0; i < 2; ++i)
      f.conn.execute(
          QStringLiteral("insert into ypck (商品名称, 出库数量, 出库单价, 合计, 已付金额, 出库日期, "
                         "仓库) values ('茶杯', 1, 60000000000, 60000000000, 0, date('now'), '总仓库')"));
    f.start();
    const QString refusal = QStringLiteral("超出了汇总能准确计算的范围");
    f.frame->SBSZ->click();
    IncomeBookSheet& sheet = *f.frame->incomeBookSheet();
    QVERIFY2(unreadable::noteOver(sheet.DBGridEh7).contains(refusal),
             qPrintable(unreadable::noteOver(sheet.DBGridEh7)));
    ModalAnswer answer;
    QTest::mouseClick(sheet.btncxsz, Qt::LeftButton);
    QTRY_COMPARE(answer.count(), 1);
    QVERIFY2(answer.text().contains(refusal), qPrintable(answer.text()));
    QVERIFY(!sheet.ADOQLR.isOpen());
    QCOMPARE(sheet.DBGridEh7->model()->rowCount(), 0);
  }
};

// The program's own application object.
int main(int argc, char** argv) {
  TallywickApplication app(argc, argv);
  TestErrorPath test;
  return QTest::qExec(&test, argc, argv);
}
#include "test_error_path.moc"
