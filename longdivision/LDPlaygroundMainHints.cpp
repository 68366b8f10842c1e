/*
 * Acts out the next step of a long division as a half-transparent "ghost" term, and shakes the
 * raised quotient digits when a pattern is wrong. animateCorrectGhost reads the rows shown, the
 * next segment, the problem state and the modal, and picks one hint: the divisor sliding over the
 * dividend, a digit dropping down, what is left moving beside the "r", or a pulse of the pattern
 * digits and the Go button. m_ghostView, m_ghostTimer and the pulses are shared state that
 * stopGhostAnimation tears down. dropDigitForNumSegment and insertSegmentsUpToNumSegment change
 * the rows and then call animateCorrectGhost, so the hint follows the work.
 */
#include "longdivision/LDPlaygroundMain.h"

#include "longdivision/LDPlaygroundView.h"
#include "longdivision/PlaygroundMultiples.h"
#include "platform/ui/Button.h"
#include "platform/ui/Layer.h"
#include "platform/ui/ViewAnimation.h"
#include "playground/views/GenericView.h"

#include <algorithm>
#include <string>

namespace zm {

namespace {

// The refusal: 20 points to the left and back, one and a half times.
constexpr float kShakeDistance = 20;
constexpr double kShakeDuration = 0.1;
constexpr double kShakeRepeats = 1.5;
// The ghost acting out the next move: half seen, moving for two seconds after one, again and again.
constexpr float kGhostAlpha = 0.5f;
constexpr double kGhostDelay = 1.0;
constexpr double kGhostDuration = 2.0;
// The quotient's digits pulse while the repeating ones are sought.
constexpr double kPulseDuration = 0.5;
constexpr float kPulseAlpha = 0.5f;
// How often the digits under the sliding divisor are lit.
constexpr double kOverlapInterval = 0.1;

// Stops what runs on a view's layers: the move of a ghost.
void stopAnimations(const IGenericView& view) {
    // Every key is removed, unlike stopPulse, so the ghost's repeating move ends at once.
    for (const std::shared_ptr<ui::View>& platformView : view.getViewList())
        platformView->layer().removeAllAnimations();
}

// Ends the pulse of a quotient digit's views or of the Go button, and only that: a digit may be rising
// or settling meanwhile.
void stopPulse(const ViewList& views) {
    for (const std::shared_ptr<ui::View>& platformView : views) {
        // Only the opacity key goes, so a move on the same layer keeps running. Alpha returns to 1
        // because the pulse's animation block set the model alpha to kPulseAlpha.
        platformView->layer().removeAnimation(ui::keyFor(ui::LayerProperty::Opacity));
        platformView->setAlpha(1);
    }
}

} // namespace

// Reports the error step to the host, then shakes the views of every raised quotient digit in one
// animation; the completion lowers them and settles the layout.
void LDPlaygroundMain::failAnimation() {
    const std::shared_ptr<LDPlaygroundView> host = pView();
    if (!host)
        return;
    host->didErrorStep();
    // The views of all raised digits are gathered first so that a single animation block moves
    // them together.
    ViewList views;
    for (const std::shared_ptr<ExprViewSoloist>& digit : m_upDigits) {
        const ViewList own = digit->getViewList();
        views.insert(views.end(), own.begin(), own.end());
    }
    // A weak reference, so the completion does nothing if this object is gone before the shake
    // ends.
    const std::weak_ptr<LDPlaygroundMain> weakSelf = std::static_pointer_cast<LDPlaygroundMain>(shared_from_this());
    ui::animate(
        {.duration = kShakeDuration,
         .options = ui::AnimationOptions::AllowUserInteraction | ui::AnimationOptions::BeginFromCurrentState |
                    ui::AnimationOptions::Repeat | ui::AnimationOptions::Autoreverse,
         .repeatCount = kShakeRepeats},
        [&views] {
            // Each view's top-left moves kShakeDistance to the left, e.g. a digit at x = 100
            // swings to 80, and Autoreverse brings it back.
            for (const std::shared_ptr<ui::View>& view : views) {
                const core::Point topLeft = viewPointAtPosition(*view, AnchorTopLeft);
                moveViewTo(*view, {topLeft.x - kShakeDistance, topLeft.y}, AnchorTopLeft);
            }
        },
        [weakSelf](bool) {
            const std::shared_ptr<LDPlaygroundMain> self = weakSelf.lock();
            if (!self)
                return;
            self->clearUpDigits();
            self->moveToFinalStateAnimated(true);
            // Outside demo mode the ghost is stopped, which also ends any pulse and resets row
            // highlights.
            if (!self->demoMode())
                self->stopGhostAnimation();
        });
}

// Rebuilds the board with the first count segments already worked. Rows, the quotient and
// m_nextIndex are reset first so that nothing is counted twice.
void LDPlaygroundMain::insertSegmentsUpToNumSegment(uint32_t count, bool showModalOnFinal, bool setZeroOnFinal) {
    const std::shared_ptr<LDPlaygroundView> host = pView();
    if (!host || !m_longDivisionExprView)
        return;
    host->popModalPlayground();
    m_longDivisionExpr->calculateSegments();
    // m_nextIndex is summed again from each inserted row's pulled digits, e.g. 1234 ÷ 5 with two
    // rows: 2 for "12" plus 1 for "3" gives 3.
    m_nextIndex = 0;
    for (const std::shared_ptr<ExprViewSegment>& row : m_segmentViews)
        row->clear();
    m_segments.clear();
    m_segmentViews.clear();
    if (ExprViewSoloistDigits* quotient = answerView())
        quotient->clear();
    m_longDivisionExprView->setAnswerView(nullptr);
    // With no rows to insert, only the layout is settled and a hint is started.
    if (count == 0) {
        resizeToFitWithSegments(false);
        moveToFinalStateAnimated(true);
        animateCorrectGhost();
        return;
    }
    // The first count - 1 rows go in without a modal; a segment that does not exist stops the loop
    // early.
    for (uint32_t index = 0; index + 1 < count; ++index) {
        const ExprSegmentPtr row = m_longDivisionExpr->getSegmentAtIndex(index);
        if (!row)
            break;
        insertHorizontalSegment(row, nullptr, false, true);
        m_nextIndex += row->digitsPulledFromNumerator();
    }
    // The last row is inserted only when m_segments holds count - 1 rows. It may be set to zero,
    // and its pulled digits are counted before it is inserted.
    if (const ExprSegmentPtr last = m_longDivisionExpr->getSegmentAtIndex(count - 1);
        last && m_segments.size() + 1 == count) {
        if (setZeroOnFinal)
            last->setToZero();
        m_nextIndex += last->digitsPulledFromNumerator();
        insertHorizontalSegment(last, nullptr, showModalOnFinal, true);
    }
    // The decimal point is raised only when its pole view is on screen.
    if (m_dotPoleView->superview())
        animateDecimalUp();
    resizeToFitWithSegments(true);
    moveToPivot();
    moveToFinalStateAnimated(true);
    checkComplete();
    animateCorrectGhost();
}

// Counts the dividend digits used so far: those pulled by the first rows segments plus those
// brought down beside the last row shown. For 7105 ÷ 70 with one row that is 2 for "71" plus 1
// brought down, so index 3, the 5.
uint32_t LDPlaygroundMain::nextDigitIndex(uint32_t rows) const {
    uint32_t index = 0;
    for (uint32_t row = 0; row < rows; ++row) {
        if (const ExprSegmentPtr segment = m_longDivisionExpr->getSegmentAtIndex(row))
            index += segment->digitsPulledFromNumerator();
    }
    if (const ExprViewSegment* row = lastRow())
        index += digitsBroughtDown(*row);
    return index;
}

ExprSegmentPtr LDPlaygroundMain::nextRow() const {
    return m_longDivisionExpr->getSegmentAtIndex(uint32_t(m_segmentViews.size()));
}

// Digits beside the row less the digits of its difference, e.g. difference 1 with "10" beside it
// gives 1. A row with nothing appended gives 0.
uint32_t LDPlaygroundMain::digitsBroughtDown(const ExprViewSegment& row) {
    if (!row.appendedRemainderView())
        return 0;
    return uint32_t(row.appendedRemainderView()->digitViews().size() - row.differenceView()->digitViews().size());
}

// True only when the number beside the last row and the count of digits brought down both match
// the next segment. The number alone can match too early: a run of zeros already equals a partial
// dividend of 0 before all its digits are down.
bool LDPlaygroundMain::partialDividendComplete(const ExprSegmentPtr& next) const {
    const ExprViewSegment* row = lastRow();
    if (!row || !next || !row->appendedRemainderView())
        return false;
    return row->appendedRemainderView()->number() == next->aboveExpr()->coef() &&
           digitsBroughtDown(*row) == next->digitsPulledFromNumerator();
}

// Brings the next dividend digit down beside the last row for segment index. Nothing happens once
// that partial dividend is complete or the dividend has no digits left.
void LDPlaygroundMain::dropDigitForNumSegment(uint32_t index) {
    const std::shared_ptr<LDPlaygroundView> host = pView();
    ExprViewSegment* row = lastRow();
    const ExprSegmentPtr segment = m_longDivisionExpr ? m_longDivisionExpr->getSegmentAtIndex(index) : nullptr;
    if (!host || !row || !segment)
        return;
    if (partialDividendComplete(segment))
        return;
    const auto appendedValue = [row] {
        return row->appendedRemainderView() ? row->appendedRemainderView()->number() : 0;
    };
    // Digits are read from the decimal text of the numerator, so index 0 is its leading digit.
    const std::string digits = std::to_string(m_longDivisionExpr->numerator());
    const uint32_t next = nextDigitIndex(index);
    if (next >= digits.size())
        return;
    ++m_nextIndex;
    auto digit = ExprViewSoloist::create(ExprSoloist::soloWithCoef(digits[next] - '0'), *host);
    host->showExprView(digit.get());
    if (row->appendedRemainderView())
        row->appendedRemainderView()->clear();
    row->acceptDropDownDigit(digit);
    row->dehighlight();
    host->showExprView(row->appendedRemainderView().get());
    moveToFinalStateAnimated(false);
    // If the number beside the row is still below the divisor, the divisor goes into it zero
    // times, and a 0 flagged as a non-segment zero joins the quotient. For 1005 ÷ 5, after 10 − 10
    // the 0 brought down leaves 0 < 5, so a 0 is added; the 5 then makes 005 = 5, and no zero is
    // added.
    if (appendedValue() < m_longDivisionExpr->denominator()->coef()) {
        auto zero = ExprViewSoloist::create(ExprSoloist::soloWithCoef(0), *host);
        zero->setNonSegmentZero(true);
        if (ExprViewSoloistDigits* quotient = answerView()) {
            quotient->appendDigitView(zero);
            host->showExprView(zero.get());
        }
        moveToPivot();
    }
    animateCorrectGhost();
}

// Chooses and starts the hint for where the division stands, or stops every hint.
void LDPlaygroundMain::animateCorrectGhost() {
    const std::shared_ptr<LDPlaygroundView> host = pView();
    if (!host || !m_longDivisionExprView)
        return;
    // Nothing is acted out on a division that is solved.
    if (!m_demoMode || host->modalVisible() || m_longDivisionExpr->isSolvedWithAnswer(quotientValue(), false)) {
        stopGhostAnimation();
        // The digit on offer keeps its gold, which the stop's dehighlighting of the rows took.
        if (const auto chooser = asExactly<PlaygroundMultiples>(host->modalPlayground()); chooser && chooser->segmentView())
            chooser->segmentView()->multipleView()->setColor(chooser->goldColor());
        return;
    }
    // In remainder mode the "r" label is shown. Once the remainder has been placed, or when no row
    // exists, the choice falls through to the hints below.
    if (m_remainderMode) {
        host->showGenericView(*m_longDivisionExprView->remainderLabel());
        // What is left moves beside the "r" until it is placed there.
        if (!m_longDivisionExprView->remainderView() && lastRow()) {
            animateGhostRemainder();
            return;
        }
    }
    // Pattern finding comes first. With no rows, or with the next partial dividend complete, the
    // divisor slides; otherwise a digit drops.
    stopGhostAnimation();
    if (m_problemState == LDProblemStateFindingPattern)
        animateGhostRepeatingDigits();
    else if (m_segmentViews.empty() || partialDividendComplete(nextRow()))
        animateGhostDragOver();
    else
        animateGhostDropDown();
}

// Replaces any earlier ghost with a half-transparent term holding number, centred on center. The
// result is also kept in m_ghostView.
std::shared_ptr<ExprViewSoloist> LDPlaygroundMain::showGhost(int64_t number, core::Point center) {
    const std::shared_ptr<LDPlaygroundView> host = pView();
    if (m_ghostView)
        m_ghostView->clear();
    // A divisor, a digit or what is left over: below ten divisors, a 32-bit term.
    m_ghostView = ExprViewSoloist::create(ExprSoloist::soloWithCoef(int32_t(number)), *host);
    m_ghostView->moveTo(center, AnchorCenter);
    m_ghostView->alterAlpha(kGhostAlpha);
    host->showExprView(m_ghostView.get());
    return m_ghostView;
}

// Runs move on the current ghost with no end: each pass waits 1 s, takes 2 s, then starts again
// from the beginning.
void LDPlaygroundMain::moveGhost(const std::function<void(ExprViewSoloist&)>& move,
                                 std::function<void(bool)> completion) {
    const std::shared_ptr<ExprViewSoloist> ghost = m_ghostView;
    ui::animate({.duration = kGhostDuration, .delay = kGhostDelay, .options = ui::AnimationOptions::Repeat},
                [&] { move(*ghost); }, std::move(completion));
}

// Slides a ghost of the divisor toward the digits it must go over. A timer polls checkGhostOverlap
// every 0.1 s to light what the moving ghost covers.
void LDPlaygroundMain::animateGhostDragOver() {
    const std::shared_ptr<LDPlaygroundView> host = pView();
    stopGhostAnimation();
    if (m_ghostTimer)
        m_ghostTimer->invalidate();
    const std::weak_ptr<LDPlaygroundMain> weakSelf = std::static_pointer_cast<LDPlaygroundMain>(shared_from_this());
    // The timer holds this object weakly, so it neither keeps it alive nor calls into it once it
    // is gone. It is scheduled before the checks below, so it runs even when no ghost is shown;
    // checkGhostOverlap then returns at once.
    m_ghostTimer = core::Timer::schedule(core::fromSeconds(kOverlapInterval), core::Timer::Repeat::Repeating,
                                         [weakSelf](core::Timer&) {
                                             if (const auto self = weakSelf.lock())
                                                 self->checkGhostOverlap();
                                         });
    const ExprSegmentPtr first = m_longDivisionExpr->getFirstSegment();
    const auto& dividend = m_longDivisionExprView->numeratorView()->digitViews();
    const uint32_t pulled = first ? first->digitsPulledFromNumerator() : 0;
    // The first segment must pull at least one digit and no more digits than the dividend has.
    if (pulled < 1 || pulled > dividend.size())
        return;
    // For 156 ÷ 12 the first segment pulls 2 digits, 15, so the target is digit 1, the 5.
    const std::shared_ptr<ExprViewSoloist> target = dividend[pulled - 1];
    const ExprViewSoloistDigits& divisor = *m_longDivisionExprView->denominatorView();
    showGhost(divisor.number(), divisor.getPointAtPosition(AnchorCenter));
    const ExprViewSegment* row = lastRow();
    std::function<void(ExprViewSoloist&)> move;
    if (!row) {
        const core::Point end = target->getPointAtPosition(AnchorMiddleRight);
        // With no row yet, the ghost's top-right corner ends on the target's middle-right,
        // covering the digits up to the target.
        move = [end](ExprViewSoloist& ghost) { ghost.moveTo(end, AnchorTopRight); };
    } else if (row->appendedRemainderView()) {
        // With a row, the ghost's top-centre goes to the centre of the number beside it, e.g. the
        // 36 in 156 ÷ 12.
        const core::Point end = row->appendedRemainderView()->getPointAtPosition(AnchorCenter);
        move = [end](ExprViewSoloist& ghost) { ghost.moveTo(end, AnchorTopCenter); };
    } else {
        move = [](ExprViewSoloist&) {};
    }
    // When the move stops, every highlight left by the overlap checks is cleared.
    moveGhost(move, [weakSelf](bool) {
        if (const auto self = weakSelf.lock(); self && self->m_longDivisionExprView)
            self->m_longDivisionExprView->dehighlight();
    });
}

// Drops a ghost of the next dividend digit from its place straight down. Nothing is shown while
// the next partial dividend is complete or when the index runs past the dividend.
void LDPlaygroundMain::animateGhostDropDown() {
    const ExprViewSegment* row = lastRow();
    if (!row)
        return;
    if (partialDividendComplete(nextRow()))
        return;
    const uint32_t index = nextDigitIndex(uint32_t(m_segmentViews.size()));
    const std::string text = std::to_string(m_longDivisionExpr->numerator());
    const auto& dividend = m_longDivisionExprView->numeratorView()->digitViews();
    if (index >= text.size() || index >= dividend.size())
        return;
    const core::Point start = dividend[index]->getPointAtPosition(AnchorCenter);
    showGhost(text[index] - '0', start);
    // x stays the same and y comes from the difference, e.g. in 156 ÷ 12 the 6 falls in line with
    // the 3 of 15 − 12.
    const core::Point end{start.x, row->differenceView()->getPointAtPosition(AnchorCenter).y};
    moveGhost([end](ExprViewSoloist& ghost) { ghost.moveTo(end, AnchorCenter); });
}

void LDPlaygroundMain::animateGhostRepeatingDigits() {
    // The digits that spell the pattern at the end pulse until they are raised, then the Go button.
    ViewList pulsing;
    for (const std::shared_ptr<ExprViewSoloist>& digit : patternDigits()) {
        // Digits already raised stop pulsing; the Go button pulses only when every pattern digit
        // is raised and the button is on screen.
        if (std::ranges::find(m_upDigits, digit) != m_upDigits.end())
            continue;
        const ViewList views = digit->getViewList();
        pulsing.insert(pulsing.end(), views.begin(), views.end());
    }
    if (pulsing.empty() && m_repeatingGoButton->superview())
        pulsing.push_back(m_repeatingGoButton);
    // The Go button takes its tap while it pulses.
    ui::animate({.duration = kPulseDuration,
                 .options = ui::AnimationOptions::Repeat | ui::AnimationOptions::Autoreverse |
                            ui::AnimationOptions::AllowUserInteraction},
                [&pulsing] {
                    // Alpha is set inside the block, so it fades to kPulseAlpha and back with each
                    // repeat; stopPulse restores it.
                    for (const std::shared_ptr<ui::View>& view : pulsing)
                        view->setAlpha(kPulseAlpha);
                });
}

void LDPlaygroundMain::animateGhostRemainder() {
    const ExprViewSegment* row = lastRow();
    if (!row)
        return;
    // What is left: the appended number once digits are brought down, else the difference.
    const ExprViewSoloistDigits& left = row->workingView();
    showGhost(left.number(), left.getPointAtPosition(AnchorCenter));
    const core::Rect label = m_longDivisionExprView->remainderLabel()->getHitbox();
    // The end point is one label width to the right of the label's centre, e.g. for a label 20
    // wide centred at x = 100, x = 120.
    const core::Point end{label.midX() + label.width(), label.midY()};
    moveGhost([end](ExprViewSoloist& ghost) { ghost.moveTo(end, AnchorCenter); });
}

// Tears down everything any hint may have started. With nothing running it only resets highlights
// and alphas.
void LDPlaygroundMain::stopGhostAnimation() {
    if (m_ghostTimer)
        m_ghostTimer->invalidate();
    m_ghostTimer = nullptr;
    if (m_ghostView) {
        stopAnimations(*m_ghostView);
        m_ghostView->clear();
        m_ghostView = nullptr;
    }
    for (const std::shared_ptr<ExprViewSegment>& row : m_segmentViews)
        row->dehighlight();
    for (const std::shared_ptr<ExprViewSoloist>& digit : m_upDigits)
        digit->highlight();
    if (ExprViewSoloistDigits* quotient = answerView()) {
        for (const std::shared_ptr<ExprViewSoloist>& digit : quotient->digitViews())
            stopPulse(digit->getViewList());
    }
    stopPulse({std::static_pointer_cast<ui::View>(m_repeatingGoButton)});
}

// Lights the digits under the sliding ghost and unlights them once it leaves. Its frame is the
// union of presentation frames, where it is on screen mid-animation rather than where its move
// ends.
void LDPlaygroundMain::checkGhostOverlap() {
    if (!m_ghostView || !m_longDivisionExprView)
        return;
    core::Rect ghost = core::Rect::null();
    for (const std::shared_ptr<ui::View>& view : m_ghostView->getViewList())
        ghost = ghost.united(view->presentationFrame());
    // Once a row exists, only the number beside it is tested; before that, the whole expression is
    // tested against the numerator.
    if (ExprViewSegment* row = lastRow()) {
        row->checkHighlight(ghost);
        const core::Rect appended =
            row->appendedRemainderView() ? row->appendedRemainderView()->getHitbox() : core::Rect{};
        // With no appended view the rectangle is empty, nothing intersects it, and the row is
        // unlit.
        if (!ghost.intersects(appended))
            row->dehighlight();
        return;
    }
    m_longDivisionExprView->checkHighlight(ghost);
    if (!ghost.intersects(m_longDivisionExprView->numeratorView()->getHitbox()))
        m_longDivisionExprView->dehighlight();
}

} // namespace zm
