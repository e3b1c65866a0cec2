#pragma once
// Sorting by the optimiser's tolerant orders. Comparisons with a tolerance
// ("equal when within 0.001") are not transitive, so they are no strict weak
// order and std::sort may run past the range with them. This merge sort only
// ever compares and moves elements inside the range and always ends,
// whatever the comparison answers; with a strict weak order it sorts stably.
#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace qz::cutting {

namespace detail {

// Insertion sort of a short run; the index never leaves [first, last).
template <class It, class Before>
void insertionSort(It first, It last, Before& before) {
    if (first == last) return;
    for (It i = std::next(first); i != last; ++i) {
        auto value = std::move(*i);
        It j = i;
        while (j != first && before(value, *std::prev(j))) {
            *j = std::move(*std::prev(j));
            --j;
        }
        *j = std::move(value);
    }
}

}  // namespace detail

// Sorts [first, last) so that, as far as the order allows, an element that
// comes before another by before(a, b) is placed first; equal ones keep
// their order.
template <class It, class Before>
void tolerantSort(It first, It last, Before before) {
    using Value = typename std::iterator_traits<It>::value_type;
    const auto n = static_cast<std::size_t>(std::distance(first, last));
    constexpr std::size_t runLength = 16;
    for (std::size_t start = 0; start < n; start += runLength)
        detail::insertionSort(first + start, first + std::min(n, start + runLength), before);
    if (n <= runLength) return;
    std::vector<Value> buffer;
    buffer.reserve(n);
    for (std::size_t width = runLength; width < n; width *= 2) {
        for (std::size_t left = 0; left + width < n; left += 2 * width) {
            const std::size_t middle = left + width;
            const std::size_t right = std::min(n, left + 2 * width);
            buffer.clear();
            std::move(first + left, first + middle, std::back_inserter(buffer));
            // Merge the buffered left run with the right run back into place;
            // the right element goes first only when it comes strictly before.
            std::size_t a = 0, b = middle, out = left;
            const std::size_t aEnd = buffer.size();
            while (a < aEnd && b < right) {
                if (before(first[b], buffer[a])) {
                    first[out++] = std::move(first[b++]);
                } else {
                    first[out++] = std::move(buffer[a++]);
                }
            }
            while (a < aEnd) first[out++] = std::move(buffer[a++]);
        }
    }
}

}  // namespace qz::cutting
