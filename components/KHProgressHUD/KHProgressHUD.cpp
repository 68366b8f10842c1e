/*
 * A full-screen overlay view that shows a rounded panel holding an optional indicator, a label and
 * a details label, with grace and minimum show times and an optional fade or zoom. Its settings
 * live in one mutex-guarded Properties struct, so they can be read and written from any thread.
 * Setters that affect what is shown call changed(), which runs updateUI on the main thread, either
 * at once or by posting. show and hide may defer through timers, then call showUsingAnimation or
 * hideUsingAnimation; hiding ends in done(), which tells the delegate and may remove the overlay.
 * layoutSubviews centres the stacked contents and sizes the panel subview.
 */
#include "components/KHProgressHUD/KHProgressHUD.h"

#include "components/KHProgressHUD/KHRoundProgressView.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/MainLoop.h"
#include "platform/core/Thread.h"
#include "platform/core/Timer.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Text.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zm {

namespace {

// Seconds taken by the fade and zoom in both showUsingAnimation and hideUsingAnimation.
constexpr double kAnimationDuration = 0.30;
// Radius of each of the four quarter arcs in Panel::draw.
constexpr float kPanelCornerRadius = 10;
// Between the indicator, the label and the details label.
constexpr float kContentSpacing = 4;

// Rounds positions to whole units, so an odd gap does not centre a view on a half unit: (100 - 45)
// / 2 = 27.5 becomes 28.
float nearest(float value) {
    return std::round(value);
}

// Seconds on the current clock; show records it and hide subtracts it to learn how long the
// overlay has been visible.
double mediaTime() {
    return core::currentClock()->mediaTime();
}

bool onMainThread() {
    return core::DispatchQueue::main()->isCurrent();
}

// The frame is only a starting value, because layoutSubviews replaces it. Font shrinking is off so
// that the size measured in layoutSubviews matches what is drawn.
std::shared_ptr<ui::Label> makeLabel(const core::Rect& frame, const gfx::Font& font) {
    auto label = ui::Label::create(frame);
    label->setAdjustsFontSizeToFitWidth(false);
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setBackgroundColor(core::Color::clear());
    label->setTextColor(core::Color::white());
    label->setFont(font);
    return label;
}

// Only the width is clipped and the height is kept: {300, 20} with a maxWidth of 240 gives {240,
// 20}.
core::Size clippedTo(core::Size size, float maxWidth) {
    return {std::min(size.width, maxWidth), size.height};
}

} // namespace

// The rounded panel under the indicator and the labels. It is a view of its own, as large as it shows:
// the overlay covers the whole screen, and drawing the panel there would cost a screenful of pixels
// (twelve megabytes on a tablet at scale 2) at every show.
class KHProgressHUD::Panel : public ui::View {
public:
    // The constructor is protected, so new is called here rather than through make_shared.
    static std::shared_ptr<Panel> create() { return std::shared_ptr<Panel>(new Panel); }

    // The colour is used only in draw, so the view is marked for redisplay.
    void setColor(core::Color color) {
        m_color = color;
        setNeedsDisplay();
    }

protected:
    // Starts with an empty frame, which layoutSubviews sets. The clear background leaves the
    // corners outside the path transparent.
    Panel()
        : View({}) {
        setUserInteractionEnabled(false);
        setBackgroundColor(core::Color::clear());
        setContentMode(ui::ContentMode::Redraw);
    }

    // Traces a rounded rectangle clockwise from the top edge, one quarter arc per corner. For a
    // 100 by 60 box at the origin with r = 10, the arc centres are (90, 10), (90, 50), (10, 50)
    // and (10, 10).
    void draw(gfx::Canvas& canvas) override {
        const core::Rect box = bounds();
        constexpr float pi = std::numbers::pi_v<float>;
        constexpr float r = kPanelCornerRadius;
        gfx::Path path;
        path.moveTo({box.minX() + r, box.minY()});
        path.addArc({box.maxX() - r, box.minY() + r}, r, 3 * pi / 2, 2 * pi, true);
        path.addArc({box.maxX() - r, box.maxY() - r}, r, 0, pi / 2, true);
        path.addArc({box.minX() + r, box.maxY() - r}, r, pi / 2, pi, true);
        path.addArc({box.minX() + r, box.minY() + r}, r, pi, 3 * pi / 2, true);
        path.close();
        canvas.setFillColor(m_color);
        canvas.fillPath(path);
    }

private:
    core::Color m_color;
};

