/*
 * Implements the scroll view. The content offset is the bounds' origin, and every change goes
 * through applyOffset, which tells the delegate. A private pan recogniser reports to panned, which
 * runs beginDrag, drag and endDrag. When the finger lifts, endDrag picks one of four ends: rest,
 * glide, coast or steer. It asks targetContentOffset first, then hands the movement to Motion,
 * which calls applyOffset each frame and arrived at the end. The recogniser keeps a weak pointer
 * to its view, so setUp has to run after the view is held by a shared_ptr.
 */
#include "platform/ui/ScrollView.h"

#include "platform/ui/Outlets.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/ScrollViewParts.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// A page snap goes to the neighbouring page from this speed on, else to the nearest page.
constexpr float pageFlickSpeed = 300;
// Past an edge the content follows the finger at this share of its movement.
constexpr float rubberBand = 0.5f;
// Seconds the indicators stay after flashScrollIndicators when nothing is moving.
constexpr double indicatorFadeDelay = 0.5;

} // namespace

// Empty defaults, so a delegate overrides only the calls it needs.
void ScrollViewDelegate::scrollViewDidScroll(ScrollView&) {}

void ScrollViewDelegate::scrollViewWillBeginDragging(ScrollView&) {}

void ScrollViewDelegate::scrollViewDidEndDragging(ScrollView&, bool) {}

void ScrollViewDelegate::scrollViewDidEndDecelerating(ScrollView&) {}

void ScrollViewDelegate::scrollViewDidEndScrollingAnimation(ScrollView&) {}

// Drags the content; it begins only along an axis the content can scroll in, so that a drag across a
// horizontal strip leaves the finger to what lies under it.
class ScrollView::Pan : public PanGestureRecognizer {
public:
    // The constructor is private, so the factory uses new rather than make_shared.
    static std::shared_ptr<Pan> create(const std::shared_ptr<ScrollView>& owner) {
        return std::shared_ptr<Pan>(new Pan(owner));
    }

protected:
    // The larger component of the movement picks the axis, and a tie counts as horizontal. For
    // example, in a 300-wide strip with 900-wide content and no extra height, a movement of (5,
    // 70) asks scrollsVertically, gets false, and the recogniser fails. Once the owner is gone, no
    // pan begins.
    bool canBegin(core::Point movement) const override {
        const std::shared_ptr<ScrollView> owner = m_owner.lock();
        if (!owner)
            return false;
        return std::abs(movement.x) >= std::abs(movement.y) ? owner->scrollsHorizontally()
                                                            : owner->scrollsVertically();
    }

private:
    // The action holds the view weakly because the view owns this recogniser, and a strong pointer
    // would keep both alive.
    explicit Pan(const std::shared_ptr<ScrollView>& owner)
        : PanGestureRecognizer([owner = std::weak_ptr<ScrollView>(owner)](GestureRecognizer&) {
            if (const std::shared_ptr<ScrollView> scrollView = owner.lock())
                scrollView->panned();
        })
        , m_owner(owner) {}

    std::weak_ptr<ScrollView> m_owner;
};

std::shared_ptr<ScrollView> ScrollView::create(const core::Rect& frame) {
    // setUp needs the view already owned by a shared_ptr, which the constructor cannot give it.
    auto scrollView = std::shared_ptr<ScrollView>(new ScrollView(frame));
    setUp(scrollView);
    return scrollView;
}

ScrollView::ScrollView(const core::Rect& frame)
    : View(frame)
    , m_motion(std::make_unique<Motion>(*this))
    , m_indicators(std::make_unique<Indicators>(layer())) {
    setClipsToBounds(true);
}

ScrollView::~ScrollView() = default;

void ScrollView::setUp(const std::shared_ptr<ScrollView>& scrollView) {
    scrollView->m_pan = Pan::create(scrollView);
    // The recogniser starts with the view's current delay setting, and setDelaysContentTouches
    // keeps the two in step after that.
    scrollView->m_pan->setDelaysTouchesBegan(scrollView->m_delaysContentTouches, kContentTouchDelay);
    scrollView->addGestureRecognizer(scrollView->m_pan);
}

void ScrollView::setContentSize(core::Size size) {
    // Negative sizes count as zero.
    m_contentSize = {std::max(0.0f, size.width), std::max(0.0f, size.height)};
    m_indicators->place(*this);
}

