/*
 * Shows harness screens in a popover that hangs below the entry button that opens it. viewDidLoad
 * lays the entry buttons out as a single row, and viewDidLayoutSubviews keeps that row in the
 * top-right corner. open closes any open popover, then adds a dimming backdrop whose tap closes
 * the popover. It wraps the entry's screen in a child navigation controller and places that inside
 * a dark panel. placePanel runs after open, after each layout and whenever the child's preferred
 * size changes. close undoes the containment and the views in the reverse order.
 * dismissTrialScreen routes a screen's Done either to close or to a navigation pop.
 */
#include "tools/components-harness/PopoverScreen.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/View.h"
#include "tools/components-harness/ButtonGrid.h"

#include <algorithm>

namespace zm {

namespace {

// From the screen's edges and below the bar button.
constexpr float kMargin = 10;

// Uses preferredContentSize only when both sides are positive; otherwise it falls back to
// contentSizeForViewInPopover.
core::Size askedSize(ui::ViewController& screen) {
    const core::Size preferred = screen.preferredContentSize();
    if (preferred.width > 0 && preferred.height > 0)
        return preferred;
    return screen.contentSizeForViewInPopover();
}

} // namespace

std::shared_ptr<PopoverScreen> PopoverScreen::create(std::vector<Entry> entries) {
    auto screen = std::shared_ptr<PopoverScreen>(new PopoverScreen(std::move(entries)));
    screen->setTitle("Popovers");
    return screen;
}

void PopoverScreen::viewDidLoad() {
    view()->setBackgroundColor(core::Color::rgb255(235, 238, 242));
    std::vector<ButtonGrid::Item> items;
    for (size_t entry = 0; entry < m_entries.size(); ++entry)
        items.push_back({m_entries[entry].title, [this, entry] { open(entry); }});
    // One column per entry keeps all the buttons in a single row.
    m_buttons = ButtonGrid::create({}, std::move(items), int(m_entries.size()));
    view()->addSubview(m_buttons);
}

void PopoverScreen::viewDidLayoutSubviews() {
    ViewController::viewDidLayoutSubviews();
    const core::Rect area = view()->bounds();
    const core::Rect buttons = m_buttons->frame();
    // Keeps the row's own size and pins it 10 points from the right and top edges.
    m_buttons->setFrame(
        {area.width() - buttons.width() - kMargin, kMargin, buttons.width(), buttons.height()});
    if (m_backdrop)
        m_backdrop->setFrame(area);
    placePanel();
}

void PopoverScreen::open(size_t entry) {
    // Closing first means at most one popover, backdrop and child exist at a time.
    close();
    m_opener = entry;
    m_backdrop = ui::View::create(view()->bounds());
    m_backdrop->setBackgroundColor(core::Color::black().withAlpha(0.3f));
    m_backdrop->addGestureRecognizer(
        ui::TapGestureRecognizer::create([this](ui::GestureRecognizer&) { close(); }));
    view()->addSubview(m_backdrop);

    m_content = ui::NavigationController::create(m_entries[entry].make());
    // The containment order is: addChildViewController, then add the child's view, then
    // didMoveToParentViewController.
    addChildViewController(m_content);
    m_panel = ui::View::create();
    m_panel->setBackgroundColor(core::Color::rgb255(40, 44, 52));
    m_panel->addSubview(m_content->view());
    view()->addSubview(m_panel);
    m_content->didMoveToParentViewController(this);
    placePanel();
}

void PopoverScreen::close() {
    if (!m_content)
        return;
    // Teardown mirrors open: willMove first, then the views are removed, then the child is removed
    // from its parent.
    m_content->willMoveToParentViewController(nullptr);
    m_panel->removeFromSuperview();
    m_backdrop->removeFromSuperview();
    m_content->removeFromParentViewController();
    m_content = nullptr;
    m_panel = nullptr;
    m_backdrop = nullptr;
}

void PopoverScreen::preferredContentSizeDidChangeForChild(ui::ViewController& child) {
    // Size changes from any other child are ignored.
    if (&child == m_content.get())
        placePanel();
}

void PopoverScreen::placePanel() {
    if (!m_panel)
        return;
    // Takes the grid's subview at index m_opener as the opener button.
    const ui::View& button = *m_buttons->subviews()[m_opener];
    const core::Rect opener = button.convertRectToView(button.bounds(), view().get());
    const core::Rect area = view()->bounds();
    const float top = opener.maxY() + kMargin;
    core::Size size = askedSize(*m_content);
    // A popover asking for no size gets 320 points by the full height, which the height cap below
    // then reduces.
    if (size.width <= 0 || size.height <= 0)
        size = {320, area.height()};
    // Example: for a 1024×768 area and an opener with midX 980 and maxY 50, top is 60. A request
    // of 320×400 gives width 332 and height min(412, 698) = 412. x is then clamp(814, 10, 682) =
    // 682.
    const float width = std::min(size.width + 2 * kFrame, area.width() - 2 * kMargin);
    // Clamped at 0 for when the opener sits too low to leave any room.
    const float height = std::max(0.0f, std::min(size.height + 2 * kFrame, area.height() - kMargin - top));
    const float x =
        std::clamp(opener.midX() - width / 2, kMargin, std::max(kMargin, area.width() - kMargin - width));
    m_panel->setFrame({x, top, width, height});
    // The content is inset by kFrame on each side, so the panel shows as a dark border around it.
    m_content->view()->setFrame(
        {kFrame, kFrame, std::max(0.0f, width - 2 * kFrame), std::max(0.0f, height - 2 * kFrame)});
}

void dismissTrialScreen(ui::ViewController& screen) {
    // A screen outside any navigation controller is left where it is.
    ui::NavigationController* navigation = screen.navigationController();
    if (!navigation)
        return;
    if (auto* popover = dynamic_cast<PopoverScreen*>(navigation->parentViewController()))
        popover->close();
    else
        navigation->popViewController(true);
}

} // namespace zm
