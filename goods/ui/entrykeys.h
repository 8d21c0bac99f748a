#pragma once
// The key map of an entry tab sheet: F2 to F12 press the buttons whose captions name
// them, and Enter moves the focus to the next field of the panel in its fixed order.

#include <QObject>
#include <QPointer>
#include <array>
#include <vector>

class QAbstractButton;
class QWidget;

namespace entry {

class EntryKeyMap : public QObject {
 public:
  explicit EntryKeyMap(QObject* parent = nullptr) : QObject(parent) {}

  // The button of F2 .. F12 (index 0 .. 10); null for none.
  std::array<QPointer<QAbstractButton>, 11> functionKeys;

  // Every control of the tab sheet passes its function keys here.
  void watch(QWidget* control);
  // The fields Enter moves through, in order; `watch` them too. Enter in the last one
  // (the memo) is left to it; disabled or hidden fields are passed over.
  void setEnterOrder(std::vector<QWidget*> fields);

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* fieldOf(QObject* watched) const;
  std::vector<QPointer<QWidget>> enterOrder_;
};

}  // namespace entry
