#pragma once
// A program folder with a new database, users made from a list of granted columns
// (support/framefixture.h), and a main window that records what it would start or open.

#include <QStringList>
#include <QUrl>

#include "app/mainwindow.h"
#include "core/database.h"
#include "core/dataconn.h"
#include "platform/db/connection.h"
#include "support/framefixture.h"

class RecordingFrame : public TFrm_shopmanage {
 public:
  using TFrm_shopmanage::TFrm_shopmanage;
  QStringList started;
  QList<QUrl> opened;

 protected:
  bool startProgram(const QString& program, const QStringList& arguments) override {
    started << (arguments.isEmpty() ? program
                                    : program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')));
    return true;
  }
  bool openExternal(const QUrl& url) override {
    opened << url;
    return true;
  }
};
