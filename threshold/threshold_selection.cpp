/*
 * threshold_selection.cpp - threshold selection from a region's histogram.
 *
 * Counting is one pass over the region (O(pixels), histogram.cpp: windows of
 * 16 gray values in vectors, a pair table or interleaved tables); the
 * selections then work on 256 bins:
 *   - log-variance criterion: every split t = 0..255 with its class sums
 *     recomputed in increasing k (O(256^2), about 65 k operations);
 *   - Otsu: one scan of the splits with running class means, ending once class
 *     1 holds more than 0.99999 of the pixels;
 *   - iterative intermeans (Ridler and Calvard): counts in 32-bit floats,
 *     class sums rounded to float after every addition, repeated until the
 *     threshold settles. Its float counts are the integer counts converted
 *     (IntermeansCount), which equals counting 1.0f a pixel, so all methods
 *     share the integer counting; SelectIntermeansReference counts in floats.
 */
#include "threshold_selection.h"

#include <cmath>

#include "histogram.h"
#include "real_to_int.h"

namespace lumbro {
namespace {

// Mean, variance and weight of the class of gray values first .. last.
// A class that holds exactly one occupied gray value has that value as its
// mean, so its variance is exactly 0 whatever the rounding of the division.
struct ClassMoments {
    double weight;    // sum of p[k]
    double variance;  // sum of (k - mean)^2 p[k]
};

ClassMoments Moments(const double p[256], int first, int last) {
    double weight = 0.0, moment = 0.0;
    int occupied = 0, single = 0;
    for (int k = first; k <= last; ++k) {
        weight += p[k];
        moment += k * p[k];
        if (p[k] != 0.0) {
            ++occupied;
            single = k;
        }
    }
    double mean = weight != 0.0 ? moment / weight : 0.0;
    if (occupied == 1) mean = single;
    double variance = 0.0;
    for (int k = first; k <= last; ++k) variance += (k - mean) * (k - mean) * p[k];
    return {weight, variance};
}

}  // namespace

int32_t LogVarianceFromProbability(const double p[256]) {
    const double constant = (1.0 + std::log10(6.28)) / 2.0;
    double best = 1e11;
    int32_t threshold = 0;
    for (int t = 0; t < 256; ++t) {
        ClassMoments c1 = Moments(p, 0, t);
        ClassMoments c2 = Moments(p, t + 1, 255);
        double p1 = c1.weight, p2 = c2.weight, s1, s2;
        if (p1 != 0.0) {
            s1 = c1.variance / p1;
        } else {
            s1 = 1e-9;
            p1 = 1e-9;
        }
        if (p2 != 0.0) {
            s2 = c2.variance / p2;
        } else {
            s2 = 1e-9;
            p2 = 1e-9;
        }
        double j = constant + 2.0 * (p1 * std::log10(s1) + p2 * std::log10(s2)) -
                   2.0 * (p1 * std::log10(p1) + p2 * std::log10(p2));
        if (j > 0.0 && j <= best) {
            best = j;
            threshold = t;
        }
    }
    return threshold;
}

int32_t SelectLogVariance(const uint8_t* source, const PixelRegion& region, int32_t histogram[256],
                          double probability[256]) {
    int64_t counts[256];
    CountHistogram(source, region, counts);
    // The reported counts are 32-bit and saturate (a gray value can occur more
    // than 2^31 times in a large image); the probabilities come from the full
    // 64-bit counts, which like the pixel count are exact in a double.
    for (int k = 0; k < 256; ++k) histogram[k] = vision::SaturateToInt(counts[k]);
    const double n = double(region.PixelCount());
    for (int k = 0; k < 256; ++k) probability[k] = double(counts[k]) / n;  // 0/0 = NaN when empty
    return LogVarianceFromProbability(probability);
}

int32_t OtsuFromHistogram(const int64_t h[256]) {
    int64_t count = 0, sum = 0;
    int occupied = 0, a = -1, b = -1;
    for (int k = 0; k < 256; ++k) {
        count += h[k];
        sum += int64_t(k) * h[k];
        if (h[k] != 0) {
            ++occupied;
            if (a < 0)
                a = k;
            else if (b < 0)
                b = k;
        }
    }
    if (occupied == 1) return -2;
    if (occupied == 2) return (a + b) / 2;

    const double n = double(count);
    const double meanTotal = double(sum) / n;
    double w = double(h[0]) / n;
    double m1 = 0.0;
    double m2 = (meanTotal - w * m1) / (1.0 - w);
    double best = 0.0;
    int32_t threshold = 0;
    for (int t = 0; t < 255; ++t) {
        double sigma = (1.0 - w) * w * ((m2 - m1) * (m2 - m1));
        if (sigma >= best) {
            best = sigma;
            threshold = t;
        }
        double wPrev = w;
        double p = double(h[t + 1]) / n;
        w = wPrev + p;
        if (w == 0.0) continue;
        if (w > 0.99999) break;
        m1 = (wPrev * m1 + (t + 1) * p) / w;
        m2 = (meanTotal - w * m1) / (1.0 - w);
    }
    return threshold;
}

bool SelectOtsu(const uint8_t* source, const PixelRegion& region, int32_t* threshold) {
    if (region.Empty()) return false;
    int64_t h[256];
    CountHistogram(source, region, h);
    *threshold = OtsuFromHistogram(h);
    return true;
}

// The repetition ends when the threshold stays the same. Some histograms make
// two (or more) thresholds alternate for ever (only the gray values 0 and 1,
// say); the repetition then ends as soon as a threshold comes round again, and
// that repeated threshold is the result.
int32_t IntermeansFromHistogram(const float h[256], int64_t graySum, int64_t count) {
    int32_t t = vision::SaturateToInt(graySum / count);
    bool seen[256] = {};
    for (;;) {
        const int32_t previous = t;
        seen[previous] = true;
        float s1 = 0.0f, c1 = 0.0f, s2 = 0.0f, c2 = 0.0f;
        for (int k = 0; k <= previous; ++k) {
            s1 = s1 + float(k) * h[k];
            c1 = c1 + h[k];
        }
        for (int k = previous + 1; k < 256; ++k) {
            s2 = s2 + float(k) * h[k];
            c2 = c2 + h[k];
        }
        c1 = 2.0f * c1;
        c2 = 2.0f * c2;
        if (c1 == 0.0f) c1 = 1.0f;
        if (c2 == 0.0f) c2 = 1.0f;
        const float means = s1 / c1 + s2 / c2;
        t = vision::RoundHalfUpToInt(double(means));
        if (t < 0) t = 0;  // the mean of two class means lies in 0 .. 255
        if (t > 255) t = 255;
        if (t == previous || seen[t]) return t;
    }
}

float IntermeansCount(int64_t count) {
    // Adding 1.0f to 2^24 rounds back to 2^24 (ties to even): a float count
    // stops there, and below it every integer is exact.
    constexpr int64_t kFloatCountLimit = int64_t(1) << 24;
    return float(count < kFloatCountLimit ? count : kFloatCountLimit);
}

bool SelectIntermeans(const uint8_t* source, const PixelRegion& region, int32_t* threshold) {
    if (region.Empty()) return false;
    int64_t counts[256];
    CountHistogram(source, region, counts);
    float h[256];
    int64_t sum = 0;
    for (int k = 0; k < 256; ++k) {
        h[k] = IntermeansCount(counts[k]);
        sum += int64_t(k) * counts[k];
    }
    *threshold = IntermeansFromHistogram(h, sum, region.PixelCount());
    return true;
}

bool SelectIntermeansReference(const uint8_t* source, const PixelRegion& region, int32_t* threshold) {
    if (region.Empty()) return false;
    float h[256];
    for (int k = 0; k < 256; ++k) h[k] = 0.0f;
    int64_t sum = 0;
    for (int32_t y = region.rect.top; y <= region.rect.bottom; ++y) {
        const uint8_t* row = source + int64_t(y) * region.stride;
        for (int32_t x = region.rect.left; x <= region.rect.right; ++x) {
            h[row[x]] += 1.0f;
            sum += row[x];
        }
    }
    *threshold = IntermeansFromHistogram(h, sum, region.PixelCount());
    return true;
}

}  // namespace lumbro
