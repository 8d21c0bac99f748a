/*
 * Binds a partner's one-line boxes to their KhGHS columns and reads every box of a partner back
 * into a partners::Partner. limitToColumns pairs each of the ten edits with its column and has
 * fieldrules guard it, naming the field by partners::fieldCaption for the partner kind. partnerOf
 * collects the edit texts, the combo texts and the multi-line contents, keyed by column name.
 */
#include "widgets/partnerfields.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>
#include <utility>

#include "widgets/fieldwidgets.h"

namespace partnerfields {

void limitToColumns(db::Connection& conn, const TextEdits& e, const QString& kind) {
  // Column names are narrow literals turned into QString for each box; a column without a limit
  // leaves its box unguarded.
  const std::pair<QLineEdit*, const char*> edits[] = {
      {e.name, "Peocode"}, {e.contact, "PeoContPeoname"}, {e.company, "PeoCompanyname"},
      {e.tel, "PeoTel"},   {e.mobile, "Peomobil"},        {e.email, "PeoEmail"},
      {e.fax, "Peofax"},   {e.postcode, "Peopostcode"},   {e.qq, "PeoQQ"},
      {e.www, "Peowww"}};
  for (const auto& [edit, column] : edits) {
    const QString c = QString::fromUtf8(column);
    fieldrules::limitToColumn(edit, conn, QStringLiteral("KhGHS"), c, partners::fieldCaption(c, kind));
  }
}

partners::Partner partnerOf(partners::PartnerType type, const Boxes& b) {
  const TextEdits& e = b.edits;
  // The warehouse is keyed 仓库 instead of a Peo column; address and memo come from the multi-line
  // boxes, which limitToColumns does not guard.
  return {type,
          {{QStringLiteral("Peocode"), e.name->text()},
           {QStringLiteral("PeoContPeoname"), e.contact->text()},
           {QStringLiteral("PeoCompanyname"), e.company->text()},
           {QStringLiteral("仓库"), b.warehouse->currentText()},
           {QStringLiteral("Peomobil"), e.mobile->text()},
           {QStringLiteral("Peofax"), e.fax->text()},
           {QStringLiteral("Peowww"), e.www->text()},
           {QStringLiteral("Peopostcode"), e.postcode->text()},
           {QStringLiteral("Peosex"), b.sex->currentText()},
           {QStringLiteral("Peojob"), b.job->currentText()},
           {QStringLiteral("Peoywy"), b.salesman->currentText()},
           {QStringLiteral("PeoTel"), e.tel->text()},
           {QStringLiteral("PeoEmail"), e.email->text()},
           {QStringLiteral("PeoQQ"), e.qq->text()},
           {QStringLiteral("PeoAddr"), b.address->toPlainText()},
           {QStringLiteral("PeoMemo"), b.memo->toPlainText()}}};
}

}  // namespace partnerfields
