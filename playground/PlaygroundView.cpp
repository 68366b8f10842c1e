/*
 * Hosts the playgrounds of one problem in a single view: a main playground, and at most one modal
 * playground that is drawn above a dimming veil and takes every touch while it is shown. Touches
 * are tracked as fingers, each tied to the playground that was on top when it landed, so a finger
 * that outlives a modal change is dropped instead of reaching the wrong playground. Single-finger
 * pan and pinch recognizers move and zoom the main expression, and a drawing view traces lines
 * over it. Step and animation callbacks from the playgrounds are forwarded to a weakly held
 * delegate, but only for messages it says it handles.
 */
#include "playground/PlaygroundView.h"

#include "platform/core/MainLoop.h"
#include "platform/ui/Device.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/ViewAnimation.h"
#include "playground/DrawingView.h"
#include "playground/PlaygroundContainerInputDelegate.h"
#include "playground/PlaygroundMain.h"
#include "playground/keyboard/ExprInputViewController.h"
#include "playground/views/ExprViewEquation.h"
#include "playground/views/Fonts.h"

#include <algorithm>

namespace zm {

namespace {

// Two lifts that reach no playground and fall less than this many seconds apart count as a double
// tap.
constexpr double kDoubleTapInterval = 0.3;
constexpr double kVeilFadeDuration = 0.3;
constexpr float kDisplayOnlyFontSizePhone = 50;
constexpr float kDisplayOnlyFontSizeTablet = 100;

// Seconds from the main loop's clock, compared only against each other to time double taps.
double mediaTime() {
    return core::MainLoop::current().clock()->mediaTime();
}

// Uses only the first touch of the set; an empty set gives the default point.
core::Point locationOf(const ui::TouchSet& touches, const ui::View& view) {
    return touches.empty() ? core::Point{} : touches.front()->locationInView(&view);
}

// Whether `weak` was made from `playground` (both empty counts), even when it has expired since.
bool isSame(const std::weak_ptr<Playground>& weak, const std::shared_ptr<Playground>& playground) {
    return !weak.owner_before(playground) && !playground.owner_before(weak);
}

} // namespace

// The gesture closures need a weak_ptr to the view, and clearVeil uses shared_from_this, so setup
// runs here once the view is already owned by a shared_ptr.
std::shared_ptr<PlaygroundView> PlaygroundView::create(const core::Rect& frame) {
    std::shared_ptr<PlaygroundView> view(new PlaygroundView(frame));
    setUp(view);
    return view;
}

PlaygroundView::PlaygroundView(const core::Rect& frame)
    : ui::View(frame) {
    // Empty names pick the default fonts; the number font must be set before the size, because
    // setBaseFontSize measures the space with it.
    setNumberFontName({});
    setVarFontName({});
    setBaseFontSize(50);
    resetPivotPoint();
    m_drawingView = DrawingView::create(bounds());
    addSubview(m_drawingView);
    setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth | ui::AutoresizingMask::FlexibleHeight);
    setMultipleTouchEnabled(true);
    setExclusiveTouch(true);
    setContentMode(ui::ContentMode::Redraw);
    m_spacingRect = bounds();
}

PlaygroundView::~PlaygroundView() = default;

// The closures capture the view weakly, so the recognizers stored in the view do not keep it
// alive; a callback that comes after the view is gone does nothing.
void PlaygroundView::setUp(const std::shared_ptr<PlaygroundView>& view) {
    std::weak_ptr<PlaygroundView> weakView = view;
    view->m_panner = ui::PanGestureRecognizer::create([weakView](ui::GestureRecognizer& recognizer) {
        if (auto self = weakView.lock())
            self->pan(static_cast<ui::PanGestureRecognizer&>(recognizer));
    });
    view->m_panner->setMinimumNumberOfTouches(1);
    view->m_panner->setMaximumNumberOfTouches(1);
    // Panning starts off and is turned on only once the content is wider than the view.
    view->setPanEnabled(false);
    view->addGestureRecognizer(view->m_panner);
    view->m_pincher = ui::PinchGestureRecognizer::create([weakView](ui::GestureRecognizer& recognizer) {
        if (auto self = weakView.lock())
            self->pinch(static_cast<ui::PinchGestureRecognizer&>(recognizer));
    });
    view->addGestureRecognizer(view->m_pincher);
}

void PlaygroundView::setMainPlayground(std::shared_ptr<PlaygroundMain> playground) {
    m_mainPlayground = std::move(playground);
}

