#pragma once
// The print settings dialog: company name, telephone and address (Sys top1, top2, top3)
// that list printouts show in their header. Each show reads the stored values; 确定
// stores the changed ones and closes with result 1, 取消 closes without storing.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TFrmGSSZ : public QDialog {
  Q_OBJECT
 public:
  explicit TFrmGSSZ(QWidget* parent = nullptr);

  QLineEdit* edtop1 = nullptr;     // 单位名称
  QLineEdit* edtop2 = nullptr;     // 单位电话
  QLineEdit* edtop3 = nullptr;     // 单位地址
  QLabel* Labtip = nullptr;        // the note under the edits
  QPushButton* Btsure = nullptr;   // 确定
  QPushButton* Btclose = nullptr;  // 取消

 public slots:
  void BtsureClick();

 protected:
  void showEvent(QShowEvent* event) override;
};
