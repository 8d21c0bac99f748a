// TEMPORARY until merge: stands in for the document printing of mainwindow_docprint.cpp and
// records each call, so the batch save can be tested before both are together.

#include "core/mainwindow.h"

QStringList& TFrm_shopmanage::printBillStubCalls() {
  static QStringList calls;
  return calls;
}

void TFrm_shopmanage::PrintBill(const QString& billNumber) { printBillStubCalls() << billNumber; }