void PlaygroundView::setModalPlayground(std::shared_ptr<Playground> playground) {
    m_modalPlayground = std::move(playground);
}

void PlaygroundView::setContainerInputDelegate(std::weak_ptr<PlaygroundContainerInputDelegate> delegate) {
    m_containerInputDelegate = std::move(delegate);
}

std::shared_ptr<PlaygroundContainerInputDelegate> PlaygroundView::containerInputDelegate() const {
    return m_containerInputDelegate.lock();
}

std::shared_ptr<ExprInputViewController>
PlaygroundView::beginInputWithInputDelegate(std::weak_ptr<ExprInputDelegate> delegate) {
    // The keyboard gets the container delegate even when it has expired; it is added as a child
    // only if the container is still alive.
    std::shared_ptr<ExprInputViewController> keyboard = ExprInputViewController::create();
    keyboard->setContainerDelegate(m_containerInputDelegate);
    keyboard->setInputDelegate(std::move(delegate));
    if (const std::shared_ptr<PlaygroundContainerInputDelegate> container = containerInputDelegate())
        container->addChildInputViewController(keyboard);
    return keyboard;
}

void PlaygroundView::setExecutor(std::shared_ptr<AIExecutor> executor) {
    m_executor = std::move(executor);
}

void PlaygroundView::setNewProblem(const std::shared_ptr<Expr>& expr) {
    // Clearing comes first, so the old playgrounds' views are gone before the delegate hears that
    // the modal playground was dismissed, which is reported with a null playground.
    clear();
    if (m_modalPlayground)
        tell(PlaygroundMessage::DismissedModalPlayground,
             [](PlaygroundDelegate& delegate) { delegate.dismissedModalPlayground(nullptr); });
    m_modalPlayground = nullptr;
    resetPivotPoint();
    // A null expression stops here, leaving the view cleared.
    if (!expr)
        return;
    auto playground = std::make_shared<PlaygroundMain>(*this);
    setMainPlayground(playground);
    playground->setMainExpr(expr);
    playground->drawInitialState();
    playground->moveToFinalStateAnimated(true);
    tell(PlaygroundMessage::StartedNewProblem,
         [](PlaygroundDelegate& delegate) { delegate.startedNewProblem(); });
}

void PlaygroundView::clear() {
    if (m_modalPlayground)
        m_modalPlayground->clear();
    if (m_mainPlayground)
        m_mainPlayground->clear();
    // The subview list is copied first, because removing views changes it during the loop.
    for (const std::shared_ptr<ui::View>& subview : std::vector(subviews()))
        subview->removeFromSuperview();
    clearVeil();
    // The drawing view is the only subview added back.
    showDrawingView();
}

void PlaygroundView::redraw() {
    resetPivotPoint();
    clear();
    if (m_mainPlayground) {
        m_mainPlayground->drawInitialState();
        m_mainPlayground->moveToFinalStateAnimated(false);
    }
    // The veil is shown before the modal playground draws, so its views land above the veil.
    if (m_modalPlayground) {
        showVeil();
        m_modalPlayground->drawInitialState();
        m_modalPlayground->moveToFinalStateAnimated(false);
    }
}

void PlaygroundView::refreshConcreteViews() {
    ViewList views = m_mainPlayground ? m_mainPlayground->getConcreteViews() : ViewList{};
    clearVeil();
    // The veil goes right above the main playground's last view, below the modal playground's.
    std::shared_ptr<ui::View> lastOfMain;
    if (m_modalPlayground) {
        if (!views.empty())
            lastOfMain = views.back();
        const ViewList modal = m_modalPlayground->getConcreteViews();
        views.insert(views.end(), modal.begin(), modal.end());
    }
    // Any subview that neither playground lists, including the drawing view and the veil, is taken
    // off; the ones that stay keep their place, and missing ones are added in list order below.
    for (const std::shared_ptr<ui::View>& subview : std::vector(subviews())) {
        if (std::ranges::find(views, subview) == views.end())
            subview->removeFromSuperview();
    }
    for (const std::shared_ptr<ui::View>& view : views) {
        if (view->superview() != this)
            addSubview(view);
        if (view == lastOfMain)
            showVeil();
    }
    showDrawingView();
}

void PlaygroundView::showView(const std::shared_ptr<ui::View>& view) {
    if (!view)
        return;
    // The drawing view is added again right after, so it stays the last view added.
    addSubview(view);
    showDrawingView();
}

