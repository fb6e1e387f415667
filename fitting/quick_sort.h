/*
 * quick_sort.h - the one quicksort of the fitting library, for doubles, points
 * keyed by x and axis records keyed by length.
 *
 * Hoare-style partition around the key of the middle element (copied before
 * any swap), whole elements swapped. Which of several equal keys ends where is
 * fixed by these exact steps, and callers pick elements by index, so the steps
 * must not change. O(n log n) on average; the larger part is handled by the
 * loop and the smaller one by recursion, so the stack stays O(log n) deep
 * (the two parts are disjoint, so the order in which they are sorted does not
 * change the result).
 */
#ifndef FENDRAL_QUICK_SORT_H
#define FENDRAL_QUICK_SORT_H

#include <cstdint>
#include <utility>

#include "fendral.h"
#include "real_to_int.h"

namespace fendral {

inline double SortKey(double v) { return v; }
inline double SortKey(const tagPOINT& p) { return double(p.x); }
inline double SortKey(const DIAMETER_DATA_STRUCT& r) { return r.length; }

// One partition step of a[lo .. hi] (lo < hi): afterwards every key of
// a[lo .. i] is on the near side of the pivot and every key of a[j .. hi] on
// the far side (i < j), the parts both sorts continue with.
template <typename T>
inline void Partition(T* a, int lo, int hi, bool ascending, int& i, int& j) {
    const double pivot = SortKey(a[vision::SaturateToInt((int64_t(lo) + hi) / 2)]);
    j = lo;
    i = hi;
    do {
        if (ascending) {
            while (SortKey(a[j]) < pivot) ++j;
            while (SortKey(a[i]) > pivot) --i;
        } else {
            while (SortKey(a[j]) > pivot) ++j;
            while (SortKey(a[i]) < pivot) --i;
        }
        if (i < j) break;
        if (i != j) std::swap(a[i], a[j]);
        --i;
        ++j;
    } while (j <= i);
}

// Sorts a[lo .. hi] in place by SortKey; a range with lo >= hi is left alone.
template <typename T>
void QuickSort(T* a, int lo, int hi, bool ascending) {
    while (lo < hi) {
        int i = 0, j = 0;
        Partition(a, lo, hi, ascending, i, j);
        // Parts lo .. i and j .. hi: recurse into the smaller, loop on the larger.
        if (i - lo < hi - j) {
            if (lo < i) QuickSort(a, lo, i, ascending);
            lo = j;
        } else {
            if (j < hi) QuickSort(a, j, hi, ascending);
            hi = i;
        }
    }
}

// The same steps with both parts sorted by recursion, as the method reads;
// kept as the reference the loop form above is tested against.
template <typename T>
void QuickSortReference(T* a, int lo, int hi, bool ascending) {
    if (lo >= hi) return;
    int i = 0, j = 0;
    Partition(a, lo, hi, ascending, i, j);
    if (lo < i) QuickSortReference(a, lo, i, ascending);
    if (j < hi) QuickSortReference(a, j, hi, ascending);
}

}  // namespace fendral

#endif  // FENDRAL_QUICK_SORT_H
