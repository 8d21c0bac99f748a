#include "stock/branch_exchange.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>

#include "core/backup.h"
#include "platform/db/connection.h"
#include "platform/db/dates.h"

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

// Detaches the exchange file however the import ends.
class Attached {
 public:
  Attached(db::Connection& conn, const QString& path) : conn_(conn) {
    conn_.executeNative(QStringLiteral("ATTACH DATABASE ? AS branchfile"), {path});
  }
  ~Attached() {
    try {
      conn_.executeNative(QStringLiteral("DETACH DATABASE branchfile"));
    } catch (const db::Error&) {
    }
  }
  Attached(const Attached&) = delete;
  Attached& operator=(const Attached&) = delete;

 private:
  db::Connection& conn_;
};

int importKind(db::Connection& main, const KindTable& t, const QString& branchName,
               const analysis::Period& period) {
  const analysis::SqlFragment when = periodOf(t, period);
  const QString source = QStringLiteral("branchfile.") + t.table;
  const int rows = countOf(main, source, t, period);
  if (rows == 0) return 0;  // the branch's rows of the period stay as they are
  db::Params deleteParams{branchName};
  deleteParams += when.params;
  main.executeNative(QStringLiteral("delete from main.%1 where 仓库=?%2").arg(t.table, when.text),
                     deleteParams);
  const QString columns = t.columns.join(QStringLiteral(", "));
  db::Params insertParams{branchName};
  insertParams += when.params;
  // Rows keep the file's order (its rowid), as the file lists them.
  main.executeNative(QStringLiteral("insert into main.%1 (%2, 仓库) select %2, ? from %3 where (1=1)%4 "
                                    "order by rowid")
                         .arg(t.table, columns, source, when.text),
                     insertParams);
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
  try {
    main.backupTo(scratch);
    file.setDatabasePath(scratch);
    // What is deleted or emptied below is overwritten in the file, not just unlinked.
    file.executeNative(QStringLiteral("PRAGMA secure_delete=ON"));
    db::Transaction tx(file);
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
  } catch (...) {
    file.close();
    QFile::remove(scratch);
    QFile::remove(scratch + QStringLiteral("-journal"));
    throw;
  }
}

bool OpenExchangeFile(db::Connection& file, const QString& path) {
  file.close();
  if (!QFileInfo(path).isFile()) return false;
  try {
    file.setDatabasePath(path);
    file.open();
    for (const KindTable* t : {&purchasesTable(), &salesTable(), &incomeTable()}) {
      QStringList present;
      for (const db::ColumnInfo& c : file.columns(t->table)) present << c.name;
      for (const QString& c : t->columns)
        if (!present.contains(c, Qt::CaseInsensitive)) throw db::Error(t->table + QLatin1Char('.') + c);
    }
    return true;
  } catch (const db::Error&) {
    file.close();
    return false;
  }
}

RowCounts CountRows(db::Connection& file, const analysis::Period& period) {
  RowCounts n;
  n.income = countOf(file, incomeTable().table, incomeTable(), period);
  n.sales = countOf(file, salesTable().table, salesTable(), period);
  n.purchases = countOf(file, purchasesTable().table, purchasesTable(), period);
  return n;
}

RowCounts ImportWarehouse(db::Connection& main, db::Connection& file, const QString& branchName,
                          const analysis::Period& period, const ImportKinds& kinds,
                          const std::function<void(int)>& progress) {
  const QString w = branchName.trimmed();
  const QString path = file.databasePath();
  file.close();  // read through the main connection from here on
  RowCounts done;
  Attached attached(main, path);
  db::Transaction tx(main);
  int total = 0;
  const auto run = [&](bool chosen, const KindTable& t, int& count) {
    if (!chosen) return;
    count = importKind(main, t, w, period);
    total += count;
    if (progress) progress(total);
  };
  run(kinds.purchases, purchasesTable(), done.purchases);
  run(kinds.sales, salesTable(), done.sales);
  run(kinds.income, incomeTable(), done.income);
  tx.commit();
  return done;
}

}  // namespace branch