void PlaygroundView::showExprView(const ExprView* view) {
    if (view)
        showGenericView(*view);
}

void PlaygroundView::showGenericView(const IGenericView& view) {
    for (const std::shared_ptr<ui::View>& platformView : view.getViewList())
        showView(platformView);
}

void PlaygroundView::bringToFront(ui::View& view) {
    bringSubviewToFront(view);
    showDrawingView();
}

void PlaygroundView::showDrawingView() {
    if (m_drawingView)
        addSubview(m_drawingView);
}

// With no drawing view, line drawing and clearing are skipped by every method that checks it.
void PlaygroundView::dropDrawingView() {
    if (m_drawingView)
        m_drawingView->removeFromSuperview();
    m_drawingView = nullptr;
}

void PlaygroundView::resetPivotPoint() {
    setPivotPoint(centerOfPlayArea());
}

// Where the expression fitted into the play area lies wholly inside it: at its centre, which is the
// view's own unless something (a keyboard) shortens the view.
core::Point PlaygroundView::centerOfPlayArea() const {
    const core::Rect area = playArea();
    return {area.midX(), area.midY()};
}

// Keeps at least a tenth of the main expression on screen. With a width of 200 and bounds 320
// wide, x = -150 becomes -80 and x = 500 becomes 400; with no main view the width is 0 and x is
// clamped to 0 to 320.
void PlaygroundView::setPivotPoint(core::Point point) {
    const std::shared_ptr<ExprView> mainView = m_mainPlayground ? m_mainPlayground->mainExprView() : nullptr;
    const float width = mainView ? mainView->getWidth() : 0;
    if (point.x < -width / 2)
        point.x = -width / 2 + 0.1f * width;
    else if (point.x > bounds().width() + width / 2)
        point.x = bounds().width() + width / 2 - 0.1f * width;
    m_pivotPoint = point;
}

void PlaygroundView::setPivotPoint(core::Point point, bool animated) {
    setPivotPoint(point);
    if (m_mainPlayground) {
        // Resized before it moves, so the final state is laid out at the new pivot.
        m_mainPlayground->resizeToFit();
        m_mainPlayground->moveToFinalStateAnimated(animated);
    }
    if (m_modalPlayground)
        m_modalPlayground->moveToFinalStateAnimated(animated);
}

void PlaygroundView::repositionViewsAnimated(bool animated) {
    repositionMainPlaygroundAnimated(animated);
    // Only the main playground gets a fresh pivot and size; the modal one just moves to its final
    // state.
    if (m_modalPlayground)
        m_modalPlayground->moveToFinalStateAnimated(animated);
}

void PlaygroundView::repositionMainPlaygroundAnimated(bool animated) {
    resetPivotPoint();
    if (m_mainPlayground) {
        m_mainPlayground->resizeToFit();
        m_mainPlayground->moveToFinalStateAnimated(animated);
    }
}

// The spacing rect, which starts as the bounds, is clipped to the bounds; an empty overlap falls
// back to the whole bounds.
core::Rect PlaygroundView::playArea() const {
    const core::Rect area = m_spacingRect.intersected(bounds());
    return area.isEmpty() ? bounds() : area;
}

core::Rect PlaygroundView::freeArea() const {
    // A null uncovered rect means nothing covers the view; an empty overlap falls back to the
    // bounds, not the play area.
    if (m_uncoveredRect.isNull())
        return playArea();
    const core::Rect area = playArea().intersected(m_uncoveredRect);
    return area.isEmpty() ? bounds() : area;
}

// Builds a band centred on the pivot's y that fits in the uncovered part. With a play area from 0
// to 400, uncovered from 0 to 250 and pivot y 150: top 0, bottom 250, reach min(150, 100) = 100,
// so the band runs from 50 to 250.
core::Rect PlaygroundView::expressionArea() const {
    const core::Rect area = playArea();
    if (m_uncoveredRect.isNull())
        return area;
    const float top = std::max(area.minY(), m_uncoveredRect.minY());
    const float bottom = std::min(area.maxY(), m_uncoveredRect.maxY());
    if (top <= area.minY() && bottom >= area.maxY())
        return area;
    const float reach = std::min(m_pivotPoint.y - top, bottom - m_pivotPoint.y);
    // A pivot outside the uncovered band gives no reach, and the whole play area is used.
    if (reach <= 0)
        return area;
    return {area.minX(), m_pivotPoint.y - reach, area.width(), 2 * reach};
}