// Every overlay is owned by a shared_ptr from the start, which self() and the timer callbacks
// depend on.
std::shared_ptr<KHProgressHUD> KHProgressHUD::create(const core::Rect& frame) {
    return std::shared_ptr<KHProgressHUD>(new KHProgressHUD(frame));
}

// A null view gives an empty frame. The orientation rotation is applied only when the view is a
// Window. The overlay is not added to the view here.
std::shared_ptr<KHProgressHUD> KHProgressHUD::create(const ui::View* view) {
    auto hud = create(view ? view->bounds() : core::Rect{});
    if (dynamic_cast<const ui::Window*>(view))
        hud->setTransformForCurrentOrientation(false);
    return hud;
}

// Alpha 0 keeps the overlay invisible until show. The panel is added first so that it lies beneath
// the labels and the indicator that updateIndicators adds afterwards.
KHProgressHUD::KHProgressHUD(const core::Rect& frame)
    : View(frame) {
    setUserInteractionEnabled(false);
    setAutoresizingMask(ui::AutoresizingMask::FlexibleLeftMargin | ui::AutoresizingMask::FlexibleRightMargin |
                        ui::AutoresizingMask::FlexibleTopMargin | ui::AutoresizingMask::FlexibleBottomMargin);
    setBackgroundColor(core::Color::clear());
    setAlpha(0);
    setContentMode(ui::ContentMode::Redraw);

    m_panel = Panel::create();
    addSubview(m_panel);
    m_label = makeLabel(bounds(), m_properties.labelFont);
    m_detailsLabel = makeLabel(bounds(), m_properties.detailsLabelFont);
    m_detailsLabel->setNumberOfLines(0);
    addSubview(m_label);
    addSubview(m_detailsLabel);
    updateIndicators();

    // On a rotation, an overlay inside a Window turns with the device; in any other superview it
    // only refits that view's bounds.
    m_orientationObservation = core::NotificationCenter::defaultCenter().addObserver(
        std::string(ui::deviceOrientationDidChangeNotification), nullptr,
        [this](const core::Notification&) {
            if (!superview())
                return;
            if (dynamic_cast<ui::Window*>(superview())) {
                setTransformForCurrentOrientation(true);
            } else {
                setBounds(superview()->bounds());
                redraw();
            }
        });
}

// Stops any pending grace or minimum-show timer from firing after the overlay is gone.
KHProgressHUD::~KHProgressHUD() {
    if (m_graceTimer)
        m_graceTimer->invalidate();
    if (m_minShowTimer)
        m_minShowTimer->invalidate();
}

// Relies on the overlay being owned by a shared_ptr, which both create overloads ensure.
std::shared_ptr<KHProgressHUD> KHProgressHUD::self() {
    return std::static_pointer_cast<KHProgressHUD>(shared_from_this());
}

// Class operations.

std::shared_ptr<KHProgressHUD> KHProgressHUD::showHUDAddedTo(ui::View& view, bool animated) {
    // The overlay is added before show, so its first layout already fills the view.
    auto hud = create(&view);
    view.addSubview(hud);
    hud->show(animated);
    return hud;
}

// Acts on the topmost overlay only and marks it for removal, so it leaves the view once hidden.
// Returns false if the view has none.
bool KHProgressHUD::hideHUDForView(ui::View& view, bool animated) {
    const std::shared_ptr<KHProgressHUD> hud = HUDForView(view);
    if (!hud)
        return false;
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hide(animated);
    return true;
}

