/*
 * Supplies the framework's tests with a still source, a recording target and image helpers.
 * PixTestImageSource uploads straight RGBA pixels into its output texture on the context queue.
 * push() then queues a frame to each target in turn, and filtered() chains such a source into a
 * filter and reads the filter's output back. PixRecordingTarget turns each call it gets into a
 * string for checking call order. The remaining helpers build images and test cards, redirect
 * resources to a temporary folder, make files a filter must refuse, lay pictures out on a contact
 * sheet and compare pixels within a tolerance.
 */
#include "framework/core/PixContext.h"
#include "framework/core/PixResource.h"
#include "framework/testing/PixTestSupport.h"
#include "platform/core/FileLocations.h"
#include "platform/core/Files.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/ImageContext.h"
#include "platform/gfx/PngTesting.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

#include <sys/stat.h>

namespace zm::pixtest {

std::shared_ptr<PixTestImageSource> PixTestImageSource::create(int width, int height,
                                                               const std::vector<Rgba>& pixels) {
    // The constructor is private, so the object is made with new here; it has to be held by a
    // shared_ptr because push() calls shared_from_this().
    return std::shared_ptr<PixTestImageSource>(new PixTestImageSource(width, height, pixels));
}

std::shared_ptr<PixTestImageSource> PixTestImageSource::filled(int width, int height, Rgba colour) {
    // width * height copies of the colour, counted in size_t.
    return create(width, height, std::vector<Rgba>(static_cast<std::size_t>(width) * height, colour));
}

PixTestImageSource::PixTestImageSource(int width, int height, const std::vector<Rgba>& pixels)
    : m_size{static_cast<float>(width), static_cast<float>(height)} {
    // The output texture is made first, so replacePixels has a texture to upload into.
    initializeOutputTextureIfNeeded();
    replacePixels(pixels);
}

void PixTestImageSource::replacePixels(const std::vector<Rgba>& pixels) {
    // Runs synchronously, so `pixels` is still alive while GL reads it; it must hold width *
    // height entries of the source's size.
    runSynchronouslyOnContextQueue([&] {
        PixContext::useImageProcessingContext();
        glBindTexture(GL_TEXTURE_2D, m_outputTexture);
        // Rows of RGBA bytes are width * 4 long, always a multiple of 4, so an alignment of 4
        // reads them packed tightly.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(m_size.width),
                     static_cast<GLsizei>(m_size.height), 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
    });
}

gl::RgbaImage filtered(const std::shared_ptr<PixFilterNode>& filter, int width, int height,
                       const std::vector<Rgba>& pixels) {
    // The source is held only here, but push() queues its own reference, so the source lives until
    // that work has run.
    auto source = PixTestImageSource::create(width, height, pixels);
    source->addTarget(filter);
    source->push();
    return filter->newImageFromCurrentlyProcessedOutput();
}

void PixTestImageSource::push() {
    // A still's frame carries an indefinite time.
    push(PixFrameTime::indefiniteTime());
}

void PixTestImageSource::push(PixFrameTime frameTime) {
    // The queued work holds this pointer, so the source stays alive until it runs even if the test
    // has dropped it.
    auto self = std::static_pointer_cast<PixTestImageSource>(shared_from_this());
    runAsynchronouslyOnContextQueue([self, frameTime] {
        // For each target in order: not monochrome, then the size, then the frame, each with the
        // texture index the target was added at.
        for (std::size_t position = 0; position < self->m_targets.size(); ++position) {
            PixInput& target = *self->m_targets[position];
            const int textureIndex = self->textureIndexOfTarget(position);
            target.setCurrentlyReceivingMonochromeInput(false);
            target.setInputSize(self->m_size, textureIndex);
            target.newFrameReadyAtTime(frameTime, textureIndex);
        }
    });
}

void PixTestImageSource::textureNoLongerNeededForTarget(PixInput*) {
    // Counted without a lock; read it after the graph's work is done.
    ++releasesHeard;
}

void PixRecordingTarget::newFrameReadyAtTime(PixFrameTime frameTime, int textureIndex) {
    std::ostringstream call;
    call << "newFrameReadyAtTime(";
    // Indefinite is tested before validity, so an indefinite time is written as such; a valid time
    // reads like "newFrameReadyAtTime(0.5 s, 0)".
    if (frameTime.isIndefinite())
        call << "indefinite";
    else if (!frameTime.isValid())
        call << "invalid";
    else
        call << frameTime.inSeconds() << " s";
    call << ", " << textureIndex << ")";
    calls.push_back(call.str());
}

void PixRecordingTarget::setInputTexture(GLuint texture, int textureIndex) {
    // Only whether a texture came is written, so recorded calls do not depend on the name GL gave
    // it.
    calls.push_back("setInputTexture(" + std::string(texture ? "texture" : "0") + ", " +
                    std::to_string(textureIndex) + ")");
}

void PixRecordingTarget::setTextureDelegate(PixTextureDelegate* delegate, int textureIndex) {
    // Kept, so a test can call back through the delegate the target was given.
    textureDelegate = delegate;
    calls.push_back("setTextureDelegate(" + std::string(delegate ? "source" : "null") + ", " +
                    std::to_string(textureIndex) + ")");
}

void PixRecordingTarget::setInputSize(core::Size newSize, int textureIndex) {
    std::ostringstream call;
    // Written like "setInputSize(4x2, 0)".
    call << "setInputSize(" << newSize.width << "x" << newSize.height << ", " << textureIndex << ")";
    calls.push_back(call.str());
}

void PixRecordingTarget::setInputRotation(PixInputRotation rotation, int textureIndex) {
    calls.push_back("setInputRotation(" + std::to_string(rotation) + ", " + std::to_string(textureIndex) +
                    ")");
}

void PixRecordingTarget::endProcessing() {
    calls.push_back("endProcessing()");
}

void PixRecordingTarget::conserveMemoryForNextFrame() {
    calls.push_back("conserveMemoryForNextFrame()");
}

void PixRecordingTarget::setCurrentlyReceivingMonochromeInput(bool newValue) {
    calls.push_back("setCurrentlyReceivingMonochromeInput(" + std::string(newValue ? "true" : "false") + ")");
}

std::shared_ptr<const gfx::Image> makeImage(int width, int height, const std::vector<Rgba>& pixels,
                                            float scale) {
    std::vector<std::uint8_t> bytes;
    for (const Rgba& pixel : pixels)
        bytes.insert(bytes.end(), pixel.begin(), pixel.end());
    // Rows are tightly packed, width * 4 bytes each; StraightRGBA says the colours are not yet
    // multiplied by alpha.
    return gfx::Image::fromPixels(bytes, width, height, width * 4, gfx::PixelLayout::StraightRGBA, scale);
}

Rgba premultipliedPixel(const gfx::Image& image, int x, int y) {
    const gfx::Pixel pixel = image.bitmap().pixel(x, y);
    return {pixel.red, pixel.green, pixel.blue, pixel.alpha};
}

std::vector<Rgba> testCard(int width, int height) {
    const Rgba bars[8] = {{255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255}, {255, 255, 0, 255},
                          {0, 255, 255, 255}, {255, 0, 255, 255}, {255, 255, 255, 255}, {0, 0, 0, 255}};
    std::vector<Rgba> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The pixel's centre across the width, from 0 to 1: for a width of 4 it is 0.125,
            // 0.375, 0.625 and 0.875.
            const float across = (x + 0.5f) / static_cast<float>(width);
            // The bars take rows up to height / 2, the grey ramp rows up to height * 3 / 4, and
            // the hue strip the rest.
            if (y < height / 2) {
                // The bar is x * 8 / width: at a width of 20, x from 0 to 2 is red and x = 3 (24 /
                // 20 = 1) is green.
                pixels.push_back(bars[std::min(7, x * 8 / width)]);
            } else if (y < height * 3 / 4) {
                // At a width of 4 the greys are 32, 96, 159 and 223.
                const auto level = static_cast<std::uint8_t>(std::lround(across * 255));
                pixels.push_back({level, level, level, 255});
            } else {
                // Red to yellow to green to cyan to blue to magenta, then fading out.
                const float hue = across * 6;
                const auto level = [](float value) {
                    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255));
                };
                // hue runs from 0 to 6: at 0 red is clamped to 1 and green and blue to 0, giving
                // red; at 3 red is 0 and green and blue are 1, giving cyan. This colour's own
                // alpha is not used.
                const Rgba colour{level(std::abs(hue - 3) - 1), level(2 - std::abs(hue - 2)),
                                  level(2 - std::abs(hue - 4)), 0};
                // Alpha stays full up to three quarters across, then falls to 0 at the right edge:
                // at 0.875 across it is 0.5, so 128.
                const auto alpha = static_cast<std::uint8_t>(std::lround(std::clamp((1 - across) * 4, 0.0f, 1.0f) * 255));
                pixels.push_back({colour[0], colour[1], colour[2], alpha});
            }
        }
    }
    return pixels;
}

