/*
 * Drives the first-launch tutorial through a headless shell and checks what it shows and how it
 * moves. The fixture's launch clears the seen flag, builds a container as the window's root and
 * hands back the tutorial controller it picks. The tests then press the controller's buttons,
 * scroll or touch its pager and advance the host clock. After each step they read the visible
 * slide, the page dots, the button titles and the cells' labels and playgrounds. Weak pointers let
 * the tests check that the controller, its cells and their demonstrations are released once the
 * tutorial is left.
 */
#include "model/Expr.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "playground/PlaygroundMain.h"
#include "playground/PlaygroundView.h"
#include "playground/executors/IntroEliminateExecutor.h"
#include "playground/executors/IntroFaultyAdder.h"
#include "playground/executors/IntroFaultyEliminator.h"
#include "playground/executors/IntroMixTapExecutor.h"
#include "shell/container/ContainerViewController.h"
#include "shell/home/HomeViewController.h"
#include "shell/intro/AlgebraCell.h"
#include "shell/intro/CustomPageControlView.h"
#include "shell/intro/IntroViewController.h"
#include "shell/intro/PlayIntroCollectionViewCell.h"
#include "shell/testing/ScreenTesting.h"
#include "shell/testing/ShellTesting.h"

#include <set>

namespace zm {
namespace {

using testing::kPhone;
using testing::kTablet;

// The first launch in English: the container shows the bundle's tutorial over the home screen.
class Intro : public testing::ShellTest {
protected:
    // Clears the "seenIntro" default first so the container chooses the tutorial as its main
    // controller. It runs until idle and then advances 0.1 s so the first layout settles.
    // EXPECT_TRUE is used rather than ASSERT_TRUE because gtest's ASSERT macros can only return
    // from void functions. The result is null if the main controller is something else.
    std::shared_ptr<IntroViewController> launch(const ui::Device& device = kTablet) {
        testing::testDefaults().removeObject("seenIntro");
        host::HeadlessHost& application = start(device);
        container = ContainerViewController::create();
        application.window().setRootViewController(container);
        application.runUntilIdle();
        auto intro = std::dynamic_pointer_cast<IntroViewController>(container->mainVC());
        EXPECT_TRUE(intro);
        host->advance(0.1);
        return intro;
    }

    ui::CollectionView& pager(IntroViewController& intro) { return *intro.collectionView(); }

    // The slide in sight once the pager is at rest.
    int slideShown(IntroViewController& intro) {
        // Yields -1 when no slide or more than one is visible. That is the state mid-animation,
        // when two neighbouring slides share the screen.
        const auto visible = pager(intro).indexPathsForVisibleItems();
        return visible.size() == 1 ? visible.front().item : -1;
    }

    // Null when the pager returns no cell for the row or the cell is not of the requested type.
    template <class Cell> std::shared_ptr<Cell> cell(IntroViewController& intro, int row) {
        return std::dynamic_pointer_cast<Cell>(pager(intro).cellForItem({0, row}));
    }

    void tapButton(ui::Button& button) { testing::tap(*host, testing::middleInWindow(button)); }

