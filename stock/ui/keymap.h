#pragma once
// A key map shared by a group of controls: a key pressed in any of them (without Ctrl,
// Alt or Shift) runs the action mapped to it, and the control never sees that key.
// A mapped action may decide at run time to do nothing; the key is taken all the same.

#include <QObject>
#include <functional>
#include <map>

class QWidget;

namespace stocktab {

class KeyMap : public QObject {
 public:
  explicit KeyMap(QObject* parent = nullptr) : QObject(parent) {}

  void map(int key, std::function<void()> action) { actions_[key] = std::move(action); }
  // The control passes its keys here; an edit-style combo box or a date edit also
  // through the line edit that holds its focus.
  void watch(QWidget* control);

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::map<int, std::function<void()>> actions_;
};

}  // namespace stocktab
