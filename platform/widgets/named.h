#pragma once
// Every control is found by its design name (its objectName), by tests and by the code
// that drives it; windows make their controls through named() so none is left unnamed.
//   auto* ok = named<QPushButton>(panel, "Btsure", QStringLiteral("确定"));
//   auto* code = named<QLineEdit>(panel, "Edit_productNumber");

#include <QBoxLayout>
#include <QComboBox>
#include <QDateEdit>
#include <QLatin1String>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <utility>

template <class W, class... Args>
W* named(QWidget* parent, const char* name, Args&&... args) {
  W* widget = new W(std::forward<Args>(args)..., parent);
  widget->setObjectName(QLatin1String(name));
  return widget;
}

// The same for a name put together at run time (one panel built twice with a suffix).
template <class W, class... Args>
W* named(QWidget* parent, const QString& name, Args&&... args) {
  W* widget = new W(std::forward<Args>(args)..., parent);
  widget->setObjectName(name);
  return widget;
}

// A dialog button that never becomes the default one: Return stays with the box typed into.
inline QPushButton* namedButton(QWidget* parent, const QString& name, const QString& caption) {
  auto* button = named<QPushButton>(parent, name, caption);
  button->setAutoDefault(false);
  return button;
}

// The same, placed at the end of a row of buttons.
inline QPushButton* namedButton(QWidget* parent, QBoxLayout* row, const QString& name,
                                const QString& caption) {
  QPushButton* button = namedButton(parent, name, caption);
  row->addWidget(button);
  return button;
}

// A combo box the user may type into; typed text is not added to its list.
inline QComboBox* namedTypingCombo(QWidget* parent, const QString& name, const QStringList& items = {}) {
  auto* box = named<QComboBox>(parent, name);
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);
  box->addItems(items);
  return box;
}

// The same, never narrower than `minimumWidth` pixels.
inline QComboBox* namedTypingCombo(QWidget* parent, const QString& name, int minimumWidth) {
  QComboBox* box = namedTypingCombo(parent, name);
  box->setMinimumWidth(minimumWidth);
  return box;
}

// A date edit showing yyyy-MM-dd with a calendar drop-down.
inline QDateEdit* namedDateEdit(QWidget* parent, const char* name) {
  auto* edit = named<QDateEdit>(parent, name);
  edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  edit->setCalendarPopup(true);
  return edit;
}
