// The program's message boxes speak Chinese and show their caption whole.
#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QRegularExpression>
#include <QtTest>
#include <functional>

#include "core/gate.h"
#include "platform/db/error.h"
#include "platform/translations.h"
#include "support/modal.h"
#include "widgets/guardedwrite.h"
#include "widgets/messages.h"

// Checks the Chinese texts and captions of the program's message boxes: question buttons, what
// ui::write reports, and the notice width.
class TestMessages : public QObject {
  Q_OBJECT
 private slots:
  // Installs Qt's Chinese translations into the application, so standard button texts come out in
  // Chinese.
  void initTestCase() { QVERIFY(installQtChineseTranslations(*QCoreApplication::instance())); }

  void questionButtonsReadYesNoInChinese() {
    QStringList buttons;
    ModalAnswer answer(QMessageBox::No);
    // Captures the labels of the question box's buttons, stripping Qt's trailing mnemonic.
    answer.onBox([&buttons] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      // Qt's Chinese texts carry their mnemonic in brackets: "是(&Y)".
      for (QAbstractButton* b : box->buttons())
        buttons << b->text().remove(QRegularExpression(QStringLiteral("\\(&.\\)$")));
    });
    // Answering No makes ask return false.
    QVERIFY(!msg::ask(nullptr, QStringLiteral("是否删除该记录？")));
    // Sorted so the check does not depend on the order the buttons are laid out in.
    buttons.sort();
    QCOMPARE(buttons, (QStringList{QStringLiteral("否"), QStringLiteral("是")}));
  }

  // A write refused by the gate is told in the gate's words and in the box it names; an
  // engine error as the write's failure.
  void writesTellRefusalsAndFailures() {
    // Each case is work for ui::write together with the box text and caption expected.
    const struct {
      std::function<void()> work;
      QString text;
      QString caption;
    } cases[] = {
        {[] { gate::refuseIf(QStringLiteral("出货数量不能为0！")); }, QStringLiteral("出货数量不能为0！"),
         msg::kCaption},
        {[] { gate::refuseIf(QStringLiteral("该商品编码已被使用"), gate::Box::Plain); },
         QStringLiteral("该商品编码已被使用"), QCoreApplication::applicationName()},
        {[] { throw db::Error(QStringLiteral("disk I/O error")); }, QStringLiteral("数据处理失败！"),
         msg::kCaption},
    };
    for (const auto& c : cases) {
      QString text, caption;
      ModalAnswer answer(QMessageBox::Ok);
      answer.onBox([&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        text = box->text();
        caption = box->windowTitle();
      });
      // ui::write returns false in every case, and the engine error's own message never reaches
      // the box.
      QVERIFY(!ui::write(nullptr, c.work));
      QCOMPARE(text, c.text);
      QCOMPARE(caption, c.caption);
    }
  }

  void noticeIsWideEnoughForItsCaption() {
    int width = 0;
    ModalAnswer answer(QMessageBox::Ok);
    answer.onBox([&width] { width = QApplication::activeModalWidget()->width(); });
    msg::notice(nullptr, QStringLiteral("还款成功"));
    // The box must be at least 160 pixels wider than the caption in the application font.
    QVERIFY(width >= QFontMetrics(QApplication::font()).horizontalAdvance(msg::kCaption) + 160);
  }
};

QTEST_MAIN(TestMessages)
#include "test_messages.moc"
