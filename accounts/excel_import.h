#pragma once
// Appending the rows of a workbook's first worksheet to a table, as the import window
// does it. The caller describes the target by a one-row template statement
// ("select top 1 a, b as c, ... from t where ..."): its table is the target, its field
// names (after aliases) are the column headers looked for in the sheet, and each value
// lands in the base column behind its alias. A few switches add the rules of goods lines,
// returns and partners.
//
// The sheet is read row by row and each row checked and written as it comes, inside one
// transaction with the new warehouses and the report row in DRBG: a row that cannot be
// taken, a sheet that cannot be read on or a stop by the user leaves nothing written.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/gate.h"
#include "platform/db/connection.h"

namespace spreadsheet {
class Workbook;
struct SheetRow;
}  // namespace spreadsheet

namespace excelimport {

struct TemplateField {
  QString name;    // the header expected in the sheet (the alias, or the column itself)
  QString column;  // the table's column the value is written to
};

struct Template {
  QString table;
  QList<TemplateField> fields;
  bool hasField(const QString& name) const;
  // The first field whose name contains `part`, or -1.
  int fieldContaining(const QString& part, int from = 0) const;
};

// Reads the table and the field list of a template statement; "*" stands for every
// column of the table. Nothing when the statement has no "from <table>" or names a table
// the database does not have.
std::optional<Template> parseTemplate(db::Connection& conn, const QString& sql);

// The template statement as SQLite runs it ("select top n ..." -> "select ... LIMIT n").
QString sqliteTemplateSql(const QString& sql);

// The templates of the main window's lists.
QString purchaseTemplate(bool returns);
QString salesTemplate(bool returns);
QString bookTemplate();
QString partnerTemplate(const QString& partnerKind);  // 客户, 供货商 or 往来单位

struct Options {
  bool isTrade = false;    // goods lines: required quantity and price, derived amounts, new warehouses
  bool isReturn = false;   // quantities and totals negated
  int partnerType = 0;     // 1 客户, 2 供货商, 3 往来单位: type written, duplicates skipped
  bool todayOnly = false;  // every date of a row must be the import's day
  gate::Actor actor = {};  // who imports: the gates of transfer, partner and book rows judge him
};

// "客户", "供货商" or "往来单位" for a partner type; "" for 0.
QString partnerWord(int partnerType);

// Fields the import window marks "(*)".
bool isMarkedField(const QString& name);
// The window's field list: the names in order, the marked ones followed by "(*)",
// separated by ","; empty names and peotype, id, ID and peoHYid left out.
QString fieldListText(const Template& t);

struct ColumnMatch {
  int field;   // index into Template::fields
  int column;  // sheet column, from 1
};

struct Header {
  int dataStart = 0;  // first data row; 0 when no header row was found in rows 1 to 5
  QList<ColumnMatch> matches;
  int exactMatches = 0;
};

// The header search over rows 1 to 5 of the sheet (the rows given with other numbers
// are passed over). A field that a column names exactly takes no other column that only
// shares 数量, 价格 or 日期 with it.
Header findHeader(const QList<spreadsheet::SheetRow>& firstRows, const Template& t);

// The message of the first required column the sheet lacks, or "" when none is missing.
QString missingColumnMessage(const Template& t, const Header& h, const Options& options);

struct Outcome {
  enum class Kind {
    Stopped,    // nothing written, not even a report: `message` says why (or the user stopped)
    Cancelled,  // a row could not be taken: nothing imported, the report says which row
    Failed,     // the database refused the write: nothing imported, the report says so
    Imported,   // rows written with their report
  };
  Kind kind = Kind::Stopped;
  QString message;                // the message to show at the end
  QStringList duplicateMessages;  // one per skipped partner, shown as they are met
  int imported = 0;
  int skipped = 0;
  int examples = 0;  // untouched example rows passed by
  int gaugeMaximum = 0;
};

struct Progress {
  // Gauge position and maximum as the sheet is read; also the place to keep the window
  // responsive. Answers false when the user asked to stop: the import then undoes what
  // it wrote and gives Stopped.
  std::function<bool(int value, int maximum)> step;
};

// Runs the whole import of the workbook file at `path` (read through `book`).
Outcome importWorkbook(db::Connection& conn, spreadsheet::Workbook& book, const QString& path,
                       const Template& t, const Options& options, const QDateTime& now,
                       const Progress& progress = {});

// The sample sheet (EXCEL参考样式): the template's field names and its example row, with
// two more columns: sampleNoteTitle(), whose cell in the example row reads
// sampleRowMark(), and sampleCheckTitle(), whose cell holds a check code of the example's
// values. The import passes by the example only while it is untouched (its values those
// the code was made of); a row typed over it, or filled down from it, carries the mark
// along and is imported like any other. For a partner import the example is a partner of
// the kind imported.
QString sampleNoteTitle();
QString sampleRowMark();
QString sampleCheckTitle();
struct SampleQuery {
  QString sql;
  db::Params params;
};
SampleQuery sampleQuery(db::Connection& conn, const QString& templateSql, int partnerType);

// The sheet's example rows, told by the header row of the sheet.
class SampleRows {
 public:
  SampleRows(const Template& t, const spreadsheet::SheetRow& headerRow);
  // The row carries the mark and its values are the example's as written (a sheet without
  // the check code column, made before it, counts every marked row as the example).
  bool isUntouchedExample(const spreadsheet::SheetRow& row) const;

 private:
  const Template& t_;
  QList<std::pair<QString, int>> columns_;  // field name -> its column (0: none)
  int checkColumn_ = 0;
};

// The report rows: texts as stored in DRBG.
// "导入<path>文件,成功n条,失败m条." and, when the sheet's untouched example rows were
// passed by, "未改动的示例行k条未导入."
QString successReport(const QString& path, int imported, int skipped, int examples = 0);
QString cancelReport(int row, const QString& field);
QString cancelDetail(int row, const QString& field);
QString duplicatePartnerNote(int row, int partnerType, const QString& shortName, const QString& contact);

}  // namespace excelimport
