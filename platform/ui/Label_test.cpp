#include "platform/core/testsupport/TestFiles.h"
#include "platform/ui/Label.h"

#include "platform/core/Files.h"
#include "platform/core/TemporaryFolder.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/PngCheck.h"
#include "platform/gfx/PngTesting.h"
#include "platform/ui/FrameRenderer.h"

#include <algorithm>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace ui {
namespace {

// The columns from the leftmost to the rightmost pixel brighter than half of the brightest, over all
// rows: where a glyph's ink ends on either side. `red(x, y)` is a pixel's red, out of 255.
struct InkColumns {
    int left;
    int right;
};

template <class Red> InkColumns inkColumns(int width, int height, const Red& red) {
    int brightest = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            brightest = std::max(brightest, red(x, y));
    InkColumns columns{width, -1};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (2 * red(x, y) > brightest) {
                columns.left = std::min(columns.left, x);
                columns.right = std::max(columns.right, x);
            }
        }
    }
    return columns;
}

// An italic letter leans out of its advance: the foot of an x to the left, its arm (where an exponent
// begins) to the right. A label drew only what lay within its bounds, so every x of the game lost both,
// seen most as a screen zoomed in or out. Its ink shows whole at rest and in a zooming screen (scaled,
// translucent), as the same text drawn at that scale shows it; the frames are read back from PNG files.
TEST(Label, AnItalicLettersInkShowsWholeAtEveryScale) {
    const std::optional<gfx::Font> italic = gfx::Font::named("Georgia-Italic", 120);
    ASSERT_TRUE(italic);
    const struct {
        float deviceScale;
        float zoom;
        float alpha;
    } cases[] = {{1, 1, 1}, {2, 1, 1}, {1, 0.55f, 0.4f}, {2, 0.8f, 0.7f}};
    core::TemporaryFolder folder;
    for (const auto& test : cases) {
        SCOPED_TRACE(::testing::Message() << "scale " << test.deviceScale << ", zoom " << test.zoom);
        auto window = View::create({0, 0, 300, 240});
        window->setBackgroundColor(core::Color::black());
        auto screen = View::create(window->bounds());
        screen->setAlpha(test.alpha);
        screen->setTransform(core::AffineTransform::makeScale(test.zoom, test.zoom));
        window->addSubview(screen);
        auto label = Label::create();
        label->setFont(*italic);
        label->setText("x");
        label->setTextColor(core::Color::white());
        label->sizeToFit();
        label->setCenter({150, 120});
        screen->addSubview(label);

        const auto width = int(300 * test.deviceScale);
        const auto height = int(240 * test.deviceScale);
        const std::unique_ptr<gfx::Bitmap> frame = gfx::Bitmap::create(width, height);
        FrameRenderer().render(window->layer(), *frame, test.deviceScale);
        const std::filesystem::path file = folder.path() / "frame.png";
        gfx::testing_png::writeCheckedPng(file, gfx::Image(std::shared_ptr<gfx::Bitmap>(frame->copy(0, 0, width, height)),
                                                           test.deviceScale));
        const auto bytes = core::readTestFile(file);
        ASSERT_TRUE(bytes);
        const auto read = gfx::checkPng(
            {reinterpret_cast<const std::uint8_t*>(bytes.value().data()), bytes.value().size()});
        ASSERT_TRUE(read) << read.error().description;

        // The same letter drawn straight at the size and place the zoom gives it.
        const std::unique_ptr<gfx::Bitmap> drawn = gfx::Bitmap::create(width, height);
        {
            gfx::Canvas canvas(*drawn, test.deviceScale);
            canvas.setFillColor(core::Color::black());
            canvas.fillRect({0, 0, 300, 240});
            const core::Rect place = label->convertRectToView(label->bounds(), window.get());
            canvas.setFillColor(core::Color::white().withAlpha(test.alpha));
            canvas.drawText("x", italic->withSize(120 * test.zoom), {place.origin, {place.width() + 50, place.height()}});
        }
        const InkColumns shown = inkColumns(width, height, [&](int x, int y) {
            return int(read.value().rgba[size_t(y * width + x) * 4]);
        });
        const InkColumns whole = inkColumns(width, height, [&](int x, int y) { return int(drawn->pixel(x, y).red); });
        EXPECT_NEAR(shown.left, whole.left, 1) << "the foot";
        EXPECT_NEAR(shown.right, whole.right, 1) << "the arm";
    }
}

} // namespace
} // namespace ui
