/*
 * Tests the feature-detection filters in two ways. The corner and line read-back scans are checked
 * against positions worked out by hand on synthetic byte pictures. The three corner detectors and
 * the Hough line detector are run through their whole GPU pipelines on a flat picture, a square
 * and a band, and the local binary pattern and colour packing outputs are checked on tiny
 * pictures. Last, a test card is marked with the lines and corners found in it and written to a
 * contact sheet next to its histogram chart. Results come back through the detectors' blocks,
 * which copy them into local vectors.
 */
#include "framework/filters/analysis/PixColorPackingFilter.h"
#include "framework/core/PixContext.h"
#include "framework/filters/analysis/PixHistogramFilter.h"
#include "framework/filters/analysis/PixHistogramGenerator.h"
#include "framework/filters/analysis/PixHarrisCornerDetectionFilter.h"
#include "framework/filters/analysis/PixHoughTransformLineDetector.h"
#include "framework/filters/analysis/PixLocalBinaryPatternFilter.h"
#include "framework/filters/analysis/PixNobleCornerDetectionFilter.h"
#include "framework/filters/analysis/PixShiTomasiFeatureDetectionFilter.h"
#include "framework/testing/PixTestSupport.h"

#include <cmath>

#include <gtest/gtest.h>

namespace zm {
namespace {

using pixtest::filtered;
using pixtest::pixelsNear;
using pixtest::PixTestImageSource;
using pixtest::Rgba;

// Opaque and equal in all three channels, so a detector that wants monochrome input sees the level
// itself as the luminance.
Rgba grey(std::uint8_t level) {
    return {level, level, level, 255};
}

// Straight RGBA bytes of a black picture with the given pixels lit.
std::vector<std::uint8_t> litPixels(int width, int height, const std::vector<std::pair<int, int>>& lit) {
    // Only the red byte of a lit pixel is set, and alpha stays 0, because the scans test only red.
    // For example, (320, 240) in a 640-wide picture is byte (240 * 640 + 320) * 4 = 615680.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width) * height * 4, 0);
    for (const auto& [column, row] : lit)
        bytes[(static_cast<std::size_t>(row) * width + column) * 4] = 255;
    return bytes;
}

TEST(PixFeatureDetectionFilters, ReadBacksScanAsWorkedOutByHand) {
    using Harris = PixHarrisCornerDetectionFilter;
    // An all-black picture has no red byte above 0, so the scan returns an empty vector.
    EXPECT_TRUE(Harris::cornersInPixels(litPixels(8, 8, {}).data(), 8, 8, Harris::kMaximumCorners).empty());
    // Positions are column / width and row / height, so 320 / 640 and 240 / 480 give exactly 0.5
    // each.
    EXPECT_EQ(Harris::cornersInPixels(litPixels(640, 480, {{320, 240}}).data(), 640, 480, Harris::kMaximumCorners),
              (std::vector<float>{0.5f, 0.5f}));
    // 600 corners, every other pixel of the first rows: the first 511 in reading order.
    std::vector<std::pair<int, int>> many;
    // Index 319 lands on column 638 of row 0 and index 320 on column 0 of row 1, so the 600 pixels
    // fill row 0 and part of row 1.
    for (int index = 0; index < 600; ++index)
        many.push_back({index * 2 % 640, index * 2 / 640});
    const std::vector<float> first = Harris::cornersInPixels(litPixels(640, 480, many).data(), 640, 480, Harris::kMaximumCorners);
    // The scan stops before the 512th lit pixel, because it checks the count before each pixel.
    ASSERT_EQ(first.size(), 2u * 511);
    // Index 510 is byte offset 1020, which is column 380 of row 1, so the expected position is 380
    // / 640 = 0.59375 and 1 / 480.
    EXPECT_FLOAT_EQ(first[2 * 510], (510 * 2 % 640) / 640.0f);
    EXPECT_FLOAT_EQ(first[2 * 510 + 1], (510 * 2 / 640) / 480.0f);

    using Hough = PixHoughTransformLineDetector;
    // x' = 2 column / width - 1, y' = 2 row / height - 1: the middle column is x' = 0, a vertical line
    // with y' as its x; (0.5, 0.25) is slope 1 - 1 / 0.5 = -1 and intercept 0.25 / 0.5; (-0.5, 0.25) is
    // slope -1 / -0.5 - 1 = 1 and intercept -0.5.
    const struct {
        int column, row;
        float slope, intercept;
    } peaks[] = {{4, 6, 100000, 0.5f}, {6, 5, -1, 0.5f}, {2, 5, 1, -0.5f}};
    // On 8 x 8, column 4 gives x' = 0 and row 6 gives y' = 0.5, so the first peak is the vertical
    // marker 100000 with intercept 0.5. All three values are exact in binary, so the vectors can
    // be compared for equality.
    for (const auto& peak : peaks) {
        EXPECT_EQ(Hough::linesInPixels(litPixels(8, 8, {{peak.column, peak.row}}).data(), 8, 8, Hough::kMaximumLines),
                  (std::vector<float>{peak.slope, peak.intercept}))
            << peak.column << ", " << peak.row;
    }
}

TEST(PixFeatureDetectionFilters, CornerDetectorsFindTheCornersOfASquare) {
    // Noble and Shi-Tomasi are held through the Harris base, whose pipeline, block and read-back
    // they share, so one loop drives all three.
    const std::pair<const char*, std::function<std::shared_ptr<PixHarrisCornerDetectionFilter>()>> detectors[] = {
        {"Harris", [] { return PixHarrisCornerDetectionFilter::create(); }},
        {"Noble", [] { return std::static_pointer_cast<PixHarrisCornerDetectionFilter>(PixNobleCornerDetectionFilter::create()); }},
        {"Shi-Tomasi", [] { return std::static_pointer_cast<PixHarrisCornerDetectionFilter>(PixShiTomasiFeatureDetectionFilter::create()); }},
    };
    for (const auto& [name, make] : detectors) {
        auto detector = make();
        std::vector<float> corners;
        int reports = 0;
        // The floats are copied out because the array is reused by the next frame. The reports
        // counter shows whether the block was called at all.
        detector->setCornersDetectedBlock([&](const float* cornerArray, unsigned count, PixFrameTime) {
            corners.assign(cornerArray, cornerArray + 2 * count);
            ++reports;
        });
        // A flat picture has none; the block still hears of it.
        filtered(detector, 64, 64, std::vector<Rgba>(64 * 64, grey(90)));
        // The read-back runs after every frame, so an empty result is still reported, once.
        EXPECT_EQ(reports, 1) << name;
        EXPECT_TRUE(corners.empty()) << name;

        // The square's corners, 16 and 48 of 64: each found within two pixels, and nothing else. Then the
        // same at 640 x 480 (the read-back grows), the square from 160 to 320.
        const struct {
            int width, height, from, to;
        } frames[] = {{64, 64, 16, 48}, {640, 480, 160, 320}};
        // The same detector is reused for both sizes, and each frame overwrites the vector. At 640
        // x 480 the read-back buffer must grow.
        for (const auto& frame : frames) {
            std::vector<Rgba> pixels;
            for (int y = 0; y < frame.height; ++y)
                for (int x = 0; x < frame.width; ++x)
                    pixels.push_back(x >= frame.from && x < frame.to && y >= frame.from && y < frame.to ? grey(255) : grey(0));
            filtered(detector, frame.width, frame.height, pixels);
            ASSERT_FALSE(corners.empty()) << name << " at " << frame.width;
            bool found[4] = {};
            for (std::size_t index = 0; index < corners.size(); index += 2) {
                // Corner positions are 0 to 1 from the top left; scaling by the frame size brings
                // them back to pixels.
                const float x = corners[index] * frame.width, y = corners[index + 1] * frame.height;
                const auto near = [](float position, int edge) { return std::abs(position - static_cast<float>(edge)) <= 2.5f; };
                const bool left = near(x, frame.from), right = near(x, frame.to), top = near(y, frame.from),
                           bottom = near(y, frame.to);
                EXPECT_TRUE((left || right) && (top || bottom)) << name << ": a corner at " << x << ", " << y;
                // The slot is 0 for top left, 1 top right, 2 bottom left and 3 bottom right.
                // Several corners near the same square corner just set the same slot.
                found[(right ? 1 : 0) + (bottom ? 2 : 0)] = true;
            }
            // Each of the square's four corners must be hit at least once; a corner reported twice
            // is allowed.
            EXPECT_TRUE(found[0] && found[1] && found[2] && found[3]) << name << " at " << frame.width;
        }
    }
}

TEST(PixFeatureDetectionFilters, TheLineDetectorFindsAVerticalLine) {
    auto detector = PixHoughTransformLineDetector::create();
    std::vector<float> lines;
    int reports = 0;
    detector->setLinesDetectedBlock([&](const float* lineArray, unsigned count, PixFrameTime) {
        lines.assign(lineArray, lineArray + 2 * count);
        ++reports;
    });
    // 0.8 is the value the constructor sets last.
    EXPECT_FLOAT_EQ(detector->lineDetectionThreshold(), 0.8f);
    detector->setEdgeThreshold(0.7f);
    EXPECT_FLOAT_EQ(detector->edgeThreshold(), 0.7f);

    // Under 4 pixels the accumulator has room for no segment: nothing is drawn, nothing is found.
    filtered(detector, 1, 3, {grey(0), grey(255), grey(0)});
    // Even a 1 x 3 picture yields exactly one report, and that report is empty.
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(lines.empty());

    // A white band over columns 190 to 197 of 256: its edges lie at x' = 0.48 and 0.55, where vertical lines
    // meet in the accumulator's middle column.
    std::vector<Rgba> band;
    // With 256 columns, x' = 2 * 190 / 256 - 1 = 0.484375 and 2 * 198 / 256 - 1 = 0.546875.
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            band.push_back(x >= 190 && x < 198 ? grey(255) : grey(0));
    filtered(detector, 256, 256, band);
    bool vertical = false;
    for (std::size_t index = 0; index < lines.size(); index += 2)
        vertical = vertical || (lines[index] == 100000 && std::abs(lines[index + 1] - 0.51f) < 0.08f);
    EXPECT_TRUE(vertical) << lines.size() / 2 << " lines, none vertical near x' = 0.5";
}

TEST(PixFeatureDetectionFilters, PatternsAndPackingAsWorkedOutByHand) {
    // Around the centre of 100: brighter or equal neighbours set their bits, 1 top right, 2 top, 4 top
    // left, 8 left, 16 bottom left, 32 bottom, 64 bottom right, 128 right.
    const std::vector<Rgba> neighbourhood{grey(100), grey(150), grey(50),   // top left, top, top right
                                          grey(99),  grey(100), grey(200),  // left, centre, right
                                          grey(0),   grey(100), grey(101)}; // bottom left, bottom, bottom right
    const gl::RgbaImage pattern = filtered(PixLocalBinaryPatternFilter::create(), 3, 3, neighbourhood);
    // Top (150), top left (100, equal), bottom (100), bottom right (101) and right (200) set their
    // bits; top right (50), left (99) and bottom left (0) do not. That gives 2 + 4 + 32 + 64 + 128
    // = 230. The tolerance of 1 allows for the byte rounding of the output.
    EXPECT_NEAR(pattern.pixel(1, 1)[0], 2 + 4 + 32 + 64 + 128, 1);

    // 4 x 2 of distinct greys pack into 2 x 1, each pixel its 2 x 2 block.
    const gl::RgbaImage packed = filtered(PixColorPackingFilter::create(), 4, 2,
                                          {grey(10), grey(20), grey(30), grey(40), grey(50), grey(60), grey(70), grey(80)});
    // Output pixel 0 takes columns 0 and 1: its top row (10, 20) goes into red and green and its
    // bottom row (50, 60) into blue and alpha. Pixel 1 does the same with columns 2 and 3.
    EXPECT_TRUE(pixelsNear(packed, {{10, 20, 50, 60}, {30, 40, 70, 80}}));
}

// Only the non-emptiness of the lines and corners is asserted; the written sheet is there to be
// looked at.
TEST(PixFeatureDetectionFilters, TheTestCardWithItsCornersAndLinesMarked) {
    constexpr int kWidth = 256, kHeight = 192;
    const std::vector<Rgba> card = pixtest::testCard(kWidth, kHeight);
    gl::RgbaImage marked = pixtest::rgbaImage(kWidth, kHeight, card);
    const auto mark = [&](int x, int y, Rgba colour) {
        // Clipped to the picture, since line rows and cross arms can fall outside it.
        if (x >= 0 && x < kWidth && y >= 0 && y < kHeight)
            std::copy(colour.begin(), colour.end(), marked.bytes.begin() + (static_cast<std::ptrdiff_t>(y) * kWidth + x) * 4);
    };

    // Lines first, in orange: y' = slope x' + intercept, or x' = intercept when vertical.
    auto lineDetector = PixHoughTransformLineDetector::create();
    std::vector<float> lines;
    lineDetector->setLinesDetectedBlock(
        [&](const float* lineArray, unsigned count, PixFrameTime) { lines.assign(lineArray, lineArray + 2 * count); });
    filtered(lineDetector, kWidth, kHeight, card);
    EXPECT_FALSE(lines.empty()) << "no line in the test card";
    for (std::size_t index = 0; index < lines.size(); index += 2) {
        const float slope = lines[index], intercept = lines[index + 1];
        if (slope == 100000) {
            // The intercept is x' in -1 to 1, so (x' + 1) / 2 * width gives the column; for
            // example, x' = 0 gives column 128.
            const int column = static_cast<int>(std::lround((intercept + 1) / 2 * kWidth));
            for (int row = 0; row < kHeight; ++row)
                mark(column, row, {255, 128, 0, 255});
            continue;
        }
        for (int column = 0; column < kWidth; ++column) {
            const float x = 2.0f * static_cast<float>(column) / kWidth - 1;
            // x' is mapped into -1 to 1, y' is computed from the line, and (y' + 1) / 2 * height
            // turns it back into a row. Rows off the picture are dropped by mark.
            mark(column, static_cast<int>(std::lround((slope * x + intercept + 1) / 2 * kHeight)), {255, 128, 0, 255});
        }
    }

    // Corners over them, as small crosses.
    auto cornerDetector = PixHarrisCornerDetectionFilter::create();
    std::vector<float> corners;
    cornerDetector->setCornersDetectedBlock(
        [&](const float* cornerArray, unsigned count, PixFrameTime) { corners.assign(cornerArray, cornerArray + 2 * count); });
    filtered(cornerDetector, kWidth, kHeight, card);
    EXPECT_FALSE(corners.empty()) << "no corner in the test card";
    for (std::size_t index = 0; index < corners.size(); index += 2) {
        const int x = static_cast<int>(std::lround(corners[index] * kWidth));
        const int y = static_cast<int>(std::lround(corners[index + 1] * kHeight));
        // Each arm runs 3 pixels either way, so a cross is 7 pixels wide and tall.
        for (int step = -3; step <= 3; ++step) {
            mark(x + step, y, {255, 0, 128, 255});
            mark(x, y + step, {255, 0, 128, 255});
        }
    }

    auto histogramChart = PixHistogramGenerator::create();
    // The chart takes its size from forceProcessingAtSize. Here it matches the card so the three
    // sheet images line up.
    histogramChart->forceProcessingAtSize({256, 192});
    histogramChart->setBackgroundColorRed(0.1f, 0.1f, 0.1f, 1);
    auto histogram = PixHistogramFilter::create(kPixHistogramRGB);
    // 1 samples every pixel instead of every 16th.
    histogram->setDownsamplingFactor(1);
    // The histogram's 256 x 3 output is what the generator draws as bars.
    histogram->addTarget(histogramChart);
    filtered(histogram, kWidth, kHeight, card);

    pixtest::PixContactSheet sheet;
    sheet.add("test card", pixtest::rgbaImage(kWidth, kHeight, card));
    sheet.add("corners and lines", marked);
    sheet.add("histogram", histogramChart->newImageFromCurrentlyProcessedOutput());
    sheet.write("feature-detection.png");
}

} // namespace
} // namespace zm
