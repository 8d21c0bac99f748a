// Every write of a goods line passes one gate. A table of doors x rules at the gate: each
// rule refused with its words on every door that writes a goods line, and nothing
// written. Then the faults found on the doors nobody had named, each through the real
// window and typed as a user types (key events, an input method's commit).

#include <QInputMethodEvent>
#include <QTest>

#include "core/rights.h"
#include "goods/batchcheckout.h"
#include "goods/batchgate.h"
#include "goods/batchwords.h"
#include "goods/linegate.h"
#include "goods/ui/batchpurchase.h"
#include "goods/ui/batchsales.h"
#include "goods/ui/frm_findcodepl.h"
#include "platform/db/dates.h"
#include "platform/grid/dbgrideh.h"
#include "platform/grid/gridmodel.h"
#include "stock/branch_exchange.h"
#include "test_batch_fixture.h"
#include "test_entry_fixture.h"

using namespace fixture;
using batch::kGoodsDocument;
using batch::kReturnDocument;

namespace {

// The document number shared by the staged line in Book, the batch::Entering of each door, both
// checkouts and stagedText; leaveStaged also writes it onto the stored ypck rows for 批量修改, so the
// replacing checkout finds them under this number.
const QString kNumber = QStringLiteral("202401010001A");
// The words a fixed-clerk actor gets when a line names a clerk other than the actor. Every case
// compares them whole, so any change to the gate's wording has to be made here too.
const QString kFixed =
    QStringLiteral("您已设置了\"不允许更改出货人的名称\"的权限，仅允许增加出货人为:王五的记录");

// Who acts: 王五 with the rights a case names.
gate::Actor actor(const QString& who) {
  // Starts from the super user. "super" returns it untouched; every other case renames it to the
  // clerk that Book stages its line under, and then turns on or off at most one right. An unknown
  // case string gives that renamed actor with all of the super user's rights.
  gate::Actor a = gate::superUser();
  if (who == QLatin1String("super")) return a;
  a.userName = QStringLiteral("王五");
  if (who == QLatin1String("no sales right")) a.rights.FCanSell = false;
  if (who == QLatin1String("no edit right")) a.rights.FNoEdit = true;
  if (who == QLatin1String("own records")) a.rights.FOwnRecordsOnly = true;
  if (who == QLatin1String("fixed clerk")) a.rights.FFixedHandler = true;
  return a;
}

// A book with 10 of A1 bought, a sale of 2 by 赵六 (ID 1), and a sales document being
// entered: one staged line of 1 by 王五 and the placeholder.
struct Book : NewDatabase {
  // sale is the ypck row that the panel change and delete doors target, staged is the ypcktemp row
  // that the batch change and grid doors write, and placeholder feeds batch add and multi-select.
  qint64 sale = 0, staged = 0, placeholder = 0;
  Book() {
    // The stock figures in the table come from these rows: 10 bought less 2 sold gives the 8 that
    // the panel add refusal names. The batch add refusal names 7, which also takes off the staged
    // line of 1.
    buy(conn(), {.code = QStringLiteral("A1"), .quantity = 10, .total = 10, .paid = 10});
    sell(conn(), {.code = QStringLiteral("A1"), .quantity = 2, .price = 2, .total = 4, .paid = 4});
    // Gives the one sale another clerk than the actor's, so the "own records" cases have a record
    // that is not the actor's own to refuse on panel change and delete.
    conn().execute(QStringLiteral("update ypck set 出库人 = '赵六'"));
    // Runs right after the only sale, so max(ID) is that sale's ID.
    sale = conn().scalar(QStringLiteral("select max(ID) from ypck")).toLongLong();
    addLine(conn(), trade::Direction::Out,
            {.code = QStringLiteral("A1"), .price = 2, .total = 2, .paid = 2, .bill = kNumber}, true);
    // Covers every ypcktemp row that exists at this point, so the staged line carries the actor's
    // renamed name and a fixed clerk's unspoiled line matches it.
    conn().execute(QStringLiteral("update ypcktemp set 出库人 = '王五'"));
    // The line just staged has the highest id, so max(id) picks it.
    staged = conn().scalar(QStringLiteral("select max(id) from ypcktemp")).toLongLong();
    placeholder = batch::newPlaceholder(conn(), trade::Direction::Out);
  }
  // Inserts the cjyhpwd row that the stock cases rely on before they run the door; without it the
  // stock refusals in the table would not appear.
  void forbidNegativeStock() {
    conn().execute(QStringLiteral("insert into cjyhpwd (pwd, fkc) values ('', 1)"));
  }
  // Everything a door may write.
  QStringList everything() {
    // Takes one snapshot string per query. ifnull keeps a NULL column from turning a whole
    // concatenation into NULL, and group_concat over an empty table reads as an empty string. Only
    // the columns listed here are compared, so a door that writes some other column would not show
    // up as a change.
    QStringList out;
    for (const char* sql :
         {"select group_concat(ID || '/' || 入库数量 || '/' || 合计, ',') from ypRk",
          "select group_concat(ID || '/' || 出库数量 || '/' || 合计 || '/' || ifnull(出库人, '') || "
          "'/' || ifnull(出库日期, ''), ',') from ypck",
          "select group_concat(id || '/' || ifnull(出库数量, '') || '/' || ifnull(合计, '') || "
          "'/' || ifnull(出库人, ''), ',') from ypcktemp",
          "select count(*) from KhGHS"})
      out << conn().scalar(QString::fromUtf8(sql)).toString();
    return out;
  }
};

// A valid sale of 1 of A1 at 2 by 王五, then the spoils of the case: "field=value" pairs.
linegate::TypedLine saleLine(const QStringList& spoils) {
  // Built by position: the key holds class, name, an empty spec and the code, then quantity "1",
  // price "2", empty total and paid, a true flag, clerk, today's date, warehouse and partner. If a
  // member of linegate::TypedLine is reordered, this has to be reordered too.
  linegate::TypedLine l{{QStringLiteral("杯具"), QStringLiteral("茶杯"), QString(), QStringLiteral("A1")},
                        QStringLiteral("1"),
                        QStringLiteral("2"),
                        {},
                        {},
                        true,
                        QStringLiteral("王五"),
                        QDate::currentDate(),
                        QStringLiteral("总仓库"),
                        QStringLiteral("老客"),
                        {}};
  for (const QString& spoil : spoils) {
    // The field is the text before the first '=' and the value is everything after it, so a value
    // that contains '=' stays whole. For example, "price=2.00001" gives price and 2.00001. A spoil
    // with no '=' matches no field and is ignored. When a field is spoiled twice, the later spoil
    // wins.
    const QString field = spoil.section(u'=', 0, 0), value = spoil.section(u'=', 1);
    if (field == QLatin1String("quantity")) l.quantity = value;
    if (field == QLatin1String("price")) l.price = value;
    if (field == QLatin1String("total")) l.total = value;
    if (field == QLatin1String("paid")) l.paid = value;
    if (field == QLatin1String("clerk")) l.clerk = value;
    if (field == QLatin1String("partner")) l.partner = value;
  }
  return l;
}

// Carries key, date as db::dateText, quantity, price, total and clerk, plus spec and warehouse.
// Paid and partner are dropped, so those spoils never reach the batch doors.
batch::FieldsLine fields(const linegate::TypedLine& l) {
  return {{l.key.code, l.key.productClass, l.key.name, db::dateText(l.date), l.quantity, l.price, l.total,
           l.clerk},
          l.key.spec,
          l.warehouse};
}

// What a door outside the gate might have left staged for the save, and the stored
// document a change replaces.
void leaveStaged(Book& b, const QString& door, const QStringList& spoils) {
  for (const QString& spoil : spoils) {
    const QString field = spoil.section(u'=', 0, 0), value = spoil.section(u'=', 1);
    // Only quantity, total and clerk have a staged column. Price and partner spoils leave the
    // staged line alone; the save door gets the partner through line.partner instead.
    const QString column = field == QLatin1String("quantity") ? QStringLiteral("出库数量")
                           : field == QLatin1String("total")  ? QStringLiteral("合计")
                           : field == QLatin1String("clerk")  ? QStringLiteral("出库人")
                                                              : QString();
    // The column name is spliced into the SQL and the value is bound, so the value cannot change
    // the statement.
    if (!column.isEmpty())
      b.conn().execute(QStringLiteral("update ypcktemp set %1 = ? where id = ?").arg(column),
                       {value, b.staged});
  }
  // Puts every stored ypck row under kNumber so that the replacing checkout treats the stored sale
  // as the document it replaces.
  if (door == QStringLiteral("批量修改"))
    b.conn().execute(QStringLiteral("update ypck set 单据号 = ?"), {kNumber});
}

// The door of a case, run against the book.
void throughDoor(Book& b, const QString& door, const gate::Actor& who, const QStringList& spoils) {
  // Each door string selects one call. An unknown door does nothing, so a case expecting a refusal
  // fails on the words, and a case expecting a write fails on the snapshot.
  db::Connection& c = b.conn();
  const linegate::TypedLine line = saleLine(spoils);
  const batch::Entering doc{trade::Direction::Out, kGoodsDocument, kNumber, who};
  // Returns the value of the first spoil for that field, or an empty string when there is none.
  // Only the grid doors use it, since each of them writes one cell.
  const auto spoil = [&](const QString& field) {
    for (const QString& s : spoils)
      if (s.startsWith(field + u'=')) return s.section(u'=', 1);
    return QString();
  };
  if (door == QLatin1String("panel add")) linegate::addLine(c, who, trade::Direction::Out, false, line);
  if (door == QLatin1String("panel change"))
    linegate::changeLine(c, who, trade::Direction::Out, b.sale, false, line);
  if (door == QLatin1String("panel delete")) linegate::deleteLines(c, who, trade::Direction::Out, {b.sale});
  // Targets purchase row 1, which in a fresh Book is the single buy.
  if (door == QLatin1String("purchase delete")) linegate::deleteLines(c, who, trade::Direction::In, {1});
  if (door == QLatin1String("batch add")) batch::addLine(c, doc, fields(line), b.placeholder);
  if (door == QLatin1String("batch change")) batch::changeLine(c, doc, b.staged, fields(line), false);
  if (door == QLatin1String("grid quantity"))
    batch::writeCell(c, doc, b.staged, batch::line::Quantity, spoil("quantity"));
  if (door == QLatin1String("grid price"))
    batch::writeCell(c, doc, b.staged, batch::line::Price, spoil("price"));
  if (door == QLatin1String("grid total"))
    batch::writeCell(c, doc, b.staged, batch::line::Total, spoil("total"));
  if (door == QLatin1String("grid clerk"))
    batch::writeCell(c, doc, b.staged, batch::line::Clerk, spoil("clerk"));
  if (door == QLatin1String("multi-select"))
    batch::addProducts(c, doc, {line.key}, line.partner, line.clerk, line.warehouse, line.date,
                       b.placeholder);
  // Both save doors check the document out with nothing paid and no line order. Only 批量修改 sets
  // replacing, so it acts on the stored rows that leaveStaged renumbered.
  if (door == QStringLiteral("结帐") || door == QStringLiteral("批量修改")) {
    batch::DocumentCheckOut out{.direction = trade::Direction::Out,
                                .number = kNumber,
                                .replacing = door == QStringLiteral("批量修改"),
                                .paidAmount = 0,
                                .partner = line.partner,
                                .memo = {},
                                .warehouse = line.warehouse,
                                .lineOrder = {},
                                .actor = who};
    batch::CheckOutDocument(c, out);
  }
  // An import row writes nothing here. valuesRefusal only gives the words, with 欠款金额 left empty,
  // and refuseIf turns non-empty words into the gate::Refused that the test catches. That is why
  // the accepted import row is exempt from the "something was written" check.
  if (door == QLatin1String("import row")) {
    const QString cell = [&] {
      const auto col = [](const QString& f, const QString& t) { return linegate::ValueLine::Number{f, t}; };
      return linegate::valuesRefusal(
          who, trade::Direction::Out,
          {col(QStringLiteral("出货数量"), line.quantity), col(QStringLiteral("出货单价"), line.price),
           col(QStringLiteral("合计"), line.total), col(QStringLiteral("已付金额"), line.paid),
           col(QStringLiteral("欠款金额"), {}), line.clerk, QStringLiteral("出货人"), line.partner,
           QStringLiteral("客户")});
    }();
    linegate::Refusal refusal;
    refusal.message = cell;
    linegate::refuseIf(refusal);
  }
}

// A batch window as its caller shows it, for the user `user`.
template <class Window>
Window& openWindow(BatchWindow<Window>& f, int kind, const QString& user = QStringLiteral("超级用户"),
                   bool fixedClerk = false) {
  // The fixture's unique_ptr owns the window, so the returned reference is valid only while f
  // lives. The user, kind, clerk lock and warehouse are set before show. The window is made active
  // so that key events sent by QTest reach its widgets.
  f.window = std::make_unique<Window>(f.conn());
  Window& w = *f.window;
  w.DocKind = kind;
  w.CurrentUser = user;
  w.NoHandlerChange = fixedClerk;
  w.EditWarehouse = QStringLiteral("总仓库");
  w.posdjh->setText(kNumber);
  w.ckdkqk->setVisible(kind == kReturnDocument);
  w.show();
  QApplication::setActiveWindow(&w);
  return w;
}

// The editor of a cell of the grid, opened from the keyboard (F2) with its text selected.
QLineEdit* openCell(TBatchDocument& w, int row, int field) {
  // Finds the first column that the grid model maps to the field. The cell is opened with F2
  // rather than a click, and the editor is looked up as a QLineEdit among the viewport's children,
  // so it can be null; every caller QVERIFYs it.
  grid::DBGridEh* g = w.DBGridEh2;
  int column = 0;
  while (g->gridModel()->fieldOf(column) != field) ++column;
  g->setFocus();
  g->setCurrentIndex(g->model()->index(row, column));
  QTest::keyClick(g, Qt::Key_F2);
  auto* editor = g->viewport()->findChild<QLineEdit*>();
  // Selecting the text makes typed or committed text replace the old value instead of being
  // appended to it.
  if (editor) editor->selectAll();
  return editor;
}

// Enter in the cell's editor: the grid takes the text and the window writes the line
// (each step is a queued call).
void commitCell(QLineEdit* editor) {
  QTest::keyClick(editor, Qt::Key_Return);
  // One round per queued step: the grid taking the text, the window writing the line, and the
  // refusal. With fewer rounds the assertions would run before the write or the box.
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// An input method's commit of `text` into the focused box.
void commitText(QWidget* box, const QString& text) {
  // A commit-only input method event delivers text without any key events, which is the route an
  // input method takes and the one keyClicks never exercises. sendEvent delivers it synchronously.
  QInputMethodEvent commit;
  commit.setCommitString(text);
  QApplication::sendEvent(box, &commit);
}

QString stagedText(db::Connection& c, const QString& column) {
  // Reads the column of the first ypcktemp row under kNumber. The window tests stage one line, so
  // that row is the line.
  return c.scalar(QStringLiteral("select %1 from ypcktemp where 单据号 = ?").arg(column), {kNumber})
      .toString();
}

}  // namespace

class GateDoorsTest : public QObject {
  Q_OBJECT
 private slots:
  // Runs before every test function so that no test inherits another's connection state.
  void init() { resetFrmdataconn(); }

