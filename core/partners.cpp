/*
 * Checks and writes partner rows of KhGHS, and builds the warehouse lists and name cleanup over
 * ckxx. addPartner and changePartner check the actor, the short name and the texts via judgeTexts.
 * Then, inside one db::Transaction, they look up a taken name, write and commit; deletePartners
 * checks each row's owner inside its transaction. Each check yields a message, empty when it
 * passes, that refuse hands with its column to gate::refuseIf. kTextColumns fixes the column order
 * of both the SQL text and values(), keeping the two aligned.
 */
#include "core/partners.h"

#include <optional>

#include "core/fieldrules.h"
#include "core/messagetexts.h"
#include "platform/db/query.h"

namespace partners {

// Other and any value outside the three enumerators fall through to the general term.
QString partnerKind(PartnerType type) {
  switch (type) {
    case PartnerType::Customer:
      return QStringLiteral("客户");
    case PartnerType::Supplier:
      return QStringLiteral("供货商");
    case PartnerType::Other:
      break;
  }
  return QStringLiteral("往来单位");
}

QString typeCode(PartnerType type) { return QString::number(int(type)); }

// The name is trimmed before the lookup; a row found gives a valid value, no row an invalid one.
bool partnerExists(db::Connection& conn, const QString& name, PartnerType type) {
  return conn
      .scalar(QStringLiteral("SELECT 1 FROM KhGHS WHERE Peocode = ? AND Peotype = ? LIMIT 1"),
              {name.trimmed(), typeCode(type)})
      .isValid();
}

// Matching is on the lowercased column, so "PeoTel" and "peotel" both give 联系电话. The three
// kind-dependent captions come first, e.g. ("Peocode", "客户") gives 客户简称, and an unknown column
// comes back in its original spelling.
QString fieldCaption(const QString& column, const QString& kind) {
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

QString nameTakenMessage(PartnerType type) {
  const QString kind = partnerKind(type);
  return QStringLiteral("该") + kind + QStringLiteral("简称已被使用,请重新输入另外一个") + kind +
         QStringLiteral("简称");
}

// Column names match ignoring case; with duplicate columns the first pair wins.
QString Partner::text(const QString& column) const {
  for (const auto& [c, t] : texts)
    if (c.compare(column, Qt::CaseInsensitive) == 0) return t.trimmed();
  return {};
}

namespace {

const QString kCode = QStringLiteral("Peocode");
const QString kSalesman = QStringLiteral("Peoywy");
const QString kWarehouse = QStringLiteral("仓库");
// Every column a partner's texts may fill, in the order they are written.
const QStringList kTextColumns = {kCode,
                                  QStringLiteral("PeoContPeoname"),
                                  QStringLiteral("PeoCompanyname"),
                                  QStringLiteral("PeoTel"),
                                  QStringLiteral("Peomobil"),
                                  QStringLiteral("PeoEmail"),
                                  QStringLiteral("Peofax"),
                                  QStringLiteral("PeoAddr"),
                                  QStringLiteral("Peopostcode"),
                                  QStringLiteral("Peosex"),
                                  QStringLiteral("Peojob"),
                                  QStringLiteral("PeoQQ"),
                                  QStringLiteral("Peowww"),
                                  kSalesman,
                                  kWarehouse,
                                  QStringLiteral("PeoMemo")};

void refuse(const QString& message, const QString& column, gate::Box box = gate::Box::Notice) {
  gate::refuseIf(message, box, column);
}

// The rules of the texts themselves: names, columns.
void judgeTexts(db::Connection& conn, const Partner& p) {
  // The three plain name-rule checks run first, then the warehouse rule, then the length of each
  // of the sixteen columns, so the first failing check in this order is the one reported.
  const QString kind = partnerKind(p.type);
  for (const QString& column : {kCode, QStringLiteral("PeoContPeoname"), kSalesman})
    refuse(fieldrules::nameError(fieldrules::NameKind::Plain, fieldCaption(column, kind), p.text(column)),
           column);
  refuse(fieldrules::nameError(fieldrules::NameKind::NamedWarehouse, fieldCaption(kWarehouse, kind),
                               p.text(kWarehouse)),
         kWarehouse);
  for (const QString& column : kTextColumns)
    refuse(fieldrules::lengthError(conn, QStringLiteral("KhGHS"), column, fieldCaption(column, kind),
                                   p.text(column)),
           column);
}

// except is the peoid left out of the lookup: changePartner passes the row itself so a partner
// never collides with itself, while addPartner passes -1.
void refuseTakenName(db::Connection& conn, const Partner& p, qint64 except) {
  if (conn.scalar(
              QStringLiteral("SELECT 1 FROM KhGHS WHERE Peocode = ? AND Peotype = ? AND peoid <> ? LIMIT 1"),
              {p.text(kCode), typeCode(p.type), except})
          .isValid())
    refuse(nameTakenMessage(p.type), kCode, gate::Box::Plain);
}

// Sixteen trimmed texts in kTextColumns order and then the type code, seventeen values matching
// the column lists of the INSERT and of the UPDATE SET.
db::Params values(const Partner& p) {
  db::Params out;
  for (const QString& column : kTextColumns) out << p.text(column);
  out << typeCode(p.type);
  return out;
}

// The stored salesman of a partner, or nothing when the row is gone.
std::optional<QString> storedSalesman(db::Connection& conn, qint64 id) {
  // ifnull keeps a row with no salesman apart from a missing row: the first gives a valid empty
  // string, only the second an invalid value.
  const QVariant v =
      conn.scalar(QStringLiteral("SELECT ifnull(Peoywy, '') FROM KhGHS WHERE peoid = ?"), {id});
  if (!v.isValid()) return std::nullopt;
  return v.toString();
}

void refuseWithoutEditRight(const gate::Actor& actor) {
  gate::refuseIf(actor.rights.FCanManagePartners ? QString() : texts::kNoRight);
  gate::refuseIf(gate::noEditError(actor));
}

// The partner `id` as stored, for 修改 and 删除: its salesman; refused when the row is gone
// or, for a user who sees his own partners only, is another salesman's.
QString partnerToEdit(db::Connection& conn, qint64 id, const gate::Actor& actor) {
  const std::optional<QString> salesman = storedSalesman(conn, id);
  if (!salesman) gate::refuseIf(texts::kNoRow);
  // The stored salesman is trimmed and compared exactly with the user's name; users without
  // FOwnRecordsOnly skip this.
  if (actor.rights.FOwnRecordsOnly && salesman->trimmed() != actor.userName)
    gate::refuseIf(texts::kNoEditRight);
  return *salesman;
}

}  // namespace

qint64 addPartner(db::Connection& conn, const Partner& partner, const gate::Actor& actor) {
  // The fixed-clerk check comes before everything else, then the empty name, then judgeTexts, all
  // outside the transaction.
  refuse(gate::fixedClerkError(actor, QStringLiteral("业务员"), partner.text(kSalesman)), kSalesman);
  if (partner.text(kCode).isEmpty())
    refuse(partnerKind(partner.type) + QStringLiteral("名称不能为空！"), kCode);
  judgeTexts(conn, partner);
  db::Transaction tx(conn);
  // The taken-name lookup and the INSERT share one transaction.
  refuseTakenName(conn, partner, -1);
  QStringList columns = kTextColumns;
  columns << QStringLiteral("Peotype");
  // Seventeen columns and seventeen placeholders, e.g. "INSERT INTO KhGHS (Peocode,…,Peotype)
  // VALUES (?,…,?)", bound in the same order by values().
  conn.execute(QStringLiteral("INSERT INTO KhGHS (%1) VALUES (%2)")
                   .arg(columns.join(u','), QStringList(columns.size(), QStringLiteral("?")).join(u',')),
               values(partner));
  const qint64 id = conn.lastInsertId();
  tx.commit();
  return id;
}

void changePartner(db::Connection& conn, qint64 id, const Partner& partner, const gate::Actor& actor) {
  refuseWithoutEditRight(actor);
  if (partner.text(kCode).isEmpty())
    refuse(partnerKind(partner.type) + QStringLiteral("简称不能为空！"), kCode);
  db::Transaction tx(conn);
  const QString stored = partnerToEdit(conn, id, actor);
  // A salesman kept as stored is no change of the clerk.
  if (partner.text(kSalesman) != stored.trimmed())
    refuse(gate::fixedClerkError(actor, QStringLiteral("业务员"), partner.text(kSalesman)), kSalesman);
  judgeTexts(conn, partner);
  // The stored short name is compared exactly, so a change of letter case alone still runs the
  // taken-name lookup, with the row's own id left out.
  const QString storedName =
      conn.scalar(QStringLiteral("SELECT ifnull(Peocode, '') FROM KhGHS WHERE peoid = ?"), {id}).toString();
  if (partner.text(kCode) != storedName) refuseTakenName(conn, partner, id);
  QStringList sets;
  for (const QString& column : kTextColumns) sets << column + QStringLiteral("=?");
  sets << QStringLiteral("Peotype=?");
  db::Params params = values(partner);
  // id is the eighteenth parameter, binding the WHERE after the seventeen SET values.
  params << id;
  conn.execute(QStringLiteral("UPDATE KhGHS SET %1 WHERE peoid=?").arg(sets.join(u',')), params);
  tx.commit();
}

void deletePartners(db::Connection& conn, const QList<qint64>& ids, const gate::Actor& actor) {
  refuseWithoutEditRight(actor);
  db::Transaction tx(conn);
  for (const qint64 id : ids) {
    // Each id is checked for existence and ownership just before its delete. A repeated id finds
    // its row already deleted and is refused with kNoRow, and no commit follows any refusal.
    partnerToEdit(conn, id, actor);
    conn.execute(QStringLiteral("DELETE FROM KhGHS WHERE peoid=?"), {id});
  }
  tx.commit();
}

bool AppendPartnerIfNew(db::Connection& conn, const QString& name, PartnerType type,
                        const QString& warehouse) {
  const QString code = name.trimmed();
  // An empty trimmed name or an existing row of that type returns false before any rule is
  // checked.
  if (code.isEmpty() || partnerExists(conn, code, type)) return false;
  const QString kind = partnerKind(type);
  // The captions here are the bare kind and 仓库, not fieldCaption's. No rights, fixed clerk or
  // transaction are involved.
  refuse(fieldrules::nameError(fieldrules::NameKind::Plain, kind, code), kCode);
  refuse(fieldrules::lengthError(conn, QStringLiteral("KhGHS"), kCode, kind, code), kCode);
  refuse(fieldrules::nameError(fieldrules::NameKind::NamedWarehouse, kWarehouse, warehouse.trimmed()),
         kWarehouse);
  refuse(fieldrules::lengthError(conn, QStringLiteral("KhGHS"), kWarehouse, kWarehouse, warehouse.trimmed()),
         kWarehouse);
  // Only the short name, type and warehouse are written; the other columns get whatever the table
  // gives an omitted column.
  conn.execute(QStringLiteral("INSERT INTO KhGHS (Peocode, Peotype, 仓库) VALUES (?, ?, ?)"),
               {code, typeCode(type), warehouse.trimmed()});
  return true;
}

}  // namespace partners

namespace warehouses {

const QString kMain = QStringLiteral("总仓库");
const QString kAll = QStringLiteral("所有仓库");

bool isAll(const QString& warehouse) { return warehouse.trimmed() == kAll; }

QStringList branchNames(db::Connection& conn) {
  QStringList names;
  db::Query q(&conn);
  // GROUP BY removes duplicate names and NULL names are excluded, giving a sorted list without
  // repeats.
  q.open(QStringLiteral(
      "SELECT 仓库名称 FROM ckxx WHERE 仓库名称 IS NOT NULL GROUP BY 仓库名称 ORDER BY 仓库名称"));
  for (q.first(); !q.eof(); q.next()) names << q.field(0).asString();
  return names;
}

QStringList entryList(db::Connection& conn) { return QStringList{kMain} + branchNames(conn); }

QStringList searchList(db::Connection& conn) { return QStringList{kAll, kMain} + branchNames(conn); }

QString defaultWarehouse(db::Connection& conn) {
  const QVariant v =
      conn.scalar(QStringLiteral("SELECT 仓库名称 FROM ckxx WHERE 默认仓库 = 1 ORDER BY ID LIMIT 1"));
  // The lowest ID among rows marked default wins; no such row, or a NULL name, gives kMain.
  return v.isValid() && !v.isNull() ? v.toString() : kMain;
}

QString nameError(const QString& name) {
  return fieldrules::nameError(fieldrules::NameKind::Warehouse, QStringLiteral("仓库名称"), name);
}

QString cleanName(const QString& name) {
  QString s = name.trimmed();
  s.remove(QLatin1Char('?'));
  // Turning '-' into a space before spaces are removed drops it too. "a-b (2)?" becomes "a b (2)"
  // and then "ab(2)", and the final loop leaves "ab2".
  s.replace(QLatin1Char('-'), QLatin1Char(' '));
  s.remove(QLatin1Char(' '));
  for (const QChar c : QStringLiteral("/\\%.()*#")) s.remove(c);
  return s;
}

}  // namespace warehouses
