#include "JTMathParser/ExprTextReader.h"
#include "model/testing/Trees.h"
#include "platform/core/Random.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "playground/views/BorderView.h"
#include "playground/views/OpSlider.h"
#include "playground/PlaygroundDistribute.h"
#include "playground/PlaygroundExponents.h"
#include "playground/executors/AIExecutor.h"
#include "playground/executors/ExecutorRegistry.h"
#include "playground/executors/ExponentExecutor.h"
#include "playground/executors/MoveAndTapExecutor.h"
#include "playground/executors/TouchCircleView.h"
#include "playground/executors/testing/ExecutorStage.h"
#include "shell/generator/ProblemGenerator.h"
#include "shell/generator/testing/GeneratorTesting.h"
#include "shell/generator/testing/PosedProblems.h"
#include "shell/screens/HomeScreen.h"
#include "shell/testing/PlaygroundScreenTesting.h"
#include "shell/topics/TopicIdentifiers.h"

#include <cmath>
#include <set>

#include <gtest/gtest.h>

namespace zm {
namespace {

using namespace zm::testing;

class Help : public PlaygroundScreenTest {
public:
    void pressHelp() { tap(*screen->helpButton()); }
    AIExecutor* player() const { return playground().executor().get(); }
    bool demonstrating() const { return player() && player()->operational(); }
    // Lets the demonstration play until it has changed the problem.
    void letTheDemonstrationMakeAMove() {
        const std::string before = text();
        for (int wait = 0; wait < 30 && text() == before; ++wait)
            host->advance(0.5);
        ASSERT_NE(text(), before) << "the demonstration made no move";
    }
    // Lets the demonstration play until the problem is solved (a few moves of a few seconds each).
    void letTheDemonstrationSolveIt() {
        for (int wait = 0; wait < 60 && !screen->showingCompleted(); ++wait)
            host->advance(0.5);
    }
    uint32_t solved() const {
        return store().totalCompletedForTopic(screen->topic()->topicID(), AlgebraDifficultyNovice);
    }
};

// Help shows the topic's name with the sentence for its difficulty, and starts the topic's player.
TEST_F(Help, OpensWithTheTopicsSentenceAndPlayerForItsDifficulty) {
    struct Case {
        std::string_view topic;
        std::string_view difficulty;
        std::string name;
        std::string text;
        std::function<bool(AIExecutor*)> isTheRightPlayer;
    };
    const auto moveAndTap = [](AIExecutor* player) {
        return dynamic_cast<MoveAndTapExecutor*>(player) != nullptr;
    };
    const auto exponents = [](AIExecutor* player) {
        return dynamic_cast<ExponentExecutor*>(player) != nullptr;
    };
    const Case cases[] = {
        {AlgebraTopicCommutation, AlgebraDifficultyNovice, "Simplify",
         "Tap on all of the + symbols to simplify.", moveAndTap},
        {AlgebraTopicCommutation, AlgebraDifficultyMaster, "Simplify",
         "Rearrange them any way you'd like, then tap to simplify.", moveAndTap},
        // Like Terms has one sentence for both difficulties.
        {AlgebraTopicLikeTerms, AlgebraDifficultyMaster, "Like Terms",
         "Drag to match up like terms (ones with the same variable), then simplify.", moveAndTap},
        {AlgebraTopicExponents, AlgebraDifficultyNovice, "Exponents",
         "The exponent is the small number above. It represents how many times the base is multiplied to "
         "itself.",
         moveAndTap},
        {AlgebraTopicExponents, AlgebraDifficultyMaster, "Exponents",
         "Tap the * and drag left and right to reconfigure the exponent.", exponents},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.topic << " " << c.difficulty);
        store().selectDifficulty(c.difficulty, c.topic);
        ASSERT_TRUE(open(c.topic));
        pressHelp();
        ASSERT_TRUE(screen->isHelpVisible());
        EXPECT_EQ(screen->topicNameLabel()->text(), c.name);
        EXPECT_EQ(screen->topicHelpTextLabel()->text(), c.text);
        EXPECT_TRUE(c.isTheRightPlayer(player()));
        EXPECT_TRUE(demonstrating());
    }
}

TEST_F(Help, OpeningSlidesThePanelUpAndStartsTheFingerFromTheHelpButton) {
    for (const ui::Device& device : {kPhone, kTablet}) {
        SCOPED_TRACE(device.isTablet() ? "tablet" : "phone");
        ASSERT_TRUE(open(AlgebraTopicCommutation, device));
        play(sum({num(2), num(3), num(4), num(5)}));
        tapOperator(0);
        ASSERT_TRUE(screen->undoButton()->isEnabled());
        const core::Size size = device.screenSize();
        const ui::View& panel = *screen->helpView();
        const float panelHeight = panel.bounds().height();
        const ui::View& progression = *screen->progressionView();
        const float barHeight = progression.bounds().height();

        const core::Point help = middleOf(*screen->helpButton());
        host->touchDown(help);
        host->advance(0.05);
        host->touchUp(help);
        EXPECT_TRUE(screen->isHelpVisible());
        EXPECT_EQ(screen->helpButton()->currentTitle(), "Stop");
        EXPECT_FALSE(screen->undoButton()->isEnabled());
        EXPECT_FALSE(screen->restartButton()->isEnabled());
        EXPECT_FALSE(screen->progressionView()->inProgress()) << "a demonstrated problem does not count";
        // The panel rises from below the bottom edge in half a second while the progression bar sinks.
        EXPECT_EQ(panel.presentationFrame(), (core::Rect{0, size.height, size.width, panelHeight}));
        host->advance(0.25);
        EXPECT_LT(panel.presentationFrame().minY(), size.height);
        EXPECT_GT(panel.presentationFrame().minY(), size.height - panelHeight);
        host->advance(0.3);
        EXPECT_EQ(panel.presentationFrame(),
                  (core::Rect{0, size.height - panelHeight, size.width, panelHeight}));
        EXPECT_EQ(progression.presentationFrame().minY(), size.height);
        EXPECT_EQ(progression.presentationFrame().height(), barHeight);
        // On top: the panel, holding the blurred strip under its two labels.
        EXPECT_EQ(screen->view()->subviews().back().get(), &panel);
        ASSERT_EQ(panel.subviews().size(), 3u);
        EXPECT_EQ(panel.subviews()[0], screen->blurBackgroundBottomPiece());
        EXPECT_EQ(panel.subviews()[1], screen->topicHelpTextLabel());
        EXPECT_EQ(panel.subviews()[2], screen->topicNameLabel());
        // The expression is fitted above the panel.
        EXPECT_EQ(playground().spacingRect(), screen->makeSpacingRect());
        EXPECT_LE(playground().spacingRect().maxY(),
                  size.height - panelHeight + (device.isTablet() ? 100 : panelHeight / 2));
        // The finger came out of the Help button and is playing.
        ASSERT_TRUE(player());
        EXPECT_EQ(player()->restingView(), screen->helpButton());
        EXPECT_EQ(player()->indicatorView()->superview(), screen->view().get());
        EXPECT_TRUE(demonstrating());
    }
}

// The finger of a first press of Help, as a newcomer sees it: it leaves the Help button unseen and grows
// opaque on its way to the problem, over the whole of its first move, and arrives as a ring 30 points wide
// (50 on a tablet), white at three quarters, round a faint dark disc. Pictures of it on its way and as it
// arrives are kept and read back.
TEST_F(Help, TheFingerFliesOutAsAFaintRingOfItsSize) {
    for (const ui::Device& device : {kPhone, kTablet}) {
        SCOPED_TRACE(device.isTablet() ? "tablet" : "phone");
        ASSERT_TRUE(open(AlgebraTopicCommutation, device));
        play(sum({num(2), num(3), num(4), num(5)}));
        const core::Point help = middleOf(*screen->helpButton());
        host->touchDown(help);
        host->settle(0.05);
        host->touchUp(help);
        ASSERT_TRUE(player());
        const TouchCircleView& finger = *player()->indicatorView();
        const float size = device.isTablet() ? 50 : 30;
        EXPECT_EQ(finger.bounds().size, (core::Size{size, size}));
        const std::string device_name = device.isTablet() ? "tablet" : "phone";
        // The first move's target is the player's own random choice, so its flight can be long or short:
        // follow it in small steps and keep the picture of the first moment it is half there.
        EXPECT_LT(finger.presentation().opacity, 0.1f) << "unseen as it leaves";
        bool pictured = false;
        for (int wait = 0; wait < 200 && finger.presentation().opacity < 0.999f; ++wait) {
            host->settle(0.02);
            const float opacity = finger.presentation().opacity;
            if (!pictured && opacity > 0.3f && opacity < 0.7f) {
                shot("help-finger-on-its-way-" + device_name);
                pictured = true;
            }
        }
        EXPECT_TRUE(pictured) << "still fading in on its way";
        // Fully there before it presses for the first time.
        ASSERT_FALSE(finger.touchedDown()) << "it arrives before it presses";
        const core::Point centre = finger.superview()->convertPointToView(finger.presentation().position, nullptr);
        EXPECT_GT(std::hypot(centre.x - help.x, centre.y - help.y), 100) << "at the problem";
        const std::shared_ptr<const gfx::Image> picture = shot("help-finger-arrived-" + device_name);
        // The same moment without the finger: what it does to each pixel.
        const_cast<TouchCircleView&>(finger).setHidden(true);
        const std::shared_ptr<const gfx::Image> without = host->screenshot();
        const_cast<TouchCircleView&>(finger).setHidden(false);
        auto brightness = [&](const gfx::Image& image, float dx) {
            const gfx::Pixel pixel =
                image.bitmap().pixel(int((centre.x + dx) * device.scale), int(centre.y * device.scale));
            return (pixel.red + pixel.green + pixel.blue) / 3.0f;
        };
        const float radius = (size - 2) / 2;
        float ring = 0;
        for (const float side : {-1.0f, 1.0f}) {
            for (float dx = radius - 1; dx <= radius + 1; dx += 0.5f)
                ring = std::max(ring, brightness(*picture, side * dx) - brightness(*without, side * dx));
        }
        // A line a point wide, drawn before the disc that covers its inner half.
        EXPECT_GT(ring, 40) << "the white ring, at three quarters";
        for (const float dx : {0.0f, radius / 2}) {
            const float under = brightness(*without, dx);
            EXPECT_NEAR(brightness(*picture, dx), 0.9f * under, 3) << "a tenth of black inside, at " << dx;
        }
        EXPECT_FLOAT_EQ(brightness(*picture, radius + 4), brightness(*without, radius + 4)) << "nothing outside";
    }
}

// Stop: the panel slides away, the player stops and the finger goes home; Undo and Restart follow the
// history again, and the problem counts again when the player solves it.
TEST_F(Help, StopClosesItAndStopsTheDemonstration) {
    ASSERT_TRUE(open(AlgebraTopicCommutation));
    play(sum({num(2), num(3), num(4), num(5)}));
    pressHelp();
    letTheDemonstrationMakeAMove();
    EXPECT_FALSE(screen->undoButton()->isEnabled());
    pressHelp();
    EXPECT_EQ(screen->helpButton()->currentTitle(), "Help");
    EXPECT_FALSE(demonstrating());
    EXPECT_FALSE(screen->isHelpVisible()) << "gone after its half-second slide";
    EXPECT_TRUE(screen->undoButton()->isEnabled());
    EXPECT_TRUE(screen->restartButton()->isEnabled());
    EXPECT_TRUE(screen->progressionView()->inProgress());
    const core::Size size = screen->view()->bounds().size;
    EXPECT_EQ(screen->progressionView()->frame().maxY(), size.height);
    EXPECT_EQ(playground().spacingRect(), screen->makeSpacingRect());
    EXPECT_EQ(playground().spacingRect().height(), 568) << "the full area again";
    // Nothing plays on.
    const std::string stopped = text();
    host->advance(6);
    EXPECT_EQ(text(), stopped);
    EXPECT_FALSE(player()->indicatorView()->superview()) << "the finger flew home and went";

    // The panel counts as open during its slide: a second Stop then closes it again, harmlessly.
    pressHelp();
    ASSERT_TRUE(screen->isHelpVisible());
    screen->hitHelp();
    host->advance(0.25);
    EXPECT_TRUE(screen->isHelpVisible());
    screen->hitHelp();
    host->advance(1);
    EXPECT_FALSE(screen->isHelpVisible());
    EXPECT_EQ(screen->helpButton()->currentTitle(), "Help");
    EXPECT_FALSE(demonstrating());
}

TEST_F(Help, EachOpeningMakesANewPlayer) {
    ASSERT_TRUE(open(AlgebraTopicCommutation));
    play(sum({num(2), num(3), num(4), num(5)}));
    pressHelp();
    const std::weak_ptr<AIExecutor> first = playground().executor();
    pressHelp();
    host->advance(1);
    EXPECT_FALSE(first.expired()) << "kept, stopped, until the next opening";
    pressHelp();
    EXPECT_TRUE(first.expired());
    EXPECT_TRUE(demonstrating());
}

// The player takes over where the demonstration left the problem; solved by hand, it counts.
TEST_F(Help, ATouchTakesOverFromTheDemonstration) {
    ASSERT_TRUE(open(AlgebraTopicCommutation));
    play(sum({num(2), num(3), num(4), num(5)}));
    pressHelp();
    letTheDemonstrationMakeAMove();
    const std::string reached = text();
    ASSERT_FALSE(screen->isComplete());
    tapOperator(0);
    EXPECT_EQ(screen->helpButton()->currentTitle(), "Help");
    EXPECT_FALSE(screen->isHelpVisible());
    EXPECT_FALSE(demonstrating());
    EXPECT_NE(text(), reached) << "the touch itself was played";
    solveByTapping();
    EXPECT_EQ(solved(), 1u);
}

// Every topic's player, started by the Help button on the topic's own screen, plays its problem to the
// topic's goal: the completion shows, and the problem does not count.
TEST_F(Help, EveryTopicsDemonstrationReachesTheGoalOnItsScreen) {
    const struct {
        std::string_view topic;
        std::string_view difficulty;
        const char* problem;
    } cases[] = {
        {AlgebraTopicLikeTerms, AlgebraDifficultyNovice, "3y+2+4y"},
        {AlgebraTopicOrderOfOperations, AlgebraDifficultyMaster, "5*2+3*4"},
        {AlgebraTopicFactorization, AlgebraDifficultyNovice, "36"},
        {AlgebraTopicElimination, AlgebraDifficultyNovice, "(5*7)/5"},
        {AlgebraTopicEquations, AlgebraDifficultyNovice, "x+5=12"},
        {AlgebraTopicDistribution, AlgebraDifficultyNovice, "3*(2+x)"},
        {AlgebraTopicExponents, AlgebraDifficultyMaster, "x^7/x^3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.topic << " " << c.difficulty << ": " << c.problem);
        core::ScopedRandomSource draws(core::makeSeededRandom(1));
        store().selectDifficulty(c.difficulty, c.topic);
        ASSERT_TRUE(open(c.topic));
        play(ExprTextReader::parseString(c.problem));
        pressHelp();
        for (int wait = 0; wait < 400 && !screen->showingCompleted(); ++wait)
            host->settle(0.5);
        EXPECT_TRUE(screen->showingCompleted()) << "stopped at " << text();
        EXPECT_TRUE(screen->isComplete()) << text();
        EXPECT_EQ(store().totalCompletedForTopic(c.topic, c.difficulty), 0u);
        host->settle(1.5);
        EXPECT_FALSE(demonstrating());
        EXPECT_FALSE(player()->indicatorView()->superview()) << "the finger went home";
    }
}

// A player that stops by itself short of the goal ends help as a finished demonstration does: the finger
// home, the panel gone, the progression bar back, "Help" again, and Undo and Restart following the
// history.
TEST_F(Help, APlayerThatStopsShortOfTheGoalEndsHelp) {
    const struct {
        std::string_view topic;
        const char* problem;
        const char* why;
    } cases[] = {
        {AlgebraTopicEquations, "x+y=3", "no move at all"},
        // Its taps on the "*" are refused and rearranging brings it back: round in circles.
        {AlgebraTopicElimination, "(x*y)/z", "a ninth move from one expression"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        core::ScopedRandomSource draws(core::makeSeededRandom(1));
        store().selectDifficulty(AlgebraDifficultyNovice, c.topic);
        ASSERT_TRUE(open(c.topic));
        play(ExprTextReader::parseString(c.problem));
        pressHelp();
        for (int wait = 0; wait < 400 && demonstrating(); ++wait)
            host->settle(0.5);
        ASSERT_FALSE(demonstrating());
        host->settle(1.5);
        EXPECT_FALSE(screen->isComplete()) << text();
        EXPECT_FALSE(screen->isHelpVisible());
        EXPECT_EQ(screen->helpButton()->currentTitle(), "Help");
        EXPECT_FALSE(player()->indicatorView()->superview()) << "the finger went home";
        EXPECT_EQ(screen->progressionView()->frame().maxY(), screen->view()->bounds().height());
        EXPECT_TRUE(screen->progressionView()->inProgress()) << "the problem counts again";
        EXPECT_EQ(screen->undoButton()->isEnabled(), !screen->historyManager()->exprStack().empty());
    }
}

TEST_F(Help, ADemonstrationThatSolvesTheProblemCountsNothing) {
    ASSERT_TRUE(open(AlgebraTopicCommutation));
    play(sum({num(2), num(3), num(4)}));
    pressHelp();
    letTheDemonstrationSolveIt();
    ASSERT_TRUE(screen->showingCompleted());
    EXPECT_TRUE(screen->isComplete());
    EXPECT_EQ(solved(), 0u);
    host->advance(1);
    EXPECT_FALSE(screen->isHelpVisible());
    EXPECT_FALSE(demonstrating());
    EXPECT_FALSE(screen->helpButton()->isEnabled());
    EXPECT_EQ(screen->helpButton()->currentTitle(), "Help");
    EXPECT_TRUE(screen->completedProblemView());
    // The next problem counts again.
    tap(*screen->genProblemButton());
    EXPECT_TRUE(screen->progressionView()->inProgress());
    host->advance(1);
    solveByTapping();
    EXPECT_EQ(solved(), 1u);
}

// Leaving the screen, or a new problem, never leaves a demonstration playing.
TEST_F(Help, LeavingOrANewProblemStopsTheDemonstration) {
    ASSERT_TRUE(open(AlgebraTopicCommutation));
    play(sum({num(2), num(3), num(4), num(5)}));
    pressHelp();
    host->advance(1);
    // The new-problem button has sunk with the progression bar; the difficulty chooser or the mastery
    // panel still asks for a new problem.
    screen->hitRandom();
    EXPECT_FALSE(demonstrating());
    EXPECT_EQ(screen->helpButton()->currentTitle(), "Help");
    const std::string fresh = text();
    host->advance(6);
    EXPECT_EQ(text(), fresh);

    pressHelp();
    host->advance(1);
    const std::shared_ptr<PlaygroundViewController> left = screen;
    tap(*screen->homeButton());
    ASSERT_TRUE(std::dynamic_pointer_cast<HomeScreen>(container->mainVC()));
    const std::string atLeaving = left->playgroundView()->mainPlayground()->mainExpr()->description();
    EXPECT_FALSE(left->playgroundView()->executor()->operational());
    host->advance(6);
    EXPECT_EQ(left->playgroundView()->mainPlayground()->mainExpr()->description(), atLeaving);
}

// The first visit of a topic with nothing solved opens help once, remembered across launches.
TEST_F(Help, OpensByItselfOnTheFirstVisitOnly) {
    store().resetProgress();
    ASSERT_TRUE(open(AlgebraTopicLikeTerms));
    EXPECT_TRUE(screen->isHelpVisible());
    EXPECT_TRUE(demonstrating());
    EXPECT_EQ(screen->topicNameLabel()->text(), "Like Terms");
    // The visit is saved.
    const core::Dictionary saved = savedDefaults();
    const core::Value* stats = saved.find("statsKey");
    ASSERT_TRUE(stats && stats->asDictionary());
    const core::Value* viewed = stats->asDictionary()->find("viewedTopics");
    ASSERT_TRUE(viewed && viewed->asArray());
    EXPECT_NE(std::ranges::find(*viewed->asArray(), core::Value(std::string(AlgebraTopicLikeTerms))),
              viewed->asArray()->end());

    ASSERT_TRUE(open(AlgebraTopicLikeTerms));
    EXPECT_FALSE(screen->isHelpVisible());
    // Another fresh topic still opens it.
    ASSERT_TRUE(open(AlgebraTopicFactorization));
    EXPECT_TRUE(screen->isHelpVisible());
}

TEST_F(Help, ShowsThePanelOverTheProblemAtBothSizes) {
    for (const ui::Device& device : {kPhone, kTablet}) {
        const std::string name = device.isTablet() ? "help-tablet" : "help-phone";
        SCOPED_TRACE(name);
        ASSERT_TRUE(open(AlgebraTopicCommutation, device));
        play(sum({num(12), num(7), num(30)}));
        pressHelp();
        const std::shared_ptr<const gfx::Image> picture = shot(name);
        // The expression stands above the panel.
        const core::Rect term = playground().convertRectToView(
            playground().mainPlayground()->mainExprView()->getHitbox(), nullptr);
        EXPECT_LE(term.maxY(), screen->helpView()->frame().minY());
        EXPECT_TRUE(picture);
    }
}

// Mend: help pressed over an open distribution slider played it under the help panel, on a phone and on
// a tablet, and the arms of an exponents row a tap had opened on a tablet reached under it; on a phone
// the terms help carried across the "=" dipped under its top. The panel counts as a bar: from the moment
// it stands until help ends, nothing of the expression, no slider and no row reaches under it, and help
// solves the problem.
TEST_F(Help, NothingItPlaysReachesUnderThePanel) {
    struct Case {
        ui::Device device;
        std::string_view topic;
        std::string_view difficulty;
        const char* problem;
        // The term or sign tapped before help is pressed, by its place among the root's own signs or
        // the problem's terms; none: nothing is tapped.
        std::optional<size_t> sign;
        std::optional<size_t> term;
    };
    const Case cases[] = {
        {kPhone, AlgebraTopicDistribution, AlgebraDifficultyNovice, "3*(x+2)", 0, {}},
        {kTablet, AlgebraTopicDistribution, AlgebraDifficultyNovice, "3*(x+2)", 0, {}},
        {kTablet, AlgebraTopicExponents, AlgebraDifficultyMaster, "x^2*x^3", {}, 0},
        {kPhone, AlgebraTopicEquations, AlgebraDifficultyNovice, "16+b=11", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.device.isTablet() ? "tablet: " : "phone: ") << c.problem);
        store().selectDifficulty(c.difficulty, c.topic);
        ASSERT_TRUE(open(c.topic, c.device));
        play(ExprTextReader::parseString(c.problem));
        const ExprView& shown = *playground().mainPlayground()->mainExprView();
        if (c.sign)
            tapOperator(*c.sign);
        if (c.term)
            tap(playground().convertPointToView(
                shown.viewWithExpr(expr()->getSolos()[*c.term].get())->getPointAtPosition(AnchorCenter), nullptr));
        ASSERT_EQ(playground().modalVisible(), c.sign || c.term);
        core::ScopedRandomSource draws(core::makeSeededRandom(1));
        pressHelp();
        // The lowest edge of what shows of the expression, the slider's catch and the row with its arms.
        const auto lowest = [&] {
            std::vector<core::Rect> shows;
            for (const std::shared_ptr<ui::View>& view : playground().mainPlayground()->mainExprView()->getViewList()) {
                if (view->superview() && view->presentation().opacity > 0.01f)
                    shows.push_back(view->superview()->convertRectToView(view->presentationFrame(), nullptr));
            }
            const std::shared_ptr<Playground>& modal = playground().modalPlayground();
            if (const auto distribute = std::dynamic_pointer_cast<PlaygroundDistribute>(modal))
                shows.push_back(playground().convertRectToView(distribute->slider()->touchArea(), nullptr));
            if (const auto row = std::dynamic_pointer_cast<PlaygroundExponents>(modal)) {
                for (const ui::View* part : std::initializer_list<const ui::View*>{
                         row->platform().get(), row->leftArm().get(), row->rightArm().get()})
                    shows.push_back(playground().convertRectToView(part->presentationFrame(), nullptr));
            }
            float bottom = -INFINITY;
            for (const core::Rect& rect : shows)
                bottom = std::max(bottom, rect.maxY());
            return bottom;
        };
        const ui::View& panel = *screen->helpView();
        // Once the panel has risen.
        host->settle(0.6);
        float deepest = -INFINITY;
        for (int wait = 0; wait < 1200 && screen->isHelpVisible() && !screen->showingCompleted(); ++wait) {
            deepest = std::max(deepest, lowest() - panel.presentationFrame().minY());
            host->settle(0.05);
        }
        EXPECT_LE(deepest, 0.01f) << "reached under the panel";
        EXPECT_TRUE(screen->isComplete()) << "stopped at " << text();
    }
}

// Mend: Help pressed over the factor pairs that a tap had opened ended at once, its panel gone before it
// showed: the player found no pair of its own to tap. Help now opens as ever, and its player closes the
// pairs and solves the problem from there.
TEST_F(Help, PressedOverFactorPairsTheTapOpenedItSolvesTheProblem) {
    store().selectDifficulty(AlgebraDifficultyNovice, AlgebraTopicFactorization);
    ASSERT_TRUE(open(AlgebraTopicFactorization, kPhone));
    play(ExprTextReader::parseString("12"));
    const ExprView& number = *playground().mainPlayground()->mainExprView();
    tap(playground().convertPointToView(number.getPointAtPosition(AnchorCenter), nullptr));
    ASSERT_TRUE(playground().modalVisible());
    pressHelp();
    EXPECT_TRUE(screen->isHelpVisible());
    EXPECT_TRUE(demonstrating());
    letTheDemonstrationSolveIt();
    EXPECT_TRUE(screen->showingCompleted()) << "stopped at " << text();
    EXPECT_TRUE(expr()->isFactorized()) << text();
}

// Mend: on a phone help gave up on eight equations the master topic poses, 108 = 13a + 4 among them: it
// chose its first move before the panel's arrival fitted the expression anew, and pressed on the "+"
// where the "4" had stood. Help solves the first problems every generator poses, and those eight, on a
// phone's topic screen.
TEST_F(Help, SolvesTheProblemsEveryGeneratorPosesOnAPhone) {
    const std::vector<uint64_t> firstSeeds{7001, 7002};
    const std::vector<uint64_t> gaveUp{7008, 7021, 7023, 7026, 7035, 7036, 7067, 7075};
    std::vector<PosedGenerator> generators(std::begin(kPosedGenerators), std::end(kPosedGenerators));
    generators.insert(generators.end(), std::begin(kPosedExponentsMaster), std::end(kPosedExponentsMaster));
    for (const PosedGenerator& generator : generators) {
        store().selectDifficulty(generator.difficulty, generator.topic);
        ASSERT_TRUE(open(generator.topic, kPhone));
        // Where the finger lands needs no pictures of the screen.
        host->application().setDrawsFrames(false);
        std::vector<uint64_t> seeds = firstSeeds;
        if (std::string_view(generator.name) == "getSolveAdvanced")
            seeds.insert(seeds.end(), gaveUp.begin(), gaveUp.end());
        for (const uint64_t seed : seeds) {
            screen->clearCompletion();
            play(posedProblem(generator, seed));
            const std::string posed = text();
            SCOPED_TRACE(::testing::Message() << generator.name << " " << seed << ": " << posed);
            core::ScopedRandomSource draws(core::makeSeededRandom(seed));
            pressHelp();
            for (int wait = 0; wait < 120 && screen->isHelpVisible(); ++wait)
                host->advance(0.5);
            EXPECT_TRUE(generator.factors ? expr()->isFactorized() : expr()->isSimplified()) << "stopped at " << text();
        }
    }
}

// Mend: on a phone help gave up on x^10 / x^8 after a minute of nudging: on the narrower platform one
// nudge of the row could merge twice, past the split it aimed at, and merges never come apart. Every
// quotient of powers the topic poses at master is solved by its master player on either device (on a
// playground view placed as a screen places it; the whole screen is Help's own tests' business).
TEST(HelpOnPosedProblems, EveryQuotientOfPowersTheExponentsTopicPosesIsSolved) {
    std::set<std::string> posed;
    for (uint32_t first = 0; first < 7; ++first) {
        for (uint32_t second = 0; second < 7; ++second) {
            ScriptedDraws draws({first, second});
            posed.insert(ProblemGenerator::getExponentQuotient()->description());
        }
    }
    const std::string_view player = executorClassName(
        Topic(std::string(AlgebraTopicExponents)).executorClassForDifficulty(AlgebraDifficultyMaster));
    for (const ui::Idiom idiom : {ui::Idiom::Phone, ui::Idiom::Tablet}) {
        ExecutorStage stage(idiom);
        for (const std::string& problem : posed) {
            SCOPED_TRACE((idiom == ui::Idiom::Phone ? "phone: " : "tablet: ") + problem);
            stage.start(problem);
            const std::shared_ptr<AIExecutor> help =
                makeExecutor(player, stage.playgroundView, stage.restingView, stage.container);
            stage.playgroundView->setExecutor(help);
            help->startFindingSteps();
            EXPECT_TRUE(stage.runUntilStopped(*help, 60));
            EXPECT_TRUE(stage.expr()->isSimplified()) << "stopped at " << stage.text();
        }
    }
}

} // namespace
} // namespace zm
