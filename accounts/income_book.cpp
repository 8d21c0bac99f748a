/*
 * Implements the book's rules apart from its widgets: labels read from hdmc, the sign rule that
 * negates the amount of any activity whose text contains 支出, the checks in front of every zjsz
 * write, and the SQL texts with bound values for the list and the search. Add and change run the
 * rights and clerk checks, then judgeEntry, then write the partner and the row in one transaction.
 * Import runs looser checks and writes one row with no transaction. The search appends " and …"
 * pieces after "(1=1)", pushing each value as its placeholder is written, so texts and params stay
 * aligned.
 */
#include "accounts/income_book.h"

#include "core/fieldrules.h"
#include "core/messagetexts.h"
#include "core/partners.h"
#include "platform/db/dates.h"
#include "platform/db/like.h"
#include "platform/db/query.h"

namespace incomebook {

namespace {

// A label such as 员工工资(经营支出) matches through its category part, so the category alone makes a row
// an expense.
const QString kExpenseWord = QStringLiteral("支出");

// The columns written by the entry panel, in the order of the bound values below.
db::Params entryValues(const Entry& e, double amount) {
  // Every text is trimmed, and the amount arrives already signed by storedAmount. The seven values
  // follow the column list of both the insert and the update; changeEntry appends the ID as an
  // eighth for its where clause.
  return {db::dateText(e.date), e.activity.trimmed(),  e.partner.trimmed(), amount,
          e.handler.trimmed(),  e.warehouse.trimmed(), e.memo.trimmed()};
}

// Makes sumField a double-quoted SQL identifier and doubles any quote inside it, so a title a"b
// becomes "a""b" and cannot end the quoting early.
QString quotedName(const QString& name) {
  QString quoted = name;
  quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

}  // namespace

// Built on the first call and kept afterwards. Each expense kind has 支出 in its text, so isExpense
// marks 经营支出, 日常支出 and 银行支出 as expenses.
const QStringList& activityTypes() {
  static const QStringList types = {QStringLiteral("经营支出"), QStringLiteral("经营收入"),
                                    QStringLiteral("日常支出"), QStringLiteral("日常收入"),
                                    QStringLiteral("银行支出"), QStringLiteral("银行存入")};
  return types;
}

QString activityLabel(const QString& name, const QString& type) {
  return name + QLatin1Char('(') + type + QLatin1Char(')');
}

QStringList activityLabels(db::Connection& conn) {
  db::Query q(&conn);
  // The type is column 0 and the name is column 1, which is why field(1) is passed to
  // activityLabel first.
  q.open(QStringLiteral("select 活动类型, 活动名称 from hdmc order by ID"));
  QStringList labels;
  for (q.first(); !q.eof(); q.next()) labels << activityLabel(q.field(1).asString(), q.field(0).asString());
  return labels;
}

QStringList usedCategories(db::Connection& conn) {
  return conn.textColumn(QStringLiteral("select 活动类型 from hdmc group by 活动类型"));
}

// Any occurrence counts, so an item whose own name contains 支出 is an expense even under an income
// category.
bool isExpense(const QString& activity) { return activity.trimmed().contains(kExpenseWord); }

// The rule is its own inverse: typing 100 for 房租(经营支出) stores -100, and shownAmount turns -100
// back into 100. An income activity passes both ways unchanged.
double storedAmount(double typed, const QString& activity) { return isExpense(activity) ? -typed : typed; }

double shownAmount(double stored, const QString& activity) { return isExpense(activity) ? -stored : stored; }

namespace {

const QString kHandler = QStringLiteral("经手人");

// Shows the message as a notice that points at the column. The checks pass an empty text when
// nothing is wrong, as refuseWithoutRight does, and that lets the call pass.
void refuse(const QString& message, const QString& column = {}) {
  gate::refuseIf(message, gate::Box::Notice, column);
}

void refuseWithoutRight(const gate::Actor& actor) {
  gate::refuseIf(actor.rights.FCanUseIncomeBook ? QString() : texts::kNoRight);
}

// The amount as typed: a number of at most 4 decimals below the bound; nothing for an
// empty text when `mayBeEmpty`.
std::optional<double> judgeAmount(const QString& text, bool mayBeEmpty) {
  // The empty case comes first so an import cell may be left blank. The panel passes false, so
  // there an empty text goes on to the number check.
  if (mayBeEmpty && text.trimmed().isEmpty()) return std::nullopt;
  if (!fieldrules::number(text)) refuse(QStringLiteral("金额有误,应为数字！"), QStringLiteral("金额"));
  // The panel's own "应为数字" text is given before gate::numberOrRefuse applies the decimal and bound
  // rules. With mayBeEmpty false the result always holds a value, and judgeEntry relies on that
  // when it dereferences it.
  return gate::numberOrRefuse(QStringLiteral("金额"), text);
}

// The names and the lengths of a row's texts.
void judgeTexts(db::Connection& conn, const Entry& entry, bool addsPartner) {
  const QString partner = entry.partner.trimmed();
  // Name rules come before lengths, and each refuse stops at the first failure, so the message
  // names one problem only.
  refuse(fieldrules::nameError(fieldrules::NameKind::Plain, QStringLiteral("往来单位"), partner),
         QStringLiteral("往来单位"));
  refuse(
      fieldrules::nameError(fieldrules::NameKind::Plain, QStringLiteral("经手人员"), entry.handler.trimmed()),
      kHandler);
  refuse(fieldrules::nameError(fieldrules::NameKind::NamedWarehouse, QStringLiteral("仓库"),
                               entry.warehouse.trimmed()),
         QStringLiteral("仓库"));
  // A new partner becomes a KhGHS row too, whose short name column is the narrower one.
  if (addsPartner && !partner.isEmpty())
    refuse(fieldrules::lengthError(conn, QStringLiteral("KhGHS"), QStringLiteral("Peocode"),
                                   QStringLiteral("往来单位"), partner),
           QStringLiteral("往来单位"));
  // Each triple is a zjsz column, the label used in the message, and the text. The handler's
  // column is 经手人, while its label is 经手人员.
  refuse(fieldrules::firstLengthError(
      conn, QStringLiteral("zjsz"),
      {{QStringLiteral("活动名称"), QStringLiteral("活动名称"), entry.activity.trimmed()},
       {QStringLiteral("往来单位"), QStringLiteral("往来单位"), partner},
       {kHandler, QStringLiteral("经手人员"), entry.handler.trimmed()},
       {QStringLiteral("仓库"), QStringLiteral("仓库"), entry.warehouse.trimmed()},
       {QStringLiteral("备注"), QStringLiteral("备注"), entry.memo.trimmed()}}));
}

// Everything the panel's 增加 and 修改 judge of the entry; the amount as stored.
double judgeEntry(db::Connection& conn, const Entry& entry) {
  // The checks run in the panel's order (activity, date, amount, texts), so a row with several
  // faults reports the first one.
  if (entry.activity.trimmed().isEmpty())
    refuse(QStringLiteral("活动名称不能为空！"), QStringLiteral("活动名称"));
  // Both the typed text and the parsed QDate must be present; either one missing refuses with the
  // same message.
  if (entry.dateText.trimmed().isEmpty() || !entry.date.isValid())
    refuse(QStringLiteral("日期不能为空！"), QStringLiteral("日期"));
  const double typed = *judgeAmount(entry.amount, false);
  // The value true says the partner may become a KhGHS row, so its length is also checked against
  // Peocode.
  judgeTexts(conn, entry, true);
  // The sign comes from the activity text as typed, so an expense's 100 is returned as -100.
  return storedAmount(typed, entry.activity);
}

// The stored handler of the row `id` a change or delete acts on; refused when the row is
// gone or, for a user who sees his own rows only, is another handler's.
QString storedHandler(db::Connection& conn, qint64 id, const gate::Actor& actor) {
  // ifnull makes a row with a null handler still give a valid value. An invalid value therefore
  // means the row is gone.
  const QVariant v = conn.scalar(QStringLiteral("select ifnull(经手人, '') from zjsz where ID=?"), {id});
  if (!v.isValid()) refuse(texts::kNoRow);
  // The stored name is trimmed but the user name is not. This applies only under FOwnRecordsOnly.
  if (actor.rights.FOwnRecordsOnly && v.toString().trimmed() != actor.userName) refuse(texts::kNoEditRight);
  return v.toString();
}

// An edit needs the book right and must also pass the no-edit restriction.
void refuseWithoutEditRight(const gate::Actor& actor) {
  refuseWithoutRight(actor);
  refuse(gate::noEditError(actor));
}

}  // namespace

// Every check runs before the transaction opens, so a refused entry writes nothing.
qint64 addEntry(db::Connection& conn, const Entry& entry, const gate::Actor& actor) {
  refuseWithoutRight(actor);
  refuse(gate::fixedClerkError(actor, kHandler, entry.handler), kHandler);
  const double amount = judgeEntry(conn, entry);
  db::Transaction tx(conn);
  partners::AppendPartnerIfNew(conn, entry.partner, partners::PartnerType::Other, entry.warehouse);
  conn.execute(QStringLiteral("insert into zjsz (日期, 活动名称, 往来单位, 金额, 经手人, 仓库, 备注) "
                              "values (?, ?, ?, ?, ?, ?, ?)"),
               entryValues(entry, amount));
  // The partner is appended before the insert, so lastInsertId reports the zjsz row and not a
  // KhGHS one.
  const qint64 id = conn.lastInsertId();
  tx.commit();
  return id;
}

void changeEntry(db::Connection& conn, qint64 id, const Entry& entry, const gate::Actor& actor) {
  refuseWithoutEditRight(actor);
  db::Transaction tx(conn);
  // The handler is read inside the transaction, so the handler that is checked is the one the
  // update replaces.
  const QString stored = storedHandler(conn, id, actor);
  // A handler kept as stored is no change of the clerk.
  if (entry.handler.trimmed() != stored.trimmed())
    refuse(gate::fixedClerkError(actor, kHandler, entry.handler), kHandler);
  // The entry is judged after the rights and handler checks, so a user without the right to touch
  // the row hears that first.
  const double amount = judgeEntry(conn, entry);
  partners::AppendPartnerIfNew(conn, entry.partner, partners::PartnerType::Other, entry.warehouse);
  db::Params values = entryValues(entry, amount);
  values << id;
  conn.execute(
      QStringLiteral("update zjsz set 日期=?, 活动名称=?, 往来单位=?, 金额=?, 经手人=?, 仓库=?, 备注=? "
                     "where ID=?"),
      values);
  tx.commit();
}

// Each ID is checked just before its delete, and a refusal leaves the transaction uncommitted. A
// duplicate ID finds its row already deleted, is refused as kNoRow, and the whole call is undone.
void deleteEntries(db::Connection& conn, const QList<qint64>& ids, const gate::Actor& actor) {
  refuseWithoutEditRight(actor);
  db::Transaction tx(conn);
  for (const qint64 id : ids) {
    storedHandler(conn, id, actor);
    conn.execute(QStringLiteral("delete from zjsz where ID=?"), {id});
  }
  tx.commit();
}

// One insert, with no partner row and no transaction. The amount keeps the sign it came with, and
// blank cells are stored as SQL null rather than empty text.
qint64 importEntry(db::Connection& conn, const Entry& entry, const gate::Actor& actor) {
  refuseWithoutRight(actor);
  refuse(gate::fixedClerkError(actor, kHandler, entry.handler), kHandler);
  const std::optional<double> amount = judgeAmount(entry.amount, true);
  judgeTexts(conn, entry, false);
  const auto orNull = [](const QString& text) {
    return text.trimmed().isEmpty() ? QVariant() : QVariant(text.trimmed());
  };
  conn.execute(QStringLiteral("insert into zjsz (日期, 活动名称, 往来单位, 金额, 经手人, 仓库, 备注) "
                              "values (?, ?, ?, ?, ?, ?, ?)"),
               {entry.date.isValid() ? QVariant(db::dateText(entry.date)) : QVariant(),
                orNull(entry.activity), orNull(entry.partner), amount ? QVariant(*amount) : QVariant(),
                orNull(entry.handler), orNull(entry.warehouse), orNull(entry.memo)});
  // This is read right after the insert, so it is that row's ID.
  return conn.lastInsertId();
}

Statement listStatement(const std::optional<QString>& ownUser) {
  Statement s{QStringLiteral("select * from zjsz"), {}};
  if (ownUser) {
    // The user's name is bound as a value and never spliced into the SQL text.
    s.sql += QStringLiteral(" where 经手人=?");
    s.params << *ownUser;
  }
  s.sql += QStringLiteral(" order by id desc, 日期 desc");
  return s;
}

// The grouped flag is ignored for the Activity and Category kinds; those always list rows.
bool isGrouped(const Search& search) {
  return search.grouped && (search.kind == SearchKind::Income || search.kind == SearchKind::Expense ||
                            search.kind == SearchKind::Both);
}

QString periodWord(analysis::PeriodKind kind, const QString& monthText, const QString& yearText) {
  switch (kind) {
    case analysis::PeriodKind::Day:
      return QStringLiteral("日期");
    case analysis::PeriodKind::Month:
      // The month or year is used as typed, so " 3 " gives "3月".
      return monthText.trimmed() + QStringLiteral("月");
    case analysis::PeriodKind::Year:
      return yearText.trimmed() + QStringLiteral("年");
    case analysis::PeriodKind::Range:
      return QStringLiteral("时间段");
    case analysis::PeriodKind::AllTime:
      return {};
  }
  // Reached only for a value outside the five named kinds.
  return {};
}

Statement searchStatement(const Search& search, const QString& sumField) {
  analysis::SqlFragment cond =
      analysis::PeriodFragment(search.period, QStringLiteral("日期"), analysis::PeriodScope::InPeriod);
  Statement s;
  s.params = cond.params;
  // A reference, so every append below goes into the fragment that PeriodFragment opened.
  QString& where = cond.text;
  if (!search.partner.trimmed().isEmpty())
    db::appendLikeContains(where, s.params, QStringLiteral("往来单位"), search.partner.trimmed());
  if (!search.handler.trimmed().isEmpty())
    db::appendLikeContains(where, s.params, QStringLiteral("经手人"), search.handler.trimmed());
  // A named warehouse must match exactly, while partner and handler match as contained text.
  if (!warehouses::isAll(search.warehouse)) {
    where += QStringLiteral(" and 仓库=?");
    s.params << search.warehouse.trimmed();
  }
  const QString activity = QStringLiteral("活动名称");
  switch (search.kind) {
    case SearchKind::Income:
      where += QStringLiteral(" and (活动名称 like ? or 活动名称 like ?)");
      // Income also takes 银行存入, whose text has 存入 and not 收入.
      s.params << QStringLiteral("%收入%") << QStringLiteral("%存入%");
      break;
    case SearchKind::Expense:
      where += QStringLiteral(" and 活动名称 like ?");
      s.params << QStringLiteral("%支出%");
      break;
    // Both adds no condition, so all rows that pass the other filters are listed.
    case SearchKind::Both:
      break;
    case SearchKind::Activity:
      // Matching as contained text, the item box finds the label "员工工资(经营支出)" from "员工工资".
      db::appendLikeContains(where, s.params, activity, search.activity.trimmed());
      break;
    case SearchKind::Category:
      // A category is found inside the label's parentheses, because a row keeps the label as text.
      db::appendLikeContains(where, s.params, activity, search.category.trimmed());
      break;
  }
  if (search.ownUser) {
    where += QStringLiteral(" and 经手人=?");
    s.params << *search.ownUser;
  }
  // The grouped form has no order by and gives one row per distinct 活动名称.
  if (isGrouped(search))
    s.sql = QStringLiteral("select 活动名称, sum(金额) as ") + quotedName(sumField) +
            QStringLiteral(" from zjsz where (1=1)") + where + QStringLiteral(" group by 活动名称");
  else
    s.sql = QStringLiteral("select * from zjsz where (1=1)") + where +
            QStringLiteral(" order by id desc, 日期 desc");
  return s;
}

// Day and Range titles come from the period's own dates. The other kinds use the word: "3月" gives
// "3月金额", and all time, whose word is empty, gives "金额".
QString groupedSumTitle(const analysis::Period& period, const QString& word) {
  const QString format = QStringLiteral("yyyy-MM-dd");
  switch (period.kind) {
    case analysis::PeriodKind::Day:
      return period.day.toString(format) + QStringLiteral("金额");
    case analysis::PeriodKind::Range:
      return period.from.toString(format) + QStringLiteral("至") + period.to.toString(format) +
             QStringLiteral("金额");
    default:
      return word + QStringLiteral("金额");
  }
}

QStringList searchPartners(db::Connection& conn) {
  // union also removes a name that is in both tables or repeated.
  return conn.textColumn(QStringLiteral(
      "select peocode from KhGHS where peotype='3' union select 往来单位 from zjsz group by 往来单位"));
}

QStringList otherPartners(db::Connection& conn, const QString& containing) {
  QString sql = QStringLiteral("select peocode from KhGHS where peotype='3'");
  db::Params params;
  if (!containing.trimmed().isEmpty())
    db::appendLikeContains(sql, params, QStringLiteral("peocode"), containing.trimmed());
  // The partners come in peoid order.
  sql += QStringLiteral(" order by peoid");
  return conn.textColumn(sql, params);
}

QStringList yearsOfMonthSearch(db::Connection& conn) { return analysis::PeriodYears(conn); }

QStringList yearsOfYearSearch(db::Connection& conn) {
  // Only the first four characters of each 入库日期 count, and only when they are all digits, so a
  // null or malformed date adds no year. Sorting the text puts four-digit years in numeric order.
  return conn.textColumn(
      QStringLiteral("select y from (select distinct substr(入库日期, 1, 4) as y from ypRk) "
                     "where y glob '[0-9][0-9][0-9][0-9]' order by y"));
}

}  // namespace incomebook
