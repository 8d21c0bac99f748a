#include "stock/analysis_startup.h"

#include "platform/db/error.h"
#include "stock/indexes.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace analysis {

void PrepareAnalysisData(db::Connection& conn) {
  try {
    if (AnalysisIndexesPresent(conn)) return;
    QProgressDialog progress(QStringLiteral("正在整理数据库，请等待......."), QString(), 0, 0);
    progress.setWindowTitle(QStringLiteral("提示"));
    progress.setObjectName(QStringLiteral("analysisProgress"));
    progress.setMinimumDuration(0);
    progress.setAutoClose(false);
    progress.show();
    QCoreApplication::processEvents();
    EnsureAnalysisIndexes(conn, [&](int done, int steps) {
      progress.setMaximum(steps);
      progress.setValue(done);
      QCoreApplication::processEvents();
    });
  } catch (const db::Error&) {
  }
}

}  // namespace analysis
