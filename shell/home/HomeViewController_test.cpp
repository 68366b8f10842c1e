/*
 * Exercises the bundle's home screen inside the container on phone and tablet screens, driving it
 * with the test host's touches and clock. The fixture launches the container with kBundleHome and
 * keeps it in `container`. It also offers taps, drags, card-name lookups and a round trip through
 * a topic that returns the fresh home screen. The tests cover the carousel's nine cards and their
 * playgrounds, and where it comes to rest after drags, flicks and coming back home. They also
 * check how its offset maps to the container's position (offset / 5120 on a tablet) and what taps,
 * presses, the info button and moving on to the next topic do.
 */
#include "model/Expr.h"
#include "platform/ui/DynamicAnimator.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "playground/PlaygroundMain.h"
#include "playground/PlaygroundView.h"
#include "shell/app/AppDelegate.h"
#include "shell/app/ProblemSetStore.h"
#include "shell/container/BubbleView.h"
#include "shell/controls/FlatPillButton.h"
#include "shell/home/HomeViewController.h"
#include "shell/testing/ContainerTesting.h"
#include "shell/testing/ScreenTesting.h"
#include "shell/topics/TopicIdentifiers.h"
#include "shell/topics/TopicStatsDataController.h"

#include <cmath>

namespace zm {
namespace {

using testing::kPhone;
using testing::kTablet;
using ScrollPosition = ui::CollectionView::ScrollPosition;

class Home : public testing::ContainerTest {
protected:
    // The container with the bundle's home screen.
    std::shared_ptr<HomeViewController> launchHome(const ui::Device& device = kTablet, unsigned screens = 0) {
        // The extra 0.1 seconds lets layout and the first animation frames run before the caller
        // looks.
        container = launch(device, screens | kBundleHome);
        auto home = std::dynamic_pointer_cast<HomeViewController>(container->mainVC());
        EXPECT_TRUE(home);
        host->advance(0.1);
        return home;
    }

    std::string nameOnCard(HomeViewController& home, int row) {
        const auto cell = home.collectionView()->cellForItem({0, row});
        // A card with no cell (scrolled away) and a cell without a name label both give "<no
        // card>".
        const auto* label =
            cell ? dynamic_cast<ui::Label*>(cell->viewWithTag(HomeViewController::kNameTag)) : nullptr;
        return label ? label->text() : "<no card>";
    }

    // A tap in window coordinates.
    void tap(core::Point point) {
        host->touchDown(point);
        // A 0.05-second hold between touching down and lifting.
        host->advance(0.05);
        host->touchUp(point);
    }

    // Opens the topic at `row` from the home screen shown, and comes back home: the new home screen.
    std::shared_ptr<HomeViewController> visitTopicAndComeBack(size_t row) {
        const auto shown = std::dynamic_pointer_cast<HomeViewController>(container->mainVC());
        EXPECT_TRUE(shown);
        if (!shown)
            return nullptr;
        container->goToTopic(shown->topics()[row]);
        // Each move gets 0.6 seconds for its transition to finish.
        host->advance(0.6);
        container->goHome();
        host->advance(0.6);
        const auto back = std::dynamic_pointer_cast<HomeViewController>(container->mainVC());
        EXPECT_TRUE(back);
        // Going home makes a new home screen rather than showing the old one again.
        EXPECT_NE(back, shown);
        return back;
    }

    void drag(core::Point from, float dx) {
        host->touchDown(from);
        // Ten moves 0.02 seconds apart, then an immediate lift: a 0.2-second gesture still moving
        // at release.
        for (int step = 1; step <= 10; ++step) {
            host->advance(0.02);
            host->touchMove({from.x + dx * float(step) / 10, from.y});
        }
        host->touchUp({from.x + dx, from.y});
    }

