#pragma once
// The preview window of a grid printout: the pages laid out as they come into sight,
// zoom, print and save as PDF (both with a progress bar and 取消), close.

#include <QDialog>
#include <QPrinter>
#include <memory>

namespace print {

class GridPages;
class PageView;
class PreviewToolbar;
class PrintDBGridEh;

class GridPreview : public QDialog {
  Q_OBJECT
 public:
  explicit GridPreview(PrintDBGridEh& printout, QWidget* parent = nullptr);
  ~GridPreview() override;

  PageView* view() const { return view_; }
  // False while the list is still loading: the pages shown are those of the rows read.
  bool isComplete() const;
  // Lays the pages out again (the rows or the columns changed).
  void relayout();
  // Writes the whole printout as a PDF file; false when stopped or not written (the
  // file is then left as it was, and a file not written is told in a box).
  bool savePdf(const QString& path);

 private:
  class Source;
  void printAll();
  void choosePdf();
  void tell(const QString& text);

  PrintDBGridEh& printout_;
  QPrinter printer_;
  std::unique_ptr<Source> source_;
  PageView* view_ = nullptr;
  PreviewToolbar* toolbar_ = nullptr;
};

}  // namespace print
