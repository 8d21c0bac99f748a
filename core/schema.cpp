/*
 * Describes the database layout as data: the create statement of each of fifteen tables, the
 * default rows of cydx and hdmc, the tables an upgrade may create, and an ordered list of upgrade
 * steps. Each step names a table and either a list of column checks or a request for default rows.
 * A check pairs a column with the SQL for when it is missing (or, for AlterWhenPresent, present)
 * and follow-up fixes. The lists are built once into function statics and returned by reference;
 * nothing here runs SQL.
 */
#include "core/schema.h"

namespace schema {
namespace {

// The four product key columns shared by ckdb, the goods-out tables and the goods-in tables,
// spliced into each create text.
const QString kProductKey =
    QStringLiteral("商品大类 varchar(30), 商品名称 varchar(30), 商品规格 varchar(30), 商品编码 varchar(30)");

// Goods-out layout shared by ypck and ypcktemp: unit price, quantity, paid and owed as FLOAT with
// the total as double, and a 客户 column.
QString goodsOutColumns() {
  return QStringLiteral("ID counter primary key, ") + kProductKey +
         QStringLiteral(
             ", 出库单价 FLOAT, 出库数量 FLOAT, 合计 double, 已付金额 FLOAT, 欠款金额 FLOAT, "
             "客户 varchar(20), 出库人 varchar(20), 出库日期 datetime, 仓库 varchar(20), "
             "是否还款 bit, 备注 varchar(50), 单据号 varchar(20)");
}

// Goods-in layout shared by ypRk and ypRktemp; unlike goods-out, paid and owed are double and the
// partner column is 供货商.
QString goodsInColumns() {
  return QStringLiteral("ID counter primary key, ") + kProductKey +
         QStringLiteral(
             ", 入库单价 FLOAT, 入库数量 FLOAT, 合计 double, 已付金额 double, 欠款金额 double, "
             "供货商 varchar(20), 入库人 varchar(20), 入库日期 datetime, 仓库 varchar(20), "
             "是否还款 bit, 备注 varchar(50), 单据号 varchar(20)");
}

// e.g. ("cydx", "ID counter primary key, 短信内容 varchar(255)") becomes "create table cydx (ID
// counter primary key, 短信内容 varchar(255))".
Table table(const QString& name, const QString& columns) {
  return {name, QStringLiteral("create table %1 (%2)").arg(name, columns)};
}

// Every check built here adds the column when missing; the alterations of existing columns are
// spelled out in full below.
ColumnCheck add(const QString& column, const QString& command, const QStringList& fixes = {}) {
  return {column, command, fixes, ColumnCheck::AddWhenMissing};
}

}  // namespace

const QList<Table>& tables() {
  // Fifteen tables; cjyhpwd alone has no ID column or primary key, and userinfo is keyed by
  // userId.
  static const QList<Table> all = {
      table(QStringLiteral("dxzc"),
            QStringLiteral(
                "ID counter primary key, 序列号 varchar(200), 密码 varchar(200), 签名 varchar(200)")),
      table(QStringLiteral("cydx"), QStringLiteral("ID counter primary key, 短信内容 varchar(255)")),
      table(QStringLiteral("DRBG"),
            QStringLiteral("ID counter primary key, 导入日期 datetime, 导入报告 varchar(200), 未知详情 memo, "
                           "失败详情 memo")),
      table(QStringLiteral("ckdb"),
            QStringLiteral(
                "ID counter primary key, 调出仓库 varchar(20), 调入仓库 varchar(20), 调拨日期 datetime, "
                "调拨数量 FLOAT, 调拨单价 FLOAT, ") +
                kProductKey + QStringLiteral(", 经手人 varchar(50), 备注 varchar(50)")),
      table(QStringLiteral("ckxx"),
            QStringLiteral(
                "ID counter primary key, 仓库名称 varchar(20), 负责人 varchar(20), 联系电话 varchar(20), "
                "仓库地址 varchar(50), 默认仓库 bit, 备注 varchar(50)")),
      table(QStringLiteral("cjyhpwd"), QStringLiteral("pwd varchar(20), fkc bit")),
      table(QStringLiteral("KhGHS"),
            QStringLiteral(
                "PeoId counter primary key, Peocode varchar(20), PeoTel varchar(30), "
                "PeoEmail varchar(20), PeoQQ varchar(20), PeoContPeoname varchar(10), "
                "PeoCompanyname varchar(40), PeoAddr varchar(60), Peomobil varchar(60), "
                "Peofax varchar(60), Peowww varchar(60), Peopostcode varchar(60), Peosex varchar(60), "
                "Peojob varchar(60), Peoywy varchar(60), 仓库 varchar(20), PeoMemo varchar(60), "
                "PeoDXTX bit, Peotype varchar(2)")),
      table(
          QStringLiteral("userinfo"),
          QStringLiteral("userId varchar(20) primary key, userPass varchar(20), userName varchar(20), "
                         "rkright bit, ckright bit, ckdbright bit, kcright bit, splrright bit, yhright bit, "
                         "khglright bit, statright bit, SZright bit, Noeditright bit, NoHKright bit, "
                         "Nockqtyhright bit, Sjbfright bit, Sjhyright bit, ggyhright bit, DRexcelright bit, "
                         "Dcexcelright bit, ckglright bit, ggrqright bit, dbright bit, Zxsjright bit")),
      table(QStringLiteral("ypck"), goodsOutColumns()),
      table(QStringLiteral("ypcktemp"), goodsOutColumns()),
      table(QStringLiteral("hdmc"),
            QStringLiteral(
                "ID counter primary key, 活动类型 varchar(20), 活动名称 varchar(20), 备注 varchar(50)")),
      table(
          QStringLiteral("zjsz"),
          QStringLiteral("ID counter primary key, 日期 datetime, 活动名称 varchar(30), 往来单位 varchar(30), "
                         "金额 FLOAT, 经手人 varchar(30), 仓库 varchar(20), 备注 varchar(35)")),
      table(
          QStringLiteral("hkjl"),
          QStringLiteral("ID counter primary key, HKDH varchar(20), PeoHYcode varchar(20), djh varchar(100), "
                         "HKRQ datetime, HKJE FLOAT, HDLX varchar(20), JSR varchar(20), spmc varchar(30), "
                         "spgg varchar(30), spbm varchar(30), rq datetime, bz varchar(50)")),
      table(QStringLiteral("ypRk"), goodsInColumns()),
      table(QStringLiteral("ypRktemp"), goodsInColumns()),
  };
  return all;
}

// Names match ignoring case, so "yprk" finds ypRk; an unknown name gives an empty string.
QString createSql(const QString& name) {
  for (const Table& t : tables())
    if (t.name.compare(name, Qt::CaseInsensitive) == 0) return t.createSql;
  return {};
}

const QStringList& cydxDefaultRows() {
  // Two default message texts for cydx.
  static const QStringList rows = {
      QStringLiteral("恭祝新老用户新春愉快，财源广进，万事如意!"),
      QStringLiteral("欢度春节，全场商品享受8折优惠，部分商品买一送一，来店消费均有赠品相送！"),
  };
  return rows;
}

const QList<ItemRow>& hdmcDefaultRows() {
  // Thirteen default rows for hdmc, each two texts, the first repeated across the rows of one
  // group.
  static const QList<ItemRow> rows = {
      {QStringLiteral("经营收入"), QStringLiteral("经营鼓励资金")},
      {QStringLiteral("经营支出"), QStringLiteral("员工工资")},
      {QStringLiteral("经营支出"), QStringLiteral("房租")},
      {QStringLiteral("经营支出"), QStringLiteral("水电费")},
      {QStringLiteral("经营支出"), QStringLiteral("税费")},
      {QStringLiteral("经营支出"), QStringLiteral("杂费")},
      {QStringLiteral("日常支出"), QStringLiteral("车辆交通")},
      {QStringLiteral("日常支出"), QStringLiteral("维修保养")},
      {QStringLiteral("日常支出"), QStringLiteral("日常用品")},
      {QStringLiteral("日常支出"), QStringLiteral("医疗保健")},
      {QStringLiteral("日常收入"), QStringLiteral("奖金分红收入")},
      {QStringLiteral("银行存入"), QStringLiteral("银行存款")},
      {QStringLiteral("银行支出"), QStringLiteral("银行取款")},
  };
  return rows;
}

// Twelve entries, each holding two names that differ only in letter case for ckdb and ypRktemp.
const QList<MissingTable>& upgradeCreatedTables() {
  // userinfo, ypck and ypRk are never created by the upgrade.
  static const QList<MissingTable> list = {
      {QStringLiteral("dxzc"), QStringLiteral("dxzc")},
      {QStringLiteral("cydx"), QStringLiteral("cydx")},
      {QStringLiteral("DRBG"), QStringLiteral("DRBG")},
      {QStringLiteral("cjyhpwd"), QStringLiteral("cjyhpwd")},
      {QStringLiteral("hkjl"), QStringLiteral("hkjl")},
      {QStringLiteral("ckdb"), QStringLiteral("CKDB")},
      {QStringLiteral("ckxx"), QStringLiteral("ckxx")},
      {QStringLiteral("hdmc"), QStringLiteral("hdmc")},
      {QStringLiteral("ypcktemp"), QStringLiteral("ypcktemp")},
      {QStringLiteral("ypRktemp"), QStringLiteral("yprkTEMP")},
      {QStringLiteral("zjsz"), QStringLiteral("zjsz")},
      {QStringLiteral("KhGHS"), QStringLiteral("KhGHS")},
  };
  return list;
}

const QList<UpgradeStep>& upgradeSteps() {
  // Built once by an immediately called lambda, in the order the steps are appended.
  static const QList<UpgradeStep> steps = [] {
    QList<UpgradeStep> s;
    // hkjl gets rq and three varchar(30) texts when missing, matching its create text.
    s.append({UpgradeStep::Columns,
              QStringLiteral("hkjl"),
              {add(QStringLiteral("rq"), QStringLiteral("alter table hkjl add rq  datetime")),
               add(QStringLiteral("spmc"), QStringLiteral("alter table hkjl add spmc  varchar(30)")),
               add(QStringLiteral("spgg"), QStringLiteral("alter table hkjl add spgg  varchar(30)")),
               add(QStringLiteral("spbm"), QStringLiteral("alter table hkjl add spbm  varchar(30)"))}});
    // Default-row steps carry no checks, only the table name.
    s.append({UpgradeStep::DefaultRows, QStringLiteral("cydx"), {}});
    s.append({UpgradeStep::DefaultRows, QStringLiteral("hdmc"), {}});

    UpgradeStep partners{UpgradeStep::Columns, QStringLiteral("KhGHS"), {}};
    partners.checks << add(QStringLiteral("仓库"), QStringLiteral("alter table KhGHS add 仓库 varchar(20)"))
                    << add(QStringLiteral("PeoDXTX"), QStringLiteral("alter table KhGHS add PeoDXTX BIT"));
    // Seven more KhGHS columns, each added as varchar(20) when missing.
    for (const char* c : {"Peomobil", "Peofax", "Peowww", "Peopostcode", "Peosex", "Peojob", "Peoywy"}) {
      const QString column = QString::fromLatin1(c);
      partners.checks << add(column, QStringLiteral("alter table KhGHS add %1 varchar(20)").arg(column));
    }
    s.append(partners);

    // The fix sets 仓库 to 总仓库 wherever it is null.
    s.append({UpgradeStep::Columns,
              QStringLiteral("zjsz"),
              {add(QStringLiteral("仓库"), QStringLiteral("alter table zjsz add 仓库 varchar(20)"),
                   {QStringLiteral("update zjsz SET 仓库='总仓库' where 仓库 is null")})}});
    s.append({UpgradeStep::Columns,
              QStringLiteral("ckdb"),
              {add(QStringLiteral("调拨单价"), QStringLiteral("alter table ckdb add 调拨单价 float"))}});
    s.append({UpgradeStep::Columns,
              QStringLiteral("cjyhpwd"),
              {add(QStringLiteral("fkc"), QStringLiteral("alter table cjyhpwd add fkc  BIT"))}});

    UpgradeStep users{UpgradeStep::Columns, QStringLiteral("userinfo"), {}};
    // Seventeen of the 21 right columns; rkright, ckright, kcright and yhright are not checked
    // here.
    for (const char* c : {"statright", "ckdbright", "ckglright", "Noeditright", "NoHKright", "DRexcelright",
                          "DCexcelright", "Nockqtyhright", "Sjbfright", "Sjhyright", "Zxsjright", "khglright",
                          "ggyhright", "ggrqright", "dbright", "SZright", "splrright"}) {
      const QString column = QString::fromLatin1(c);
      users.checks << add(column, QStringLiteral("alter table userinfo add %1 bit").arg(column));
    }
    s.append(users);

    // 默认仓库 is the flag defaultWarehouse reads.
    s.append({UpgradeStep::Columns,
              QStringLiteral("CKXX"),
              {add(QStringLiteral("默认仓库"), QStringLiteral("alter table CKXX add 默认仓库 bit"))}});

    // Taken in the listed order, the three fixes of 已付金额 work as follows. Paid is set to the
    // total. Rows where paid plus owed exceeds price times quantity then get paid recomputed.
    // Finally the total becomes paid plus owed, with a null owed counted as 0. e.g. price 10,
    // quantity 3, total 35, owed 10: paid 35, then 45 > 30 so paid = round(30 − 10, 3) = 20, then
    // total = 30. 出库数量 is altered to FLOAT only when it exists.
    s.append(
        {UpgradeStep::Columns,
         QStringLiteral("ypck"),
         {add(QStringLiteral("是否还款"), QStringLiteral("alter table ypck add 是否还款 bit")),
          add(QStringLiteral("欠款金额"), QStringLiteral("alter table ypck add 欠款金额 FLOAT")),
          add(QStringLiteral("已付金额"), QStringLiteral("alter table ypck add 已付金额 FLOAT"),
              {QStringLiteral("update   ypck set 已付金额=合计"),
               QStringLiteral("update ypck set 已付金额=round(出库单价*出库数量-欠款金额,3)  where "
                              "(已付金额+欠款金额)>(出库单价*出库数量) and  出库数量>=0 and 已付金额>=0"),
               QStringLiteral("update ypck set 合计=已付金额+iif (欠款金额  is null , 0 ,欠款金额)")}),
          add(QStringLiteral("单据号"), QStringLiteral("alter table ypck add 单据号 varchar(20)")),
          add(QStringLiteral("仓库"), QStringLiteral("alter table ypck add 仓库 varchar(20)"),
              {QStringLiteral("update ypck SET 仓库='总仓库' where 仓库 is null")}),
          add(QStringLiteral("客户"), QStringLiteral("alter table ypck add 客户 varchar(20)")),
          {QStringLiteral("出库数量"),
           QStringLiteral("alter table ypck alter  出库数量  FLOAT"),
           {},
           ColumnCheck::AlterWhenPresent}}});

    // Goods-in upgrade: an added 欠款金额 is set to 0 and an added 已付金额 to the total, e.g. a row with
    // total 50 ends with paid 50 and owed 0. 入库数量 is altered to FLOAT only when present.
    s.append({UpgradeStep::Columns,
              QStringLiteral("yprk"),
              {add(QStringLiteral("是否还款"), QStringLiteral("alter table yprk add 是否还款 bit")),
               add(QStringLiteral("欠款金额"), QStringLiteral("alter table yprk add  欠款金额  FLOAT"),
                   {QStringLiteral("update   yprk set 欠款金额=0")}),
               add(QStringLiteral("已付金额"), QStringLiteral("alter table yprk add  已付金额  FLOAT"),
                   {QStringLiteral("update   yprk set 已付金额=合计")}),
               add(QStringLiteral("单据号"), QStringLiteral("alter table ypRk add 单据号 varchar(20)")),
               add(QStringLiteral("仓库"), QStringLiteral("alter table yprk add 仓库 varchar(20)"),
                   {QStringLiteral("update yprk SET 仓库='总仓库' where 仓库 is null")}),
               add(QStringLiteral("供货商"), QStringLiteral("alter table yprk add 供货商 varchar(20)")),
               {QStringLiteral("入库数量"),
                QStringLiteral("alter table yprk alter  入库数量  FLOAT"),
                {},
                ColumnCheck::AlterWhenPresent}}});

    // The temporary tables only gain 仓库, with no fill.
    s.append({UpgradeStep::Columns,
              QStringLiteral("yprktemp"),
              {add(QStringLiteral("仓库"), QStringLiteral("alter table yprktemp add 仓库   varchar(20)"))}});
    s.append({UpgradeStep::Columns,
              QStringLiteral("ypcktemp"),
              {add(QStringLiteral("仓库"), QStringLiteral("alter table ypcktemp add 仓库   varchar(20)"))}});
    return s;
  }();
  return steps;
}

}  // namespace schema