bool PlaygroundView::pivotAtCenter() const {
    return m_pivotPoint == centerOfPlayArea();
}

// Wider content turns panning on and keeps the zoom flag; content that fits clears the flag, turns
// panning off and, if panning had been on, brings the pivot back to the centre.
void PlaygroundView::setContentSize(core::Size size) {
    if (size.width > frame().width()) {
        setPanEnabled(true);
        return;
    }
    m_zoomedIn = false;
    if (m_panner->isEnabled())
        resetPivotPoint();
    setPanEnabled(false);
}

float PlaygroundView::getIdealHeight() const {
    // Phones use a fixed height; on a tablet it is the superview's height less 44, so 768 gives
    // 724.
    if (!ui::Device::current().isTablet())
        return 232;
    return (superview() ? superview()->bounds().height() : frame().height()) - 44;
}

void PlaygroundView::setBaseFontSize(float size) {
    // The half-space width is computed from the current number font and this size.
    m_baseFontSize = size;
    m_space = halfSpaceWidth(m_numberFontName, size);
}

void PlaygroundView::setNumberFontName(std::string name) {
    m_numberFontName = name.empty() ? std::string(kGeorgia) : std::move(name);
}

void PlaygroundView::setVarFontName(std::string name) {
    m_varFontName = name.empty() ? std::string(kGeorgiaItalic) : std::move(name);
}

void PlaygroundView::layoutSubviews() {
    if (m_drawingView)
        m_drawingView->setFrame(bounds());
}

void PlaygroundView::touchesBegan(const ui::TouchSet& touches, const ui::Event&) {
    // The delegate hears of every touch start, even one that no playground takes.
    tell(PlaygroundMessage::TouchBegan, [](PlaygroundDelegate& delegate) { delegate.touchBegan(); });
    // A finger the window has forgotten has lifted, whether or not its end came here.
    std::erase_if(m_fingers, [](const Finger& finger) { return finger.touch.expired(); });
    // Each new touch is tied to the playground on top now, which later tells whether it has become
    // stray.
    const std::shared_ptr<Playground> top = topPlayground();
    for (const std::shared_ptr<ui::Touch>& touch : touches)
        m_fingers.push_back({touch, top});
    // Only the first touch's location is passed on.
    touchBegan(locationOf(touches, *this));
}

void PlaygroundView::touchesMoved(const ui::TouchSet& touches, const ui::Event&) {
    // Moves of two or more touches at once are left to the pinch recognizer; moves of a stray
    // finger are dropped.
    if (touches.size() >= 2 || touches.empty() || isStray(*touches.front()))
        return;
    touchMoved(touches.front()->locationInView(this), touches.front()->previousLocationInView(this));
}

void PlaygroundView::touchesEnded(const ui::TouchSet& touches, const ui::Event&) {
    liftFingers(touches);
}

void PlaygroundView::touchesCancelled(const ui::TouchSet& touches, const ui::Event&) {
    liftFingers(touches);
}

void PlaygroundView::liftFingers(const ui::TouchSet& touches) {
    // Strayness is checked before the fingers are erased, because an erased finger would no longer
    // be found and so would count as not stray.
    const bool stray = !touches.empty() && isStray(*touches.front());
    std::erase_if(m_fingers, [&](const Finger& finger) {
        return std::ranges::find(touches, finger.touch.lock()) != touches.end();
    });
    if (!stray)
        touchEnded(locationOf(touches, *this));
}

std::shared_ptr<Playground> PlaygroundView::topPlayground() const {
    if (m_modalPlayground)
        return m_modalPlayground;
    return m_mainPlayground;
}

// A finger whose touch has expired is never stray; a live one is stray once the top playground
// differs from the one it landed on.
bool PlaygroundView::isStray(const Finger& finger) const {
    return !finger.touch.expired() && !isSame(finger.playground, topPlayground());
}

bool PlaygroundView::isStray(const ui::Touch& touch) const {
    const auto found = std::ranges::find_if(
        m_fingers, [&](const Finger& finger) { return finger.touch.lock().get() == &touch; });
    // A touch with no recorded finger is not stray.
    return found != m_fingers.end() && isStray(*found);
}