  // Each door refuses each rule in its own words and writes nothing; the same door with
  // nothing spoiled goes through.
  void everyDoorHoldsEveryRule_data() {
    QTest::addColumn<QString>("door");
    QTest::addColumn<QString>("who");
    // Before the door runs, "stock" becomes "quantity=20" with the cjyhpwd row inserted, and
    // "stock-out" is removed after the sale is raised to 9.
    QTest::addColumn<QStringList>("spoils");  // "stock": the shop switch on and 20 asked
    QTest::addColumn<QString>("refusal");     // empty: written
    // The panel change, panel delete and 批量修改 cases refused for edit rights or own records expect
    // noEdit, which has words of its own, not noRight.
    const QString noRight = QStringLiteral("对不起，您无此权限");
    const QString noEdit = QStringLiteral("您无此权限。");
    const QString priceDecimals = QStringLiteral("出货单价最多只能有4位小数！");
    const QString quantityDecimals = QStringLiteral("出货数量最多只能有4位小数！");
    const QString totalDecimals = QStringLiteral("合计最多只能有4位小数！");
    const QString tooLarge = QStringLiteral("合计的数值太大，绝对值应小于10000000000！");
    const QString zero = QStringLiteral("出货数量不能为0！");
    const QString hidden = QStringLiteral("客户不能含有看不见的字符或格式控制字符");
    // Prefixes the partner with U+202E, the right-to-left override, a format control that the gate
    // must name as hidden.
    const QString rlo = QStringLiteral("partner=\u202e老王");
    // Used as both price and quantity, which makes a total of about 1e20. Neither spoil is past
    // the bound on its own column, yet the case expects the 合计 bound of 10000000000 to refuse it.
    const QString huge = QStringLiteral("9999999999");
    struct Row {
      const char* door;
      const char* who;
      QStringList spoils;
      QString refusal;
    };
    // Three doors (panel change, batch add and 结帐) pair an unspoiled case that writes with refused
    // cases; the other doors list only refusals. In the limit cases, 21 characters is one past the
    // 20 allowed. The clerk spoil hides U+200B, a zero-width space, between the characters of a
    // name. For the panel change stock case, changing the sale to 20 against 10 bought leaves the
    // stock negative.
    const Row rows[] = {
        // 增加 on the panel.
        {"panel add", "super", {}, {}},
        {"panel add", "no sales right", {}, noRight},
        {"panel add", "fixed clerk", {"clerk=超级用户"}, kFixed},
        {"panel add",
         "super",
         {"stock"},
         QStringLiteral("您录入的出货数量20大于该商品现有库存数8，不能销售出货")},
        {"panel add", "super", {"partner=" + QString(21, u'客')}, QStringLiteral("客户不能超过20个字符")},
        {"panel add", "super", {"price=2.00001"}, priceDecimals},
        {"panel add", "super", {"quantity=1.00001"}, quantityDecimals},
        {"panel add", "super", {"total=2.00001"}, totalDecimals},
        {"panel add", "super", {"paid=1.00001"}, QStringLiteral("已付金额最多只能有4位小数！")},
        {"panel add", "super", {"price=" + huge, "quantity=" + huge}, tooLarge},
        {"panel add", "super", {"quantity=0.0"}, zero},
        {"panel add", "super", {rlo}, hidden},
        {"panel add",
         "super",
         {"clerk=王\u200b五"},
         QStringLiteral("出货人不能含有看不见的字符或格式控制字符")},
        // 修改 and 删除 on the panel, of 赵六's sale.
        {"panel change", "super", {}, {}},
        {"panel change", "no edit right", {}, noEdit},
        {"panel change", "own records", {}, noEdit},
        {"panel change", "fixed clerk", {"clerk=超级用户"}, kFixed},
        {"panel change", "super", {"stock"}, QStringLiteral("修改后该商品的库存数将为负数,此次修改不成功")},
        {"panel change", "super", {"quantity=1.00001"}, quantityDecimals},
        {"panel delete", "no edit right", {}, noEdit},
        {"panel delete", "own records", {}, noEdit},
        {"purchase delete",
         "super",
         {"stock"},
         QStringLiteral("删除后该商品的库存数将为负数,此次删除不成功")},
        // The batch document's lines.
        {"batch add", "super", {}, {}},
        {"batch add", "no sales right", {}, noRight},
        {"batch add", "fixed clerk", {"clerk=超级用户"}, kFixed},
        {"batch add",
         "super",
         {"stock"},
         QStringLiteral("您录入的出货数量20大于该商品现有库存数7，不能销售出货")},
        {"batch add", "super", {"price=2.00001"}, priceDecimals},
        {"batch add", "super", {"quantity=0"}, zero},
        {"batch add", "super", {"clerk=" + QString(21, u'人')}, QStringLiteral("出货人不能超过20个字符")},
        {"batch change", "fixed clerk", {"clerk=超级用户"}, kFixed},
        {"batch change", "super", {"total=2.00001"}, totalDecimals},
        {"grid quantity", "super", {"quantity=0.0"}, zero},
        {"grid quantity", "super", {"quantity=1.00001"}, quantityDecimals},
        {"grid quantity", "super", {"stock"}, QStringLiteral("修改后该商品的库存数将为负数,此次修改不成功")},
        {"grid price", "super", {"price=2.00001"}, priceDecimals},
        {"grid price",
         "super",
         {"price=10000000000"},
         QStringLiteral("出货单价的数值太大，绝对值应小于10000000000！")},
        {"grid total", "super", {"total=99999999999"}, tooLarge},
        {"grid clerk", "fixed clerk", {"clerk=超级用户"}, kFixed},
        {"grid clerk", "super", {"clerk=" + QString(25, u'x')}, QStringLiteral("出货人不能超过20个字符")},
        {"multi-select", "no sales right", {}, noRight},
        {"multi-select", "super", {"stock-out"}, QStringLiteral("该商品库存数为0,不能销售出货")},
        // The save of the document, whatever was left staged.
        {"结帐", "super", {}, {}},
        {"结帐", "no sales right", {}, noRight},
        {"结帐", "fixed clerk", {"clerk=超级用户"}, kFixed},
        {"结帐", "super", {"quantity=0"}, QStringLiteral("商品编码A1：出货数量不能为0！")},
        {"结帐", "super", {"total=2.00001"}, QStringLiteral("商品编码A1：合计最多只能有4位小数！")},
        {"结帐", "super", {rlo}, hidden},
        {"批量修改", "no edit right", {}, noEdit},
        {"批量修改", "own records", {}, noEdit},
        // A row of a spreadsheet import.
        {"import row", "no sales right", {}, noRight},
        {"import row", "fixed clerk", {"clerk=超级用户"}, kFixed},
        {"import row", "super", {"price=2.00001"}, priceDecimals},
        {"import row", "super", {"quantity=0"}, zero},
        {"import row", "super", {rlo}, hidden},
    };
    // Names a row as door, actor and joined spoils, so each row shows up separately in the test
    // output.
    for (const Row& r : rows)
      QTest::addRow("%s: %s %s", r.door, r.who, qPrintable(r.spoils.join(u' ')))
          << QString::fromUtf8(r.door) << QString::fromUtf8(r.who) << r.spoils << r.refusal;
  }
  void everyDoorHoldsEveryRule() {
    QFETCH(QString, door);
    QFETCH(QString, who);
    QFETCH(QStringList, spoils);
    QFETCH(QString, refusal);
    Book b;
    // Only the first "stock" spoil is replaced. For purchase delete, raising the sale to 9 means
    // that removing the purchase of 10 would leave 9 sold from nothing.
    if (spoils.contains(QStringLiteral("stock"))) {
      b.forbidNegativeStock();
      spoils.replace(spoils.indexOf(QStringLiteral("stock")), QStringLiteral("quantity=20"));
      // The purchase that holds the stock up goes below what was sold.
      if (door == QLatin1String("purchase delete"))
        b.conn().execute(QStringLiteral("update ypck set 出库数量 = 9"));
    }
    // With the sale at 9, the 10 bought less 9 sold less the staged 1 matches the 0 that the
    // expected multi-select words name.
    if (spoils.contains(QStringLiteral("stock-out"))) {
      b.forbidNegativeStock();
      spoils.removeAll(QStringLiteral("stock-out"));
      b.conn().execute(QStringLiteral("update ypck set 出库数量 = 9"));
    }
    // The save doors take their input from what is staged, not from the typed line, so the spoils
    // are written there first.
    if (door == QStringLiteral("结帐") || door == QStringLiteral("批量修改")) leaveStaged(b, door, spoils);
    // The snapshot is taken after staging, so the spoiled staged values count as the starting
    // state and not as something the door wrote.
    const QStringList before = b.everything();
    QString said;
    // Only gate::Refused is caught. Any other exception escapes and fails the row.
    try {
      throughDoor(b, door, actor(who), spoils);
    } catch (const gate::Refused& r) {
      said = r.message();
    }
    QCOMPARE(said, refusal);
    // A refusal must leave every snapshot string as it was. A pass must change one, except for the
    // import row, which only checks its values.
    if (!refusal.isEmpty()) QCOMPARE(b.everything(), before);
    if (refusal.isEmpty()) QVERIFY(b.everything() != before || door == QLatin1String("import row"));
  }

