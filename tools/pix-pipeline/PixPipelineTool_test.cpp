/*
 * Tests the built pix-pipeline program as a separate process. runProgram shell-quotes each
 * argument, bounds the run in time, and sends standard output and error to files in the test's
 * temporary folder. It hands back the exit status with both texts. Pipelines are built as
 * property-list strings from small helpers and pictures are encoded in memory, with damaged,
 * oversized, 16-bit, CMYK, translucent and very long ones made on purpose. The tests check the
 * exact status and that each failure is a single line naming its cause. They also check that no
 * output appears after a failure and that the pixels written match what each filter should give.
 * Two tests run the samples folder's make-samples script and the README's examples.
 */
#include "framework/core/PixContext.h"
#include "platform/core/Files.h"
#include "platform/core/TemporaryFolder.h"
#include "platform/core/testing/Eventually.h"
#include "platform/core/testsupport/TestFiles.h"
#include "platform/gfx/ImageDecoding.h"
#include "platform/gfx/Jpeg.h"
#include "platform/gfx/JpegTesting.h"
#include "platform/gfx/LongPictureTesting.h"
#include "platform/gfx/Png.h"
#include "platform/gfx/PngCheck.h"
#include "platform/gfx/PngTesting.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

// `status` stays -1 when the shell did not exit normally, for example when it was killed by a
// signal.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// POSIX single quoting: each quote becomes '\'' (close, escaped quote, reopen), so "it's" becomes
// 'it'\''s' and no character is interpreted by the shell.
std::string quoted(const std::string& argument) {
    std::string text = "'";
    for (const char c : argument)
        text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return text + "'";
}

// The program run with the arguments, in the folder, with what it wrote.
Outcome runProgram(const core::TemporaryFolder& folder, const std::string& program,
                   const std::vector<std::string>& arguments) {
    // A run that hangs fails its test instead of holding up the suite.
    std::string command = program;
    // The program is added as given (the callers quote it) and each argument is quoted here.
    for (const std::string& argument : arguments)
        command += " " + quoted(argument);
    command = core::testing::endedAfterPatience(command);
    // Both files live in the test's folder and are overwritten on every run, so one folder serves
    // many runs in a test.
    const auto out = folder.path() / "out.txt", err = folder.path() / "err.txt";
    command += " > " + quoted(out.string()) + " 2> " + quoted(err.string());
    Outcome result;
    const int status = std::system(command.c_str());
    // Only a normal exit gives a status; anything else is -1, which no test expects.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // The shell's redirections create both files, so reading them is expected to succeed even when
    // the program wrote nothing.
    result.out = core::readTestFile(out).value();
    result.err = core::readTestFile(err).value();
    return result;
}

// pix-pipeline run with the arguments.
Outcome run(const core::TemporaryFolder& folder, const std::vector<std::string>& arguments) {
    // PIX_PIPELINE_PROGRAM is the program's path, set when the test is built; it is quoted here
    // because runProgram takes the program as shell text.
    return runProgram(folder, quoted(PIX_PIPELINE_PROGRAM), arguments);
}

// ASSERT_TRUE in a helper returning void ends only the helper; the calling test goes on, with the
// failure recorded.
void write(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    ASSERT_TRUE(core::writeFileAtomically(file, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}));
}

void write(const std::filesystem::path& file, const std::string& text) {
    ASSERT_TRUE(core::writeFileAtomically(file, text));
}

// The PNG file as libpng reads it to its end, or why it cannot.
core::Result<gfx::CheckedPng> checkedPngFile(const std::filesystem::path& file) {
    const auto bytes = core::readTestFile(file);
    if (!bytes)
        return bytes.error();
    // libpng reads all of it, so a file cut short or with a bad checksum fails here even when
    // another decoder would accept it.
    return gfx::checkPng({reinterpret_cast<const std::uint8_t*>(bytes.value().data()), bytes.value().size()});
}

// A 32 x 8 picture: black on the left half, white on the right.
std::shared_ptr<const gfx::Image> halves() {
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 32; ++x) {
            const std::uint8_t level = x < 16 ? 0 : 255;
            rgba.insert(rgba.end(), {level, level, level, 255});
        }
    }
    return gfx::Image::fromPixels(rgba, 32, 8, 32 * 4, gfx::PixelLayout::StraightRGBA);
}

// A JPEG of 64 x 64 pixels, black on the left of its top rows and noise below.
std::vector<std::uint8_t> blackAboveNoiseJpeg() {
    std::vector<std::uint8_t> rgba;
    std::uint32_t noise = 7;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // A linear congruential step from the fixed start 7, so the noise and the JPEG made
            // from it are the same on every run. The top byte is taken as the level.
            noise = noise * 1664525 + 1013904223;
            const std::uint8_t level = y < 16 ? (x < 32 ? 0 : 255) : std::uint8_t(noise >> 24);
            rgba.insert(rgba.end(), {level, level, level, 255});
        }
    }
    // Quality 100, so the top rows decode close to pure black and white.
    return gfx::encodeJpeg(*gfx::Image::fromPixels(rgba, 64, 64, 64 * 4, gfx::PixelLayout::StraightRGBA), 100);
}

// The JPEG cut short halfway through its noise: its top can be read, its bottom is missing.
std::vector<std::uint8_t> cutJpeg() {
    std::vector<std::uint8_t> jpeg = blackAboveNoiseJpeg();
    // Integer arithmetic keeps two thirds of the bytes, rounded down: 3000 bytes become 2000.
    jpeg.resize(jpeg.size() * 2 / 3);
    return jpeg;
}

// The JPEG with a few bytes of its noise lost: its top can be read, what follows the loss is misread.
std::vector<std::uint8_t> corruptJpeg() {
    std::vector<std::uint8_t> jpeg = blackAboveNoiseJpeg();
    const auto middle = jpeg.begin() + std::ptrdiff_t(jpeg.size() / 2);
    // Seven bytes are taken out at the middle of the byte count.
    jpeg.erase(middle, middle + 7);
    return jpeg;
}

// The attributes are pasted in as raw plist text, so a test can put any key and value, well formed
// or not.
std::string filter(const std::string& name, const std::string& attributes = {}) {
    return "<dict><key>FilterName</key><string>" + name + "</string><key>Attributes</key><dict>" + attributes +
           "</dict></dict>";
}

