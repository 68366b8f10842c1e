/*
 * Offers the learner the next quotient digit as a modal chooser over the division's last row: plus
 * and minus step a counter between 0 and 9, and go accepts it. Each step writes the counter into
 * the shared ExprSegment as its multiple, rebuilds that row's view, and swaps the new view in as
 * both the main playground's last row and the quotient's last digit view. It then lays the buttons
 * out again through updateHighlights. Stepping past either end, or a go whose difference is
 * negative or not below the divisor, shakes the row instead. The host view is held weakly and the
 * button targets hold the chooser weakly, so the methods that need either one return early once it
 * is gone.
 */
#include "longdivision/PlaygroundMultiples.h"

#include "longdivision/LDPlaygroundMain.h"
#include "longdivision/LDPlaygroundView.h"
#include "longdivision/QVImageMaster.h"
#include "platform/gfx/Path.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Transaction.h"
#include "platform/ui/ViewAnimation.h"
#include "playground/views/Fonts.h"
#include "playground/views/GenericView.h"

#include <algorithm>
#include <cmath>

namespace zm {

namespace {

// The counter's ceiling: plus at 9 shakes instead of counting, and updateCounter takes the plus
// button away.
constexpr uint32_t kLargestDigit = 9;
constexpr double kSettleDuration = 0.4;
// The flying divisor: large where it starts, small where it lands, bowed 100 points to the right.
constexpr double kFlightDuration = 0.25;
constexpr double kFlightStartScale = 1.5;
constexpr double kFlightEndScale = 0.5;
constexpr float kFlightBow = 100;
// The refusal: 20 points to the left and back, one and a half times, then a settle back.
constexpr float kShakeDistance = 20;
constexpr double kShakeDuration = 0.1;
constexpr double kShakeRepeats = 1.5;
constexpr double kShakeReturnDuration = 0.25;
// How far inside the right edge a "✓" that would cross it ends up.
constexpr float kEdgeMargin = 5;

core::Point centerOf(const IGenericView& view) {
    return view.getPointAtPosition(AnchorCenter);
}

// Counting buttons are go buttons restyled with the white background and a black title.
std::shared_ptr<ui::Button> makeCountButton(const char* title) {
    auto button = QVImageMaster::makeGoButton();
    button->setTitle(title);
    button->setBackgroundImage(QVImageMaster::whiteButtonBackgroundImage());
    button->setTitleColor(core::Color::black());
    return button;
}

// Sets a frame of the given size centred on center; for example, center (100, 50) with 60 × 40
// gives origin (70, 30).
void placeButton(ui::Button& button, core::Point center, core::Size size) {
    button.setFrame({{center.x - size.width / 2, center.y - size.height / 2}, size});
}

} // namespace

std::shared_ptr<PlaygroundMultiples> PlaygroundMultiples::create(std::shared_ptr<ExprSegment> segment,
                                                                 LDPlaygroundView& playgroundView) {
    // The targets capture a weak_ptr, so the buttons that hold them never keep the chooser alive,
    // and a tap after it is gone does nothing.
    std::shared_ptr<PlaygroundMultiples> chooser(new PlaygroundMultiples(std::move(segment), playgroundView));
    const std::weak_ptr<PlaygroundMultiples> weakChooser = chooser;
    // wire captures weakChooser by reference only while create runs; each target stores its own
    // copy.
    auto wire = [&weakChooser](ui::Button& button, void (PlaygroundMultiples::*action)()) {
        button.addTarget(ui::ControlEvent::TouchUpInside, [weakChooser, action](ui::Control&) {
            if (const auto self = weakChooser.lock())
                ((*self).*action)();
        });
    };
    wire(*chooser->m_goButton, &PlaygroundMultiples::hitGo);
    wire(*chooser->m_plusButton, &PlaygroundMultiples::incrementCounter);
    wire(*chooser->m_minusButton, &PlaygroundMultiples::decrementCounter);
    return chooser;
}

PlaygroundMultiples::PlaygroundMultiples(std::shared_ptr<ExprSegment> segment, LDPlaygroundView& playgroundView)
    : Playground(playgroundView)
    , m_pView(std::static_pointer_cast<LDPlaygroundView>(playgroundView.shared_from_this()))
    , m_segment(std::move(segment))
    , m_goButton(QVImageMaster::makeGoButton())
    , m_plusButton(makeCountButton("+"))
    , m_minusButton(makeCountButton("-")) {
    // First places; the layout moves them before anything is drawn.
    if (const std::shared_ptr<LDPlaygroundMain> main = playgroundView.playgroundMain()) {
        const ExprViewLongDivision& division = *main->longDivisionExprView();
        // Go starts over the dividend's last digit; plus and minus start over the last row's
        // product, and only when a row exists.
        m_goButton->setCenter(centerOf(*division.numeratorView()->digitViews().back()));
        if (!main->segmentViews().empty()) {
            const core::Point product = centerOf(*main->segmentViews().back()->productView());
            m_plusButton->setCenter(product);
            m_minusButton->setCenter(product);
        }
    }
}

// Locks the weakly held host; the result is null once the playground view is gone, and callers
// check for that.
std::shared_ptr<LDPlaygroundView> PlaygroundMultiples::pView() const {
    return m_pView.lock();
}

std::shared_ptr<LDPlaygroundMain> PlaygroundMultiples::mainPlayground() const {
    const std::shared_ptr<LDPlaygroundView> host = pView();
    return host ? host->playgroundMain() : nullptr;
}

// Needs at least one row. It works on the last row, shows only the go and plus buttons, and lifts
// the row and its multiple into view; minus stays off until updateCounter adds it.
void PlaygroundMultiples::drawInitialState() {
    const std::shared_ptr<LDPlaygroundView> host = pView();
    const std::shared_ptr<LDPlaygroundMain> main = mainPlayground();
    if (!host || !main || main->segmentViews().empty())
        return;
    const auto& rows = main->segmentViews();
    m_segmentView = rows.back();
    updateHighlights();
    host->addSubview(m_goButton);
    host->addSubview(m_plusButton);
    host->showExprView(m_segmentView.get());
    host->showExprView(m_segmentView->multipleView().get());
    // The digit brought down into the row before stays in sight above the veil.
    const auto found = std::ranges::find(rows, m_segmentView);
    // A first row has no row before it, so the check against begin skips it.
    if (found != rows.end() && found != rows.begin())
        host->showExprView((*(found - 1))->appendedRemainderView().get());
}

void PlaygroundMultiples::moveToPivot() {
    const std::shared_ptr<LDPlaygroundMain> main = mainPlayground();
    if (!m_segmentView || !main)
        return;
    // Sets the row's multiple under the quotient's last digit, bottom centre to bottom centre, but
    // only when the quotient has digits; the buttons then follow through updateHighlights.
    if (const auto& quotient = main->longDivisionExprView()->answerView(); quotient && !quotient->digitViews().empty())
        m_segmentView->multipleView()->moveTo(quotient->digitViews().back()->getPointAtPosition(AnchorBottomCenter),
                                              AnchorBottomCenter);
    updateHighlights();
}

void PlaygroundMultiples::moveToFinalStateAnimated(bool animated) {
    if (!animated) {
        moveToPivot();
        return;
    }
    // BeginFromCurrentState lets this 0.4 s settle start from wherever an earlier animation left
    // the views, instead of jumping.
    ui::animate({.duration = kSettleDuration,
                 .options = ui::AnimationOptions::AllowUserInteraction | ui::AnimationOptions::BeginFromCurrentState},
                [this] { moveToPivot(); });
}

// Takes all three buttons down whether they are shown or not, keeps the row on show, and with only
// one row also clears what stands above it.
void PlaygroundMultiples::clear() {
    m_goButton->removeFromSuperview();
    m_plusButton->removeFromSuperview();
    m_minusButton->removeFromSuperview();
    const std::shared_ptr<LDPlaygroundView> host = pView();
    if (host && m_segmentView)
        host->showExprView(m_segmentView.get());
    const std::shared_ptr<LDPlaygroundMain> main = mainPlayground();
    if (main && main->segmentViews().size() == 1)
        main->segmentViews().front()->aboveView()->clear();
}

// Lays out the three buttons from the multiple's hitbox: 60 × 40 with a 40-point title by default.
// On a tablet, a digit at least 40 tall sets the size to its height by three quarters of that (64
// gives 64 × 48), and the title takes the base size but never less than 30.
void PlaygroundMultiples::updateHighlights() {
    const std::shared_ptr<LDPlaygroundView> host = pView();
    if (!host || !m_segmentView)
        return;
    const core::Rect digit = m_segmentView->multipleView()->getHitbox();
    const float column = m_segmentView->colWidth();
    const float base = host->baseFontSize();
    core::Size size{60, 40};
    float titleSize = 40;
    if (ui::Device::current().isTablet()) {
        if (digit.height() >= 40)
            size = {digit.height(), 0.75f * digit.height()};
        titleSize = std::max(30.0f, base);
    }
    const gfx::Font titleFont = fontNamed(kGeorgia, titleSize);

    // Go sits half a column right of the digit's centre, with its bottom at 85% of the digit's
    // height.
    m_goButton->setFrame({{digit.minX() + digit.width() / 2 + column / 2, digit.minY() + 0.85f * digit.height() - size.height},
                          size});
    m_goButton->titleLabel().setFont(titleFont);
    for (ui::Button* button : {m_plusButton.get(), m_minusButton.get()}) {
        button->titleLabel().setFont(titleFont);
        button->setTitleEdgeInsets({0, 0, base / 8, 0});
    }
    const ExprViewSoloistDigits& product = *m_segmentView->productView();
    core::Point plus{m_goButton->center().x, product.getPointAtPosition(AnchorMiddleRight).y + 5};
    // Minus stands left of plus by a button width plus the product's digit count and 0.7 of a
    // column: 60 wide, two digits and 30-point columns give 60 + 2.7 × 30 = 141.
    const float beside = size.width + (float(product.digitViews().size()) + 0.7f) * column;
    // Placed here only to test it against the bracket; it is placed again once plus has moved.
    placeButton(*m_minusButton, {plus.x - beside, plus.y}, size);
    // Beside a short first row the "-" can reach the foot of the bracket (a tablet's buttons are three
    // quarters of a digit tall): both buttons then go down just clear of it rather than over it.
    if (const std::shared_ptr<LDPlaygroundMain> main = mainPlayground()) {
        const core::Rect bracket = main->longDivisionExprView()->dividerImage()->frame();
        if (m_minusButton->frame().intersects(bracket))
            plus.y += bracket.maxY() - m_minusButton->frame().minY() + 1;
    }
    placeButton(*m_plusButton, plus, size);
    placeButton(*m_minusButton, {plus.x - beside, plus.y}, size);
    m_segmentView->multipleView()->setColor(m_goldColor);

    // If go passes the host's right edge, the whole division slides left by the overflow plus 5;
    // go ending at 1030 in a 1024-wide host moves it 11 left. m_shiftingLeft stops the moveToPivot
    // that follows from coming back in here.
    const float beyond = m_goButton->frame().maxX() - host->frame().width();
    if (beyond > 0 && !m_shiftingLeft) {
        if (const std::shared_ptr<LDPlaygroundMain> main = mainPlayground()) {
            m_shiftingLeft = true;
            main->moveToPivotOffsetX(-(beyond + kEdgeMargin));
            moveToPivot();
            m_shiftingLeft = false;
        }
    }
    validateButton(*m_goButton);
    validateButton(*m_plusButton);
    validateButton(*m_minusButton);
}

// Floors each size to whole points, so 47.6 × 35.7 becomes 47 × 35; origins are left as they are.
void PlaygroundMultiples::validateButton(ui::Button& button) {
    const core::Rect frame = button.frame();
    button.setFrame({frame.origin, {std::floor(frame.width()), std::floor(frame.height())}});
}

void PlaygroundMultiples::incrementCounter() {
    // A tenth press keeps 9 and shakes instead of flying the divisor; either way the row is
    // rebuilt.
    if (++m_counter > kLargestDigit) {
        m_counter = kLargestDigit;
        failAnimation();
    } else {
        upAnimation();
    }
    updateCounter();
}

void PlaygroundMultiples::decrementCounter() {
    // Checked before the decrement so the counter never drops below 0.
    if (m_counter == 0) {
        failAnimation();
    } else {
        --m_counter;
        downAnimation();
    }
    updateCounter();
}

void PlaygroundMultiples::updateCounter() {
    const std::shared_ptr<LDPlaygroundView> host = pView();
    const std::shared_ptr<LDPlaygroundMain> main = mainPlayground();
    if (!host || !main || !m_segmentView)
        return;
    // Minus leaves at 0 and plus at 9; any value in between adds both again, which also restores
    // whichever one was taken away.
    if (m_counter == 0) {
        m_minusButton->removeFromSuperview();
    } else if (m_counter == kLargestDigit) {
        m_plusButton->removeFromSuperview();
    } else {
        host->addSubview(m_plusButton);
        host->addSubview(m_minusButton);
    }
    m_segment->setMultipleValue(int32_t(m_counter));

    auto& rows = main->mutableSegmentViews();
    // The old row view is cleared, and one built from the segment with its new multiple takes its
    // place in the last slot of the main rows.
    m_segmentView->clear();
    if (!rows.empty() && rows.back() == m_segmentView)
        rows.pop_back();
    m_segmentView = ExprViewSegment::create(m_segment, *host);
    rows.push_back(m_segmentView);
    const std::shared_ptr<ExprViewSoloistDigits>& quotient = main->longDivisionExprView()->answerView();
    if (quotient) {
        // The quotient shows the digit on offer; its number takes the digit only once it is accepted.
        auto& digits = quotient->mutableDigitViews();
        // With no digits there is nothing to replace, and the offered digit is simply appended.
        if (!digits.empty())
            digits.pop_back();
        digits.push_back(m_segmentView->multipleView());
    }
    host->showExprView(m_segmentView.get());
    main->moveToPivot();
    m_segmentView->multipleView()->setColor(m_goldColor);
    if (quotient)
        m_segmentView->multipleView()->moveTo(quotient->digitViews().back()->getPointAtPosition(AnchorBottomCenter),
                                              AnchorBottomCenter);
    updateHighlights();
}

void PlaygroundMultiples::upAnimation() {
    // Counting up flies the divisor from the difference to the product, and counting down flies it
    // the other way.
    if (m_segmentView)
        flyDivisor(centerOf(*m_segmentView->differenceView()), centerOf(*m_segmentView->productView()));
}

void PlaygroundMultiples::downAnimation() {
    if (m_segmentView)
        flyDivisor(centerOf(*m_segmentView->productView()), centerOf(*m_segmentView->differenceView()));
}

// Shows a fresh copy of the divisor at 1.5× the base size on from. Within one transaction it
// shrinks the copy to 0.5× and sends each of its views along a quadratic curve whose control point
// sits at the midway height, paced over 0.25 s; the completion clears the copy.
void PlaygroundMultiples::flyDivisor(core::Point from, core::Point to) {
    const std::shared_ptr<LDPlaygroundView> host = pView();
    if (!host)
        return;
    const float base = host->baseFontSize();
    const auto divisor = ExprViewSoloist::create(m_segment->denominator(), *host);
    divisor->setFontSize(float(kFlightStartScale * double(base)), false);
    divisor->moveTo(from, AnchorCenter);
    host->showExprView(divisor.get());

    gfx::Path path;
    path.moveTo(from);
    path.quadTo({from.x + kFlightBow, (from.y + to.y) / 2}, to);
    ui::Animation flight = ui::Animation::alongPath(path);
    // A forwards fill with no removal holds the copy at to until the completion clears it, instead
    // of it snapping back to from.
    flight.setCalculationMode(ui::CalculationMode::Paced)
        .setFillMode(ui::FillMode::Forwards)
        .setRemovedOnCompletion(false)
        .setDuration(kFlightDuration);

    ui::Transaction::begin();
    ui::Transaction::setCompletion([divisor] { divisor->clear(); });
    divisor->setFontSize(float(kFlightEndScale * double(base)), true);
    for (const std::shared_ptr<ui::View>& view : divisor->getViewList())
        view->layer().addAnimation(flight, "curveAnimation");
    ui::Transaction::commit();
}

void PlaygroundMultiples::hitGo() {
    const std::shared_ptr<LDPlaygroundView> host = pView();
    const std::shared_ptr<LDPlaygroundMain> main = mainPlayground();
    if (!host || !main || !m_segmentView)
        return;
    const int32_t difference = m_segment->difference()->coef();
    // Accepts only a difference from 0 up to one less than the divisor: with divisor 7, a
    // difference of 2 closes the chooser, while 9 or -5 shakes the row and leaves it open.
    if (difference < 0 || difference >= m_segment->denominator()->coef()) {
        failAnimation();
        return;
    }
    const std::shared_ptr<ExprViewSoloist> digit = m_segmentView->multipleView();
    // Once accepted, the digit turns white and replaces the quotient's last digit view before the
    // chooser is popped.
    digit->setColor(core::Color::white());
    if (const auto& quotient = main->longDivisionExprView()->answerView()) {
        quotient->removeLastDigitView();
        quotient->appendDigitView(digit);
    }
    host->popModalPlayground();
}

void PlaygroundMultiples::failAnimation() {
    const std::shared_ptr<LDPlaygroundView> host = pView();
    const std::shared_ptr<LDPlaygroundMain> main = mainPlayground();
    if (!host || !main || !m_segmentView)
        return;
    // Records the error step and re-pivots, then shakes every view of the row 20 points left and
    // back, 0.1 s each way for 1.5 repeats, and finally settles it with another moveToPivot over
    // 0.25 s.
    host->didErrorStep();
    main->moveToPivot();
    const ViewList views = m_segmentView->getViewList();
    ui::animate(
        {.duration = kShakeDuration,
         .options = ui::AnimationOptions::AllowUserInteraction | ui::AnimationOptions::BeginFromCurrentState |
                    ui::AnimationOptions::Repeat | ui::AnimationOptions::Autoreverse,
         .repeatCount = kShakeRepeats},
        [&views] {
            for (const std::shared_ptr<ui::View>& view : views) {
                const core::Point topLeft = viewPointAtPosition(*view, AnchorTopLeft);
                moveViewTo(*view, {topLeft.x - kShakeDistance, topLeft.y}, AnchorTopLeft);
            }
        },
        [weakMain = std::weak_ptr(main)](bool) {
            ui::animate({.duration = kShakeReturnDuration, .options = ui::AnimationOptions::BeginFromCurrentState},
                        [weakMain] {
                            if (const auto main = weakMain.lock())
                                main->moveToPivot();
                        });
        });
}

} // namespace zm
