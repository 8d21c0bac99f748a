// The program's message boxes speak Chinese and show their caption whole.
#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QRegularExpression>
#include <QtTest>

#include "platform/translations.h"
#include "support/modal.h"
#include "widgets/messages.h"

class TestMessages : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { QVERIFY(installQtChineseTranslations(*QCoreApplication::instance())); }

  void questionButtonsReadYesNoInChinese() {
    QStringList buttons;
    ModalAnswer answer(QMessageBox::No);
    answer.onBox([&buttons] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      // Qt's Chinese texts carry their mnemonic in brackets: "是(&Y)".
      for (QAbstractButton* b : box->buttons())
        buttons << b->text().remove(QRegularExpression(QStringLiteral("\\(&.\\)$")));
    });
    QVERIFY(!msg::ask(nullptr, QStringLiteral("是否删除该记录？")));
    buttons.sort();
    QCOMPARE(buttons, (QStringList{QStringLiteral("否"), QStringLiteral("是")}));
  }

  void noticeIsWideEnoughForItsCaption() {
    int width = 0;
    ModalAnswer answer(QMessageBox::Ok);
    answer.onBox([&width] { width = QApplication::activeModalWidget()->width(); });
    msg::notice(nullptr, QStringLiteral("还款成功"));
    QVERIFY(width >= QFontMetrics(QApplication::font()).horizontalAdvance(msg::kCaption) + 160);
  }
};

QTEST_MAIN(TestMessages)
#include "test_messages.moc"