std::string floats(std::initializer_list<float> numbers) {
    std::string array = "<array>";
    // std::to_string writes six decimals, so 0.5f becomes "float(0.500000)" and 4 becomes
    // "float(4.000000)".
    for (const float number : numbers)
        array += "<string>float(" + std::to_string(number) + ")</string>";
    return array + "</array>";
}

// pipeline("") is a pipeline with no filters, which the tool runs as a pass-through; the helper
// adds nothing else.
std::string pipeline(const std::string& filters) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>Filters</key><array>" +
           filters + "</array></dict></plist>\n";
}

// A blur of size 1, then brightness raised by 0.2.
const std::string kBlurAndBrightness =
    pipeline("<dict><key>FilterName</key><string>PixGaussianBlurFilter</string><key>Attributes</key><dict>"
             "<key>setBlurSize:</key><string>float(1)</string></dict></dict>"
             "<dict><key>FilterName</key><string>PixBrightnessFilter</string><key>Attributes</key><dict>"
             "<key>setBrightness:</key><string>float(0.2)</string></dict></dict>");

// The test pictures are grey, so the green channel stands for the level.
int grey(const gfx::Image& image, int x, int y) {
    return image.bitmap().pixel(x, y).green;
}

TEST(PixPipelineTool, BlursAndBrightensAPngIntoAJpegAndAJpegIntoAPng) {
    core::TemporaryFolder folder;
    write(folder.path() / "pipeline.plist", kBlurAndBrightness);
    write(folder.path() / "in.png", gfx::encodePng(*halves()));
    write(folder.path() / "in.jpg", gfx::encodeJpeg(*halves(), 100));

    // Both ways round: PNG in and JPEG out, then JPEG in and PNG out.
    for (const auto& [input, output] : {std::pair{"in.png", "out.jpg"}, std::pair{"in.jpg", "out.png"}}) {
        const Outcome ran = run(folder, {(folder.path() / "pipeline.plist").string(), (folder.path() / input).string(),
                                     (folder.path() / output).string()});
        ASSERT_EQ(ran.status, 0) << ran.err;
        EXPECT_TRUE(ran.err.empty()) << ran.err;
        const auto image = gfx::readImageFile(folder.path() / output);
        ASSERT_TRUE(image) << image.error().text();
        if (std::string(output).ends_with(".png")) {
            // Only the PNG is compared pixel for pixel with the decoded image, since JPEG is
            // lossy.
            EXPECT_TRUE(gfx::testing_png::pngFileShows(folder.path() / output, *image.value()));
        }
        ASSERT_EQ(image.value()->pixelWidth(), 32);
        // Black lifted by 0.2 away from the edge, white stays white, and the edge is blurred between.
        EXPECT_NEAR(grey(*image.value(), 2, 4), 51, 4) << input;
        EXPECT_NEAR(grey(*image.value(), 29, 4), 255, 4) << input;
        // x 15 is the last black column, next to the edge, so the blur pulls it well into the
        // middle range.
        EXPECT_GT(grey(*image.value(), 15, 4), 60) << input;
        EXPECT_LT(grey(*image.value(), 15, 4), 230) << input;
    }
}

