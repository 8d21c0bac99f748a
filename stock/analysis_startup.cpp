#include "stock/analysis_startup.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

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

// The steps told in fine units, each look within a step moving the value a part of the
// way still left to the step's end: at 25 looks a second the bar moves on for more than a
// minute within one step and never reaches the next before the step is done.
class CreepingSteps {
 public:
  explicit CreepingSteps(const std::function<void(int, int)>& report) : report_(report) {}
  void look(int done, int steps) {
    if (steps <= 0) return;  // the work has not told its steps yet
    if (done != done_ || steps != steps_) {
      left_ = kUnits;
      done_ = done;
      steps_ = steps;
    } else if (done_ < steps_) {
      left_ -= std::max(left_ / kPerLook, left_ > 1 ? 1 : 0);
    }
    const int within = done_ >= steps_ ? 0 : kUnits - left_;
    if (report_) report_(done_ * kUnits + within, steps_ * kUnits);
  }

 private:
  static constexpr int kUnits = 100000;  // per step
  static constexpr int kPerLook = 200;   // a look moves on this part of what is left
  const std::function<void(int, int)>& report_;
  int done_ = -1, steps_ = 1, left_ = kUnits;
};

// The work's side, shared with the thread of the windows.
struct Shared {
  std::atomic<int> done{0}, steps{0};  // no steps told yet
  std::atomic<bool> stop{false};
  std::mutex m;
  std::condition_variable changed;
  bool over = false;
  bool lookWanted = false;  // a new step waits for one look before it goes on
  Preparation outcome = Preparation::Done;
};

void work(db::Connection& conn, Shared& s, int lookMs) {
  Preparation outcome = Preparation::Done;
  try {
    // A stop ends the statement under way at the engine's next look.
    db::Ticker ticker(
        conn, [&] { return !s.stop; }, lookMs);
    EnsureAnalysisIndexes(conn, [&](int done, int steps) {
      if (done != s.done || steps != s.steps) {
        // Every step is seen at least once, so a stop asked for at it is met there.
        std::unique_lock lock(s.m);
        s.steps = steps;
        s.done = done;
        s.lookWanted = true;
        s.changed.notify_all();
        s.changed.wait(lock, [&] { return !s.lookWanted; });
      }
      if (s.stop) throw Stopped{};
    });
  } catch (const Stopped&) {
    outcome = Preparation::Stopped;
  } catch (const db::Error&) {
    // A stop inside a statement surfaces as the engine's "interrupted"; anything else is
    // left to the first view that reads the sums, which makes them again or shows the
    // engine's message.
    outcome = s.stop ? Preparation::Stopped : Preparation::Failed;
  }
  std::lock_guard lock(s.m);
  s.outcome = outcome;
  s.over = true;
  s.changed.notify_all();
}

}  // namespace

Preparation MakeAnalysisData(db::Connection& conn, const std::function<void(int, int)>& report,
                             const std::function<bool()>& goOn, int lookMs) {
  conn.handle();  // opened here, not by the work
  Shared s;
  CreepingSteps bar(report);
  // The statements run on a thread of their own, which alone uses the connection until
  // it ends; this thread looks on, telling the bar and letting the windows answer, however
  // long one statement or one commit takes.
  std::thread worker(work, std::ref(conn), std::ref(s), lookMs);
  for (;;) {
    bool wanted = false;
    int done = 0, steps = 0;
    {
      std::unique_lock lock(s.m);
      s.changed.wait_for(lock, std::chrono::milliseconds(std::max(lookMs, 1)),
                         [&] { return s.over || s.lookWanted; });
      if (s.over) break;
      wanted = s.lookWanted;
      // Read together: the work changes both at once.
      done = s.done;
      steps = s.steps;
    }
    bar.look(done, steps);
    if (!s.stop && goOn && !goOn()) s.stop = true;
    if (wanted) {
      std::lock_guard lock(s.m);
      s.lookWanted = false;
      s.changed.notify_all();
    }
  }
  worker.join();
  bar.look(s.done, s.steps);
  return s.outcome;
}

}  // namespace analysis
