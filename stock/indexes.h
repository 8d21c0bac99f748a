#pragma once
// Indexes that serve the analysis views and the stock of one product. They change no
// result: each holds the product key (code and spec first, in the columns' own text
// collation) with the warehouse, the date, the quantity and the amount, so the sums of
// a product, of a warehouse or of a period read the index alone. Two more hold the
// partner with the owed amount, for a partner's debt and the lists of debtors.

#include "platform/db/connection.h"

#include <QString>
#include <QStringList>

namespace analysis {

struct IndexDefinition {
  QString name;
  QString table;
  QStringList columns;
};

const QList<IndexDefinition>& AnalysisIndexes();

// Creates every index that is missing (CREATE INDEX IF NOT EXISTS), skipping a table or
// column the file does not have. Run once at start-up, after the schema is current: the
// first run on a large file builds them, later runs only find them. Engine errors are
// thrown as db::Error.
void EnsureAnalysisIndexes(db::Connection& conn);

// True when every index of the list is in the file (then Ensure has nothing to do).
bool AnalysisIndexesPresent(db::Connection& conn);

}  // namespace analysis