    // Set by each launch, so it always refers to the container of the most recent launch.
    std::shared_ptr<ContainerViewController> container;
};

TEST_F(Intro, TheFirstLaunchShowsFourSlidesStartingWithTheWelcome) {
    for (const ui::Device& device : {kPhone, kTablet}) {
        const auto intro = launch(device);
        ASSERT_TRUE(intro);
        // The tutorial keeps a back-reference to the container that shows it, which it needs later
        // to hand over to the home screen.
        EXPECT_EQ(intro->containerVC(), container);
        EXPECT_EQ(intro->preferredStatusBarStyle(), ui::StatusBarStyle::LightContent);
        EXPECT_EQ(intro->skipButton()->currentTitle(), "Skip Tutorial");
        // The Back button is hidden by alpha 0 on the first slide rather than removed.
        EXPECT_EQ(intro->leftButton()->alpha(), 0);
        EXPECT_EQ(intro->pageControl()->totalPages(), 4u);
        EXPECT_EQ(intro->pageControl()->currentPage(), 0u);
        EXPECT_EQ(pager(*intro).numberOfItems(0), 4);
        // Every slide spans the full screen width. Its height is fixed per idiom at the values the
        // test expects.
        const core::Size slide{device.screenSize().width, device.isTablet() ? 723.0f : 275.0f};
        for (int row = 0; row < 4; ++row)
            EXPECT_EQ(pager(*intro).frameForItem({0, row})->size, slide) << row;
        EXPECT_EQ(slideShown(*intro), 0);
        const auto welcome = cell<FirstIntroCell>(*intro, 0);
        ASSERT_TRUE(welcome);
        EXPECT_EQ(welcome->bigLabel()->text(), "Welcome");
        EXPECT_EQ(welcome->smallLabel()->text(), "Let's explore the rules of algebra using touch gestures.");
    }
}

TEST_F(Intro, NextAndBackMoveOneSlideOnlyWhileOneSlideIsInSight) {
    const auto intro = launch(kPhone);
    ASSERT_TRUE(intro);
    // Back does nothing on the first slide.
    intro->hitBack();
    host->advance(0.6);
    EXPECT_EQ(slideShown(*intro), 0);

    // Each step presses one button, then names the slide expected once the pager settles, the Skip
    // title at that point and the Back button's alpha. The title turns to "Finish Tutorial" only
    // on the last slide.
    const struct {
        void (IntroViewController::*button)();
        int shown;
        const char* skipTitle;
        float backAlpha;
    } steps[] = {
        {&IntroViewController::hitNext, 1, "Skip Tutorial", 1},
        {&IntroViewController::hitNext, 2, "Skip Tutorial", 1},
        {&IntroViewController::hitNext, 3, "Finish Tutorial", 1},
        {&IntroViewController::hitBack, 2, "Skip Tutorial", 1},
        {&IntroViewController::hitBack, 1, "Skip Tutorial", 1},
        {&IntroViewController::hitBack, 0, "Skip Tutorial", 0},
    };
    for (const auto& step : steps) {
        ((*intro).*step.button)();
        // Between two slides neither button does anything.
        host->advance(0.1);
        // 0.1 s into a 0.6 s wait, two slides are still in sight. The extra Next and Back presses
        // that follow must be ignored, or the final slide would differ from step.shown.
        EXPECT_EQ(slideShown(*intro), -1);
        intro->hitNext();
        intro->hitBack();
        host->advance(0.6);
        EXPECT_EQ(slideShown(*intro), step.shown);
        EXPECT_EQ(intro->pageControl()->currentPage(), unsigned(step.shown));
        EXPECT_EQ(intro->skipButton()->currentTitle(), step.skipTitle);
        EXPECT_EQ(intro->leftButton()->alpha(), step.backAlpha);
    }
}

TEST_F(Intro, NextOnTheLastSlideFinishesLikeSkip) {
    for (bool bySkip : {false, true}) {
        // Held weakly so the test itself does not keep the controller alive, letting expired()
        // show that finishing releases it.
        std::weak_ptr<IntroViewController> intro = launch(kTablet);
        ASSERT_TRUE(intro.lock());
        if (bySkip) {
            tapButton(*intro.lock()->skipButton());
        } else {
            // Jumps to the last slide without animation, so Next there must finish rather than
            // scroll.
            intro.lock()->collectionView()->scrollToItem(
                {0, 3}, ui::CollectionView::ScrollPosition::CenteredHorizontally, false);
            EXPECT_EQ(intro.lock()->skipButton()->currentTitle(), "Finish Tutorial");
            tapButton(*intro.lock()->nextButton());
        }
        // Finishing starts an animated swap to the home screen. The controller is released only
        // one frame tick after the 0.8 s transition.
        ASSERT_TRUE(container->isTransitioning());
        host->advance(0.8);
        EXPECT_TRUE(std::dynamic_pointer_cast<HomeViewController>(container->mainVC()));
        host->advance(0.1);
        EXPECT_TRUE(intro.expired());
    }
}

TEST_F(Intro, ThePageFollowsTheScrollSwitchingHalfwayBetweenSlides) {
    const struct {
        float offset;
        unsigned page;
    } cases[] = {{0, 0},   {239, 0},  {240, 1},  {480, 1}, {719.9f, 1},
                 {720, 2}, {1440, 3}, {-200, 0}, {1700, 3}};
    // With a 1920-point content width and 4 pages, each page is 480 points wide and the page
    // switches at half of that. For example, 239 gives page 0 and 240 gives page 1, and 720 is the
    // first offset of page 2. Offsets past either end clamp to 0 and 3.
    for (const auto& test : cases)
        EXPECT_EQ(IntroViewController::pageForOffset(test.offset, 1920, 4), test.page) << test.offset;
    // A zero width or a zero page count yields page 0 rather than dividing by zero.
    EXPECT_EQ(IntroViewController::pageForOffset(100, 0, 4), 0u);
    EXPECT_EQ(IntroViewController::pageForOffset(100, 1920, 0), 0u);

    // Dragging the pager by hand moves the dots and turns the titles with it.
    const auto intro = launch(kPhone);
    ASSERT_TRUE(intro);
    intro->collectionView()->scrollToItem({0, 3}, ui::CollectionView::ScrollPosition::CenteredHorizontally,
                                          false);
    // Starting on the last slide, the finger drags right by 30 points per step, 300 points in all.
    // This pulls the pager back toward slide 2 while the finger is still down.
    host->touchDown({300, 150});
    for (int step = 1; step <= 10; ++step) {
        host->advance(0.05);
        host->touchMove({300.0f + 30 * float(step), 150});
    }
    // The dots and the Skip title already follow the scroll position before the finger lifts.
    EXPECT_EQ(intro->pageControl()->currentPage(), 2u);
    EXPECT_EQ(intro->skipButton()->currentTitle(), "Skip Tutorial");
    host->touchUp({600, 150});
    host->advance(1);
    EXPECT_EQ(slideShown(*intro), 2);
    EXPECT_EQ(intro->pageControl()->currentPage(), 2u);
}

// A mouse flicks the pager a little way, 10 points a frame, and its last move before the button is let
// go is a twitch of a point: the pager still turns one page the way of the flick.
TEST_F(Intro, AShortMouseFlickTurnsOnePage) {
    const auto intro = launch(kPhone);
    ASSERT_TRUE(intro);
    const struct {
        float by; // points a frame
        int page;
    } cases[] = {{-10, 2}, {10, 1}};
    intro->collectionView()->scrollToItem({0, 1}, ui::CollectionView::ScrollPosition::CenteredHorizontally, false);
    // Both cases run on the same pager. The leftward flick turns slide 1 into slide 2, and the
    // rightward flick then turns slide 2 back to slide 1. Each flick travels 6 × 10 = 60 points at
    // 60 frames a second before the 1-point last move.
    for (const auto& test : cases) {
        core::Point finger{240, 150};
        host->touchDown(finger);
        for (int step = 0; step < 6; ++step) {
            host->advance(1.0 / 60);
            host->touchMove(finger = {finger.x + test.by, finger.y});
        }
        host->advance(1.0 / 60);
        host->touchMove(finger = {finger.x + (test.by < 0 ? -1.0f : 1.0f), finger.y});
        host->touchUp(finger);
        host->advance(1);
        EXPECT_EQ(slideShown(*intro), test.page) << test.by;
    }
}

TEST_F(Intro, TheSlideTextsAndTheHeavierWordsOfTheDemonstrationHeading) {
    for (const ui::Device& device : {kPhone, kTablet}) {
        const auto intro = launch(device);
        ASSERT_TRUE(intro);
        intro->collectionView()->scrollToItem(
            {0, 1}, ui::CollectionView::ScrollPosition::CenteredHorizontally, false);
        const auto success = cell<DemoSuccessCell>(*intro, 1);
        ASSERT_TRUE(success);
        // Every run of the heading is set at this point size, whichever weight it uses.
        const float size = device.isTablet() ? 30 : 25;
        const gfx::AttributedText& heading = success->label()->attributedText();
        EXPECT_EQ(heading.plainText(), "You can tap, drag, and draw lines.");
        std::vector<std::string> marked;
        for (const gfx::TextRun& run : heading.runs()) {
            EXPECT_EQ(run.font.pointSize(), size);
            // Runs in the light face are the emphasised words. Everything else must use the
            // ultralight face, so the collected runs name exactly the three gestures.
            if (run.font.name() == "HelveticaNeue-Light")
                marked.push_back(run.text);
            else
                EXPECT_EQ(run.font.name(), "HelveticaNeue-Ultralight");
        }
        EXPECT_EQ(marked, (std::vector<std::string>{"tap", "drag", "draw lines"}));

        intro->collectionView()->scrollToItem(
            {0, 2}, ui::CollectionView::ScrollPosition::CenteredHorizontally, false);
        const auto fail = cell<DemoFailCell>(*intro, 2);
        ASSERT_TRUE(fail);
        EXPECT_EQ(fail->bigLabel()->text(), "You can't break the rules of math,");
        EXPECT_EQ(fail->smallLabel()->text(), "so don't be afraid to experiment.");

        intro->collectionView()->scrollToItem(
            {0, 3}, ui::CollectionView::ScrollPosition::CenteredHorizontally, false);
        const auto last = cell<LastIntroCell>(*intro, 3);
        ASSERT_TRUE(last);
        EXPECT_EQ(last->bigLabel()->text(), "Good luck & have fun!");
    }
}

// What one demonstration slide plays: its playgrounds, their players and the expressions they show.
struct Demonstration {
    std::weak_ptr<PlaygroundView> left, right;
    std::weak_ptr<AIExecutor> leftPlayer, rightPlayer;