// Returns how many overlays were told to hide; an animated hide removes each one only after its
// fade.
int KHProgressHUD::hideAllHUDsForView(ui::View& view, bool animated) {
    const std::vector<std::shared_ptr<KHProgressHUD>> huds = allHUDsForView(view);
    for (const auto& hud : huds) {
        hud->setRemoveFromSuperViewOnHide(true);
        hud->hide(animated);
    }
    return int(huds.size());
}

// The last match in subview order is the one added most recently.
std::shared_ptr<KHProgressHUD> KHProgressHUD::HUDForView(const ui::View& view) {
    const std::vector<std::shared_ptr<KHProgressHUD>> huds = allHUDsForView(view);
    return huds.empty() ? nullptr : huds.back();
}

// Looks only at direct subviews; overlays nested deeper are not found.
std::vector<std::shared_ptr<KHProgressHUD>> KHProgressHUD::allHUDsForView(const ui::View& view) {
    std::vector<std::shared_ptr<KHProgressHUD>> huds;
    for (const auto& subview : view.subviews())
        if (auto hud = std::dynamic_pointer_cast<KHProgressHUD>(subview))
            huds.push_back(std::move(hud));
    return huds;
}

// Showing and hiding.

void KHProgressHUD::show(bool animated) {
    // The animation choice is stored so that timer callbacks use the most recent request. The show
    // count lets a hide's completion notice that a newer show has begun.
    m_useAnimation = animated;
    ++m_showCount;
    // An earlier hide waiting out the minimum show time must not hide this show.
    if (m_minShowTimer)
        m_minShowTimer->invalidate();
    // With a grace time, the overlay appears only if a task is still in progress when the timer
    // fires. A task that ends sooner is never shown, and a plain show without
    // setTaskInProgress(true) never appears at all.
    if (const float grace = graceTime(); grace > 0) {
        if (m_graceTimer)
            m_graceTimer->invalidate();
        m_graceTimer = core::Timer::schedule(
            core::fromSeconds(grace), core::Timer::Repeat::Once,
            [weak = std::weak_ptr(self())](core::Timer&) {
                const std::shared_ptr<KHProgressHUD> hud = weak.lock();
                if (hud && hud->taskInProgress()) {
                    hud->redraw();
                    hud->showUsingAnimation(hud->m_useAnimation);
                }
            });
        return;
    }
    redraw();
    showUsingAnimation(animated);
}

void KHProgressHUD::hide(bool animated) {
    m_useAnimation = animated;
    // A grace time still running must not show what is being hidden.
    if (m_graceTimer)
        m_graceTimer->invalidate();
    // A hide that comes too early waits out the remainder: with a minimum of 0.5 seconds and 0.2
    // already shown, the timer fires after 0.3 seconds.
    const float minimum = minShowTime();
    if (minimum > 0 && m_showStarted) {
        const double shown = mediaTime() - *m_showStarted;
        if (shown < minimum) {
            if (m_minShowTimer)
                m_minShowTimer->invalidate();
            m_minShowTimer = core::Timer::schedule(core::fromSeconds(minimum - shown), core::Timer::Repeat::Once,
                                                   [weak = std::weak_ptr(self())](core::Timer&) {
                                                       if (const auto hud = weak.lock())
                                                           hud->hideUsingAnimation(hud->m_useAnimation);
                                                   });
            return;
        }
    }
    hideUsingAnimation(animated);
}

// The weak pointer lets the overlay be released during the delay; the hide then does nothing.
void KHProgressHUD::hide(bool animated, double delay) {
    core::DispatchQueue::main()->after(core::fromSeconds(delay), [weak = std::weak_ptr(self()), animated] {
        if (const auto hud = weak.lock())
            hud->hide(animated);
    });
}

// Alpha is reset first so every show fades in from nothing. A zoom starts at 1.5 times the
// rotation transform and shrinks back to it. The start time is recorded for the minimum show time
// check in hide.
void KHProgressHUD::showUsingAnimation(bool animated) {
    setAlpha(0);
    if (!animated) {
        m_showStarted = mediaTime();
        setAlpha(1);
        return;
    }
    const bool zoom = animationType() == KHProgressHUDAnimation::Zoom;
    if (zoom)
        setTransform(core::AffineTransform::concat(m_rotationTransform, core::AffineTransform::makeScale(1.5f, 1.5f)));
    m_showStarted = mediaTime();
    ui::animate({.duration = kAnimationDuration}, [this, zoom] {
        setAlpha(1);
        if (zoom)
            setTransform(m_rotationTransform);
    });
}