TEST(PixPipelineTool, ListsTheFiltersAndWhatTheirMethodsTake) {
    core::TemporaryFolder folder;
    const Outcome ran = run(folder, {"--list"});
    EXPECT_EQ(ran.status, 0);
    // The exact layout of --list: the name and a newline, then four spaces, the selector, a space
    // and what it takes.
    EXPECT_NE(ran.out.find("PixGaussianBlurFilter\n    setBlurSize: float()\n"), std::string::npos) << ran.out;
    EXPECT_NE(ran.out.find("PixBrightnessFilter\n    setBrightness: float()\n"), std::string::npos) << ran.out;
    EXPECT_NE(ran.out.find("PixMultiplyBlendFilter (draws a second picture: --second)\n"), std::string::npos);
    EXPECT_NE(ran.out.find("PixAverageColor (gives no picture: "), std::string::npos);
    EXPECT_NE(ran.out.find("    setBlurPasses: float() from 0 to 64: how many times the blur runs\n"), std::string::npos);
    EXPECT_NE(ran.out.find("    setConvolutionKernel: an array of 9 float(): the weights"), std::string::npos);
    EXPECT_NE(ran.out.find("    initWithRadius: float() from 1 to 4: "), std::string::npos);

    const Outcome help = run(folder, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--second PICTURE  the second picture of the filters that draw two"), std::string::npos)
        << help.out;
}

// Each failing way through the tool gets one pipeline or picture, all in one folder, and every
// case runs with out.png as its output.
TEST(PixPipelineTool, SaysWhatIsWrongInOneLine) {
    core::TemporaryFolder folder;
    const auto at = [&folder](const char* name) { return (folder.path() / name).string(); };
    write(folder.path() / "good.plist", kBlurAndBrightness);
    write(folder.path() / "broken.plist", std::string("<plist><dict>"));
    write(folder.path() / "unknown.plist", pipeline("<dict><key>FilterName</key><string>PixNoSuchFilter</string></dict>"));
    write(folder.path() / "mistyped.plist",
          pipeline("<dict><key>FilterName</key><string>PixBrightnessFilter</string><key>Attributes</key><dict>"
                   "<key>setBrightness:</key><string>CGPoint(1, 2)</string></dict></dict>"));
    write(folder.path() / "unset.plist",
          pipeline("<dict><key>FilterName</key><string>PixBrightnessFilter</string><key>Attributes</key><dict>"
                   "<key>setContrast:</key><string>float(1)</string></dict></dict>"));
    write(folder.path() / "empty.plist", std::string("<plist><dict/></plist>"));
    write(folder.path() / "blend.plist", pipeline(filter("PixMultiplyBlendFilter")));
    write(folder.path() / "lines.plist", pipeline(filter("PixBrightnessFilter") + filter("PixLineGenerator")));
    write(folder.path() / "nothing.plist",
          pipeline(filter("PixCropFilter", "<key>setCropRegion:</key>" + floats({0, 0, 0, 1}))));
    write(folder.path() / "endless.plist",
          pipeline(filter("PixFastBlurFilter", "<key>setBlurPasses:</key><string>float(4294967295)</string>")));
    write(folder.path() / "short.plist",
          pipeline(filter("Pix3x3ConvolutionFilter", "<key>setConvolutionKernel:</key>" + floats({0, 1, 0}))));
    write(folder.path() / "outside.plist",
          pipeline(filter("PixCropFilter", "<key>setCropRegion:</key>" + floats({0.5f, 0, 0.75f, 1}))));
    write(folder.path() / "in.png", gfx::encodePng(*halves()));
    write(folder.path() / "text.png", std::string("not a picture"));
    write(folder.path() / "cut.jpg", cutJpeg());
    // One scan more than the decoder takes; the message is the same with --accept-damaged, since
    // the scan limit is not treated as damage.
    write(folder.path() / "scans.jpg", gfx::testing_jpeg::manyScanJpeg(16, gfx::kMaxJpegScans + 1));
    // Only a header, declaring 100000000 x 1 pixels: the size is refused before any pixel data is
    // wanted.
    write(folder.path() / "long.png", gfx::testing_png::pngHeaderOnly(100000000, 1));
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string says;
    };
    // Arranged roughly in the order the tool checks things: the pipeline file and its contents,
    // the input, the output's extension, damage and size limits, two-picture rules, and filters
    // whose output or settings fail.
    const Case cases[] = {
        {{at("missing.plist"), at("in.png"), at("out.png")},
         1,
         "cannot open " + at("missing.plist") + ": No such file"},
        {{at("broken.plist"), at("in.png"), at("out.png")}, 1, "broken.plist\" is not a property list"},
        {{at("empty.plist"), at("in.png"), at("out.png")}, 1, "no \"Filters\""},
        {{at("unknown.plist"), at("in.png"), at("out.png")}, 1, "no filter named \"PixNoSuchFilter\""},
        {{at("unset.plist"), at("in.png"), at("out.png")}, 1, "has no method \"setContrast:\""},
        {{at("mistyped.plist"), at("in.png"), at("out.png")}, 1, "takes float(), not \"CGPoint(1, 2)\""},
        {{at("good.plist"), at("missing.png"), at("out.png")}, 1, "missing.png: "},
        {{at("good.plist"), at("text.png"), at("out.png")}, 1, "not a PNG or JPEG image"},
        {{at("good.plist"), at("in.png"), at("out.gif")}, 1, "written as PNG (.png) or JPEG"},
        {{at("good.plist"), at("cut.jpg"), at("out.png")}, 1, "damaged JPEG image"},
        {{at("good.plist"), at("scans.jpg"), at("out.png")},
         1,
         "scans.jpg: JPEG image of more than 100 scans: no encoder makes so many"},
        {{"--accept-damaged", at("good.plist"), at("scans.jpg"), at("out.png")},
         1,
         "scans.jpg: JPEG image of more than 100 scans: no encoder makes so many"},
        {{at("good.plist"), at("long.png"), at("out.png")},
         1,
         "long.png: PNG image of 100000000 by 1 pixels is too large"},
        {{at("blend.plist"), at("in.png"), at("out.png")},
         1,
         "PixMultiplyBlendFilter (filter 1) draws two pictures: give the second with --second PICTURE"},
        {{"--second", at("in.png"), at("good.plist"), at("in.png"), at("out.png")},
         1,
         "no filter of the pipeline draws a second picture"},
        {{at("lines.plist"), at("in.png"), at("out.png")},
         1,
         "PixLineGenerator (filter 2) gives no picture: it draws"},
        {{at("nothing.plist"), at("in.png"), at("out.png")},
         1,
         "PixCropFilter (filter 1) gave a picture of 0 x 8 pixels"},
        {{at("endless.plist"), at("in.png"), at("out.png")}, 1, "4.29497e+09 is not from 0 to 64"},
        {{at("short.plist"), at("in.png"), at("out.png")},
         1,
         "takes an array of 9 float(): the weights of the rows above, through and below the pixel, each left "
         "to "
         "right, not an array of 3 values"},
        {{at("outside.plist"), at("in.png"), at("out.png")}, 1, "the region reaches past the picture"},
        {{"--sideways", at("good.plist"), at("in.png"), at("out.png")}, 2, "usage: pix-pipeline"},
        {{at("good.plist"), at("in.png")}, 2, "usage: pix-pipeline"},
    };
    for (const Case& c : cases) {
        const Outcome ran = run(folder, c.arguments);
        EXPECT_EQ(ran.status, c.status) << c.says;
        EXPECT_NE(ran.err.find(c.says), std::string::npos) << ran.err;
        // A refused argument prints exactly the two usage lines. Every other failure prints
        // exactly one line.
        EXPECT_EQ(std::count(ran.err.begin(), ran.err.end(), '\n'), c.status == 2 ? 2 : 1) << ran.err;
        // No case succeeds and nothing else writes out.png, so its absence shows that no failure
        // left a partial output.
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "out.png")) << c.says;
    }
}

