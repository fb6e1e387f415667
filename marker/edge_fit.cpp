/*
 * edge_fit.cpp - an edge line through the edge points of one scan.
 *
 * The points are split into a first and a second half in scan order; each
 * half is ordered by an exchange sort (O(h^2), a few hundred points at most)
 * and reduced to the mean of the three points around its median (the fast
 * form of the sort gives the exchange sort's order of equal keys in
 * O(h log d) for d distinct keys); the line
 * runs through the two representatives. It is then cut at the ROI's first
 * and last scan line (rows for near-vertical edges, columns for
 * near-horizontal ones) and its end points are kept inside the image.
 */
#include <algorithm>
#include <cstddef>
#include <vector>

#include "diagnostics.h"
#include "meas_rect.h"
#include "real_to_int.h"

namespace vesmar {

void SortDescending(int32_t* keys, int32_t* others, int n) {
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n - 1; ++j)
            if (keys[i] >= keys[j]) {
                const int32_t k = keys[i];
                keys[i] = keys[j];
                keys[j] = k;
                const int32_t o = others[i];
                others[i] = others[j];
                others[j] = o;
            }
}

// The same permutation as SortDescending without its quadratic loop. The
// exchange procedure, followed step by step:
//   - its first pass (i = 0) leaves at position 0 the minimum m of the pairs
//     0 .. n - 2, exchanging on equal keys as it goes;
//   - each later pass i first inserts pair i into the descending prefix
//     0 .. i - 1 in front of the first key not greater than its own (the
//     exchanges with j < i rotate that part of the prefix one step), which
//     brings a pair of key m to position i, the prefix's end, while
//     i <= n - 2;
//   - it then exchanges pair i with every later pair up to n - 2 whose key
//     is m: the others values of those pairs rotate one step. Their positions
//     never change after the first pass, so the rotation is kept in a ring
//     and each value is taken from it when its position's pass begins.
// The prefix is kept as a linked list with the first node of each run of
// equal keys at hand, so an insertion costs a search among the distinct
// keys: O(n log d) plus O(d) per new key for d distinct keys.
void SortDescendingFast(int32_t* keys, int32_t* others, int n) {
    if (n < 2) return;
    const int last = n - 2;  // the inner loop's last index
    for (int j = 1; j <= last; ++j)
        if (keys[0] >= keys[j]) {
            std::swap(keys[0], keys[j]);
            std::swap(others[0], others[j]);
        }
    const int32_t m = keys[0];
    std::vector<int> ties;  // positions 1 .. last holding the key m, ascending
    for (int j = 1; j <= last; ++j)
        if (keys[j] == m) ties.push_back(j);
    // Ring of the others values of the ties not yet reached, in position order.
    const std::size_t cap = ties.size() + 1;
    std::vector<int32_t> ring(cap);
    std::size_t front = 0, count = 0, next = 0;
    for (int q : ties) ring[count++] = others[q];

    // The prefix: nodes in order (prev / next links), and its runs of equal
    // keys, descending, each with its first node.
    struct Node {
        int32_t key, other;
        int prev, next;
    };
    struct Run {
        int32_t key;
        int first;
    };
    std::vector<Node> nodes(static_cast<std::size_t>(n));
    std::vector<Run> runs;
    nodes[0] = Node{keys[0], others[0], -1, -1};
    int head = 0, tail = 0;
    runs.push_back(Run{keys[0], 0});
    for (int i = 1; i < n; ++i) {
        int32_t other = others[i];
        if (next < ties.size() && ties[next] == i) {
            other = ring[front];
            front = front + 1 == cap ? 0 : front + 1;
            --count;
            ++next;
        }
        const int32_t key = keys[i];
        // The first run whose key is not greater than this key.
        std::size_t lo = 0, hi = runs.size();
        while (lo < hi) {
            const std::size_t mid = (lo + hi) / 2;
            if (runs[mid].key <= key)
                hi = mid;
            else
                lo = mid + 1;
        }
        Node& node = nodes[std::size_t(i)];
        node.key = key;
        node.other = other;
        if (lo < runs.size()) {  // in front of that run's first node
            const int at = runs[lo].first;
            node.prev = nodes[std::size_t(at)].prev;
            node.next = at;
            if (node.prev >= 0)
                nodes[std::size_t(node.prev)].next = i;
            else
                head = i;
            nodes[std::size_t(at)].prev = i;
            if (runs[lo].key == key)
                runs[lo].first = i;
            else
                runs.insert(runs.begin() + std::ptrdiff_t(lo), Run{key, i});
        } else {  // smaller than every key so far: at the end
            node.prev = tail;
            node.next = -1;
            nodes[std::size_t(tail)].next = i;
            tail = i;
            runs.push_back(Run{key, i});
        }
        // Rotate the others values of the pair now at position i (the
        // prefix's last node) and the later ties.
        if (count > 0) {
            // Ring positions wrap by one comparison each (count < cap).
            front = front == 0 ? cap - 1 : front - 1;
            ring[front] = nodes[std::size_t(tail)].other;
            const std::size_t back = front + count;
            nodes[std::size_t(tail)].other = ring[back >= cap ? back - cap : back];
        }
    }
    int k = 0;
    for (int at = head; at >= 0; at = nodes[std::size_t(at)].next, ++k) {
        keys[k] = nodes[std::size_t(at)].key;
        others[k] = nodes[std::size_t(at)].other;
    }
}

