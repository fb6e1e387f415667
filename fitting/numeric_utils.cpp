/*
 * numeric_utils.cpp - Gauss-Jordan inversion on the augmented matrix [A | I],
 * O(n^3); the exchange sort, O(n^2); the median through the library's quicksort.
 *
 * Inversion: rows are first put in partial-pivot order (for each column the
 * first row with the largest absolute entry among the rows not yet placed),
 * all before elimination. Elimination then divides each pivot row by its pivot
 * and clears the column in every other row. A pivot that is exactly 0 at that
 * point is replaced by swapping in the later row with the largest absolute
 * entry in that column, so invertible matrices that the up-front ordering does
 * not prepare are still inverted; a singular matrix gives values that are not
 * finite.
 */
#include "numeric_utils.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "quick_sort.h"
#include "real_to_int.h"

namespace fendral {

namespace {
void SwapRows(std::vector<double>& m, size_t cols, size_t r1, size_t r2) {
    for (size_t c = 0; c < cols; ++c) std::swap(m[r1 * cols + c], m[r2 * cols + c]);
}

// The first row among from .. n - 1 with the largest absolute entry in column col.
size_t LargestInColumn(const std::vector<double>& m, size_t cols, size_t n, size_t from, size_t col) {
    size_t p = from;
    for (size_t r = from + 1; r < n; ++r)
        if (std::fabs(m[r * cols + col]) > std::fabs(m[p * cols + col])) p = r;
    return p;
}
}  // namespace

void InvertMatrix(double* matrix, int size) {
    const size_t n = size_t(size);
    const size_t cols = 2 * n;
    std::vector<double> m(n * cols, 0.0);
    for (size_t r = 0; r < n; ++r) {
        for (size_t c = 0; c < n; ++c) m[r * cols + c] = matrix[r * n + c];
        m[r * cols + n + r] = 1.0;
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        const size_t p = LargestInColumn(m, cols, n, i, i);
        if (p != i) SwapRows(m, cols, i, p);
    }
    for (size_t i = 0; i < n; ++i) {
        if (m[i * cols + i] == 0) {
            const size_t p = LargestInColumn(m, cols, n, i, i);
            if (p != i) SwapRows(m, cols, i, p);
        }
        const double pivot = m[i * cols + i];
        for (size_t c = 0; c < cols; ++c) m[i * cols + c] = m[i * cols + c] / pivot;
        for (size_t k = 0; k < n; ++k) {
            if (k == i) continue;
            const double f = m[k * cols + i];
            for (size_t c = i; c < cols; ++c) m[k * cols + c] = m[k * cols + c] - f * m[i * cols + c];
        }
    }
    for (size_t r = 0; r < n; ++r)
        for (size_t c = 0; c < n; ++c) matrix[r * n + c] = m[r * cols + n + c];
}

void ExchangeSort(double* v, int count, bool ascending) {
    for (int i = 0; i < count; ++i) {
        for (int j = 0; j < count; ++j) {
            const bool keep = ascending ? v[i] > v[j] : v[i] < v[j];
            if (!keep) std::swap(v[i], v[j]);
        }
    }
}

double MedianOf(std::vector<double>& values) {
    const int c = vision::SizeToInt(values.size());
    if (c >= 2) QuickSort(values.data(), 0, c - 1, true);
    if (c % 2 == 1) return values[size_t(c / 2)];
    return (values[size_t(c / 2 - 1)] + values[size_t(c / 2)]) / 2;
}

}  // namespace fendral

namespace fendral {

double MedianBySelection(std::vector<double>& values) {
    const size_t c = values.size();
    const auto mid = values.begin() + std::ptrdiff_t(c / 2);
    std::nth_element(values.begin(), mid, values.end());
    if (c % 2 == 1) return *mid;
    const double below = *std::max_element(values.begin(), mid);
    return (below + *mid) / 2;
}

}  // namespace fendral
