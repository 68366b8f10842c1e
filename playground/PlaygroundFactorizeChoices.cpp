/*
 * Builds and runs the modal strip of factor pairs for one number. configureViews asks the number
 * for its pairs, drops the first, makes one product view per pair stacked on the number's centre,
 * and has configureScrollView size the strip from rowBottom and the content from getWidth and
 * getHeight. positionPairs, run from moveToFinalStateAnimated, then lays the pairs out in a row.
 * The strip reports touches in content coordinates to touchingInScrollView and tappedInScrollView,
 * which share m_highlightedExprView as the one marked pair; a tap on a pair runs a factorize step
 * on the main playground and pops this playground off the host.
 */
#include "playground/PlaygroundFactorizeChoices.h"

#include "model/ExprProduct.h"
#include "model/ExprSoloist.h"
#include "model/steps/StepFactorize.h"
#include "platform/core/Log.h"
#include "platform/ui/ViewAnimation.h"
#include "playground/PlaygroundMain.h"
#include "playground/PlaygroundView.h"
#include "playground/views/Baggage.h"
#include "playground/views/ExprViewList.h"

#include <algorithm>

namespace zm {

namespace {

constexpr float kChoiceFontShare = 0.8f;
// Spacing units between neighbouring pairs in the laid-out row; getWidth counts kContentGapSpaces
// per gap instead.
constexpr float kRowGapSpaces = 4;
constexpr float kContentGapSpaces = 8;
// The row's bottom stands this share of the number's height below the number's top.
constexpr float kRowDrop = 0.2f;
constexpr float kLeftMargin = 5;
// A pair's times sign sits this many spacing units lower than its factors, as in every product.
constexpr float kTimesSignDrop = 2;
constexpr double kSpreadDuration = 0.4;

} // namespace

// Returns null before building anything when the number or host is missing. The object is owned by
// a shared_ptr before configureViews runs because configureScrollView hands the strip
// shared_from_this(). The weak main playground is empty when it is not itself owned by a
// shared_ptr.
std::shared_ptr<PlaygroundFactorizeChoices>
PlaygroundFactorizeChoices::create(std::shared_ptr<ExprSoloist> solo, PlaygroundMain& mainPlayground) {
    const std::shared_ptr<PlaygroundView> host = mainPlayground.playgroundView();
    if (!solo || !host)
        return nullptr;
    auto main = std::static_pointer_cast<PlaygroundMain>(mainPlayground.weak_from_this().lock());
    std::shared_ptr<PlaygroundFactorizeChoices> playground(
        new PlaygroundFactorizeChoices(*host, std::move(solo), main));
    playground->configureViews();
    return playground;
}

PlaygroundFactorizeChoices::PlaygroundFactorizeChoices(PlaygroundView& playgroundView,
                                                       std::shared_ptr<ExprSoloist> solo,
                                                       std::weak_ptr<PlaygroundMain> mainPlayground)
    : Playground(playgroundView)
    , m_solo(std::move(solo))
    , m_mainPlayground(std::move(mainPlayground)) {}

// The touch handlers check this, so touches arriving after the playground closed do nothing.
bool PlaygroundFactorizeChoices::isShown() const {
    const std::shared_ptr<PlaygroundView> host = playgroundView();
    return host && host->modalPlayground().get() == this;
}

// Runs from create and again from drawInitialState, rebuilding the choices each time. With no
// pairs it logs and leaves m_scroller as it was, null on the first run. Without a number view it
// keeps the pairs but builds no views and no strip.
void PlaygroundFactorizeChoices::configureViews() {
    m_choices.clear();
    m_highlightedExprView = nullptr;
    const std::shared_ptr<PlaygroundView> host = playgroundView();
    const std::shared_ptr<PlaygroundMain> main = mainPlayground();
    if (!host)
        return;
    const std::shared_ptr<ExprView> mainView = main ? main->mainExprView() : nullptr;
    m_soloView = mainView ? mainView->viewWithExpr(m_solo.get()) : nullptr;
    m_factorPairs = m_solo->getFactorizedProductPairs();
    if (m_factorPairs.empty()) {
        core::log(core::LogLevel::Warning, "factor pairs = 0... NOT GOOD");
        return;
    }
    // 1 x n shows nothing new.
    m_factorPairs.erase(m_factorPairs.begin());
    if (!m_soloView)
        return;
    for (const std::shared_ptr<ExprProduct>& pair : m_factorPairs) {
        // At rest every pair shows in the highlight colour; touchingInScrollView gives one pair
        // the expression colour while it is touched.
        ExprViewPtr view = makeExprView(*pair, *host, nullptr);
        view->setColor(host->highlightColor());
        view->setFontSize(kChoiceFontShare * host->baseFontSize(), false);
        m_choices.push_back(std::move(view));
    }
    // Sized only now, because rowBottom and timesSignDepth read m_choices.
    configureScrollView();
    // Every piece starts on the number, and spreads out from there.
    const core::Point numberCenter = m_soloView->getPointAtPosition(AnchorCenter);
    for (const std::shared_ptr<ExprView>& choice : m_choices) {
        for (const std::shared_ptr<ui::View>& view : choice->getViewList()) {
            view->setCenter(numberCenter);
            m_scroller->addSubview(view);
        }
    }
}

// Replaces any earlier strip. The frame spans the host's width from y = 0, so content coordinates
// match the host's until the strip scrolls. Example: number bottom 90, row bottom 110 and sign
// depth 4 give a height of 114.
void PlaygroundFactorizeChoices::configureScrollView() {
    const std::shared_ptr<PlaygroundView> host = playgroundView();
    if (!host)
        return;
    if (m_scroller)
        m_scroller->removeFromSuperview();
    // Down to the number's bottom, or to the row's where it hangs below the number.
    const float height = m_soloView ? std::max(m_soloView->getPointAtPosition(AnchorBottomCenter).y,
                                               rowBottom() + timesSignDepth())
                                    : 0;
    m_scroller = GenericScrollView::create({0, 0, host->bounds().width(), height});
    m_scroller->setPlaygroundFact(std::static_pointer_cast<PlaygroundFactorizeChoices>(shared_from_this()));
    m_scroller->setContentSize({getWidth(), getHeight()});
}

// Example: pairs 30 and 40 wide with a spacing unit of 2 give 8 * 2 + 70 = 86. positionPairs
// leaves only a 4 * 2 gap, so the row ends 8 points short of the content's edge.
float PlaygroundFactorizeChoices::getWidth() const {
    if (m_choices.empty())
        return 0;
    float width = kContentGapSpaces * m_choices.front()->space() * float(m_choices.size() - 1);
    for (const std::shared_ptr<ExprView>& choice : m_choices)
        width += choice->getWidth();
    return width;
}

float PlaygroundFactorizeChoices::getHeight() const {
    float height = m_soloView ? m_soloView->getHeight() : 0;
    for (const std::shared_ptr<ExprView>& choice : m_choices)
        height = std::max(height, choice->getHeight());
    return height;
}

// Centres the getWidth span on the number and then clamps it. Example: centre x 100 and width 86
// give x = 57; a centre at 40 gives -3, clamped to 5; with room 320, a centre at 300 gives 257,
// which ends at 343, so x becomes 234.
void PlaygroundFactorizeChoices::positionPairs() {
    const std::shared_ptr<PlaygroundView> host = playgroundView();
    if (m_choices.empty() || !m_soloView || !host)
        return;
    const float gap = kRowGapSpaces * m_choices.front()->space();
    const core::Point numberTop = m_soloView->getPointAtPosition(AnchorTopCenter);
    const float width = getWidth();
    const float room = host->spacingRect().width();
    float x = 0;
    if (width < room) {
        x = numberTop.x - width / 2;
        if (x <= kLeftMargin)
            x = kLeftMargin;
        else if (x + width > room)
            x = room - width;
    }
    // All pairs share one bottom, so pairs of different heights line up at their feet.
    const float y = rowBottom();
    for (const std::shared_ptr<ExprView>& choice : m_choices) {
        choice->moveTo({x, y}, AnchorBottomLeft);
        x += gap + choice->getWidth();
    }
}

// Example: number top 40 and height 50 give drop 10. With the tallest pair 30 high, the bottom is
// 50 when the area starts at or above 20. With the area starting at 30 and the number's bottom at
// 90, the bottom is 90 - 10 + 30 = 110, if that plus the sign depth fits.
float PlaygroundFactorizeChoices::rowBottom() const {
    const std::shared_ptr<PlaygroundView> host = playgroundView();
    if (!m_soloView || !host || m_choices.empty())
        return 0;
    float row = 0;
    for (const std::shared_ptr<ExprView>& choice : m_choices)
        row = std::max(row, choice->getHeight());
    const core::Rect area = host->freeArea();
    const float numberTop = m_soloView->getPointAtPosition(AnchorTopCenter).y;
    const float drop = kRowDrop * m_soloView->getHeight();
    const float above = numberTop + drop;
    const float below = m_soloView->getPointAtPosition(AnchorBottomCenter).y - drop + row;
    if (above - row >= area.minY())
        return above;
    if (below + timesSignDepth() <= area.maxY())
        return below;
    return area.minY() + row;
}

float PlaygroundFactorizeChoices::timesSignDepth() const {
    return m_choices.empty() ? 0 : kTimesSignDrop * m_choices.front()->space();
}

// configureViews runs again here, so the host shows a freshly built strip.
void PlaygroundFactorizeChoices::drawInitialState() {
    configureViews();
    const std::shared_ptr<PlaygroundView> host = playgroundView();
    if (!host)
        return;
    host->showView(m_scroller);
    // The number stays in sight over the veil.
    if (m_soloView) {
        for (const std::shared_ptr<ui::View>& view : m_soloView->getViewList())
            host->showView(view);
    }
}

// The completion holds the strip weakly and flashes its indicators only if it still exists.
void PlaygroundFactorizeChoices::moveToFinalStateAnimated(bool animated) {
    if (!animated) {
        positionPairs();
        return;
    }
    std::weak_ptr<GenericScrollView> scroller = m_scroller;
    ui::animate(
        {.duration = kSpreadDuration,
         .options = ui::AnimationOptions::AllowUserInteraction | ui::AnimationOptions::BeginFromCurrentState},
        [&] { positionPairs(); },
        [scroller](bool) {
            if (auto strip = scroller.lock())
                strip->flashScrollIndicators();
        });
}

ViewList PlaygroundFactorizeChoices::getConcreteViews() {
    return m_scroller ? ViewList{m_scroller} : ViewList{};
}

// The choice views sit inside the strip and are removed one by one before the base class clears
// the rest.
void PlaygroundFactorizeChoices::clear() {
    for (const std::shared_ptr<ExprView>& choice : m_choices) {
        for (const std::shared_ptr<ui::View>& view : choice->getViewList())
            view->removeFromSuperview();
    }
    Playground::clear();
}

void PlaygroundFactorizeChoices::touchBegan(core::Point) {
    if (const std::shared_ptr<PlaygroundView> host = playgroundView(); host && isShown())
        host->popModalPlayground();
}

// Only x shifts, since the strip scrolls sideways and its frame starts at y = 0. Example: x 50
// with a scroll of 120 maps to content x 170.
core::Point PlaygroundFactorizeChoices::contentPoint(core::Point point) const {
    return {point.x + (m_scroller ? m_scroller->contentOffset().x : 0), point.y};
}

void PlaygroundFactorizeChoices::executorTouchBegan(core::Point point) {
    touchingInScrollView(contentPoint(point));
}

void PlaygroundFactorizeChoices::executorTouchEnded(core::Point point) {
    tappedInScrollView(contentPoint(point));
}

// Each match clears the earlier mark, so among overlapping pairs the last one in m_choices wins.
// That is the same pair tappedInScrollView picks by searching from the back.
void PlaygroundFactorizeChoices::touchingInScrollView(core::Point point) {
    clearHighlight();
    const std::shared_ptr<PlaygroundView> host = playgroundView();
    if (!host)
        return;
    for (const std::shared_ptr<ExprView>& choice : m_choices) {
        if (!choice->containsPoint(point) || !isExactly<ExprViewProduct>(choice))
            continue;
        clearHighlight();
        m_highlightedExprView = choice;
        choice->setColor(host->expressionColor());
    }
}

void PlaygroundFactorizeChoices::clearHighlight() {
    const std::shared_ptr<PlaygroundView> host = playgroundView();
    if (m_highlightedExprView && host)
        m_highlightedExprView->setColor(host->highlightColor());
    m_highlightedExprView = nullptr;
}

// Scrolling moves the content under the finger, so any mark is dropped.
void PlaygroundFactorizeChoices::scrolled() {
    clearHighlight();
}

// Returns when not shown, so a late tap adds no second step; a tap on no pair only closes.
void PlaygroundFactorizeChoices::tappedInScrollView(core::Point point) {
    const std::shared_ptr<PlaygroundView> host = playgroundView();
    if (!host || !isShown())
        return;
    const auto chosen =
        std::ranges::find_if(m_choices.rbegin(), m_choices.rend(), [&](const ExprViewPtr& choice) {
            return choice->containsPoint(point) && isExactly<ExprViewProduct>(choice);
        });
    if (chosen == m_choices.rend()) {
        host->popModalPlayground();
        return;
    }
    // popModalPlayground may drop the host's hold on this object, and `choice` refers into
    // m_choices; this local keeps both alive until the method returns.
    const std::shared_ptr<Playground> keepAlive = shared_from_this();
    const ExprViewPtr& choice = *chosen;
    choice->setColor(host->expressionColor());
    // The new factors start where the pair shows on screen.
    const core::Point center = choice->getPointAtPosition(AnchorCenter);
    // Converts from strip content to host coordinates. Example: centre x 300 with a scroll of 120
    // lands at x 180, shifted down by the strip's top.
    choice->moveTo({center.x - m_scroller->contentOffset().x, center.y + m_scroller->frame().minY()},
                   AnchorCenter);
    // The number's view and the pair's pieces go to the factorize step together with the chosen
    // product.
    Baggage bag(m_soloView);
    bag.addGenericView(*choice);
    if (const std::shared_ptr<PlaygroundMain> main = mainPlayground())
        main->executeStep(StepFactorize::stepFactorizeWithOg(m_solo, choice->getExpr()), bag);
    host->popModalPlayground();
}

} // namespace zm
