#pragma once
// The start-up step that keeps the analysis data of the file in order: the indexes and
// the running sums (stock/indexes.h, stock/goods_sums.h). When anything has to be made or
// repaired a progress bar shows how far it is; otherwise it costs a few milliseconds.

namespace db {
class Connection;
}

namespace analysis {

// Never throws: a failure leaves the sums to the first view that reads them, which
// makes them again or shows the engine's message.
void PrepareAnalysisData(db::Connection& conn);

}  // namespace analysis
