#pragma once
// The set-wise forms of the running sums: the statements that sum a whole set of lines at
// once, which a bulk writer (core/bulk_lines.h) runs in place of the per-row triggers it
// holds back. The file keeps them in sum_setwise beside the triggers, written by each kind
// of sums' installation together with its triggers.
//
// Each kind of sums reads each line it sums once: the lines a bulk write adds, and those
// it takes off before deleting or changing them, are added up into a scratch table of the
// kind per line key (the line's ids, day and parties; its values times +1 or -1), so a line
// taken off and written again as it was moves nothing. At the end each sums table takes
// what is left grouped by its own key, in key order.
//
// Every kind of sums lists its forms here in one place: goodssums (sum_product,
// sum_place, sum_total, sum_day, sum_party, sum_party_place, the packs) and paidsums
// (sum_paid). A new kind of sums with per-row triggers over the lines adds its forms the
// same way (a Reading per line table and an Additive per sums table, or statements of its
// own), makes its triggers carry When(), and writes its forms with WriteForms.

#include <QString>
#include <QStringList>

#include "core/bulk_lines.h"
#include "platform/db/connection.h"

namespace sumsforms {

// When a form runs (sum_setwise's column `sign`): kRead for each set of lines chosen, with
// {rows} the condition choosing them on the alias r and {sign} 1 (added) or -1 (taken off);
// kApply once at the end. An earlier release's bulk writer looks only for forms of 1 and -1
// and, finding none, leaves the summing to the triggers.
inline constexpr int kRead = bulklines::kReadForms;
inline constexpr int kApply = bulklines::kApplyForms;

struct Form {
  QString lines;  // the line table, lower case
  int sign;       // kRead or kApply
  QString sql;
};

// A column of the scratch rows and the expression over the line r that fills it.
struct Column {
  QString name;
  QString of;
};
// A value summed (added up with the engine's addition, as the triggers add a line: a sum
// past 64 bits turns into a real number).
using Value = Column;

// What one kind of sums reads of each line of one table: the line's key for the sums
// (`dims`) and the values it adds up, the first the count of lines ("1").
struct Reading {
  QString owner;
  QString lines;
  QList<Column> dims;
  QList<Value> values;
};

// The scratch table of the lines read: their values added up per `dims` (a line taken off
// counts negated).
QString NetTable(const Reading& r);

// The forms that read the chosen lines into NetTable. `numbering` (statements over the
// lines r that are {rows}) runs first, for lines added only.
QList<Form> Read(const Reading& r, const QStringList& numbering = {});
// The form that leaves out the rows whose values all netted to 0, the first of the
// kind's forms at the end.
Form Net(const Reading& r);
// The forms that drop the scratch table, the last of the kind's forms at the end.
QList<Form> Done(const Reading& r);

// A sums table fed from NetTable: its key columns and value columns with what fills each,
// a column of NetTable or a constant. A text key that the sums table compares without
// letter case is filled by "column COLLATE NOCASE", so that each row of the table takes
// one change. values[0] is the count of lines: a row whose count falls to 0 is deleted.
struct Additive {
  QString sums;
  QStringList keys;
  QStringList keyOf;
  QStringList values;
  QStringList valueOf;
};

// The netted values grouped by the sums table's key, added to the rows there are (with
// the engine's addition, as the triggers add a line, so a sum past 64 bits turns into a
// real number there as well) and written as rows where there are none, and the deletion
// of the rows of the keys whose count fell that are left without lines.
QList<Form> SetWise(const Reading& r, const Additive& a);

// A plain statement of the end (kApply) or of each set read (kRead).
Form Statement(const QString& lines, int sign, const QString& sql);

// Replaces the forms `owner` keeps in the file (making the tables of the flag and the
// forms when missing); DropForms takes them out, as when the owner's triggers are dropped.
void WriteForms(db::Connection& conn, const QString& owner, const QList<Form>& forms);
void DropForms(db::Connection& conn, const QString& owner);

// Whether the named triggers are all in the file and all stand aside for a bulk write,
// and `owner`'s forms in the file are `forms` (a file whose forms another release wrote
// gets them anew with its triggers).
bool StandAside(db::Connection& conn, const QString& owner, const QStringList& triggers,
                const QList<Form>& forms);

// A kept sum past 64 bits of units turns into a real number (the engine's addition does
// so rather than fail). The triggers these statements make on a sums table mark it in
// sum_overflow whenever a row of `values` is left holding anything but whole numbers,
// whatever wrote it; Overflowed tells the views, which then read the lines. The mark
// stays until the sums are made anew (ClearOverflow, MarkOverflow by the rebuild).
QStringList OverflowWatch(const QString& owner, const QString& sums, const QStringList& values);
bool Overflowed(db::Connection& conn);
void ClearOverflow(db::Connection& conn, const QString& owner);
void MarkOverflow(db::Connection& conn, const QString& owner);

// The WHEN clause of a per-row sums trigger: " WHEN " the bulk condition, and `also`
// (may be empty) besides.
QString When(const QString& also = {});

}  // namespace sumsforms
