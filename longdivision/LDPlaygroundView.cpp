/*
 * Hosts one long-division problem: it builds a long-division playground for a division, keeps a
 * typed pointer to it beside the base class's generic main playground, and can open a chooser such
 * as the decimal-point shifter over a veil. setNewProblem lays the division out and restores saved
 * rows, remainder and repeating bar. popModalPlayground closes the chooser, tells the playground's
 * delegate which one closed, and then lays out and checks the division. Moves and lifts of a
 * finger go to the open chooser if there is one, otherwise to the long-division playground; a
 * finger coming down goes through the base class. The class is also registered so interface files
 * can build it.
 */
#include "longdivision/LDPlaygroundView.h"

#include "longdivision/LDPlaygroundMain.h"
#include "longdivision/PlaygroundBeginningDecimal.h"
#include "longdivision/PlaygroundMultiples.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/Touch.h"
#include "playground/views/GenericView.h"

namespace zm {

namespace {

// The interface-file test expects this base font size of 57.
constexpr float kBaseFontSize = 57;
// Starting width of the bar made for a saved repeating quotient, before setRepeatingDecimalLine is
// given its digit range.
constexpr float kRepeatingBarWidth = 100;

// An empty set yields the default point. Otherwise only the first touch counts, so several fingers
// act as one.
core::Point locationOf(const ui::TouchSet& touches, const ui::View& view) {
    return touches.empty() ? core::Point{} : touches.front()->locationInView(&view);
}

} // namespace

// setUp is handed the owning shared pointer, which the constructor cannot have yet.
std::shared_ptr<LDPlaygroundView> LDPlaygroundView::create() {
    std::shared_ptr<LDPlaygroundView> view(new LDPlaygroundView);
    setUp(view);
    return view;
}

LDPlaygroundView::LDPlaygroundView()
    : PlaygroundView({}) {
    setZoomedIn(false);
    setExpressionColor(core::Color::white());
    setVeilColor(core::Color::rgba(0, 0, 0, 0.75f));
    // The interface-file test checks that no drawing view remains.
    dropDrawingView();
    setBaseFontSize(kBaseFontSize);
    // Centres the pivot on the current bounds; setNewProblem and resetPivotPoint recentre it again
    // after the view has its real size.
    resetPivotPoint();
    setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth | ui::AutoresizingMask::FlexibleHeight);
    setMultipleTouchEnabled(true);
    setExclusiveTouch(true);
    setContentMode(ui::ContentMode::Redraw);
}

// dynamic_pointer_cast accepts LDPlaygroundMain and its subclasses. For any other playground,
// m_playgroundMain keeps its old value while the base class still takes the new one.
void LDPlaygroundView::setMainPlayground(std::shared_ptr<PlaygroundMain> playground) {
    if (auto longDivision = std::dynamic_pointer_cast<LDPlaygroundMain>(playground))
        m_playgroundMain = std::move(longDivision);
    PlaygroundView::setMainPlayground(std::move(playground));
}

