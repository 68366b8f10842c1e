/*
 * Checks the curve sampler, the curve-file reader and the filter built on them, from table entries
 * up to a drawn image. Curve files are built in memory as big-endian 16-bit words. Tables are read
 * back with toneCurveBytes, and each channel's level is compared within a tolerance. File tests
 * write through test resources and a temporary folder, and capture the log so refusals can be
 * checked for both an error and a logged message.
 */
#include "framework/core/PixContext.h"
#include "framework/filters/geometry/PixACVFile.h"
#include "framework/filters/geometry/PixToneCurve.h"
#include "framework/filters/geometry/PixToneCurveFilter.h"
#include "framework/testing/PixTestSupport.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"

#include <cmath>

#include <gtest/gtest.h>

namespace zm {
namespace {

using pixtest::pixelsNear;
using pixtest::PixTestImageSource;
using pixtest::Rgba;
using Points = PixToneCurveFilter::ControlPoints;

// A curve file of big-endian words: the version, the curve count, then the given words.
std::vector<std::uint8_t> curveFile(std::initializer_list<int> words) {
    std::vector<std::uint8_t> bytes;
    for (const int word : words) {
        // Each int becomes two bytes, high first; a negative word is written in two's complement,
        // so -1 gives 0xFF 0xFF.
        bytes.push_back(static_cast<std::uint8_t>((word >> 8) & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(word & 0xFF));
    }
    return bytes;
}

// The level the table gives input level `level` in a channel (0 blue, 1 green, 2 red).
int tableLevel(const std::array<std::uint8_t, 1024>& table, int level, int channel) {
    // Entries are four bytes (blue, green, red, alpha), so red of level 200 is byte 802.
    return table[static_cast<std::size_t>(level) * 4 + static_cast<std::size_t>(channel)];
}

TEST(PixToneCurve, SamplesTheSplineAtEveryLevel) {
    // Two points from level 63.75: the curve has all 256 entries, 0 below the first point, the
    // diagonal from it on.
    const auto fromAQuarter = preparedSplineCurve({{0.25f, 0.25f}, {1, 1}});
    ASSERT_TRUE(fromAQuarter);
    ASSERT_EQ(fromAQuarter->size(), 256u);
    for (int level = 0; level < 256; ++level) {
        // An entry is added to its level to get the curve's output. The first point's 0.25 is
        // level 63.75, so levels below 63 sit at 0, and the tolerance of 1 covers the step.
        const float value = static_cast<float>(level) + (*fromAQuarter)[static_cast<std::size_t>(level)];
        EXPECT_NEAR(value, level < 63 ? 0 : level, 1) << level;
    }

    // A bent curve through three points passes through each of them, and is smooth between.
    const auto bent = preparedSplineCurve({{0, 0}, {0.5f, 0.75f}, {1, 1}});
    ASSERT_TRUE(bent);
    EXPECT_NEAR((*bent)[0], 0, 0.01);
    // The middle point lies at level 127.5, so level 127 is expected near 0.75 x 255 x 127 /
    // 127.5, about 190.5.
    EXPECT_NEAR((*bent)[127] + 127, 0.75 * 255 * 127 / 127.5, 1.5);
    EXPECT_NEAR((*bent)[255] + 255, 255, 0.01);
    // Adding 1 to an entry compares curve outputs, since entry plus level is the output: this
    // checks that the curve never falls from one level to the next.
    for (int level = 1; level < 256; ++level)
        EXPECT_GE((*bent)[static_cast<std::size_t>(level)] + 1, (*bent)[static_cast<std::size_t>(level - 1)]) << level;
}

TEST(PixToneCurve, PointsOfOneInputKeepTheFirstAndNeverGiveNaN) {
    const auto repeated = preparedSplineCurve({{0, 0}, {0.5f, 0.2f}, {0.5f, 0.9f}, {1, 1}});
    const auto first = preparedSplineCurve({{0, 0}, {0.5f, 0.2f}, {1, 1}});
    ASSERT_TRUE(repeated && first);
    // The curve with two points at input 0.5 must equal the one that has only the first of them.
    EXPECT_EQ(*repeated, *first);
    // Points that all share one input, or too few, are no curve at all.
    EXPECT_FALSE(preparedSplineCurve({{0.5f, 0}, {0.5f, 1}}));
    EXPECT_FALSE(preparedSplineCurve({{0.5f, 0}}));
    EXPECT_FALSE(preparedSplineCurve({}));
    // Points beyond 0 to 1, or not numbers, give entries only within the table.
    const auto wide = preparedSplineCurve({{-1, 0}, {NAN, 0.5f}, {2, 1}});
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->size(), 256u);
    for (const float entry : *wide)
        EXPECT_TRUE(std::isfinite(entry));
}

TEST(PixACVFile, ReadsWhatItsDataHoldsAndRefusesWhatItDoesNot) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> data;
        bool refused;
        std::vector<std::size_t> pointCounts; // composite, red, green, blue; absent curves left out
    };
    // After the version and curve count, each curve is a point count followed by one word pair per
    // point. A curve with fewer words than its count is refused, and so is any byte after the last
    // declared curve. A fifth curve is consumed in full, so its point leaves no trailing bytes.
    const Case cases[] = {
        {"empty", {}, true, {}},
        {"shorter than its header", {0, 1, 0}, true, {}},
        {"four curves",
         curveFile(
             {1, 4, 2, 0, 0, 255, 255, 2, 0, 0, 255, 255, 2, 0, 0, 255, 255, 3, 0, 0, 128, 100, 255, 255}),
         false,
         {2, 2, 2, 3}},
        {"a fifth curve is read and ignored",
         curveFile({1, 5, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 9, 9}),
         false,
         {1, 1, 1, 1}},
        {"truncated inside a point", curveFile({1, 4, 2, 0, 0, 255}), true, {}},
        {"truncated before a curve", curveFile({1, 4, 2, 0, 0, 255, 255}), true, {}},
        {"a point count past the end", curveFile({1, 1, 400, 0, 0}), true, {}},
        {"a negative curve count", curveFile({1, -1, 2, 0, 0, 255, 255}), true, {}},
        {"three curves",
         curveFile({1, 3, 2, 0, 0, 255, 255, 2, 0, 0, 255, 255, 2, 0, 0, 255, 255}),
         false,
         {2, 2, 2}},
        {"repeated inputs", curveFile({1, 1, 3, 0, 0, 100, 128, 200, 128}), false, {3}},
        {"version 4", curveFile({4, 1, 2, 0, 0, 255, 255}), false, {2}},
        // Not curve files, though their lengths agree.
        {"no curves", curveFile({1, 0}), true, {}},
        {"zeros", {0, 0, 0, 0}, true, {}},
        {"zeros then text", {0, 0, 0, 0, 'c', 'u', 'r', 'v', 'e', 's'}, true, {}},
        {"version 9999", curveFile({9999, 1, 2, 0, 0, 255, 255}), true, {}},
        {"bytes past the last curve", curveFile({1, 1, 2, 0, 0, 255, 255, 0}), true, {}},
        {"a level past 255", curveFile({1, 1, 2, 0, 0, 256, 255}), true, {}},
    };
    // Every refusal must both log and mention "not a curve file"; every accepted file must log
    // nothing.
    for (const Case& c : cases) {
        core::LogCapture log;
        const auto file = PixACVFile::read(c.data);
        ASSERT_EQ(!file, c.refused) << c.name;
        EXPECT_EQ(!log.messages().empty(), c.refused) << c.name;
        if (c.refused) {
            EXPECT_NE(file.error().description.find("not a curve file"), std::string::npos) << c.name;
            EXPECT_NE(log.messages()[0].find("failed to init ACVFile with data"), std::string::npos)
                << c.name;
            continue;
        }
        const PixACVFile::Curve* curves[] = {&file->rgbCompositeCurvePoints, &file->redCurvePoints,
                                             &file->greenCurvePoints, &file->blueCurvePoints};
        // Curves beyond the case's count must be absent, as blue is for the three-curve file.
        for (std::size_t index = 0; index < 4; ++index) {
            if (index < c.pointCounts.size()) {
                ASSERT_TRUE(*curves[index]) << c.name << " curve " << index;
                EXPECT_EQ((*curves[index])->size(), c.pointCounts[index]) << c.name << " curve " << index;
            } else {
                EXPECT_FALSE(*curves[index]) << c.name << " curve " << index;
            }
        }
    }
    // Points are (input, output) over 255.
    const auto file = PixACVFile::read(curveFile({1, 1, 2, 0, 0, 51, 102}));
    ASSERT_TRUE(file && file->rgbCompositeCurvePoints);
    EXPECT_EQ(file->version, 1);
    EXPECT_EQ(file->totalCurves, 1);
    EXPECT_NEAR((*file->rgbCompositeCurvePoints)[1].x, 0.4f, 1e-6);
    EXPECT_NEAR((*file->rgbCompositeCurvePoints)[1].y, 0.2f, 1e-6);
}