  // These slots are defined below; each one drives a real window with typed input.
  void fixedClerkCannotTypeAnotherIntoTheReturnGrid();
  void todayOnlyChangeOfAnOldDocumentIsDatedToday();
  void zeroTypedOverTheQuantityIsRefused_data();
  void zeroTypedOverTheQuantityIsRefused();
  void longClerkTypedIntoTheGridIsNamed();
  void boxesRefuseAFifthDecimalAndTheBound_data();
  void boxesRefuseAFifthDecimalAndTheBound();
  void multiSelectRefusesAStoredPriceOfFiveDecimals();
  void knownCodeTypedInTheBatchPurchaseTakesItsProduct();

  // A goods line read from a branch's exchange file holds the same numbers: a fifth
  // decimal, or a total that is neither 4 decimals nor the price times the quantity.
  void branchImportHoldsTheNumbers_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("said");  // empty: imported
    QTest::newRow("as stored") << QString() << QString();
    // The change is run on the branch copy after its one row is inserted. A 5-decimal price with
    // the total set equal to it must be refused for the price.
    QTest::newRow("price of 5 decimals") << "update ypck set 出库单价 = 0.12345, 合计 = 0.12345"
                                         << QStringLiteral("出库单价的值\"0.12345\"超过4位小数");
    // 1.2345 × 2.5 = 3.08625, so a total of 5 decimals is accepted when it is exactly the price
    // times the quantity.
    QTest::newRow("total the exact product")
        << "update ypck set 出库单价 = 1.2345, 出库数量 = 2.5, 合计 = 3.08625" << QString();
    // With price 3 and quantity 1 the product is 3, so 3.00001 is neither 4 decimals nor the
    // product, and it is refused.
    QTest::newRow("total of 5 decimals")
        << "update ypck set 合计 = 3.00001" << QStringLiteral("合计的值\"3.00001\"超过4位小数");
  }
  void branchImportHoldsTheNumbers() {
    QFETCH(QString, change);
    QFETCH(QString, said);
    // The fresh main database is copied so that the branch file has the same tables. The row is
    // then added only to the copy, which is why the main ypck starts empty.
    NewDatabase main;
    const QString path = main.file(QStringLiteral("branch.db"));
    main.conn().backupTo(path);
    {
      // The inner scope ends f before the same path is opened again as the exchange file.
      db::Connection f;
      f.setDatabasePath(path);
      f.execute(
          QStringLiteral("insert into ypck (仓库, 出库日期, 商品编码, 出库单价, 出库数量, 合计) values "
                         "('B', '2024-05-03', 'A1', 3, 1, 3)"));
      if (!change.isEmpty()) f.execute(change);
    }
    db::Connection file;
    QVERIFY(branch::OpenExchangeFile(file, path));
    const analysis::Period all;  // 所有时间
    QString fault;
    try {
      // The import must either take the single row or throw a branch::FileFault.
      branch::ImportWarehouse(main.conn(), file, QStringLiteral("B"), all, {false, true, false});
    } catch (const branch::FileFault& e) {
      fault = e.message();
    }
    // Accepted means exactly the one row arrived. Refused means none did, so a refusal leaves
    // nothing partly imported. contains is used because the fault may carry more text than the
    // value's words.
    if (said.isEmpty()) {
      QCOMPARE(fault, QString());
      QCOMPARE(main.conn().scalar(QStringLiteral("select count(*) from ypck")).toInt(), 1);
    } else {
      QVERIFY2(fault.contains(said), qPrintable(fault));
      QCOMPARE(main.conn().scalar(QStringLiteral("select count(*) from ypck")).toInt(), 0);
    }
  }
};

