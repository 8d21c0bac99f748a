#pragma once
// What the analysis views and the stock of one product read besides the lines: the
// running sums of stock/goods_sums.h, and a few narrow indexes that change no result: the
// product's code (in the column's own text collation) for the lines of one product, the
// sales date for the sales lines of a period, the partner with the owed amount for a
// partner's debt and the lists of debtors, and two small partial indexes over the lines
// that still owe something (a tenth of them, or fewer) for the debt statistics.

#include <QString>
#include <QStringList>

#include "platform/db/connection.h"
#include "stock/goods_sums.h"

namespace analysis {

struct IndexDefinition {
  QString name;
  QString table;
  QStringList columns;
  QString where;  // a partial index's condition, empty for a whole one
};

const QList<IndexDefinition>& AnalysisIndexes();

// Creates every index that is missing (CREATE INDEX IF NOT EXISTS), skipping a table or
// column the file does not have, drops those of earlier releases, and makes or repairs
// the running sums (goodssums::Ensure, which tells `progress`) and those of the paid
// amounts (paidsums::Ensure). Run at start-up, after
// the schema is current: the first run on a large file builds them, later runs only
// find them. Engine errors are thrown as db::Error.
void EnsureAnalysisIndexes(db::Connection& conn, const goodssums::Progress& progress = {});

// True when every index of the list is in the file, none of the retired ones is, and both
// kinds of sums are installed and pass the cheap check (then Ensure has nothing to do).
bool AnalysisIndexesPresent(db::Connection& conn);

}  // namespace analysis
