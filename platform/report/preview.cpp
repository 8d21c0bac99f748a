#include "platform/report/preview.h"

#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/report/report.h"
#include "platform/ui/progressdialog.h"
#include "platform/widgets/named.h"

namespace report {

class ReportPreview::Source : public print::PageSource {
 public:
  Source(ReportPreview& preview) : preview_(preview) {}
  int pageCount() override { return std::max(1, preview_.layout_->knownPages()); }
  bool pageCountFinal() override { return preview_.layout_->complete(); }
  QSizeF pageSize() override {
    const PageSetup& p = preview_.report_.definition().page;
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

ReportPreview::ReportPreview(Report& report, std::unique_ptr<PagedLayout> layout, QWidget* parent)
    : QDialog(parent), report_(report), printer_(QPrinter::HighResolution), layout_(std::move(layout)) {
  setObjectName(QStringLiteral("ReportPreview"));
  setWindowTitle(QStringLiteral("打印预览"));
  resize(900, 700);
  report_.setupPrinter(printer_);
  source_ = std::make_unique<Source>(*this);

  auto* buttons = new QHBoxLayout;
  const auto button = [&](const char* name, const QString& caption) {
    QPushButton* b = namedButton(this, name, caption);
    buttons->addWidget(b);
    return b;
  };
  QPushButton* zoomIn = button("btnZoomIn", QStringLiteral("放大"));
  QPushButton* zoomOut = button("btnZoomOut", QStringLiteral("缩小"));
  QPushButton* fitWidth = button("btnFitWidth", QStringLiteral("页宽"));
  QPushButton* print = button("btnPrint", QStringLiteral("打印"));
  QPushButton* setup = button("btnPageSetup", QStringLiteral("页面设置"));
  QPushButton* designer = button("btnDesign", QStringLiteral("设计"));
  QPushButton* exporter = button("btnExport", QStringLiteral("保存为Excel"));
  QPushButton* close = button("btnClose", QStringLiteral("关闭"));
  buttons->addStretch();
  pageLabel_ = named<QLabel>(this, "labPage");
  buttons->addWidget(pageLabel_);

  view_ = new print::PageView(this);
  view_->setSource(source_.get());

  auto* layoutBox = new QVBoxLayout(this);
  layoutBox->addLayout(buttons);
  layoutBox->addWidget(view_, 1);

  connect(zoomIn, &QPushButton::clicked, view_, &print::PageView::zoomIn);
  connect(zoomOut, &QPushButton::clicked, view_, &print::PageView::zoomOut);
  connect(fitWidth, &QPushButton::clicked, view_, &print::PageView::fitToWidth);
  connect(print, &QPushButton::clicked, this, &ReportPreview::printReport);
  connect(setup, &QPushButton::clicked, this, &ReportPreview::pageSetup);
  connect(designer, &QPushButton::clicked, this, &ReportPreview::design);
  connect(exporter, &QPushButton::clicked, this, &ReportPreview::exportReport);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  connect(view_, &print::PageView::currentPageChanged, this, &ReportPreview::showPageNumber);

  // The count is worked out in short steps between the user's actions.
  counter_ = new QTimer(this);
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
    while (spent.elapsed() < 30 && layout_->layoutAhead(4)) {
    }
  } catch (const std::exception& e) {
    counter_->stop();
    report(QString::fromStdString(e.what()));
  }
  if (layout_->complete()) counter_->stop();
  const int before = view_->pageCount();
  if (before != source_->pageCount()) {
    const int shown = view_->currentPage();
    view_->sourceChanged();
    view_->showPage(shown);
  }
  showPageNumber();
}

void ReportPreview::showPageNumber() { pageLabel_->setText(view_->pageNumberText(view_->currentPage())); }

void ReportPreview::report(const QString& failure) {
  if (report_.OnError) report_.OnError(failure);
}

void ReportPreview::refresh() {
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
  page.width = std::min(size.width(), size.height());
  page.height = std::max(size.width(), size.height());
  page.landscape = layout.orientation() == QPageLayout::Landscape;
  refresh();
}

void ReportPreview::design() {
  report_.designReport(this);
  refresh();
}

void ReportPreview::exportReport() {
  if (!report_.OnExport) return;
  try {
    report_.OnExport(report_);
  } catch (const std::exception& e) {
    report(QString::fromStdString(e.what()));
  }
}

}  // namespace report
