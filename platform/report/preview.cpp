/*
 * Previews a report's pages as a PagedLayout produces them. A zero-interval timer lays out pages
 * in slices of up to 30 ms, while the view paints the known pages through Source at 600 dpi.
 * Printing, page setup and design each end in refresh, which builds a fresh layout and restarts
 * the count. Exceptions from layout or painting are passed to the report's OnError when one is
 * set.
 */
#include "platform/report/preview.h"

#include <QElapsedTimer>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/print/previewtoolbar.h"
#include "platform/report/designer.h"
#include "platform/report/report.h"
#include "platform/ui/progressdialog.h"

namespace report {

class ReportPreview::Source : public print::PageSource {
 public:
  Source(ReportPreview& preview) : preview_(preview) {}
  // At least one page, even before any is laid out.
  int pageCount() override { return std::max(1, preview_.layout_->knownPages()); }
  bool pageCountFinal() override { return preview_.layout_->complete(); }
  QSizeF pageSize() override {
    const PageSetup& p = preview_.report_.definition().page;
    // Millimetres to 600 dpi pixels: a 210 mm width gives 210 × 600 / 25.4 ≈ 4961.
    return QSizeF(p.pageWidth(), p.pageHeight()) * (kDpi / 25.4);
  }
  int dotsPerInch() override { return kDpi; }
  void paintPage(QPainter& painter, int index) override {
    try {
      if (const Page* page = preview_.layout_->page(index)) Report::paintPage(painter, *page, kDpi / 25.4);
    } catch (const std::exception& e) {
      preview_.report(QString::fromStdString(e.what()));
    }
  }

 private:
  static constexpr int kDpi = 600;
  ReportPreview& preview_;
};

ReportPreview::ReportPreview(Report& report, QWidget* parent)
    : ReportPreview(report, std::make_unique<PagedLayout>(report), parent) {}

ReportPreview::ReportPreview(Report& report, std::unique_ptr<PagedLayout> layout, QWidget* parent,
                             std::vector<std::vector<QString>> templateTexts)
    : QDialog(parent),
      report_(report),
      printer_(QPrinter::HighResolution),
      layout_(std::move(layout)),
      templateTexts_(std::move(templateTexts)) {
  setObjectName(QStringLiteral("ReportPreview"));
  setWindowTitle(QStringLiteral("打印预览"));
  resize(900, 700);
  report_.setupPrinter(printer_);
  source_ = std::make_unique<Source>(*this);

  toolbar_ = new print::PreviewToolbar(
      this, {{"btnPrint", QStringLiteral("打印"), [this] { printReport(); }},
             {"btnPageSetup", QStringLiteral("页面设置"), [this] { pageSetup(); }},
             {"btnDesign", QStringLiteral("设计"), [this] { design(); }},
             {"btnExport", QStringLiteral("保存为Excel"), [this] { exportReport(); }}});

  view_ = new print::PageView(this);
  view_->setSource(source_.get());
  toolbar_->setView(view_);

  auto* layoutBox = new QVBoxLayout(this);
  layoutBox->addWidget(toolbar_);
  layoutBox->addWidget(view_, 1);

  // The count is worked out in short steps between the user's actions.
  counter_ = new QTimer(this);
  // Interval 0: the timer fires whenever the event loop is otherwise idle.
  counter_->setInterval(0);
  connect(counter_, &QTimer::timeout, this, &ReportPreview::countAhead);
  counter_->start();
  showPageNumber();
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::countAhead() {
  QElapsedTimer spent;
  spent.start();
  try {
    // Asks for four pages at a time until the layout reports no more or 30 ms have passed.
    while (spent.elapsed() < 30 && layout_->layoutAhead(4)) {
    }
  } catch (const std::exception& e) {
    // Stopping keeps one failure from being reported on every tick.
    counter_->stop();
    report(QString::fromStdString(e.what()));
  }
  if (layout_->complete()) counter_->stop();
  const int before = view_->pageCount();
  // Only when the known count changed is the view told, and it stays on the page it showed.
  if (before != source_->pageCount()) {
    const int shown = view_->currentPage();
    view_->sourceChanged();
    view_->showPage(shown);
  }
  showPageNumber();
}

void ReportPreview::showPageNumber() { toolbar_->showPageNumber(view_->currentPage()); }

void ReportPreview::report(const QString& failure) {
  if (report_.OnError) report_.OnError(failure);
}

void ReportPreview::refresh() {
  // The old layout is replaced; Source reads through layout_, so it follows the new one. The first
  // page is laid out at once so that errors show now.
  layout_ = std::make_unique<PagedLayout>(report_);
  try {
    layout_->page(0);
  } catch (const std::exception& e) {
    report(QString::fromStdString(e.what()));
  }
  report_.setupPrinter(printer_);
  view_->sourceChanged();
  counter_->start();
}

void ReportPreview::printReport() {
  QPrintDialog dialog(&printer_, this);
  dialog.setOption(QAbstractPrintDialog::PrintCurrentPage);
  if (dialog.exec() != QDialog::Accepted) return;
  try {
    progress::Dialog shown(this, windowTitle(), QStringLiteral("正在打印…"));
    // The page total is passed only once the layout is complete, and 0 otherwise.
    report_.print(printer_, &shown, layout_->complete() ? layout_->knownPages() : 0, view_->currentPage());
  } catch (const std::exception& e) {
    report(QString::fromStdString(e.what()));
  }
  // The printing event may have written to the rows: lay out again from them.
  refresh();
}

void ReportPreview::pageSetup() {
  QPageSetupDialog dialog(&printer_, this);
  if (dialog.exec() != QDialog::Accepted) return;
  const QPageLayout layout = printer_.pageLayout();
  const QSizeF size = layout.pageSize().size(QPageSize::Millimeter);
  PageSetup& page = report_.definition().page;
  // Width is stored as the short side and height as the long side; orientation is kept apart in
  // landscape.
  page.width = std::min(size.width(), size.height());
  page.height = std::max(size.width(), size.height());
  page.landscape = layout.orientation() == QPageLayout::Landscape;
  refresh();
}

// The designer shows and saves the template's own texts, not this printout's values; the
// pages fill them in again once it is closed.
void ReportPreview::design() {
  // Nothing is restored when no template texts were given. Afterwards the texts are recorded as
  // the designer left them, before refresh's layout fills them in again.
  if (!templateTexts_.empty()) restoreTexts(report_, templateTexts_);
  report_.designReport(this);
  templateTexts_ = objectTexts(report_);
  refresh();
}

void ReportPreview::exportReport() {
  // Without an export handler the button does nothing.
  if (!report_.OnExport) return;
  try {
    report_.OnExport(report_);
  } catch (const std::exception& e) {
    report(QString::fromStdString(e.what()));
  }
}

}  // namespace report
