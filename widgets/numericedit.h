#pragma once
// The rule of the amount edits (quantity, price, total, paid): digits and one decimal
// point only; the full-width points "。" and "．" a Chinese input method types are taken as
// the decimal point. Editing keys, Enter and the function keys pass on.

class QLineEdit;

namespace entry {

void applyNumericRule(QLineEdit* edit);

}  // namespace entry
