#pragma once

// Test support: a headless host with a playground view over the whole window, and helpers that look
// at what it draws.

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Png.h"
#include "platform/host/HeadlessHost.h"
#include "platform/ui/Window.h"
#include "playground/PlaygroundView.h"
#include "playground/views/ExprView.h"
#include "playground/views/GenericLabel.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zm::testing {

// The window's picture, written to renders/<name>.png beside the test program so that a person can
// look at it, and read back from that file: what the test looks at is what the file holds.
inline std::shared_ptr<const gfx::Image> renderWindow(host::HeadlessHost& host, const std::string& name) {
    const std::filesystem::path folder =
        std::filesystem::canonical("/proc/self/exe").parent_path() / "renders";
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / (name + ".png");
    const core::Status written = host.writeScreenshot(file);
    EXPECT_TRUE(written) << written.error().text();
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto decoded = gfx::decodePng(bytes, ui::Device::current().scale);
    EXPECT_TRUE(decoded) << file << ": " << decoded.error().text();
    return decoded ? std::move(decoded).value() : host.screenshot();
}

// A headless device with a playground view filling its window. Time moves only when the test says.
class PlaygroundStage {
public:
    explicit PlaygroundStage(ui::Idiom idiom = ui::Idiom::Tablet, float scale = 1)
        : host(ui::Device{idiom, scale}) {
        playgroundView = PlaygroundView::create(host.window().bounds());
        host.window().addSubview(playgroundView);
    }

    core::Point center() const {
        const core::Rect bounds = playgroundView->bounds();
        return {bounds.midX(), bounds.midY()};
    }

    // The view tree of `expr`, fitted into the playground view and centred in it, on screen.
    ExprViewPtr show(Expr& expr) {
        ExprViewPtr view = makeExprView(expr, *playgroundView, nullptr);
        view->fitIntoRect(playgroundView->bounds(), false);
        view->moveTo(center(), AnchorCenter);
        for (const std::shared_ptr<ui::View>& platformView : view->getViewList())
            playgroundView->addSubview(platformView);
        return view;
    }

    // The window's picture (see renderWindow).
    std::shared_ptr<const gfx::Image> render(const std::string& name) { return renderWindow(host, name); }

    host::HeadlessHost host;
    std::shared_ptr<PlaygroundView> playgroundView;
};

// The area the game's playground screens give their playground view to play in (its spacing
// rectangle): below the buttons of the top bar and above the progression bar, on a phone and on a
// tablet.
inline core::Rect screenPlayArea(ui::Idiom idiom) {
    return idiom == ui::Idiom::Phone ? core::Rect{0, 40, 480, 240} : core::Rect{0, 100, 1024, 568};
}

// What the bars of a topic screen, laid over its playground view, leave uncovered of it: on a phone the
// top bars reach y 70, inside the play area; on a tablet no bar reaches the play area.
inline core::Rect screenUncoveredRect(ui::Idiom idiom) {
    return idiom == ui::Idiom::Phone ? core::Rect{0, 70, 480, 210} : core::Rect::null();
}

// Whether `drawn` lies inside `area`, but for a hundredth of a point: what float arithmetic leaves of
// a layout that ends on an edge.
inline bool liesInside(const core::Rect& drawn, const core::Rect& area) {
    return area.insetBy(-0.01f, -0.01f).contains(drawn);
}

// Whether a pixel is ink: bright on the black window.
inline bool isInk(const gfx::Pixel& pixel) {
    return pixel.red + pixel.green + pixel.blue > 3 * 96;
}

// The pixels of ink inside `rect` (in points of a picture at scale 1).
inline int inkIn(const gfx::Image& image, const core::Rect& rect) {
    int count = 0;
    const core::Rect area = rect.integral();
    for (int y = int(area.minY()); y < int(area.maxY()); ++y) {
        for (int x = int(area.minX()); x < int(area.maxX()); ++x) {
            if (x >= 0 && y >= 0 && x < image.pixelWidth() && y < image.pixelHeight() &&
                isInk(image.bitmap().pixel(x, y)))
                ++count;
        }
    }
    return count;
}

