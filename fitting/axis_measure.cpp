/*
 * axis_measure.cpp - axes from chords through a centre (see axis_measure.h).
 *
 * W + H chords (one per pixel of the top and right sides), each sampled about
 * 1.2 times per pixel of length: O((W + H) * length), then an O(n log n) sort.
 *
 * Filtered variant: two sectors of n / 2 consecutive chords (a half turn each),
 * one centred on the longest chord and one a quarter turn away. A sector keeps
 * the chords within sigma * sd / sqrt(h) of its mean length (sd the sample
 * standard deviation, h the sector size); the maximum axis is the longest kept
 * chord of the first sector, the minimum axis the shortest of the second. A
 * band that keeps nothing (sigma 0, or a spread lost to rounding) falls back to
 * the first chord of the sector whose length is nearest the mean.
 */
#include "axis_measure.h"

#include <cmath>

#include "boundary_scan.h"
#include "line_geometry.h"
#include "quick_sort.h"
#include "real_to_int.h"
#include "white_span.h"

namespace fendral {

namespace {
constexpr int kMinSector = 2;

// Samples the chord from -> to; start and end keep their values when it meets no white pixel.
void AppendChord(std::vector<DIAMETER_DATA_STRUCT>& out, tagPOINT& start, tagPOINT& end, tagPOINT from, tagPOINT to,
                 const uint8_t* image, int width) {
    const WhiteSpan span = SampleWhiteSpan(from.x, from.y, to.x, to.y, kChordDensity, image, width);
    if (span.found) {
        start = span.first;
        end = span.last;
    }
    out.push_back(MakeRecord(start, end));
}

// The chord one sector reports: its longest or shortest chord inside the band.
DIAMETER_DATA_STRUCT SectorExtreme(const std::vector<DIAMETER_DATA_STRUCT>& chords, int s, int h, double sigma,
                                   bool longest) {
    const int n = vision::SizeToInt(chords.size());
    std::vector<DIAMETER_DATA_STRUCT> sector(static_cast<size_t>(h));
    double sum = 0, sumSq = 0;
    for (int j = 0; j < h; ++j) {
        sector[size_t(j)] = chords[size_t((int64_t(s) + j) % n)];
        const double l = sector[size_t(j)].length;
        sum += l;
        sumSq += l * l;
    }
    const double hd = h;
    const double mean = sum / hd;
    const double sd = std::sqrt((sumSq - hd * mean * mean) / (hd - 1));
    const double band = sigma * sd / std::sqrt(hd);
    std::vector<DIAMETER_DATA_STRUCT> kept;
    kept.reserve(size_t(h));
    for (const DIAMETER_DATA_STRUCT& r : sector)
        if (mean - band <= r.length && r.length <= mean + band) kept.push_back(r);
    if (kept.empty()) {
        size_t nearest = 0;
        for (size_t j = 1; j < sector.size(); ++j)
            if (std::fabs(sector[j].length - mean) < std::fabs(sector[nearest].length - mean)) nearest = j;
        return sector[nearest];
    }
    if (kept.size() >= 2) QuickSort(kept.data(), 0, vision::SizeToInt(kept.size()) - 1, !longest);
    return kept[0];
}
}  // namespace

std::vector<DIAMETER_DATA_STRUCT> GenerateChords(const tagRECT& r, const uint8_t* image, int width, double cx,
                                                 double cy, bool filtered, int* longest) {
    std::vector<DIAMETER_DATA_STRUCT> chords;
    *longest = 0;
    const vision::PixelRect p = AsPixelRect(r);
    if (p.Columns() == 0 || p.Rows() == 0) return chords;
    chords.reserve(size_t(p.Columns() + p.Rows()));
    const int64_t lastX = filtered ? int64_t(r.right) - 1 : r.right;
    const int64_t lastY = filtered ? int64_t(r.bottom) - 1 : r.bottom;
    // Before any chord meets a white pixel, the record is the centre pixel.
    tagPOINT start{vision::RoundHalfUpOrNoValue(cx), vision::RoundHalfUpOrNoValue(cy)};
    tagPOINT end = start;
    for (int64_t x = r.left; x <= lastX; ++x) {
        LINE_STRUCT line = MakeLine(double(x), double(r.top), cx, cy);
        const double xb = XAtY(line, double(r.bottom));
        AppendChord(chords, start, end, {vision::SaturateToInt(x), r.top}, {vision::RoundHalfUpOrNoValue(xb), r.bottom},
                    image, width);
    }
    for (int64_t y = r.top; y <= lastY; ++y) {
        const LINE_STRUCT line = MakeLine(double(r.right), double(y), cx, cy);
        const double yl = YAtX(line, double(r.left));
        AppendChord(chords, start, end, {r.right, vision::SaturateToInt(y)}, {r.left, vision::RoundHalfUpOrNoValue(yl)},
                    image, width);
    }
    for (size_t k = 1; k < chords.size(); ++k)
        if (chords[k].length > chords[size_t(*longest)].length) *longest = vision::SizeToInt(k);
    return chords;
}

Axes MeasureAxes(const tagRECT& rect, const uint8_t* image, int width, double cx, double cy) {
    Axes axes;
    int longest = 0;
    std::vector<DIAMETER_DATA_STRUCT> chords = GenerateChords(rect, image, width, cx, cy, false, &longest);
    const int n = vision::SizeToInt(chords.size());
    if (n == 0) return axes;
    if (n >= 2) QuickSort(chords.data(), 0, n - 1, true);
    axes.maxAxis = chords[size_t(vision::TruncOrNoValue(0.75 * n))];
    axes.minAxis = chords[size_t(vision::TruncOrNoValue(0.25 * n))];
    axes.haveMin = axes.haveMax = true;
    return axes;
}

Axes MeasureAxesFiltered(const tagRECT& rect, const uint8_t* image, int width, double cx, double cy, double sigma) {
    Axes axes;
    int m = 0;
    const std::vector<DIAMETER_DATA_STRUCT> chords = GenerateChords(rect, image, width, cx, cy, true, &m);
    const int n = vision::SizeToInt(chords.size());
    const int q = n / 4, h = n / 2;
    if (h < kMinSector) return axes;
    int sMax = m - q;
    if (sMax < 0) sMax += n;
    const int sMin = m + q;
    axes.maxAxis = SectorExtreme(chords, sMax, h, sigma, true);
    axes.minAxis = SectorExtreme(chords, sMin, h, sigma, false);
    axes.haveMin = axes.haveMax = true;
    return axes;
}

}  // namespace fendral
