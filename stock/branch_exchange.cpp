#include "stock/branch_exchange.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <cstdio>
#include <optional>

#include "core/backup.h"
#include "core/bulk_lines.h"
#include "core/fieldrules.h"
#include "goods/fieldvalues.h"
#include "goods/linegate.h"
#include "platform/db/connection.h"
#include "platform/db/dates.h"
#include "platform/db/typed_statement.h"
#include "platform/decimal.h"
#include "stock/goods_sums.h"
#include "stock/paid_sums.h"

namespace branch {

namespace {

struct KindTable {
  QString table;  // in the main database
  QString dateColumn;
  QStringList columns;  // copied as stored; 仓库 is set to the branch
};

const KindTable& purchasesTable() {
  static const KindTable t{QStringLiteral("ypRk"),
                           analysis::kPurchaseDate,
                           {QStringLiteral("商品大类"), QStringLiteral("商品名称"),
                            QStringLiteral("商品规格"), QStringLiteral("商品编码"), QStringLiteral("入库人"),
                            QStringLiteral("入库日期"), QStringLiteral("供货商"), QStringLiteral("备注"),
                            QStringLiteral("入库单价"), QStringLiteral("入库数量"), QStringLiteral("合计"),
                            QStringLiteral("已付金额"), QStringLiteral("欠款金额")}};
  return t;
}

const KindTable& salesTable() {
  static const KindTable t{QStringLiteral("ypck"),
                           analysis::kSaleDate,
                           {QStringLiteral("商品大类"), QStringLiteral("商品名称"),
                            QStringLiteral("商品规格"), QStringLiteral("商品编码"), QStringLiteral("出库人"),
                            QStringLiteral("出库日期"), QStringLiteral("客户"), QStringLiteral("单据号"),
                            QStringLiteral("备注"), QStringLiteral("出库单价"), QStringLiteral("出库数量"),
                            QStringLiteral("合计"), QStringLiteral("已付金额"), QStringLiteral("欠款金额")}};
  return t;
}

const KindTable& incomeTable() {
  static const KindTable t{QStringLiteral("zjsz"),
                           QStringLiteral("日期"),
                           {QStringLiteral("活动名称"), QStringLiteral("往来单位"), QStringLiteral("经手人"),
                            QStringLiteral("日期"), QStringLiteral("备注"), QStringLiteral("金额")}};
  return t;
}

analysis::SqlFragment periodOf(const KindTable& t, const analysis::Period& period) {
  return analysis::PeriodFragment(period, t.dateColumn, analysis::PeriodScope::InPeriod);
}

int countOf(db::Connection& conn, const QString& from, const KindTable& t, const analysis::Period& period) {
  const analysis::SqlFragment when = periodOf(t, period);
  return conn
      .scalar(QStringLiteral("select count(*) from %1 where (1=1)%2").arg(from, when.text), when.params)
      .toInt();
}

// What the file calls a record of the kind, in the messages.
QString recordWord(const KindTable& t) {
  if (&t == &purchasesTable()) return QStringLiteral("进货记录");
  if (&t == &salesTable()) return QStringLiteral("出货记录");
  return QStringLiteral("收入支出记录");
}

QString shownPath(const QString& path) { return QDir::toNativeSeparators(path); }

QString damagedMessage(const QString& path) {
  return QStringLiteral(
             "分仓库数据文件 %1 已损坏，不能导入。\n\n本程序的数据库没有改动，请在分仓库重新导出数据。")
      .arg(shownPath(path));
}

// The file's engine errors are the file's: damage is told as damage of the exchange file,
// never of the live one.
[[noreturn]] void throwFileFault(const QString& path, const db::Error& e) {
  if (e.isDamage()) throw FileFault(damagedMessage(path));
  throw FileFault(QStringLiteral("分仓库数据文件 %1 读取失败：%2\n\n没有导入任何数据。")
                      .arg(shownPath(path), e.message()));
}

// The engine's quick check of the file: faults of its structure are damage; rows that
// break the file's own CHECK or NOT NULL rules are left to the value checks, which name
// the record and the field.
bool structurallySound(db::Connection& file) {
  for (const QString& line : file.textColumn(QStringLiteral("PRAGMA quick_check"))) {
    if (line == QLatin1String("ok") || line.startsWith(QLatin1String("CHECK constraint failed")) ||
        line.startsWith(QLatin1String("NULL value in")))
      continue;
    return false;
  }
  return true;
}

// A value of the file as the main table's column takes it.
struct ColumnRule {
  QString name;
  fieldvalues::Kind kind = fieldvalues::Kind::Text;
  int maxLength = 0;
  bool isName = false;  // a partner or a clerk: the name rules hold
  bool required = false;
};

bool namesAParty(const QString& column) {
  for (const char* c : {"供货商", "客户", "往来单位", "入库人", "出库人", "经手人"})
    if (column == QString::fromUtf8(c)) return true;
  return false;
}

QList<ColumnRule> rulesOf(db::Connection& main, const KindTable& t) {
  QHash<QString, QString> declared;
  for (const db::ColumnInfo& c : main.columns(t.table)) declared.insert(c.name.toLower(), c.declaredType);
  QList<ColumnRule> rules;
  for (const QString& c : t.columns) {
    ColumnRule r;
    r.name = c;
    r.kind = fieldvalues::kindOf(declared.value(c.toLower()));
    if (r.kind == fieldvalues::Kind::Text) r.maxLength = fieldrules::maxLength(main, t.table, c);
    r.isName = namesAParty(c);
    r.required = c == t.dateColumn;  // the period is read from it
    rules << r;
  }
  return rules;
}

QVariant cellOf(const db::TypedStatement& st, int column) {
  switch (st.type(column)) {
    case db::ColumnType::Integer:
      return QVariant(st.int64(column));
    case db::ColumnType::Real:
      return QVariant(st.real(column));
    case db::ColumnType::Text:
      return QVariant(st.text(column));
    case db::ColumnType::Blob: {
      const std::string_view bytes = st.blob(column);
      return QVariant(QByteArray(bytes.data(), qsizetype(bytes.size())));
    }
    default:
      return QVariant();
  }
}

QString shownValue(const QVariant& v) {
  if (v.isNull()) return QStringLiteral("(空)");
  if (v.typeId() == QMetaType::QByteArray) return QStringLiteral("(二进制数据)");
  if (v.typeId() == QMetaType::Double) return decimal::shortest(v.toDouble());
  return v.toString().left(40);
}

// The value as the main table takes it, or the reason it cannot be taken.
std::optional<QVariant> checkedValue(const ColumnRule& r, const QVariant& raw, QString* why) {
  if (raw.isNull() && r.required) {
    *why = QStringLiteral("为空");
    return std::nullopt;
  }
  const std::optional<QVariant> v = fieldvalues::fromStored(r.kind, raw);
  if (!v) {
    *why = QStringLiteral("的值\"%1\"无效").arg(shownValue(raw));
    return std::nullopt;
  }
  if (r.kind == fieldvalues::Kind::Text && !v->isNull()) {
    const QString text = v->toString();
    if (fieldrules::exceedsLength(text, r.maxLength)) {
      *why = QStringLiteral("超过%1个字符").arg(r.maxLength);
      return std::nullopt;
    }
    if (r.isName && fieldrules::hasInvisibleCharacter(text)) {
      *why = QStringLiteral("含有看不见的字符或格式控制字符");
      return std::nullopt;
    }
  }
  return v;
}

// A goods line's amounts as every door holds them (4 decimals, the total the product of
// price and quantity or within them): the first column that breaks them.
std::optional<linegate::StoredFault> amountsFault(const KindTable& t, const QList<ColumnRule>& rules,
                                                  const db::Params& values) {
  if (&t == &incomeTable()) return std::nullopt;
  const auto valueOf = [&](const QString& column) -> std::optional<double> {
    for (int i = 0; i < rules.size(); ++i)
      if (rules[i].name == column && !values[i].isNull()) return values[i].toDouble();
    return std::nullopt;
  };
  const bool sales = &t == &salesTable();
  linegate::StoredAmounts a;
  a.quantityColumn = sales ? QStringLiteral("出库数量") : QStringLiteral("入库数量");
  a.priceColumn = sales ? QStringLiteral("出库单价") : QStringLiteral("入库单价");
  a.quantity = valueOf(a.quantityColumn);
  a.price = valueOf(a.priceColumn);
  a.total = valueOf(QStringLiteral("合计"));
  a.paid = valueOf(QStringLiteral("已付金额"));
  a.owed = valueOf(QStringLiteral("欠款金额"));
  return linegate::storedValuesRefusal(a);
}

// Reads the file's rows of the kind and period in the file's order, each as the values
// the main table takes; `take` gets them. Throws FileFault for a value that cannot be
// taken or a file that cannot be read on.
void readRows(db::Connection& file, const KindTable& t, const QList<ColumnRule>& rules,
              const analysis::Period& period, const std::function<void(const db::Params&)>& take) {
  const QString path = file.databasePath();
  const analysis::SqlFragment when = periodOf(t, period);
  QStringList columns;
  for (const QString& c : t.columns) columns << QLatin1Char('"') + c + QLatin1Char('"');
  std::optional<db::TypedStatement> st;
  try {
    st.emplace(file,
               QStringLiteral("select rowid, %1 from %2 where (1=1)%3 order by rowid")
                   .arg(columns.join(QStringLiteral(", ")), t.table, when.text),
               when.params);
  } catch (const db::Error& e) {
    throwFileFault(path, e);
  }
  // Only the file's own errors are the file's: what `take` meets is passed on as it is.
  const auto next = [&] {
    try {
      return st->step();
    } catch (const db::Error& e) {
      throwFileFault(path, e);
    }
  };
  int ordinal = 0;
  // A value of the record that cannot be taken: the file, the record and the field named.
  const auto fault = [&](const QString& column, const QString& why) {
    return FileFault(QStringLiteral("分仓库数据文件 %1 中的第%2条%3（ID %4）：%5%6，不能导入。\n\n"
                                    "没有导入任何数据。")
                         .arg(shownPath(path))
                         .arg(ordinal)
                         .arg(recordWord(t))
                         .arg(st->int64(0))
                         .arg(column, why));
  };
  db::Params values;
  while (next()) {
    ++ordinal;
    values.clear();
    for (int i = 0; i < rules.size(); ++i) {
      QString why;
      const std::optional<QVariant> v = checkedValue(rules[i], cellOf(*st, i + 1), &why);
      if (!v) throw fault(rules[i].name, why);
      values << *v;
    }
    if (const std::optional<linegate::StoredFault> amounts = amountsFault(t, rules, values))
      throw fault(amounts->column, amounts->why);
    take(values);
  }
}

int importKind(db::Connection& main, bulklines::LineWrite& lines, db::Connection& file, const KindTable& t,
               const QList<ColumnRule>& rules, const QString& branchName, const analysis::Period& period) {
  int rows = 0;
  try {
    rows = countOf(file, t.table, t, period);
  } catch (const db::Error& e) {
    throwFileFault(file.databasePath(), e);
  }
  if (rows == 0) return 0;  // the branch's rows of the period stay as they are
  const analysis::SqlFragment when = periodOf(t, period);
  db::Params deleteParams{branchName};
  deleteParams += when.params;
  const QString ofBranch = QStringLiteral("仓库=?%1").arg(when.text);
  lines.removing(t.table, ofBranch, deleteParams);
  main.executeNative(QStringLiteral("delete from %1 where %2").arg(t.table, ofBranch), deleteParams);
  QStringList columns, marks;
  for (const QString& c : t.columns) {
    columns << QLatin1Char('"') + c + QLatin1Char('"');
    marks << QStringLiteral("?");
  }
  const QString insert =
      QStringLiteral("insert into %1 (%2, 仓库) values (%3, ?)")
          .arg(t.table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
  std::optional<db::Statement> write;
  db::Params row;
  readRows(file, t, rules, period, [&](const db::Params& values) {
    row = values;
    row << branchName;
    if (write)
      write->rebind(row);
    else
      write.emplace(main, insert, row);
    while (write->step()) {
    }
  });
  return rows;
}

}  // namespace

QString SuggestedExportName(const QDate& today, const QString& warehouse) {
  return db::dateText(today) + warehouse + QStringLiteral("数据库备份");
}

void ExportWarehouse(db::Connection& main, db::Connection& file, const QString& target,
                     const QString& warehouse, const ExportKinds& kinds) {
  const QString w = warehouse.trimmed();
  const QString scratch = target + QStringLiteral(".part");
  // Damage is not handed on to the branch.
  if (!main.quickCheck()) throw db::Error::damage(QStringLiteral("数据库文件已损坏: ") + main.databasePath());
  file.close();
  file.setReadOnly(false);
  backup::RemoveRecordedScratch();
  backup::RecordScratch(scratch);
  try {
    main.backupTo(scratch);
    file.setDatabasePath(scratch);
    // What is deleted or emptied below is overwritten in the file, not just unlinked.
    file.executeNative(QStringLiteral("PRAGMA secure_delete=ON"));
    db::Transaction tx(file);
    // Thinned out line by line, the sums would cost more than the lines; the branch makes
    // them anew at its next start.
    goodssums::Remove(file);
    paidsums::Remove(file);
    // The branch never reads the users' passwords or the message gateway's account.
    file.executeNative(QStringLiteral("update userinfo set userPass=null"));
    file.executeNative(QStringLiteral("update dxzc set 序列号=null, 密码=null"));
    const QString others = QStringLiteral("delete from %1 where 仓库<>? or 仓库 is null");
    const QString all = QStringLiteral("delete from %1");
    const auto keep = [&](const QString& table, bool kept) {
      if (kept)
        file.executeNative(others.arg(table), {w});
      else
        file.executeNative(all.arg(table));
    };
    keep(QStringLiteral("ypRk"), kinds.purchases);
    keep(QStringLiteral("ypck"), kinds.sales);
    keep(QStringLiteral("zjsz"), kinds.income);
    // A transfer stays when the warehouse is its source or target, or either is not set.
    if (kinds.transfers)
      file.executeNative(QStringLiteral("delete from ckdb where 调出仓库<>? and 调入仓库<>?"), {w, w});
    else
      file.executeNative(all.arg(QStringLiteral("ckdb")));
    tx.commit();
    file.close();
    if (std::rename(QFile::encodeName(scratch).constData(), QFile::encodeName(target).constData()) != 0)
      throw db::Error(QStringLiteral("无法写入文件: ") + target);
    backup::ForgetScratch(scratch);
  } catch (...) {
    file.close();
    QFile::remove(scratch);
    QFile::remove(scratch + QStringLiteral("-journal"));
    backup::ForgetScratch(scratch);
    throw;
  }
}

bool OpenExchangeFile(db::Connection& file, const QString& path, QString* problem) {
  const auto refuse = [&](const QString& why) {
    file.close();
    file.setDatabasePath(QString());  // damage found here is forgotten with the file
    if (problem) *problem = why;
    return false;
  };
  file.close();
  file.setDatabasePath(QString());
  // Read alone, the file stays as the branch wrote it and other programs may read it too.
  file.setReadOnly(true);
  if (!QFileInfo(path).isFile())
    return refuse(QStringLiteral("找不到分仓库数据文件 %1").arg(shownPath(path)));
  const QString notExchangeFile =
      QStringLiteral("文件 %1 不是分仓库数据文件，不能导入。").arg(shownPath(path));
  {
    QFile f(path);
    if (f.open(QIODevice::ReadOnly) && !f.read(16).startsWith("SQLite format 3"))
      return refuse(notExchangeFile);
  }
  try {
    file.setDatabasePath(path);
    file.open();
    if (!structurallySound(file)) return refuse(damagedMessage(path));
    for (const KindTable* t : {&purchasesTable(), &salesTable(), &incomeTable()}) {
      QStringList present;
      for (const db::ColumnInfo& c : file.columns(t->table)) present << c.name;
      for (const QString& c : t->columns)
        if (!present.contains(c, Qt::CaseInsensitive)) return refuse(notExchangeFile);
    }
    return true;
  } catch (const db::Error& e) {
    if (e.isDamage()) return refuse(damagedMessage(path));
    return refuse(QStringLiteral("分仓库数据文件 %1 打不开：%2").arg(shownPath(path), e.message()));
  }
}

RowCounts CountRows(db::Connection& file, const analysis::Period& period) {
  RowCounts n;
  try {
    n.income = countOf(file, incomeTable().table, incomeTable(), period);
    n.sales = countOf(file, salesTable().table, salesTable(), period);
    n.purchases = countOf(file, purchasesTable().table, purchasesTable(), period);
  } catch (const db::Error& e) {
    throwFileFault(file.databasePath(), e);
  }
  return n;
}

RowCounts ImportWarehouse(db::Connection& main, db::Connection& file, const QString& branchName,
                          const analysis::Period& period, const ImportKinds& kinds,
                          const std::function<void(int)>& progress) {
  struct Closes {
    db::Connection& c;
    ~Closes() { c.close(); }
  } closes{file};
  const QString w = branchName.trimmed();
  struct Chosen {
    bool chosen;
    const KindTable& table;
    int RowCounts::*count;
  };
  const Chosen all[] = {{kinds.purchases, purchasesTable(), &RowCounts::purchases},
                        {kinds.sales, salesTable(), &RowCounts::sales},
                        {kinds.income, incomeTable(), &RowCounts::income}};
  QList<QList<ColumnRule>> rules;
  for (const Chosen& k : all) rules << rulesOf(main, k.table);
  // One view of the file for the check and the writing: what another program writes to
  // it meanwhile is not read, so the rows written are the rows checked.
  db::Transaction view(file);
  // Every value is checked before one row reaches the book.
  for (int i = 0; i < 3; ++i)
    if (all[i].chosen) readRows(file, all[i].table, rules[i], period, [](const db::Params&) {});

  RowCounts done;
  db::Transaction tx(main);
  // The lines are summed set-wise per kind, not line by line.
  bulklines::LineWrite lines(main);
  int total = 0;
  for (int i = 0; i < 3; ++i) {
    if (!all[i].chosen) continue;
    const int count = importKind(main, lines, file, all[i].table, rules[i], w, period);
    done.*(all[i].count) = count;
    total += count;
    if (progress) progress(total);
  }
  lines.finish();
  tx.commit();
  return done;
}

}  // namespace branch
