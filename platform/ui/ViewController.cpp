/*
 * Implements the controller that makes its view on first use, tracks whether that view is
 * appearing, and manages child and presented controllers. view() runs loadView, which tries the
 * interface file and falls back to a plain view, then viewDidLoad; setView keeps the view's back
 * pointer to its controller. Appearance is a four-state machine moved by beginAppearanceTransition
 * and endAppearanceTransition, and window moves drive it through viewDidMoveToWindow only while no
 * explicit transition is open. transition and presentViewController open those transitions before
 * animating and close them in the animation's completion. Parents and presenters own their
 * children and presented controllers through shared pointers, and these point back with raw
 * pointers.
 */
#include "platform/ui/ViewController.h"

#include "platform/core/Log.h"
#include "platform/ui/AnimationEngine.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace ui {

namespace {

// Duration of the slide used by presentViewController and dismissViewController when animated;
// both pass 0 when not animated.
constexpr double presentationDuration = 0.3;

// Runs `changes` animated when an animation engine runs, else at once; the completion runs once either
// way (at once without an engine, as nothing else would run it).
void animateOrChange(const AnimationParameters& parameters, const std::function<void()>& changes,
                     std::function<void(bool)> completion) {
    if (AnimationEngine::current()) {
        animate(parameters, changes, std::move(completion));
        return;
    }
    if (changes)
        changes();
    if (completion)
        completion(true);
}

} // namespace

// Built with new rather than std::make_shared because the constructor is protected; the result
// must stay owned by a shared_ptr, since shared_from_this is called later.
std::shared_ptr<ViewController> ViewController::create() {
    return std::shared_ptr<ViewController>(new ViewController);
}

ViewController::ViewController() = default;

// Each back pointer is cleared so the view, a child or a presented controller that outlives this
// one holds no dangling pointer to it; the view's pointer is cleared only while it still names
// this controller.
ViewController::~ViewController() {
    if (m_view && m_view->viewController() == this)
        m_view->setViewController(nullptr);
    for (const std::shared_ptr<ViewController>& child : m_children)
        child->m_parent = nullptr;
    if (m_presented)
        m_presented->m_presenting = nullptr;
}

// Loads only when m_view is empty: an override of loadView may never call setView, so a plain view
// is made and viewDidLoad always sees one. A later setView(nullptr) makes the next call load and
// run viewDidLoad again.
const std::shared_ptr<View>& ViewController::view() {
    if (!m_view) {
        loadView();
        if (!m_view)
            setView(View::create());
        viewDidLoad();
    }
    return m_view;
}

void ViewController::setView(std::shared_ptr<View> view) {
    if (m_view && m_view->viewController() == this)
        m_view->setViewController(nullptr);
    m_view = std::move(view);
    if (m_view)
        m_view->setViewController(this);
}

// A view in a hierarchy passes events to its superview (for a root view, the window); with no
// superview the chain falls back to the presenting controller, which is nullptr unless this one is
// presented.
Responder* ViewController::nextResponder() const {
    if (m_view && m_view->superview())
        return m_view->superview();
    return m_presenting;
}

void ViewController::loadView() {
    if (!m_nibName.empty()) {
        // On success the loader is expected to have set the view, and view() still makes a plain
        // one if it did not; on failure the error is logged and a plain view is used.
        const core::Status loaded = InterfaceLoader::shared().loadInto(m_nibName, *this);
        if (loaded.ok())
            return;
        core::log(core::LogLevel::Error, "interface file \"" + m_nibName + "\": " + loaded.error().text());
    }
    setView(View::create());
}

void ViewController::viewDidLoad() {}
void ViewController::viewWillAppear(bool) {}
void ViewController::viewDidAppear(bool) {}
void ViewController::viewWillDisappear(bool) {}
void ViewController::viewDidDisappear(bool) {}
void ViewController::viewWillLayoutSubviews() {}
void ViewController::viewDidLayoutSubviews() {}