void ScrollView::setContentInset(const EdgeInsets& insets) {
    m_contentInset = insets;
    m_indicators->place(*this);
}

core::Point ScrollView::minimumContentOffset() const {
    return {-m_contentInset.left, -m_contentInset.top};
}

// std::max keeps the maximum at or above the minimum when the content fits, so the later
// std::clamp calls always get low <= high. Example: content 900 wide, right inset 10 and bounds
// 300 wide give 900 + 10 - 300 = 610.
core::Point ScrollView::maximumContentOffset() const {
    const core::Point low = minimumContentOffset();
    const core::Size size = bounds().size;
    return {std::max(low.x, m_contentSize.width + m_contentInset.right - size.width),
            std::max(low.y, m_contentSize.height + m_contentInset.bottom - size.height)};
}

core::Point ScrollView::clamped(core::Point offset) const {
    const core::Point low = minimumContentOffset();
    const core::Point high = maximumContentOffset();
    return {std::clamp(offset.x, low.x, high.x), std::clamp(offset.y, low.y, high.y)};
}

bool ScrollView::scrollsHorizontally() const {
    // alwaysBounceHorizontal lets the axis scroll even when its range is empty.
    return m_scrollEnabled &&
           (m_alwaysBounceHorizontal || maximumContentOffset().x > minimumContentOffset().x);
}

bool ScrollView::scrollsVertically() const {
    return m_scrollEnabled && (m_alwaysBounceVertical || maximumContentOffset().y > minimumContentOffset().y);
}

void ScrollView::setContentOffset(core::Point offset, bool animated) {
    // Stopping first keeps a running glide or coast from overwriting the new offset on its next
    // frame. An animated call to the current offset falls through to applyOffset, which does
    // nothing, so no arrival is reported.
    stopMotion();
    if (animated && offset != contentOffset()) {
        m_indicators->show();
        glide(offset, scrolling::glideDuration, Arrival::ScrollingAnimation);
        return;
    }
    applyOffset(offset);
}

// bounds() starts at the content offset, so the inset visible rectangle is already in content
// coordinates. Case 1: if the rect starts before the visible area or is wider than it, its minimum
// edge is aligned to the visible minimum. Case 2: if it only ends past the visible area, its
// maximum edge is aligned to the visible maximum. Example: offset 0, visible 0 to 300, rect 350 to
// 400 gives 0 + 400 - 300 = 100.
void ScrollView::scrollRectToVisible(const core::Rect& rect, bool animated) {
    const core::Rect visible = m_contentInset.inset(bounds());
    const core::Rect wanted = rect.standardized();
    auto axis = [](float offset, float wantedMin, float wantedMax, float visibleMin, float visibleMax) {
        if (wantedMin < visibleMin || wantedMax - wantedMin > visibleMax - visibleMin)
            return offset + wantedMin - visibleMin;
        if (wantedMax > visibleMax)
            return offset + wantedMax - visibleMax;
        return offset;
    };
    const core::Point offset = contentOffset();
    // Clamping keeps the result within limits: a rect beyond the content ends at the far corner.
    setContentOffset(clamped({axis(offset.x, wanted.minX(), wanted.maxX(), visible.minX(), visible.maxX()),
                              axis(offset.y, wanted.minY(), wanted.maxY(), visible.minY(), visible.maxY())}),
                     animated);
}

void ScrollView::setScrollEnabled(bool enabled) {
    m_scrollEnabled = enabled;
    m_pan->setEnabled(enabled);
}

void ScrollView::setDelaysContentTouches(bool delays) {
    m_delaysContentTouches = delays;
    m_pan->setDelaysTouchesBegan(delays, kContentTouchDelay);
}

void ScrollView::setCanCancelContentTouches(bool cancels) {
    m_canCancelContentTouches = cancels;
    m_pan->setCancelsTouchesInView(cancels);
}

void ScrollView::flashScrollIndicators() {
    m_indicators->place(*this);
    m_indicators->show();
    // While a drag or motion runs, the indicators fade later, when the content comes to rest.
    if (!m_dragging && !m_motion->isRunning())
        m_indicators->fade(indicatorFadeDelay);
}

bool ScrollView::isShowingScrollIndicator() const {
    return m_indicators->isShowing();
}

void ScrollView::connectOutlets(Outlets& outlets) {
    outlets.weak("delegate", m_delegate);
    View::connectOutlets(outlets);
}