// The faults of the doors nobody had named, each through the real window.
void GateDoorsTest::fixedClerkCannotTypeAnotherIntoTheReturnGrid() {
  BatchWindow<TFplch> f;
  buy(f.conn(), {.code = QStringLiteral("A1"), .quantity = 10});
  // Opens a return document for the clerk with the clerk lock on. The line added next is staged
  // under that clerk's name, which the next check confirms.
  TFplch& w = openWindow(f, kReturnDocument, QStringLiteral("王五"), true);
  w.Edit_productNumber->setText(QStringLiteral("A1"));
  addLine(w, QStringLiteral("1"), QStringLiteral("5"));
  QCOMPARE(stagedText(f.conn(), QStringLiteral("出库人")), QStringLiteral("王五"));
  QLineEdit* cell = openCell(w, 0, batch::line::Clerk);
  QVERIFY(cell);
  {
    // The box collects modal texts only inside this scope, so boxes shown later by the save are
    // not counted here.
    ModalAnswer box;
    commitText(cell, QStringLiteral("超级用户"));
    commitCell(cell);
    QCOMPARE(box.texts(), QStringList{kFixed});
  }
  // The refused cell must leave the staged clerk as it was, and the save that follows must store
  // that clerk too.
  QCOMPARE(stagedText(f.conn(), QStringLiteral("出库人")), QStringLiteral("王五"));
  w.SBSureClick();
  QCOMPARE(w.result(), int(QDialog::Accepted));
  // checkOut(false) builds the checkout from the window, and this call stores it, as the window's
  // caller does.
  batch::CheckOutDocument(f.conn(), w.checkOut(false));
  QCOMPARE(f.conn().scalar(QStringLiteral("select group_concat(出库人) from ypck")).toString(),
           QStringLiteral("王五"));
}

