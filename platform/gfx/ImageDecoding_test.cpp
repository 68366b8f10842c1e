#include "platform/core/Files.h"
#include "platform/core/TemporaryFolder.h"
#include "platform/gfx/ImageDecoding.h"
#include "platform/gfx/Png.h"

#include <filesystem>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace gfx {
namespace {

namespace fs = std::filesystem;

// A picture a user names may be anything: whatever is not a regular file within the size a picture can
// have is refused at once, saying what it is, before any of it is read.
TEST(ImageDecoding, ReadsOnlyAPictureFileWithinItsSize) {
    const core::TemporaryFolder folder;
    const fs::path picture = folder.path() / "picture.png";
    const std::vector<std::uint8_t> rgba = {10, 20, 30, 255};
    const std::vector<std::uint8_t> png =
        encodePng(*Image::fromPixels(rgba, 1, 1, 4, PixelLayout::StraightRGBA));
    ASSERT_TRUE(core::writeFileAtomically(picture, {reinterpret_cast<const char*>(png.data()), png.size()}));
    const fs::path fifo = folder.path() / "fifo.png";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path zero = folder.path() / "zero.png";
    fs::create_symlink("/dev/zero", zero);
    // Past the limit by one byte, without taking the room: the size alone refuses it.
    const fs::path huge = folder.path() / "huge.png";
    ASSERT_TRUE(core::writeFileAtomically(huge, "x"));
    fs::resize_file(huge, kMaxImageFileBytes + 1);

    struct Case {
        fs::path file;
        const char* saying; // in the error; nullptr for a picture
    };
    const Case cases[] = {
        {picture, nullptr},
        {fifo, "a FIFO, not a regular file"},
        {zero, "a character device, not a regular file"},
        {folder.path(), "a folder, not a regular file"},
        {huge, "larger than"},
        {folder.path() / "missing.png", "No such file"},
    };
    for (const Case& c : cases) {
        const auto image = readImageFile(c.file);
        if (!c.saying) {
            ASSERT_TRUE(image) << image.error().text();
            EXPECT_EQ(image.value()->pixelWidth(), 1);
            continue;
        }
        ASSERT_FALSE(image) << c.file;
        EXPECT_NE(image.error().description.find(c.saying), std::string::npos) << image.error().description;
        EXPECT_NE(image.error().description.find(c.file.filename().string()), std::string::npos)
            << image.error().description;
    }
}

} // namespace
} // namespace gfx
