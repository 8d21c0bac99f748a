#pragma once
// The set-wise forms of the running sums: for each sums table kept by per-row triggers
// over a line table, the grouped statements that add (or take off) a whole set of lines
// at once. A bulk writer (core/bulk_lines.h) holds the triggers back and runs these over
// the lines it wrote, in the same transaction. The file keeps them in sum_setwise beside
// the triggers, written by each kind of sums' installation together with its triggers.
//
// Every kind of sums lists its forms here in one place: goodssums (sum_product,
// sum_place, sum_total, sum_day, sum_party, sum_party_place, the packs) and paidsums
// (sum_paid). A new kind of sums with per-row triggers over the lines adds its forms the
// same way (an Additive per sums table, or statements of its own), makes its triggers
// carry bulklines::TriggerCondition(), and writes its forms with WriteForms.

#include <QString>
#include <QStringList>

#include "platform/db/connection.h"

namespace sumsforms {

// A statement over the lines chosen by the condition {rows} on the alias r of `lines`,
// run for the lines added (sign 1) or taken off (sign -1).
struct Form {
  QString lines;  // the line table, lower case
  int sign;
  QString sql;
};

// A sums table whose values add up over lines: per line, its key and its values as SQL
// expressions over the line's alias r. values[0] is the count of lines (valueOf[0] "1"):
// a row whose count falls to 0 is deleted.
struct Additive {
  QString sums;
  QString lines;
  QStringList keys;
  QStringList keyOf;
  QStringList values;
  QStringList valueOf;
};

// The upsert of each line's values (negated for sign -1), one statement over the set,
// each line added to its key's row as the triggers add it (so a sum past 64 bits turns
// into a real number there as well, where sum() would fail), and for -1 the deletion of
// the rows of the set's keys left without lines.
QList<Form> SetWise(const Additive& a);

// A plain statement run for one direction.
Form Statement(const QString& lines, int sign, const QString& sql);

// Replaces the forms `owner` keeps in the file (making the tables of the flag and the
// forms when missing); DropForms takes them out, as when the owner's triggers are dropped.
void WriteForms(db::Connection& conn, const QString& owner, const QList<Form>& forms);
void DropForms(db::Connection& conn, const QString& owner);

// Whether the named triggers are all in the file and all stand aside for a bulk write,
// and `owner` has forms in the file.
bool StandAside(db::Connection& conn, const QString& owner, const QStringList& triggers);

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