// A seller held to today's date changes a document of another day through 批量修改: every
// line of the saved document carries today's date, as the panel's 修改 moves a line.
void GateDoorsTest::todayOnlyChangeOfAnOldDocumentIsDatedToday() {
  EntryTab tab;
  buy(tab.conn, {.code = QStringLiteral("A1"), .quantity = 10});
  // Two stored sales of 3 and 4 under kNumber form the old document that 批量修改 replaces.
  for (double total : {3.0, 4.0})
    sell(tab.conn,
         {.code = QStringLiteral("A1"), .price = total, .total = total, .paid = total, .bill = kNumber});
  // The clerk is given only the ckright and ggrqright rights, and the sales list is then opened as
  // that clerk.
  tab.addUser(QStringLiteral("clerk"), QStringLiteral("王五"),
              {QStringLiteral("ckright"), QStringLiteral("ggrqright")});
  tab.openSales(QStringLiteral("clerk"));
  SalesSheet& s = tab.salesSheet();
  tab.clickLine(s.DBGridEh2, 2);
  // The runner stands in for showing the window modally. It adds a line of 1 at 5, pays the
  // window's whole total and confirms, returning the dialog result as a modal run would.
  EntrySheet::batchWindowRunner() = [&](TBatchDocument& w) {
    w.show();
    static_cast<TFplch&>(w).Edit_productNumber->setText(QStringLiteral("A1"));
    addLine(w, QStringLiteral("1"), QStringLiteral("5"));
    w.Edhjje->setText(w.EDZJE->text());
    w.SBSureClick();
    w.hide();
    return w.result();
  };
  s.XSEDITPLMenu->trigger();
  // The runner is static, so it is cleared here to keep later tests from driving windows with this
  // lambda.
  EntrySheet::batchWindowRunner() = nullptr;
  // The replaced document must hold all three lines, 3, 4 and the new 5, each dated today.
  QCOMPARE(
      rows(tab.conn, QStringLiteral("select 合计 || '@' || substr(出库日期, 1, 10) from ypck order by ID")),
      (QStringList{"3.0@" + QDate::currentDate().toString(Qt::ISODate),
                   "4.0@" + QDate::currentDate().toString(Qt::ISODate),
                   "5.0@" + QDate::currentDate().toString(Qt::ISODate)}));
}