PixTestResources::PixTestResources()
    : m_previous(core::FileLocations::shared()) {
    // Everything except the resources folder is kept as it was before.
    core::FileLocations locations = m_previous;
    locations.resources = m_folder.path();
    core::FileLocations::setShared(locations);
}

PixTestResources::~PixTestResources() {
    // Members are destroyed after this body runs, so the shared locations point back to the old
    // folder before the temporary one is removed.
    core::FileLocations::setShared(m_previous);
}

void PixTestResources::write(const std::string& name, const std::string& type, std::string_view bytes) const {
    const std::filesystem::path file = pathOf(name, type);
    // ASSERT_TRUE in a void function fails the test and returns from write at once.
    ASSERT_TRUE(core::createDirectories(file.parent_path()));
    ASSERT_TRUE(core::writeFileAtomically(file, bytes));
}

std::filesystem::path PixTestResources::pathOf(const std::string& name, const std::string& type) {
    // The same path the framework builds when it looks the resource up.
    return PixResourcePath(name, type);
}

std::vector<PixUnreadableFile> unreadableFiles(const std::filesystem::path& folder, std::size_t largestFile) {
    const std::filesystem::path fifo = folder / "fifo";
    // EXPECT rather than ASSERT, so a failure here still lets the remaining files be made and
    // returned.
    EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::filesystem::path zero = folder / "zero";
    std::filesystem::create_symlink("/dev/zero", zero);
    const std::filesystem::path large = folder / "large";
    EXPECT_TRUE(core::writeFileAtomically(large, "x"));
    // The single byte written is stretched into a sparse file one past the limit: a limit of 1024
    // gives 1025 bytes.
    std::filesystem::resize_file(large, largestFile + 1);
    // "missing" is never created, and the folder itself serves as the folder case; each third
    // string is a piece the refusal's message must contain.
    return {{"a missing file", folder / "missing", "No such file or directory"},
            {"a FIFO", fifo, "it is a FIFO, not a regular file"},
            {"a link to /dev/zero", zero, "it is a character device, not a regular file"},
            {"a folder", folder, "it is a folder, not a regular file"},
            {"a file past the size", large, "it is larger than " + std::to_string(largestFile) + " bytes"}};
}

