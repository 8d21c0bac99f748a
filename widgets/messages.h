#pragma once
// The message boxes of the program. They are real modal QMessageBoxes, so a test can
// find the active modal widget, read its text and press a button. When the environment
// variable TALLYWICK_AUTO_ANSWER is set ("yes" or "no"), no box is shown: the text goes
// to standard error and the answer is taken from the variable (used by process tests).
// The texts that several windows show live in core/messagetexts.h.

#include <QString>

class QWidget;

namespace msg {

extern const QString kCaption;  // "提示"

// Notice or error with an OK button, captioned "提示".
void notice(QWidget* parent, const QString& text);
// Question with Yes and No, captioned "提示"; true for Yes. No cancels.
bool ask(QWidget* parent, const QString& text);
// The plain message dialog, captioned with the application title.
void plain(QWidget* parent, const QString& text);

}  // namespace msg