// A blend draws the chain's picture with the second one given; a damaged JPEG, cut short or corrupt, when
// accepted, is filtered as far as it goes, with a warning that says what the rest is like.
TEST(PixPipelineTool, TakesASecondPictureAndADamagedOneWhenAsked) {
    core::TemporaryFolder folder;
    const auto at = [&folder](const char* name) { return (folder.path() / name).string(); };
    // Brightness at its default passes the halves on; the multiply then draws them with the grey
    // picture given at --second.
    write(folder.path() / "blend.plist",
          pipeline(filter("PixBrightnessFilter") + filter("PixMultiplyBlendFilter")));
    write(folder.path() / "in.png", gfx::encodePng(*halves()));
    // Every channel is set to 128, then every fourth byte, starting at 3, the alpha, is set to
    // 255: an opaque mid grey of 16 x 16.
    std::vector<std::uint8_t> middle(16 * 16 * 4, 128);
    for (std::size_t alpha = 3; alpha < middle.size(); alpha += 4)
        middle[alpha] = 255;
    write(folder.path() / "grey.png",
          gfx::encodePng(*gfx::Image::fromPixels(middle, 16, 16, 16 * 4, gfx::PixelLayout::StraightRGBA)));

    Outcome ran = run(folder, {"--second", at("grey.png"), at("blend.plist"), at("in.png"), at("out.png")});
    ASSERT_EQ(ran.status, 0) << ran.err;
    auto image = gfx::readImageFile(at("out.png"));
    ASSERT_TRUE(image) << image.error().text();
    // Black times grey stays 0; white times 128/255 gives 128.
    EXPECT_NEAR(grey(*image.value(), 2, 4), 0, 2);
    EXPECT_NEAR(grey(*image.value(), 29, 4), 128, 3);

    write(folder.path() / "cut.jpg", cutJpeg());
    write(folder.path() / "corrupt.jpg", corruptJpeg());
    // No filters, so the damaged picture is written as decoded.
    write(folder.path() / "plain.plist", pipeline(""));
    for (const char* damaged : {"cut.jpg", "corrupt.jpg"}) {
        ran = run(folder, {"--accept-damaged", at("plain.plist"), at(damaged), at("damaged.png")});
        ASSERT_EQ(ran.status, 0) << ran.err;
        EXPECT_NE(ran.err.find("pix-pipeline: warning: " + at(damaged) + ": damaged JPEG image"), std::string::npos)
            << ran.err;
        EXPECT_NE(ran.err.find("as the decoder guessed it (grey, coarse or in blocks of wrong colours)\n"),
                  std::string::npos)
            << ran.err;
        image = gfx::readImageFile(at("damaged.png"));
        ASSERT_TRUE(image) << image.error().text();
        // Pixel (2, 0) lies in the black top rows, which come before the damage in both JPEGs.
        EXPECT_NEAR(grey(*image.value(), 2, 0), 0, 4) << damaged << ": the part that was there";
    }
}

// The settings that take several numbers, or are fixed when a filter is made, each do what they say.
TEST(PixPipelineTool, SetsKernelsMatricesRegionsLevelsTransformsAndRadii) {
    core::TemporaryFolder folder;
    write(folder.path() / "in.png", gfx::encodePng(*halves()));
    struct Case {
        std::string filter;
        int width;
        int x;          // where the picture is looked at, on its middle row
        int expected;   // the green there
    };
    // Each case expects a width and a green level at one column of the middle row. The crop keeps
    // the right half, 16 wide and white at x 2. A centre weight of 0.5, a matrix halving red,
    // green and blue, or a maxOut of 0.5 each take white to about 128. Mirroring in x puts white
    // at x 2. Dilation of radius 4 spreads white to x 13, three columns from the edge, which the
    // default radius leaves black. The histogram is 256 wide and expected black at x 128.
    const Case cases[] = {
        {filter("PixCropFilter", "<key>setCropRegion:</key>" + floats({0.5f, 0, 0.5f, 1})), 16, 2, 255},
        {filter("Pix3x3ConvolutionFilter", "<key>setConvolutionKernel:</key>" + floats({0, 0, 0, 0, 0.5f, 0, 0, 0, 0})),
         32, 29, 128},
        {filter("PixColorMatrixFilter",
                "<key>setColorMatrix:</key>" + floats({0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1})),
         32, 29, 128},
        {filter("PixLevelsFilter", "<key>setMin:gamma:max:minOut:maxOut:</key>" + floats({0, 1, 1, 0, 0.5f})), 32, 29,
         128},
        {filter("PixTransformFilter", "<key>setAffineTransform:</key>" + floats({-1, 0, 0, 1, 0, 0})), 32, 2, 255},
        {filter("PixDilationFilter", "<key>initWithRadius:</key><string>float(4)</string>"), 32, 13, 255},
        {filter("PixDilationFilter"), 32, 13, 0},
        {filter("PixHistogramFilter", "<key>initWithHistogramType:</key><string>float(4)</string>"), 256, 128, 0},
    };
    for (const Case& c : cases) {
        write(folder.path() / "case.plist", pipeline(c.filter));
        const Outcome ran = run(folder, {(folder.path() / "case.plist").string(), (folder.path() / "in.png").string(),
                                     (folder.path() / "out.png").string()});
        ASSERT_EQ(ran.status, 0) << c.filter << ": " << ran.err;
        const auto image = gfx::readImageFile(folder.path() / "out.png");
        ASSERT_TRUE(image) << image.error().text();
        EXPECT_EQ(image.value()->pixelWidth(), c.width) << c.filter;
        // The middle row is half the picture's height, rounded down, which keeps it inside
        // whatever height the filter gives.
        EXPECT_NEAR(grey(*image.value(), c.x, image.value()->pixelHeight() / 2), c.expected, 3) << c.filter;
    }
}

