#pragma once
// The start-up step that keeps the analysis data of the file in order: the indexes and
// the running sums (stock/indexes.h, stock/goods_sums.h). Checking costs a few
// milliseconds; making what is missing (the first start on a file of an older release,
// a repair) takes a while, so it runs behind the login window, statement by statement
// sharing the thread with the window.

#include <functional>

namespace db {
class Connection;
}

namespace analysis {

// True when anything has to be made or repaired. Never throws: an engine error counts as
// nothing to do here, and the first view that reads the sums meets it again.
bool AnalysisDataNeeded(db::Connection& conn);

enum class Preparation { Done, Stopped, Failed };

// Makes what is missing. `report(done, steps)` hears how far it is. `goOn` is called
// about every few dozen milliseconds while statements run (process window events there,
// but leave the connection alone); returning false stops the work: the step under way is
// rolled back and the next start makes the rest. Never throws.
Preparation MakeAnalysisData(db::Connection& conn, const std::function<void(int done, int steps)>& report,
                             const std::function<bool()>& goOn);

}  // namespace analysis
