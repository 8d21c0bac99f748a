#pragma once
// The KhGHS text columns that the partner panel of 客户管理 and the partner dialog write,
// with the captions the user reads beside them, and the length check both run before a
// write (core/fieldrules.h).

#include <QList>
#include <QString>
#include <utility>

class QLineEdit;

namespace db {
class Connection;
}

namespace partnerfields {

// The caption of a KhGHS column for a kind ("客户", "供货商", "往来单位"): Peocode is
// kind + "简称", PeoContPeoname kind + "姓名", PeoCompanyname kind + "公司名", the
// others their panel label ("联系电话", "备注", …). The column name as given when unknown.
QString label(const QString& column, const QString& kind);

// (column, text as it will be stored) pairs, in the order the writer sets them.
using Values = QList<std::pair<QString, QString>>;

// The first refusal of the values: a name (the short name, the contact, the salesman) that
// breaks the name rules of core/fieldrules ("<caption>不能含有看不见的字符…"), else
// "<caption>不能超过<n>个字符" for the first value longer than its column; empty when all fit.
QString lengthRefusal(db::Connection& conn, const QString& kind, const Values& values);

// The one-line boxes of a partner's texts, as both the panel and the dialog have them.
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

// Gives each box its KhGHS column's length (widgets/fieldwidgets.h).
void limitToColumns(db::Connection& conn, const TextEdits& edits);

}  // namespace partnerfields