void PlaygroundView::touchBegan(core::Point point) {
    if (m_modalPlayground)
        m_modalPlayground->touchBegan(point);
    else if (m_mainPlayground)
        m_mainPlayground->touchBegan(point);
}

void PlaygroundView::touchMoved(core::Point point) {
    // The origin stands for "no previous point": the line then starts at the touch itself.
    touchMoved(point, {0, 0});
}

void PlaygroundView::touchMoved(core::Point point, core::Point previous) {
    // While a line is shown, every move extends it and the main playground sees the line; nothing
    // else gets the move.
    if (m_drawingView && m_drawingView->isDisplayed()) {
        m_drawingView->setEndPoint(point);
        if (m_mainPlayground)
            m_mainPlayground->drawnLine(*m_drawingView);
        return;
    }
    // A modal playground takes every move, whatever it answers.
    if (m_modalPlayground) {
        m_modalPlayground->touchMoved(point);
        return;
    }
    if (!m_mainPlayground || m_mainPlayground->touchMoved(point))
        return;
    // A move no playground took, over an expression with something to cross out, draws a line.
    const std::shared_ptr<ExprView>& mainView = m_mainPlayground->mainExprView();
    if (!mainView || !mainView->eligibleForEliminate() || !m_drawingView)
        return;
    m_drawingView->setSpace(mainView->space());
    // A move from (10, 20) to (15, 20) draws from (10, 20); a previous point of (0, 0) starts the
    // line at (15, 20).
    m_drawingView->setStartPoint(previous == core::Point{0, 0} ? point : previous);
    m_drawingView->setEndPoint(point);
}

void PlaygroundView::touchEnded(core::Point point) {
    // Under a modal playground the lift never counts toward a double tap or pan.
    if (m_modalPlayground) {
        m_modalPlayground->touchEnded(point);
        return;
    }
    const bool taken = m_mainPlayground && m_mainPlayground->touchEnded(point);
    if (!taken) {
        const double now = mediaTime();
        // Lifts at 10.0 and 10.2 seconds give 0.2 < 0.3, a double tap; the time resets to 0, so a
        // third lift is counted as a first one again.
        if (now - m_lastTouchUp < kDoubleTapInterval) {
            doubleTapped();
            m_lastTouchUp = 0;
        } else {
            m_lastTouchUp = now;
        }
    }
    // A step may have widened the content, so panning is checked again after each lift.
    if (m_mainPlayground && m_mainPlayground->getContentSize().width > frame().width())
        setPanEnabled(true);
}

void PlaygroundView::doubleTapped() {
    if (m_modalPlayground)
        return;
    // Drops any pinch scale still set and puts the pivot back at the centre.
    setTransform(core::AffineTransform::identity());
    resetPivotPoint();
    setPanEnabled(false);
    if (!m_mainPlayground || !m_mainPlayground->mainExprView())
        return;
    // Fitted again like after a step, so that the host's size and the zoom agree with the view.
    const std::shared_ptr<ExprView>& mainView = m_mainPlayground->mainExprView();
    mainView->fitWhollyIntoRect(expressionArea(), *this, false);
    setBaseFontSize(mainView->baseFontSize());
    setContentSize(m_mainPlayground->getContentSize());
    m_mainPlayground->moveToFinalStateAnimated(false);
}

bool PlaygroundView::gestureIsMain(ui::GestureRecognizer& recognizer, bool& ignored) {
    const bool mainShown = !m_modalPlayground && m_mainPlayground && m_mainPlayground->mainExprView();
    // Whether to ignore the gesture is decided once, when it begins, and stored in the flag passed
    // in; later states reuse that choice. An ignored gesture does not cancel the touches the
    // playgrounds are using.
    if (recognizer.state() == ui::GestureState::Began) {
        // Which fingers make the gesture is not known here: any stray one down keeps it from the main
        // playground.
        ignored = !mainShown ||
                  std::ranges::any_of(m_fingers, [&](const Finger& finger) { return isStray(finger); });
        recognizer.setCancelsTouchesInView(!ignored);
    }
    return mainShown && !ignored;
}

