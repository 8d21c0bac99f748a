#pragma once
// Printing the goods and stock lists: the template and title a list prints with, the
// rows chosen in a list (the selected ones or all), the partner's owed amounts around
// the printed rows, the old total expressions rewritten in the document templates, the
// header of a batch document, a batch document printed from its own lines (PrintBill)
// and the column titles of the stock and profit reports. Rows are chosen with in-memory
// filters on the list query, never with SQL made from their values.

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <optional>
#include <vector>

#include "goods/rules_product.h"
#include "platform/db/query.h"

class QWidget;
class TIniSettings;
class Tfpreview;

namespace report {
class Report;
class ReportTemplate;
}  // namespace report

namespace docprint {

using Bookmarks = std::vector<db::Query::Bookmark>;

// The values of `field` in the rows with these bookmarks, in the order given; rows the
// query no longer shows are passed over. The query's current row does not move.
QStringList CollectSelectedValues(const db::Query& rows, const QString& field, const Bookmarks& selected);
// The same for two fields at once.
void CollectSelectedPairs(const db::Query& rows, const QString& first, const QString& second,
                          const Bookmarks& selected, QStringList* firstValues, QStringList* secondValues);

// Rows whose id is one of these.
db::Query::Filter IdFilter(const db::Query& rows, const QStringList& ids);
// Rows whose 商品编码 and 商品规格 are one of these pairs (codes[i], specs[i]).
db::Query::Filter ProductFilter(const db::Query& rows, const QStringList& codes, const QStringList& specs);

// Clears the filters of these queries when it goes out of scope, however the printing
// ends: a list never stays cut down to the printed rows.
class ClearFiltersAtEnd {
 public:
  explicit ClearFiltersAtEnd(std::initializer_list<db::Query*> queries) : queries_(queries) {}
  ~ClearFiltersAtEnd();
  ClearFiltersAtEnd(const ClearFiltersAtEnd&) = delete;
  ClearFiltersAtEnd& operator=(const ClearFiltersAtEnd&) = delete;

 private:
  std::vector<db::Query*> queries_;
};

// Template file (in the program folder) and printed title.
struct TemplateChoice {
  QString file;
  QString title;
};

// The goods direction of an entry list: sales when the sales mode is 1 or 2, else
// purchases when the purchase mode is; nothing otherwise.
std::optional<trade::Direction> ListDirection(int salesMode, int purchaseMode);
// "客户" for sales, "供货商" for purchases.
QString PartnerField(trade::Direction direction);
// The partner rows handed to a report: the customers or the suppliers.
QString PartnerRowsSql(trade::Direction direction);

// XSDJ.chm / XSTHDJ.chm / CGDJ.chm / CGTHDJ.chm by the list's mode; nothing without one.
std::optional<TemplateChoice> DocumentTemplate(int salesMode, int purchaseMode);
// The list report of an entry list (xsthbb, xsbb, cgbb, cgthbb), or with both modes 0 of
// the 库存利润 list: ckkcck / ckkcckwq (past stock) in the stock view, cksplr / cksplrcb
// (sales cost) in the product-profit view.
TemplateChoice ListReportTemplate(int salesMode, int purchaseMode, bool stockView, bool pastStock,
                                  bool salesCost);

// The partner's owed amounts (欠款金额 of its lines in ypck or ypRk), summed by the
// database and rounded to `places` decimals (halves to even past the fourth), as text.
// Outside the lines with these ids: "0" when there are none.
QString OwedOutsideLines(db::Connection& conn, trade::Direction direction, const QString& partner,
                         const QStringList& ids, int places);
// Outside the lines the list's SQL gives (its own statement and values, read by the
// database): every line of a list printed whole, without collecting their ids first.
QString OwedOutsideList(db::Connection& conn, trade::Direction direction, const QString& partner,
                        const db::Query& list, int places);
// Outside one document: its lines are those with this 单据号; lines without a number count.
QString OwedOutsideDocument(db::Connection& conn, trade::Direction direction, const QString& partner,
                            const QString& number, int places);
// All of them: empty when the partner has no line.
QString OwedTotal(db::Connection& conn, trade::Direction direction, const QString& partner, int places);

// Rewrites the total expressions that older document templates carry into the forms the
// lists provide; `file` names the template ("XSDJ.chm" ...). True when a text changed,
// and the template should be saved.
bool UpgradeDocumentTemplate(report::ReportTemplate& definition, const QString& file);

// The header of a document printed after a batch check-out, keeping the texts put into
// the template: mcaption becomes top1 only over an empty text or "商品销售单"; mcaption1
// takes the telephone and address only over an empty text or one naming "电话".
void FillBillHeader(report::Report& report, const TIniSettings& settings);

// What printing a document needs from the window that asks for it.
struct PrintPlace {
  db::Connection& conn;
  const TIniSettings& settings;
  QString userName;
  QWidget* parent = nullptr;
};

// PrintBill: the document `number` printed with the template of the mode, from its own
// lines read by its number (whatever range the list on screen shows), with `partnerRows`
// opened on the partners of its kind. Failures (a template that cannot be used, a query
// that fails) are thrown to the caller; nothing is printed then.
void PrintBill(const PrintPlace& place, Tfpreview& container, db::Query& partnerRows, int salesMode,
               int purchaseMode, const QString& number);

// The message for a document print or design that could not go on.
QString PrintFailureMessage(const std::exception& failure);

}  // namespace docprint
