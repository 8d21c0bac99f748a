#include "platform/print/gridpreview.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/db/query.h"
#include "platform/grid/dbgrideh.h"
#include "platform/print/gridpages.h"
#include "platform/print/gridprinter.h"
#include "platform/print/pageview.h"
#include "platform/print/previewtoolbar.h"
#include "platform/ui/progressdialog.h"

namespace print {

// The pages of the printout laid out for the preview's printer; a page's lines are built
// when the view paints it.
class GridPreview::Source : public PageSource {
 public:
  Source(PrintDBGridEh& printout, QPrinter& printer) : printout_(printout), printer_(printer) { relayout(); }

  void relayout() {
    const QSizeF paper = printer_.pageLayout().paintRectPixels(printer_.resolution()).size();
    pages_ = std::make_unique<GridPages>(printout_, printer_, paper, true);
  }
  int pageCount() override { return pages_->pageCount(); }
  bool pageCountFinal() override { return !pages_->isPartial(); }
  QSizeF pageSize() override { return printer_.pageLayout().fullRectPixels(printer_.resolution()).size(); }
  int dotsPerInch() override { return printer_.resolution(); }
  void paintPage(QPainter& painter, int index) override {
    // The lines are placed in the printable area, inside the margins.
    const QPointF origin = printer_.pageLayout().paintRectPixels(printer_.resolution()).topLeft();
    painter.translate(origin);
    print::paintPage(painter, *pages_, index);
  }

 private:
  PrintDBGridEh& printout_;
  QPrinter& printer_;
  std::unique_ptr<GridPages> pages_;
};

GridPreview::GridPreview(PrintDBGridEh& printout, QWidget* parent)
    : QDialog(parent), printout_(printout), printer_(QPrinter::HighResolution) {
  setObjectName(QStringLiteral("GridPreview"));
  setWindowTitle(printout.Title.isEmpty() ? QStringLiteral("打印预览") : printout.Title);
  setModal(true);
  resize(900, 700);
  PrintDBGridEh::preparePrinter(printer_);
  printout.fitPaper(printer_);
  source_ = std::make_unique<Source>(printout_, printer_);

  toolbar_ = new PreviewToolbar(this, {{"btnPrint", QStringLiteral("打印"), [this] { printAll(); }},
                                       {"btnPdf", QStringLiteral("导出PDF"), [this] { choosePdf(); }}});

  view_ = new PageView(this);
  view_->setSource(source_.get());
  toolbar_->setView(view_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(toolbar_);
  layout->addWidget(view_, 1);

  // A list still loading shows the pages of the rows read so far; the whole printout,
  // footer row and page count included, once every row is in.
  if (db::Query* query = printout_.DBGridEh ? printout_.DBGridEh->query() : nullptr)
    connect(query, &db::Query::fetchFinished, this, &GridPreview::relayout);
  toolbar_->showPageNumber(0);
}

GridPreview::~GridPreview() = default;

void GridPreview::relayout() {
  const int shown = view_->currentPage();
  source_->relayout();
  view_->sourceChanged();
  if (shown > 0) view_->showPage(shown);
  toolbar_->showPageNumber(view_->currentPage());
}

bool GridPreview::isComplete() const { return source_->pageCountFinal(); }

void GridPreview::printAll() {
  QPrintDialog dialog(&printer_, this);
  dialog.setOption(QAbstractPrintDialog::PrintCurrentPage);
  if (dialog.exec() != QDialog::Accepted) return;
  progress::Dialog shown(this, windowTitle(), QStringLiteral("正在打印…"));
  if (!printout_.Print(printer_, &shown, view_->currentPage()) && !shown.stopped())
    tell(QStringLiteral("打印失败！"));
  // The dialog may have changed the paper: lay out again for it.
  relayout();
}

void GridPreview::choosePdf() {
  const QString path = QFileDialog::getSaveFileName(
      this, QStringLiteral("导出PDF"), QDir::home().filePath(windowTitle() + QStringLiteral(".pdf")),
      QStringLiteral("PDF (*.pdf)"));
  if (path.isEmpty()) return;
  savePdf(path);
}

bool GridPreview::savePdf(const QString& path) {
  // Written beside the target first, so that a stopped or failed run leaves the old file.
  const QString part = path + QStringLiteral(".part");
  QPrinter pdf(QPrinter::HighResolution);
  pdf.setOutputFormat(QPrinter::PdfFormat);
  pdf.setOutputFileName(part);
  pdf.setPageLayout(printer_.pageLayout());
  progress::Dialog shown(this, windowTitle(), QStringLiteral("正在导出PDF…"));
  const bool printed = printout_.Print(pdf, &shown);
  if (printed && (!QFile::exists(path) || QFile::remove(path)) && QFile::rename(part, path)) return true;
  QFile::remove(part);
  // The user who stopped it knows; a file that could not be written is told.
  if (!shown.stopped()) tell(QStringLiteral("导出PDF失败！\n") + QDir::toNativeSeparators(path));
  return false;
}

void GridPreview::tell(const QString& text) { QMessageBox::information(this, QStringLiteral("提示"), text); }

}  // namespace print