void ScrollView::contentOffsetDidChange() {}

core::Point ScrollView::targetContentOffset(core::Point proposed, core::Point) {
    return proposed;
}

void ScrollView::didAddSubview(View& subview) {
    View::didAddSubview(subview);
    // Subviews added later would cover the bars, so they are moved back on top.
    m_indicators->raise(layer());
}

void ScrollView::layoutSubviews() {
    View::layoutSubviews();
    m_indicators->place(*this);
}

void ScrollView::applyOffset(core::Point offset) {
    // Repeated offsets are ignored, so the delegate hears only real changes.
    if (offset == contentOffset())
        return;
    // Holds the view alive even if the delegate releases it during the callback.
    const std::shared_ptr<View> keep = shared_from_this();
    setBounds({offset, bounds().size});
    m_indicators->place(*this);
    contentOffsetDidChange();
    if (const std::shared_ptr<ScrollViewDelegate> delegate = m_delegate.lock())
        delegate->scrollViewDidScroll(*this);
}

void ScrollView::glide(core::Point target, double duration, Arrival arrival) {
    // Only post-drag motion counts as decelerating. Animated setContentOffset uses
    // ScrollingAnimation and leaves isDecelerating false.
    if (arrival == Arrival::Decelerating)
        m_decelerating = true;
    m_motion->glide(target, duration, arrival);
}

void ScrollView::arrived(Arrival arrival) {
    const std::shared_ptr<View> keep = shared_from_this();
    // The indicators fade as soon as any motion arrives.
    m_indicators->fade(0);
    if (arrival == Arrival::Decelerating) {
        m_decelerating = false;
        if (const std::shared_ptr<ScrollViewDelegate> delegate = m_delegate.lock())
            delegate->scrollViewDidEndDecelerating(*this);
    } else if (const std::shared_ptr<ScrollViewDelegate> delegate = m_delegate.lock()) {
        delegate->scrollViewDidEndScrollingAnimation(*this);
    }
}

void ScrollView::stopMotion() {
    m_motion->stop();
    m_decelerating = false;
}

void ScrollView::panned() {
    switch (m_pan->state()) {
    case GestureState::Began:
        beginDrag();
        break;
    case GestureState::Changed:
        drag();
        break;
    case GestureState::Ended:
    case GestureState::Cancelled:
        endDrag();
        break;
    // Other states, such as a failed pan, leave the content alone.
    default:
        break;
    }
}

void ScrollView::beginDrag() {
    const std::shared_ptr<View> keep = shared_from_this();
    // Stopping any glide or coast lets the finger catch moving content. The start offset is
    // recorded because the translation is measured from where the pan began.
    stopMotion();
    m_dragging = true;
    m_dragStartOffset = contentOffset();
    m_indicators->place(*this);
    m_indicators->show();
    if (const std::shared_ptr<ScrollViewDelegate> delegate = m_delegate.lock())
        delegate->scrollViewWillBeginDragging(*this);
}

void ScrollView::drag() {
    if (!m_dragging)
        return;
    const core::Point moved = m_pan->translationInView(this);
    const core::Point low = minimumContentOffset();
    const core::Point high = maximumContentOffset();
    // The content moves against the finger. Past an edge, a bouncing view shows rubberBand of the
    // overshoot; otherwise the content stops at the edge. Example: start 0, finger moved +60, raw
    // -60, edge 0, result -30.
    auto follow = [this](float start, float translation, float low, float high) {
        const float raw = start - translation;
        if (raw >= low && raw <= high)
            return raw;
        const float edge = raw < low ? low : high;
        return m_bounces ? edge + (raw - edge) * rubberBand : edge;
    };
    applyOffset(
        {scrollsHorizontally() ? follow(m_dragStartOffset.x, moved.x, low.x, high.x) : contentOffset().x,
         scrollsVertically() ? follow(m_dragStartOffset.y, moved.y, low.y, high.y) : contentOffset().y});
}