// An animated hide happens only if a show is on record; otherwise the overlay vanishes at once.
// The completion holds a strong reference, so the overlay lives until the fade ends, and it calls
// done only if no show followed. The start time is cleared so a repeated hide takes the immediate
// path.
void KHProgressHUD::hideUsingAnimation(bool animated) {
    if (animated && m_showStarted) {
        const bool zoom = animationType() == KHProgressHUDAnimation::Zoom;
        ui::animate(
            {.duration = kAnimationDuration},
            [this, zoom] {
                if (zoom)
                    setTransform(core::AffineTransform::concat(m_rotationTransform,
                                                               core::AffineTransform::makeScale(0.5f, 0.5f)));
                setAlpha(0.02f);
            },
            [hud = self(), showCount = m_showCount](bool) {
                if (hud->m_showCount == showCount)
                    hud->done();
            });
    } else {
        setAlpha(0);
        done();
    }
    m_showStarted.reset();
}

// Both timers are stopped so that a pending grace show or deferred hide cannot follow this one.
void KHProgressHUD::done() {
    if (m_graceTimer)
        m_graceTimer->invalidate();
    if (m_minShowTimer)
        m_minShowTimer->invalidate();
    setAlpha(0);
    // Kept alive through the delegate's call and the removal.
    const std::shared_ptr<KHProgressHUD> keep = self();
    if (const std::shared_ptr<KHProgressHUDDelegate> listener = delegate())
        listener->hudWasHidden(*this);
    if (removeFromSuperViewOnHide())
        removeFromSuperview();
}

// Running a task.

void KHProgressHUD::showWhileExecuting(std::function<void()> task, bool animated) {
    // The flag is set before show so that a grace timer finds the task running. The worker thread
    // holds the overlay until the task returns, then hands that reference to the main queue.
    setTaskInProgress(true);
    core::Thread::detach("KHProgressHUD", [hud = self(), task = std::move(task)]() mutable {
        task();
        // The worker keeps no hold of its own: the overlay, a view, must be let go on the main thread.
        core::DispatchQueue::main()->async([hud = std::move(hud)] { hud->cleanUp(); });
    });
    show(animated);
}

// Runs on the main queue once the task has returned. It clears the flag and hides with the last
// requested animation.
void KHProgressHUD::cleanUp() {
    setTaskInProgress(false);
    m_indicator = nullptr;
    hide(m_useAnimation);
}

// Properties.

template <class T> T KHProgressHUD::get(T Properties::*member) const {
    std::lock_guard lock(m_mutex);
    return m_properties.*member;
}

template <class T> void KHProgressHUD::set(T Properties::*member, T value) {
    std::lock_guard lock(m_mutex);
    m_properties.*member = std::move(value);
}