// The open count rises on every call, even when no message is sent. Example: Disappeared with
// begin(true) becomes Appearing and sends viewWillAppear; a second begin(true) sends nothing but
// raises the count to 2.
void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    ++m_appearanceTransitions;
    m_appearanceAnimated = animated;
    if (appearing && (m_appearance == Appearance::Disappeared || m_appearance == Appearance::Disappearing)) {
        m_appearance = Appearance::Appearing;
        viewWillAppear(animated);
    } else if (!appearing &&
               (m_appearance == Appearance::Appeared || m_appearance == Appearance::Appearing)) {
        m_appearance = Appearance::Disappearing;
        viewWillDisappear(animated);
    }
}

void ViewController::endAppearanceTransition() {
    // Clamped at 0: an unmatched end would otherwise leave a negative count, and the next begin
    // would then not suppress window moves.
    m_appearanceTransitions = std::max(0, m_appearanceTransitions - 1);
    if (m_appearance == Appearance::Appearing) {
        m_appearance = Appearance::Appeared;
        viewDidAppear(m_appearanceAnimated);
    } else if (m_appearance == Appearance::Disappearing) {
        m_appearance = Appearance::Disappeared;
        viewDidDisappear(m_appearanceAnimated);
    }
}

void ViewController::viewDidMoveToWindow() {
    // While a container or presentation holds a transition open it sends the messages itself, so
    // window moves are ignored.
    if (m_appearanceTransitions > 0 || !m_view)
        return;
    const bool inWindow = m_view->window() != nullptr;
    const bool shown = m_appearance == Appearance::Appeared || m_appearance == Appearance::Appearing;
    if (inWindow == shown)
        return;
    // Holds a strong reference across the two callbacks, which may release the last other owner of
    // this controller.
    const std::shared_ptr<ViewController> keep = shared_from_this();
    beginAppearanceTransition(inWindow, false);
    endAppearanceTransition();
}

void ViewController::addChildViewController(std::shared_ptr<ViewController> child) {
    if (!child || child.get() == this)
        return;
    if (child->m_parent == this)
        return;
    // A child of another parent is removed there first, which sends it
    // didMoveToParentViewController(nullptr) before the willMove for this parent.
    if (child->m_parent)
        child->removeFromParentViewController();
    child->willMoveToParentViewController(this);
    child->m_parent = this;
    m_children.push_back(std::move(child));
}

void ViewController::removeFromParentViewController() {
    ViewController* parent = m_parent;
    if (!parent)
        return;
    // Erasing from the parent's vector may drop the last owner, so this reference keeps the
    // controller alive through didMove; m_parent is cleared first so that call sees it detached.
    const std::shared_ptr<ViewController> keep = shared_from_this();
    m_parent = nullptr;
    std::erase_if(parent->m_children,
                  [this](const std::shared_ptr<ViewController>& child) { return child.get() == this; });
    didMoveToParentViewController(nullptr);
}

void ViewController::willMoveToParentViewController(ViewController*) {}

void ViewController::didMoveToParentViewController(ViewController*) {}

void ViewController::setTitle(std::string title) {
    m_title = std::move(title);
    if (m_parent)
        m_parent->childNavigationItemDidChange(*this);
}

void ViewController::setRightBarButtonItem(std::shared_ptr<BarButtonItem> item) {
    m_rightBarButtonItem = std::move(item);
    if (m_parent)
        m_parent->childNavigationItemDidChange(*this);
}

NavigationController* ViewController::navigationController() const {
    for (ViewController* parent = m_parent; parent; parent = parent->m_parent)
        if (auto* navigation = dynamic_cast<NavigationController*>(parent))
            return navigation;
    return nullptr;
}

void ViewController::childNavigationItemDidChange(ViewController&) {}

void ViewController::preferredContentSizeDidChangeForChild(ViewController&) {}