TEST(PixToneCurveFilter, BakesTheCurvesIntoItsTable) {
    struct Case {
        const char* name;
        std::function<void(PixToneCurveFilter&)> setUp;
        std::function<int(int)> red, green, blue; // the level each input level becomes
    };
    const auto same = [](int level) { return level; };
    // Expected levels follow the bake: channel curve first, then the composite on its output, so
    // red halved and then inverted gives 255 - level / 2.
    const Case cases[] = {
        {"at first", [](PixToneCurveFilter&) {}, same, same, same},
        {"red through (0, 0) and (1, 0.5)",
         [](PixToneCurveFilter& f) {
             f.setRedControlPoints({{0, 0}, {1, 0.5f}});
         },
         [](int level) { return level / 2; }, same, same},
        {"the composite inverted over the identity",
         [](PixToneCurveFilter& f) {
             f.setRgbCompositeControlPoints({{0, 1}, {1, 0}});
         },
         [](int level) { return 255 - level; }, [](int level) { return 255 - level; },
         [](int level) { return 255 - level; }},
        {"the composite after the channel",
         [](PixToneCurveFilter& f) {
             f.setRGBControlPoints({{0, 0}, {1, 0.5f}});
             f.setRgbCompositeControlPoints({{0, 1}, {1, 0}});
         },
         [](int level) { return 255 - level / 2; }, [](int level) { return 255 - level / 2; },
         [](int level) { return 255 - level / 2; }},
        {"a curve file of four identities",
         [](PixToneCurveFilter& f) {
             // The file's red identity replaces the halved red set just before, so every channel
             // ends as the identity.
             f.setRedControlPoints({{0, 0}, {1, 0.5f}});
             EXPECT_TRUE(f.setPointsWithACVData(curveFile(
                 {1, 4, 2, 0, 0, 255, 255, 2, 0, 0, 255, 255, 2, 0, 0, 255, 255, 2, 0, 0, 255, 255})));
         },
         same, same, same},
        {"a curve too short keeps the table",
         [](PixToneCurveFilter& f) {
             f.setBlueControlPoints({{0, 1}, {1, 0}});
             // A single point gives green no curve, so the table stays as it was baked after the
             // blue inversion.
             f.setGreenControlPoints({{0.5f, 0.5f}});
         },
         same, same, [](int level) { return 255 - level; }},
        {"an unreadable curve file keeps the curves",
         [](PixToneCurveFilter& f) {
             f.setRedControlPoints({{0, 0}, {1, 0.5f}});
             // The file stops inside its first curve, so the halved red survives.
             EXPECT_FALSE(f.setPointsWithACVData(curveFile({1, 4, 2, 0, 0})));
         },
         [](int level) { return level / 2; }, same, same},
    };
    for (const Case& c : cases) {
        core::LogCapture log;
        auto filter = PixToneCurveFilter::create();
        c.setUp(*filter);
        const std::array<std::uint8_t, 1024> table = filter->toneCurveBytes();
        for (int level = 0; level < 256; ++level) {
            ASSERT_NEAR(tableLevel(table, level, 2), c.red(level), 2) << c.name << " red " << level;
            ASSERT_NEAR(tableLevel(table, level, 1), c.green(level), 2) << c.name << " green " << level;
            ASSERT_NEAR(tableLevel(table, level, 0), c.blue(level), 2) << c.name << " blue " << level;
            ASSERT_EQ(table[static_cast<std::size_t>(level) * 4 + 3], 255) << c.name;
        }
    }
}