// The pixels of ink outside `rect`.
inline int inkOutside(const gfx::Image& image, const core::Rect& rect) {
    return inkIn(image, {0, 0, float(image.pixelWidth()), float(image.pixelHeight())}) - inkIn(image, rect);
}

// Whether a pixel differs clearly between two pictures (a faint difference is the soft edge of a glyph,
// not ink).
inline bool inkChanged(const gfx::Pixel& a, const gfx::Pixel& b) {
    constexpr int kInkChange = 3 * 48;
    return std::abs(a.red - b.red) + std::abs(a.green - b.green) + std::abs(a.blue - b.blue) >= kInkChange;
}

// The box, in points, of the pixels that differ clearly between two pictures of the window, looked for
// within `area` (in points); null when none does.
inline core::Rect changedBetween(const gfx::Image& before, const gfx::Image& after, const core::Rect& area) {
    const float scale = before.scale();
    const core::Rect pixels =
        core::Rect{area.minX() * scale, area.minY() * scale, area.width() * scale, area.height() * scale}
            .integral()
            .intersected({0, 0, float(before.pixelWidth()), float(before.pixelHeight())});
    int minX = before.pixelWidth(), minY = before.pixelHeight(), maxX = -1, maxY = -1;
    for (int y = int(pixels.minY()); !pixels.isNull() && y < int(pixels.maxY()); ++y) {
        for (int x = int(pixels.minX()); x < int(pixels.maxX()); ++x) {
            if (!inkChanged(before.bitmap().pixel(x, y), after.bitmap().pixel(x, y)))
                continue;
            minX = std::min(minX, x);
            minY = std::min(minY, y);
            maxX = std::max(maxX, x);
            maxY = std::max(maxY, y);
        }
    }
    if (maxX < 0)
        return core::Rect::null();
    return {minX / scale, minY / scale, (maxX + 1 - minX) / scale, (maxY + 1 - minY) / scale};
}

// The window's picture with `views` hidden; they are shown again as they were.
inline std::shared_ptr<const gfx::Image>
screenshotWithout(host::HeadlessHost& host, const std::vector<std::shared_ptr<ui::View>>& views) {
    std::vector<bool> wasHidden;
    for (const std::shared_ptr<ui::View>& view : views) {
        wasHidden.push_back(view->isHidden());
        view->setHidden(true);
    }
    std::shared_ptr<const gfx::Image> hidden = host.screenshot();
    for (size_t i = 0; i < views.size(); ++i)
        views[i]->setHidden(wasHidden[i]);
    return hidden;
}

// The boxes, in the window's points, of what each group of views draws: what changes when the group is
// hidden, on any background and wherever their frames overlap other views' frames, looked for around
// the frames as far again as half their height. Null for a group that draws nothing.
inline std::vector<core::Rect> inkDrawnBy(host::HeadlessHost& host,
                                          const std::vector<std::vector<std::shared_ptr<ui::View>>>& groups) {
    const std::shared_ptr<const gfx::Image> shown = host.screenshot();
    std::vector<core::Rect> boxes;
    for (const std::vector<std::shared_ptr<ui::View>>& views : groups) {
        core::Rect around = core::Rect::null();
        for (const std::shared_ptr<ui::View>& view : views)
            around = around.united(view->convertRectToView(view->bounds(), nullptr));
        const std::shared_ptr<const gfx::Image> hidden = screenshotWithout(host, views);
        boxes.push_back(around.isNull()
                            ? around
                            : changedBetween(*shown, *hidden,
                                             around.insetBy(-around.height() / 2, -around.height() / 2)));
    }
    return boxes;
}

