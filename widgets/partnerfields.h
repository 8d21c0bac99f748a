#pragma once
// The one-line boxes of a partner's texts, as the 客户管理 panel and the partner dialog
// both have them, given their KhGHS columns' lengths (widgets/fieldwidgets.h). The rules
// of a partner's texts are the partner gate's (core/partners.h).

#include <QString>

#include "core/partners.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace db {
class Connection;
}

namespace partnerfields {

struct TextEdits {
  QLineEdit* name;  // Peocode
  QLineEdit* contact;
  QLineEdit* company;
  QLineEdit* tel;
  QLineEdit* mobile;
  QLineEdit* email;
  QLineEdit* fax;
  QLineEdit* postcode;
  QLineEdit* qq;
  QLineEdit* www;
};

// Gives each box its KhGHS column's length, the message naming the field by the caption
// the user reads for the partner `kind` ("电子邮箱", kind + "简称", ...).
void limitToColumns(db::Connection& conn, const TextEdits& edits, const QString& kind);

// Every box of a partner, the one-line boxes with the lists and memos.
struct Boxes {
  TextEdits edits;
  QComboBox* warehouse;
  QComboBox* sex;
  QComboBox* job;
  QComboBox* salesman;
  QPlainTextEdit* address;
  QPlainTextEdit* memo;
};

// The partner the boxes hold, as typed, for the partner gate (core/partners.h).
partners::Partner partnerOf(partners::PartnerType type, const Boxes& boxes);

}  // namespace partnerfields
