#include "widgets/partnerfields.h"

#include <QString>
#include <utility>

#include "core/partners.h"
#include "widgets/fieldwidgets.h"

namespace partnerfields {

void limitToColumns(db::Connection& conn, const TextEdits& e, const QString& kind) {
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

}  // namespace partnerfields
