/*
 * A chooser that opens over the long-division view while the learner slides the divisor's point to
 * the end of the divisor; the dividend's point follows it, a fixed number of gaps away. create
 * wires the slider and the go button through weak pointers. drawInitialState shows the two
 * floating point labels, and moveToPivot computes the gap positions they travel between.
 * sliderChanged moves the labels along curves and writes the dot positions back into the shared
 * expression view; letGoSlider snaps them to the nearest gap. hitGo accepts only the slider at its
 * end: it appends any zeros the dividend needs, makes whole numbers whole, and asks the host to
 * close the chooser. A refusal shakes the labels through failAnimation.
 */
#include "longdivision/PlaygroundBeginningDecimal.h"

#include "longdivision/LDPlaygroundMain.h"
#include "longdivision/LDPlaygroundView.h"
#include "longdivision/QVImageMaster.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewAnimation.h"
#include "playground/views/Fonts.h"
#include "playground/views/GenericLabel.h"
#include "playground/views/OpSlider.h"

#include <cmath>
#include <cstdlib>

namespace zm {

namespace {

constexpr double kSnapDuration = 0.5;
// The shake moves the labels 20 points left and back. With autoreverse it repeats 1.5 times, and a
// final move then returns them.
constexpr float kShakeDistance = 20;
constexpr double kShakeDuration = 0.1;
constexpr double kShakeRepeats = 1.5;
constexpr double kShakeReturnDuration = 0.25;

constexpr uint32_t kNoDot = ExprViewSoloistDigits::kNoDot;

// The point of a quadratic curve from `a` to `b` around `control` at `t`.
core::Point onCurve(core::Point a, core::Point control, core::Point b, float t) {
    const float u = 1 - t;
    return {u * u * a.x + 2 * u * t * control.x + t * t * b.x, u * u * a.y + 2 * u * t * control.y + t * t * b.y};
}

} // namespace

std::shared_ptr<PlaygroundBeginningDecimal>
PlaygroundBeginningDecimal::create(LDPlaygroundView& playgroundView, std::shared_ptr<LDPlaygroundMain> mainPlayground) {
    std::shared_ptr<PlaygroundBeginningDecimal> shifter(
        new PlaygroundBeginningDecimal(playgroundView, std::move(mainPlayground)));
    // Each target holds only a weak pointer, so the controls do not keep the shifter alive, and an
    // action arriving after the shifter is freed does nothing.
    const std::weak_ptr<PlaygroundBeginningDecimal> weakShifter = shifter;
    // wire captures weakShifter by reference and runs only inside create; each target it installs
    // keeps its own copy.
    auto wire = [&weakShifter](ui::Control& control, ui::ControlEvent event,
                               void (PlaygroundBeginningDecimal::*action)()) {
        control.addTarget(event, [weakShifter, action](ui::Control&) {
            if (const auto self = weakShifter.lock())
                ((*self).*action)();
        });
    };
    wire(*shifter->m_slider, ui::ControlEvent::ValueChanged, &PlaygroundBeginningDecimal::sliderChanged);
    wire(*shifter->m_slider, ui::ControlEvent::TouchUpInside, &PlaygroundBeginningDecimal::letGoSlider);
    wire(*shifter->m_goButton, ui::ControlEvent::TouchUpInside, &PlaygroundBeginningDecimal::hitGo);
    return shifter;
}

PlaygroundBeginningDecimal::PlaygroundBeginningDecimal(LDPlaygroundView& playgroundView,
                                                       std::shared_ptr<LDPlaygroundMain> mainPlayground)
    : Playground(playgroundView)
    , m_slider(OpSlider::create())
    , m_pView(std::static_pointer_cast<LDPlaygroundView>(playgroundView.shared_from_this()))
    , m_mainPlayground(std::move(mainPlayground))
    , m_longDivisionExprView(m_mainPlayground->longDivisionExprView())
    , m_goButton(QVImageMaster::makeGoButton()) {
    const gfx::Font pointFont = fontNamed(kGeorgia, playgroundView.baseFontSize());
    m_denomDotView = GenericLabel::create(ExprViewSoloistDigits::localizedDecimalString(), pointFont);
    m_numerDotView = GenericLabel::create(ExprViewSoloistDigits::localizedDecimalString(), pointFont);
    const bool tablet = ui::Device::current().isTablet();
    // Tablets double the button (200 × 100 against 100 × 50) and its title font.
    m_goButton->setFrame({0, 0, tablet ? 200.0f : 100.0f, tablet ? 100.0f : 50.0f});
    m_goButton->titleLabel().setFont(fontNamed(kGeorgia, tablet ? 80 : 50));
}

void PlaygroundBeginningDecimal::drawInitialState() {
    const std::shared_ptr<LDPlaygroundView> host = pView();
    m_longDivisionExprView = m_mainPlayground->longDivisionExprView();
    if (!host || !m_longDivisionExprView)
        return;
    // The real point views are emptied and the dividend's point is hidden, so only the two
    // floating labels show a point while the shifter is open.
    dividend().dotView()->clear();
    divisor().dotView()->clear();
    dividend().setHideDotView(true);
    // A dividend without a point has it after its last digit.
    if (dividend().dotPosition() == kNoDot)
        dividend().setDotPosition(uint32_t(dividend().digitViews().size()));
    host->showExprView(m_longDivisionExprView.get());
    host->addSubview(m_goButton);
    host->addSubview(m_slider);
    host->showGenericView(*m_denomDotView);
    host->showGenericView(*m_numerDotView);
}

void PlaygroundBeginningDecimal::moveToPivot() {
    const std::shared_ptr<LDPlaygroundView> host = pView();
    if (!host || !m_longDivisionExprView)
        return;
    const float height = host->frame().height();
    const float middle = host->center().x;
    const float buttonHeight = m_goButton->frame().height();
    // A 320-point-high view with a 50-point button gives bottom ≈ 286.7 and a button centre at ≈
    // 276.7. The slider sits half a button plus 1.5 slider heights above bottom, and 20 points
    // higher on a tablet.
    const float bottom = height - buttonHeight / 1.5f;
    m_goButton->setCenter({middle, bottom - 10});
    const float lift = ui::Device::current().isTablet() ? 20 : 0;
    m_slider->setCenter({middle, bottom - buttonHeight / 2 - 1.5f * m_slider->frame().height() - lift});

    const int32_t digits = int32_t(divisor().digitViews().size());
    // Gaps are counted from the left, so gap n lies after the n-th digit; kNoDot counts as the gap
    // after the last digit.
    const int32_t divisorGap = divisor().dotPosition() == kNoDot ? digits : int32_t(divisor().dotPosition());
    const int32_t dividendGap = dividend().dotPosition() == kNoDot ? int32_t(dividend().digitViews().size())
                                                                    : int32_t(dividend().dotPosition());
    m_numerDotView->moveTo(dividend().getDotViewBottomLeftAtDotIndex(dividendGap), AnchorBottomLeft);
    m_denomDotView->moveTo(divisor().dotView()->getPointAtPosition(AnchorBottomLeft), AnchorBottomLeft);

    // The divisor's gaps; one with its point before the first digit draws its point half a point's
    // width further left.
    const float pointWidth = divisor().dotView()->getWidth();
    m_denomLeftPoint = divisor().getDotViewBottomLeftAtDotIndex(0);
    m_denomRightPoint = divisor().getDotViewBottomLeftAtDotIndex(digits);
    if (divisorGap == 0) {
        const core::Point corner = divisor().getPointAtPosition(AnchorBottomRight);
        m_denomRightPoint = {corner.x - pointWidth, corner.y};
    }
    // The dividend's gaps are taken this many places right of the divisor's. For 7.5 ÷ 12.5 the
    // offset is 1 − 2 = −1.
    m_offset = dividendGap - divisorGap;
    m_numerLeftPoint = dividend().getDotViewBottomLeftAtDotIndex(m_offset);
    m_numerRightPoint = dividend().getDotViewBottomLeftAtDotIndex(m_offset + digits);
    m_denomPoints.clear();
    m_numerPoints.clear();
    // A divisor with n digits has n + 1 gaps, each paired with the dividend gap it would move the
    // dividend's point to.
    for (int32_t gap = 0; gap <= digits; ++gap) {
        core::Point point = divisor().getDotViewBottomLeftAtDotIndex(gap);
        if (divisorGap == 0 && gap > 0)
            point.x -= pointWidth / 2;
        m_denomPoints.push_back(point);
        m_numerPoints.push_back(dividend().getDotViewBottomLeftAtDotIndex(gap + m_offset));
    }
    // The slider starts at the divisor's own gap: 2 / 3 for 12.5.
    m_slider->setValue(float(divisorGap) / float(digits), false);
}

void PlaygroundBeginningDecimal::clear() {
    m_slider->removeFromSuperview();
    m_goButton->removeFromSuperview();
    m_denomDotView->clear();
    m_numerDotView->clear();
}

void PlaygroundBeginningDecimal::sliderChanged() {
    const float value = m_slider->value();
    // Both labels use the same slider value, so they always cross the same number of gaps.
    m_denomDotView->moveTo(getPositionAtPercentageThrough(value, m_denomLeftPoint, m_denomRightPoint, m_denomPoints),
                           AnchorBottomLeft);
    m_numerDotView->moveTo(getPositionAtPercentageThrough(value, m_numerLeftPoint, m_numerRightPoint, m_numerPoints),
                           AnchorBottomLeft);
}

void PlaygroundBeginningDecimal::letGoSlider() {
    positionView(*m_denomDotView, m_denomPoints);
    positionView(*m_numerDotView, m_numerPoints);
}

// With n points the slider is cut into n − 1 equal steps. The first i whose running sum reaches
// the value picks points[i] and points[i + 1], and t is the fraction through that step. With 4
// points and a value of 0.5: step 1/3, i = 1, t = 0.5. The dot position then becomes 1, because it
// moves to i + 1 only when t is above 0.5.
core::Point PlaygroundBeginningDecimal::getPositionAtPercentageThrough(float value, core::Point first,
                                                                       core::Point second,
                                                                       const std::vector<core::Point>& points) {
    if (points.size() < 2)
        return first;
    const double step = 1.0 / double(points.size() - 1);
    double sum = 0;
    std::optional<size_t> found;
    for (size_t i = 0; i < points.size(); ++i) {
        sum += step;
        if (double(value) <= sum) {
            found = i;
            first = points[i];
            if (i + 1 < points.size())
                second = points[i + 1];
            break;
        }
    }
    const float t = float((double(value) - (sum - step)) / step);
    if (found)
        updateDotPosition(int32_t(*found) + (t > 0.5f ? 1 : 0), points);
    // Between two gaps on one line the point sags a quarter of a row at the middle.
    const core::Point control{(first.x + second.x) / 2, first.y + m_longDivisionExprView->rowHeight() / 2};
    return onCurve(first, control, second, t);
}

void PlaygroundBeginningDecimal::updateDotPosition(int32_t index, const std::vector<core::Point>& points) {
    // The vector's address tells which label is moving: the divisor's gap index is written as it
    // is.
    if (&points == &m_denomPoints) {
        if (uint32_t(index) != divisor().dotPosition())
            divisor().setDotPosition(uint32_t(index));
    } else if (&points == &m_numerPoints) {
        // Gaps left of the first digit keep the dividend's point before it.
        const uint32_t gap = uint32_t(std::max(0, index + m_offset));
        if (gap != dividend().dotPosition()) {
            dividend().setDotPosition(gap);
            // Only a real change to the dividend's point lays the main playground out again, so
            // that its digits make room.
            m_mainPlayground->moveToFinalStateAnimated(true);
        }
    }
}

void PlaygroundBeginningDecimal::positionView(GenericLabel& label, const std::vector<core::Point>& points) {
    if (points.size() < 2)
        return;
    // The nearest gap is chosen by horizontal distance, truncated to whole points; on a tie the
    // first gap wins.
    const float x = label.getPointAtPosition(AnchorBottomLeft).x;
    core::Point nearest = points.front();
    int best = 100000;
    for (const core::Point& point : points) {
        const int distance = int(std::abs(point.x - x));
        if (distance < best) {
            best = distance;
            nearest = point;
        }
    }
    const float y = points.front().y;
    ui::animate({.duration = kSnapDuration}, [&label, &nearest, y] { label.moveTo({nearest.x, y}, AnchorBottomLeft); });
    // The slider is matched to the chosen gap: with gaps from x 100 to 400, a snap to 250 sets
    // 0.5. Snapping to the last gap gives exactly 1, the value hitGo requires.
    m_slider->setValue((nearest.x - points.front().x) / (points.back().x - points.front().x), true);
}

void PlaygroundBeginningDecimal::hitGo() {
    const std::shared_ptr<LDPlaygroundView> host = pView();
    if (!host || !m_longDivisionExprView)
        return;
    // Any position short of the end is refused with the shake; nothing has changed yet.
    if (m_slider->value() != 1) {
        failAnimation();
        return;
    }
    // A point taken past the dividend's last digit: a 0 for every gap crossed, as decimal places
    // bring them, within 64 bits.
    const size_t count = dividend().digitViews().size();
    // For 3.5 ÷ 1.25, the end puts the dividend's point at gap 3 of a 2-digit dividend, so one
    // zero is needed and 35 grows to 350.
    const size_t zeros = dividend().dotPosition() > count ? dividend().dotPosition() - count : 0;
    int64_t grown = m_mainPlayground->longDivisionExpr()->numerator();
    bool fits = true;
    // The zeros are first tried on a copy of the numerator. If ×10 would overflow 64 bits, the
    // step is refused before anything changes.
    for (size_t k = 0; k < zeros && fits; ++k)
        fits = !__builtin_mul_overflow(grown, 10, &grown);
    if (!fits) {
        failAnimation();
        return;
    }
    dividend().setHideDotView(false);
    divisor().setDotPosition(kNoDot);
    divisor().setColumnLayout(false);
    for (size_t k = 0; k < zeros; ++k)
        m_mainPlayground->appendZeroToDividend();
    // For 7.5 ÷ 12.5 the point ends at gap 2 of the 2-digit 75, so the dividend loses its point,
    // and the model and the point band are cleared to match.
    if (dividend().dotPosition() == dividend().digitViews().size()) {
        // The dividend is whole too.
        dividend().setHideDotView(true);
        dividend().dotView()->clear();
        dividend().setDotPosition(kNoDot);
        m_longDivisionExprView->longDivison()->setNumeratorDotPosition(ExprLongDivision::kNone);
        m_mainPlayground->dotPoleView()->removeFromSuperview();
    }
    m_mainPlayground->resizeToFitWithSegments(true);
    m_mainPlayground->moveToFinalStateAnimated(true);
    // Closing goes last. The host then tells the delegate and lays out any saved rows on the
    // shifted numbers.
    host->popModalPlayground();
}

void PlaygroundBeginningDecimal::failAnimation() {
    const std::shared_ptr<LDPlaygroundView> host = pView();
    if (!host || !m_longDivisionExprView)
        return;
    // The error is reported first. The division then snaps back without animation, and the labels
    // return to the centres of the real point views before shaking.
    host->didErrorStep();
    m_mainPlayground->moveToFinalStateAnimated(false);
    m_numerDotView->moveTo(dividend().dotView()->getPointAtPosition(AnchorCenter), AnchorCenter);
    m_denomDotView->moveTo(divisor().dotView()->getPointAtPosition(AnchorCenter), AnchorCenter);
    ViewList views = m_numerDotView->getViewList();
    const ViewList denominator = m_denomDotView->getViewList();
    views.insert(views.end(), denominator.begin(), denominator.end());
    // The lambda holds its own copy of the label views, so the completion block, which copies the
    // lambda, can still move them after this method returns.
    auto shift = [views](float dx) {
        for (const std::shared_ptr<ui::View>& view : views)
            view->setCenter({view->center().x + dx, view->center().y});
    };
    ui::animate(
        {.duration = kShakeDuration,
         .options = ui::AnimationOptions::AllowUserInteraction | ui::AnimationOptions::BeginFromCurrentState |
                    ui::AnimationOptions::Repeat | ui::AnimationOptions::Autoreverse,
         .repeatCount = kShakeRepeats},
        [&shift] { shift(-kShakeDistance); },
        [shift](bool) { ui::animate({.duration = kShakeReturnDuration}, [&shift] { shift(kShakeDistance); }); });
}

} // namespace zm