// A file a user names, for a filter or as a picture, may be anything: one that is missing, a FIFO, a
// device, past the size its kind may have or not what it says is refused at once, in one line naming the
// filter and the reason, with status 1 and no picture. (The framework's tests go through every kind of
// file for each filter; here each way through the program.)
TEST(PixPipelineTool, RefusesAFileThatIsNotWhatAFilterOrAPictureNeeds) {
    core::TemporaryFolder folder;
    const auto at = [&folder](const char* name) { return (folder.path() / name).string(); };
    write(folder.path() / "in.png", gfx::encodePng(*halves()));
    write(folder.path() / "text", std::string("neither curves nor a picture"));
    // A FIFO of this folder; the tool is expected to refuse it by its type, without opening it and
    // waiting for a writer.
    ASSERT_EQ(::mkfifo(at("fifo").c_str(), 0600), 0);
    // Sparse: one byte past the limit, without taking the room.
    write(folder.path() / "large.png", std::string("x"));
    // The file is extended to one byte more than the image file limit; the extended bytes are not
    // written out.
    std::filesystem::resize_file(at("large.png"), gfx::kMaxImageFileBytes + 1);
    // The full text of the system's message for a file that is not there.
    const std::string missing = "cannot open " + at("missing") + ": No such file or directory";
    const std::string fifo = "it is a FIFO, not a regular file";
    const std::string device = "it is a character device, not a regular file";

    struct Case {
        std::string filter, selector, file, saying;
    };
    // Four zero bytes, read as a curve file of version 0.
    write(folder.path() / "zeros", std::string(4, '\0'));
    // The curve file is read from the path given; the tile set is a resource name, so a picture
    // path, a path going upward and a name that is not a resource are all refused.
    const Case filterCases[] = {
        {"PixToneCurveFilter", "setPointsWithACVURL:", at("missing"), missing},
        {"PixToneCurveFilter", "setPointsWithACVURL:", at("fifo"), fifo},
        {"PixToneCurveFilter", "setPointsWithACVURL:", "/dev/zero", device},
        {"PixToneCurveFilter", "setPointsWithACVURL:", at("text"), "is not a curve file"},
        {"PixToneCurveFilter", "setPointsWithACVURL:", at("zeros"), "is not a curve file: its version is 0"},
        // A tile set is a resource, named as one.
        {"PixMosaicFilter", "setTileSet:", at("in.png"), "is not the name of a resource"},
        {"PixMosaicFilter", "setTileSet:", "../../etc/passwd", "is not the name of a resource"},
        {"PixMosaicFilter", "setTileSet:", "missing.png", "No such file or directory"},
    };
    for (const Case& c : filterCases) {
        write(folder.path() / "pipeline.plist",
              pipeline(filter(c.filter,
                              "<key>" + c.selector + "</key><string>NSString(" + c.file + ")</string>")));
        // Cleared before each run, so the check below sees only what this run left.
        std::filesystem::remove(at("out.png"));
        const Outcome ran = run(folder, {at("pipeline.plist"), at("in.png"), at("out.png")});
        EXPECT_EQ(ran.status, 1) << c.selector << " " << c.file << ": " << ran.err;
        // The line names the filter, its place in the pipeline and the method whose file failed.
        EXPECT_NE(ran.err.find(c.filter + " (filter 1): " + c.selector + " "), std::string::npos) << ran.err;
        EXPECT_NE(ran.err.find(c.saying), std::string::npos) << ran.err;
        EXPECT_EQ(std::count(ran.err.begin(), ran.err.end(), '\n'), 1) << ran.err;
        EXPECT_FALSE(std::filesystem::exists(at("out.png"))) << c.file;
    }

    // The pictures, and the pipeline itself, alike.
    write(folder.path() / "empty.plist", pipeline(""));
    // The same refusals for a FIFO, a device and an oversized file given as the input picture, and
    // for a FIFO given as the pipeline itself.
    const std::pair<std::vector<std::string>, std::string> otherCases[] = {
        {{at("empty.plist"), at("fifo"), at("out.png")}, fifo},
        {{at("empty.plist"), "/dev/zero", at("out.png")}, device},
        {{at("empty.plist"), at("large.png"), at("out.png")}, "it is larger than 268435456 bytes"},
        {{at("fifo"), at("in.png"), at("out.png")}, fifo},
    };
    for (const auto& [arguments, saying] : otherCases) {
        std::filesystem::remove(at("out.png"));
        const Outcome ran = run(folder, arguments);
        EXPECT_EQ(ran.status, 1) << saying << ": " << ran.err;
        EXPECT_NE(ran.err.find(saying), std::string::npos) << ran.err;
        EXPECT_FALSE(std::filesystem::exists(at("out.png"))) << saying;
    }
}

// A 16-bit PNG that says nothing of its gamma is sRGB, as viewers show it, and comes through an empty
// pipeline within one level; a CMYK JPEG comes as the colours its inks print.
TEST(PixPipelineTool, TakesSixteenBitAndCmykPicturesAsViewersShowThem) {
    core::TemporaryFolder folder;
    const auto at = [&folder](const char* name) { return (folder.path() / name).string(); };
    write(folder.path() / "empty.plist", pipeline(""));
    // PNG colour type 0 is grey and 6 is RGBA, each with 16-bit samples here.
    write(folder.path() / "grey.png", gfx::testing_png::sixteenBitPng(0, {40000}, {}));
    write(folder.path() / "colour.png", gfx::testing_png::sixteenBitPng(6, {65535, 30000, 514, 65535}, {}));
    write(folder.path() / "red.jpg", gfx::testing_jpeg::cmykJpeg(8, 8, [](int, int) {
              return std::array<std::uint8_t, 4>{255, 0, 0, 255}; // magenta and yellow ink
          }));
    struct Case {
        const char* input;
        std::array<int, 4> rgba;
        int tolerance;
    };
    const Case cases[] = {
        {"grey.png", {156, 156, 156, 255}, 1}, // 40000 / 257 = 155.6
        {"colour.png", {255, 117, 2, 255}, 1}, // 30000 / 257 = 116.7, 514 / 257 = 2
        {"red.jpg", {255, 0, 0, 255}, 4},
    };
    for (const Case& c : cases) {
        const Outcome ran = run(folder, {at("empty.plist"), at(c.input), at("out.png")});
        ASSERT_EQ(ran.status, 0) << c.input << ": " << ran.err;
        // Read through libpng, so the result must be a complete, valid PNG as well as close in
        // colour.
        const auto png = checkedPngFile(folder.path() / "out.png");
        ASSERT_TRUE(png) << png.error().description;
        for (std::size_t channel = 0; channel < 4; ++channel)
            EXPECT_LE(std::abs(png.value().rgba[channel] - c.rgba[channel]), c.tolerance)
                << c.input << " channel " << channel << ": " << int(png.value().rgba[channel]);
    }
}

