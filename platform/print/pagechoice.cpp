/*
 * Turns a print dialog's range and copy settings into a PageChoice, and counts the pages it asks
 * for, copies included.
 */
#include "platform/print/pagechoice.h"

#include <QPrinter>
#include <algorithm>

namespace print {

int PageChoice::wantedOf(int count) const {
  // For first 2, last INT_MAX, 5 pages and 2 copies: end 4, so (4 - 2 + 1) * 2 = 6; a range
  // starting past the end gives 0.
  const int end = std::min(last, count - 1);
  return end < first ? 0 : (end - first + 1) * copies;
}

PageChoice pageChoice(const QPrinter& printer, int currentPage) {
  PageChoice c;
  switch (printer.printRange()) {
    case QPrinter::PageRange:
      // A fromPage of 0 leaves all pages; a toPage of 0 runs to the end, and one before fromPage
      // prints fromPage alone.
      if (printer.fromPage() > 0) {
        c.first = printer.fromPage() - 1;
        c.last = printer.toPage() > 0 ? std::max(c.first, printer.toPage() - 1) : INT_MAX;
      }
      break;
    case QPrinter::CurrentPage:
      c.first = c.last = std::max(0, currentPage);
      break;
    default:
      break;
  }
  // A printer that supports multiple copies makes them itself, so each page is sent once.
  c.copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
  c.collate = printer.collateCopies();
  return c;
}

}  // namespace print
