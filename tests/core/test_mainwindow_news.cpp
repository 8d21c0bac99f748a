/*
 * Checks how the main window fetches its news page from an address given by the environment, the
 * settings file or setNewsUrl. A local NewsServer answers one fixed page or stays silent. The
 * fetch starts at the first show and newsFinished reports its end, including after a failure. The
 * tests then drive Timer1Timer so the status line shows an item, covering plain-text display, a
 * timeout, a refused connection, the choice of address and an empty address.
 */
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include "core/programfolder.h"
#include "core/settings.h"
#include "test_mainwindow_fixture.h"

namespace {

// A one-page HTTP server on the loopback address. With `answer` false it accepts the
// connection and never answers.
class NewsServer : public QObject {
 public:
  // Listens on a free loopback port; url() reports the port chosen.
  NewsServer(const QByteArray& page, bool answer = true) : page_(page), answer_(answer) {
    connect(&server_, &QTcpServer::newConnection, this, &NewsServer::serve);
    server_.listen(QHostAddress::LocalHost);
  }
  QString url() const { return QStringLiteral("http://127.0.0.1:%1/news.htm").arg(server_.serverPort()); }
  int requests() const { return requests_; }

 private:
  void serve() {
    // Every accepted connection counts as a request, answered or not; with answer_ false the
    // socket is left open without a reply, so the client has to time out.
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
      ++requests_;
      if (!answer_) continue;
      connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
        // Replies only once a read contains the blank line that ends the request headers.
        if (!socket->readAll().contains("\r\n\r\n")) return;
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nConnection: close\r\n");
        // Content-Length is the page's byte size, so the client reads exactly the page before the
        // connection closes.
        socket->write("Content-Length: " + QByteArray::number(page_.size()) + "\r\n\r\n" + page_);
        socket->disconnectFromHost();
      });
    }
  }

  QTcpServer server_;
  QByteArray page_;
  bool answer_;
  int requests_ = 0;
};

}  // namespace

class TestMainWindowNews : public QObject {
  Q_OBJECT

 private slots:
  // Cleared before each test, since some tests set it.
  void init() { qunsetenv("TALLYWICK_NEWS_URL"); }

  void pageFetchedAtFirstShowFeedsTheStatusLine() {
    NewsServer server(QStringLiteral("TOPCNT2ENDCNT1.开业大吉2.Beta3.").toUtf8());
    FrameFixture fx;
    // Set before the window is built, since the window takes its address at construction, as the
    // settings test shows.
    qputenv("TALLYWICK_NEWS_URL", server.url().toUtf8());
    TFrm_shopmanage frame(fx.conn, QStringLiteral("超级用户"));
    QSignalSpy finished(&frame, &TFrm_shopmanage::newsFinished);
    frame.show();
    QVERIFY(finished.wait(10000));
    QCOMPARE(frame.news().FNewsCount, 2);
    // Five status ticks bring the first item of the page into the status line.
    for (int i = 0; i < 5; ++i) frame.Timer1Timer();
    QVERIFY2(frame.statusText().endsWith(QStringLiteral("欢迎使用!       新闻中心: 开业大吉")),
             qPrintable(frame.statusText()));
    // Showing again makes no second request: the count stays at 1 after a short wait.
    frame.hide();
    frame.show();
    QTest::qWait(100);
    QCOMPARE(server.requests(), 1);
  }

