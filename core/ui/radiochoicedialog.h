#pragma once
// A small settings dialog: one radio group with 确定 and 取消 below it, centred on the
// screen when shown. 确定 runs storeChoice(); 取消 closes without storing anything.

#include <QDialog>
#include <QStringList>

class QPushButton;
class RadioGroup;

class RadioChoiceDialog : public QDialog {
  Q_OBJECT
 public:
  QPushButton* Btsure = nullptr;   // 确定
  QPushButton* Btclose = nullptr;  // 取消

 protected:
  RadioChoiceDialog(const QString& objectName, const QString& caption, QWidget* parent);
  // Makes the dialog's radio group; call once from the subclass constructor.
  RadioGroup* makeChoice(const QString& objectName, const QString& title, const QStringList& items,
                         int columns);
  void showEvent(QShowEvent* event) override;
  virtual void storeChoice() = 0;
};
