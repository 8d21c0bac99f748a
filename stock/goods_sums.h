#pragma once
// Running sums of the goods lines and transfers, kept next to them in the same file so
// the analysis views need not read every line.
//
// sum_total holds, per kind, product and warehouse, the count of lines, the count and
// sum of the non-null quantities and amounts, and for purchases the same of the
// positive lines; sum_day holds the count and sums per kind, date text, product and
// warehouse. Kinds: 1 purchases (ypRk), 2 sales (ypck), 3 transfers into a warehouse and
// 4 transfers out of one (ckdb). Products and warehouses are numbered in sum_product
// and sum_place, their texts compared without regard to letter case as the lines' own
// columns are. A key part that is NULL counts as '' (sum_product.nulls stays 0): the
// remake of the sums turns the stored NULL key parts into '', and triggers do the same to
// every line written later by any program, so the lines agree with the sums. A warehouse
// that is NULL is marked (sum_place.nul) so it never meets a named one. A date is kept as the number
// yyyymmdd * 2, plus 1 when the stored text has a time of day (so "on the day" and "up to
// the day" keep meaning the lines at midnight, as a comparison with the date text does);
// an undated line, or one whose text is no date, is summed under the day 0.
//
// sum_party holds the sales lines over all time and all warehouses per role (1 the
// customer 客户, 2 the clerk 出库人), party and product: the line count, the count and
// sum of the non-null quantities and amounts, the count of lines with both (nb) and the
// parts of the sums from lines without the other (qx: quantities of lines without an
// amount, ax: amounts of lines without a quantity), and for the clerks the sum of
// 已付金额 (f). The party is the name with NULL as '', each spelling apart; the readers
// take the spellings that differ only in letter case as one party (stock/party_names.h).
// sum_party_place holds the same per warehouse as well (role, wid, party, pid), so one
// warehouse's rows of a role are one range of its key. Both store `odd`: whether the row
// holds a line without a quantity or an amount (nq, na or nb below n, or qx or ax not 0).
// sum_party_pack holds copies of the party sums' rows packed per party, in all warehouses
// and in each (stock/party_packs.h); the triggers drop the packs a line's change touches.
//
// Quantities and amounts are summed as whole units of 0.00000001 (each stored number
// rounded half away from zero to 8 decimals, which holds every product of two 4-decimal
// numbers exactly), so a sum kept line by line equals the same sum taken anew, exactly,
// whatever the order, and equals the exact decimal sum of the stored values. A sum is
// exact while it stays below 92,233,720,368 (64 bits of units); past that it is marked
// (Overflowed) and the views read the lines.
//
// Triggers on the three tables keep the sums in the transaction of every insert, update
// and delete, whatever writes the lines: the entry windows, the import, the branch
// exchange, or another program editing the file.

#include <QDate>
#include <QString>
#include <functional>

#include "platform/db/connection.h"

namespace goodssums {

enum Kind { Purchases = 1, Sales = 2, TransfersIn = 3, TransfersOut = 4 };
enum Role { Customer = 1, Clerk = 2 };

// The day number of a stored date text (SQL expression), and of a calendar day.
QString DayNumber(const QString& date);
qint64 DayNumber(const QDate& day);

// The sums' units in one: a stored number of 1.5 is summed as 150,000,000.
inline constexpr qint64 kUnitsPerOne = 100000000;

// Units of a stored number, as the sums hold them: the SQL expression for `value`.
QString Units(const QString& value);

// Whether the sums' tables and triggers are all in the file, the packs' too (only then
// are the packs read).
bool Installed(db::Connection& conn);

// Makes the tables and triggers that are missing (nothing is summed).
void Install(db::Connection& conn);

// Empties the sums and sums every line anew, in one transaction. `progress` (may be
// empty) is told the step done out of the steps in all.
using Progress = std::function<void(int done, int steps)>;
void Rebuild(db::Connection& conn, const Progress& progress = {});

// Drops the sums with their triggers and set-wise forms, for a copy of the file whose
// lines are about to be thinned out wholesale (the branch export): the copy gets its sums
// made anew at its next start, as a file of an earlier release does.
void Remove(db::Connection& conn);

// Whether a kept sum passed 64 bits of units (a stored number of 92,233,720,368 or more,
// or sums of many large ones): the sums are then not exact, and the views read the lines
// instead, until the sums are made anew.
bool Overflowed(db::Connection& conn);
// For a view with no statement over the lines: throws db::Error saying why no figures
// are shown when Overflowed.
void RefuseOverflowed(db::Connection& conn);

// Sums every line anew in scratch tables and compares with the kept sums, row by row;
// the number of rows that differ (0: they agree exactly). Writes nothing to the file's
// own tables.
qint64 Differences(db::Connection& conn);

// The line tables' own counts, taken once for the cheap checks of both kinds of sums.
struct LineCounts {
  qint64 purchases = 0;  // ypRk
  qint64 sales = 0;      // ypck
  qint64 transfers = 0;  // ckdb
  qint64 of(int kind) const;
};
LineCounts CountLines(db::Connection& conn);

// The cheap check run at every start: the kept line counts per kind (and per role of the
// party sums; per warehouse the clerks' only) equal the tables' own counts. A file whose
// triggers were dropped or whose sums were lost fails it.
bool CountsAgree(db::Connection& conn, const LineCounts& lines);
bool CountsAgree(db::Connection& conn);

// Installed (the packs aside: the sums are read without them), CountsAgree, and no sum
// marked past the bound since the sums were made (a start makes such sums anew, which
// clears the mark when the lines fit); when true the connection counts as checked, so
// Ready has nothing left to do on it.
bool Current(db::Connection& conn, const LineCounts& lines);
bool Current(db::Connection& conn);

// What the start-up runs: installs what is missing and rebuilds the sums when they were
// missing or fail the cheap check. True when it rebuilt them.
bool Ensure(db::Connection& conn, const Progress& progress = {});

// What a view calls before it reads the sums: Ensure, unless Current or Ensure already
// ran on this opened connection (afterwards the triggers keep the sums, and no other
// program can write the file while the connection holds it).
void Ready(db::Connection& conn);

}  // namespace goodssums
