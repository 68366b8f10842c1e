/*
 * Builds and refreshes the bubble layer. reset removes the current bubbles, records the size and
 * reads BubbleTuning from the standard user defaults. It adds the tuned number of bubbles,
 * scatters them, then replaces the animator and the two tilt effects. layoutSubviews calls reset
 * again only when the size has changed. Every random number comes through drawBelow, so the draws
 * run in a fixed order. For each bubble the side comes before the alpha, then the x before the y,
 * and in pushBubbles the direction comes before the strength.
 */
#include "shell/container/BubbleView.h"

#include "platform/core/Random.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/DynamicAnimator.h"
#include "platform/ui/ImageView.h"
#include "shell/app/Bundle.h"
#include "shell/container/BubbleTuning.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace zm {

namespace {

// A fresh draw modulo `bound`; 0 when the tuning keys leave an empty range.
std::int64_t drawBelow(std::int64_t bound) {
    // The draw is taken even when the bound is empty, so a scripted random source stays in step.
    // An unsigned 32-bit value widened to 64 bits is never negative, so draw % bound lies from 0
    // to bound-1: 501 % 500 = 1.
    const std::int64_t draw = core::randomU32();
    return bound > 0 ? draw % bound : 0;
}

// A symmetric range: a tuning of 50 gives -50 to 50.
std::shared_ptr<ui::MotionEffect> tiltEffect(std::string keyPath, ui::MotionEffect::Axis axis,
                                             std::int64_t range) {
    const auto extent = static_cast<float>(range);
    return std::make_shared<ui::MotionEffect>(ui::MotionEffect{std::move(keyPath), axis, -extent, extent});
}

} // namespace

std::shared_ptr<BubbleView> BubbleView::create(const core::Rect& frame) {
    std::shared_ptr<BubbleView> view(new BubbleView(frame));
    // Filling the layer here means create never hands out an empty one.
    view->reset();
    return view;
}

BubbleView::BubbleView(const core::Rect& frame)
    : View(frame) {
    // Resizing with the superview changes the bounds, and layoutSubviews turns that into a
    // rebuild.
    setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth | ui::AutoresizingMask::FlexibleHeight);
}

BubbleView::~BubbleView() = default;

void BubbleView::layoutSubviews() {
    if (bounds().size != m_builtSize)
        reset();
}

void BubbleView::reset() {
    for (const std::shared_ptr<ui::ImageView>& bubble : m_bubbles)
        bubble->removeFromSuperview();
    m_bubbles.clear();
    // Recorded before the bubbles are added, so layout passes caused by addSubview see the same
    // size and do not rebuild again.
    m_builtSize = bounds().size;

    const BubbleTuning tuning = BubbleTuning::read(core::UserDefaults::standard());
    for (std::int64_t i = 0; i < tuning.numberOfBubbles; ++i)
        addBubble();
    positionBubbles();

    // A fresh animator drops all earlier pushes, so every bubble starts at rest.
    m_animator = std::make_unique<ui::DynamicAnimator>();

    // Removing the old effects first keeps exactly two on the view after any number of resets.
    if (m_horiMotionEffect)
        removeMotionEffect(*m_horiMotionEffect);
    if (m_vertMotionEffect)
        removeMotionEffect(*m_vertMotionEffect);
    m_horiMotionEffect =
        tiltEffect("center.x", ui::MotionEffect::Axis::Horizontal, tuning.horizontalParallax);
    m_vertMotionEffect = tiltEffect("center.y", ui::MotionEffect::Axis::Vertical, tuning.verticalParallax);
    addMotionEffect(m_horiMotionEffect);
    addMotionEffect(m_vertMotionEffect);
}

void BubbleView::addBubble() {
    const BubbleTuning tuning = BubbleTuning::read(core::UserDefaults::standard());

    // The later bubbles, past the tuned share, take the second level.
    const double share = double(m_bubbles.size() + 1) / double(tuning.numberOfBubbles) * 100;
    const core::Value& level = share >= double(tuning.blurPercentage) ? tuning.blurLevel2 : tuning.blurLevel;
    // Levels are labels: a second level that equals the first shows the first level's image.
    const char* image = level == tuning.blurLevel ? "bokehBlur17" : "bokehBlur3";

    const auto side = static_cast<float>(
        std::max<std::int64_t>(0, tuning.minRadius + drawBelow(tuning.maxRadius - tuning.minRadius)));
    std::shared_ptr<ui::ImageView> bubble = ui::ImageView::create({0, 0, side, side});
    bubble->setImage(imageNamed(image));
    // Alpha in hundredths: minAlpha plus a draw below the span. With minAlpha 0, a draw of 7 gives
    // 0.07; with minAlpha 30 above maxAlpha 10, the alpha is 0.3.
    bubble->setAlpha(float(drawBelow(tuning.maxAlpha - tuning.minAlpha)) / 100 +
                     float(tuning.minAlpha) / 100);
    addSubview(bubble);
    m_bubbles.push_back(std::move(bubble));
}

std::shared_ptr<const gfx::Image> BubbleView::bubbleImage() {
    // Loaded once and cached; setBubbleImage replaces the cached image.
    if (!m_bubbleImage)
        m_bubbleImage = imageNamed("bokeh@2x.png");
    return m_bubbleImage;
}

void BubbleView::positionBubbles() {
    const float halfWidth = bounds().width() / 2;
    const float halfHeight = bounds().height() / 2;
    const std::array<core::Point, 4> quarters = {core::Point{0, 0}, core::Point{halfWidth, 0},
                                                 core::Point{0, halfHeight},
                                                 core::Point{halfWidth, halfHeight}};
    for (size_t i = 0; i < m_bubbles.size(); ++i) {
        // Bubble i goes to quarter i mod 4: top-left, top-right, bottom-left, bottom-right.
        const core::Point origin = quarters[i % quarters.size()];
        // Offsets below the floored half size keep each centre inside its quarter: in a 1000 x 600
        // layer, draws 501 and 299 for the second bubble give (500 + 1, 299). On a 1 x 1 layer
        // both bounds are 0, so every centre sits on its quarter's corner.
        const auto x = float(drawBelow(std::int64_t(std::floor(halfWidth))));
        const auto y = float(drawBelow(std::int64_t(std::floor(halfHeight))));
        m_bubbles[i]->setCenter({origin.x + x, origin.y + y});
    }
}

void BubbleView::pushBubbles() {
    const core::Rect& area = bounds();
    const core::Point middle{area.midX(), area.midY()};
    for (const std::shared_ptr<ui::ImageView>& bubble : m_bubbles) {
        // A direction in hundredths of a turn, so a draw of 25 is a quarter turn. The draw is
        // taken even for a stray, whose angle is then replaced.
        auto angle = float(double(drawBelow(100)) * 2 * std::numbers::pi / 100);
        const core::Point center = bubble->center();
        if (!area.contains(center))
            angle = std::atan2(middle.y - center.y, middle.x - center.x);
        const core::Size size = bubble->bounds().size;
        // Strength grows with the bubble's area and a factor from 0.5 to 0.9: a 100 x 100 bubble
        // with a draw of 4 gets 0.1 x 0.9 = 0.09.
        const float magnitude = size.width * size.height / 100'000 * (0.5f + float(drawBelow(5)) / 10);
        m_animator->addPush(bubble, angle, magnitude);
    }
}

} // namespace zm
