/*
 * numeric_utils.h - in-place Gauss-Jordan inversion, the exchange sort of
 * doubles and the median of a list of distances.
 */
#ifndef FENDRAL_NUMERIC_UTILS_H
#define FENDRAL_NUMERIC_UTILS_H

#include <vector>

namespace fendral {

// Replaces the row-major n x n matrix by its inverse.
void InvertMatrix(double* matrix, int n);

// Exchange sort in two nested full passes: ascending or descending.
void ExchangeSort(double* values, int count, bool ascending);

// Median after an ascending sort (values is sorted in place); count >= 1.
// The reference form.
double MedianOf(std::vector<double>& values);

// The same value by selection, O(count): values must hold no NaN (then the
// middle elements of every ascending order are the same numbers). values is
// reordered.
double MedianBySelection(std::vector<double>& values);

}  // namespace fendral

#endif  // FENDRAL_NUMERIC_UTILS_H