TEST(PixToneCurveFilter, DrawsEachChannelThroughItsCurve) {
    auto filter = PixToneCurveFilter::create();
    filter->setRedControlPoints({{0, 0}, {1, 0.5f}});
    filter->setBlueControlPoints({{0, 1}, {1, 0}});
    auto picture = PixTestImageSource::create(4, 1, {{0, 0, 0, 255}, {100, 100, 100, 255}, {200, 60, 30, 128}, {255, 255, 255, 255}});
    picture->addTarget(filter);
    picture->push();
    // The third pixel: red 200 halved to 100, green 60 unchanged, blue 30 inverted to 225, and
    // alpha 128 kept by the shader.
    EXPECT_TRUE(pixelsNear(filter->newImageFromCurrentlyProcessedOutput(),
                           {{0, 0, 255, 255}, {50, 100, 155, 255}, {100, 60, 225, 128}, {127, 255, 0, 255}}, 2));
}

// Red halved, the other curves the identity.
std::string halveRedFile() {
    // Red's second point is stored output first, 128 at input 255, so red is about halved and
    // level 200 gives about 100.
    const std::vector<std::uint8_t> bytes =
        curveFile({1, 4, 2, 0, 0, 255, 255, 2, 0, 0, 128, 255, 2, 0, 0, 255, 255, 2, 0, 0, 255, 255});
    return {bytes.begin(), bytes.end()};
}

