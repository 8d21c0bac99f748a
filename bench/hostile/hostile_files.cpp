// Reads each file it is given as the program reads a file a user picks: a workbook
// (.xlsx or .xls, told apart by content) through spreadsheet::Workbook to its last row,
// or a report template loaded, laid out (with rows bound to the fields it names) and
// painted page by page. Prints one line per file: how it ended and how long it took.
// Built with sanitizers by bench/hostile/run.sh to run over damaged files; a crash ends
// the process, and the "file" line printed before each file says which one did it.
//
//   hostile_files FILE|FOLDER...

#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>

#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/spreadsheet/workbook.h"

namespace {

constexpr int kMaxPages = 20;
constexpr int kRows = 60;

QString readWorkbook(const QString& path) {
  QString error;
  auto book = spreadsheet::Workbook::open(path, &error);
  if (!book) return QStringLiteral("refused ") + error;
  spreadsheet::SheetRow row;
  qint64 rows = 0, cells = 0;
  while (book->nextRow(row)) {
    ++rows;
    cells += row.cells.size();
  }
  if (!book->errorString().isEmpty()) return QStringLiteral("stopped ") + book->errorString();
  return QStringLiteral("read %1 rows %2 cells").arg(rows).arg(cells);
}

// A table with the fields data set `set` of the template names, numbers where the name
// says amount or quantity, filled with kRows rows.
void makeRows(db::Connection& conn, const QByteArray& bytes, int set, db::Query& query) {
  const QString text = QString::fromUtf8(bytes);
  static const QRegularExpression field(QStringLiteral("RMDBDataSet(\\d)\\.\\\\\"([^\\\\\"]{1,40})\\\\\""));
  QStringList names;
  for (auto m = field.globalMatch(text); m.hasNext();) {
    const auto found = m.next();
    if (found.captured(1).toInt() == set && !names.contains(found.captured(2), Qt::CaseInsensitive) &&
        names.size() < 60)
      names << found.captured(2);
  }
  if (names.isEmpty()) names << QStringLiteral("x");
  const QString table = QStringLiteral("rows%1").arg(set);
  conn.executeNative(QStringLiteral("drop table if exists ") + table);
  QStringList columns;
  static const QRegularExpression number(QStringLiteral("金额|合计|数量|单价|成本|利润|数"));
  for (const QString& n : names)
    columns << u'"' + QString(n).replace(u'"', QStringLiteral("\"\"")) + u'"' +
                   (number.match(n).hasMatch() ? QStringLiteral(" real") : QStringLiteral(" text"));
  conn.executeNative(QStringLiteral("create table %1 (%2)").arg(table, columns.join(u',')));
  db::Transaction tx(conn);
  for (int r = 1; r <= kRows; ++r) {
    db::Params values;
    QStringList marks;
    for (const QString& n : names) {
      values << (number.match(n).hasMatch() ? QVariant(r * 1.25) : QVariant(n + QString::number(r % 7)));
      marks << QStringLiteral("?");
    }
    conn.executeNative(QStringLiteral("insert into %1 values (%2)").arg(table, marks.join(u',')), values);
  }
  tx.commit();
  query.open(QStringLiteral("select * from ") + table);
}

QString readTemplate(const QString& path, db::Connection& conn) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("unreadable");
  const QByteArray bytes = file.readAll();
  report::Report report;
  db::Query first(&conn), second(&conn);
  makeRows(conn, bytes, 1, first);
  makeRows(conn, bytes, 2, second);
  report::DBDataSet one(QStringLiteral("RMDBDataSet1")), two(QStringLiteral("RMDBDataSet2"));
  one.setDataSet(&first);
  two.setDataSet(&second);
  report.addDataSet(&one);
  report.addDataSet(&two);
  try {
    report.loadFromFile(path, false);
  } catch (const report::Error& e) {
    return QStringLiteral("refused ") + e.message();
  }
  report::PagedLayout layout(report);
  // A small picture that measures text as the preview's 600 dpi page does.
  QImage image(300, 420, QImage::Format_RGB32);
  image.setDotsPerMeterX(int(600 / 0.0254));
  image.setDotsPerMeterY(int(600 / 0.0254));
  int pages = 0;
  try {
    for (; pages < kMaxPages; ++pages) {
      const report::Page* page = layout.page(pages);
      if (!page) break;
      image.fill(Qt::white);
      QPainter painter(&image);
      // The preview's dots per millimetre, scaled down to the picture.
      constexpr double kDotsPerMm = 600 / 25.4;
      painter.scale(image.width() / (page->width * kDotsPerMm), image.width() / (page->width * kDotsPerMm));
      report::Report::paintPage(painter, *page, kDotsPerMm);
    }
  } catch (const std::exception& e) {
    return QStringLiteral("stopped ") + QString::fromUtf8(e.what());
  }
  return QStringLiteral("laid out %1 pages").arg(pages);
}

bool isWorkbook(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QByteArray head = f.read(8);
  return head.startsWith("PK") || head == QByteArray::fromHex("D0CF11E0A1B11AE1");
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QTemporaryDir scratch;
  const QString dbPath = scratch.filePath(QStringLiteral("rows.db"));
  {
    QFile f(dbPath);
    f.open(QIODevice::WriteOnly);
  }
  db::Connection conn;
  conn.setDatabasePath(dbPath);
  conn.executeNative(QStringLiteral("PRAGMA synchronous=OFF"));
  QStringList files;
  for (const QString& arg : app.arguments().mid(1)) {
    if (QFileInfo(arg).isDir()) {
      QStringList inFolder;
      for (QDirIterator it(arg, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        inFolder << it.next();
      inFolder.sort();
      files << inFolder;
    } else {
      files << arg;
    }
  }
  for (const QString& path : files) {
    std::fprintf(stderr, "file %s\n", qPrintable(path));
    std::fflush(stderr);
    QElapsedTimer timer;
    timer.start();
    const QString outcome = isWorkbook(path) ? readWorkbook(path) : readTemplate(path, conn);
    std::printf("%lld ms\t%s\t%s\n", static_cast<long long>(timer.elapsed()), qPrintable(path),
                qPrintable(outcome.left(200).replace(u'\n', u' ')));
    std::fflush(stdout);
  }
  return 0;
}