// "0" or "0.0" typed over a line's 出货数量 in the grid: a line of no goods is refused as
// 增加 refuses it.
void GateDoorsTest::zeroTypedOverTheQuantityIsRefused_data() {
  QTest::addColumn<QString>("typed");
  QTest::newRow("0") << "0";
  QTest::newRow("0.0") << "0.0";
}
void GateDoorsTest::zeroTypedOverTheQuantityIsRefused() {
  QFETCH(QString, typed);
  BatchWindow<TFplch> f;
  buy(f.conn(), {.code = QStringLiteral("A1"), .quantity = 10});
  TFplch& w = openWindow(f, kGoodsDocument);
  w.Edit_productNumber->setText(QStringLiteral("A1"));
  // A line of 2 at 5, so the window's total reads 10 before the zero is typed.
  addLine(w, QStringLiteral("2"), QStringLiteral("5"));
  QLineEdit* cell = openCell(w, 0, batch::line::Quantity);
  QVERIFY(cell);
  ModalAnswer box;
  QTest::keyClicks(cell, typed);
  commitCell(cell);
  QCOMPARE(box.texts(), QStringList{QStringLiteral("出货数量不能为0！")});
  // After the refusal the staged quantity is still 2, and the total is still 2 × 5 = 10.
  QCOMPARE(stagedText(f.conn(), QStringLiteral("出库数量")).toDouble(), 2.0);
  QCOMPARE(w.EDZJE->text(), QStringLiteral("10"));
}

