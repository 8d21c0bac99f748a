#pragma once
// The preview window of a report: zoom, print, page setup, design, save to a spreadsheet
// (Report::OnExport) and close. Pages are laid out as they come into sight, and the page
// count is worked out a few pages at a time while the window is open. Buttons keep their
// object names for tests.

#include <QDialog>
#include <QPrinter>
#include <QString>
#include <memory>
#include <vector>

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
  // `templateTexts`: the template's own texts (designer.h), which 设计 shows in place of
  // what the pages' events filled in.
  ReportPreview(Report& report, std::unique_ptr<PagedLayout> layout, QWidget* parent = nullptr,
                std::vector<std::vector<QString>> templateTexts = {});
  ~ReportPreview() override;

  // The template's own texts, as 设计 last left them.
  const std::vector<std::vector<QString>>& templateTexts() const { return templateTexts_; }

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
  std::vector<std::vector<QString>> templateTexts_;
};

}  // namespace report
