// Spreadsheet export of the sales record list over a generated database (one million
// sales lines by default, 969,229 of them goods-out lines listed by 全部记录): the list is
// opened through the list loader, then written by the grid export that 导出EXCEL runs.
// Side by side, in a process of its own, the reference: the same SELECT with the same
// bound values stepped straight through sqlite3, every cell read once.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_bench_sales_export FOLDER export [KEEP_FOLDER]
//   build/bench/bench_bench_sales_export FOLDER reference
//   build/bench/bench_bench_sales_export WORKBOOK read
//
// FOLDER holds a dbOffice.db made by bench_generate_db. Run each mode under
// /usr/bin/time -v for the whole process's time and peak memory; the program prints its
// own steps and the peak resident size after each. The read mode reads a written
// workbook back row by row, as the import does.

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <stdexcept>

#include "core/database.h"
#include "core/dataconn.h"
#include "gen/benchutil.h"
#include "goods/ui/recordlists.h"
#include "platform/grid/dbgrideh.h"
#include "platform/spreadsheet/workbook.h"
#include "platform/ui/oleexcel.h"

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  qputenv("TALLYWICK_AUTO_ANSWER", "yes");
  if (app.arguments().size() < 3) {
    std::fprintf(stderr, "usage: %s FOLDER export [KEEP_FOLDER] | FOLDER reference | WORKBOOK read\n",
                 argv[0]);
    return 2;
  }
  try {
    if (app.arguments().at(2) == QLatin1String("read")) {
      // The workbook FOLDER names, read row by row as the import reads a sheet.
      const QString written = app.arguments().at(1);
      qint64 rowsRead = 0, lastRow = 0;
      QString error;
      const double readMs = benchgen::millisecondsOf([&] {
        auto book = spreadsheet::Workbook::open(written, &error);
        if (!book) return;
        for (spreadsheet::SheetRow row; book->nextRow(row);) {
          ++rowsRead;
          lastRow = row.number;
        }
        error = book->errorString();
      });
      std::printf("read: %lld rows (last row %lld) in %.0f ms%s%s; peak %.0f MB\n", rowsRead, lastRow, readMs,
                  error.isEmpty() ? "" : ", ", qPrintable(error), benchgen::peakMegabytes());
      return 0;
    }
    const QString folder = QFileInfo(app.arguments().at(1)).absoluteFilePath();
    const bool reference = app.arguments().at(2) == QLatin1String("reference");
    qputenv("TALLYWICK_HOME", folder.toUtf8());
    resetFrmdataconn();
    PrepareDatabase();
    db::Connection& conn = Frmdataconn->adoConn;
    const QString path = DatabaseFilePath();

    db::Query ADOQ(&conn);
    grid::DBGridEh grid;
    grid.resize(1200, 700);
    recordlists::RecordList list(recordlists::Side::Sales, ADOQ, &grid);
    if (reference) {
      const recordlists::ListSql sql = [&] {
        list.runRangeCommand(recordlists::RangeCommand::All);
        return list.gridSql();
      }();
      ADOQ.close();
      conn.close();
      qint64 rows = 0;
      const double ms =
          benchgen::millisecondsOf([&] { rows = benchgen::stepEveryCell(path, sql.sql, sql.params); });
      std::printf("reference: sqlite3 stepped %lld rows, every cell read, in %.0f ms; peak %.0f MB\n", rows,
                  ms, benchgen::peakMegabytes());
      return 0;
    }

    const double listMs =
        benchgen::millisecondsOf([&] { list.runRangeCommand(recordlists::RangeCommand::All); });
    std::printf("list 全部记录: %d rows in %.0f ms; peak %.0f MB\n", ADOQ.recordCount(), listMs,
                benchgen::peakMegabytes());

    QTemporaryDir out;
    // A third argument keeps the workbook in that folder.
    spreadsheet::TOLEExcel::setExportFolder(app.arguments().value(3, out.path()));
    spreadsheet::TOLEExcel::setOpener([](const QUrl&) { return true; });
    QString written;
    bool ok = false;
    const double exportMs = benchgen::millisecondsOf([&] {
      spreadsheet::TOLEExcel excel;
      excel.StartExcel();
      excel.setVisible(true);
      excel.Title = {QStringLiteral("销售出货")};
      ok = excel.ExportGrid(grid);
      written = excel.workbookPath();
    });
    std::printf("export: %s in %.0f ms, %.1f MB file; peak %.0f MB\n", ok ? "written" : "FAILED", exportMs,
                double(QFileInfo(written).size()) / 1048576.0, benchgen::peakMegabytes());

    resetFrmdataconn();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "failed: %s\n", e.what());
    return 1;
  }
  return 0;
}