void ViewController::transition(const std::shared_ptr<ViewController>& from,
                                const std::shared_ptr<ViewController>& to, double duration,
                                AnimationOptions options, const std::function<void()>& animations,
                                std::function<void(bool finished)> completion) {
    // Every refusal logs and still calls the completion once, with false.
    auto refuse = [&completion](const std::string& why) {
        core::log(core::LogLevel::Error, "a child transition needs " + why);
        if (completion)
            completion(false);
    };
    if (!from || !to || from == to || from->m_parent != this || to->m_parent != this)
        return refuse("two different children of the same parent");
    // Calling view() loads the outgoing view if it never was, and a freshly loaded view then fails
    // the superview check.
    const std::shared_ptr<View> fromView = from->view();
    if (!fromView->superview())
        return refuse("the outgoing view on screen");
    const std::shared_ptr<View> toView = to->view(); // loaded before it hears that it appears
    const bool animated = duration > 0;
    // The incoming child hears "will" before the outgoing one; in the completion the outgoing one
    // ends first.
    to->beginAppearanceTransition(true, animated);
    from->beginAppearanceTransition(false, animated);
    ui::transition(*fromView, toView, {.duration = duration, .options = options}, animations,
                   [from, to, completion = std::move(completion)](bool finished) {
                       from->endAppearanceTransition();
                       to->endAppearanceTransition();
                       if (completion)
                           completion(finished);
                   });
}

void ViewController::presentViewController(std::shared_ptr<ViewController> controller, bool animated,
                                           std::function<void()> completion) {
    Window* window = isViewLoaded() ? m_view->window() : nullptr;
    // Refused when there is nothing to present, something is already presented, the controller is
    // presented elsewhere, or this view is in no window; the completion is not called then.
    if (!controller || m_presented || controller->m_presenting || !window) {
        core::log(core::LogLevel::Warning,
                  "cannot present: nothing to present, already presenting, or not on screen");
        return;
    }
    m_presented = controller;
    controller->m_presenting = this;
    const std::shared_ptr<View>& presentedView = controller->view();
    const core::Rect bounds = window->bounds();
    // Animated presentation starts one window height down, top on the bottom edge: for a 480 x 320
    // window the frame starts at (0, 320) and slides to (0, 0).
    presentedView->setFrame(animated ? bounds.offsetBy(0, bounds.height()) : bounds);
    presentedView->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    // The transition opens before the view joins the window, so that move sends nothing and
    // viewWillAppear comes from here.
    controller->beginAppearanceTransition(true, animated);
    window->addSubview(presentedView);
    animateOrChange(
        {.duration = animated ? presentationDuration : 0},
        [presentedView, bounds] { presentedView->setFrame(bounds); },
        [controller, completion = std::move(completion)](bool) {
            controller->endAppearanceTransition();
            if (completion)
                completion();
        });
}

// Called on the presented controller, the request goes to its presenter; with neither pointer set
// nothing happens and the completion is not called.
void ViewController::dismissViewController(bool animated, std::function<void()> completion) {
    if (!m_presented) {
        if (m_presenting)
            m_presenting->dismissViewController(animated, std::move(completion));
        return;
    }
    // m_presented is emptied at once, and this local and the completion's capture keep the
    // controller alive until its view has slid away.
    const std::shared_ptr<ViewController> presented = std::move(m_presented);
    const std::shared_ptr<View> presentedView = presented->view();
    const core::Rect frame = presentedView->frame();
    presented->beginAppearanceTransition(false, animated);
    animateOrChange(
        {.duration = animated ? presentationDuration : 0},
        [presentedView, frame] { presentedView->setFrame(frame.offsetBy(0, frame.height())); },
        [presented, presentedView, completion = std::move(completion)](bool) {
            // Removal comes before endAppearanceTransition, so the window move is ignored while
            // the transition is open and viewDidDisappear is sent once, by the end call.
            presentedView->removeFromSuperview();
            presented->m_presenting = nullptr;
            presented->endAppearanceTransition();
            if (completion)
                completion();
        });
}

} // namespace ui
