#pragma once
// The start-up step that keeps the analysis data of the file in order: the indexes and
// the running sums (stock/indexes.h, stock/goods_sums.h). Checking costs a few
// milliseconds; making what is missing (the first start on a file of an older release,
// a repair) takes a while, so it runs behind the login window, on a thread of its own
// while the window's thread tells its bar and answers the user.

#include <functional>

namespace db {
class Connection;
}

namespace analysis {

// True when anything has to be made or repaired. Never throws: an engine error counts as
// nothing to do here, and the first view that reads the sums meets it again.
bool AnalysisDataNeeded(db::Connection& conn);

enum class Preparation { Done, Stopped, Failed };

// Makes what is missing, on a thread of its own that alone uses the connection until it
// is done; the calling thread waits, looking every `lookMs` milliseconds. At each look
// `report(done, steps)` hears how far it is, in fine units: within a long step the value
// creeps on towards the step's end, a little less each look, so a bar shown with it keeps
// moving however long one statement takes; then `goOn` is called (process window events
// there, but leave the connection alone); returning false stops the work: the step under
// way is rolled back and the next start makes the rest. Never throws.
Preparation MakeAnalysisData(db::Connection& conn, const std::function<void(int done, int steps)>& report,
                             const std::function<bool()>& goOn, int lookMs = 40);

}  // namespace analysis
