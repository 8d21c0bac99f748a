#pragma once
// The pages a print dialog's choices ask for: all, a range (页数从 … 到 …) or the page
// the preview shows, and the copies, collated or not. A printer that makes copies itself
// (a print queue) gets each page once; for one that cannot (a PDF file) the copies are
// printed here.

#include <climits>

class QPrinter;

namespace print {

struct PageChoice {
  int first = 0;        // from 0
  int last = INT_MAX;   // inclusive; past the end means to the end
  int copies = 1;       // printed here
  bool collate = true;  // whole copies one after the other; otherwise each page n times

  bool wants(int page) const { return page >= first && page <= last; }
  // Pages wanted of a printout of `count` pages.
  int wantedOf(int count) const;
};

// `currentPage` (from 0): the page the preview shows, for 当前页.
PageChoice pageChoice(const QPrinter& printer, int currentPage);

// Runs `page(index)` for every page to print, in printing order, for a printout of
// `count` pages; stops when it gives false. False when stopped.
template <typename PrintPage>
bool forChosenPages(const PageChoice& choice, int count, PrintPage&& page) {
  const int last = choice.last < count ? choice.last : count - 1;
  const int rounds = choice.collate ? choice.copies : 1;
  const int each = choice.collate ? 1 : choice.copies;
  for (int copy = 0; copy < rounds; ++copy)
    for (int p = choice.first; p <= last; ++p)
      for (int n = 0; n < each; ++n)
        if (!page(p)) return false;
  return true;
}

}  // namespace print
