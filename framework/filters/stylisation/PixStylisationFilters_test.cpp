/*
 * Checks the stylisation filters by running each one on small pictures and comparing every output
 * pixel with values worked out by hand. Other tests check that the setters hold values the shaders
 * can use, both in the getters and in the program's uniforms. The mosaic tests check that the
 * output keeps the picture's size and that a tile set is taken only by its name within the
 * resources. A final test runs every filter over a test card, expects each one to change it, and
 * collects the results on a contact sheet.
 */
#include "framework/core/GLProgram.h"
#include "framework/core/PixContext.h"
#include "framework/filters/stylisation/PixBloomFilter.h"
#include "framework/filters/stylisation/PixCGAColorspaceFilter.h"
#include "framework/filters/stylisation/PixCrosshatchFilter.h"
#include "framework/filters/stylisation/PixKuwaharaFilter.h"
#include "framework/filters/stylisation/PixKuwaharaRadius3Filter.h"
#include "framework/filters/stylisation/PixMosaicFilter.h"
#include "framework/filters/stylisation/PixPosterizeFilter.h"
#include "framework/filters/stylisation/PixSketchFilter.h"
#include "framework/filters/stylisation/PixSmoothToonFilter.h"
#include "framework/filters/stylisation/PixThresholdSketchFilter.h"
#include "framework/filters/stylisation/PixToonFilter.h"
#include "framework/filters/stylisation/PixVignetteFilter.h"
#include "framework/testing/PixTestSupport.h"
#include "platform/core/FileLocations.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace zm {
namespace {

using pixtest::filtered;
using pixtest::made;
using pixtest::MakeFilter;
using pixtest::pixelsNear;
using pixtest::PixTestImageSource;
using pixtest::Rgba;

// An opaque grey whose three colour channels all equal level; 51 gives 0.2 and 255 gives white.
Rgba grey(std::uint8_t level) {
    return {level, level, level, 255};
}

// Each case builds a fresh filter, runs it over a width × height input and compares the result
// with the expected pixels through pixelsNear, so rounding by one step passes.
TEST(PixStylisationFilters, ColourEachPixelAsWorkedOutByHand) {
    struct Case {
        const char* name;
        MakeFilter make;
        int width, height;
        std::vector<Rgba> input, expected;
    };
    const Rgba black = grey(0), white = grey(255);
    // Half-transparent: the Kuwahara cases expect alpha 255 back, so those filters write an opaque
    // result whatever the input alpha.
    const Rgba warm{90, 140, 200, 128};
    // 49 pixels fill the 7 × 7 pictures used by the Kuwahara cases.
    const std::vector<Rgba> flatWarm(49, warm), flatOpaqueWarm(49, {90, 140, 200, 255});
    // A vertical step from 0.2 to 1 between the second and third columns of three rows.
    std::vector<Rgba> step, stepOutlined, stepSketched;
    // Toon posterises 0.2 to floor(0.2 × 10 + 0.5) / 10 = 0.2, so the first column keeps 51. The
    // two columns beside the step get a Sobel magnitude of 4 × 1 − 4 × 0.2 = 3.2, which reaches
    // the 0.2 threshold, so they turn black.
    for (int row = 0; row < 3; ++row) {
        step.insert(step.end(), {grey(51), grey(51), white, white});
        stepOutlined.insert(stepOutlined.end(), {grey(51), black, black, white});
        stepSketched.insert(stepSketched.end(), {white, black, black, white});
    }
    // The second pixel's alpha of 200 shows that toon keeps alpha. 127 and 128 fall either side of
    // a half, so one level rounds them to 0 and 1.
    const std::vector<Rgba> fourColours{{200, 100, 30, 255}, {0, 255, 128, 200}, {127, 128, 0, 255}, {255, 255, 255, 255}};
    // With threshold 10 no outline appears, since the 3 × 3 Sobel magnitude is at most 4√2 ≈ 5.66.
    const Case cases[] = {
        // 100, 150 and 200 of 255 are 3.92, 5.88 and 7.84 tenths: 4, 6 and 8 tenths.
        {"toon of a flat colour", made<PixToonFilter>(), 3, 3, std::vector<Rgba>(9, {100, 150, 200, 255}),
         std::vector<Rgba>(9, {102, 153, 204, 255})},
        {"toon outlines a step", made<PixToonFilter>(), 4, 3, step, stepOutlined},
        {"toon above any gradient, 1 level",
         made<PixToonFilter>([](auto& f) { f.setThreshold(10); f.setQuantizationLevels(1); }), 2, 2, fourColours,
         {{255, 0, 0, 255}, {0, 255, 255, 200}, {0, 255, 0, 255}, {255, 255, 255, 255}}},
        {"toon without levels acts as 1 level",
         made<PixToonFilter>([](auto& f) { f.setThreshold(10); f.setQuantizationLevels(0); }), 2, 2, fourColours,
         {{255, 0, 0, 255}, {0, 255, 255, 200}, {0, 255, 0, 255}, {255, 255, 255, 255}}},
        {"smooth toon of a flat colour", made<PixSmoothToonFilter>(), 3, 3, std::vector<Rgba>(9, {100, 150, 200, 255}),
         std::vector<Rgba>(9, {102, 153, 204, 255})},
        {"sketch of a flat picture", made<PixSketchFilter>(), 3, 3, std::vector<Rgba>(9, grey(90)),
         std::vector<Rgba>(9, white)},
        {"sketch of a step", made<PixSketchFilter>(), 4, 3, step, stepSketched},
        // Rows 0, 0.149 and 0.302: only the middle pixel's bottom - top reaches 0.25.
        {"threshold sketch", made<PixThresholdSketchFilter>(), 1, 3, {grey(0), grey(38), grey(77)},
         {white, black, white}},
        {"Kuwahara of a flat colour", made<PixKuwaharaFilter>(), 7, 7, flatWarm, flatOpaqueWarm},
        {"Kuwahara of radius 1", made<PixKuwaharaFilter>([](auto& f) { f.setRadius(1); }), 7, 7, flatWarm,
         flatOpaqueWarm},
        {"Kuwahara of radius 3, unrolled", made<PixKuwaharaRadius3Filter>(), 7, 7, flatWarm, flatOpaqueWarm},
        {"posterize to 10 levels", made<PixPosterizeFilter>(), 1, 1, {{100, 150, 200, 255}}, {{102, 153, 204, 255}}},
        // Alpha too: 100 of 255 is below a half.
        {"posterize to 1 level", made<PixPosterizeFilter>([](auto& f) { f.setColorLevels(1); }), 2, 1,
         {{127, 128, 0, 255}, {255, 10, 200, 100}}, {{0, 255, 0, 255}, {255, 0, 255, 0}}},
        {"posterize to no levels acts as 1", made<PixPosterizeFilter>([](auto& f) { f.setColorLevels(0); }), 1, 1,
         {{127, 128, 0, 255}}, {{0, 255, 0, 255}}},
        // Mid grey is 0.53 from cyan and magenta and 0.75 from black and white: cyan comes first.
        {"CGA", made<PixCGAColorspaceFilter>(), 2, 2, {grey(128), grey(240), grey(20), {255, 60, 255, 255}},
         {{85, 255, 255, 255}, white, black, {255, 85, 255, 255}}},
        // Distances from the middle: 0 at the centre, 1/3 beside it (smoothstep 0.126 between 0.3 and
        // 0.45), 0.47 at the corners.
        {"vignette",
         made<PixVignetteFilter>([](auto& f) {
             // At the pixels beside the centre the tint weight is 0.126: red 200 × 0.874 = 175,
             // and blue 50 × 0.874 + 255 × 0.126 = 76. The corners lie past 0.45 and come out
             // wholly blue.
             f.setVignetteColor({0, 0, 1});
             f.setVignetteStart(0.3f);
             f.setVignetteEnd(0.45f);
         }),
         3, 3, std::vector<Rgba>(9, {200, 100, 50, 255}),
         {{0, 0, 255, 255}, {175, 87, 76, 255}, {0, 0, 255, 255},
          {175, 87, 76, 255}, {200, 100, 50, 255}, {175, 87, 76, 255},
          {0, 0, 255, 255}, {175, 87, 76, 255}, {0, 0, 255, 255}}},
        // 48 samples of a flat 0.2 sum to 12 x 0.2 = 2.4: 0.2 + 2.4² x 0.012 = 0.269. Red decides the
        // weight for every channel: at red 0.6, green 0.2 gains 2.4² x 0.0075.
        {"bloom of a dark grey", made<PixBloomFilter>(), 3, 3, std::vector<Rgba>(9, grey(51)), std::vector<Rgba>(9, grey(69))},
        {"bloom of a bright red", made<PixBloomFilter>(), 3, 3, std::vector<Rgba>(9, {153, 51, 0, 255}),
         std::vector<Rgba>(9, {252, 62, 0, 255})},
    };
    // The case name goes into the failure message, so a mismatch names the case that failed.
    for (const Case& c : cases)
        EXPECT_TRUE(pixelsNear(filtered(c.make(), c.width, c.height, c.input), c.expected)) << c.name;
}

// The value a uniform of the filter's program holds now, once the writes queued before are done.
float uniformValue(const PixFilter& filter, const char* name) {
    float value = 0;
    // The read runs on the context queue, behind any uniform writes the setters queued there.
    runSynchronouslyOnContextQueue([&] {
        PixContext::setActiveShaderProgram(filter.filterProgram());
        // The location comes from the program's own uniform table, so the value read is the one
        // the shader will use.
        glGetUniformfv(filter.filterProgram()->program(), filter.filterProgram()->uniformIndex(name), &value);
    });
    return value;
}

// Out-of-range values given to the setters are held to limits, and the getters report the held
// value.
TEST(PixStylisationFilters, SettersHoldTheirValuesToWhatTheShadersCanUse) {
    auto crosshatch = PixCrosshatchFilter::create();
    // With no input yet, a spacing of 0 is held to 1/2048.
    crosshatch->setCrossHatchSpacing(0);
    EXPECT_FLOAT_EQ(crosshatch->crossHatchSpacing(), 1.0f / 2048);
    auto source = PixTestImageSource::filled(8, 2, grey(0));
    source->addTarget(crosshatch);
    // Pushing an 8-pixel-wide picture gives the filter its input size, so the lower limit becomes
    // one pixel: 1/8.
    source->push();
    crosshatch->setCrossHatchSpacing(0);
    EXPECT_FLOAT_EQ(crosshatch->crossHatchSpacing(), 1.0f / 8);
    // The uniform holds the limited value too, not only the getter.
    EXPECT_FLOAT_EQ(uniformValue(*crosshatch, "crossHatchSpacing"), 1.0f / 8);
    crosshatch->setCrossHatchSpacing(0.5f);
    EXPECT_FLOAT_EQ(uniformValue(*crosshatch, "crossHatchSpacing"), 0.5f);

    auto mosaic = PixMosaicFilter::create();
    // Each side of the input tile size is held between 0 and 1: {2, −1} becomes {1, 0}.
    mosaic->setInputTileSize({2, -1});
    EXPECT_EQ(mosaic->inputTileSize(), (core::Size{1, 0}));
    // The display tile size is held the same way: 3 becomes 1 and 0.5 is kept.
    mosaic->setDisplayTileSize({0.5f, 3});
    EXPECT_EQ(mosaic->displayTileSize(), (core::Size{0.5f, 1}));
    mosaic->setColorOn(false);
    EXPECT_FALSE(mosaic->colorOn());

    auto kuwahara = PixKuwaharaFilter::create();
    // A radius far too large falls back to the largest radius the filter supports.
    kuwahara->setRadius(1'000'000);
    EXPECT_EQ(kuwahara->radius(), PixKuwaharaFilter::kLargestRadius);
}

TEST(PixStylisationFilters, TheMosaicTakesTheSizeOfItsPictureAndTilesFromTheSet) {
    auto mosaic = PixMosaicFilter::create();
    mosaic->setColorOn(false);
    // The output keeps the input's 40 × 24 size rather than taking the tile set's size.
    const gl::RgbaImage whiteMosaic = filtered(mosaic, 40, 24, std::vector<Rgba>(40 * 24, grey(255)));
    ASSERT_EQ(whiteMosaic.width, 40);
    ASSERT_EQ(whiteMosaic.height, 24);

    // One cell over the whole of a black picture: the darkest tile, black with a small white hole in its
    // middle. A cell darker than the last tile takes the last tile, not what lies past the set.
    mosaic = PixMosaicFilter::create();
    mosaic->setColorOn(false);
    // A display tile of the whole picture makes a single mosaic cell cover all 256 × 256 pixels.
    mosaic->setDisplayTileSize({1, 1});
    const gl::RgbaImage darkest = filtered(mosaic, 256, 256, std::vector<Rgba>(256 * 256, grey(0)));
    ASSERT_EQ(darkest.width, 256);
    EXPECT_EQ(darkest.pixel(128, 128), grey(255));
    EXPECT_EQ(darkest.pixel(10, 10), grey(0));
}

// A tile set is named as every resource is: a plain name of a file that lies within the resources. What
// is no such name, leads out of the resources or is no picture file is refused at once, saying why, and
// the tiles stay as they were.
TEST(PixStylisationFilters, TheMosaicTakesATileSetOnlyByItsNameWithinTheResources) {
    // The default tile set from the source tree, copied below into places inside and outside the
    // resources.
    const std::filesystem::path tiles =
        std::filesystem::path(ZEMBRIX_RESOURCE_DIR) / "images" / PixMosaicFilter::kDefaultTileSet;
    auto mosaic = PixMosaicFilter::create();
    mosaic->setColorOn(false);
    mosaic->setDisplayTileSize({1, 1});

    const pixtest::PixTestResources resources;
    const std::filesystem::path images = core::FileLocations::shared().resources / "images";
    std::filesystem::create_directories(images);
    // A folder outside the resources, so that links into it lead out.
    const core::TemporaryFolder outside;
    std::filesystem::copy_file(tiles, outside.path() / "tiles.png");
    // The link sits among the resources but points outside them.
    std::filesystem::create_symlink(outside.path() / "tiles.png", images / "out.png");
    std::filesystem::create_symlink("/dev/zero", images / "zero");
    // A named pipe, which is not a regular file.
    ASSERT_EQ(::mkfifo((images / "fifo").c_str(), 0600), 0);
    // A file with a picture's extension whose contents are plain text.
    ASSERT_TRUE(core::writeFileAtomically(images / "text.png", "these are no tiles"));

    // Each refused name is paired with a phrase its error description must contain. An absolute
    // path, a path climbing through "..", and an empty name fail as non-names before the file
    // system is touched. Links leading out of the resources, a missing file, a FIFO and a
    // non-image each fail with their own reason.
    const std::pair<std::string, const char*> refused[] = {
        {(outside.path() / "tiles.png").string(), "is not the name of a resource"},
        {"../images/out.png", "is not the name of a resource"},
        {"", "is not the name of a resource"},
        {"out.png", "it leads out of the resources"},
        {"zero", "it leads out of the resources"},
        {"missing.png", "No such file or directory"},
        {"fifo", "it is a FIFO, not a regular file"},
        {"text.png", "not a PNG or JPEG image"},
    };
    const core::LogCapture log;
    for (const auto& [name, saying] : refused) {
        const core::Status set = mosaic->setTileSet(name);
        // A failed Status converts to false.
        ASSERT_FALSE(set) << name;
        EXPECT_NE(set.error().description.find(saying), std::string::npos)
            << name << ": " << set.error().description;
    }
    // One cell over black is still the set's darkest tile, its hole white.
    EXPECT_EQ(filtered(mosaic, 256, 256, std::vector<Rgba>(256 * 256, grey(0))).pixel(128, 128), grey(255));

    // A link that stays within the resources is followed.
    std::filesystem::copy_file(tiles, images / "kept.png");
    // A relative link target is resolved against the link's own folder, so it stays within the
    // images folder.
    std::filesystem::create_symlink("kept.png", images / "linked.png");
    const core::Status linked = mosaic->setTileSet("linked.png");
    EXPECT_TRUE(linked) << linked.error().description;
}

// Each filter, at its defaults or at the settings given, must move the test card beyond
// pixelsNear's tolerance of 8.
TEST(PixStylisationFilters, EveryMemberChangesTheTestCard) {
    constexpr int kWidth = 192, kHeight = 144;
    const std::vector<Rgba> card = pixtest::testCard(kWidth, kHeight);
    const std::pair<const char*, MakeFilter> members[] = {
        {"toon", made<PixToonFilter>()},
        {"smooth toon", made<PixSmoothToonFilter>()},
        {"sketch", made<PixSketchFilter>()},
        {"threshold sketch", made<PixThresholdSketchFilter>()},
        {"Kuwahara", made<PixKuwaharaFilter>([](auto& f) { f.setRadius(5); })},
        {"Kuwahara radius 3", made<PixKuwaharaRadius3Filter>()},
        {"posterize", made<PixPosterizeFilter>([](auto& f) { f.setColorLevels(3); })},
        {"crosshatch", made<PixCrosshatchFilter>()},
        {"CGA", made<PixCGAColorspaceFilter>()},
        {"vignette", made<PixVignetteFilter>()},
        {"bloom", made<PixBloomFilter>()},
        {"mosaic", made<PixMosaicFilter>()},
    };
    // Collects the card and every output into one picture, so the results can be looked over by
    // eye.
    pixtest::PixContactSheet sheet;
    sheet.add("test card", pixtest::rgbaImage(kWidth, kHeight, card));
    for (const auto& [name, make] : members) {
        const gl::RgbaImage output = filtered(make(), kWidth, kHeight, card);
        sheet.add(name, output);
        EXPECT_FALSE(pixelsNear(output, card, 8)) << name << " left the test card as it was";
    }
    sheet.write("stylisation-filters.png");
}

} // namespace
} // namespace zm
