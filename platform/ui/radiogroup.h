#pragma once
// A captioned group of radio buttons laid out in columns, chosen by item index, like the
// radio groups of the settings windows. Its buttons are named "item0", "item1"... so a
// test can find them under the group's objectName. Choosing another item, by a click or
// through setItemIndex, emits clicked().

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

class RadioGroup : public QGroupBox {
  Q_OBJECT
 public:
  RadioGroup(const QString& caption, const QStringList& items, int columns, QWidget* parent = nullptr);

  int count() const;
  // -1 while no item is chosen.
  int itemIndex() const;
  // An index outside the items chooses none.
  void setItemIndex(int index);
  QRadioButton* button(int index) const;

 signals:
  void clicked();

 private:
  QButtonGroup* buttons_ = nullptr;
  int index_ = -1;
};
