#pragma once
// The wait notice shown while a long query runs on the user-interface thread.
//   {
//     WaitNotice wait(this, QStringLiteral("正在统计，请等待......."));
//     query.open(...);
//   }  // closed here, also when the query throws

#include <QDialog>

class QLabel;

class TFrmKCDD : public QDialog {
  Q_OBJECT
 public:
  explicit TFrmKCDD(QWidget* parent = nullptr);
  static QString defaultText();  // "正在计算中，请等待......."
  QLabel* labdd;
};

// The one wait notice of the program, created on first use.
TFrmKCDD* FrmKCDD();

// Shows the wait notice centred on `over`'s window (with `text`, or the default text),
// lets the pending events run once so that it is painted, and closes it when it goes
// out of scope.
class WaitNotice {
 public:
  explicit WaitNotice(QWidget* over, const QString& text = {});
  ~WaitNotice();
  WaitNotice(const WaitNotice&) = delete;
  WaitNotice& operator=(const WaitNotice&) = delete;
};
