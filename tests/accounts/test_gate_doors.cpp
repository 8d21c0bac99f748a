// The gates beneath the windows, door by door and rule by rule: every write of a user, a
// partner, a warehouse, a transfer, a book row, an item or a repayment refuses what breaks
// a rule with the program's own words, whoever calls it, and then nothing was written.
// The windows' own tests type the same faults into the real boxes.

#include <QTest>
#include <functional>

#include "accounts/debt_stats.h"
#include "accounts/income_book.h"
#include "accounts/income_items.h"
#include "core/partners.h"
#include "core/test_database_fixture.h"
#include "core/users.h"
#include "core/warehouse_register.h"
#include "goods/rules_repayment.h"
#include "stock/transfer_rules.h"
#include "support/newdatabase.h"
#include "support/refusal.h"

namespace {

// Refusal expected from doors run with a management or use right switched off through
// zhangWith(..., false).
const QString kNoRight = QStringLiteral("对不起，您无此权限");
// Refusal expected from doors run with FNoEdit, FOwnRecordsOnly or FNoRepayment set, including
// deletes and repayments, not just edits.
const QString kNoEdit = QStringLiteral("您无此权限。");
// One character outside the Basic Multilingual Plane, so it takes two UTF-16 code units in a
// QString; twenty of them (40 code units) are accepted as a name and twenty-one are refused, so
// the 20-character limit counts characters rather than code units.
const QString kEmoji = QStringLiteral("\U0001F600");

// 张三, who may do everything the windows offer, held to nothing.
gate::Actor zhang() {
  // The date is the same 15 March 2024 the input builders below put on their transfers, book
  // entries and repayments.
  gate::Actor a{QStringLiteral("张三"), superUserRights(), QDate(2024, 3, 15)};
  return a;
}

// 张三 with one right taken or one restriction set.
gate::Actor zhangWith(bool UserRights::*flag, bool value) {
  // Working on a copy leaves every other right as superUserRights() gives it, so each failing door
  // differs from the allowed actor by exactly one flag.
  gate::Actor a = zhang();
  // A pointer to a bool member of UserRights, e.g. &U::FNoEdit with true, picks which single flag
  // to set.
  a.rights.*flag = value;
  return a;
}

// A shop with two users, two customers (one of 李四's), a branch warehouse that is the
// default, ten of A1 bought, a sale owing 100, a transfer and a book row of 李四's and one
// repayment journal row.
class Shop : public NewDatabase {
 public:
  // Each lastInsertId() is read straight after its own insert, because the next insert replaces
  // it.
  Shop() {
    db::Connection& c = conn();
    c.execute(
        QStringLiteral("insert into userinfo (userId, userName) values ('zhang', '张三'), ('li', '李四')"));
    // Partner 甲 has 张三 as salesman and 乙 has 李四, so an actor held to his own records may touch 甲
    // but not 乙.
    c.execute(QStringLiteral("insert into KhGHS (Peocode, Peotype, Peoywy) values ('甲', '1', '张三')"));
    ownPartner = c.lastInsertId();
    c.execute(QStringLiteral("insert into KhGHS (Peocode, Peotype, Peoywy) values ('乙', '1', '李四')"));
    othersPartner = c.lastInsertId();
    // 分店 is flagged as the default, so adding another default warehouse meets kSecondDefault.
    c.execute(QStringLiteral("insert into ckxx (仓库名称, 默认仓库) values ('分店', 1)"));
    branch = c.lastInsertId();
    // Ten A1 enter 总仓库; after the sale of 1 and the transfer of 1 below, 10 - 1 - 1 = 8 remain,
    // the stock figure in the refusal of the 20-unit transfer door.
    c.execute(QStringLiteral(
        "insert into ypRk (商品大类, 商品名称, 商品规格, 商品编码, 入库单价, 入库数量, 合计, 已付金额, "
        "欠款金额, "
        "入库日期, 仓库) values ('杯具', '茶杯', '', 'A1', 1, 10, 10, 10, 0, '2024-03-01', '总仓库')"));
    // One A1 sold to 甲 for 100 with nothing paid and 100 owed; repaymentOf points at this row, and
    // a 40 repayment leaves part of the debt.
    c.execute(QStringLiteral(
        "insert into ypck (商品大类, 商品名称, 商品规格, 商品编码, 出库单价, 出库数量, 合计, 已付金额, "
        "欠款金额, "
        "出库日期, 仓库, 客户, 出库人) values ('杯具', '茶杯', '', 'A1', 100, 1, 100, 0, 100, '2024-03-02', "
        "'总仓库', '甲', '张三')"));
    sale = c.lastInsertId();
    // The transfer and the book row below are handled by 李四, so 张三 held to his own records is
    // refused on both.
    c.execute(QStringLiteral(
        "insert into ckdb (调出仓库, 调入仓库, 调拨日期, 调拨数量, 调拨单价, 商品大类, 商品名称, 商品规格, "
        "商品编码, "
        "经手人) values ('总仓库', '分店', '2024-03-03', 1, 1, '杯具', '茶杯', '', 'A1', '李四')"));
    transferRow = c.lastInsertId();
    c.execute(
        QStringLiteral("insert into zjsz (日期, 活动名称, 金额, 经手人, 仓库) values ('2024-03-04', "
                       "'房租(经营支出)', -10, '李四', "
                       "'总仓库')"));
    bookRow = c.lastInsertId();
    // One repayment journal row for 甲, the row the journal-delete door targets.
    c.execute(
        QStringLiteral("insert into hkjl (PeoHYcode, HKJE, HDLX) values ('甲', '1.000000', '客户还款')"));
    journalRow = c.lastInsertId();
  }

