#pragma once
// Writing many goods lines (ypRk, ypck, ckdb) at once with the running sums kept set-wise.
//
// The triggers that keep the running sums line by line (stock/goods_sums.h,
// stock/paid_sums.h) stand aside while the table sum_deferred holds a row (the condition
// TriggerCondition()). A LineWrite takes those triggers out of its own transaction (a
// savepoint when the caller holds one) so the lines it writes cost no trigger at all, lets
// the caller write, and then applies the sums of the lines written with a few grouped
// statements per sums table, which the file keeps beside its triggers (the table
// sum_setwise, per line table: the forms that read a set of lines, chosen by the
// condition {rows} on the alias r and counted with the sign {sign}, into scratch tables,
// and the forms that sum what was read into the sums at the end; stock/sums_forms.h).
// Each line is read once. finish() applies them, makes the triggers again from their own
// text and commits, so the sums are exact at commit as the triggers would have left them;
// a LineWrite left without finish() rolls back everything written through it, the
// triggers' removal included. Another program never meets the file without its triggers:
// the connection holds the file exclusively.
//
// The lines inserted are found by their row ids (the tables number their rows upwards and
// never reuse an id). Lines the caller deletes or updates are announced: removing() before
// (they are read to be taken off), changed() after an update (read to be added again).
//
// When the file lacks the set-wise forms, or holds a sums trigger that does not stand
// aside (a file whose triggers an older release made), nothing is deferred: the triggers
// keep the sums row by row, and removing()/changed() do nothing. One LineWrite at a time
// per connection: another begun while one is open throws db::Error.

#include <QString>
#include <QStringList>
#include <map>
#include <set>

#include "platform/db/connection.h"

namespace bulklines {

class LineWrite {
 public:
  explicit LineWrite(db::Connection& conn);
  ~LineWrite();
  LineWrite(const LineWrite&) = delete;
  LineWrite& operator=(const LineWrite&) = delete;

  // Whether the triggers stand aside (the sums are applied set-wise at the end).
  bool deferred() const { return deferred_; }

  // Before the lines of `table` matching `where` (unqualified columns, bound `params`) are
  // deleted or updated.
  void removing(const QString& table, const QString& where, const db::Params& params = {});
  // After the lines of `table` matching `where` were updated.
  void changed(const QString& table, const QString& where, const db::Params& params = {});

  // Applies the sums of what was written and commits this write's transaction.
  void finish();

 private:
  QStringList forms(const QString& table, int phase);
  void read(const QString& table, int sign, const QString& rows);
  void readInserted();
  void readChosen(const QString& table, int sign, const QString& where, const db::Params& params);
  qint64 lastId(const QString& table);

  // Marks the connection as holding an open LineWrite while it lives.
  class Open {
   public:
    explicit Open(const db::Connection& conn);
    ~Open();
    Open(const Open&) = delete;
    Open& operator=(const Open&) = delete;

   private:
    const db::Connection& conn_;
  };

  db::Connection& conn_;
  db::Transaction tx_;
  Open open_;
  bool deferred_ = false;
  QStringList heldTriggers_;         // the triggers taken out for the write, as made
  std::map<QString, qint64> marks_;  // per line table: the highest row id read
  std::set<QString> read_;           // the line tables whose lines were read
};

// The tables that carry the flag and the forms; made by the sums' installation.
inline constexpr const char* kDeferredTable = "sum_deferred";
inline constexpr const char* kFormsTable = "sum_setwise";
// sum_setwise's column `sign`: the forms run for each set of lines read, and those run
// once at the end (sumsforms::kRead, sumsforms::kApply).
inline constexpr int kReadForms = 2;
inline constexpr int kApplyForms = 0;

// The condition a sums trigger carries so that it stands aside while a LineWrite runs.
QString TriggerCondition();

// Whether a LineWrite of this program is open on `conn` (the sums are then being written
// set-wise and their triggers are out of the way: nothing is to check or remake them).
bool WriteOpen(const db::Connection& conn);

// Whether the flag table holds a row: this program never leaves one (its bulk writes
// take the triggers out instead), so it was left by another program or a crash of another
// release, and every summing trigger stood aside since: the sums may miss what was
// written meanwhile. ClearDeferral takes such rows out (the sums are to be made anew in
// the same transaction).
bool StrayDeferral(db::Connection& conn);
void ClearDeferral(db::Connection& conn);

}  // namespace bulklines