// clear runs before the type check, so a problem that is not a long division leaves an empty view,
// and the previous playground stays set (as the tests check).
void LDPlaygroundView::setNewProblem(const std::shared_ptr<Expr>& problem, bool demoMode) {
    clear();
    enableTouchInput();
    setModalPlayground(nullptr);
    resetPivotPoint();
    // asExactly matches only the exact type, so a subclass of ExprLongDivision is refused too.
    const auto division = asExactly<ExprLongDivision>(problem);
    if (!division)
        return;
    // The playground is made the main one before it draws, so the drawing lands on this view.
    auto playground = LDPlaygroundMain::create(*this);
    setMainPlayground(playground);
    playground->setDemoMode(demoMode);
    playground->setLongDivisionExpr(division);
    playground->drawInitialState();
    if (division->decimalMode())
        playground->setDecimalMode(true);
    // A divisor with a point is made whole first: the rows already worked are those of the shifted
    // numbers, laid out once the shifter closes (see popModalPlayground).
    const bool shifting = division->denominatorDotPosition() != ExprLongDivision::kNone;
    // finishedSegments of 0 means there are no saved rows to insert.
    if (!shifting && division->finishedSegments() != 0)
        playground->insertSegmentsUpToNumSegment(division->finishedSegments(), false, false);
    playground->moveToFinalStateAnimated(true);
    if (shifting)
        showModalPlayground(PlaygroundBeginningDecimal::create(*this, playground));
    // This runs even while the shifter is open, on the division before its point is shifted.
    playground->checkComplete();
    const std::shared_ptr<ExprViewLongDivision>& view = playground->longDivisionExprView();
    // A saved remainder of 0 places nothing after the label. A remainder such as 4 puts its digits
    // there and fits the layout again.
    if (division->remainder()->coef() != 0) {
        view->acceptRemainder(*ExprViewSoloistDigits::create(division->remainder()->coef(), *this));
        showGenericView(*view->remainderLabel());
        playground->resizeToFitWithSegments(true);
        playground->moveToFinalStateAnimated(true);
    }
    // The bar starts centred across the view at y 0 with a height of 5% of the dividend's height
    // (60 points gives 3). The playground then receives the start and end digit indices.
    if (division->answerRepeatingStartIndex() != ExprLongDivision::kNone) {
        auto bar = OpViewDivide::create(nullptr, *this);
        bar->setWidth(kRepeatingBarWidth);
        bar->setHeight(0.05f * view->numeratorView()->getHeight());
        bar->setCenter({center().x, 0});
        addSubview(bar);
        playground->setRepeatingDecimalLine(bar, division->answerRepeatingStartIndex(),
                                            division->answerRepeatingEndIndex());
        playground->resizeToFitWithSegments(true);
        playground->moveToFinalStateAnimated(true);
    }
}

// The delegate is told before the chooser is cleared, and only about a message it says it responds
// to.
void LDPlaygroundView::popModalPlayground() {
    const std::shared_ptr<Playground> modal = modalPlayground();
    if (!modal)
        return;
    if (m_playgroundMain) {
        if (const std::shared_ptr<PlaygroundDelegate> delegate = m_playgroundMain->delegate()) {
            if (isExactly<PlaygroundMultiples>(modal) && delegate->respondsTo(PlaygroundMessage::FoundMultiple))
                delegate->foundMultiple();
            if (isExactly<PlaygroundBeginningDecimal>(modal) &&
                delegate->respondsTo(PlaygroundMessage::FoundInitialDecimal))
                delegate->foundInitialDecimal();
        }
    }
    modal->clear();
    setModalPlayground(nullptr);
    clearVeil();
    // With no long-division playground, nothing is left to lay out.
    if (!m_playgroundMain)
        return;
    const std::shared_ptr<ExprLongDivision>& division = m_playgroundMain->longDivisionExpr();
    if (isExactly<PlaygroundBeginningDecimal>(modal) && division && division->finishedSegments() != 0 &&
        m_playgroundMain->segmentViews().empty()) {
        // The rows already worked, on the numbers as the shift left them; laid out and tested there.
        m_playgroundMain->insertSegmentsUpToNumSegment(division->finishedSegments(), false, false);
        return;
    }
    m_playgroundMain->resizeToFitWithSegments(true);
    m_playgroundMain->moveToFinalStateAnimated(true);
    m_playgroundMain->checkComplete();
}

void LDPlaygroundView::clear() {
    // The subviews are copied first, because removeFromSuperview changes the list while the loop
    // walks it.
    for (const std::shared_ptr<ui::View>& subview : std::vector(subviews()))
        subview->removeFromSuperview();
    if (modalPlayground())
        modalPlayground()->clear();
    if (mainPlayground())
        mainPlayground()->clear();
    clearVeil();
}