  // Every table a gate writes, whole.
  QStringList everything() {
    // Rows of every listed table as text, compared before and after a door to tell whether
    // anything was written.
    QStringList out;
    // cjyhpwd is not listed, so the stock-switch row the 20-unit transfer door inserts before its
    // refused write does not count as a write; order by rowid keeps the lists comparable line by
    // line.
    for (const char* t : {"userinfo", "KhGHS", "ckxx", "ckdb", "zjsz", "hdmc", "hkjl", "ypck", "ypRk"})
      out << fixture::rows(conn(), QStringLiteral("select * from %1 order by rowid").arg(QLatin1String(t)));
    return out;
  }

  // Row ids of the fixture rows, set by the constructor and used by the change, delete and
  // repayment doors.
  qint64 ownPartner = 0, othersPartner = 0, branch = 0, sale = 0, transferRow = 0, bookRow = 0,
         journalRow = 0;
};

// A transfer of A1 from 总仓库 to the 分店 branch; quantity and price stay text, so doors can pass too
// many decimals or values past the bound and meet the gate's parsing.
transfer::TransferInput transferOf(const QString& quantity, const QString& price = QStringLiteral("1")) {
  transfer::TransferInput in;
  in.source = QStringLiteral("总仓库");
  in.destination = QStringLiteral("分店");
  in.date = QDate(2024, 3, 15);
  in.quantity = quantity;
  in.price = price;
  in.productClass = QStringLiteral("杯具");
  in.name = QStringLiteral("茶杯");
  in.code = QStringLiteral("A1");
  in.handler = QStringLiteral("张三");
  return in;
}

// Both the date and its text form are set to the same day; the activity is one of the items in the
// book's 经营支出 category.
incomebook::Entry bookEntryOf(const QString& amount) {
  incomebook::Entry e;
  e.activity = QStringLiteral("房租(经营支出)");
  e.amount = amount;
  e.handler = QStringLiteral("张三");
  e.warehouse = QStringLiteral("总仓库");
  e.date = QDate(2024, 3, 15);
  e.dateText = QStringLiteral("2024-03-15");
  return e;
}

// A customer given as column/value pairs, by default held by 张三 in 总仓库, so each door changes only
// the field it tests.
partners::Partner customer(const QString& name, const QString& salesman = QStringLiteral("张三"),
                           const QString& warehouse = QStringLiteral("总仓库")) {
  return {partners::PartnerType::Customer,
          {{QStringLiteral("Peocode"), name},
           {QStringLiteral("Peoywy"), salesman},
           {QStringLiteral("仓库"), warehouse}}};
}

// A repayment in the Out direction against the shop's one sale row, with the amount as text so
// decimal limits can be tried.
trade::Repayment repaymentOf(Shop& s, const QString& amount,
                             const QString& handler = QStringLiteral("张三")) {
  trade::Repayment r;
  r.direction = trade::Direction::Out;
  r.lines = {{s.sale, true}};
  r.amountText = amount;
  r.date = QDate(2024, 3, 15);
  r.handler = handler;
  return r;
}

// One gate call under test: its row name, the write to run on a fresh Shop, and the refusal
// expected.
struct Door {
  const char* name;
  std::function<void(Shop&)> write;
  QString refusal;  // empty: written
};

// Refusal for an actor held to a fixed handler or salesman: the clerk word appears twice and the
// allowed name is always 张三, the only actor these doors use, e.g. fixed("经手人") for transfers, book
// rows and repayments.
QString fixed(const char* clerk) {
  const QString word = QString::fromUtf8(clerk);
  return QStringLiteral("您已设置了\"不允许更改") + word + QStringLiteral("的名称\"的权限，仅允许增加") +
         word + QStringLiteral("为:张三的记录");
}

// Built once as a function-local static, so the indexes handed out by the _data function point at
// the same doors when the test function runs.
const std::vector<Door>& doors() {
  using U = UserRights;
  static const std::vector<Door> all = {
      // ---- users
      {"user add: written",
       [](Shop& s) {
         users::addUser(s.conn(), {QStringLiteral("wang"), {}, QStringLiteral("王五"), {}}, zhang());
       },
       {}},
      {"user add: a name of twenty emoji fits",
       [](Shop& s) {
         users::addUser(s.conn(), {QStringLiteral("wu"), {}, kEmoji.repeated(20), {}}, zhang());
       },
       {}},
      {"user add: without 员工管理",
       [](Shop& s) {
         users::addUser(s.conn(), {QStringLiteral("wang"), {}, QStringLiteral("王五"), {}},
                        zhangWith(&U::FCanManageUsers, false));
       },
       kNoRight},
      {"user add: looks like 超级用户",
       [](Shop& s) {
         // A trailing variation selector U+FE0F does not get the login name past the reserved-name
         // check.
         users::addUser(s.conn(), {QStringLiteral("超级用户\uFE0F"), {}, QStringLiteral("某"), {}}, zhang());
       },
       QStringLiteral("登录名不能为超级用户")},
      {"user add: twenty-one emoji",
       [](Shop& s) {
         users::addUser(s.conn(), {QStringLiteral("wu"), {}, kEmoji.repeated(21), {}}, zhang());
       },
       QStringLiteral("员工姓名不能超过20个字符")},
      {"user change: to a taken id",
       [](Shop& s) {
         // Renaming li to ZHANG is refused as taken because zhang already exists, so ids are
         // compared regardless of letter case.
         users::changeUser(s.conn(), QStringLiteral("li"),
                           {QStringLiteral("ZHANG"), {}, QStringLiteral("李四"), {}}, zhang());
       },
       QStringLiteral("该用户名已经存在,请重新输入用户名")},
      {"user delete: without 员工管理",
       [](Shop& s) {
         users::deleteUsers(s.conn(), {QStringLiteral("li")}, zhangWith(&U::FCanManageUsers, false));
       },
       kNoRight},
      // ---- partners
      {"partner add: written",
       [](Shop& s) { partners::addPartner(s.conn(), customer(QStringLiteral("丙")), zhang()); },
       {}},
      {"partner add: another salesman, held to his own",
       [](Shop& s) {
         partners::addPartner(s.conn(), customer(QStringLiteral("丙"), QStringLiteral("李四")),
                              zhangWith(&U::FFixedHandler, true));
       },
       fixed("业务员")},
      {"partner add: warehouse 所有仓库",
       [](Shop& s) {
         partners::addPartner(
             s.conn(), customer(QStringLiteral("丙"), QStringLiteral("张三"), QStringLiteral("所有仓库")),
             zhang());
       },
       QStringLiteral("仓库不能为所有仓库")},
      {"partner add: a taken name",
       [](Shop& s) { partners::addPartner(s.conn(), customer(QStringLiteral("甲")), zhang()); },
       QStringLiteral("该客户简称已被使用,请重新输入另外一个客户简称")},
      {"partner add: twenty-one characters, one an emoji",
       [](Shop& s) { partners::addPartner(s.conn(), customer(QString(20, u'丙') + kEmoji), zhang()); },
       QStringLiteral("客户简称不能超过20个字符")},
      {"partner change: without 客户管理",
       [](Shop& s) {
         partners::changePartner(s.conn(), s.ownPartner, customer(QStringLiteral("甲")),
                                 zhangWith(&U::FCanManagePartners, false));
       },
       kNoRight},
      {"partner change: no edits",
       [](Shop& s) {
         partners::changePartner(s.conn(), s.ownPartner, customer(QStringLiteral("甲")),
                                 zhangWith(&U::FNoEdit, true));
       },
       kNoEdit},
      {"partner change: another's partner",
       [](Shop& s) {
         partners::changePartner(s.conn(), s.othersPartner,
                                 customer(QStringLiteral("乙"), QStringLiteral("李四")),
                                 zhangWith(&U::FOwnRecordsOnly, true));
       },
       kNoEdit},
      {"partner delete: another's partner",
       [](Shop& s) {
         partners::deletePartners(s.conn(), {s.ownPartner, s.othersPartner},
                                  zhangWith(&U::FOwnRecordsOnly, true));
       },
       kNoEdit},
      {"partner named on an entry: a hidden character",
       [](Shop& s) {
         // A zero-width space inside a partner name named on an entry is refused even with no
         // actor passed.
         partners::AppendPartnerIfNew(s.conn(), QStringLiteral("丁\u200B"), partners::PartnerType::Customer,
                                      {});
       },
       QStringLiteral("客户不能含有看不见的字符或格式控制字符")},
      // ---- warehouses
      {"warehouse add: written",
       [](Shop& s) {
         warehouses::addWarehouse(s.conn(), {QStringLiteral("东仓"), {}, {}, {}, {}}, false, zhang());
       },
       {}},
      {"warehouse add: looks like 总仓库",
       [](Shop& s) {
         // As with 超级用户, a trailing variation selector does not make a name distinct from the
         // reserved 总仓库.
         warehouses::addWarehouse(s.conn(), {QStringLiteral("总仓库\uFE0F"), {}, {}, {}, {}}, false, zhang());
       },
       QStringLiteral("仓库名称不能为总仓库")},
      {"warehouse add: a taken name",
       [](Shop& s) {
         warehouses::addWarehouse(s.conn(), {QStringLiteral("分店"), {}, {}, {}, {}}, false, zhang());
       },
       warehouses::kNameTaken},
      {"warehouse add: a second default",
       [](Shop& s) {
         warehouses::addWarehouse(s.conn(), {QStringLiteral("东仓"), {}, {}, {}, {}}, true, zhang());
       },
       warehouses::kSecondDefault},
      {"warehouse named on a line: a character it may not hold",
       [](Shop& s) {
         // The hyphen in A-1 is a character a warehouse named on a line may not hold.
         warehouses::appendWarehouse(s.conn(), {QStringLiteral("A-1"), {}, {}, {}, {}});
       },
       warehouses::kSpecialCharacters},
      {"warehouse change: without 仓库管理",
       [](Shop& s) {
         warehouses::changeWarehouse(s.conn(), s.branch, {QStringLiteral("分店"), {}, {}, {}, {}}, true,
                                     zhangWith(&U::FCanManageWarehouses, false));
       },
       kNoRight},
      {"warehouse delete: without 仓库管理",
       [](Shop& s) {
         warehouses::deleteWarehouses(s.conn(), {s.branch}, zhangWith(&U::FCanManageWarehouses, false));
       },
       kNoRight},
      // ---- transfers
      {"transfer add: written",
       [](Shop& s) { transfer::addTransfer(s.conn(), transferOf(QStringLiteral("2")), zhang()); },
       {}},
      {"transfer add: without 仓库调拨",
       [](Shop& s) {
         transfer::addTransfer(s.conn(), transferOf(QStringLiteral("2")), zhangWith(&U::FCanTransfer, false));
       },
       kNoRight},
      {"transfer add: past the sums' bound",
       [](Shop& s) { transfer::addTransfer(s.conn(), transferOf(QStringLiteral("99999999999")), zhang()); },
       QStringLiteral("调拨数量的数值太大，绝对值应小于10000000000！")},
      {"transfer add: a fifth decimal",
       [](Shop& s) { transfer::addTransfer(s.conn(), transferOf(QStringLiteral("0.12345")), zhang()); },
       QStringLiteral("调拨数量最多只能有4位小数！")},
      {"transfer add: a fifth decimal below the unit",
       [](Shop& s) { transfer::addTransfer(s.conn(), transferOf(QStringLiteral("0.00001")), zhang()); },
       QStringLiteral("调拨数量最多只能有4位小数！")},
      {"transfer add: a price's fifth decimal",
       [](Shop& s) {
         transfer::addTransfer(s.conn(), transferOf(QStringLiteral("1"), QStringLiteral("1.00001")), zhang());
       },
       QStringLiteral("调拨单价最多只能有4位小数！")},
      {"transfer add: another handler, held to his own",
       [](Shop& s) {
         transfer::TransferInput in = transferOf(QStringLiteral("1"));
         in.handler = QStringLiteral("李四");
         transfer::addTransfer(s.conn(), in, zhangWith(&U::FFixedHandler, true));
       },
       fixed("经手人")},
      {"transfer add: to 所有仓库",
       [](Shop& s) {
         transfer::TransferInput in = transferOf(QStringLiteral("1"));
         in.destination = QStringLiteral("所有仓库");
         transfer::addTransfer(s.conn(), in, zhang());
       },
       QStringLiteral("调入仓库不能为所有仓库")},
      {"transfer add: beyond the stock, switch on",
       [](Shop& s) {
         // A cjyhpwd row with fkc = 1 switches on the stock check, so 20 against the 8 in stock is
         // refused.
         s.conn().execute(QStringLiteral("insert into cjyhpwd (pwd, fkc) values ('', 1)"));
         transfer::addTransfer(s.conn(), transferOf(QStringLiteral("20")), zhang());
       },
       QStringLiteral("您录入的出货数量20大于该商品现有库存数8，不能调拨")},
      {"transfer change: no edits",
       [](Shop& s) {
         transfer::changeTransfer(s.conn(), s.transferRow, transferOf(QStringLiteral("2")),
                                  zhangWith(&U::FNoEdit, true));
       },
       kNoEdit},
      {"transfer change: another's row",
       [](Shop& s) {
         transfer::changeTransfer(s.conn(), s.transferRow, transferOf(QStringLiteral("2")),
                                  zhangWith(&U::FOwnRecordsOnly, true));
       },
       kNoEdit},
      {"transfer delete: another's row",
       [](Shop& s) {
         transfer::deleteTransfers(s.conn(), {s.transferRow}, zhangWith(&U::FOwnRecordsOnly, true));
       },
       kNoEdit},
      {"transfer import: a fifth decimal",
       [](Shop& s) { transfer::importTransfer(s.conn(), transferOf(QStringLiteral("1.00001")), zhang()); },
       QStringLiteral("调拨数量最多只能有4位小数！")},
      {"transfer import: without 仓库调拨",
       [](Shop& s) {
         transfer::importTransfer(s.conn(), transferOf(QStringLiteral("1")),
                                  zhangWith(&U::FCanTransfer, false));
       },
       kNoRight},
      // ---- the book
      {"book add: written",
       [](Shop& s) { incomebook::addEntry(s.conn(), bookEntryOf(QStringLiteral("12.5")), zhang()); },
       {}},
      {"book add: without 其他收支",
       [](Shop& s) {
         incomebook::addEntry(s.conn(), bookEntryOf(QStringLiteral("1")),
                              zhangWith(&U::FCanUseIncomeBook, false));
       },
       kNoRight},
      {"book add: a fifth decimal",
       [](Shop& s) { incomebook::addEntry(s.conn(), bookEntryOf(QStringLiteral("0.12345")), zhang()); },
       QStringLiteral("金额最多只能有4位小数！")},
      {"book add: past the bound",
       [](Shop& s) { incomebook::addEntry(s.conn(), bookEntryOf(QStringLiteral("99999999999")), zhang()); },
       QStringLiteral("金额的数值太大，绝对值应小于10000000000！")},
      {"book add: another handler, held to his own",
       [](Shop& s) {
         incomebook::Entry e = bookEntryOf(QStringLiteral("1"));
         e.handler = QStringLiteral("李四");
         incomebook::addEntry(s.conn(), e, zhangWith(&U::FFixedHandler, true));
       },
       fixed("经手人")},
      {"book add: warehouse 所有仓库",
       [](Shop& s) {
         incomebook::Entry e = bookEntryOf(QStringLiteral("1"));
         e.warehouse = QStringLiteral("所有仓库");
         incomebook::addEntry(s.conn(), e, zhang());
       },
       QStringLiteral("仓库不能为所有仓库")},
      {"book change: no edits",
       [](Shop& s) {
         incomebook::changeEntry(s.conn(), s.bookRow, bookEntryOf(QStringLiteral("1")),
                                 zhangWith(&U::FNoEdit, true));
       },
       kNoEdit},
      {"book change: another's row",
       [](Shop& s) {
         incomebook::changeEntry(s.conn(), s.bookRow, bookEntryOf(QStringLiteral("1")),
                                 zhangWith(&U::FOwnRecordsOnly, true));
       },
       kNoEdit},
      {"book delete: another's row",
       [](Shop& s) {
         incomebook::deleteEntries(s.conn(), {s.bookRow}, zhangWith(&U::FOwnRecordsOnly, true));
       },
       kNoEdit},
      {"book import: a fifth decimal",
       [](Shop& s) { incomebook::importEntry(s.conn(), bookEntryOf(QStringLiteral("-1.00001")), zhang()); },
       QStringLiteral("金额最多只能有4位小数！")},
      // ---- items
      {"item add: without 其他收支",
       [](Shop& s) {
         incomebook::addItem(s.conn(), {QStringLiteral("经营支出"), QStringLiteral("水费"), {}},
                             zhangWith(&U::FCanUseIncomeBook, false));
       },
       kNoRight},
      {"item add: taken in its category",
       [](Shop& s) {
         incomebook::addItem(s.conn(), {QStringLiteral("经营支出"), QStringLiteral("房租"), {}}, zhang());
       },
       incomebook::kItemNameTaken},
      {"item add: a hidden character",
       [](Shop& s) {
         // A zero-width space hidden inside an item name is refused.
         incomebook::addItem(s.conn(), {QStringLiteral("经营支出"), QStringLiteral("水\u200B费"), {}},
                             zhang());
       },
       QStringLiteral("活动名称不能含有看不见的字符或格式控制字符")},
      // ---- repayments
      {"repayment: written",
       [](Shop& s) { trade::Repay(s.conn(), repaymentOf(s, QStringLiteral("40")), zhang()); },
       {}},
      {"repayment: held from repaying",
       [](Shop& s) {
         trade::Repay(s.conn(), repaymentOf(s, QStringLiteral("40")), zhangWith(&U::FNoRepayment, true));
       },
       kNoEdit},
      {"repayment: a fifth decimal",
       [](Shop& s) { trade::Repay(s.conn(), repaymentOf(s, QStringLiteral("40.00001")), zhang()); },
       QStringLiteral("还款金额最多只能有4位小数！")},
      {"repayment: another handler, held to his own",
       [](Shop& s) {
         trade::Repay(s.conn(), repaymentOf(s, QStringLiteral("40"), QStringLiteral("李四")),
                      zhangWith(&U::FFixedHandler, true));
       },
       fixed("经手人")},
      {"repayment journal delete: no edits",
       [](Shop& s) { debtstats::DeleteJournalRows(s.conn(), {s.journalRow}, zhangWith(&U::FNoEdit, true)); },
       kNoEdit},
  };
  return all;
}

}  // namespace

class TestGateDoors : public QObject {
  Q_OBJECT

 private slots:
  void everyDoorRefusesByTheRule_data() {
    QTest::addColumn<int>("door");
    // One data row per door, named by the door, carrying only its index.
    for (int i = 0; i < int(doors().size()); ++i) QTest::newRow(doors()[size_t(i)].name) << i;
  }
  void everyDoorRefusesByTheRule() {
    QFETCH(int, door);
    const Door& d = doors()[size_t(door)];
    // A fresh Shop for every door, so no door sees another's writes.
    Shop shop;
    const QStringList before = shop.everything();
    // refusalOf runs the write and yields its refusal text, compared with the door's expected
    // text; an empty text means the write went through.
    QCOMPARE(refusalOf([&] { d.write(shop); }), d.refusal);
    if (!d.refusal.isEmpty()) {
      // Refused: nothing written (the shop switch a row sets aside).
      QStringList after = shop.everything();
      QCOMPARE(after, before);
    } else {
      // An accepted door must have changed at least one listed table, so a gate that returns
      // silently without writing fails here.
      QVERIFY(shop.everything() != before);
    }
  }
};

QTEST_GUILESS_MAIN(TestGateDoors)
#include "test_gate_doors.moc"