    explicit Demonstration(const PlayIntroCollectionViewCell& cell)
        : left(cell.leftPlaygroundView())
        , right(cell.rightPlaygroundView())
        , leftPlayer(cell.leftPlaygroundView()->executor())
        , rightPlayer(cell.rightPlaygroundView()->executor()) {}

    // True only once both playground views and both players have all been destroyed.
    bool gone() const {
        return left.expired() && right.expired() && leftPlayer.expired() && rightPlayer.expired();
    }
};

// Falls back to "<nothing>" when the view is gone or has no main playground or expression, so
// samples from a stopped demonstration still compare as strings.
std::string shown(const std::weak_ptr<PlaygroundView>& playground) {
    const auto view = playground.lock();
    return view && view->mainPlayground() && view->mainPlayground()->mainExpr()
               ? view->mainPlayground()->mainExpr()->description()
               : "<nothing>";
}

TEST_F(Intro, TheDemonstrationsPlayWhileTheirSlideIsHandedOutAndStopWhenItGoes) {
    std::weak_ptr<IntroViewController> intro = launch(kPhone);
    ASSERT_TRUE(intro.lock());
    intro.lock()->hitNext();
    host->advance(0.6);
    auto success = cell<DemoSuccessCell>(*intro.lock(), 1);
    ASSERT_TRUE(success);
    // Captured on the first hand-out of slide 1, so it can later be compared against the
    // playgrounds created when the slide is handed out again.
    const Demonstration first(*success);
    ASSERT_TRUE(first.leftPlayer.lock() && first.rightPlayer.lock());
    EXPECT_TRUE(std::dynamic_pointer_cast<IntroMixTapExecutor>(first.leftPlayer.lock()));
    EXPECT_TRUE(std::dynamic_pointer_cast<IntroEliminateExecutor>(first.rightPlayer.lock()));
    // Both play at once, each with its finger in its own container, on playgrounds of the left
    // container's size.
    EXPECT_TRUE(first.leftPlayer.lock()->operational());
    EXPECT_TRUE(first.rightPlayer.lock()->operational());
    EXPECT_EQ(first.left.lock()->superview(), success->leftContainerView().get());
    EXPECT_EQ(first.right.lock()->superview(), success->rightContainerView().get());
    EXPECT_EQ(first.right.lock()->frame().size, success->leftContainerView()->frame().size);
    EXPECT_EQ(first.leftPlayer.lock()->containerView(), success->leftContainerView());
    EXPECT_EQ(first.rightPlayer.lock()->containerView(), success->rightContainerView());
    std::set<std::string> leftSeen, rightSeen;
    // Samples every 0.25 s for 15 s. Collecting the descriptions in sets shows that the
    // expressions changed over time rather than only what they end as.
    for (int step = 0; step < 60; ++step) {
        host->advance(0.25);
        leftSeen.insert(shown(first.left));
        rightSeen.insert(shown(first.right));
    }
    // "3*x" is commuted and multiplied, "(5*2)/2" cancelled and put back, over and over.
    EXPECT_TRUE(leftSeen.contains("3 * x")) << ::testing::PrintToString(leftSeen);
    EXPECT_GE(leftSeen.size(), 2u) << ::testing::PrintToString(leftSeen);
    EXPECT_GE(rightSeen.size(), 2u) << ::testing::PrintToString(rightSeen);

    // The refused moves: the expressions stay as they are, shaken without a sound.
    intro.lock()->hitNext();
    host->advance(0.6);
    auto fail = cell<DemoFailCell>(*intro.lock(), 2);
    ASSERT_TRUE(fail);
    const Demonstration refused(*fail);
    EXPECT_TRUE(std::dynamic_pointer_cast<IntroFaultyAdder>(refused.leftPlayer.lock()));
    EXPECT_TRUE(std::dynamic_pointer_cast<IntroFaultyEliminator>(refused.rightPlayer.lock()));
    // For 10 s of the faulty players, the left expression never changes. A refused move only
    // shakes it.
    for (int step = 0; step < 40; ++step) {
        host->advance(0.25);
        EXPECT_EQ(shown(refused.left), "1 + 2 * 3");
    }
    EXPECT_TRUE(host->playedSounds().empty());

    // Handed out again, a slide starts afresh on new playgrounds; the old demonstrations stop and go.
    intro.lock()->hitBack();
    host->advance(0.6);
    // The pager hands back the same cell object for slide 1. What must differ is the playgrounds
    // and players inside it.
    ASSERT_EQ(cell<DemoSuccessCell>(*intro.lock(), 1), success);
    const Demonstration again(*success);
    // Re-handing the cell discards the previous demonstration entirely. Its views and players are
    // destroyed, not kept paused.
    EXPECT_TRUE(first.gone());
    EXPECT_EQ(shown(again.left), "3 * x");
    EXPECT_EQ(shown(again.right), "(5 * 2) / 2");
    EXPECT_TRUE(again.leftPlayer.lock()->operational());

    // Leaving the tutorial stops every demonstration: nothing of them is left.
    const std::weak_ptr<PlayIntroCollectionViewCell> slides[] = {success, fail};
    // The test drops its own strong references so that only the tutorial could still be holding
    // the cells.
    success.reset();
    fail.reset();
    intro.lock()->hitSkip();
    host->advance(1);
    EXPECT_TRUE(intro.expired());
    EXPECT_TRUE(again.gone());
    EXPECT_TRUE(refused.gone());
    // The slides themselves are freed along with the controller after Skip.
    EXPECT_TRUE(slides[0].expired() && slides[1].expired());
    host->advance(5);
}

TEST_F(Intro, EverySlideIsDrawnLegiblyOnBothDevices) {
    // A phone at scale 2 is listed explicitly so legibility is checked against that pixel density.
    for (const ui::Device& device : {ui::Device{ui::Idiom::Phone, 2}, kTablet}) {
        const std::string idiom = device.isTablet() ? "tablet" : "phone";
        const auto intro = launch(device);
        ASSERT_TRUE(intro);
        for (int row = 0; row < 4; ++row) {
            if (row > 0) {
                intro->hitNext();
                // The two demonstration slides get 2.5 s so their players have started drawing
                // before the screenshot; other slides only need the 0.6 s scroll.
                host->advance(row == 1 || row == 2 ? 2.5 : 0.6);
            }
            // Screenshots are kept under names like "intro-phone-0", one per slide per idiom.
            const auto frame = testing::keepScreenshot(*host, "intro-" + idiom + "-" + std::to_string(row));
            const auto slide = cell<AlgebraCell>(*intro, row);
            ASSERT_TRUE(slide) << row;
            for (const std::shared_ptr<ui::Label>& text : {slide->bigLabel(), slide->smallLabel()}) {
                // Some slides lack one of the two labels, so a null label is skipped rather than
                // checked.
                if (text)
                    testing::expectLegible(*frame, *text, device.scale);
            }
            // Only demonstration slides have the heading label and the two playground containers,
            // so only they get these extra checks.
            if (const auto demonstration = std::dynamic_pointer_cast<PlayIntroCollectionViewCell>(slide)) {
                if (demonstration->label())
                    testing::expectLegible(*frame, *demonstration->label(), device.scale);
                testing::expectLegible(*frame, *demonstration->leftContainerView(), device.scale);
                testing::expectLegible(*frame, *demonstration->rightContainerView(), device.scale);
            }
            testing::expectLegible(*frame, *intro->skipButton(), device.scale);
        }
    }
}

} // namespace
} // namespace zm
