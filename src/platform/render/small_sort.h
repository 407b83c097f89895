// A stable sort for the short lists a frame orders (cameras, canvases,
// lights): insertion sort, which needs no scratch memory, where
// std::stable_sort asks the heap for a buffer on every call.
#pragma once
#include <utility>

namespace ky {

template <class It, class Less>
void StableSortSmall(It first, It last, Less less) {
  if (first == last) return;
  for (It i = first + 1; i != last; ++i) {
    auto v = std::move(*i);
    It j = i;
    for (; j != first && less(v, *(j - 1)); --j) *j = std::move(*(j - 1));
    *j = std::move(v);
  }
}

}  // namespace ky