void PlaygroundView::pan(ui::PanGestureRecognizer& recognizer) {
    if (!gestureIsMain(recognizer, m_panIgnored))
        return;
    if (m_drawingView && m_drawingView->isDisplayed())
        m_drawingView->clear();
    const std::shared_ptr<ExprView>& mainView = m_mainPlayground->mainExprView();
    if (recognizer.state() == ui::GestureState::Began &&
        mainView->draggingOnExpr(recognizer.locationInView(this))) {
        // The drag belongs to the piece under the finger: the pan lets go without cancelling its touch.
        recognizer.setCancelsTouchesInView(false);
        setPanEnabled(false);
        return;
    }
    const core::Point translation = recognizer.translationInView(this);
    // Panning is horizontal only: the pivot's y is kept.
    const core::Point moved{m_pivotPoint.x + translation.x, m_pivotPoint.y};
    // While the finger moves, only the main view moves; at the end the clamped pivot is kept and
    // the playground is laid out there.
    if (recognizer.state() == ui::GestureState::Ended) {
        setPivotPoint(moved);
        m_mainPlayground->moveToFinalStateAnimated(false);
    } else {
        mainView->moveTo(moved, AnchorCenter);
    }
}

void PlaygroundView::pinch(ui::PinchGestureRecognizer& recognizer) {
    const float scale = recognizer.scale();
    // A zero scale is skipped, since the font size would become 0.
    if (!gestureIsMain(recognizer, m_pinchIgnored) || scale == 0)
        return;
    // While two fingers pinch, the view is only scaled visually; a scale above 1 marks the view as
    // zoomed in.
    if (recognizer.state() == ui::GestureState::Changed && recognizer.numberOfTouches() == 2) {
        setTransform(core::AffineTransform::makeScale(scale, scale));
        if (scale > 1)
            m_zoomedIn = true;
    } else if (recognizer.state() == ui::GestureState::Ended) {
        // At the end the scale goes into the font size, for example 50 × 1.5 = 75, and the
        // transform is reset so the text is laid out again rather than stretched.
        setBaseFontSize(m_baseFontSize * scale);
        setTransform(core::AffineTransform::identity());
        m_mainPlayground->mainExprView()->setFontSize(m_baseFontSize, false);
        setContentSize(m_mainPlayground->getContentSize());
        m_mainPlayground->moveToFinalStateAnimated(false);
    }
}

void PlaygroundView::setPanEnabled(bool enabled) {
    // Turning panning off leaves the cancel setting alone; turning it on always makes the pan
    // cancel touches again.
    if (enabled)
        m_panner->setCancelsTouchesInView(true);
    m_panner->setEnabled(enabled);
}

void PlaygroundView::showModalPlayground(const std::shared_ptr<Playground>& playground) {
    if (!playground)
        return;
    // The modal playground becomes the target of touches before it draws, so fingers that were
    // already down become stray.
    m_modalPlayground = playground;
    showVeil();
    playground->drawInitialState();
    playground->moveToFinalStateAnimated(true);
    tell(PlaygroundMessage::PresentedModalPlayground,
         [&](PlaygroundDelegate& delegate) { delegate.presentedModalPlayground(playground); });
    const ExprPtr mainExpr = m_mainPlayground ? m_mainPlayground->mainExpr() : nullptr;
    // Showing a modal playground is reported as a step starting, with no step and the main
    // expression.
    tell(PlaygroundMessage::WillExecuteStep,
         [&](PlaygroundDelegate& delegate) { delegate.willExecuteStep(nullptr, mainExpr); });
}

void PlaygroundView::popModalPlayground() {
    if (!m_modalPlayground)
        return;
    // The removed playground is kept alive through the calls below, so the delegate receives it.
    const std::shared_ptr<Playground> removed = std::move(m_modalPlayground);
    m_modalPlayground = nullptr;
    removed->clear();
    clearVeil();
    tell(PlaygroundMessage::DismissedModalPlayground,
         [&](PlaygroundDelegate& delegate) { delegate.dismissedModalPlayground(removed); });
    // Closing the modal playground is reported as the step having ended, with no step.
    tell(PlaygroundMessage::ExecutedStep,
         [](PlaygroundDelegate& delegate) { delegate.executedStep(nullptr); });
}

void PlaygroundView::showVeil() {
    if (m_veil)
        m_veil->removeFromSuperview();
    m_veil = ui::View::create(bounds());
    m_veil->setBackgroundColor(m_veilColor);
    m_veil->setAlpha(0);
    // It only dims: fingers land on the host view itself, whose touches outlive any veil.
    m_veil->setUserInteractionEnabled(false);
    addSubview(m_veil);
    // The fade works on its own pointer, so it is not affected if m_veil changes.
    const std::shared_ptr<ui::View> veil = m_veil;
    ui::animate({.duration = kVeilFadeDuration}, [&veil] { veil->setAlpha(1); });
}

