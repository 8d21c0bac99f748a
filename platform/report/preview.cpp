#include "platform/report/preview.h"

#include <QHBoxLayout>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/report/report.h"
#include "platform/widgets/named.h"

namespace report {

ReportPreview::ReportPreview(Report& report, QWidget* parent)
    : QDialog(parent), report_(report), printer_(QPrinter::HighResolution) {
  setObjectName(QStringLiteral("ReportPreview"));
  setWindowTitle(QStringLiteral("打印预览"));
  resize(900, 700);
  report_.setupPrinter(printer_);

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

  view_ = new QPrintPreviewWidget(&printer_, this);
  view_->setObjectName(QStringLiteral("PreviewView"));
  connect(view_, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* printer) {
    try {
      report_.paintPages(*printer);
    } catch (const Error&) {
      // Nothing to show on a device that cannot be painted.
    }
  });

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(view_, 1);

  connect(zoomIn, &QPushButton::clicked, view_, [this] { view_->zoomIn(); });
  connect(zoomOut, &QPushButton::clicked, view_, [this] { view_->zoomOut(); });
  connect(fitWidth, &QPushButton::clicked, view_, &QPrintPreviewWidget::fitToWidth);
  connect(print, &QPushButton::clicked, this, &ReportPreview::printReport);
  connect(setup, &QPushButton::clicked, this, &ReportPreview::pageSetup);
  connect(designer, &QPushButton::clicked, this, &ReportPreview::design);
  connect(exporter, &QPushButton::clicked, this, &ReportPreview::exportReport);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::report(const QString& failure) {
  if (report_.OnError) report_.OnError(failure);
}

void ReportPreview::refresh() {
  try {
    report_.prepareReport();
  } catch (const std::exception& e) {
    report(QString::fromStdString(e.what()));
  }
  report_.setupPrinter(printer_);
  view_->updatePreview();
}

void ReportPreview::printReport() {
  QPrintDialog dialog(&printer_, this);
  if (dialog.exec() != QDialog::Accepted) return;
  try {
    report_.print(printer_);
  } catch (const std::exception& e) {
    report(QString::fromStdString(e.what()));
  }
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