// Setters that do not call changed take effect only when their value is next read: opacity in
// redraw, margins and offsets in layoutSubviews, and the times in show and hide.
KHProgressHUDMode KHProgressHUD::mode() const { return get(&Properties::mode); }
void KHProgressHUD::setMode(KHProgressHUDMode mode) {
    set(&Properties::mode, mode);
    changed(KeyPath::Mode);
}
KHProgressHUDAnimation KHProgressHUD::animationType() const { return get(&Properties::animationType); }
void KHProgressHUD::setAnimationType(KHProgressHUDAnimation type) { set(&Properties::animationType, type); }
std::shared_ptr<ui::View> KHProgressHUD::customView() const { return get(&Properties::customView); }
void KHProgressHUD::setCustomView(std::shared_ptr<ui::View> view) {
    set(&Properties::customView, std::move(view));
    changed(KeyPath::CustomView);
}
// The delegate is held weakly; once it is gone this returns null and done skips the call.
std::shared_ptr<KHProgressHUDDelegate> KHProgressHUD::delegate() const {
    return get(&Properties::delegate).lock();
}
void KHProgressHUD::setDelegate(std::weak_ptr<KHProgressHUDDelegate> delegate) {
    set(&Properties::delegate, std::move(delegate));
}
std::string KHProgressHUD::labelText() const { return get(&Properties::labelText); }
void KHProgressHUD::setLabelText(std::string text) {
    set(&Properties::labelText, std::move(text));
    changed(KeyPath::LabelText);
}
std::string KHProgressHUD::detailsLabelText() const { return get(&Properties::detailsLabelText); }
void KHProgressHUD::setDetailsLabelText(std::string text) {
    set(&Properties::detailsLabelText, std::move(text));
    changed(KeyPath::DetailsLabelText);
}
gfx::Font KHProgressHUD::labelFont() const { return get(&Properties::labelFont); }
void KHProgressHUD::setLabelFont(const gfx::Font& font) {
    set(&Properties::labelFont, font);
    changed(KeyPath::LabelFont);
}
gfx::Font KHProgressHUD::detailsLabelFont() const { return get(&Properties::detailsLabelFont); }
void KHProgressHUD::setDetailsLabelFont(const gfx::Font& font) {
    set(&Properties::detailsLabelFont, font);
    changed(KeyPath::DetailsLabelFont);
}
float KHProgressHUD::opacity() const { return get(&Properties::opacity); }
void KHProgressHUD::setOpacity(float opacity) { set(&Properties::opacity, opacity); }
float KHProgressHUD::xOffset() const { return get(&Properties::xOffset); }
void KHProgressHUD::setXOffset(float offset) { set(&Properties::xOffset, offset); }
float KHProgressHUD::yOffset() const { return get(&Properties::yOffset); }
void KHProgressHUD::setYOffset(float offset) { set(&Properties::yOffset, offset); }
float KHProgressHUD::margin() const { return get(&Properties::margin); }
void KHProgressHUD::setMargin(float margin) { set(&Properties::margin, margin); }
bool KHProgressHUD::dimBackground() const { return get(&Properties::dimBackground); }
void KHProgressHUD::setDimBackground(bool dim) { set(&Properties::dimBackground, dim); }
float KHProgressHUD::graceTime() const { return get(&Properties::graceTime); }
void KHProgressHUD::setGraceTime(float seconds) { set(&Properties::graceTime, seconds); }
float KHProgressHUD::minShowTime() const { return get(&Properties::minShowTime); }
void KHProgressHUD::setMinShowTime(float seconds) { set(&Properties::minShowTime, seconds); }
bool KHProgressHUD::taskInProgress() const { return get(&Properties::taskInProgress); }
void KHProgressHUD::setTaskInProgress(bool inProgress) { set(&Properties::taskInProgress, inProgress); }
bool KHProgressHUD::removeFromSuperViewOnHide() const { return get(&Properties::removeFromSuperViewOnHide); }
void KHProgressHUD::setRemoveFromSuperViewOnHide(bool remove) {
    set(&Properties::removeFromSuperViewOnHide, remove);
}
float KHProgressHUD::progress() const { return get(&Properties::progress); }
void KHProgressHUD::setProgress(float progress) {
    set(&Properties::progress, progress);
    changed(KeyPath::Progress);
}
core::Size KHProgressHUD::minSize() const { return get(&Properties::minSize); }
void KHProgressHUD::setMinSize(core::Size size) { set(&Properties::minSize, size); }
bool KHProgressHUD::isSquare() const { return get(&Properties::square); }
void KHProgressHUD::setSquare(bool square) { set(&Properties::square, square); }
// Written only by layoutSubviews, so it is the panel size from the last layout.
core::Size KHProgressHUD::size() const { return get(&Properties::size); }

