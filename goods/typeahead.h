#pragma once
// Type-ahead of the editable partner and product boxes: while the box has the focus and
// the user types, its list is filtered to the entries that contain the text (the caller's
// query, with the text bound), the matches drop down under the box without taking the
// keyboard, an exact match closes the list and is reported (the cascade then fills the
// next box), and the next drop-down after a filtered or picked state shows the full list
// again.

#include <QComboBox>
#include <QObject>
#include <QStringList>

#include <functional>

class QCompleter;

// A combo box that announces its drop-down before the list opens.
class TypeAheadComboBox : public QComboBox {
  Q_OBJECT
 public:
  explicit TypeAheadComboBox(QWidget* parent = nullptr);
  void showPopup() override;

 signals:
  void dropDown();
};

class TypeAhead : public QObject {
  Q_OBJECT
 public:
  using Filtered = std::function<QStringList(const QString& typed)>;
  using Full = std::function<QStringList()>;

  // `box` must be editable; with a TypeAheadComboBox the full list comes back at the
  // next drop-down after a filter or a pick.
  TypeAhead(QComboBox* box, Filtered filtered, Full full);

  QComboBox* box() const { return box_; }
  bool isDroppedDown() const;
  // After a pick from the full list (the cascade's own handlers): reload next time.
  void markPicked() { reload_ = true; }
  bool reloadPending() const { return reload_; }

 signals:
  // The typed text equals an entry (also when an entry is taken from the dropped list).
  void exactMatch(const QString& text);

 private:
  void typed(const QString& text);
  void dropDown();
  void setItemsKeepingText(const QStringList& items);

  QComboBox* box_;
  Filtered filtered_;
  Full full_;
  QCompleter* completer_;
  bool reload_ = false;
};