namespace {

// Representative of one half: the mean of the three points around its median
// after ordering by x (byY false) or y (byY true). h >= 4.
void HalfRepresentative(const int32_t* xs, const int32_t* ys, int h, bool byY, double* rx, double* ry) {
    std::vector<int32_t> bx(xs, xs + h), by(ys, ys + h);
    if (byY)
        SortDescendingFast(by.data(), bx.data(), h);
    else
        SortDescendingFast(bx.data(), by.data(), h);
    const int m = vision::TruncToInt(h / 2.0 + 0.5);
    const int64_t sx = int64_t(bx[m - 1]) + bx[m] + bx[m + 1];
    const int64_t sy = int64_t(by[m - 1]) + by[m] + by[m + 1];
    *rx = double(sx) / 3.0;
    *ry = double(sy) / 3.0;
}

}  // namespace

int FitLineByHalves(const int32_t* xs, const int32_t* ys, int n, double* a, double* b, int mode) {
    if (n < 8 || xs == nullptr || ys == nullptr) return 0;
    const bool byY = (mode % 2) == 1;
    const int h1 = vision::TruncToInt(n * 0.5 + 0.5);
    const int h2 = n - h1;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    HalfRepresentative(xs, ys, h1, byY, &x1, &y1);
    HalfRepresentative(xs + h1, ys + h1, h2, byY, &x2, &y2);
    double dx = x2 - x1;
    if (dx == 0.0) dx = kTinyDifference;
    *b = (y2 - y1) / dx;
    *a = y1 - x1 * *b;
    return 1;
}

int MeasRect::FitEdgeLine(int left, int top, int right, int bottom, const int32_t* xs, const int32_t* ys, int count,
                          int orientation, int line) {
    VESMAR_ASSERT(orientation == 0 || orientation == 1);
    VESMAR_ASSERT(line == 0 || line == 1);
    if ((orientation != 0 && orientation != 1) || (line != 0 && line != 1)) return kStageFailed;
    if (count <= 1) return kStageFailed;
    double a = 0.0, b = 0.0;
    if (!FitLineByHalves(xs, ys, count, &a, &b, orientation)) return kStageFailed;
    if (b == 0.0) b = kTinyDifference;
    MeasPoint ends[2];
    if (orientation == 0) {
        const int rows[2] = {top, bottom};
        for (int k = 0; k < 2; ++k) {
            double X = (rows[k] - a) / b, Y = rows[k];
            if (X >= width) {
                X = width - 1;
                Y = (width - 1) * b + a;
            }
            if (X < 0) {
                X = 0;
                Y = a;
            }
            ends[k] = MeasPoint(X, Y, 0);
        }
    } else {
        const int columns[2] = {left, right};
        for (int k = 0; k < 2; ++k) {
            double X = columns[k], Y = columns[k] * b + a;
            if (Y > height - 1) {
                Y = height - 1;
                X = (Y - a) / b;
            }
            if (Y < 0) {
                Y = 0;
                X = -a / b;
            }
            ends[k] = MeasPoint(X, Y, 0);
        }
    }
    edge[line].SetPoints(ends[0], ends[1]);
    return kStageDone;
}

}  // namespace vesmar
