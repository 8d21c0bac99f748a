#pragma once
// The refusal of a write through a gate, for tests that compare it with the words expected.
//   QCOMPARE(refusalOf([&] { transfer::addTransfer(conn, in, actor); }), QString());

#include <QString>

#include "core/gate.h"

// The refusal's message, or empty when the write went through.
template <class Write>
QString refusalOf(Write write) {
  try {
    write();
    return {};
  } catch (const gate::Refused& r) {
    return r.message();
  }
}
