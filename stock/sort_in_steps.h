#pragma once
// A sort of a large vector in steps: slices sorted one by one, then merged pairwise,
// with `between` called after each step, so that long in-memory work can let the
// windows answer (the rebuild of the running sums passes its progress report). The
// result is the same as std::sort's (std::stable_sort's with `stable`).

#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

template <class T, class Less>
void sortInSteps(std::vector<T>& v, Less less, const std::function<void()>& between, bool stable = false,
                 std::size_t slice = std::size_t(1) << 18) {
  using Iter = typename std::vector<T>::iterator;
  const auto sortRange = [&](Iter from, Iter to) {
    if (stable)
      std::stable_sort(from, to, less);
    else
      std::sort(from, to, less);
  };
  const auto at = [&](std::size_t i) { return v.begin() + std::ptrdiff_t(std::min(i, v.size())); };
  if (!between || v.size() <= slice) {
    sortRange(v.begin(), v.end());
    return;
  }
  for (std::size_t from = 0; from < v.size(); from += slice) {
    sortRange(at(from), at(from + slice));
    between();
  }
  for (std::size_t width = slice; width < v.size(); width *= 2)
    for (std::size_t from = 0; from + width < v.size(); from += 2 * width) {
      std::inplace_merge(at(from), at(from + width), at(from + 2 * width), less);
      between();
    }
}