// Mend: a picture with a side past 16384 pixels (a phone's panorama; 20000 x 300 and the like) was refused as
// too large. Within the pixel limit it is filtered at the size that fits the largest texture, written
// whole (read back through libpng) at that size in whole pixels, each side at least a pixel; past the
// limit it is refused in one line.
TEST(PixPipelineTool, APictureLongerThanATextureIsFilteredFittedToIt) {
    core::TemporaryFolder folder;
    const auto at = [&folder](const std::string& name) { return (folder.path() / name).string(); };
    write(folder.path() / "empty.plist", pipeline(""));
    // The side a picture may be filtered at: the smaller of the device's texture limit and the
    // bitmap's largest side.
    const float largest =
        float(std::min<int>(zm::PixContext::maximumTextureSizeForThisDevice(), gfx::Bitmap::kMaxSide));
    struct Case {
        const char* input;
        gfx::PixelSize picture;
        std::vector<std::uint8_t> bytes;
        int tolerance; // JPEG's loss
    };
    // Each picture is one side too long for a texture; 16385 x 1 is one pixel past 16384. PNG is
    // lossless, so only the JPEG has any tolerance.
    const Case cases[] = {
        {"wide.png", {20000, 30}, gfx::testing_long::halvesPng({20000, 30}), 0},
        {"thin.png", {1, 20000}, gfx::testing_long::halvesPng({1, 20000}), 0},
        {"line.png", {16385, 1}, gfx::testing_long::halvesPng({16385, 1}), 0},
        {"million.png", {1000001, 2}, gfx::testing_long::halvesPng({1000001, 2}, false, true), 0},
        {"tall.jpg", {30, 20000}, gfx::testing_long::halvesJpeg({30, 20000}), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        write(folder.path() / c.input, c.bytes);
        const Outcome ran = run(folder, {at("empty.plist"), at(c.input), at("out.png")});
        ASSERT_EQ(ran.status, 0) << ran.err;
        // The expected size comes from the same fitting function, floored to whole pixels and
        // never below 1. A thin 1 x 20000 picture, whose fitted width falls under a pixel, is
        // written 1 wide.
        const core::Size fitted = zm::PixContext::sizeThatFitsWithinATextureForSize(
            {float(c.picture.width), float(c.picture.height)}, largest);
        const gfx::PixelSize expected = {std::max(1, int(fitted.width)), std::max(1, int(fitted.height))};
        const auto png = checkedPngFile(folder.path() / "out.png");
        ASSERT_TRUE(png) << png.error().description;
        ASSERT_EQ((gfx::PixelSize{png.value().width, png.value().height}), expected);
        EXPECT_TRUE(gfx::testing_long::showsHalves(
            expected,
            [&png](int x, int y) {
                // The pixel at (x, y) in the rows libpng gave, four bytes a pixel, with rows
                // `width` pixels apart.
                const std::uint8_t* pixel = png.value().rgba.data() + (std::size_t(y) * png.value().width + x) * 4;
                return std::array<int, 4>{pixel[0], pixel[1], pixel[2], pixel[3]};
            },
            c.tolerance));
    }

    // Only a header, declaring 8193 x 8193 pixels, which the limit refuses before pixel data is
    // read; the whole standard error output must be that one line.
    write(folder.path() / "huge.png", gfx::testing_png::pngHeaderOnly(8193, 8193));
    const Outcome ran = run(folder, {at("empty.plist"), at("huge.png"), at("huge-out.png")});
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.err, "pix-pipeline: " + at("huge.png") + ": PNG image of 8193 by 8193 pixels is too large\n");
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "huge-out.png"));
}

