#include "stock/analysis_startup.h"

#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/ticker.h"
#include "stock/indexes.h"

namespace analysis {

bool AnalysisDataNeeded(db::Connection& conn) {
  try {
    return !AnalysisIndexesPresent(conn);
  } catch (const db::Error&) {
    return false;
  }
}

namespace {
struct Stopped {};
}  // namespace

Preparation MakeAnalysisData(db::Connection& conn, const std::function<void(int, int)>& report,
                             const std::function<bool()>& goOn) {
  bool stopped = false;
  auto goingOn = [&] {
    stopped = stopped || (goOn && !goOn());
    return !stopped;
  };
  try {
    db::Ticker ticker(conn, goingOn);
    // Between two steps the work looks too: a step that runs fast never ticks.
    EnsureAnalysisIndexes(conn, [&](int done, int steps) {
      if (report) report(done, steps);
      if (!goingOn()) throw Stopped{};
    });
    return Preparation::Done;
  } catch (const Stopped&) {
    return Preparation::Stopped;
  } catch (const db::Error&) {
    // A stop inside a statement surfaces as the engine's "interrupted"; anything else is
    // left to the first view that reads the sums, which makes them again or shows the
    // engine's message.
    return stopped ? Preparation::Stopped : Preparation::Failed;
  }
}

}  // namespace analysis