// Pages are the view's own size. An axis with zero size keeps its offset, which avoids dividing by
// zero.
core::Point ScrollView::pageTarget(core::Point velocity) const {
    const core::Size page = bounds().size;
    auto axis = [](float offset, float start, float size, float speed, float low, float high) {
        if (size <= 0)
            return offset;
        const float startPage = std::round(start / size);
        float target = std::round(offset / size);
        // Case 1: above pageFlickSpeed the target is the next page past the offset in the
        // content's direction; without that speed, it is the nearest page. Case 2: either way, the
        // target stays within one page of the page where the drag started. Example: started on
        // page 1 at 300, offset 320, speed 600 gives floor(320 / 300) + 1 = 2, so 600.
        if (speed > pageFlickSpeed)
            target = std::floor(offset / size) + 1;
        else if (speed < -pageFlickSpeed)
            target = std::ceil(offset / size) - 1;
        target = std::clamp(target, startPage - 1, startPage + 1);
        return std::clamp(target * size, low, high);
    };
    const core::Point offset = contentOffset();
    const core::Point low = minimumContentOffset();
    const core::Point high = maximumContentOffset();
    return {axis(offset.x, m_dragStartOffset.x, page.width, velocity.x, low.x, high.x),
            axis(offset.y, m_dragStartOffset.y, page.height, velocity.y, low.y, high.y)};
}

void ScrollView::endDrag() {
    if (!m_dragging)
        return;
    const std::shared_ptr<View> keep = shared_from_this();
    // Cleared before the delegate runs. A Cancelled pan ends the drag here too.
    m_dragging = false;
    // The content moves against the finger.
    const core::Point fingerVelocity = m_pan->velocityInView(this);
    core::Point velocity{scrollsHorizontally() ? -fingerVelocity.x : 0,
                         scrollsVertically() ? -fingerVelocity.y : 0};
    const core::Point offset = contentOffset();
    if (!m_bounces) {
        // Content held at an edge does not flick against it.
        const core::Point low = minimumContentOffset();
        const core::Point high = maximumContentOffset();
        if ((offset.x <= low.x && velocity.x < 0) || (offset.x >= high.x && velocity.x > 0))
            velocity.x = 0;
        if ((offset.y <= low.y && velocity.y < 0) || (offset.y >= high.y && velocity.y > 0))
            velocity.y = 0;
    }
    enum class Then { Rest, Glide, Coast, Steer } then = Then::Rest;
    // An offset past the limits gives a target inside them, so the Glide below is a spring back.
    core::Point target = clamped(offset);
    if (m_pagingEnabled) {
        target = pageTarget(velocity);
        then = target != offset ? Then::Glide : Then::Rest;
    } else if (target != offset) {
        then = Then::Glide;
    } else if (std::hypot(velocity.x, velocity.y) >= kFlickSpeed) {
        then = Then::Coast;
        target = clamped(Motion::coastEnd(offset, velocity));
    }
    // The subclass's answer is clamped. A different answer becomes Steer, or Rest when it equals
    // the current offset.
    if (const core::Point chosen = clamped(targetContentOffset(target, velocity)); chosen != target) {
        target = chosen;
        then = target != offset ? Then::Steer : Then::Rest;
    }
    // Other ends fade the indicators in arrived.
    if (then == Then::Rest)
        m_indicators->fade(0);
    if (const std::shared_ptr<ScrollViewDelegate> delegate = m_delegate.lock())
        delegate->scrollViewDidEndDragging(*this, then != Then::Rest);
    // A delegate that restarted a drag or an animation during the callback keeps control.
    if (m_dragging || m_motion->isRunning())
        return; // the delegate moved the content itself
    switch (then) {
    case Then::Rest:
        break;
    case Then::Glide:
        glide(target, m_pagingEnabled ? scrolling::glideDuration : scrolling::springBackDuration,
              Arrival::Decelerating);
        break;
    case Then::Coast:
        // Set here because coasting does not go through glide.
        m_decelerating = true;
        m_motion->coast(velocity);
        break;
    case Then::Steer: {
        const core::Point way{target.x - offset.x, target.y - offset.y};
        const float distance = std::hypot(way.x, way.y);
        // Distance is non-zero because Steer requires target != offset. speedAlong is the
        // velocity's component toward the target, and zero or negative means a spring back.
        // Example: a way of (200, 0) at (800, 0) gives 3 × 200 / 800 = 0.75 s.
        const float speedAlong = (velocity.x * way.x + velocity.y * way.y) / distance;
        glide(target, Motion::glideDurationLeavingAt(distance, speedAlong), Arrival::Decelerating);
        break;
    }
    }
}

} // namespace ui