// Off the main thread the update is posted, holding the overlay only weakly, so a released overlay
// skips it.
void KHProgressHUD::changed(KeyPath keyPath) {
    if (onMainThread()) {
        updateUI(keyPath);
        return;
    }
    core::DispatchQueue::main()->async([weak = std::weak_ptr(self()), keyPath] {
        if (const auto hud = weak.lock())
            hud->updateUI(keyPath);
    });
}

// Progress returns early because only the indicator's drawing changes. Every other case needs a
// new layout, since sizes may have changed.
void KHProgressHUD::updateUI(KeyPath keyPath) {
    switch (keyPath) {
    case KeyPath::Mode:
    case KeyPath::CustomView:
        updateIndicators();
        break;
    case KeyPath::LabelText:
        m_label->setText(labelText());
        break;
    case KeyPath::LabelFont:
        m_label->setFont(labelFont());
        break;
    case KeyPath::DetailsLabelText:
        m_detailsLabel->setText(detailsLabelText());
        break;
    case KeyPath::DetailsLabelFont:
        m_detailsLabel->setFont(detailsLabelFont());
        break;
    case KeyPath::Progress:
        if (auto* indicator = dynamic_cast<KHProgressIndicator*>(m_indicator.get()))
            indicator->setProgress(progress());
        return;
    }
    setNeedsLayout();
    redraw();
}

// An existing indicator of the right kind is kept rather than rebuilt. Pie and Ring share one view
// type and differ only in the annular flag. Custom views are compared by pointer. Text-only mode
// removes the indicator.
void KHProgressHUD::updateIndicators() {
    const auto replaceIndicator = [this](std::shared_ptr<ui::View> indicator) {
        if (m_indicator)
            m_indicator->removeFromSuperview();
        m_indicator = std::move(indicator);
        if (m_indicator)
            addSubview(m_indicator);
    };
    switch (mode()) {
    case KHProgressHUDMode::Spinner:
        if (!dynamic_cast<ui::ActivityIndicatorView*>(m_indicator.get())) {
            auto spinner = ui::ActivityIndicatorView::create(ui::ActivityIndicatorView::Style::WhiteLarge);
            spinner->startAnimating();
            replaceIndicator(std::move(spinner));
        }
        break;
    case KHProgressHUDMode::Pie:
    case KHProgressHUDMode::Ring:
        if (!dynamic_cast<KHRoundProgressView*>(m_indicator.get()))
            replaceIndicator(KHRoundProgressView::create());
        static_cast<KHRoundProgressView&>(*m_indicator).setAnnular(mode() == KHProgressHUDMode::Ring);
        break;
    case KHProgressHUDMode::CustomView:
        if (const std::shared_ptr<ui::View> custom = customView(); m_indicator != custom)
            replaceIndicator(custom);
        break;
    case KHProgressHUDMode::TextOnly:
        replaceIndicator(nullptr);
        break;
    }
}

// Layout and drawing.

void KHProgressHUD::didMoveToSuperview() {
    View::didMoveToSuperview();
    setNeedsLayout();
}

