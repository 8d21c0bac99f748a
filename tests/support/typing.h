#pragma once
// Text put into a box the ways a user puts it there, for tests of what the box and the
// write behind it take.
//   typing::enter(edit, typing::Door::InputMethod, QStringLiteral("超级用户\uFE0F"));

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMetaType>
#include <QString>
#include <QTest>

namespace typing {

enum class Door {
  Keys,         // one key event per character: a key of the keyboard with its key code, any
                // other character as the text of one key event (an emoji whole)
  InputMethod,  // one commit of the whole text, as a Chinese input method commits a phrase
  Paste,        // the clipboard's text pasted with the paste keys
};

inline const char* doorName(Door door) {
  switch (door) {
    case Door::Keys:
      return "keys";
    case Door::InputMethod:
      return "input method";
    case Door::Paste:
      return "paste";
  }
  return "";
}

// Enters `text` at the cursor of `edit` (a line edit, or a combo box's).
inline void enter(QLineEdit* edit, Door door, const QString& text) {
  switch (door) {
    case Door::Keys:
      for (const uint c : text.toUcs4()) {
        const char32_t code = char32_t(c);
        if (c < 0x80)  // a key of the keyboard, with its key code
          QTest::keyClick(edit, char(c));
        else
          QTest::sendKeyEvent(QTest::KeyAction::Click, edit, Qt::Key_unknown, QString::fromUcs4(&code, 1),
                              Qt::NoModifier);
      }
      return;
    case Door::InputMethod: {
      QInputMethodEvent commit;
      commit.setCommitString(text);
      QApplication::sendEvent(edit, &commit);
      return;
    }
    case Door::Paste:
      QApplication::clipboard()->setText(text);
      QTest::keySequence(edit, QKeySequence::Paste);
      return;
  }
}

// Empties the box and enters `text`.
inline void replace(QLineEdit* edit, Door door, const QString& text) {
  edit->clear();
  enter(edit, door, text);
}

}  // namespace typing

Q_DECLARE_METATYPE(typing::Door)
