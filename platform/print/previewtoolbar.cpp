/*
 * Builds the toolbar row and forwards the zoom buttons to whichever PageView setView attached.
 * Until then, clicks on them do nothing. The label follows the view's currentPageChanged signal.
 */
#include "platform/print/previewtoolbar.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "platform/print/pageview.h"
#include "platform/widgets/named.h"

namespace print {

PreviewToolbar::PreviewToolbar(QDialog* window, const std::vector<PreviewButton>& own) : QWidget(window) {
  setObjectName(QStringLiteral("PreviewToolbar"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  // Takes a pointer to a PageView member, so that the three zoom buttons share one wiring. view_
  // is read at click time, so the view may be attached later.
  const auto zoom = [this, row](const char* name, const QString& caption, void (PageView::*act)()) {
    connect(namedButton(this, row, name, caption), &QPushButton::clicked, this, [this, act] {
      if (view_) (view_->*act)();
    });
  };
  zoom("btnZoomIn", QStringLiteral("放大"), &PageView::zoomIn);
  zoom("btnZoomOut", QStringLiteral("缩小"), &PageView::zoomOut);
  zoom("btnFitWidth", QStringLiteral("页宽"), &PageView::fitToWidth);
  for (const PreviewButton& b : own)
    connect(namedButton(this, row, b.name, b.caption), &QPushButton::clicked, this, b.clicked);
  connect(namedButton(this, row, "btnClose", QStringLiteral("关闭")), &QPushButton::clicked, window,
          &QDialog::reject);
  pageLabel_ = named<QLabel>(this, "labPage");
  // The stretch pushes the page label to the right end.
  row->addStretch();
  row->addWidget(pageLabel_);
}

void PreviewToolbar::setView(PageView* view) {
  view_ = view;
  connect(view, &PageView::currentPageChanged, this, &PreviewToolbar::showPageNumber);
}

// Dereferences view_, so it needs setView to have been called first.
void PreviewToolbar::showPageNumber(int index) { pageLabel_->setText(view_->pageNumberText(index)); }

}  // namespace print