void PlaygroundView::clearVeil() {
    // The drawn line is cleared together with the veil.
    if (m_drawingView)
        m_drawingView->clear();
    if (!m_veil)
        return;
    // The veil that fades is the one taken away: a veil shown again meanwhile stays.
    const std::shared_ptr<ui::View> fading = m_veil;
    // The completion holds the view only weakly, so a pending fade does not keep it alive.
    std::weak_ptr<PlaygroundView> weakSelf = std::static_pointer_cast<PlaygroundView>(shared_from_this());
    ui::animate(
        {.duration = kVeilFadeDuration}, [&fading] { fading->setAlpha(0); },
        [weakSelf, fading](bool) {
            fading->removeFromSuperview();
            if (auto self = weakSelf.lock(); self && self->m_veil == fading)
                self->m_veil = nullptr;
        });
}

// The step goes to the main playground even when a modal playground is shown.
void PlaygroundView::executeStepOneBelow(const std::shared_ptr<Step>& step, Baggage& bag) {
    if (m_mainPlayground)
        m_mainPlayground->executeStep(step, bag);
}

void PlaygroundView::activateDisplayOnlyMode() {
    // Touch input is turned off even when there is nothing to show.
    disableTouchInput();
    if (!m_mainPlayground || !m_mainPlayground->mainExprView())
        return;
    const std::shared_ptr<ExprView>& mainView = m_mainPlayground->mainExprView();
    // Fixed sizes are used here: 100 on a tablet, 50 on a phone.
    mainView->setFontSize(
        ui::Device::current().isTablet() ? kDisplayOnlyFontSizeTablet : kDisplayOnlyFontSizePhone, false);
    m_mainPlayground->moveToFinalStateAnimated(false);
    // An equation is also re-centred on the pivot after the layout.
    if (auto equation = asExactly<ExprViewEquation>(mainView))
        equation->moveTo(m_pivotPoint, AnchorCenter, {1, 1});
}

// True only while the main playground has an agent view.
bool PlaygroundView::activeAgent() const {
    return m_mainPlayground && m_mainPlayground->agentExprView();
}

// The delegate is held weakly; a message is sent only if the delegate is still alive and says it
// handles that message.
template <class Send> void PlaygroundView::tell(PlaygroundMessage message, Send send) const {
    if (const std::shared_ptr<PlaygroundDelegate> delegate = m_playDelegate.lock();
        delegate && delegate->respondsTo(message))
        send(*delegate);
}

// Answers true for the six messages this view forwards below, and false for all others.
bool PlaygroundView::respondsTo(PlaygroundMessage message) const {
    switch (message) {
    case PlaygroundMessage::WillExecuteStep:
    case PlaygroundMessage::ExecutedStep:
    case PlaygroundMessage::DidErrorStep:
    case PlaygroundMessage::DidExponentCombineStep:
    case PlaygroundMessage::ShowComplete:
    case PlaygroundMessage::AnimationComplete:
        return true;
    default:
        return false;
    }
}

void PlaygroundView::willExecuteStep(const std::shared_ptr<Step>& step, const std::shared_ptr<Expr>& expr) {
    tell(PlaygroundMessage::WillExecuteStep,
         [&](PlaygroundDelegate& delegate) { delegate.willExecuteStep(step, expr); });
}

void PlaygroundView::executedStep(const std::shared_ptr<Step>& step) {
    tell(PlaygroundMessage::ExecutedStep, [&](PlaygroundDelegate& delegate) { delegate.executedStep(step); });
}

void PlaygroundView::didErrorStep() {
    tell(PlaygroundMessage::DidErrorStep, [](PlaygroundDelegate& delegate) { delegate.didErrorStep(); });
}

void PlaygroundView::didExponentCombineStep() {
    tell(PlaygroundMessage::DidExponentCombineStep,
         [](PlaygroundDelegate& delegate) { delegate.didExponentCombineStep(); });
}

void PlaygroundView::showComplete() {
    tell(PlaygroundMessage::ShowComplete, [](PlaygroundDelegate& delegate) { delegate.showComplete(); });
}

void PlaygroundView::animationComplete() {
    tell(PlaygroundMessage::AnimationComplete,
         [](PlaygroundDelegate& delegate) { delegate.animationComplete(); });
}

} // namespace zm
