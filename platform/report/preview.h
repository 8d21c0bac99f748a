#pragma once
// The preview window of a prepared report: zoom, print, page setup, design, save to a
// spreadsheet (Report::OnExport) and close. Buttons keep their object names for tests.

#include <QDialog>
#include <QPrinter>

class QPrintPreviewWidget;

namespace report {

class Report;

class ReportPreview : public QDialog {
  Q_OBJECT
 public:
  explicit ReportPreview(Report& report, QWidget* parent = nullptr);
  ~ReportPreview() override;

  QPrintPreviewWidget* view() const { return view_; }
  QPrinter& printer() { return printer_; }

 private slots:
  void printReport();
  void pageSetup();
  void design();
  void exportReport();

 private:
  void refresh();
  void report(const QString& failure);

  Report& report_;
  QPrinter printer_;
  QPrintPreviewWidget* view_ = nullptr;
};

}  // namespace report
