/*
 * Keeps a stack of child screens under a bar, shows the top screen's view in a content view below
 * the bar, and slides between screens on push and pop. create adds the root as the first child,
 * and loadView builds the bar and content view and places whatever screen is then on top. Push and
 * pop each hand both screens to transition; m_sliding stays true until the completion runs, and
 * while it is true any further push or pop is refused. updateBar fills the bar from the stack, and
 * topDidChange tells any parent that the top screen changed.
 */
#include "platform/ui/NavigationController.h"

#include "platform/core/Log.h"
#include "platform/ui/Button.h"

namespace ui {

// The constructor is protected, so make_shared cannot reach it. The root becomes a child before
// any view exists, so loadView later finds it as the top screen.
std::shared_ptr<NavigationController> NavigationController::create(std::shared_ptr<ViewController> root) {
    auto navigation = std::shared_ptr<NavigationController>(new NavigationController);
    navigation->addChildViewController(root);
    root->didMoveToParentViewController(navigation.get());
    return navigation;
}

ViewController* NavigationController::topViewController() const {
    const auto& stack = viewControllers();
    return stack.empty() ? nullptr : stack.back().get();
}

// view() is called for its side effect of loading the view, which creates m_bar before it is
// dereferenced.
NavigationBar& NavigationController::navigationBar() {
    view();
    return *m_bar;
}

// These are the content view's own bounds, so the origin is 0,0: in a 480 by 320 window this gives
// 0,0,480 by 320 minus the bar's height.
core::Rect NavigationController::contentFrame() const {
    return m_content->bounds();
}

void NavigationController::loadView() {
    // The screens and the bar cover it: no ground of its own to fill every frame.
    auto root = View::create();
    // The 320 by 480 frames are only a starting size. The masks let the bar stretch in width and
    // the content in both directions, so they follow whatever size the root view is given.
    m_bar = NavigationBar::create({0, 0, 320, NavigationBar::kHeight});
    m_bar->setAutoresizingMask(AutoresizingMask::FlexibleWidth);
    m_content = View::create({0, NavigationBar::kHeight, 320, 480 - NavigationBar::kHeight});
    m_content->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    root->setFrame({0, 0, 320, 480});
    root->addSubview(m_content);
    // The bar is added after the content view, so it lies above any screen's view.
    root->addSubview(m_bar);
    // popViewController itself ignores this tap while a slide runs or when only the root is left.
    m_bar->backButton().addTarget(ControlEvent::TouchUpInside, [this](Control&) { popViewController(true); });
    if (ViewController* top = topViewController()) {
        const std::shared_ptr<View>& topView = top->view();
        topView->setFrame(contentFrame());
        topView->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
        m_content->addSubview(topView);
    }
    setView(root);
    updateBar();
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> controller, bool animated) {
    // A controller that already has a parent is refused, and that includes one already on this
    // stack.
    if (!controller || m_sliding || controller->parentViewController()) {
        core::log(core::LogLevel::Warning, "navigation: a push while sliding, or of a screen already shown, is ignored");
        return;
    }
    view();
    // The stack is never empty here, because create adds a root and pop never removes it, so
    // back() is valid.
    const std::shared_ptr<ViewController> from = viewControllers().back();
    addChildViewController(controller);
    const core::Rect content = contentFrame();
    const std::shared_ptr<View>& incoming = controller->view();
    // When animated, the incoming view starts one content width to the right (x 480 in a 480-wide
    // area) and slides to x 0.
    incoming->setFrame(animated ? content.offsetBy(content.width(), 0) : content);
    incoming->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    m_sliding = true;
    // The bar switches to the new screen as the slide starts, not when it ends.
    updateBar();
    transition(
        from, controller, animated ? kSlideDuration : 0, AnimationOptions::None,
        [incoming, outgoing = from->view(), content] {
            incoming->setFrame(content);
            // The outgoing view moves left by a third of the width, to x -160 in a 480-wide area,
            // so the incoming view seems to slide over it.
            outgoing->setFrame(content.offsetBy(-content.width() / 3, 0));
        },
        [this, controller, outgoing = from->view(), content](bool) {
            outgoing->setFrame(content);
            m_sliding = false;
            // The child is told of its move only once the slide ends, to pair with the
            // addChildViewController call at the start.
            controller->didMoveToParentViewController(this);
            topDidChange();
        });
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated) {
    // The root is never popped: a stack of fewer than two screens answers nullptr, and so does a
    // slide under way.
    if (m_sliding || viewControllers().size() < 2)
        return nullptr;
    const std::shared_ptr<ViewController> leaving = viewControllers().back();
    const std::shared_ptr<ViewController> below = viewControllers()[viewControllers().size() - 2];
    leaving->willMoveToParentViewController(nullptr);
    const core::Rect content = contentFrame();
    const std::shared_ptr<View>& returning = below->view();
    // When animated, the returning view starts a third of the width to the left, where a push
    // leaves it, and slides back to x 0.
    returning->setFrame(animated ? content.offsetBy(-content.width() / 3, 0) : content);
    m_sliding = true;
    transition(
        leaving, below, animated ? kSlideDuration : 0, AnimationOptions::None,
        [this, returning, outgoing = leaving->view(), content] {
            // The leaving screen slides over the one coming back.
            m_content->bringSubviewToFront(*outgoing);
            returning->setFrame(content);
            outgoing->setFrame(content.offsetBy(content.width(), 0));
        },
        [this, leaving](bool) {
            m_sliding = false;
            // The leaving screen stays the last child until the slide ends, and updateBar skips it
            // while it is disappearing.
            leaving->removeFromParentViewController();
            updateBar();
            topDidChange();
        });
    // During the slide the bar already shows the screen below, because m_sliding is set and the
    // leaving screen is disappearing.
    updateBar();
    // The leaving screen is answered at once, though it leaves the stack only when the slide ends.
    return leaving;
}

void NavigationController::childNavigationItemDidChange(ViewController&) {
    // Changes that come before the view has loaded are skipped, since loadView calls updateBar
    // itself.
    if (m_bar)
        updateBar();
}

core::Size NavigationController::preferredContentSize() {
    ViewController* top = topViewController();
    return withBar(top ? top->preferredContentSize() : core::Size());
}

core::Size NavigationController::contentSizeForViewInPopover() {
    ViewController* top = topViewController();
    return withBar(top ? top->contentSizeForViewInPopover() : core::Size());
}

core::Size NavigationController::withBar(core::Size topSize) const {
    // A zero or negative side means the top screen asks for nothing, so nothing is asked for it.
    // For example, 320 by 400 becomes 320 by 400 plus the bar's height.
    if (topSize.width <= 0 || topSize.height <= 0)
        return {};
    return {topSize.width, topSize.height + NavigationBar::kHeight};
}

void NavigationController::topDidChange() {
    if (ViewController* parent = parentViewController())
        parent->preferredContentSizeDidChangeForChild(*this);
}

void NavigationController::updateBar() {
    const auto& stack = viewControllers();
    if (stack.empty())
        return;
    // While a pop slides, the screen below is the one the bar is for.
    const bool popping = m_sliding && stack.back()->appearance() == Appearance::Disappearing;
    // For example, while second is popped from root and second, the size is 2 and the top index is
    // 0, so the bar shows root with no back title.
    const size_t top = stack.size() - (popping ? 2 : 1);
    std::optional<std::string> backTitle;
    // Only the bottom screen has no back title, and the bar then hides its back button.
    if (top > 0)
        backTitle = stack[top - 1]->title();
    m_bar->setItems(stack[top]->title(), backTitle, stack[top]->rightBarButtonItem());
}

} // namespace ui
