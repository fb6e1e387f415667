// The diagnostic build of Vesmar's units: trace lines on standard error and
// assertions that name the module and line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "band_image.h"
#include "meas_line.h"
#include "meas_object.h"
#include "vesmar.h"

namespace {

TEST(VesmarDiagnostics, ValidationAndRunTraceLines) {
    int handle = 0;
    ASSERT_EQ(VesmarAlloc(&handle, 2, 640, 480), 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(VesmarFindMarker(handle, nullptr), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "\nMeasure Data invalid!!!\n\nparam : -17");

    std::vector<uint8_t> img = vesmar_test::BandImage(640, 480, vesmar_test::Band{});
    int left = 250, top = 100, right = 390, bottom = 380, kind = 2;
    VesmarSetParam(handle, VESMAR_PARAM_ROI_TOP_LEFT, &left, &top);
    VesmarSetParam(handle, VESMAR_PARAM_ROI_BOTTOM_RIGHT, &right, &bottom);
    VesmarSetParam(handle, VESMAR_PARAM_EDGE_KIND, &kind, nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(VesmarFindMarker(handle, img.data()), 1);
    const std::string trace = testing::internal::GetCapturedStderr();
    // The image address is printed as an int.
    const std::string data = "\nparam : 1\ndata:(640, 480): " +
                             std::to_string(static_cast<int>(reinterpret_cast<std::uintptr_t>(img.data())));
    EXPECT_EQ(trace.rfind(data, 0), 0u) << trace;
    // The profile positions of the two steps close the run.
    EXPECT_NE(trace.find("  "), std::string::npos) << trace;
    EXPECT_EQ(trace.back(), '\n');

    // With sub-pixel edges the same line shows the final positions: a hard
    // band over columns 100 .. 119, inverse-distance samples at the columns.
    vesmar_test::Band hard;
    hard.cx = 109.5;
    hard.sigma = 0;
    std::vector<uint8_t> band = vesmar_test::BandImage(640, 480, hard);
    int roiLeft = 50, roiRight = 170, method = 4, sampling = 2;
    VesmarSetParam(handle, VESMAR_PARAM_ROI_TOP_LEFT, &roiLeft, &top);
    VesmarSetParam(handle, VESMAR_PARAM_ROI_BOTTOM_RIGHT, &roiRight, &bottom);
    VesmarSetParam(handle, VESMAR_PARAM_EDGE_METHOD, &method, nullptr);
    VesmarSetParam(handle, VESMAR_PARAM_SAMPLE_METHOD, &sampling, nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(VesmarFindMarker(handle, band.data()), 1);
    const std::string moments = testing::internal::GetCapturedStderr();
    const std::string last = "69.500000  49.500000\n";
    EXPECT_EQ(moments.substr(moments.size() - std::min(moments.size(), last.size())), last) << moments;
    EXPECT_EQ(VesmarFree(handle), 1);
}

TEST(VesmarDiagnosticsDeathTest, AssertionNamesModuleAndLine) {
    vesmar::MeasLine line;
    EXPECT_DEATH(line.SetPoints(3, 4, 3, 4), "meas_line\\.cpp, line [0-9]+");
    int handle = 0;
    ASSERT_EQ(VesmarAlloc(&handle, 2, 64, 48), 1);
    // Each death statement runs in a child process, so the handle stays valid here for the next
    // check and for VesmarFree.
    EXPECT_DEATH(VesmarSetParam(handle, VESMAR_PARAM_EDGE_METHOD, nullptr, nullptr), "meas_object\\.cpp");
    int one = 1;
    // A corner needs both values, unlike the edge kind, which is set with a null second pointer.
    EXPECT_DEATH(VesmarSetParam(handle, VESMAR_PARAM_ROI_TOP_LEFT, &one, nullptr), "meas_object\\.cpp");
    VesmarFree(handle);
    vesmar::MeasLine unattached;
    EXPECT_DEATH(unattached.MeasureAt(vesmar::MeasPoint(1, 1, 0), 0), "line_sampling\\.cpp");
}

}  // namespace
