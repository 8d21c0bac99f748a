/*
 * Imports the rows of a spreadsheet's first worksheet into one table described by a template
 * SELECT statement, and builds the sample sheets that go with the templates. parseTemplate turns
 * the statement into a table and fields (shown name and column); findHeader finds the header among
 * sheet rows 1 to 5 and pairs sheet columns with fields. importWorkbook then reads the remaining
 * rows one by one, fills defaults, applies the trade, partner, warehouse, stock and date rules,
 * and writes each row either through a gate (partners, zjsz, ckdb) or as a prepared INSERT, all in
 * one transaction that ends with a DRBG report row. sampleQuery and SampleRows tag an example row
 * with a check code so an unchanged example is skipped on import.
 */
#include "accounts/excel_import.h"

#include <QCryptographicHash>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "accounts/income_book.h"
#include "core/bulk_lines.h"
#include "core/fieldrules.h"
#include "core/messagetexts.h"
#include "core/partners.h"
#include "goods/entrystore.h"
#include "goods/fieldvalues.h"
#include "goods/linegate.h"
#include "goods/money.h"
#include "goods/rules_productkey.h"
#include "goods/rules_stock.h"
#include "platform/db/dates.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/storage_rules.h"
#include "platform/db/typed_statement.h"
#include "platform/decimal.h"
#include "platform/spreadsheet/workbook.h"
#include "stock/transfer_rules.h"

