/*
 * Drives NavigationController inside a real window, stepping the animation clock with advance and
 * settle. Each screen logs its appearance messages into one shared vector. Each test pushes, pops
 * or taps, then checks the order of the log, the bar's contents, frames and parent links. A second
 * fixture checks the sizes a navigation controller reports for a popover and how often its parent
 * hears of a change. A last test checks a switch's tap handling inside the root screen.
 */
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TouchScript.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/Window.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ui {
namespace {

// A screen that logs its appearance messages, with its name, into a shared log.
class LoggingScreen : public ViewController {
public:
    static std::shared_ptr<LoggingScreen> make(std::string name, std::vector<std::string>& log) {
        // The constructor is private, so make is the only way in. The title is set to the name,
        // and the bar shows it as the title and as the back title of the screen above.
        auto screen = std::shared_ptr<LoggingScreen>(new LoggingScreen(std::move(name), log));
        screen->setTitle(screen->m_name);
        return screen;
    }
    void viewWillAppear(bool animated) override {
        // Each override calls the base first so its handling still runs, and only then logs.
        ViewController::viewWillAppear(animated);
        m_log.push_back(m_name + " will appear");
    }
    void viewDidAppear(bool animated) override {
        ViewController::viewDidAppear(animated);
        m_log.push_back(m_name + " did appear");
    }
    void viewWillDisappear(bool animated) override {
        ViewController::viewWillDisappear(animated);
        m_log.push_back(m_name + " will disappear");
    }
    void viewDidDisappear(bool animated) override {
        ViewController::viewDidDisappear(animated);
        m_log.push_back(m_name + " did disappear");
    }

private:
    LoggingScreen(std::string name, std::vector<std::string>& log)
        : m_name(std::move(name))
        , m_log(log) {}

    std::string m_name;
    // This is a reference to the fixture's log vector, so the screen must not outlive that vector.
    std::vector<std::string>& m_log;
};

class NavigationTest : public testing::AnimationFixture {
protected:
    void SetUp() override {
        // The controller is installed and laid out, and pending animations are settled. The log is
        // then cleared so each test sees only its own messages.
        window->setRootViewController(navigation);
        window->layoutIfNeeded();
        settle();
        log.clear();
    }

    // The log is declared before root, so it is built first and destroyed last, after every screen
    // that holds a reference to it.
    std::vector<std::string> log;
    std::shared_ptr<LoggingScreen> root = LoggingScreen::make("root", log);
    // The controller is declared after root because members are initialized in declaration order
    // and create needs the root.
    std::shared_ptr<NavigationController> navigation = NavigationController::create(root);
    // A 480 by 320 window differs from the 320 by 480 frames loadView starts with, so the frames
    // checked below depend on autoresizing.
    std::shared_ptr<Window> window = Window::create({0, 0, 480, 320});
    testing::TouchScript fingers{*window};
};

TEST_F(NavigationTest, APushSlidesInAndTheBarFollows) {
    auto second = LoggingScreen::make("second", log);
    second->setRightBarButtonItem(BarButtonItem::create("Edit"));
    navigation->pushViewController(second, true);
    // Right after the push, only the "will" messages have arrived: the incoming screen's first,
    // then the outgoing one's.
    EXPECT_EQ(log, (std::vector<std::string>{"second will appear", "root will disappear"}));
    EXPECT_EQ(navigation->navigationBar().titleLabel().text(), "second");
    EXPECT_FALSE(navigation->navigationBar().backButton().isHidden());
    // The back button's title is the title of the screen below, root, after an angle quote and a
    // space.
    EXPECT_EQ(navigation->navigationBar().backButton().currentTitle(), "\u2039 root");
    EXPECT_EQ(navigation->navigationBar().rightButton().currentTitle(), "Edit");
    advance(NavigationController::kSlideDuration / 2);
    // Halfway through the slide, the drawn frame lies between its start at x 480 and its end at x
    // 0.
    const float midway = second->view()->presentationFrame().minX();
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 480);
    // Advancing a full duration more goes past the slide's end.
    advance(NavigationController::kSlideDuration);
    EXPECT_EQ(log, (std::vector<std::string>{"second will appear", "root will disappear", "root did disappear",
                                             "second did appear"}));
    // This is the whole width and the height left under the bar, at the content view's origin.
    EXPECT_EQ(second->view()->frame(), (core::Rect{0, 0, 480, 320 - NavigationBar::kHeight}));
    // The root's view leaves the hierarchy once the new screen covers it.
    EXPECT_EQ(root->view()->superview(), nullptr);
    EXPECT_EQ(second->navigationController(), navigation.get());
    EXPECT_EQ(navigation->topViewController(), second.get());
}

TEST_F(NavigationTest, TheBackButtonPopsToTheScreenBelow) {
    auto second = LoggingScreen::make("second", log);
    // Pushed without animation. Settling and layout put the back button in place before the tap.
    navigation->pushViewController(second, false);
    settle();
    window->layoutIfNeeded();
    log.clear();
    // This point lands on the back button at the bar's left, which pops with a slide.
    fingers.tap({20, 22});
    EXPECT_EQ(log, (std::vector<std::string>{"root will appear", "second will disappear"}));
    EXPECT_EQ(navigation->navigationBar().titleLabel().text(), "root");
    // One second is longer than the slide.
    advance(1);
    EXPECT_EQ(log, (std::vector<std::string>{"root will appear", "second will disappear", "second did disappear",
                                             "root did appear"}));
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_EQ(second->parentViewController(), nullptr);
    EXPECT_TRUE(navigation->navigationBar().backButton().isHidden());
    // With only the root left, pop answers nullptr.
    EXPECT_EQ(navigation->popViewController(true), nullptr) << "the root stays";
}

TEST_F(NavigationTest, APushWhileSlidingIsIgnoredAndATitleChangeShowsAtOnce) {
    navigation->pushViewController(LoggingScreen::make("second", log), true);
    auto third = LoggingScreen::make("third", log);
    // Third is pushed while second is still sliding in, so it is refused and gets no parent.
    navigation->pushViewController(third, true);
    EXPECT_EQ(third->parentViewController(), nullptr);
    advance(1);
    // After the slide, renaming the top screen reaches the bar with no further call.
    navigation->topViewController()->setTitle("renamed");
    EXPECT_EQ(navigation->navigationBar().titleLabel().text(), "renamed");
}

// A screen asking for sizes in a popover, and a parent that counts what it hears of its child's.
class SizedScreen : public ViewController {
public:
    SizedScreen(core::Size preferred, core::Size inPopover)
        : m_preferred(preferred)
        , m_inPopover(inPopover) {}
    core::Size preferredContentSize() override { return m_preferred; }
    core::Size contentSizeForViewInPopover() override { return m_inPopover; }
    // Counts each notice that the child's size changed.
    void preferredContentSizeDidChangeForChild(ViewController&) override { ++heard; }

    int heard = 0;

private:
    core::Size m_preferred;
    core::Size m_inPopover;
};

class NavigationPopover : public testing::AnimationFixture {};

TEST_F(NavigationPopover, TakesItsTopScreensSizeWithTheBarAndTellsItsParent) {
    auto plain = ViewController::create();
    // A plain ViewController asks for no size of either kind.
    EXPECT_EQ(plain->preferredContentSize(), core::Size());
    EXPECT_EQ(plain->contentSizeForViewInPopover(), core::Size());

    auto parent = std::make_shared<SizedScreen>(core::Size(), core::Size());
    // The root asks for a popover size only, 320 by 400, and for a zero preferred size.
    auto navigation = NavigationController::create(std::make_shared<SizedScreen>(core::Size(), core::Size(320, 400)));
    parent->addChildViewController(navigation);
    navigation->didMoveToParentViewController(parent.get());
    EXPECT_EQ(navigation->contentSizeForViewInPopover(), core::Size(320, 400 + NavigationBar::kHeight));
    // The root's preferred size is zero, so the navigation controller answers zero rather than the
    // bar's height alone.
    EXPECT_EQ(navigation->preferredContentSize(), core::Size()) << "zero stays zero";

    // The pushed screen asks for a preferred size only, so the two sizes swap between zero and
    // non-zero.
    navigation->pushViewController(std::make_shared<SizedScreen>(core::Size(320, 330), core::Size()), false);
    advance(1);
    // The parent is checked after advancing, once the push's completion has told it that the top
    // changed.
    EXPECT_EQ(parent->heard, 1);
    EXPECT_EQ(navigation->preferredContentSize(), core::Size(320, 330 + NavigationBar::kHeight));
    EXPECT_EQ(navigation->contentSizeForViewInPopover(), core::Size());
    navigation->popViewController(false);
    advance(1);
    // Popping back to the root tells the parent a second time.
    EXPECT_EQ(parent->heard, 2);
    EXPECT_EQ(navigation->contentSizeForViewInPopover(), core::Size(320, 400 + NavigationBar::kHeight));
}

TEST_F(NavigationTest, ASwitchFlipsOnATapAndReports) {
    auto toggle = Switch::create({10, 60, 51, 31});
    root->view()->addSubview(toggle);
    window->layoutIfNeeded();
    int changes = 0;
    toggle->addTarget(ControlEvent::ValueChanged, [&](Control&) { ++changes; });
    // This window point lies on the switch, which sits in the root's view below the bar.
    fingers.tap({30, 120});
    EXPECT_TRUE(toggle->isOn());
    fingers.down({30, 120});
    fingers.move({400, 300});
    // The finger goes down on the switch but lifts far outside it.
    fingers.up({400, 300});
    EXPECT_TRUE(toggle->isOn()) << "a finger lifted outside changes nothing";
    toggle->setOn(false);
    // Only the tap fired ValueChanged. Turning the switch off from code did not count.
    EXPECT_EQ(changes, 1) << "setting it in code reports nothing";
}

} // namespace
} // namespace ui
