#include "platform/ui/PanGestureRecognizer.h"

#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// How far the fingers move before a pan begins.
constexpr float hysteresis = 10;
// Fingers that have not moved for this long (seconds) have come to rest.
constexpr double restingTime = 0.1;
// The velocity is the way the fingers went over about this long (seconds), not over the last move
// alone: a mouse's last moves often arrive together or a twitch apart, and one of them says little
// of the flick they end.
constexpr double velocityTime = 0.1;

core::Point difference(core::Point to, core::Point from) {
    return {to.x - from.x, to.y - from.y};
}

// A vector of window coordinates in `view`'s coordinates, and back (nullptr stands for the window).
core::Point vectorInView(core::Point vector, const View* view) {
    return view ? difference(view->convertPointFromView(vector, nullptr),
                             view->convertPointFromView({}, nullptr))
                : vector;
}

core::Point vectorInWindow(core::Point vector, const View* view) {
    return view ? difference(view->convertPointToView(vector, nullptr), view->convertPointToView({}, nullptr))
                : vector;
}

} // namespace

std::shared_ptr<PanGestureRecognizer> PanGestureRecognizer::create(Action action) {
    return std::shared_ptr<PanGestureRecognizer>(new PanGestureRecognizer(std::move(action)));
}

core::Point PanGestureRecognizer::centroid() const {
    return locationInView(nullptr);
}

void PanGestureRecognizer::rebase() {
    // Keep the translation continuous when fingers join or leave: the centre jumps, the origin with it.
    const core::Point now = centroid();
    m_origin = {m_origin.x + now.x - m_lastCentroid.x, m_origin.y + now.y - m_lastCentroid.y};
    m_lastCentroid = now;
    m_lastCount = numberOfTouches();
    // The jump is no movement: the velocity starts again from here.
    m_samples.clear();
    m_samples.push_back({m_lastTime, now});
}

void PanGestureRecognizer::sample(double time, core::Point centroid) {
    m_samples.push_back({time, centroid});
    // Keep the last sample that is at least the velocity's time old, to measure from.
    while (m_samples.size() > 2 && m_samples[1].time <= time - velocityTime)
        m_samples.pop_front();
    const Sample& from = m_samples.front();
    const double elapsed = time - from.time;
    if (elapsed > 0)
        m_velocity = {float((centroid.x - from.centroid.x) / elapsed), float((centroid.y - from.centroid.y) / elapsed)};
}

void PanGestureRecognizer::touchesBegan(const TouchSet&, const Event& event) {
    if (m_lastCount == 0) {
        m_origin = centroid();
        m_lastCentroid = m_origin;
        m_lastCount = numberOfTouches();
        m_lastTime = event.timestamp();
        m_samples.assign(1, {m_lastTime, m_origin});
    }
    if (state() == GestureState::Possible && numberOfTouches() > m_maximumTouches)
        setState(GestureState::Failed);
}

void PanGestureRecognizer::touchesMoved(const TouchSet&, const Event& event) {
    if (numberOfTouches() != m_lastCount)
        rebase();
    const core::Point now = centroid();
    sample(event.timestamp(), now);
    m_lastCentroid = now;
    m_lastTime = event.timestamp();
    if (state() == GestureState::Possible) {
        const size_t count = numberOfTouches();
        if (count < m_minimumTouches || count > m_maximumTouches)
            return;
        const core::Point movement = difference(now, m_origin);
        if (std::hypot(movement.x, movement.y) < hysteresis)
            return;
        if (!canBegin(movement)) {
            setState(GestureState::Failed);
            return;
        }
        m_origin = now;
        setState(GestureState::Began);
        return;
    }
    if (state() == GestureState::Began || state() == GestureState::Changed)
        setState(GestureState::Changed);
}

void PanGestureRecognizer::touchesEnded(const TouchSet& touches, const Event& event) {
    // Fingers that rested before lifting have no speed left.
    if (event.timestamp() - m_lastTime > restingTime)
        m_velocity = {};
    const size_t remaining = numberOfTouches() - std::min(numberOfTouches(), touches.size());
    if (state() == GestureState::Possible) {
        if (remaining == 0)
            setState(GestureState::Failed);
        return;
    }
    if (remaining < m_minimumTouches &&
        (state() == GestureState::Began || state() == GestureState::Changed)) {
        if (numberOfTouches() == m_lastCount)
            m_lastCentroid = centroid();
        setState(GestureState::Ended);
    }
}

bool PanGestureRecognizer::canBegin(core::Point) const {
    return true;
}

void PanGestureRecognizer::reset() {
    m_origin = {};
    m_lastCentroid = {};
    m_velocity = {};
    m_samples.clear();
    m_lastCount = 0;
}

core::Point PanGestureRecognizer::translationInView(const View* view) const {
    if (numberOfTouches() == 0 && state() == GestureState::Possible)
        return {};
    return vectorInView(difference(m_lastCentroid, m_origin), view);
}

void PanGestureRecognizer::setTranslation(core::Point translation, const View* view) {
    m_origin = difference(m_lastCentroid, vectorInWindow(translation, view));
}

core::Point PanGestureRecognizer::velocityInView(const View* view) const {
    return vectorInView(m_velocity, view);
}

} // namespace ui
