/*
 * Passes each notice to the sink last installed; an empty or never-set sink sends it to the
 * warning log instead.
 */
#include "platform/notice.h"

#include <QDebug>

namespace notice {

namespace {
Sink& sink() {
  static Sink instance;
  return instance;
}
}  // namespace

void setSink(Sink s) { sink() = std::move(s); }

void tell(const QString& text) {
  if (sink())
    sink()(text);
  else
    qWarning().noquote() << text;
}

}  // namespace notice
