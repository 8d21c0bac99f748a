// On a 1366×768 screen: the main window stays within the screen whatever a sheet shows
// (ten adds and the search panel of 收入支出 included), and every window and dialog the
// program opens fits it, title bar included. The screen is the offscreen platform's, set
// to 1366×768 before the application starts.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <map>

#include "accounts/income_tab_fixture.h"
#include "app/pages.h"
#include "core/ui/frmjxclogin.h"

namespace {

constexpr int kScreenWidth = 1366;
constexpr int kScreenHeight = 768;
// Room a window manager's title bar takes above a window.
constexpr int kTitleBar = 30;

// A window as it showed, by its class and objectName.
struct Seen {
  QString name;
  QSize frame;    // outside size as shown
  QSize minimum;  // the least its layout lets it take
};

QString nameOf(const QWidget* w) {
  return QString::fromLatin1(w->metaObject()->className()) + QLatin1Char('/') + w->objectName();
}

bool fits(const QSize& s) { return s.width() <= kScreenWidth && s.height() + kTitleBar <= kScreenHeight; }

// Records every window that shows, then closes the modal one on top: first running what
// `inside` names for its class (which may open windows of its own, recorded and closed in
// turn), so that the windows reached only from another window are seen too.
class WindowCensus : public QObject {
 public:
  explicit WindowCensus(QWidget* frame) : frame_(frame) {
    connect(&timer_, &QTimer::timeout, this, &WindowCensus::look);
    timer_.start(10);
  }
  std::map<QString, std::function<void(QWidget*)>> inside;
  QList<Seen> seen;

  QStringList names() const {
    QStringList out;
    for (const Seen& s : seen) out << s.name;
    return out;
  }

  // Runs `open` and waits until every window it opened is closed again.
  void open(const std::function<void()>& open) {
    open();
    for (int i = 0; i < 500 && QApplication::activeModalWidget(); ++i) QTest::qWait(10);
    look();  // a window shown without a loop of its own
  }

  // Records a window shown without a loop of its own, and hides it.
  void record(QWidget* w) {
    QApplication::processEvents();
    seen << Seen{nameOf(w), w->frameGeometry().size(), w->minimumSizeHint().expandedTo(w->minimumSize())};
  }

 private:
  void look() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (!w->isVisible() || w == frame_ || qobject_cast<QMenu*>(w) || recorded_.contains(w)) continue;
      if (w->windowType() == Qt::ToolTip || w->windowType() == Qt::Popup) continue;
      recorded_.insert(w);
      record(w);
    }
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || busy_.contains(modal)) return;
    const auto action = inside.find(QString::fromLatin1(modal->metaObject()->className()));
    busy_.insert(modal);
    QPointer<QWidget> window(modal);
    // Run after this slot: what it opens needs this timer in its own loop.
    QTimer::singleShot(0, this, [this, window, action] {
      if (window && action != inside.end()) action->second(window);
      if (!window) return;
      busy_.remove(window);
      recorded_.remove(window);
      if (auto* dialog = qobject_cast<QDialog*>(window.data()))
        dialog->reject();
      else
        window->close();
    });
  }

  QWidget* frame_;
  QTimer timer_;
  QSet<QWidget*> recorded_;
  QSet<QWidget*> busy_;
};

template <class T>
T* child(const QWidget* root, const char* name) {
  return childNamed<T>(root, QString::fromLatin1(name));
}

void clickIn(QWidget* window, const char* name) {
  if (auto* b = window->findChild<QAbstractButton*>(QString::fromLatin1(name))) b->click();
}

// Chinese text as an input method commits it, in place of what the box held.
void commit(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  edit->selectAll();
  QInputMethodEvent event;
  event.setCommitString(text);
  QApplication::sendEvent(edit, &event);
}

void triggerIn(QWidget* window, const char* name) {
  if (auto* a = window->findChild<QAction*>(QString::fromLatin1(name))) a->trigger();
}

}  // namespace

