#pragma once
// Lets long statements share the thread with the user interface. While a Ticker lives,
// every statement on the connection calls `tick` now and then (about every `interval`
// milliseconds while it runs); `tick` may process window events. When `tick` returns
// false the running statement stops and fails with db::Error ("interrupted"), so an
// open transaction can roll back.
//
// While a statement runs, `tick` must not use the same connection: whatever it lets run
// (a window's click, a timer) has to wait for the statement's end.

#include <QElapsedTimer>
#include <functional>

namespace db {

class Connection;

class Ticker {
 public:
  Ticker(Connection& conn, std::function<bool()> tick, int intervalMs = 40);
  ~Ticker();
  Ticker(const Ticker&) = delete;
  Ticker& operator=(const Ticker&) = delete;

  // The longest time between two ticks so far, in milliseconds (how long the user
  // interface could not answer).
  qint64 longestGapMs() const { return longestGap_; }

 private:
  static int onProgress(void* self);

  Connection& conn_;
  std::function<bool()> tick_;
  int intervalMs_;
  QElapsedTimer sinceTick_;
  qint64 longestGap_ = 0;
};

}  // namespace db
