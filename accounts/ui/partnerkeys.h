#pragma once
// Keys of the 客户管理 tab sheet: function keys run the handlers mapped to them whatever
// control of the group has the focus (also while the matching button is disabled), and
// Enter moves the focus along a fixed chain of panel fields.

#include <QObject>
#include <QPointer>
#include <functional>
#include <map>
#include <vector>

class QWidget;

namespace partnerlist {

class KeyMap : public QObject {
 public:
  explicit KeyMap(QObject* parent = nullptr) : QObject(parent) {}

  // Shift, Ctrl and Alt are not looked at.
  void map(int key, std::function<void()> action) { actions_[key] = std::move(action); }
  // The control passes its keys here; an edit-style combo box also through its line edit.
  void watch(QWidget* control);
  // Enter in one of these fields focuses the next; Enter in the last does nothing.
  void setEnterChain(std::vector<QWidget*> fields);

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int chainIndexOf(QObject* watched) const;
  std::map<int, std::function<void()>> actions_;
  std::vector<QPointer<QWidget>> chain_;
};

}  // namespace partnerlist
