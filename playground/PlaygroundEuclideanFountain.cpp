#include "playground/PlaygroundEuclideanFountain.h"

#include "model/ExprEquation.h"
#include "model/steps/StepEuclideanFountain.h"
#include "model/steps/StepReplace.h"
#include "platform/gfx/Text.h"
#include "platform/ui/ViewAnimation.h"
#include "playground/PlaygroundMain.h"
#include "playground/PlaygroundView.h"
#include "playground/keyboard/ExprInputViewController.h"
#include "playground/views/AnchorGeometry.h"
#include "playground/views/Baggage.h"
#include "playground/views/ClearPlacement.h"
#include "playground/views/ExprView.h"
#include "playground/views/Fonts.h"
#include "playground/views/GenericView.h"
#include "playground/views/OpView.h"

#include <algorithm>
#include <functional>

namespace zm {

namespace {

constexpr float kSignFontSize = 50;
// A pressed sign grows by a fifth.
constexpr float kPressedSignScale = 1.2f;
constexpr double kMoveDuration = 0.4;
constexpr ui::AnimationOptions kMoveOptions =
    ui::AnimationOptions::AllowUserInteraction | ui::AnimationOptions::BeginFromCurrentState;
// A sign with no room at its size beside the "=" is made smaller in steps of a tenth, down to half its
// size.
constexpr float kSignScaleStep = 0.1f;
constexpr int kSignScaleSteps = 5;
// The least y of the line of the row of the sign and the operand.
constexpr float kRowMinimumY = 20;
// How many times an operand too large for the free area is shrunk and the row laid out again: what
// the rest of the row adds changes a little with the operand's size, so that a second pass settles it.
constexpr int kOperandFitTrials = 3;
// What float arithmetic leaves of a layout that ends on an edge.
constexpr float kFitTolerance = 0.01f;

void appendViews(ViewList& views, const IGenericView* view) {
    if (!view)
        return;
    for (std::shared_ptr<ui::View>& platformView : view->getViewList())
        views.push_back(std::move(platformView));
}

// Shrinks `operand` until the row that `layOut` lays out, the operand in it, fits the size of `area`.
// What the rest of the row adds to it stays as it is; the operand takes what is left.
void shrinkToFit(ExprView* operand, const core::Rect& area, const std::function<core::Rect()>& layOut) {
    core::Rect row = layOut();
    for (int trial = 0; operand && trial < kOperandFitTrials; ++trial) {
        if (row.width() <= area.width() && row.height() <= area.height())
            return;
        const core::Rect drawn = operand->getDrawnExtent();
        const float scale = std::min((area.width() - (row.width() - drawn.width())) / drawn.width(),
                                     (area.height() - (row.height() - drawn.height())) / drawn.height());
        if (!(scale > 0 && scale < 1))
            return;
        operand->setFontSize(scale * operand->baseFontSize(), false);
        row = layOut();
    }
}

} // namespace

std::shared_ptr<PlaygroundEuclideanFountain>
PlaygroundEuclideanFountain::create(std::shared_ptr<ExprEquation> equation, PlaygroundMain& mainPlayground) {
    const std::shared_ptr<PlaygroundView> host = mainPlayground.playgroundView();
    if (!host)
        return nullptr;
    std::shared_ptr<PlaygroundEuclideanFountain> playground(new PlaygroundEuclideanFountain(
        *host, std::move(equation),
        std::static_pointer_cast<PlaygroundMain>(mainPlayground.weak_from_this().lock())));
    playground->configureViews();
    return playground;
}

PlaygroundEuclideanFountain::PlaygroundEuclideanFountain(
    PlaygroundView& playgroundView, std::shared_ptr<ExprEquation> equation,
    const std::shared_ptr<PlaygroundMain>& mainPlayground)
    : Playground(playgroundView)
    , m_equation(std::move(equation))
    , m_mainPlayground(mainPlayground) {}

// The keyboard never outlives the playground it types for: the host may drop the playground for a new
// problem while the keyboard is up.
PlaygroundEuclideanFountain::~PlaygroundEuclideanFountain() {
    if (const std::shared_ptr<ExprInputViewController> keyboard = m_keyboard.lock())
        keyboard->hitCancel();
}

std::shared_ptr<ExprView> PlaygroundEuclideanFountain::mainExprView() const {
    const std::shared_ptr<PlaygroundMain> main = mainPlayground();
    return main ? main->mainExprView() : nullptr;
}

void PlaygroundEuclideanFountain::configureViews() {
    const std::shared_ptr<PlaygroundView> host = playgroundView();
    const std::shared_ptr<ExprView> main = mainExprView();
    if (!host || !main || !m_equation)
        return;
    const std::shared_ptr<IGenericView> equals = main->viewWithOp(m_equation->op().get());
    if (!equals)
        return;
    m_equalsView = OpView::create<OpViewEquals>(m_equation->op(), *host);
    m_equalsView->moveTo(equals->getPointAtPosition(AnchorCenter), AnchorCenter);

    const gfx::Font font = fontNamed(kGeorgia, kSignFontSize);
    m_plusView = GenericLabel::create("+", font);
    m_timesView = GenericLabel::create("*", font);
    m_divideView = GenericLabel::create("÷", font);
    m_operatorViews = {m_plusView, m_timesView, m_divideView};
    m_signSizes.assign(m_operatorViews.size(), host->baseFontSize());
    for (const std::shared_ptr<GenericLabel>& sign : m_operatorViews) {
        sign->setColor(host->expressionColor());
        sign->setFontSize(host->baseFontSize(), false);
        sign->moveTo(m_equalsView->getPointAtPosition(AnchorCenter), AnchorCenter);
    }
}

void PlaygroundEuclideanFountain::positionOperators() {
    const std::shared_ptr<PlaygroundView> host = playgroundView();
    if (m_operatorViews.size() < 3 || !m_equalsView || !host)
        return;
    const std::shared_ptr<ExprView> main = mainExprView();
    // The "=" as a tap finds it: its bars and its middle, where the automatic player taps.
    core::Rect equals{m_equalsView->getPointAtPosition(AnchorCenter), {}};
    for (const core::Rect& bars : inkBoxes(*m_equalsView))
        equals = equals.united(bars);
    // A sign's ink keeps half a space from the equation's, apart where it would touch.
    Surroundings around{host->freeArea(),
                        {equals},
                        main ? inkBoxes(*main) : std::vector<core::Rect>{},
                        main ? main->space() / 2 : 0};
    for (size_t type = 0; type < m_operatorViews.size(); ++type) {
        setSignDown(type, host->baseFontSize(), around);
        around.boxes.push_back(m_operatorViews[type]->getHitbox());
    }
}

void PlaygroundEuclideanFountain::placeBesideEquals(size_t type) {
    const std::shared_ptr<ExprView> main = mainExprView();
    const float space = main ? main->space() : 0;
    switch (type) {
    case ArithmeticTypeAdd:
        m_plusView->moveTo(m_equalsView->getPointAtPosition(AnchorTopLeft), AnchorMiddleRight);
        break;
    case ArithmeticTypeMultiply: {
        const core::Point topRight = m_equalsView->getPointAtPosition(AnchorTopRight);
        m_timesView->moveTo({topRight.x, topRight.y + 2 * space}, AnchorMiddleLeft);
        break;
    }
    case ArithmeticTypeDivide: {
        const core::Point bottom = m_equalsView->getPointAtPosition(AnchorBottomCenter);
        m_divideView->moveTo({bottom.x, bottom.y + 2 * space}, AnchorCenter);
        break;
    }
    }
}

MoveRange PlaygroundEuclideanFountain::awayFromEquals(size_t type, const core::Rect& area) const {
    // Towards the "=" only as far as the area makes it.
    const float inside = moveToStayInside(m_operatorViews[type]->getHitbox(), area).y;
    if (type == ArithmeticTypeDivide)
        return {.minX = 0, .maxX = 0, .minY = std::min(0.0f, inside)};
    return {.minX = 0, .maxX = 0, .maxY = std::max(0.0f, inside)};
}

MoveRange PlaygroundEuclideanFountain::sideOfEquals(size_t type) const {
    // Its centre no further past the middle of the "=" than that: "+" and "*" above it, "÷" below it.
    const float middle = m_equalsView->getPointAtPosition(AnchorCenter).y -
                         m_operatorViews[type]->getPointAtPosition(AnchorCenter).y;
    switch (type) {
    case ArithmeticTypeAdd:
        return {.maxX = 0, .maxY = middle};
    case ArithmeticTypeMultiply:
        return {.minX = 0, .maxY = middle};
    default:
        return {.minY = middle};
    }
}

void PlaygroundEuclideanFountain::setSignDown(size_t type, float fontSize, const Surroundings& around) {
    GenericLabel& sign = *m_operatorViews[type];
    const auto placed = [&](float size) {
        sign.setFontSize(size, false);
        placeBesideEquals(type);
        m_signSizes[type] = size;
    };
    const auto movedClear = [&](const MoveRange& moves) {
        const std::vector<core::Rect> ink = inkBoxes(sign);
        const std::optional<core::Point> move =
            moveToStandClear(sign.getHitbox(), ink.empty() ? core::Rect::null() : ink.front(), around, moves);
        if (move) {
            const core::Point center = sign.getPointAtPosition(AnchorCenter);
            sign.moveTo({center.x + move->x, center.y + move->y}, AnchorCenter);
        }
        return move.has_value();
    };
    // Straight away from the "=" first, made smaller where the area is too short for that; else
    // anywhere on its side of the "=".
    for (int step = 0; step <= kSignScaleSteps; ++step) {
        placed((1 - step * kSignScaleStep) * fontSize);
        if (movedClear(awayFromEquals(type, around.area)))
            return;
    }
    placed(fontSize);
    if (movedClear(sideOfEquals(type)))
        return;
    // Nowhere clear: in the area at least, so that it takes every touch on it.
    const core::Point inside = moveToStayInside(sign.getHitbox(), around.area);
    const core::Point center = sign.getPointAtPosition(AnchorCenter);
    sign.moveTo({center.x + inside.x, center.y + inside.y}, AnchorCenter);
}

float PlaygroundEuclideanFountain::restingSize(const GenericLabel& sign) const {
    const auto found =
        std::ranges::find_if(m_operatorViews, [&](const auto& view) { return view.get() == &sign; });
    return m_signSizes.at(size_t(found - m_operatorViews.begin()));
}

std::shared_ptr<GenericLabel> PlaygroundEuclideanFountain::signAt(core::Point point) const {
    if (m_state == kTypingOperand)
        return m_chosenOpView && m_chosenOpView->containsPoint(point) ? m_chosenOpView : nullptr;
    const auto found = std::ranges::find_if(m_operatorViews, [&](const std::shared_ptr<GenericLabel>& sign) {
        return sign->containsPoint(point);
    });
    return found == m_operatorViews.end() ? nullptr : *found;
}

void PlaygroundEuclideanFountain::touchBegan(core::Point point) {
    const std::shared_ptr<Playground> keep = shared_from_this();
    if (const std::shared_ptr<GenericLabel> sign = signAt(point)) {
        // Only a sign that can still be chosen answers the finger.
        if (m_state == kChoosingOperation)
            sign->setFontSize(kPressedSignScale * restingSize(*sign), false);
        return;
    }
    if (const std::shared_ptr<ExprInputViewController> keyboard = m_keyboard.lock())
        keyboard->hitCancel();
    cancelInput();
}

bool PlaygroundEuclideanFountain::touchEnded(core::Point point) {
    const std::shared_ptr<PlaygroundView> host = playgroundView();
    if (m_state != kChoosingOperation || !host)
        return true;
    for (const std::shared_ptr<GenericLabel>& sign : m_operatorViews)
        sign->setFontSize(restingSize(*sign), true);
    // The signs stand in the order of their arithmetic types.
    const auto chosen = std::ranges::find_if(m_operatorViews, [&](const std::shared_ptr<GenericLabel>& sign) {
        return sign->containsPoint(point);
    });
    if (chosen == m_operatorViews.end())
        return true;
    m_chosenOpView = *chosen;
    m_chosenArithType = int(chosen - m_operatorViews.begin());
    clear();
    m_state = kTypingOperand;
    drawInitialState();
    moveToFinalStateAnimated(true);
    return true;
}

void PlaygroundEuclideanFountain::drawInitialState() {
    if (m_state == kChoosingOperation) {
        drawOperatorSelectionState();
    } else if (m_state == kTypingOperand) {
        const std::shared_ptr<PlaygroundView> host = playgroundView();
        // Drawn again (the host redraws), it keeps the keyboard it has.
        if (host && !m_keyboard.lock())
            m_keyboard = host->beginInputWithInputDelegate(
                std::static_pointer_cast<PlaygroundEuclideanFountain>(shared_from_this()));
        drawInputState();
    }
}

void PlaygroundEuclideanFountain::drawOperatorSelectionState() {
    configureViews();
    showConcreteViews();
}

void PlaygroundEuclideanFountain::drawInputState() {
    if (!m_chosenOpView && m_chosenArithType >= 0 && size_t(m_chosenArithType) < m_operatorViews.size())
        m_chosenOpView = m_operatorViews[size_t(m_chosenArithType)];
    showConcreteViews();
}

void PlaygroundEuclideanFountain::showConcreteViews() {
    if (const std::shared_ptr<PlaygroundView> host = playgroundView()) {
        for (const std::shared_ptr<ui::View>& view : getConcreteViews())
            host->showView(view);
    }
}

ViewList PlaygroundEuclideanFountain::getConcreteViews() {
    ViewList views;
    appendViews(views, m_equalsView.get());
    if (m_state == kChoosingOperation) {
        for (const std::shared_ptr<GenericLabel>& sign : m_operatorViews)
            appendViews(views, sign.get());
    } else if (m_state == kTypingOperand) {
        appendViews(views, m_chosenOpView.get());
        appendViews(views, m_inputExprView.get());
    }
    return views;
}

void PlaygroundEuclideanFountain::moveToFinalStateAnimated(bool animated) {
    const std::shared_ptr<PlaygroundView> host = playgroundView();
    if (!host)
        return;
    ui::animate({.duration = animated ? kMoveDuration : 0, .options = kMoveOptions}, [&] {
        if (m_state == kChoosingOperation) {
            positionOperators();
            return;
        }
        if (m_state != kTypingOperand)
            return;
        if (const std::shared_ptr<ExprView> main = mainExprView()) {
            standAsideForTheRow(*host, *main, animated);
            if (const std::shared_ptr<IGenericView> equals = main->viewWithOp(m_equation->op().get())) {
                if (m_chosenOpView)
                    m_chosenOpView->setFontSize(host->baseFontSize(), animated);
                if (m_equalsView) {
                    m_equalsView->setFontSize(host->baseFontSize(), animated);
                    m_equalsView->moveTo(equals->getPointAtPosition(AnchorCenter), AnchorCenter);
                }
            }
        }
        updateInputExprView();
    });
}

core::Size PlaygroundEuclideanFountain::signSize(float fontSize) const {
    return m_chosenOpView ? gfx::measureText(m_chosenOpView->text(), fontNamed(kGeorgia, fontSize))
                          : core::Size{};
}

float PlaygroundEuclideanFountain::rowHeight(PlaygroundView& host, const core::Rect& area,
                                             float fontSize) const {
    const core::Size sign = signSize(fontSize);
    if (!m_currentExpr)
        return sign.height;
    std::shared_ptr<ExprView> operand;
    ui::performWithoutAnimation([&] {
        operand = makeExprView(*m_currentExpr, host, nullptr);
        operand->setFontSize(fontSize, false);
        operand->moveTo({area.minX(), area.minY()}, AnchorTopLeft);
    });
    const core::Rect drawn = operand->getDrawnExtent();
    const float beside = area.width() - operand->space() - sign.width;
    const float narrowed = drawn.width() > beside && beside > 0 ? beside / drawn.width() : 1;
    return std::max(sign.height, narrowed * drawn.height());
}

void PlaygroundEuclideanFountain::standAsideForTheRow(PlaygroundView& host, ExprView& main, bool animated) {
    const bool division = m_chosenArithType == ArithmeticTypeDivide;
    const core::Rect area = host.freeArea();
    const auto stepAside = [&](float further) {
        const core::Point pivot = host.pivotPoint();
        main.moveTo({pivot.x, pivot.y + (division ? -2 : 2) * host.space() + further}, AnchorCenter);
    };
    // The equation's height at a size, measured on a twin, so that the equation itself changes size once.
    std::shared_ptr<ExprView> twin;
    ui::performWithoutAnimation([&] { twin = makeExprView(*m_equation, host, nullptr); });
    const auto tallAt = [&](float size) {
        ui::performWithoutAnimation([&] {
            twin->setFontSize(size, false);
            twin->moveTo(host.pivotPoint(), AnchorCenter);
        });
        return twin->getDrawnExtent().height();
    };
    // From the size the area gives the equation, so that an operand made shorter gives back the room it
    // took. Where the area cannot hold the row beside the equation, both are made smaller alike: the
    // operand as large as the area's height allows beside an equation as large as it. (What the area's
    // width makes of the operand does not shrink with them, so that a second pass settles it.)
    float size = main.sizeFittingWhollyInto(host.expressionArea(), host);
    for (int trial = 0; trial < kOperandFitTrials; ++trial) {
        const float needed = tallAt(size) + rowHeight(host, area, size);
        if (needed <= area.height() + kFitTolerance)
            break;
        size *= area.height() / needed;
    }
    if (size != main.baseFontSize())
        main.setFontSize(size, animated);
    host.setBaseFontSize(size);
    stepAside(0);
    // The equation keeps out of the row's side of the area, as far as it must.
    const float row = rowHeight(host, area, size);
    const core::Rect rest{area.minX(), division ? area.minY() : area.minY() + row, area.width(),
                          area.height() - row};
    if (const float back = moveToStayInside(main.getDrawnExtent(), rest).y; back != 0)
        stepAside(back);
}

void PlaygroundEuclideanFountain::updateInputExprView() {
    if (m_inputExprView)
        m_inputExprView->clear();
    m_inputExprView = nullptr;
    const std::shared_ptr<PlaygroundView> host = playgroundView();
    if (!host || !m_chosenOpView || !m_equalsView)
        return;
    m_chosenOpView->setFontSize(host->baseFontSize(), false);

    const std::shared_ptr<ExprView> main = mainExprView();
    const float space = main ? main->space() : host->space();
    const bool division = m_chosenArithType == ArithmeticTypeDivide;
    // The times sign sits lower, as in products.
    const float lowered = m_chosenArithType == ArithmeticTypeMultiply ? 2 * space : 0;
    const Anchor anchor = division ? AnchorTopLeft : AnchorBottomLeft;
    const core::Point equals =
        m_equalsView->getPointAtPosition(division ? AnchorBottomCenter : AnchorTopCenter);
    const float signWidth = m_chosenOpView->getWidth();
    const core::Size signSize{signWidth, m_chosenOpView->getHeight()};
    // The row stands on its own side of all the equation (a fraction reaches past the "="), reaching
    // into none of its line: a few points into the empty top of its letters put a "y" typed on the
    // exponent of x^13 below it, and more points on a small fraction. Its line lies at least the sign's
    // height from the free area's edge, so that the sign stands in it.
    const core::Rect area = host->freeArea();
    const core::Rect equation = main ? main->getDrawnExtent() : core::Rect::null();
    const float edge = equation.isNull() ? equals.y
                       : division        ? std::max(equals.y, equation.maxY())
                                         : std::min(equals.y, equation.minY());
    const float line = division ? std::min(std::max(kRowMinimumY, edge), area.maxY() - signSize.height)
                                : std::max({kRowMinimumY, edge, area.minY() + signSize.height});
    const core::Rect side =
        division ? core::Rect{area.minX(), line, area.width(), area.maxY() - line}
                 : core::Rect{area.minX(), area.minY(), area.width(), line + lowered - area.minY()};
    const core::Rect room = side.intersected(area).isEmpty() ? area : side.intersected(area);
    // The row centred on the "=", on `line`, moved by `shift`: where the sign's anchor goes, and what
    // the row draws. The operand is laid out at once (it is made where it stands, not flown in); the sign
    // is moved once its place is settled, so that it flies there.
    struct Row {
        core::Point signPoint;
        core::Rect drawn;
    };
    const auto layOut = [&](core::Point shift) {
        const float width = space + signWidth + (m_inputExprView ? m_inputExprView->getWidth() : 0);
        const float x = equals.x - width / 2 + shift.x;
        const float y = line + shift.y;
        const core::Point signPoint{x, y + lowered};
        core::Rect drawn{topLeftForAnchor(signPoint, anchor, signSize).value_or(signPoint), signSize};
        if (m_inputExprView) {
            moveBoxTo(*m_inputExprView, {x + space + signWidth, y}, anchor);
            drawn = drawn.united(m_inputExprView->getDrawnExtent());
        }
        return Row{signPoint, drawn};
    };

    Row row;
    ui::performWithoutAnimation([&] {
        if (m_currentExpr)
            m_inputExprView = makeExprView(*m_currentExpr, *host, nullptr);
        shrinkToFit(m_inputExprView.get(), room, [&] { return (row = layOut({})).drawn; });
        row = layOut(moveToStayInside(row.drawn, area));
    });
    m_chosenOpView->moveTo(row.signPoint, anchor);
    if (m_inputExprView)
        host->showExprView(m_inputExprView.get());
}

void PlaygroundEuclideanFountain::updateInputWithExpr(const ExprPtr& expr, bool readable) {
    m_currentExpr = expr;
    m_currentReadable = readable;
    moveToFinalStateAnimated(true);
}

void PlaygroundEuclideanFountain::clearExprInput() {
    m_currentExpr = nullptr;
    moveToFinalStateAnimated(true);
}

void PlaygroundEuclideanFountain::finishInput() {
    const std::shared_ptr<Playground> keep = shared_from_this();
    const std::shared_ptr<PlaygroundMain> main = mainPlayground();
    // With nothing typed there is nothing to apply.
    if (m_currentExpr && main && m_equation) {
        // A text that does not read as an expression is no operand: the move is refused.
        const StepPtr step = m_currentReadable ? StepPtr(std::make_shared<StepEuclideanFountain>(
                                                     m_equation, m_currentExpr, m_chosenArithType))
                                               : std::make_shared<StepFail>(std::vector<ExprPtr>{m_equation});
        // The copies on both sides grow out of the operand where it is shown.
        Baggage bag(m_inputExprView);
        if (m_inputExprView)
            bag.addPositionForObj(m_currentExpr, m_inputExprView->getObj());
        main->executeStep(step, bag);
    }
    cancelInput();
}

void PlaygroundEuclideanFountain::cancelInput() {
    const std::shared_ptr<PlaygroundView> host = playgroundView();
    if (host && host->modalPlayground().get() == this)
        host->popModalPlayground();
}

} // namespace zm