    // Set by launchHome; tests reach the bubble layer, the position and the transitions through
    // it.
    std::shared_ptr<ContainerViewController> container;
};

TEST_F(Home, TheStoryboardsMakeACarouselOfTheNineTopicsWithAThinInfoButton) {
    for (const ui::Device& device : {kPhone, kTablet}) {
        const auto home = launchHome(device);
        ASSERT_TRUE(home);
        ASSERT_TRUE(home->collectionView());
        ASSERT_TRUE(home->infoButton());
        EXPECT_TRUE(home->infoButton()->thin());
        EXPECT_EQ(home->topics().size(), 9u);
        // The carousel's topics are the shared controller's list itself, not a copy.
        EXPECT_EQ(&home->topics(), &TopicStatsDataController::sharedInstance().topics());
        EXPECT_EQ(home->collectionView()->numberOfItems(0), 9);
        EXPECT_EQ(home->preferredStatusBarStyle(), ui::StatusBarStyle::LightContent);
        EXPECT_EQ(nameOnCard(*home, 0), "Simplify");
        EXPECT_EQ(nameOnCard(*home, 1), "Like Terms");
        // Cards that scrolled away come back for other topics, with their names.
        home->collectionView()->scrollToItem({0, 8}, ScrollPosition::CenteredHorizontally, false);
        // The layout pass makes the cells for the new offset before their names are read.
        home->collectionView()->layoutIfNeeded();
        EXPECT_EQ(nameOnCard(*home, 7), "Exponents");
        EXPECT_EQ(nameOnCard(*home, 8), "Create Your Own");
        // Each card plays its topic's label expression, untouchable.
        for (int row : {7, 8}) {
            const Topic& topic = home->topics()[size_t(row)];
            PlaygroundView* playground = home->playgroundViewForTopic(topic);
            ASSERT_TRUE(playground && playground->mainPlayground() &&
                        playground->mainPlayground()->mainExpr());
            EXPECT_EQ(playground->mainPlayground()->mainExpr()->description(),
                      topic.labelExpr()->description());
            EXPECT_FALSE(playground->isUserInteractionEnabled());
        }
        // Laying out the home screen set the bubbles going.
        const BubbleView& bubbles = *container->bubbleView();
        // Any nonzero velocity on the first bubble shows the animator running.
        EXPECT_NE(bubbles.animator().velocity(*bubbles.bubbles().front()), core::Point());
    }
}

TEST_F(Home, ComingBackHomeShowsTheCarouselWhereItWasLeft) {
    const auto home = launchHome();
    // 2460 is not a resting place (cards rest at multiples of 512; 2560 is card 5), so finding it
    // again shows the offset is restored as left, not snapped.
    home->collectionView()->setContentOffset({2560 - 100, 0});
    const auto back = visitTopicAndComeBack(5);
    ASSERT_TRUE(back);
    // The new home screen has no starting topic to centre, but knows the topic just visited as its
    // current one.
    EXPECT_FALSE(back->startingTopic());
    ASSERT_TRUE(back->currentTopic());
    EXPECT_EQ(back->currentTopic()->topicID(), home->topics()[5].topicID());
    EXPECT_NEAR(back->collectionView()->contentOffset().x, 2460, 0.01);
}

// However the player lets go of it, the carousel comes to rest with a card in the middle: the nearest
// one when the finger stopped before it lifted, else the nearest to where the flick would carry it, never
// one behind the flick, and never past either end. A tablet's cards are 512 points apart.
TEST_F(Home, TheCarouselComesToRestWithACardInTheMiddle) {
    // Half a card is 256 points: slow drags of 150 stay put and of 350 move one card. Flicks move
    // by where they would carry: one card for 100, three for 400, always clamped to cards 0 and 8.
    const struct {
        const char* gesture;
        int from;         // the card in the middle before
        float dx;         // how far the finger moves, to the left when negative
        double seconds;   // how long it takes, a move a frame
        bool stops;       // the finger rests before it lifts: no flick
        int to;           // the card in the middle after
    } gestures[] = {
        {"slow short drag left", 4, -150, 1.0, true, 4},
        {"slow short drag right", 4, 150, 1.0, true, 4},
        {"slow long drag left", 4, -350, 1.5, true, 5},
        {"slow long drag right", 4, 350, 1.5, true, 3},
        {"fast short flick left", 4, -100, 0.1, false, 5},
        {"fast short flick right", 4, 100, 0.1, false, 3},
        {"fast long flick left", 4, -400, 0.2, false, 7},
        {"fast long flick right", 4, 400, 0.2, false, 1},
        {"flick past the first card", 0, 200, 0.1, false, 0},
        {"slow drag past the first card", 0, 300, 1.0, true, 0},
        {"flick past the last card", 8, -200, 0.1, false, 8},
        {"slow drag past the last card", 8, -300, 1.0, true, 8},
    };
    const auto home = launchHome();
    const std::shared_ptr<ui::CollectionView> carousel = home->collectionView();
    for (const auto& test : gestures) {
        // Each gesture starts with card `from` centred, without animation.
        carousel->scrollToItem({0, test.from}, ScrollPosition::CenteredHorizontally, false);
        const core::Point from{512, 300};
        // Sixty moves a second: 1.0 s gives 60 frames and 0.1 s gives 6, with at least one.
        const int frames = std::max(1, int(std::lround(test.seconds * 60)));
        host->touchDown(from);
        for (int frame = 1; frame <= frames; ++frame) {
            host->settle(1.0 / 60);
            host->touchMove({from.x + test.dx * float(frame) / float(frames), from.y});
        }
        // The 0.3-second rest before lifting is what separates a drag from a flick here.
        if (test.stops)
            host->settle(0.3);
        host->touchUp({from.x + test.dx, from.y});
        // After three seconds the carousel must have stopped decelerating.
        host->settle(3);
        EXPECT_FALSE(carousel->isDecelerating()) << test.gesture;
        // Card n rests at offset 512 × n, so card 5 rests at 2560.
        EXPECT_EQ(carousel->contentOffset(), (core::Point{512.0f * float(test.to), 0})) << test.gesture;
        const std::optional<core::Rect> card = carousel->frameForItem({0, test.to});
        ASSERT_TRUE(card);
        EXPECT_FLOAT_EQ(carousel->convertRectToView(*card, nullptr).midX(), 512) << test.gesture;
    }

    // The place it came to rest at is where it is shown on coming back home, visit after visit.
    for (int visit = 0; visit < 3; ++visit) {
        // The last gesture left card 8 centred, at offset 4096.
        const auto back = visitTopicAndComeBack(8);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->collectionView()->contentOffset(), (core::Point{512.0f * 8, 0}));
    }
}

// A slow drag of 250 points let go (less than half a card) and a flick of 100 points, pictured on both
// devices: each picture shows a card whole in the middle, its name legible.
TEST_F(Home, PicturesOfTheCarouselAtRestAfterASlowDragAndAFlick) {
    for (const ui::Device& device : {kPhone, kTablet}) {
        const auto home = launchHome(device);
        const std::shared_ptr<ui::CollectionView> carousel = home->collectionView();
        // dx is scaled by width / 1024 so both devices are dragged by the same fraction of the
        // screen.
        const float width = carousel->bounds().width();
        carousel->scrollToItem({0, 2}, ScrollPosition::CenteredHorizontally, false);
        const struct {
            const char* name;
            float dx;
            int frames;
            bool stops;
        } gestures[] = {{"slow-drag-250", -250 * width / 1024, 60, true}, {"flick-100", -100 * width / 1024, 6, false}};
        for (const auto& gesture : gestures) {
            const core::Point from{width / 2, carousel->bounds().height() / 2};
            host->touchDown(from);
            for (int frame = 1; frame <= gesture.frames; ++frame) {
                host->settle(1.0 / 60);
                host->touchMove({from.x + gesture.dx * float(frame) / float(gesture.frames), from.y});
            }
            if (gesture.stops)
                host->settle(0.3);
            host->touchUp({from.x + gesture.dx, from.y});
            host->settle(3);
            const std::string name = std::string("carousel-") + gesture.name + "-" +
                                     (device.idiom == ui::Idiom::Phone ? "phone" : "tablet");
            // The screenshot is kept under the gesture's and the device's name.
            const std::shared_ptr<const gfx::Image> picture = testing::keepScreenshot(*host, name);
            const std::vector<ui::IndexPath> shown = carousel->indexPathsForVisibleItems();
            int centred = 0;
            for (const ui::IndexPath& path : shown) {
                const std::shared_ptr<ui::CollectionViewCell> cell = carousel->cellForItem(path);
                const core::Rect card = cell->convertRectToView(cell->bounds(), nullptr);
                // A card counts as centred within 0.01 points of the middle; exactly one must be,
                // and its name must read legibly.
                if (std::abs(card.midX() - width / 2) < 0.01f) {
                    ++centred;
                    testing::expectLegible(*picture, *cell->viewWithTag(HomeViewController::kNameTag), device.scale);
                }
            }
            EXPECT_EQ(centred, 1) << name;
        }
    }
}

TEST_F(Home, TheFirstHomeScreenCentresTheLastTopicEntered) {
    const struct {
        const char* stored;
        std::optional<float> offset; // tablet: 512 points a card; nothing when no card is centred
    } cases[] = {
        {nullptr, {}}, {"AlgebraTopicFactorization", 1536}, {"AlgebraTopicCustom", 4096}, {"Nonsense", {}}};
    // Factorisation is card 3, at 3 × 512 = 1536; custom is card 8, at 4096. With nothing or an
    // unknown id stored, no card is centred and the offset stays 0.
    for (const auto& test : cases) {
        if (test.stored)
            testing::testDefaults().setObject(test.stored, AlgebraTopicState);
        else
            testing::testDefaults().removeObject(AlgebraTopicState);
        // 1536 / 5120 = 0.3, the container's starting position for factorisation, which the check
        // below compares.
        const auto home = launchHome();
        const std::string what = test.stored ? test.stored : "nothing";
        EXPECT_FLOAT_EQ(home->collectionView()->contentOffset().x, test.offset.value_or(0)) << what;
        // The card geometry puts the container's starting hue on the centred card.
        EXPECT_NEAR(home->calculatePerc(), container->perc(), 1e-6) << what;
        // Every later layout pass centres it again; without a card to centre the carousel stays.
        home->collectionView()->setContentOffset({700, 0});
        home->view()->setNeedsLayout();
        home->view()->layoutIfNeeded();
        EXPECT_FLOAT_EQ(home->collectionView()->contentOffset().x, test.offset.value_or(700)) << what;
    }
}

TEST_F(Home, ScrollingTurnsTheHueAndSlidesTheBubbles) {
    const auto home = launchHome();
    drag({700, 400}, -300);
    host->advance(2);
    const float perc = home->calculatePerc();
    EXPECT_GT(perc, 0.02f);
    // A tablet's carousel maps offset to position over 5120 points, ten card spacings, matching
    // the container's division by the topic count plus one.
    EXPECT_FLOAT_EQ(perc, home->collectionView()->contentOffset().x / 5120);
    // Only within 0.01, since the container follows by whole percents.
    EXPECT_NEAR(container->perc(), perc, 0.01);
    // The bubbles follow the exact position: 1024 × 0.6 of extra width, times perc.
    EXPECT_NEAR(container->bubbleView()->frame().minX(), -1024 * 0.6 * perc, 0.01);

    // Pulled past the left end, the hue turns back past zero.
    home->collectionView()->setContentOffset({-51.2f, 0});
    // −51.2 / 5120 = −0.01.
    EXPECT_NEAR(container->perc(), -0.01, 1e-6);

    // A carousel that fits on screen leaves the hue alone.
    container->setPerc(0.25);
    home->collectionView()->setFrame({0, 0, 6000, 768});
    home->collectionView()->layoutIfNeeded();
    home->collectionView()->setContentOffset({100, 0});
    EXPECT_DOUBLE_EQ(container->perc(), 0.25);
}

TEST_F(Home, TappingTheMiddleCardOpensItsTopic) {
    const auto home = launchHome();
    // A drag of one card spacing, released while still moving, so where the carousel rests is left
    // to the snapping.
    drag({700, 400}, -512);
    host->advance(2);
    // Wherever the carousel came to rest, a tap on the card nearest the middle opens its topic.
    const std::shared_ptr<ui::CollectionView> carousel = home->collectionView();
    std::optional<ui::IndexPath> nearest;
    core::Point centre;
    for (const ui::IndexPath& path : carousel->indexPathsForVisibleItems()) {
        const core::Rect card = carousel->convertRectToView(*carousel->frameForItem(path), nullptr);
        if (!nearest || std::abs(card.midX() - 512) < std::abs(centre.x - 512)) {
            nearest = path;
            centre = {card.midX(), card.midY()};
        }
    }
    ASSERT_TRUE(nearest);
    // The carousel has moved off the first card.
    EXPECT_GT(nearest->item, 0);
    const std::string expected = home->topics()[size_t(nearest->item)].topicID();
    tap(centre);
    host->advance(0.6);
    ASSERT_NE(container->mainVC(), home);
    ASSERT_TRUE(container->mainVC()->topic());
    EXPECT_EQ(container->mainVC()->topic()->topicID(), expected);
    // Opening a topic stores it as the last topic entered.
    EXPECT_EQ(testing::testDefaults().stringForKey(AlgebraTopicState), expected);
}

TEST_F(Home, APressedCardGrowsAndShrinksBack) {
    const auto home = launchHome();
    const auto card = home->collectionView()->cellForItem({0, 0});
    // The middle of the first card at the left end.
    host->touchDown({512, 384});
    host->advance(0.2 + 0.1);
    EXPECT_FLOAT_EQ(card->transform().a, 1.05f);
    EXPECT_FLOAT_EQ(card->presentation().transform.a, 1.05f);
    // Moving the finger down and off the card shrinks it back within 0.15 seconds.
    host->touchMove({512, 600});
    host->touchMove({512, 760});
    host->advance(0.15);
    EXPECT_TRUE(card->presentation().transform.isIdentity());
    host->touchUp({512, 760});
    host->advance(0.6);
    // Lifting off the card opens nothing.
    EXPECT_EQ(container->mainVC(), home);
}

TEST_F(Home, TheZoomIntoATopicStartsFromItsCardsPlayground) {
    const auto home = launchHome();
    // The first card at the left end: 512 x 420 at (256, 174); its playground (0, 110, 512, 290) in it.
    const Topic first = home->topics()[0];
    EXPECT_EQ(home->playgroundRectForTopic(first), core::Rect(256, 284, 512, 290));
    // A topic with no card gives a null rect.
    EXPECT_TRUE(home->playgroundRectForTopic(Topic("Nonsense")).isNull());
    container->goToTopic(first);
    // The playground's centre x, 256 + 512 / 2 = 512, is the screen's centre, so the tenfold term
    // is 0.
    EXPECT_EQ(container->oppositeCenter(), core::Point(512 - 10 * (512 - 512), 384));
}

TEST_F(Home, AfterMasteryTheHomeScreenMovesOnToTheNextTopic) {
    const auto home = launchHome();
    home->setCurrentTopic(Topic(std::string(AlgebraTopicExponents)));
    home->animateToNextTopic();
    // 0.45 seconds in, home is still shown; by 0.55 the move to the next topic has begun.
    host->advance(0.45);
    EXPECT_EQ(container->mainVC(), home);
    host->advance(0.1);
    ASSERT_TRUE(container->isTransitioning());
    host->advance(0.6);
    // The next topic after exponents is the user's own problem sets.
    EXPECT_EQ(testing::testDefaults().stringForKey(AlgebraTopicState), std::string(AlgebraTopicCustom));
    EXPECT_NE(container->mainVC(), home);
}

TEST_F(Home, MovingOnDoesNothingFromTheLastTopicOrWithoutOne) {
    for (const std::optional<Topic>& current :
         {std::optional<Topic>(Topic(std::string(AlgebraTopicCustom))), std::optional<Topic>()}) {
        const auto home = launchHome();
        // Custom is the last topic, so there is nothing to move on to.
        home->setCurrentTopic(current);
        home->animateToNextTopic();
        host->advance(1.2);
        EXPECT_EQ(container->mainVC(), home);
        // Neither case scrolls the carousel.
        EXPECT_FLOAT_EQ(home->collectionView()->contentOffset().x, 0);
    }
}

TEST_F(Home, MovingOnIsDroppedWhenThePlayerLeavesHomeMeanwhile) {
    const auto home = launchHome();
    home->setCurrentTopic(Topic(std::string(AlgebraTopicCommutation)));
    home->animateToNextTopic();
    const auto elsewhere = testing::TestScreen::make();
    // Another screen is pushed before the move-on fires.
    container->pushTopicVC(elsewhere);
    host->advance(1.2);
    EXPECT_EQ(container->mainVC(), elsewhere);
    // Nothing stored: the move-on opened no topic.
    EXPECT_FALSE(testing::testDefaults().contains(AlgebraTopicState));
}

TEST_F(Home, TheInfoButtonLoadsTheProblemSetsAndZoomsTheInfoScreenIn) {
    struct Store : ProblemSetStore {
        // A store that ignores its listener; counting how many are made shows what the tap
        // creates.
        void setListener(const std::shared_ptr<TopicViewController>&) override {}
    };
    int stores = 0;
    AppDelegate::Configuration configuration;
    configuration.makeProblemSetStore = [&] {
        ++stores;
        return std::make_shared<Store>();
    };
    AppDelegate application(configuration);
    const auto home = launchHome(kTablet, kInfo);
    // The info button, near the tablet's bottom-right corner.
    tap({954, 726});
    EXPECT_EQ(stores, 1);
    ASSERT_TRUE(container->isTransitioning());
    host->advance(0.6);
    // With kInfo the info screen shown is a TestScreen.
    EXPECT_TRUE(std::dynamic_pointer_cast<testing::TestScreen>(container->mainVC()));
}

TEST_F(Home, TheMiddleCardIsTheCentreOfThreeOrTheEndOfTwo) {
    const auto home = launchHome();
    const struct {
        int centred;
        int middle;
    } cases[] = {{0, 0}, {4, 4}, {8, 8}};
    for (const auto& test : cases) {
        home->collectionView()->scrollToItem({0, test.centred}, ScrollPosition::CenteredHorizontally, false);
        home->collectionView()->layoutIfNeeded();
        const std::optional<ui::IndexPath> middle = home->middleIndexPath();
        ASSERT_TRUE(middle) << test.centred;
        EXPECT_EQ(middle->item, test.middle);
        EXPECT_EQ(home->middlePlaygroundView(),
                  home->playgroundViewForTopic(home->topics()[size_t(test.middle)]));
        EXPECT_TRUE(home->middlePlaygroundView());
    }
    // 1536 + 256 = 1792 puts the middle halfway between card 3 (1536) and card 4 (2048); scrolling
    // to the middle topic settles on card 4.
    home->collectionView()->setContentOffset({1536 + 256, 0});
    home->collectionView()->layoutIfNeeded();
    home->scrollToMiddleTopic();
    host->advance(1);
    EXPECT_EQ(home->middleIndexPath()->item, 4);

    home->hideUI();
    // hideUI moves the bottom-right view 50 points down.
    EXPECT_EQ(home->bottomRightView()->transform(), core::AffineTransform::makeTranslation(0, 50));
}

} // namespace
} // namespace zm