gl::RgbaImage rgbaImage(int width, int height, const std::vector<Rgba>& pixels) {
    gl::RgbaImage image;
    image.width = width;
    image.height = height;
    for (const Rgba& pixel : pixels)
        image.bytes.insert(image.bytes.end(), pixel.begin(), pixel.end());
    return image;
}

void PixContactSheet::add(const std::string& name, const gl::RgbaImage& tile) {
    m_tiles.emplace_back(name, tile);
}

std::string PixContactSheet::write(const std::string& fileName) const {
    constexpr float kLabel = 16, kGap = 8;
    constexpr int kColumns = 5;
    // Every cell is sized for the widest and the tallest tile.
    float tileWidth = 0, tileHeight = 0;
    for (const auto& [name, tile] : m_tiles) {
        tileWidth = std::max(tileWidth, static_cast<float>(tile.width));
        tileHeight = std::max(tileHeight, static_cast<float>(tile.height));
    }
    // Rows are rounded up: 7 tiles make (7 + 4) / 5 = 2 rows.
    const int rows = (static_cast<int>(m_tiles.size()) + kColumns - 1) / kColumns;
    // For 64 x 48 tiles, a cell is 128 wide (120 + 8) and 72 tall (48 + 16 + 8), and the sheet is
    // 648 wide.
    const float cellWidth = std::max(tileWidth, 120.0f) + kGap, cellHeight = tileHeight + kLabel + kGap;
    gfx::ImageContext context({kColumns * cellWidth + kGap, rows * cellHeight + kGap}, 1, true);
    gfx::Canvas& canvas = context.canvas();
    // A checkerboard shows through transparent pixels.
    for (int y = 0; y * 8 < static_cast<int>(rows * cellHeight + kGap); ++y) {
        for (int x = 0; x * 8 < static_cast<int>(kColumns * cellWidth + kGap); ++x) {
            canvas.setFillColor((x + y) % 2 ? core::Color::rgba(0.35f, 0.35f, 0.35f, 1) : core::Color::rgba(0.25f, 0.25f, 0.25f, 1));
            canvas.fillRect(core::Rect(x * 8.0f, y * 8.0f, 8, 8));
        }
    }
    for (std::size_t index = 0; index < m_tiles.size(); ++index) {
        const auto& [name, tile] = m_tiles[index];
        // Tile 6 goes in column 1, row 1: left 8 + 128 = 136, top 8 + 72 = 80, with 128 x 72
        // cells.
        const float left = kGap + static_cast<float>(index % kColumns) * cellWidth;
        const float top = kGap + static_cast<float>(index / kColumns) * cellHeight;
        // Drawn at its own size in the cell's top-left corner; when no image can be made of the
        // bytes, only the label is drawn.
        if (const auto picture = gfx::Image::fromPixels(tile.bytes, tile.width, tile.height, tile.width * 4,
                                                        gfx::PixelLayout::StraightRGBA))
            canvas.drawImage(*picture, core::Rect(left, top, static_cast<float>(tile.width), static_cast<float>(tile.height)));
        canvas.setFillColor(core::Color::rgba(1, 1, 1, 1));
        // The label starts 2 points below the tallest tile's height, so labels line up along a
        // row.
        canvas.drawText(name, gfx::Font::system(11), core::Rect(left, top + tileHeight + 2, cellWidth - kGap, kLabel));
    }
    const std::filesystem::path folder = core::FileLocations::shared().temporary / "screenshots";
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / fileName;
    gfx::testing_png::writeCheckedPng(file, *context.image());
    return file.string();
}