// Whether the ink of two groups of views stands apart pixel by pixel, not merely box by box: no pixel
// that changes when the first group is hidden lies on or beside one that changes when the second is.
inline ::testing::AssertionResult inkApart(host::HeadlessHost& host,
                                           const std::vector<std::shared_ptr<ui::View>>& one,
                                           const std::vector<std::shared_ptr<ui::View>>& other) {
    const std::shared_ptr<const gfx::Image> shown = host.screenshot();
    const std::shared_ptr<const gfx::Image> withoutOne = screenshotWithout(host, one);
    const std::shared_ptr<const gfx::Image> withoutOther = screenshotWithout(host, other);
    const int width = shown->pixelWidth();
    const int height = shown->pixelHeight();
    const auto inkOf = [&](const gfx::Image& without, int x, int y) {
        return x >= 0 && y >= 0 && x < width && y < height &&
               inkChanged(shown->bitmap().pixel(x, y), without.bitmap().pixel(x, y));
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!inkOf(*withoutOne, x, y))
                continue;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    if (inkOf(*withoutOther, x + dx, y + dy))
                        return ::testing::AssertionFailure() << "ink meets at pixel " << x << ", " << y;
                }
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// Whether what each named group of views draws (`inkDrawnBy`) keeps clear of what every other draws.
inline ::testing::AssertionResult
drawnApart(host::HeadlessHost& host,
           const std::vector<std::pair<std::string, std::vector<std::shared_ptr<ui::View>>>>& groups) {
    std::vector<std::vector<std::shared_ptr<ui::View>>> views;
    for (const auto& group : groups)
        views.push_back(group.second);
    const std::vector<core::Rect> inks = inkDrawnBy(host, views);
    for (size_t i = 0; i < groups.size(); ++i) {
        for (size_t j = i + 1; j < groups.size(); ++j) {
            if (inks[i].intersects(inks[j]))
                return ::testing::AssertionFailure() << groups[i].first << " on " << groups[j].first;
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace zm::testing

namespace zm::testing {

// What a person would call a legible drawing of an expression view: every label that shows has ink
// inside its frame, no label covers much of another, and nothing is drawn away from the expression.
inline ::testing::AssertionResult isLegible(const gfx::Image& image, const ExprView& view) {
    std::vector<std::shared_ptr<GenericLabel>> labels;
    core::Rect extent = core::Rect::null();
    for (const std::shared_ptr<ui::View>& platformView : view.getViewList()) {
        if (platformView->alpha() <= 0)
            continue;
        extent = extent.united(platformView->frame());
        if (auto label = std::dynamic_pointer_cast<GenericLabel>(platformView)) {
            if (!label->text().empty())
                labels.push_back(label);
        } else if (inkIn(image, platformView->frame()) == 0) {
            return ::testing::AssertionFailure() << "a view at " << platformView->frame().minX() << ", "
                                                 << platformView->frame().minY() << " draws nothing";
        }
    }
    if (labels.empty())
        return ::testing::AssertionFailure() << "no label shows";
    for (size_t i = 0; i < labels.size(); ++i) {
        const core::Rect frame = labels[i]->frame();
        if (inkIn(image, frame) == 0)
            return ::testing::AssertionFailure() << "label \"" << labels[i]->text() << "\" draws nothing";
        for (size_t j = i + 1; j < labels.size(); ++j) {
            // A raised exponent may reach into the gap after its term: a corner, never a quarter.
            const core::Rect other = labels[j]->frame();
            const core::Rect overlap = frame.intersected(other);
            const float smaller = std::min(frame.width() * frame.height(), other.width() * other.height());
            if (!overlap.isNull() && overlap.width() * overlap.height() > smaller / 4)
                return ::testing::AssertionFailure() << "labels \"" << labels[i]->text() << "\" and \""
                                                     << labels[j]->text() << "\" overlap";
        }
    }
    const int inside = inkIn(image, extent.insetBy(-10, -10));
    const int everywhere = inkIn(image, {0, 0, float(image.pixelWidth()), float(image.pixelHeight())});
    if (inside != everywhere)
        return ::testing::AssertionFailure()
               << everywhere - inside << " pixels of ink away from the expression";
    return ::testing::AssertionSuccess();
}

} // namespace zm::testing
