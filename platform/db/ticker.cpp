#include "platform/db/ticker.h"

#include <sqlite3.h>

#include "platform/db/connection.h"

namespace db {

namespace {
// Engine steps between two looks at the clock: a look costs far less than the steps.
constexpr int kStepsPerLook = 2000;
}  // namespace

Ticker::Ticker(Connection& conn, std::function<bool()> tick, int intervalMs)
    : conn_(conn), tick_(std::move(tick)), intervalMs_(intervalMs) {
  sinceTick_.start();
  sqlite3_progress_handler(conn_.handle(), kStepsPerLook, &Ticker::onProgress, this);
}

Ticker::~Ticker() {
  if (conn_.isOpen()) sqlite3_progress_handler(conn_.handle(), 0, nullptr, nullptr);
}

int Ticker::onProgress(void* self) {
  auto* t = static_cast<Ticker*>(self);
  const qint64 gap = t->sinceTick_.elapsed();
  if (gap < t->intervalMs_) return 0;
  t->longestGap_ = std::max(t->longestGap_, gap);
  const bool goOn = t->tick_();
  t->sinceTick_.restart();
  return goOn ? 0 : 1;
}

}  // namespace db