class TestSmallScreen : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    qunsetenv("TALLYWICK_NEWS_URL");
    qunsetenv("TALLYWICK_AUTO_ANSWER");
    const QRect screen = QApplication::primaryScreen()->geometry();
    QCOMPARE(screen.size(), QSize(kScreenWidth, kScreenHeight));
  }

  // Ten adds typed into the 收入支出 sheet and its search panel opened: the frame, the
  // status line and the list's bottom stay on the screen, and the sheet needs no scrolling.
  void incomeSheetKeepsTheFrameOnTheScreen() {
    incomefixture::IncomeTab t;
    t.open();
    t.settle();
    IncomeBookSheet* s = t.frame->incomeBookSheet();
    for (int i = 0; i < 10; ++i) {
      commit(s->ComHdmc->lineEdit(), QStringLiteral("房租(经营支出)"));
      s->SZje->selectAll();
      QTest::keyClicks(s->SZje, QString::number(100 + i));
      commit(s->comwldw->lineEdit(), QStringLiteral("物业公司%1").arg(i));
      QCOMPARE(t.press(s->SZje, Qt::Key_F2), QStringList{QStringLiteral("登记成功！")});
    }
    QCOMPARE(t.list().recordCount(), 10);
    QTest::keyClick(s->szADDbtn, Qt::Key_F6);
    QVERIFY(s->Panelsz->isVisible());
    QApplication::processEvents();

    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    QVERIFY2(screen.contains(t.frame->frameGeometry()),
             qPrintable(QDebug::toString(t.frame->frameGeometry())));
    QVERIFY2(t.frame->minimumSizeHint().height() + kTitleBar <= kScreenHeight,
             qPrintable(QDebug::toString(t.frame->minimumSizeHint())));
    const QRect status(t.frame->statusBar()->mapToGlobal(QPoint(0, 0)), t.frame->statusBar()->size());
    QVERIFY(screen.contains(status));
    // The whole sheet shows on its page: no scroll bar, the list keeps rows to show.
    auto* scroll = s->parentWidget()->parentWidget();
    QVERIFY(qobject_cast<QScrollArea*>(scroll));
    QVERIFY2(s->height() <= scroll->height(),
             qPrintable(QString("%1 > %2").arg(s->height()).arg(scroll->height())));
    QVERIFY2(s->DBGridEh6->viewport()->height() >= 100,
             qPrintable(QString::number(s->DBGridEh6->viewport()->height())));
  }

  // Whatever a sheet needs, the frame stays on the screen: a sheet taller than its page
  // scrolls on its page.
  void aTallSheetScrollsOnItsPage() {
    incomefixture::IncomeTab t;
    t.open();
    t.settle();
    IncomeBookSheet* s = t.frame->incomeBookSheet();
    s->DBGridEh6->setMinimumHeight(1000);
    QApplication::processEvents();
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    QVERIFY(screen.contains(t.frame->frameGeometry()));
    auto* scroll = qobject_cast<QScrollArea*>(s->parentWidget()->parentWidget());
    QVERIFY(scroll);
    QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
  }

  // The look-up's first way of finding names the window 确定 returns to, whichever
  // window opened it; it fits the screen beside the list of the second way.
  void finderNamesTheWindowItReturnsTo_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("opener");  // the page's control that opens a window, or empty
    QTest::addColumn<QString>("caller");
    QTest::newRow("sales entry") << "SBXsch"
                                 << "But_FCode"
                                 << "销售出货";
    QTest::newRow("batch purchase") << "SBCgjh"
                                    << "BCGPL"
                                    << "批量采购进货";
    QTest::newRow("batch sales") << "SBXsch"
                                 << "BXSPL"
                                 << "批量销售出货";
    QTest::newRow("transfer") << "SBCKDB"
                              << ""
                              << "仓库调拨";
  }
  void finderNamesTheWindowItReturnsTo() {
    QFETCH(QString, page);
    QFETCH(QString, opener);
    QFETCH(QString, caller);
    FrameFixture f;
    f.start();
    WindowCensus census(f.frame.get());
    QString title;  // as the look-up showed it
    census.inside = {{"TFrm_findcode",
                      [&](QWidget* w) {
                        for (auto* group : w->findChildren<QGroupBox*>())
                          if (group->title().startsWith(QStringLiteral("查找方法1"))) title = group->title();
                      }},
                     {"TFpljh", [](QWidget* w) { clickIn(w, "But_FCode"); }},
                     {"TFplch", [](QWidget* w) { clickIn(w, "But_FCode"); }},
                     {"TFrmCKDB", [](QWidget* w) { clickIn(w, "But_FCode"); }}};
    census.open([&] { f.frame->runCommand(page); });
    if (!opener.isEmpty()) census.open([&] { clickIn(f.frame.get(), qPrintable(opener)); });
    QCOMPARE(title,
             QStringLiteral("查找方法1 ：依次下拉选中商品大类，名称，规格，找到商品后按“确定”按钮返回“") +
                 caller + QStringLiteral("”主界面"));
  }

  // Every page, and every window and dialog reached from the menus, the toolbar and the
  // sheets' buttons, opened on the 1366×768 screen; also with a font a point larger, as
  // another machine's fonts may be.
  void everyWindowFitsTheScreen_data() {
    QTest::addColumn<int>("extraPoints");
    QTest::newRow("the font here") << 0;
    QTest::newRow("a point larger") << 1;
  }
  void everyWindowFitsTheScreen() {
    QFETCH(int, extraPoints);
    const QFont font = QApplication::font();
    QFont larger = font;
    larger.setPointSizeF(font.pointSizeF() + extraPoints);
    QApplication::setFont(larger);
    const auto restore = qScopeGuard([&] { QApplication::setFont(font); });
    FrameFixture f;
    f.conn.execute(QStringLiteral(
        "insert into ypRk (商品大类, 商品名称, 商品规格, 商品编码, 入库日期, 入库数量, 入库单价, 合计, 仓库) "
        "values ('家电', '电视机', '五连包（家庭装）超长规格说明', 'DSJ001', '2024-05-06', 3, 100, 300, "
        "'总仓库')"));
    // Programs and pages the menus start outside are only recorded.
    f.frame = std::make_unique<RecordingFrame>(f.conn, QStringLiteral("超级用户"));
    f.frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.frame.get()));
    f.settle();
    TFrm_shopmanage& frame = *f.frame;
    WindowCensus census(&frame);
    const auto batch = [](QWidget* w) {
      for (const char* name : {"But_FCode", "btnPLXZSP", "spSkinButton15", "ADDCKXS"}) clickIn(w, name);
    };
    census.inside = {
        {"TFpljh", batch},
        {"TFplch", batch},
        {"TFrmCKDB",
         [](QWidget* w) {
           clickIn(w, "But_FCode");
           clickIn(w, "ADDCK");
           triggerIn(w, "MenuDREXECEL");
         }},
        {"TFrmDREXECEL", [](QWidget* w) { clickIn(w, "BTDRBG"); }},
        {"TFrmHdlx", [](QWidget* w) { clickIn(w, "BtnAdd"); }},
        {"TFrmQFDXPT", [](QWidget* w) { clickIn(w, "BtnEditCK"); }},
    };

    // The pages, each opened by its first command: the frame stays on the screen.
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    for (const frame::PageInfo& page : frame::pageInfos()) {
      census.open([&] { frame.runCommand(QString::fromLatin1(page.commands.front().objectName)); });
      QApplication::processEvents();
      QVERIFY2(screen.contains(frame.frameGeometry()), page.objectName);
      QVERIFY2(fits(frame.minimumSizeHint()), page.objectName);
    }
    // Every command of the frame that is no page: menus, toolbar, the sheets' drop-downs.
    for (const frame::PartInfo& part : frame::partInfos())
      for (const frame::Command& c : part.commands)
        census.open([&] { frame.runCommand(QString::fromLatin1(c.objectName)); });
    // The windows of the sheets' own buttons.
    const auto press = [&](const char* page, const char* control) {
      census.open([&] { frame.runCommand(QString::fromLatin1(page)); });
      census.open([&] {
        if (auto* b = frame.findChild<QAbstractButton*>(QString::fromLatin1(control)))
          b->click();
        else if (auto* a = frame.findChild<QAction*>(QString::fromLatin1(control)))
          a->trigger();
        else
          QFAIL(control);
      });
    };
    for (const char* control : {"spSkinSpeedButton1", "BCGPL", "sbcgsjbb", "ADDCK", "spSkinButton13",
                                "MenuDREXECEL", "sbcgdy", "cgmrfw"})
      press("SBCgjh", control);
    for (const char* control : {"But_FCode", "BXSPL", "sbxschsjbb"}) press("SBXsch", control);
    for (const char* control : {"spSkinSpeedButton3", "BTADDWLDW", "szprintbtn"}) press("SBSZ", control);
    // The login window stands before the frame.
    {
      Tfrmjxclogin login;
      login.show();
      census.record(&login);
    }

    QStringList tooLarge;
    for (const Seen& s : census.seen)
      if (!fits(s.frame) || !fits(s.minimum))
        tooLarge << QStringLiteral("%1 %2x%3 (least %4x%5)")
                        .arg(s.name)
                        .arg(s.frame.width())
                        .arg(s.frame.height())
                        .arg(s.minimum.width())
                        .arg(s.minimum.height());
    QVERIFY2(tooLarge.isEmpty(), qPrintable(tooLarge.join(QLatin1String("; "))));
    // The walk reached the windows it is meant to reach.
    const QString all = census.names().join(QLatin1Char(' '));
    for (const char* cls :
         {"TFpljh",       "TFplch",       "TFrm_findcode/", "TFrm_findcodepl", "TJH_findcode",
          "TFrmCKDB",     "TFrmDREXECEL", "TFrmDRBG",       "TFrmCK/",         "TFrmckgl",
          "TFrmWLDW",     "TFrmHdlx",     "TFrmHdmc",       "TFrmXTSZ",        "TFrmGSSZ",
          "TFrmJMCSSZ",   "TFrmQFDXPT",   "TFrmCYDX",       "ReportDesigner",  "GridPreview",
          "Tfrmjxclogin", "TFrmabout",    "TFrmKHqkhk",     "TFrmGHSqkhk",     "TFrmYGTC"})
      QVERIFY2(all.contains(QLatin1String(cls)), cls);
  }
};

int main(int argc, char** argv) {
  // The offscreen platform's screen, as large as the smallest screen the program serves.
  QTemporaryDir dir;
  const QString config = dir.filePath(QStringLiteral("screen.json"));
  {
    QFile f(config);
    if (!f.open(QIODevice::WriteOnly)) return 2;
    f.write(QStringLiteral("{\"screens\":[{\"name\":\"small\",\"x\":0,\"y\":0,\"width\":%1,\"height\":%2,"
                           "\"logicalDpi\":96,\"logicalBaseDpi\":96,\"dpr\":1}]}")
                .arg(kScreenWidth)
                .arg(kScreenHeight)
                .toUtf8());
  }
  qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toUtf8());
  QApplication app(argc, argv);
  TestSmallScreen test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_small_screen.moc"