TEST(PixToneCurveFilter, ReadsACurveFileByItsPathOrAsAResource) {
    const pixtest::PixTestResources resources;
    resources.write("halve-red", "acv", halveRedFile());
    const std::filesystem::path path = pixtest::PixTestResources::pathOf("halve-red", "acv");
    const auto fromPath = PixToneCurveFilter::createWithACVURL(path);
    ASSERT_TRUE(fromPath) << fromPath.error().text();
    // Red at level 200 shows the file's curve took effect; green at 200 below shows the identity
    // curves were read too.
    EXPECT_NEAR(tableLevel(fromPath.value()->toneCurveBytes(), 200, 2), 100, 2);
    const auto fromResource = PixToneCurveFilter::createWithACV("halve-red");
    ASSERT_TRUE(fromResource) << fromResource.error().text();
    EXPECT_NEAR(tableLevel(fromResource.value()->toneCurveBytes(), 200, 2), 100, 2);
    EXPECT_NEAR(tableLevel(fromResource.value()->toneCurveBytes(), 200, 1), 200, 2);
}

// A curve file may be anything a user names: what is no curve file is refused at once, saying why
// (never read to the end of a device, never waited on), and the curves stay as they were.
TEST(PixToneCurveFilter, RefusesACurveFileItCannotReadAndKeepsItsCurves) {
    const pixtest::PixTestResources resources;
    const core::TemporaryFolder folder;
    std::vector<pixtest::PixUnreadableFile> files =
        pixtest::unreadableFiles(folder.path(), PixToneCurveFilter::kMaxCurveFileBytes);
    resources.write("text", "acv", "these are no curves");
    files.push_back({"a file that is no curve file", pixtest::PixTestResources::pathOf("text", "acv"),
                     "is not a curve file: its version is 29800, not 1 or 4"});
    // A file of exactly kMaxCurveFileBytes is still read, then refused for its version 0.
    resources.write("zeros", "acv", std::string(PixToneCurveFilter::kMaxCurveFileBytes, '\0'));
    files.push_back({"a file of zeros", pixtest::PixTestResources::pathOf("zeros", "acv"),
                     "is not a curve file: its version is 0, not 1 or 4"});

    auto filter = PixToneCurveFilter::create();
    filter->setRedControlPoints({{0, 0}, {1, 0.5f}});
    const core::LogCapture log;
    for (const pixtest::PixUnreadableFile& file : files) {
        // Each refusal must carry its reason, and creating a filter from the same file must fail
        // too.
        const core::Status set = filter->setPointsWithACVURL(file.path);
        ASSERT_FALSE(set) << file.name;
        EXPECT_NE(set.error().description.find(file.saying), std::string::npos)
            << file.name << ": " << set.error().description;
        EXPECT_FALSE(PixToneCurveFilter::createWithACVURL(file.path)) << file.name;
    }
    // The red curve set before the failed loads must still halve level 200.
    EXPECT_NEAR(tableLevel(filter->toneCurveBytes(), 200, 2), 100, 2) << "the curves set before";

    // A resource is named by a plain file name, and is there.
    const std::pair<std::string, const char*> names[] = {
        {"missing", "No such file or directory"},      {"../curves/text", "is not the name of a resource"},
        {"", "is not the name of a resource"},         {"text", "is not a curve file"},
        {std::string(300, 'n'), "File name too long"},
    };
    for (const auto& [name, saying] : names) {
        const auto made = PixToneCurveFilter::createWithACV(name);
        ASSERT_FALSE(made) << name;
        EXPECT_NE(made.error().description.find(saying), std::string::npos) << made.error().description;
        EXPECT_LT(made.error().description.size(), 400u) << "a long name is quoted short";
    }
}

} // namespace
} // namespace zm
