#pragma once
// The preview window of a report: zoom, print, page setup, design, save to a spreadsheet
// (Report::OnExport) and close. Pages are laid out as they come into sight, and the page
// count is worked out a few pages at a time while the window is open. Buttons keep their
// object names for tests.

#include <QDialog>
#include <QPrinter>
#include <memory>

#include "platform/print/pageview.h"
#include "platform/print/previewtoolbar.h"

class QTimer;

namespace report {

class PagedLayout;
class Report;

class ReportPreview : public QDialog {
  Q_OBJECT
 public:
  explicit ReportPreview(Report& report, QWidget* parent = nullptr);
  ReportPreview(Report& report, std::unique_ptr<PagedLayout> layout, QWidget* parent = nullptr);
  ~ReportPreview() override;

  print::PageView* view() const { return view_; }
  QPrinter& printer() { return printer_; }
  PagedLayout& layout() const { return *layout_; }

 private slots:
  void printReport();
  void pageSetup();
  void design();
  void exportReport();

 private:
  class Source;
  void refresh();
  void countAhead();
  void showPageNumber();
  void report(const QString& failure);

  Report& report_;
  QPrinter printer_;
  std::unique_ptr<PagedLayout> layout_;
  std::unique_ptr<Source> source_;
  print::PageView* view_ = nullptr;
  print::PreviewToolbar* toolbar_ = nullptr;
  QTimer* counter_ = nullptr;
};

}  // namespace report