// The overlay first refits its superview. Content may be at most the width less four margins wide:
// a width of 320 with a margin of 20 allows 240.
void KHProgressHUD::layoutSubviews() {
    if (superview())
        setFrame(superview()->bounds());
    const float width = bounds().width();
    const float height = bounds().height();
    const float margin = this->margin();
    const float maxWidth = width - 4 * margin;

    const core::Size indicatorSize = clippedTo(m_indicator ? m_indicator->bounds().size : core::Size{}, maxWidth);
    const core::Size labelSize = clippedTo(gfx::measureText(m_label->text(), m_label->font()), maxWidth);
    // The details label wraps within the same width, under the label; without text it takes no room.
    const core::Size detailsSize =
        m_detailsLabel->text().empty()
            ? core::Size{}
            : clippedTo(gfx::measureText(gfx::AttributedText(m_detailsLabel->text(), m_detailsLabel->font()),
                                         maxWidth),
                        maxWidth);

    float contentHeight = 0;
    // Gives each item with height its top, with spacing only between items. For an indicator 37
    // high, a label 20 high and no details, the tops are 0 and 41, and the content is 61 high; the
    // empty details take 61 and add nothing.
    const auto stack = [&contentHeight](core::Size size) {
        if (size.height <= 0)
            return contentHeight;
        if (contentHeight > 0)
            contentHeight += kContentSpacing;
        const float top = contentHeight;
        contentHeight += size.height;
        return top;
    };
    const float indicatorTop = stack(indicatorSize);
    const float labelTop = stack(labelSize);
    const float detailsTop = stack(detailsSize);
    const float contentWidth = std::max({indicatorSize.width, labelSize.width, detailsSize.width});

    core::Size panel{contentWidth + 2 * margin, contentHeight + 2 * margin};
    // Contents begin one margin inside the centred panel: a height of 480 and a panel 101 high
    // give round(189.5) + 20 = 210, before the y offset.
    const float top = nearest((height - panel.height) / 2) + margin + yOffset();
    const auto place = [&](ui::View& view, core::Size size, float y) {
        view.setFrame({nearest((width - size.width) / 2) + xOffset(), top + y, size.width, size.height});
    };
    if (m_indicator)
        place(*m_indicator, indicatorSize, indicatorTop);
    place(*m_label, labelSize, labelTop);
    place(*m_detailsLabel, detailsSize, detailsTop);

    // A square panel grows only in the directions where the side still fits within the overlay
    // less two margins.
    if (isSquare()) {
        const float side = std::max(panel.width, panel.height);
        if (side <= width - 2 * margin)
            panel.width = side;
        if (side <= height - 2 * margin)
            panel.height = side;
    }
    // The minimum size is applied last, so it can exceed what the square rule allowed.
    const core::Size smallest = minSize();
    panel.width = std::max(panel.width, smallest.width);
    panel.height = std::max(panel.height, smallest.height);
    set(&Properties::size, panel);
    m_panel->setFrame({nearest((width - panel.width) / 2) + xOffset(), nearest((height - panel.height) / 2) + yOffset(),
                       panel.width, panel.height});
}

// Dims from clear at the centre to 75% black at a radius of the shorter side, and keeps that
// colour beyond the radius.
void KHProgressHUD::draw(gfx::Canvas& canvas) {
    // Without the dimming, the overlay itself shows nothing: its panel and contents are subviews.
    if (!dimBackground())
        return View::draw(canvas);
    const float width = bounds().width();
    const float height = bounds().height();
    const core::Point center{width / 2, height / 2};
    canvas.drawRadialGradient({{{0, core::Color::rgba(0, 0, 0, 0)}, {1, core::Color::rgba(0, 0, 0, 0.75f)}}},
                              center, 0, center, std::min(width, height), {.afterEnd = true});
}

// The panel's colour is rebuilt from the current opacity, so a changed opacity shows only after a
// redraw.
void KHProgressHUD::redraw() {
    setNeedsDisplay();
    m_panel->setColor(core::Color::white(0, opacity()));
}

// The angle follows the status bar orientation. In landscape the bounds are swapped so the rotated
// overlay still covers the screen. The stored rotation is what the zoom animations scale around.
void KHProgressHUD::setTransformForCurrentOrientation(bool animated) {
    if (superview()) {
        setBounds(superview()->bounds());
        redraw();
    }
    constexpr float pi = std::numbers::pi_v<float>;
    float angle = 0;
    switch (ui::StatusBar::current().orientation) {
    case ui::InterfaceOrientation::LandscapeRight:
        angle = pi / 2;
        break;
    case ui::InterfaceOrientation::LandscapeLeft:
        angle = -pi / 2;
        break;
    case ui::InterfaceOrientation::PortraitUpsideDown:
        angle = pi;
        break;
    case ui::InterfaceOrientation::Portrait:
        break;
    }
    if (ui::isLandscape(ui::StatusBar::current().orientation))
        setBounds({0, 0, bounds().height(), bounds().width()});
    m_rotationTransform = core::AffineTransform::makeRotation(angle);
    if (animated)
        ui::animate({}, [this] { setTransform(m_rotationTransform); });
    else
        setTransform(m_rotationTransform);
}

} // namespace zm