  // A news item is text: markup in it is shown as written, a picture it names is never
  // loaded, and the status line keeps one line's height.
  void newsIsShownAsPlainText() {
    FrameFixture fx;
    const QString picture = fx.folder.file(QStringLiteral("big.png"));
    // A real 400×400 picture on disk, so a label that rendered the markup would load it and grow.
    QImage(400, 400, QImage::Format_RGB32).save(picture);
    const QString item =
        QStringLiteral("<img src=\"%1\" width=300 height=300><b>大促</b>\n第二行").arg(picture);
    NewsServer server((QStringLiteral("TOPCNT1ENDCNT1.") + item + QStringLiteral("2.")).toUtf8());
    TFrm_shopmanage frame(fx.conn, QStringLiteral("超级用户"));
    frame.setNewsUrl(server.url());
    QSignalSpy finished(&frame, &TFrm_shopmanage::newsFinished);
    frame.show();
    QVERIFY(finished.wait(10000));
    for (int i = 0; i < 5; ++i) frame.Timer1Timer();
    auto* label = frame.findChild<QLabel*>(QStringLiteral("StatusText"));
    QVERIFY(label);
    QCOMPARE(label->textFormat(), Qt::PlainText);
    // The expected text is the item as written, with its newline turned into a space.
    QVERIFY2(frame.statusText().endsWith(QString(item).replace(QLatin1Char('\n'), QLatin1Char(' '))),
             qPrintable(frame.statusText()));
    QVERIFY2(label->sizeHint().height() < 2 * label->fontMetrics().height(),
             qPrintable(QString::number(label->sizeHint().height())));
  }

  void silentServerTimesOutWithoutBlocking() {
    NewsServer server("", false);
    FrameFixture fx;
    TFrm_shopmanage frame(fx.conn, QStringLiteral("超级用户"));
    frame.setNewsUrl(server.url());
    // With a 300 ms timeout the fetch gives up; show returns before that (no signal right after
    // it), and newsFinished still fires with an empty page.
    frame.setNewsTimeout(300);
    QSignalSpy finished(&frame, &TFrm_shopmanage::newsFinished);
    frame.show();
    QCOMPARE(finished.count(), 0);
    QVERIFY(finished.wait(10000));
    QVERIFY(frame.news().FNewsPage.isEmpty());
    for (int i = 0; i < 5; ++i) frame.Timer1Timer();
    QVERIFY(frame.statusText().endsWith(QStringLiteral("欢迎使用!")));
  }

  void refusedConnectionIsSwallowed() {
    QString url;
    {
      // The server is destroyed at the end of this block, so nothing listens on its port when the
      // window connects.
      NewsServer closed("");
      url = closed.url();
    }
    FrameFixture fx;
    TFrm_shopmanage frame(fx.conn, QStringLiteral("超级用户"));
    frame.setNewsUrl(url);
    QSignalSpy finished(&frame, &TFrm_shopmanage::newsFinished);
    frame.show();
    QVERIFY(finished.wait(10000));
    QVERIFY(frame.news().FNewsPage.isEmpty());
    QCOMPARE(frame.news().FNewsCount, 0);
  }

  void addressComesFromTheSettingsUnlessTheEnvironmentSetsOne() {
    FrameFixture fx;
    // The settings file in the program folder gives the address while the variable is unset; once
    // set, the variable wins. The first window lives in its own block, so it is gone before the
    // second is built.
    TIniSettings(programFile(QStringLiteral("filename.ini")))
        .write(setting::NewsUrl, QStringLiteral("http://127.0.0.1:1/news"));
    {
      TFrm_shopmanage frame(fx.conn, QStringLiteral("超级用户"));
      QCOMPARE(frame.newsUrl(), QStringLiteral("http://127.0.0.1:1/news"));
    }
    qputenv("TALLYWICK_NEWS_URL", "http://127.0.0.1:2/other");
    TFrm_shopmanage frame(fx.conn, QStringLiteral("超级用户"));
    QCOMPARE(frame.newsUrl(), QStringLiteral("http://127.0.0.1:2/other"));
  }

  void emptyAddressFetchesNothing() {
    FrameFixture fx;
    TFrm_shopmanage frame(fx.conn, QStringLiteral("超级用户"));
    QVERIFY(frame.newsUrl().isEmpty());
    QSignalSpy finished(&frame, &TFrm_shopmanage::newsFinished);
    frame.show();
    // With no address nothing is fetched, so newsFinished does not fire within 300 ms.
    QVERIFY(!finished.wait(300));
  }
};

QTEST_MAIN(TestMainWindowNews)
#include "test_mainwindow_news.moc"