::testing::AssertionResult pixelsNear(const gl::RgbaImage& image, const std::vector<Rgba>& expected,
                                      int tolerance) {
    // A size mismatch is reported before any pixel is compared; the pixel count is multiplied in
    // size_t.
    if (static_cast<std::size_t>(image.width) * image.height != expected.size())
        return ::testing::AssertionFailure() << "the image has " << image.width << "x" << image.height
                                             << " pixels, expected " << expected.size();
    for (int row = 0; row < image.height; ++row) {
        for (int x = 0; x < image.width; ++x) {
            const Rgba actual = image.pixel(x, row);
            const Rgba& wanted = expected[static_cast<std::size_t>(row) * image.width + x];
            // All four channels are compared, alpha included, and the first pixel out of tolerance
            // ends the check with both colours in the message.
            for (int channel = 0; channel < 4; ++channel) {
                if (std::abs(actual[channel] - wanted[channel]) > tolerance) {
                    return ::testing::AssertionFailure()
                           << "pixel (" << x << ", " << row << ") is (" << int(actual[0]) << ", "
                           << int(actual[1]) << ", " << int(actual[2]) << ", " << int(actual[3])
                           << "), expected (" << int(wanted[0]) << ", " << int(wanted[1]) << ", "
                           << int(wanted[2]) << ", " << int(wanted[3]) << ")";
                }
            }
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace zm::pixtest