namespace excelimport {
namespace {

const QString kQuantity = QStringLiteral("数量");
const QString kUnitPrice = QStringLiteral("单价");
const QString kDate = QStringLiteral("日期");
const QString kShortName = QStringLiteral("简称");
const QString kCode = QStringLiteral("商品编码");
const QString kClass = QStringLiteral("商品大类");
const QString kName = QStringLiteral("商品名称");
const QString kTotal = QStringLiteral("合计");
const QString kPaid = QStringLiteral("已付金额");
const QString kOwed = QStringLiteral("欠款金额");
const QString kWarehouse = QStringLiteral("仓库");
const QString kUnknown = QStringLiteral("未知");
const QString kSize = QStringLiteral("商品规格");
const int kReportLength = 200;  // DRBG.导入报告 is varchar(200)
const int kGaugeRows = 1000;    // the gauge's share of the rows, in steps

// A field or header cell with one of these names is never paired with a sheet column, never passed
// to the partner gate and never inserted, so the ids are always left to the table.
bool neverMatched(const QString& name) {
  return name == QLatin1String("ID") || name == QLatin1String("id") || name == QLatin1String("peoHYid");
}

// findHeader uses this to pair a field with a header that only shares a word with it, such as 进货数量
// with a column headed 数量.
bool bothContain(const QString& a, const QString& b, const QString& part) {
  return a.contains(part) && b.contains(part);
}

// Quotes an identifier for SQL and doubles any inner quote: a"b becomes "a""b".
QString quoted(const QString& name) { return QLatin1Char('"') + QString(name).replace('"', "\"\"") + '"'; }

// Amount texts as exact 4-decimal values.
std::optional<qint64> amount(const QString& text) {
  return money::scaled(money::normaliseDecimalPoint(text));
}

// On a line whose total is below zero, a positive paid or owed amount is made negative so it
// carries the total's sign. Zero, negative or unparsable values, and any value on a total that is
// not below zero, come back unchanged. Example: total −100 and paid "30" gives −30 in
// money::scaledText form.
QString negatedIfPositive(const QString& value, bool totalBelowZero) {
  const auto v = amount(value);
  if (!totalBelowZero || !v || *v <= 0) return value;
  return money::scaledText(-*v);
}

// Only the first separator found, in the order '/', '\\', '.', is replaced, and every copy of it
// is replaced: "1/2.3" becomes "1-2.3".
QString dateSeparatorsFixed(QString cell) {
  for (QChar sep : {QChar('/'), QChar('\\'), QChar('.')}) {
    if (cell.contains(sep)) return cell.replace(sep, QLatin1Char('-'));
  }
  return cell;
}

using ColumnKind = fieldvalues::Kind;
using fieldvalues::kindOf;

// The stored value of a non-empty text, or an invalid QVariant when it does not convert.
QVariant storedValue(ColumnKind kind, const QString& text) { return fieldvalues::fromText(kind, text); }

struct Report {
  QString summary, unknownDetail, failedDetail;
};

// Only the summary is cut to kReportLength; the detail texts are written whole.
void insertReport(db::Connection& conn, const QDateTime& now, const Report& r) {
  conn.executeNative(
      QStringLiteral("INSERT INTO DRBG (导入日期,导入报告,未知详情,失败详情) VALUES (?,?,?,?)"),
      {db::dateText(now), r.summary.left(kReportLength), r.unknownDetail, r.failedDetail});
}

// A report written on its own (the import itself wrote nothing). Empty when it was
// written, else the words the message to the user ends with.
QString writeReportAlone(db::Connection& conn, const QDateTime& now, const Report& r) {
  try {
    db::Transaction tx(conn);
    insertReport(conn, now, r);
    tx.commit();
    return {};
  } catch (const db::Error& e) {
    return QStringLiteral("\n导入报告未能写入：") + e.message();
  }
}

// Only the first worksheet is read: a sheet without rows to import says which it was.
QString nothingToImport(const spreadsheet::Workbook& book, bool headerFound) {
  const QString sheet = book.sheetName().isEmpty() ? QStringLiteral("第一个工作表")
                                                   : QStringLiteral("第一个工作表“%1”").arg(book.sheetName());
  return QStringLiteral("EXCEL文件中只读取") + sheet +
         (headerFound ? QStringLiteral("，它在标题行之后没有数据行") : QStringLiteral("，它没有任何内容")) +
         QStringLiteral("，没有导入任何记录");
}

// The gauge maximum is kept even on a stop, so the caller's gauge keeps its scale.
Outcome stopped(const QString& message, int gaugeMaximum) {
  Outcome o;
  o.kind = Outcome::Kind::Stopped;
  o.message = message;
  o.gaugeMaximum = gaugeMaximum;
  return o;
}

// The no-negative-stock rule for one imported goods line against the stock as the rows
// before it left it; an empty warehouse is held against all warehouses together.
std::optional<QString> goodsStockRefusal(db::Connection& conn, trade::Direction direction,
                                         const trade::ProductKey& key, const QString& warehouse,
                                         const QString& field, const QString& quantity) {
  // The check goes through trade::stockShortfall on the same connection, so the stock it sees
  // already includes the lines written earlier in this import's transaction. The refusal names the
  // field, the amount lowered and the stock found, and ends with the sale or the purchase return
  // it forbids.
  const std::optional<qint64> units = amount(quantity.trimmed());
  if (!units) return std::nullopt;  // refused as no number when it is stored
  const QString where = warehouse.isEmpty() ? QStringLiteral("所有仓库") : warehouse;
  const trade::StockMove move = trade::lineMove(direction, key, where, money::fromUnits(*units));
  const std::optional<trade::StockShortfall> shortfall = trade::stockShortfall(conn, {move});
  if (!shortfall) return std::nullopt;
  return field + shortfall->lowering + QStringLiteral("大于") + where + QStringLiteral("的库存数") +
         shortfall->stock +
         (direction == trade::Direction::Out ? QStringLiteral(",不能销售出货")
                                             : QStringLiteral(",不能采购退货"));
}

// A transfer row as the transfer gate takes it, from the template's fields by name;
// nothing when its date is no date.
std::optional<transfer::TransferInput> transferRow(const Template& t, const QStringList& values) {
  // Looks up a field by its shown name (the alias), taking the first match. A name the template
  // lacks gives an empty text.
  const auto value = [&](const char* name) {
    for (int f = 0; f < t.fields.size(); ++f)
      if (t.fields[f].name == QString::fromUtf8(name)) return values[f];
    return QString();
  };
  transfer::TransferInput row;
  row.source = value("调出仓库");
  row.destination = value("调入仓库");
  const QString dateText = value("调拨日期");
  row.date = db::parseDateText(dateText).date();
  if (!row.date.isValid()) return std::nullopt;
  row.quantity = value("调拨数量");
  row.price = value("调拨单价");
  row.productClass = value("商品大类");
  row.name = value("商品名称");
  row.spec = value("商品规格");
  row.code = value("商品编码");
  row.handler = value("经手人");
  row.remark = value("备注");
  return row;
}

// The value of the template's column (not its alias), or an empty text.
QString byColumn(const Template& t, const QStringList& values, const QString& column) {
  for (int f = 0; f < t.fields.size(); ++f)
    if (t.fields[f].column.compare(column, Qt::CaseInsensitive) == 0) return values[f];
  return {};
}

// A partner row as the partner gate takes it: every KhGHS text column the template fills.
partners::Partner partnerRow(const Template& t, const QStringList& values, int partnerType) {
  partners::Partner p;
  p.type = partners::PartnerType(partnerType);
  for (int f = 0; f < t.fields.size(); ++f)
    if (t.fields[f].column.compare(QLatin1String("peotype"), Qt::CaseInsensitive) != 0 &&
        !neverMatched(t.fields[f].column))
      p.texts.append({t.fields[f].column, values[f]});
  return p;
}

// A book row as the book's gate takes it; nothing when its date is no date.
std::optional<incomebook::Entry> bookRow(const Template& t, const QStringList& values) {
  incomebook::Entry e;
  e.dateText = byColumn(t, values, QStringLiteral("日期"));
  e.date = db::parseDateText(e.dateText).date();
  // An empty date text is let through for the book's gate to judge; only a non-empty text that
  // does not parse is refused here.
  if (!e.dateText.isEmpty() && !e.date.isValid()) return std::nullopt;
  e.activity = byColumn(t, values, QStringLiteral("活动名称"));
  e.partner = byColumn(t, values, QStringLiteral("往来单位"));
  e.amount = byColumn(t, values, QStringLiteral("金额"));
  e.handler = byColumn(t, values, QStringLiteral("经手人"));
  e.warehouse = byColumn(t, values, QStringLiteral("仓库"));
  e.memo = byColumn(t, values, QStringLiteral("备注"));
  return e;
}

// The refusal of a row whose date is no date.
QString invalidDate(const Template& t, const QStringList& values) {
  // Names the first field whose name contains 日期, with the value as given. A template with no such
  // field is reported as an empty date.
  const int f = t.fieldContaining(kDate);
  if (f < 0) return QStringLiteral("日期为空");
  return t.fields[f].name + QStringLiteral("的值\"") + values[f] + QStringLiteral("\"无效");
}

// Writes a partner, book or transfer row through its gate (which throws gate::Refused);
// the refusal of a row whose date is no date, or empty when written.
QString writeByGate(db::Connection& conn, const Template& t, const QStringList& values,
                    const Options& options) {
  // The partner type is tested first, so a partner import goes to the partner gate whatever its
  // table. After zjsz, every other table is treated as a transfer; importWorkbook only calls this
  // for partner, zjsz and ckdb rows.
  if (options.partnerType != 0) {
    partners::addPartner(conn, partnerRow(t, values, options.partnerType), options.actor);
  } else if (t.table.compare(QLatin1String("zjsz"), Qt::CaseInsensitive) == 0) {
    const std::optional<incomebook::Entry> row = bookRow(t, values);
    if (!row) return invalidDate(t, values);
    incomebook::importEntry(conn, *row, options.actor);
  } else {
    const std::optional<transfer::TransferInput> row = transferRow(t, values);
    if (!row) return invalidDate(t, values);
    transfer::importTransfer(conn, *row, options.actor);
  }
  return {};
}

}  // namespace

bool Template::hasField(const QString& name) const {
  return std::any_of(fields.begin(), fields.end(), [&](const TemplateField& f) { return f.name == name; });
}

// Substring match on the shown name, starting at `from`; returns −1 when no field matches.
int Template::fieldContaining(const QString& part, int from) const {
  for (int i = from; i < fields.size(); ++i)
    if (fields[i].name.contains(part)) return i;
  return -1;
}

// The pattern skips an optional "top N" and takes everything up to the first " from " as the field
// list, and the identifier after it as the table. The list is split on commas. "*" expands to
// every column of the table, "x as y" gives the name y for the column x, and any other item is
// both the name and the column. Returns nothing when the statement does not match or the table
// does not exist.
std::optional<Template> parseTemplate(db::Connection& conn, const QString& sql) {
  static const QRegularExpression statement(
      QStringLiteral(R"(^\s*select\s+(?:top\s+\d+\s+)?(.*?)\s+from\s+([A-Za-z_][A-Za-z0-9_]*))"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression alias(QStringLiteral(R"(^(\S+)\s+as\s+(\S+)$)"),
                                        QRegularExpression::CaseInsensitiveOption);
  const auto m = statement.match(sql);
  if (!m.hasMatch()) return std::nullopt;
  Template t;
  t.table = m.captured(2);
  if (!conn.hasTable(t.table)) return std::nullopt;
  for (const QString& raw : m.captured(1).split(QLatin1Char(','))) {
    // simplified() collapses runs of spaces, so "入库日期  as 进货日期" still matches the single-space
    // alias pattern.
    const QString item = raw.simplified();
    if (item.isEmpty()) continue;
    if (item == QLatin1String("*")) {
      for (const db::ColumnInfo& c : conn.columns(t.table)) t.fields.append({c.name, c.name});
      continue;
    }
    const auto a = alias.match(item);
    if (a.hasMatch())
      t.fields.append({a.captured(2), a.captured(1)});
    else
      t.fields.append({item, item});
  }
  return t;
}

// Moves a leading "top N" to a trailing LIMIT for SQLite: "select top 1 * from zjsz" becomes
// "SELECT * from zjsz LIMIT 1". Any other statement is returned unchanged.
QString sqliteTemplateSql(const QString& sql) {
  static const QRegularExpression top(QStringLiteral(R"(^\s*select\s+top\s+(\d+)\s+)"),
                                      QRegularExpression::CaseInsensitiveOption);
  const auto m = top.match(sql);
  if (!m.hasMatch()) return sql;
  return QStringLiteral("SELECT ") + sql.mid(m.capturedEnd()).trimmed() + QStringLiteral(" LIMIT ") +
         m.captured(1);
}

QString sampleNoteTitle() { return QStringLiteral("说明"); }

QString sampleRowMark() { return QStringLiteral("示例行：导入时不读此行"); }

QString sampleCheckTitle() { return QStringLiteral("示例校验码"); }

namespace {

// The fields a sample sheet shows: the statement's own columns, without the ids and the
// partner type (the spreadsheet export leaves those out).
bool inSample(const QString& name) {
  return !name.isEmpty() && !neverMatched(name) &&
         name.compare(QLatin1String("peotype"), Qt::CaseInsensitive) != 0 && name != QLatin1String("peoid") &&
         name != QLatin1String("PID") && name != QStringLiteral("是否出库");
}

// A value as a sheet holds it, for comparing: numbers in their shortest form, yes and no
// as 是 and 否.
QString sampleValue(const QString& text) {
  const QString t = text.trimmed();
  if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return QStringLiteral("是");
  if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return QStringLiteral("否");
  if (const std::optional<double> v = fieldrules::number(t)) return decimal::shortest(*v);
  return t;
}

// The check code of an example: its values under the template's field names.
QString sampleCode(const Template& t, const std::function<QString(const QString&)>& valueOf) {
  // Each sample field adds its name, a 0x1F separator, its normalised value and a 0x1E separator,
  // in template order. The code is the first 8 hex digits of the SHA-1, in upper case. Because it
  // depends only on names and values, the same example gives the same code whatever the column
  // order of the sheet.
  QByteArray joined;
  for (const TemplateField& f : t.fields) {
    if (!inSample(f.name)) continue;
    joined += f.name.toUtf8() + '\x1f' + sampleValue(valueOf(f.name)).toUtf8() + '\x1e';
  }
  return QString::fromLatin1(
      QCryptographicHash::hash(joined, QCryptographicHash::Sha1).toHex().left(8).toUpper());
}

}  // namespace

// Strips the leading select (and any "top N"), wraps the rest as a subquery, filters partner
// templates by peotype and limits the result to one row. The parameters are bound in the order
// their placeholders appear: note mark, check code, then the peotype filter.
SampleQuery sampleQuery(db::Connection& conn, const QString& templateSql, int partnerType) {
  static const QRegularExpression top(QStringLiteral(R"(^\s*select\s+(?:top\s+\d+\s+)?)"),
                                      QRegularExpression::CaseInsensitiveOption);
  const auto m = top.match(templateSql);
  const QString body = m.hasMatch() ? templateSql.mid(m.capturedEnd()) : templateSql;
  QString from = QStringLiteral(" FROM (SELECT ") + body + QLatin1Char(')');
  db::Params filter;
  if (partnerType != 0) {
    from += QStringLiteral(" WHERE peotype = ?");
    filter << QString::number(partnerType);
  }
  from += QStringLiteral(" LIMIT 1");
  // The example's values as the sheet will show them, for its check code.
  QString code;
  // When the template does not parse or the table has no row to show, the code stays empty.
  if (const std::optional<Template> t = parseTemplate(conn, templateSql)) {
    db::Query example(&conn);
    example.open(QStringLiteral("SELECT *") + from, filter);
    if (!example.isEmpty()) {
      code = sampleCode(*t, [&](const QString& name) {
        const int f = example.fieldIndex(name);
        if (f < 0 || example.isNull(0, f)) return QString();
        // Boolean columns are shown as 是 or 否, matching how sampleValue reads the same cell back
        // from the sheet.
        if (example.fieldKind(f) == db::ColumnKind::Boolean)
          return example.number(0, f) != 0 ? QStringLiteral("是") : QStringLiteral("否");
        return example.text(0, f);
      });
    }
  }
  SampleQuery q;
  q.sql = QStringLiteral("SELECT *, ? AS \"") + sampleNoteTitle() + QStringLiteral("\", ? AS \"") +
          sampleCheckTitle() + QLatin1Char('"') + from;
  q.params << sampleRowMark() << code;
  q.params << filter;
  return q;
}

// Stores, for each sample field, its 1-based sheet column, or 0 when the header lacks that name
// (indexOf's −1 plus 1). checkColumn_ is 0 when the header has no check-code column.
SampleRows::SampleRows(const Template& t, const spreadsheet::SheetRow& headerRow) : t_(t) {
  for (const TemplateField& f : t.fields) {
    if (!inSample(f.name)) continue;
    const qsizetype at = headerRow.cells.indexOf(f.name);
    columns_.append({f.name, int(at) + 1});
  }
  checkColumn_ = int(headerRow.cells.indexOf(sampleCheckTitle())) + 1;
}

// A row is an example only if one of its cells holds the mark. Without a check column, every
// marked row counts as untouched. Otherwise the code is recomputed from the row's values under the
// same field names, so changing any sample value makes the codes differ and the row is imported.
bool SampleRows::isUntouchedExample(const spreadsheet::SheetRow& row) const {
  const QString mark = sampleRowMark();
  if (std::none_of(row.cells.begin(), row.cells.end(), [&](const QString& c) { return c.trimmed() == mark; }))
    return false;
  if (checkColumn_ == 0) return true;
  const QString code = sampleCode(t_, [&](const QString& name) {
    for (const auto& [field, column] : columns_)
      if (field == name) return column > 0 ? row.text(column) : QString();
    return QString();
  });
  return row.text(checkColumn_).trimmed() == code;
}

// Return templates select lines with a negative quantity and new lines those with a quantity not
// below zero. The aliases provide the header names the sheet must carry.
QString purchaseTemplate(bool returns) {
  return returns ? QStringLiteral(
                       "select top 1  id,商品大类,商品名称,商品规格,商品编码,入库日期 as 退货日期,"
                       "入库数量 as 退货数量,入库单价 as 退货单价, 合计 , 已付金额,欠款金额,供货商,仓库,"
                       "入库人 as 退货人,单据号,备注  from yprk   where   入库数量<0")
                 : QStringLiteral(
                       "select top 1  id,商品大类,商品名称,商品规格,商品编码,  入库日期 as 进货日期,"
                       "入库数量 as 进货数量,入库单价 as 进货单价, 合计, 已付金额,欠款金额,供货商,仓库,"
                       "入库人 as 进货人,单据号,备注  from yprk  where   入库数量>=0");
}

QString salesTemplate(bool returns) {
  return returns ? QStringLiteral(
                       "SELECT top 1 id,商品大类,商品名称,商品规格,商品编码,   出库日期 as 退货日期,"
                       "出库数量 as 退货数量,出库单价 as 退货单价,合计 ,已付金额,欠款金额,客户,仓库,"
                       "出库人 as 退货人,单据号,备注  from ypck  where   出库数量< 0")
                 : QStringLiteral(
                       "SELECT top 1 id,商品大类,商品名称,商品规格,商品编码,   出库日期 as 出货日期,"
                       "出库数量 as 出货数量,出库单价 as 出货单价,合计, 已付金额,欠款金额,客户,仓库,"
                       "出库人 as 出货人,单据号,备注  from ypck where     出库数量>= 0 ");
}

QString bookTemplate() { return QStringLiteral("SELECT top 1 *   from zjsz"); }

// partnerKind prefixes the short-name alias, so 客户 gives the header 客户简称.
QString partnerTemplate(const QString& partnerKind) {
  return QStringLiteral("select top 1 Peocode as ") + partnerKind + QStringLiteral("简称,peotype,") +
         QStringLiteral(" PeoContPeoname as 主联系人,PeoCompanyname as 公司名,") +
         QStringLiteral(" PeoTel as 联系电话,Peomobil as 手机, PeoEmail as 电子邮箱, ") +
         QStringLiteral(" Peofax as 传真,PeoAddr as 通讯地址 , Peopostcode as 邮编,") +
         QStringLiteral(" Peosex as 性别,Peojob as 职务,PeoQQ as QQMSN,Peowww as 网址,") +
         QStringLiteral(" Peoywy as 业务员, PeoMemo as 备注 from KhGHS ");
}

QString partnerWord(int partnerType) {
  switch (partnerType) {
    case 1:
      return QStringLiteral("客户");
    case 2:
      return QStringLiteral("供货商");
    case 3:
      return QStringLiteral("往来单位");
    default:
      return {};
  }
}

// These are the fields shown with "(*)" in the field list. 会员单价 is left out even though it
// contains 单价.
bool isMarkedField(const QString& name) {
  return name == kClass || name == kName || name == kCode || name == QStringLiteral("商品规格") ||
         name.contains(kQuantity) || (name.contains(kUnitPrice) && name != QStringLiteral("会员单价")) ||
         name.contains(kShortName) || name == QStringLiteral("会员卡号") ||
         name == QStringLiteral("会员名称");
}

QString fieldListText(const Template& t) {
  QStringList names;
  for (const TemplateField& f : t.fields) {
    if (f.name.isEmpty() || f.name == QLatin1String("peotype") || neverMatched(f.name)) continue;
    names << (isMarkedField(f.name) ? f.name + QStringLiteral("(*)") : f.name);
  }
  return names.join(QLatin1Char(','));
}

// Scans only sheet rows numbered 1 to 5. The first row with at least one exact match becomes the
// header, dataStart is set to the next row number, and the scan stops after that row. Loose
// matches on 数量, 价格 or 日期 are collected as candidates along the way.
Header findHeader(const QList<spreadsheet::SheetRow>& firstRows, const Template& t) {
  Header h;
  qsizetype columns = 0;
  // The widest of the first rows sets how many columns are compared.
  for (const spreadsheet::SheetRow& r : firstRows) columns = std::max(columns, r.cells.size());
  struct Found {
    ColumnMatch match;
    bool exact;
  };
  QList<Found> found;
  QSet<int> exactFields;
  for (const spreadsheet::SheetRow& r : firstRows) {
    if (r.number < 1 || r.number > 5) continue;
    for (int f = 0; f < t.fields.size(); ++f) {
      const QString& field = t.fields[f].name;
      if (field.isEmpty() || neverMatched(field)) continue;
      for (int c = 1; c <= int(columns); ++c) {
        const QString cell = r.text(c);
        if (cell.isEmpty() || neverMatched(cell)) continue;
        if (cell == field) {
          found.append({{f, c}, true});
          exactFields.insert(f);
          ++h.exactMatches;
          h.dataStart = r.number + 1;
        } else if (bothContain(field, cell, kQuantity) || bothContain(field, cell, QStringLiteral("价格")) ||
                   bothContain(field, cell, kDate)) {
          found.append({{f, c}, false});
        }
      }
    }
    if (h.dataStart != 0) break;
  }
  // With no exact match anywhere, dataStart stays 0 and matches stays empty; importWorkbook stops
  // on that.
  if (h.dataStart == 0) return h;
  // A column headed with the field's own name is the field's: another column that only
  // shares 数量, 价格 or 日期 with it (a stock count, a production date) would overwrite
  // its value row by row.
  for (const Found& m : found)
    if (m.exact || !exactFields.contains(m.match.field)) h.matches.append(m.match);
  return h;
}

QString missingColumnMessage(const Template& t, const Header& h, const Options& options) {
  // Tells whether any matched column serves a field whose name passes `test`.
  auto recorded = [&](const std::function<bool(const QString&)>& test) {
    return std::any_of(h.matches.begin(), h.matches.end(),
                       [&](const ColumnMatch& m) { return test(t.fields[m.field].name); });
  };
  const QString tail = QStringLiteral("，请先在EXCEL中增加此列名后，再重新导入");
  auto quotedMissing = [&](const QString& n) { return QStringLiteral("EXCEL中缺少列名\"") + n + '"' + tail; };
  // Product templates need all four product columns, and the first one missing, in this order, is
  // the one reported.
  if (t.hasField(kClass)) {
    for (const QString& n : {kClass, kName, QStringLiteral("商品规格"), kCode})
      if (!recorded([&](const QString& f) { return f == n; })) return quotedMissing(n);
  }
  if (t.fieldContaining(kShortName) >= 0 &&
      !recorded([](const QString& f) { return f.contains(kShortName); }))
    return QStringLiteral("EXCEL中缺少列名") + partnerWord(options.partnerType) + kShortName + tail;
  // Only trade imports need a quantity column and the unit-price columns their template carries.
  if (options.isTrade) {
    const int q = t.fieldContaining(kQuantity);
    if (q >= 0 && !recorded([](const QString& f) { return f.contains(kQuantity); }))
      return QStringLiteral("EXCEL中缺少列名") + t.fields[q].name + tail;
    for (const QString& p :
         {QStringLiteral("进货单价"), QStringLiteral("退货单价"), QStringLiteral("出货单价")}) {
      if (t.fieldContaining(p) >= 0 && !recorded([&](const QString& f) { return f.contains(p); }))
        return quotedMissing(p);
    }
  }
  return {};
}

// The path is cut from the front, behind "…", so the whole summary fits kReportLength. Example:
// with 150 characters of room and a 180-character path, the last 149 characters are kept. When
// there is no room at all, only "…" is left.
QString successReport(const QString& path, int imported, int skipped, int examples) {
  const QString head = QStringLiteral("导入");
  QString tail = QStringLiteral("文件,成功%1条,失败%2条.").arg(imported).arg(skipped);
  if (examples > 0) tail += QStringLiteral("未改动的示例行%1条未导入.").arg(examples);
  QString shownPath = path;
  const int room = kReportLength - head.size() - tail.size();
  if (shownPath.size() > room) shownPath = QStringLiteral("…") + shownPath.right(std::max(0, room - 1));
  return head + shownPath + tail;
}

QString cancelReport(int row, const QString& field) {
  return QStringLiteral("导入不成功,EXCEL第%1行有空白的").arg(row) + field;
}

QString cancelDetail(int row, const QString& field) {
  return QStringLiteral(" EXCEL第%1行记录").arg(row) + field +
         QStringLiteral("为空,导入取消,请在EXCEL中输入好后再导入;");
}

QString duplicatePartnerNote(int row, int partnerType, const QString& shortName, const QString& contact) {
  return QStringLiteral("EXCEL第%1行记录,").arg(row) + partnerWord(partnerType) + QStringLiteral("简称:\"") +
         shortName + QStringLiteral("\" 主联系人:\"") + contact + QStringLiteral("\",此联系人已存在,不导入");
}

// The gauge has kGaugeRows steps driven by book.progress(), plus one step for each exact header
// match once the header is found. A progress.step that returns false stops the import. Every stop
// after the transaction opens rolls back every row already written.
Outcome importWorkbook(db::Connection& conn, spreadsheet::Workbook& book, const QString& path,
                       const Template& t, const Options& options, const QDateTime& now,
                       const Progress& progress) {
  // The gauge follows the reading of the sheet; the field count is the header's share.
  const int gaugeMaximum = kGaugeRows + int(t.fields.size());
  int headerShare = 0;
  auto gaugeNow = [&] { return headerShare + int(book.progress() * kGaugeRows); };
  auto show = [&](int value) { return !progress.step || progress.step(value, gaugeMaximum); };
  const QString stoppedByUser = QStringLiteral("导入已取消，没有导入任何记录");
  if (!show(0)) return stopped(stoppedByUser, gaugeMaximum);

  // Rows 1 to 5 hold the header; the first row after them is kept for the data.
  QList<spreadsheet::SheetRow> firstRows;
  std::optional<spreadsheet::SheetRow> ahead;
  // Reads rows until the first one numbered above 5. That row is kept in `ahead` and handed out
  // first after the buffered rows, so no row is lost.
  for (spreadsheet::SheetRow r; book.nextRow(r);) {
    if (r.number > 5) {
      ahead = std::move(r);
      break;
    }
    firstRows.append(std::move(r));
  }
  if (!book.errorString().isEmpty()) return stopped(book.errorString(), gaugeMaximum);
  if (firstRows.isEmpty() && !ahead) return stopped(nothingToImport(book, false), gaugeMaximum);

  const Header header = findHeader(firstRows, t);
  spreadsheet::SheetRow headerRow;
  // headerRow stays empty when no header was found, and SampleRows then knows no columns.
  for (const spreadsheet::SheetRow& r : firstRows)
    if (r.number == header.dataStart - 1) headerRow = r;
  const SampleRows samples(t, headerRow);
  if (header.dataStart == 0)
    return stopped(
        QStringLiteral("EXCEL中缺少要导入的表格对应的列名(标题行)，请先在EXCEL中增加列名(标题行)后，"
                       "再重新导入"),
        gaugeMaximum);
  headerShare = header.exactMatches;
  if (!show(gaugeNow())) return stopped(stoppedByUser, gaugeMaximum);
  if (const QString missing = missingColumnMessage(t, header, options); !missing.isEmpty())
    return stopped(missing, gaugeMaximum);

  // Column kinds are keyed by lower-case name, and a field whose column is not in the table is
  // treated as Text.
  QHash<QString, ColumnKind> kinds;
  for (const db::ColumnInfo& c : conn.columns(t.table))
    kinds.insert(c.name.toLower(), kindOf(c.declaredType));
  auto kindOfField = [&](int f) { return kinds.value(t.fields[f].column.toLower(), ColumnKind::Text); };
  // Length limits apply to text columns only; the other columns keep 0.
  std::vector<int> lengthLimits(size_t(t.fields.size()), 0);
  for (int f = 0; f < t.fields.size(); ++f)
    if (kindOfField(f) == ColumnKind::Text)
      lengthLimits[size_t(f)] = fieldrules::maxLength(conn, t.table, t.fields[f].column);

  const QString today = db::dateText(now.date());
  const int quantityField = t.fieldContaining(kQuantity);
  // The first of these names present in the template, in this order, is the price field.
  int priceField = -1;
  for (const QString& p : {QStringLiteral("进货单价"), QStringLiteral("退货单价"), QStringLiteral("出货单价"),
                           QStringLiteral("商品单价")})
    if (priceField < 0) priceField = t.fieldContaining(p);
  // The last field whose name contains 日期 is the one later filled with today when it is still
  // empty.
  int lastDateField = -1;
  for (int f = 0; f < t.fields.size(); ++f)
    if (t.fields[f].name.contains(kDate)) lastDateField = f;
  const int shortNameField = t.fieldContaining(kShortName);
  int typeField = -1, contactField = -1;
  for (int f = 0; f < t.fields.size(); ++f) {
    if (t.fields[f].column.compare(QLatin1String("peotype"), Qt::CaseInsensitive) == 0) typeField = f;
    if (t.fields[f].column.compare(QLatin1String("PeoContPeoname"), Qt::CaseInsensitive) == 0)
      contactField = f;
  }
  auto indexOf = [&](const QString& name) {
    for (int f = 0; f < t.fields.size(); ++f)
      if (t.fields[f].name == name) return f;
    return -1;
  };
  const int totalField = indexOf(kTotal), paidField = indexOf(kPaid), owedField = indexOf(kOwed);
  const int warehouseField = indexOf(kWarehouse);
  const int sizeField = indexOf(kSize);
  const int classField = indexOf(kClass), nameField = indexOf(kName), codeField = indexOf(kCode);
  // Transfer, partner and book rows are written by their gates; goods lines below.
  const bool transfers = t.table.compare(QLatin1String("ckdb"), Qt::CaseInsensitive) == 0;
  const bool bookRows = t.table.compare(QLatin1String("zjsz"), Qt::CaseInsensitive) == 0;
  // Goods lines that lower a stock (sales, purchase returns) keep to it as 增加 does.
  std::optional<trade::Direction> goods;
  // A goods direction is set only for trade imports into ypck or yprk; it turns on the line gate,
  // the stock check and the clerk and partner fields.
  if (options.isTrade && t.table.compare(QLatin1String("ypck"), Qt::CaseInsensitive) == 0)
    goods = trade::Direction::Out;
  if (options.isTrade && t.table.compare(QLatin1String("yprk"), Qt::CaseInsensitive) == 0)
    goods = trade::Direction::In;
  bool checkStock = false;
  if (transfers || goods) {
    try {
      // The shop switch is read once for the whole import.
      checkStock = entry::shopForbidsNegativeStock(conn);
    } catch (const db::Error&) {
      checkStock = true;  // without the shop switch the safe side holds
    }
  }
  auto valueOf = [&](const QStringList& values, int f) { return f >= 0 ? values[f] : QString(); };
  // The goods line of a row, as the gate judges it.
  int clerkField = -1, partnerField = -1;
  if (goods) {
    const trade::GoodsTable& g = trade::goodsTable(*goods);
    for (int f = 0; f < t.fields.size(); ++f) {
      if (t.fields[f].column.compare(g.clerk, Qt::CaseInsensitive) == 0) clerkField = f;
      if (t.fields[f].column.compare(g.partner, Qt::CaseInsensitive) == 0) partnerField = f;
    }
  }
  // Each number carries its field's shown name, so the gate's messages name the sheet's own
  // headers.
  auto goodsLine = [&](const QStringList& values) {
    const auto number = [&](int f) {
      return linegate::ValueLine::Number{f >= 0 ? t.fields[f].name : QString(), valueOf(values, f)};
    };
    linegate::ValueLine line{number(quantityField),
                             number(priceField),
                             number(totalField),
                             number(paidField),
                             number(owedField),
                             valueOf(values, clerkField),
                             clerkField >= 0 ? t.fields[clerkField].name : QString(),
                             valueOf(values, partnerField),
                             partnerField >= 0 ? t.fields[partnerField].name : QString()};
    return line;
  };
  // A total the gate took as the exact product of price and quantity (and a paid amount
  // equal to it) may carry more than 4 decimals; it is stored as it stands.
  auto takenByTheGate = [&](const QStringList& values, int f) {
    // Only the total and paid fields of goods lines qualify, and only for numbers below
    // fieldrules::kLargestNumber in size. Such a value is then stored as a double instead of going
    // through the column kind's conversion.
    if (!goods || (f != totalField && f != paidField)) return false;
    const std::optional<double> v = fieldrules::number(values[f]);
    return v && std::fabs(*v) < fieldrules::kLargestNumber;
  };
  auto setValue = [&](QStringList& values, int f, const QString& v) {
    if (f >= 0) values[f] = v;
  };

  Outcome out;
  out.gaugeMaximum = gaugeMaximum;
  QSet<QString> knownWarehouses;
  QHash<QString, QString> partnersOfThisImport;  // lower-case short name -> contact
  QStringList failedNotes;

  // Rows are written as they are read, inside one transaction: a row that cannot be
  // taken, a stop by the user or a sheet that cannot be read on undoes them all.
  std::optional<db::Transaction> tx;
  // Goods lines are summed once at the end, set-wise, not row by row.
  std::optional<bulklines::LineWrite> lines;
  // Both guards are made before any row is read. If either fails, the import stops with nothing
  // written.
  try {
    tx.emplace(conn);
    lines.emplace(conn);
  } catch (const db::Error& e) {
    lines.reset();
    tx.reset();
    return stopped(texts::failureText(texts::kWriteFailed, e), gaugeMaximum);
  }
  // Each shape of row (the columns it fills) is prepared once.
  std::map<QString, std::unique_ptr<db::Statement>> inserts;
  // The counts and duplicate notes are cleared so the outcome reports nothing imported, and the
  // gauge is set back to 0.
  auto undo = [&] {
    // The statements go first; the transaction's guard then rolls back what was not
    // committed (a guard never throws).
    inserts.clear();
    lines.reset();
    tx.reset();
    out.imported = 0;
    out.skipped = 0;
    out.examples = 0;
    out.duplicateMessages.clear();
    if (progress.step) progress.step(0, gaugeMaximum);
  };
  // The report is written only after undo() has rolled back, in a transaction of its own, and the
  // outcome is Cancelled.
  auto cancel = [&](const QString& message, const Report& report) {
    undo();
    const QString unreported = writeReportAlone(conn, now, report);
    out.kind = Outcome::Kind::Cancelled;
    out.message = message + unreported;
    return out;
  };
  // A trailing full-width "！" from a gate message is dropped so the text fits the sentence.
  // Example: row 7 with "X" gives "检测到EXCEL第7行记录X,导入取消,请在EXCEL中改好后再导入;".
  auto refuseRow = [&](int y, QString what) {
    if (what.endsWith(QStringLiteral("！"))) what.chop(1);
    const QString detail = QStringLiteral(" EXCEL第%1行记录").arg(y) + what +
                           QStringLiteral(",导入取消,请在EXCEL中改好后再导入;");
    return cancel(QStringLiteral("检测到") + detail.trimmed(),
                  {QStringLiteral("导入不成功,EXCEL第%1行的").arg(y) + what, detail, {}});
  };
  auto abandon = [&](const QString& message) {
    undo();
    return stopped(message, gaugeMaximum);
  };

  // Holds the sheet row number only while that row is being written, so a db::Error names the row.
  // At 0 the failure is reported as the report's.
  int writingRow = 0;
  try {
    // The sheet's rows from the data start to the last used row; a row the sheet skips
    // is an empty one.
    int lastRead = header.dataStart - 1;
    qsizetype buffered = 0;
    // Buffered first rows from dataStart on come first, then the row kept in `ahead`, then the
    // rest of the book.
    auto nextSheetRow = [&](spreadsheet::SheetRow& r) {
      while (buffered < firstRows.size()) {
        r = firstRows[buffered++];
        if (r.number >= header.dataStart) return true;
      }
      if (ahead) {
        r = std::move(*ahead);
        ahead.reset();
        return true;
      }
      return book.nextRow(r);
    };
    spreadsheet::SheetRow sheetRow;
    const spreadsheet::SheetRow emptyRow;
    while (nextSheetRow(sheetRow)) {
      // Gaps in the row numbers are walked as empty rows. With rows 3 and 6 read, rows 4 and 5 get
      // the defaults, and an empty matched 简称 or 商品编码 field on them cancels the import. Blank rows
      // after the last used row are never reached.
      for (int y = lastRead + 1; y <= sheetRow.number; ++y) {
        const spreadsheet::SheetRow& source = y == sheetRow.number ? sheetRow : emptyRow;
        if (samples.isUntouchedExample(source)) {
          ++out.examples;
          continue;
        }
        // The gauge is updated, and a stop by the user checked, every 256 rows.
        if ((y & 255) == 0 && !show(gaugeNow())) return abandon(stoppedByUser);

        QStringList values(t.fields.size());
        for (const ColumnMatch& m : header.matches) {
          const QString& field = t.fields[m.field].name;
          const QString cell = source.text(m.column).trimmed();
          QString& value = values[m.field];
          if (!cell.isEmpty()) {
            // For returns, quantity and total cells are negated by a leading '-' unless they
            // already contain one: "5" becomes "-5".
            if (options.isReturn && (field.contains(kQuantity) || field.contains(kTotal)) &&
                !cell.contains(QLatin1Char('-')))
              value = QLatin1Char('-') + cell;
            else if (field.contains(kDate))
              value = dateSeparatorsFixed(cell);
            else
              value = cell;
            continue;
          }
          // Empty cells get defaults: quantity and price 0, dates today, class and name 未知. Short
          // names and codes have no default and cancel the import.
          value.clear();
          if (field.contains(kQuantity) || field.contains(kUnitPrice)) value = QStringLiteral("0");
          if (field.contains(kDate)) value = today;
          if (field == kClass || field == kName) value = kUnknown;
          if (field.contains(kShortName) || field.contains(kCode)) {
            return cancel(QStringLiteral("检测到EXCEL第%1行记录").arg(y) + field +
                              QStringLiteral("为空,导入取消,请在EXCEL中输入好后再导入;"),
                          {cancelReport(y, field), cancelDetail(y, field), {}});
          }
        }

        // A partner is a duplicate if its short name was already taken earlier in this import
        // (compared in lower case) or if KhGHS already holds that code with that type. A duplicate
        // row is skipped, not cancelled: its note goes to the failure detail, and its text after
        // the first comma to duplicateMessages.
        if (options.partnerType != 0) {
          if (typeField >= 0) values[typeField] = QString::number(options.partnerType);
          const QString shortName = shortNameField >= 0 ? values[shortNameField] : QString();
          QString contact;
          bool duplicate = false;
          if (auto earlier = partnersOfThisImport.constFind(shortName.toLower());
              earlier != partnersOfThisImport.cend()) {
            duplicate = true;
            contact = *earlier;
          } else {
            db::TypedStatement st(
                conn,
                QStringLiteral("SELECT PeoContPeoname FROM KhGHS WHERE Peocode = ? AND Peotype = ? LIMIT 1"),
                {shortName, QString::number(options.partnerType)});
            if (st.step()) {
              duplicate = true;
              contact = st.text(0);
            }
          }
          if (duplicate) {
            const QString note = duplicatePartnerNote(y, options.partnerType, shortName, contact);
            failedNotes << note;
            out.duplicateMessages << note.mid(note.indexOf(QLatin1Char(',')) + 1);
            ++out.skipped;
            continue;
          }
          partnersOfThisImport.insert(shortName.toLower(),
                                      contactField >= 0 ? values[contactField] : QString());
        }

        if (options.isTrade) {
          // The total is computed from price and quantity only when its cell is empty.
          if (totalField >= 0 && values[totalField].isEmpty() && quantityField >= 0 && priceField >= 0) {
            if (auto total = entry::lineTotal(values[priceField], values[quantityField]))
              values[totalField] = *total;
          }
          std::optional<qint64> total;
          if (totalField >= 0) total = amount(values[totalField]);
          const bool totalBelowZero = total && *total < 0;
          if (paidField >= 0) {
            // A missing paid amount is the total as it stands when no owed amount is given, and
            // otherwise total minus owed: total 100 and owed 30 give paid 70.
            if (values[paidField].isEmpty() && totalField >= 0) {
              if (owedField < 0 || values[owedField].isEmpty()) {
                values[paidField] = values[totalField];  // paid in full: the total as it stands
              } else if (const auto owed = amount(values[owedField]); total && owed) {
                values[paidField] = money::scaledText(*total - *owed);
              }
            }
            values[paidField] = negatedIfPositive(values[paidField], totalBelowZero);
          }
          if (owedField >= 0) {
            // A missing owed amount is total minus paid, counting paid as 0 when the template has
            // no paid field; either side that does not parse leaves it empty.
            if (values[owedField].isEmpty() && totalField >= 0) {
              const auto paid = paidField >= 0 ? amount(values[paidField]) : qint64(0);
              if (total && paid) values[owedField] = money::scaledText(*total - *paid);
            }
            values[owedField] = negatedIfPositive(values[owedField], totalBelowZero);
          }
          // Paid or owed beyond the line's total would turn into a debt below nothing (or
          // above the sale) for the partner.
          if (total) {
            // Magnitudes are compared, so total −100 with paid −120 is refused just as 100 with
            // 120 is.
            for (const int f : {paidField, owedField}) {
              if (f < 0) continue;
              const auto v = amount(values[f]);
              if (v && (*v > 0 ? *v : -*v) > (*total > 0 ? *total : -*total))
                return refuseRow(y, t.fields[f].name + QStringLiteral("大于") + kTotal);
            }
          }
          // The rules the goods line holds whatever door it comes through.
          if (goods)
            if (const QString m = linegate::valuesRefusal(options.actor, *goods, goodsLine(values));
                !m.isEmpty())
              return refuseRow(y, m);
          // Each new warehouse name, compared in lower case, is looked up only once per import. A
          // name missing from ckxx is checked for its name rules and length, then inserted into
          // ckxx inside the same transaction. 总仓库 is never looked up.
          if (warehouseField >= 0) {
            const QString name = values[warehouseField].trimmed();
            if (!name.isEmpty() && name != QStringLiteral("总仓库") &&
                !knownWarehouses.contains(name.toLower())) {
              knownWarehouses.insert(name.toLower());
              const QVariant found =
                  conn.scalar(QStringLiteral("SELECT 1 FROM ckxx WHERE 仓库名称 = ?"), {name});
              if (!found.isValid()) {
                if (const QString m = warehouses::nameError(name); !m.isEmpty()) return refuseRow(y, m);
                if (const QString m = fieldrules::lengthError(conn, QStringLiteral("ckxx"),
                                                              QStringLiteral("仓库名称"), kWarehouse, name);
                    !m.isEmpty())
                  return refuseRow(y, m);
                conn.executeNative(QStringLiteral("INSERT INTO ckxx (仓库名称) VALUES (?)"), {name});
              }
            }
          }
        }
        // Covers a date field with no matched column, whose value is still empty at this point.
        if (lastDateField >= 0 && values[lastDateField].isEmpty()) values[lastDateField] = today;
        if (options.isTrade && codeField >= 0) {
          // The product fields are replaced by the key storedProductKey returns, so both the
          // insert and the stock check use that key.
          const trade::ProductKey key =
              trade::storedProductKey(conn, {valueOf(values, classField), valueOf(values, nameField),
                                             valueOf(values, sizeField), values[codeField]});
          setValue(values, classField, key.productClass);
          setValue(values, nameField, key.name);
          setValue(values, sizeField, key.spec);
          values[codeField] = key.code;
          if (checkStock && goods && quantityField >= 0) {
            const QString warehouse = valueOf(values, warehouseField).trimmed();
            if (const auto refusal = goodsStockRefusal(conn, *goods, key, warehouse,
                                                       t.fields[quantityField].name, values[quantityField]))
              return refuseRow(y, *refusal);
          }
        }
        // Every non-empty date field must parse to the date of `now`; the first one that does not
        // refuses the row.
        if (options.todayOnly) {
          for (int f = 0; f < t.fields.size(); ++f) {
            if (!t.fields[f].name.contains(kDate) || values[f].isEmpty()) continue;
            if (db::parseDateText(values[f]).date() != now.date())
              return refuseRow(y, t.fields[f].name + QStringLiteral("\"") + values[f] +
                                      QStringLiteral("\"不是当天日期,仅允许导入当天的记录"));
          }
        }
        // Partner, book and transfer rows are judged and written by their gates, as the
        // register, 收入支出 and the transfer window write one; a refusal cancels the import.
        if (options.partnerType != 0 || bookRows || transfers) {
          // A gate::Refused becomes this row's refusal and cancels the import. A db::Error passes
          // to the outer catch, with writingRow naming the row.
          QString refusal;
          try {
            writingRow = y;
            refusal = writeByGate(conn, t, values, options);
            writingRow = 0;
          } catch (const gate::Refused& r) {
            refusal = r.message();
          }
          if (!refusal.isEmpty()) return refuseRow(y, refusal);
          ++out.imported;
          continue;
        }
        // An empty 商品规格 is stored as the empty text, as every other path stores it.
        if (sizeField >= 0 && values[sizeField].isEmpty()) values[sizeField] = QString(QLatin1String(""));

        QStringList columns, marks;
        db::Params params;
        for (int f = 0; f < t.fields.size(); ++f) {
          // Empty values are left out so the column default applies, except 商品规格, which is
          // inserted as the empty text. Id columns are never inserted.
          if ((values[f].isEmpty() && f != sizeField) || neverMatched(t.fields[f].column)) continue;
          const QVariant stored = takenByTheGate(values, f) ? QVariant(*fieldrules::number(values[f]))
                                                            : storedValue(kindOfField(f), values[f]);
          // A value its column's kind cannot convert refuses the row and quotes the value.
          if (!stored.isValid())
            return refuseRow(
                y, t.fields[f].name + QStringLiteral("的值\"") + values[f] + QStringLiteral("\"无效"));
          const int limit = lengthLimits[size_t(f)];
          if (fieldrules::exceedsLength(values[f], limit))
            return refuseRow(y, fieldrules::tooLongMessage(t.fields[f].name, limit));
          columns << quoted(t.fields[f].column);
          marks << QStringLiteral("?");
          params << stored;
        }
        writingRow = y;
        const QString sql =
            columns.isEmpty()
                ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(t.table))
                : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(quoted(t.table), columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        // Statements are cached by SQL text, so rows that fill the same columns reuse one prepared
        // statement through rebind. operator[] creates the empty slot that the first such row
        // fills.
        std::unique_ptr<db::Statement>& insert = inserts[sql];
        if (insert)
          insert->rebind(params);
        else
          insert = std::make_unique<db::Statement>(conn, sql, params);
        // Steps until the statement reports no more rows.
        while (insert->step()) {
        }
        writingRow = 0;
        ++out.imported;
      }
      lastRead = sheetRow.number;
    }
    if (!book.errorString().isEmpty())
      return abandon(book.errorString() + QStringLiteral("，没有导入任何记录"));
    if (!show(gaugeMaximum)) return abandon(stoppedByUser);
    // A sheet whose rows were all untouched examples or gaps also counts as nothing to import.
    if (out.imported == 0 && out.skipped == 0) return abandon(nothingToImport(book, true));
    // The cached statements are dropped and the line write finished before the report is inserted
    // and the transaction committed.
    inserts.clear();
    lines->finish();
    lines.reset();
    insertReport(
        conn, now,
        {successReport(path, out.imported, out.skipped, out.examples), {}, failedNotes.join(QString())});
    tx->commit();
    tx.reset();
  } catch (const db::Error& e) {
    // Chosen before undo(), which does not touch writingRow. The report is then written on its own
    // after the rollback, and the outcome is Failed.
    const QString where = writingRow > 0 ? QStringLiteral("EXCEL第%1行记录写入失败").arg(writingRow)
                                         : QStringLiteral("导入报告写入失败");
    undo();
    const QString unreported =
        writeReportAlone(conn, now,
                         {QStringLiteral("导入不成功,") + where,
                          QLatin1Char(' ') + where + ':' + e.message() + QStringLiteral(",导入取消;"),
                          {}});
    out.kind = Outcome::Kind::Failed;
    out.message = texts::failureText(texts::kWriteFailed + where, e) + unreported;
    return out;
  }
  out.kind = Outcome::Kind::Imported;
  out.message = QStringLiteral("导入完成");
  return out;
}

}  // namespace excelimport