// 25 characters typed into the 退货人 cell: the field's limit, not "数据处理失败！".
void GateDoorsTest::longClerkTypedIntoTheGridIsNamed() {
  BatchWindow<TFplch> f;
  buy(f.conn(), {.code = QStringLiteral("A1"), .quantity = 10});
  // A return document names its clerk 退货人, and the limit message must use that name.
  TFplch& w = openWindow(f, kReturnDocument);
  w.Edit_productNumber->setText(QStringLiteral("A1"));
  addLine(w, QStringLiteral("1"), QStringLiteral("5"));
  QLineEdit* cell = openCell(w, 0, batch::line::Clerk);
  QVERIFY(cell);
  ModalAnswer box;
  QTest::keyClicks(cell, QString(25, u'k'));
  commitCell(cell);
  QCOMPARE(box.texts(), QStringList{QStringLiteral("退货人不能超过20个字符")});
  // The staged clerk remains openWindow's default user.
  QCOMPARE(stagedText(f.conn(), QStringLiteral("出库人")), QStringLiteral("超级用户"));
}

// A fifth decimal, or a value past the sums' bound, typed into an amount or quantity box
// of every window that writes goods lines: refused with the field's words, nothing written.
void GateDoorsTest::boxesRefuseAFifthDecimalAndTheBound_data() {
  QTest::addColumn<QString>("box");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("said");
  QTest::newRow("sales panel price") << "sales price"
                                     << "2.00001"
                                     << "出货单价最多只能有4位小数！";
  QTest::newRow("sales panel quantity") << "sales quantity"
                                        << "1.00001"
                                        << "出货数量最多只能有4位小数！";
  QTest::newRow("purchase panel paid") << "purchase paid"
                                       << "0.00001"
                                       << "已付金额最多只能有4位小数！";
  QTest::newRow("purchase panel total") << "purchase total"
                                        << "99999999999"
                                        << "合计的数值太大，绝对值应小于10000000000！";
  QTest::newRow("batch price box") << "batch price"
                                   << "2.00001"
                                   << "出货单价最多只能有4位小数！";
  QTest::newRow("batch total box") << "batch total"
                                   << "2.00001"
                                   << "合计最多只能有4位小数！";
  QTest::newRow("document paid box") << "document paid"
                                     << "1.00001"
                                     << "已付金额最多只能有4位小数！";
  QTest::newRow("grid price cell") << "grid price"
                                   << "2.00001"
                                   << "出货单价最多只能有4位小数！";
  QTest::newRow("grid total cell") << "grid total"
                                   << "99999999999"
                                   << "合计的数值太大，绝对值应小于10000000000！";
}
void GateDoorsTest::boxesRefuseAFifthDecimalAndTheBound() {
  QFETCH(QString, box);
  QFETCH(QString, typed);
  QFETCH(QString, said);
  // The panel boxes go through an EntryTab. The target falls back to the total box for any name
  // that does not end in price, quantity or paid.
  if (box.startsWith(QLatin1String("sales")) || box.startsWith(QLatin1String("purchase"))) {
    EntryTab tab;
    const bool sales = box.startsWith(QLatin1String("sales"));
    fillValidLine(tab, sales);
    const EntryTab::Amounts a = sales ? tab.salesAmounts() : tab.purchaseAmounts();
    QLineEdit* target = box.endsWith(QLatin1String("price"))      ? a.price
                        : box.endsWith(QLatin1String("quantity")) ? a.quantity
                        : box.endsWith(QLatin1String("paid"))     ? a.paid
                                                                  : a.total;
    tab.focus(target);
    target->selectAll();
    QTest::keyClicks(target, typed);
    // The snapshot is taken after typing and before the click, so only the add itself could change
    // the lists.
    const QStringList before = tab.purchases() + tab.sales();
    QCOMPARE(EntryTab::boxes(
                 [&] { (sales ? tab.salesSheet().cButton_in : tab.purchaseSheet().Button_in)->click(); }),
             QStringList{said});
    QCOMPARE(tab.purchases() + tab.sales(), before);
    return;
  }
  BatchWindow<TFplch> f;
  buy(f.conn(), {.code = QStringLiteral("A1"), .quantity = 10});
  TFplch& w = openWindow(f, kGoodsDocument);
  w.Edit_productNumber->setText(QStringLiteral("A1"));
  if (box.startsWith(QLatin1String("batch"))) {
    // Quantity 1 and price 2 are set first, and then the target box's text is replaced by the
    // typed value, so the spoil is the only thing wrong with the line.
    QLineEdit* target = box == QLatin1String("batch price") ? w.CEdit_productmoney : w.cEdit_sum;
    w.CEdit_productcount->setText(QStringLiteral("1"));
    w.CEdit_productmoney->setText(QStringLiteral("2"));
    target->setFocus();
    target->selectAll();
    QTest::keyClicks(target, typed);
    ModalAnswer answer;
    w.ADDJL->click();
    QCOMPARE(answer.texts(), QStringList{said});
    // A refused 增加 stages no line at all.
    QCOMPARE(f.stagedTotals(), QList<double>{});
    return;
  }
  addLine(w, QStringLiteral("1"), QStringLiteral("2"));
  // After a valid line of 1 at 2, an overly precise paid amount must keep the save from being
  // accepted.
  if (box == QLatin1String("document paid")) {
    w.Edhjje->setFocus();
    w.Edhjje->selectAll();
    QTest::keyClicks(w.Edhjje, typed);
    ModalAnswer answer;
    w.SBSure->click();
    QCOMPARE(answer.texts(), QStringList{said});
    QVERIFY(w.result() != int(QDialog::Accepted));
    return;
  }
  QLineEdit* cell =
      openCell(w, 0, box == QLatin1String("grid price") ? batch::line::Price : batch::line::Total);
  QVERIFY(cell);
  ModalAnswer answer;
  QTest::keyClicks(cell, typed);
  commitCell(cell);
  QCOMPARE(answer.texts(), QStringList{said});
  // The refused cell leaves the one staged line's total at 1 × 2 = 2.
  QCOMPARE(f.stagedTotals(), QList<double>{2});
}

