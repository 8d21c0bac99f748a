#include "widgets/partnerfields.h"

#include "core/fieldrules.h"
#include "widgets/fieldwidgets.h"

namespace partnerfields {

QString label(const QString& column, const QString& kind) {
  const QString c = column.toLower();
  if (c == u"peocode") return kind + QStringLiteral("简称");
  if (c == u"peocontpeoname") return kind + QStringLiteral("姓名");
  if (c == u"peocompanyname") return kind + QStringLiteral("公司名");
  struct Caption {
    const char* column;
    const char* caption;
  };
  static const Caption captions[] = {
      {"peotel", "联系电话"},  {"peomobil", "手机"},    {"peoemail", "电子邮箱"}, {"peofax", "传真"},
      {"peoaddr", "通讯地址"}, {"peopostcode", "邮编"}, {"peosex", "性别"},       {"peojob", "职务"},
      {"peoqq", "QQ/MSN"},     {"peowww", "网址"},      {"peoywy", "业务员"},     {"仓库", "仓库"},
      {"peomemo", "备注"},     {"peotype", "类型"}};
  for (const Caption& k : captions)
    if (c == QString::fromUtf8(k.column)) return QString::fromUtf8(k.caption);
  return column;
}

QString lengthRefusal(db::Connection& conn, const QString& kind, const Values& values) {
  for (const auto& [column, text] : values) {
    const QString c = column.toLower();
    if (c == u"peocode" || c == u"peocontpeoname" || c == u"peoywy")
      if (QString m = fieldrules::nameError(fieldrules::NameKind::Plain, label(column, kind), text);
          !m.isEmpty())
        return m;
  }
  QList<fieldrules::TextField> fields;
  for (const auto& [column, text] : values) fields.append({column, label(column, kind), text});
  return fieldrules::firstLengthError(conn, QStringLiteral("KhGHS"), fields);
}

void limitToColumns(db::Connection& conn, const TextEdits& e) {
  const std::pair<QLineEdit*, const char*> edits[] = {
      {e.name, "Peocode"}, {e.contact, "PeoContPeoname"}, {e.company, "PeoCompanyname"},
      {e.tel, "PeoTel"},   {e.mobile, "Peomobil"},        {e.email, "PeoEmail"},
      {e.fax, "Peofax"},   {e.postcode, "Peopostcode"},   {e.qq, "PeoQQ"},
      {e.www, "Peowww"}};
  for (const auto& [edit, column] : edits)
    fieldrules::limitToColumn(edit, conn, QStringLiteral("KhGHS"), QString::fromUtf8(column));
}

}  // namespace partnerfields
