/*
 * Defines the shared connection holder; the exchange connection does not hold its file
 * exclusively.
 */
#include "core/dataconn.h"

TFrmdataconn* Frmdataconn = nullptr;

TFrmdataconn::TFrmdataconn(QObject* parent) : QObject(parent) {
  setObjectName(QStringLiteral("Frmdataconn"));
  ADOConnDR.setExclusive(false);
}

TFrmdataconn::~TFrmdataconn() {
  // Clears the global only when it points at this instance.
  if (Frmdataconn == this) Frmdataconn = nullptr;
}

void resetFrmdataconn() {
  delete Frmdataconn;  // the destructor clears the pointer
  Frmdataconn = nullptr;
}