// 批量选择商品增加 of a product whose newest sale carries a price of 5 decimals (written
// before the rule): nothing of the selection is staged.
void GateDoorsTest::multiSelectRefusesAStoredPriceOfFiveDecimals() {
  BatchWindow<TFplch> f;
  buy(f.conn(), {.code = QStringLiteral("A1"), .quantity = 10});
  buy(f.conn(), {.code = QStringLiteral("B2"), .quantity = 10, .name = QStringLiteral("水壶")});
  // B2's newest sale is stored at 1.23456 through the fixture, bypassing the gate.
  sell(f.conn(), {.code = QStringLiteral("B2"), .price = 1.23456, .name = QStringLiteral("水壶")});
  TFplch& w = openWindow(f, kGoodsDocument);
  // When the find dialog opens, the handler selects every product and confirms, so the selection
  // holds both A1 and B2.
  whenDialogShows<TFrm_findcodepl>([](TFrm_findcodepl* d) {
    d->btnqbhq->click();  // 全部选择
    d->butsure->click();
  });
  // One box names B2, and nothing is staged, not even the valid A1, so the selection is staged
  // whole or not at all.
  QCOMPARE(EntryTab::boxes([&] { w.btnPLXZSP->click(); }),
           QStringList{QStringLiteral("商品编码B2：出货单价最多只能有4位小数！")});
  QCOMPARE(f.stagedTotals(), QList<double>{});
}

// 批量采购进货: a known code typed alone and Enter take its product; 增加 stages the line.
void GateDoorsTest::knownCodeTypedInTheBatchPurchaseTakesItsProduct() {
  BatchWindow<TFpljh> f;
  // The code keeps its leading zeros, and the spec 大 is what the model box must show.
  buy(f.conn(), {.code = QStringLiteral("00123"), .spec = QStringLiteral("大"), .quantity = 5});
  TFpljh& w = openWindow(f, kGoodsDocument);
  w.Com_number->setFocus();
  QTest::keyClicks(w.Com_number->lineEdit(), QStringLiteral("00123"));
  QTest::keyClick(w.Com_number->lineEdit(), Qt::Key_Return);
  // The class and name expected are those that the fixture's buy gives the product.
  QCOMPARE(w.Com_productClass->currentText(), QStringLiteral("杯具"));
  QCOMPARE(w.Com_product->currentText(), QStringLiteral("茶杯"));
  QCOMPARE(w.Com_model->currentText(), QStringLiteral("大"));
  QCOMPARE(w.Com_number->currentText(), QStringLiteral("00123"));
  ModalAnswer box;
  // Adding 2 at 3 must raise no box and stage a total of 6.
  addLine(w, QStringLiteral("2"), QStringLiteral("3"));
  QCOMPARE(box.texts(), QStringList{});
  QCOMPARE(f.stagedTotals(), QList<double>{6});
}

QTEST_MAIN(GateDoorsTest)
#include "test_gate_doors.moc"