// The main playground is redrawn without animation first. The chooser and its veil are drawn after
// it, so they end up on top.
void LDPlaygroundView::redraw() {
    resetPivotPoint();
    clear();
    if (m_playgroundMain) {
        m_playgroundMain->drawInitialState();
        m_playgroundMain->resizeToFitWithSegments(true);
        m_playgroundMain->moveToFinalStateAnimated(false);
        m_playgroundMain->clearUpDigits();
    }
    if (const std::shared_ptr<Playground> modal = modalPlayground()) {
        showVeil();
        modal->drawInitialState();
        modal->moveToFinalStateAnimated(false);
    }
}

void LDPlaygroundView::repositionViewsAnimated(bool animated) {
    resetPivotPoint();
    if (mainPlayground())
        mainPlayground()->moveToFinalStateAnimated(animated);
    if (modalPlayground())
        modalPlayground()->moveToFinalStateAnimated(animated);
}

void LDPlaygroundView::resetPivotPoint() {
    // A 480 × 320 view gets the pivot (240, 160).
    PlaygroundView::setPivotPoint({bounds().width() * 0.5f, bounds().height() * 0.5f});
}

// On top of the base behaviour, this moves both playgrounds to the new pivot, with animation or
// without.
void LDPlaygroundView::setPivotPoint(core::Point point, bool animated) {
    PlaygroundView::setPivotPoint(point);
    if (mainPlayground())
        mainPlayground()->moveToFinalStateAnimated(animated);
    if (modalPlayground())
        modalPlayground()->moveToFinalStateAnimated(animated);
}

void LDPlaygroundView::forceMoveUpperLeft() {
    // This is read before popModalPlayground, which changes it, so it records whether a chooser
    // was closed.
    const bool closing = modalVisible();
    if (closing)
        popModalPlayground();
    if (!m_playgroundMain || !m_playgroundMain->longDivisionExprView())
        return;
    const ExprViewLongDivision& view = *m_playgroundMain->longDivisionExprView();
    // The division goes to x 10, at half the divisor's height, anchored by its middle-left corner.
    m_playgroundMain->longDivisionExprView()->moveTo({10, view.denominatorView()->getHeight() / 2}, AnchorMiddleLeft);
    m_playgroundMain->dotPoleView()->removeFromSuperview();
    // Only after a chooser has closed are the dividend's and divisor's point labels shown again.
    if (closing) {
        showGenericView(*view.denominatorView()->dotView());
        showGenericView(*view.numeratorView()->dotView());
    }
}

void LDPlaygroundView::touchesBegan(const ui::TouchSet& touches, const ui::Event&) {
    PlaygroundView::touchBegan(locationOf(touches, *this));
}

void LDPlaygroundView::touchesMoved(const ui::TouchSet& touches, const ui::Event&) {
    // Moves carrying two or more fingers are dropped, so a two-finger drag reaches neither
    // playground.
    if (touches.size() >= 2)
        return;
    const core::Point point = locationOf(touches, *this);
    if (const std::shared_ptr<Playground> modal = modalPlayground())
        modal->touchMoved(point);
    else if (m_playgroundMain)
        m_playgroundMain->touchMoved(point);
}

void LDPlaygroundView::touchesEnded(const ui::TouchSet& touches, const ui::Event&) {
    const core::Point point = locationOf(touches, *this);
    if (const std::shared_ptr<Playground> modal = modalPlayground())
        modal->touchEnded(point);
    else if (m_playgroundMain)
        m_playgroundMain->touchEnded(point);
}

// A cancelled touch ends the drag just as a lifted finger does.
void LDPlaygroundView::touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) {
    touchesEnded(touches, event);
}

// The factory lambda makes each instance through create, so setUp runs on it.
void registerLongDivisionClasses(ui::ClassRegistry& registry) {
    registry.registerClass<LDPlaygroundView, ui::View>("LDPlaygroundView", "View",
                                                       [] { return LDPlaygroundView::create(); });
}

} // namespace zm