// An error quotes at most a short piece of what it was given: a value, a name or a path of 10 MB gives a
// line of a few hundred bytes.
TEST(PixPipelineTool, QuotesALongValueShort) {
    core::TemporaryFolder folder;
    const auto at = [&folder](const char* name) { return (folder.path() / name).string(); };
    write(folder.path() / "in.png", gfx::encodePng(*halves()));
    // Ten million bytes: each kind of text an error may quote is made this long once.
    const std::string huge(10'000'000, 'x');
    const std::string brightness = "<key>setBrightness:</key>";
    const std::pair<const char*, std::string> cases[] = {
        {"an element name", pipeline("<" + huge + "/>")},
        {"an integer",
         pipeline(filter("PixBrightnessFilter", brightness + "<integer>" + huge + "</integer>"))},
        {"a real", pipeline(filter("PixBrightnessFilter", brightness + "<real>" + huge + "</real>"))},
        {"a date", pipeline(filter("PixBrightnessFilter", brightness + "<date>" + huge + "</date>"))},
        {"a key without a value", pipeline(filter("PixBrightnessFilter", "<key>" + huge + "</key>"))},
        {"a root element name", "<" + huge + "/>"},
        {"a value",
         pipeline(filter("PixBrightnessFilter", "<key>setBrightness:</key><string>" + huge + "</string>"))},
        {"a filter name", pipeline("<dict><key>FilterName</key><string>" + huge + "</string></dict>")},
        {"a method name",
         pipeline(filter("PixBrightnessFilter", "<key>" + huge + "</key><string>float(1)</string>"))},
        {"a file name", pipeline(filter("PixMosaicFilter",
                                        "<key>setTileSet:</key><string>NSString(" + huge + ")</string>"))},
        {"a long path",
         pipeline(filter("PixToneCurveFilter", "<key>setPointsWithACVURL:</key><string>NSString(/" +
                                                   std::string(3000, 'd') + "/x.acv)</string>"))},
    };
    for (const auto& [name, configuration] : cases) {
        write(folder.path() / "pipeline.plist", configuration);
        const Outcome ran = run(folder, {at("pipeline.plist"), at("in.png"), at("out.png")});
        EXPECT_EQ(ran.status, 1) << name;
        // Every message stays under 400 bytes and carries the ellipsis, which is three bytes in
        // UTF-8, marking where the text was cut.
        EXPECT_LT(ran.err.size(), 400u) << name << ": " << ran.err.substr(0, 400);
        EXPECT_NE(ran.err.find("…"), std::string::npos) << name << ": " << ran.err.substr(0, 400);
    }

    // A path of 120 KB, of the pictures or of the output, is named once and short.
    write(folder.path() / "pipeline.plist", pipeline(""));
    const std::string longPath = (folder.path() / std::string(120'000, 'p')).string();
    // A missing input, a missing second picture, a wrong extension and an output under a folder
    // that does not exist, each named by a 120 KB path.
    const std::vector<std::string> paths[] = {
        {at("pipeline.plist"), longPath + ".png", at("out.png")},
        {"--second", longPath + ".png", at("pipeline.plist"), at("in.png"), at("out.png")},
        {at("pipeline.plist"), at("in.png"), longPath + ".gif"},
        {at("pipeline.plist"), at("in.png"), longPath + "/out.png"},
    };
    for (const std::vector<std::string>& arguments : paths) {
        const Outcome ran = run(folder, arguments);
        EXPECT_EQ(ran.status, 1);
        EXPECT_LT(ran.err.size(), 400u) << ran.err.substr(0, 400);
        EXPECT_NE(ran.err.find("(120"), std::string::npos) << ran.err.substr(0, 400);
    }
}

// The picture replaces a regular file, through the links that lead to it, or takes a new name; a FIFO
// or a folder as OUT, also behind a link, is refused before any work and left as it was.
TEST(PixPipelineTool, WritesThroughALinkAndOnlyOverARegularFile) {
    core::TemporaryFolder folder;
    const auto at = [&folder](const char* name) { return (folder.path() / name).string(); };
    write(folder.path() / "in.png", gfx::encodePng(*halves()));
    write(folder.path() / "pipeline.plist", pipeline(""));
    std::filesystem::create_directories(at("pictures"));
    write(folder.path() / "pictures" / "kept.png", std::string("old"));
    // A relative link, resolved from the link's own folder, to pictures/kept.png.
    std::filesystem::create_symlink("pictures/kept.png", at("link.png"));

    Outcome ran = run(folder, {at("pipeline.plist"), at("in.png"), at("link.png")});
    ASSERT_EQ(ran.status, 0) << ran.err;
    // The link is still a link after the run; only the file it leads to was replaced, now a
    // readable 32-pixel-wide picture.
    EXPECT_TRUE(std::filesystem::is_symlink(at("link.png")));
    const auto image = gfx::readImageFile(folder.path() / "pictures" / "kept.png");
    ASSERT_TRUE(image) << image.error().description;
    EXPECT_EQ(image.value()->pixelWidth(), 32);
    // Only kept.png is left in pictures, so the atomic write left no temporary file beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(at("pictures")), {}), 1)
        << "no temporary left";

    ASSERT_EQ(::mkfifo(at("fifo.png").c_str(), 0600), 0);
    std::filesystem::create_symlink("fifo.png", at("to-fifo.png"));
    std::filesystem::create_directories(at("folder.png"));
    const std::pair<const char*, const char*> refused[] = {
        {"fifo.png", "it is a FIFO, not a regular file"},
        {"to-fifo.png", "it is a FIFO, not a regular file"},
        {"folder.png", "it is a folder, not a regular file"},
    };
    for (const auto& [out, saying] : refused) {
        ran = run(folder, {at("pipeline.plist"), at("in.png"), at(out)});
        EXPECT_EQ(ran.status, 1) << out;
        EXPECT_NE(ran.err.find(saying), std::string::npos) << ran.err;
    }
    // After the refusals the FIFO, the link to it and the empty folder are all as they were.
    EXPECT_TRUE(std::filesystem::is_fifo(at("fifo.png")));
    EXPECT_TRUE(std::filesystem::is_symlink(at("to-fifo.png")));
    EXPECT_TRUE(std::filesystem::is_empty(at("folder.png")));
}

// Mend: a translucent picture came out of a pipeline of no filters darker, (26, 49, 72) at half alpha as
// (14, 26, 36): the framework reads back what its textures hold, the colours multiplied by alpha as the
// picture was uploaded, and the tool took them for straight ones and multiplied them again. The PNG it
// writes holds straight colours, as PNG has them (libpng reads the picture back within a level); a JPEG,
// which keeps no alpha, the picture over black.
TEST(PixPipelineTool, WritesATranslucentPictureAsItWasGiven) {
    core::TemporaryFolder folder;
    const auto at = [&folder](const char* name) { return (folder.path() / name).string(); };
    write(folder.path() / "empty.plist", pipeline(""));
    struct Case {
        const char* input;
        int colourType;
        std::vector<std::uint16_t> samples; // of each pixel
        std::array<int, 4> rgba;
    };
    // Grey with alpha is expected back as equal red, green and blue with the same alpha.
    const Case cases[] = {
        {"colour.png", PNG_COLOR_TYPE_RGB_ALPHA, {26, 49, 72, 128}, {26, 49, 72, 128}},
        {"grey.png", PNG_COLOR_TYPE_GRAY_ALPHA, {100, 160}, {100, 100, 100, 160}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        gfx::testing_png::PngPicture picture;
        picture.width = 4;
        picture.height = 4;
        picture.colourType = c.colourType;
        // Each of the 16 pixels gets the same samples, so any pixel may be checked.
        for (int pixel = 0; pixel < 16; ++pixel)
            picture.samples.insert(picture.samples.end(), c.samples.begin(), c.samples.end());
        write(folder.path() / c.input, gfx::testing_png::libpngFile(picture));

        Outcome ran = run(folder, {at("empty.plist"), at(c.input), at("out.png")});
        ASSERT_EQ(ran.status, 0) << ran.err;
        const auto png = checkedPngFile(folder.path() / "out.png");
        ASSERT_TRUE(png) << png.error().description;
        for (std::size_t channel = 0; channel < 4; ++channel)
            EXPECT_NEAR(png.value().rgba[channel], c.rgba[channel], 1) << "channel " << channel;

        ran = run(folder, {at("empty.plist"), at(c.input), at("out.jpg")});
        ASSERT_EQ(ran.status, 0) << ran.err;
        const auto jpeg = gfx::readImageFile(folder.path() / "out.jpg");
        ASSERT_TRUE(jpeg) << jpeg.error().text();
        const gfx::Pixel overBlack = jpeg.value()->bitmap().pixel(1, 1);
        // The channel times alpha over 255, rounded: red 26 at alpha 128 gives (3328 + 127) / 255
        // = 13, and grey 100 at alpha 160 gives (16000 + 127) / 255 = 63.
        const auto overBlackOf = [&c](std::size_t channel) {
            return (c.rgba[channel] * c.rgba[3] + 127) / 255;
        };
        EXPECT_NEAR(overBlack.red, overBlackOf(0), 3);
        EXPECT_NEAR(overBlack.green, overBlackOf(1), 3);
        EXPECT_NEAR(overBlack.blue, overBlackOf(2), 3);
    }
}

// Mend: make-samples took its programs from build/dev unless told otherwise, and so ended in a traceback
// after scripts/play, which builds release. It takes release where it is built, else dev, or the build
// named; a build that is not there, or a program of it that fails, is said in one line. (The script runs
// in a tree of its own, with stand-ins for a build's programs: the game writes its build's name as the
// screenshot, which pix-pipeline copies to the photo.)
TEST(PixPipelineTool, MakeSamplesTakesTheBuildThatIsThere) {
    namespace fs = std::filesystem;
    core::TemporaryFolder folder;
    // The script is copied into a fresh tree under the temporary folder, so only the builds made
    // below exist for it.
    const fs::path samples = folder.path() / "tree" / "tools" / "pix-pipeline" / "samples";
    fs::create_directories(samples);
    fs::copy_file(fs::path(PIX_PIPELINE_SAMPLES) / "make-samples", samples / "make-samples");
    const fs::path builds = folder.path() / "tree" / "build";
    // Makes a build: a game program that writes the build's name into its last argument and exits
    // with `gameStatus`, and a pix-pipeline that copies its second argument to its third.
    const auto build = [&builds](const std::string& preset, int gameStatus) {
        const fs::path game = builds / preset / "app" / "zembrix";
        const fs::path tool = builds / preset / "tools" / "pix-pipeline" / "pix-pipeline";
        fs::create_directories(game.parent_path());
        fs::create_directories(tool.parent_path());
        // `for last; do :; done` runs over the arguments and leaves the last one in $last.
        write(game, "#!/bin/sh\nfor last; do :; done\necho " + preset + " > \"$last\"\nexit " +
                        std::to_string(gameStatus) + "\n");
        write(tool, "#!/bin/sh\ncp \"$2\" \"$3\"\n");
        // Execute permission is added for the owner so the script can run them.
        for (const fs::path& program : {game, tool})
            fs::permissions(program, fs::perms::owner_exec, fs::perm_options::add);
    };
    const auto makeSamples = [&](const std::vector<std::string>& arguments) {
        return runProgram(folder, quoted((samples / "make-samples").string()), arguments);
    };
    const auto photoFrom = [&samples] { return core::readTestFile(samples / "photo.jpg").value(); };

    // With no build at all the script fails in one line and writes no photo.
    Outcome ran = makeSamples({});
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(
        ran.err,
        "make-samples: no build of the game and pix-pipeline: make one with scripts/play (build/release)\n");
    EXPECT_FALSE(fs::exists(samples / "photo.jpg"));

    // With only dev built, dev is taken; the test also expects paper.png, read through libpng, at
    // 240 x 160.
    build("dev", 0);
    ran = makeSamples({});
    ASSERT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(photoFrom(), "dev\n");
    EXPECT_TRUE(ran.err.empty()) << ran.err;
    const auto png = checkedPngFile(samples / "paper.png");
    ASSERT_TRUE(png) << png.error().description;
    EXPECT_EQ((gfx::PixelSize{png.value().width, png.value().height}), (gfx::PixelSize{240, 160}));

    // With both built, release is taken by default, and naming "dev" takes dev.
    build("release", 0);
    ran = makeSamples({});
    ASSERT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(photoFrom(), "release\n");
    ran = makeSamples({"dev"});
    ASSERT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(photoFrom(), "dev\n");

    // A named build that is not there fails in one line giving the command that builds it.
    ran = makeSamples({"asan"});
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.err,
              "make-samples: " + (builds / "asan" / "app" / "zembrix").string() +
                  " is missing: build it with cmake --build --preset asan --target zembrix pix-pipeline\n");

    // The release game now exits with 3. The script reports it, and the photo from the earlier dev
    // run stays as it was.
    build("release", 3);
    ran = makeSamples({});
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.err, "make-samples: " + (builds / "release" / "app" / "zembrix").string() +
                           " ended with status 3\n");
    EXPECT_EQ(photoFrom(), "dev\n") << "the photo made before is kept";
}

// The README's examples run as they stand on the samples shipped beside the program: the photo blurred,
// and multiplied by the paper, each written whole (read back through libpng) at the photo's size.
TEST(PixPipelineTool, TheReadmesExamplesRunOnTheSamples) {
    core::TemporaryFolder folder;
    // PIX_PIPELINE_SAMPLES is the samples folder, set when the test is built, so the README's
    // examples run on the files shipped with the program.
    const std::filesystem::path samples = PIX_PIPELINE_SAMPLES;
    const auto photo = gfx::readImageFile(samples / "photo.jpg");
    ASSERT_TRUE(photo) << photo.error().description;
    const std::vector<std::string> examples[] = {
        {(samples / "blur.plist").string(), (samples / "photo.jpg").string(),
         (folder.path() / "out.png").string()},
        {"--second", (samples / "paper.png").string(), (samples / "multiply.plist").string(),
         (samples / "photo.jpg").string(), (folder.path() / "out.png").string()},
    };
    for (const std::vector<std::string>& example : examples) {
        const Outcome ran = run(folder, example);
        ASSERT_EQ(ran.status, 0) << ran.err;
        const auto written = core::readTestFile(folder.path() / "out.png");
        ASSERT_TRUE(written);
        const auto png = gfx::checkPng(
            {reinterpret_cast<const std::uint8_t*>(written.value().data()), written.value().size()});
        ASSERT_TRUE(png) << png.error().description;
        EXPECT_EQ(png.value().width, photo.value()->pixelWidth());
        EXPECT_EQ(png.value().height, photo.value()->pixelHeight());
        // Changed from the photo, and not blank.
        const auto read = gfx::decodePng(
            {reinterpret_cast<const std::uint8_t*>(written.value().data()), written.value().size()});
        ASSERT_TRUE(read);
        int changed = 0;
        // Every eighth pixel in each direction is sampled. More than 100 of them must differ from
        // the photo by over 4 levels of green, and every sampled pixel must be opaque.
        for (int y = 0; y < png.value().height; y += 8) {
            for (int x = 0; x < png.value().width; x += 8) {
                const gfx::Pixel before = photo.value()->bitmap().pixel(x, y),
                                 after = read.value()->bitmap().pixel(x, y);
                changed += std::abs(before.green - after.green) > 4;
                EXPECT_EQ(after.alpha, 255) << x << ", " << y;
            }
        }
        EXPECT_GT(changed, 100) << example[0];
    }
}

} // namespace
