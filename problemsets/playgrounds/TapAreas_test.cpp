// Where the player touches what a playground shows, on the screens that play problems: through the
// window's hit test, every point of it reaches the playground, never a bar of the screen, on a phone as
// on a tablet.

#include "JTMathParser/ExprTextReader.h"
#include "model/Operator.h"
#include "playground/PlaygroundDistribute.h"
#include "playground/PlaygroundEuclideanFountain.h"
#include "playground/PlaygroundExponents.h"
#include "playground/PlaygroundFactorizeChoices.h"
#include "playground/views/BorderView.h"
#include "playground/views/ExprView.h"
#include "playground/views/GenericLabel.h"
#include "playground/views/OpSlider.h"
#include "problemsets/playgrounds/ListPlaygroundViewController.h"
#include "problemsets/playgrounds/QuickPlaygroundViewController.h"
#include "problemsets/screens/ProblemListViewController.h"
#include "problemsets/testing/TypingTesting.h"
#include "shell/home/HomeViewController.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zm {
namespace {

class TapAreas : public testing::TypingTest {
protected:
    // The screen a problem is played on.
    enum class Screen { QuickProblem, Topic, Set };
    // What is tapped, through the window, to open a modal playground: nothing, or the view of an
    // operator of the problem's root or of a term (by their order in the problem).
    enum class Opens { Nothing, Operator, Term };
    struct Case {
        const char* problem;
        Screen screen;
        Opens opens = Opens::Nothing;
        size_t index = 0;
        // The topic whose screen plays it.
        std::string_view topic = {};
    };

    PlaygroundView& playground() { return *current<PlaygroundViewController>()->playgroundView(); }
    ExprPtr expr() { return playground().mainPlayground()->mainExpr(); }
    ExprView& mainView() { return *playground().mainPlayground()->mainExprView(); }

    // Typed on Quick Problem, played from a set, or started on a topic's screen.
    void play(const Case& test) {
        switch (test.screen) {
        case Screen::QuickProblem:
            if (!current<QuickPlaygroundViewController>()) {
                goTo(AlgebraTopicCustom);
                tapButton(current<MasterListViewController>()->quickProblemButton());
            }
            if (!keyboard())
                tapButton(current<QuickPlaygroundViewController>()->editButton());
            retype(test.problem);
            done();
            return;
        case Screen::Set:
            makeSet(localFolder(), "Set.problemlist", std::string(test.problem) + "\n");
            goTo(AlgebraTopicCustom);
            tapOn(*cells(*current<MasterListViewController>()).front());
            tapButton(current<ProblemListViewController>()->startSetButton());
            return;
        case Screen::Topic:
            goTo(test.topic);
            current<PlaygroundViewController>()->startProblem(ExprTextReader::parseString(test.problem));
            wait(1);
            return;
        }
    }
    // A screen from the home carousel.
    void goTo(std::string_view topic) {
        if (!current<HomeViewController>()) {
            container().goHome();
            wait(1);
        }
        container().goToTopic(Topic(std::string(topic)));
        wait(1);
    }

    // Whether a finger landing at `point` of the window reaches `target` (or a view inside it).
    bool reaches(const ui::View& target, core::Point point) {
        for (const ui::View* hit = host->window().hitTest(point, nullptr); hit; hit = hit->superview()) {
            if (hit == &target)
                return true;
        }
        return false;
    }
    // That every point of a grid over `area` (in `view`), 5 points apart across and 10 down, its far
    // edges included, reaches `target`.
    void expectReached(const ui::View& target, const ui::View& view, const core::Rect& area,
                       const std::string& what) {
        const core::Rect inWindow = view.convertRectToView(area, nullptr);
        const auto steps = [](float from, float to, float step) {
            std::vector<float> at;
            for (float v = from; v < to; v += step)
                at.push_back(v);
            at.push_back(to - 0.5f);
            return at;
        };
        std::vector<core::Point> misses;
        for (const float y : steps(inWindow.minY(), inWindow.maxY(), 10)) {
            for (const float x : steps(inWindow.minX(), inWindow.maxX(), 5)) {
                if (!reaches(target, {x, y}))
                    misses.push_back({x, y});
            }
        }
        EXPECT_TRUE(misses.empty()) << what << ": a touch at " << misses.front().x << ", " << misses.front().y
                                    << " lands elsewhere";
    }
    void expectReached(const ui::View& target, core::Point middle, const std::string& what) {
        EXPECT_TRUE(reaches(target, playground().convertPointToView(middle, nullptr))) << what;
    }

    // The middles of the terms and of the signs of the main expression.
    void expectExpressionReached() {
        for (const std::shared_ptr<ExprSoloist>& solo : expr()->getSolos())
            expectReached(playground(), mainView().viewWithExpr(solo.get())->getPointAtPosition(AnchorCenter),
                          solo->description());
        for (const OperatorPtr& op : expr()->getOps()) {
            if (const std::shared_ptr<IGenericView> sign = mainView().viewWithOp(op.get()))
                expectReached(playground(), sign->getPointAtPosition(AnchorCenter), op->getSymbol());
        }
    }

    void open(const Case& test) {
        const core::Point at =
            test.opens == Opens::Operator
                ? mainView().viewWithOp(expr()->ownOps()[test.index].get())->getPointAtPosition(AnchorCenter)
                : mainView()
                      .viewWithExpr(expr()->getSolos()[test.index].get())
                      ->getPointAtPosition(AnchorCenter);
        testing::tap(*host, playground().convertPointToView(at, nullptr));
        wait(1.5);
    }

    // The areas of the modal playground shown: the exponents' platform, each factor pair, the
    // distribution slider's catch, the both-sides signs.
    void expectModalReached() {
        PlaygroundView& view = playground();
        const std::shared_ptr<Playground>& modal = view.modalPlayground();
        ASSERT_TRUE(modal) << "nothing opened";
        if (auto row = std::dynamic_pointer_cast<PlaygroundExponents>(modal)) {
            expectReached(view, view, row->platform()->frame(), "the platform");
        } else if (auto pairs = std::dynamic_pointer_cast<PlaygroundFactorizeChoices>(modal)) {
            for (const std::shared_ptr<ExprView>& choice : pairs->choices())
                expectReached(*pairs->scroller(), *pairs->scroller(), choice->getHitbox(),
                              choice->getExpr()->description());
        } else if (auto distribute = std::dynamic_pointer_cast<PlaygroundDistribute>(modal)) {
            expectReached(*distribute->slider(), view, distribute->slider()->touchArea(), "the slider");
        } else if (auto bothSides = std::dynamic_pointer_cast<PlaygroundEuclideanFountain>(modal)) {
            for (const std::shared_ptr<GenericLabel>& sign : bothSides->operatorViews())
                expectReached(view, view, sign->getHitbox(), sign->text());
        } else {
            ADD_FAILURE() << "an unknown modal playground";
        }
    }
};

// Mend: on a phone the play area starts at y 40, but the top bars reach y 70: a full-height stack had
// its top row there (a tap on its "1" opened Edit), and the platform of a product's exponents row was
// raised there (a tap on it left Quick Problem); the pairs of a large number stood there too, and the
// slider of a set's problem partly lay on the bar along its bottom.
// Mend: so did the top of the "+" offered beside an "=" on a phone, and on a set's screen the bottom of
// the "÷".
TEST_F(TapAreas, EveryPointOfWhatThePlayerTouchesReachesThePlayground) {
    const Case cases[] = {
        {"x^2*x^3*x^4*x^5*x^6*x^7", Screen::QuickProblem, Opens::Operator, 0},
        {"((1+2)/(3+4))/((5+6)/(7+8))", Screen::QuickProblem},
        {"(x+1)/(x+2)/(x+3)=((1/2)/(3/4))/((5/6)/(7/8))", Screen::QuickProblem, Opens::Operator, 0},
        {"x^4", Screen::QuickProblem, Opens::Term, 0},
        {"12", Screen::Topic, Opens::Term, 0, AlgebraTopicFactorization},
        {"(12/5)/(7/9)", Screen::Topic, Opens::Term, 0, AlgebraTopicFactorization},
        {"((1/2)/(3/4))*(x+1)", Screen::Topic, Opens::Operator, 0, AlgebraTopicDistribution},
        {"3*(x+2)", Screen::Set, Opens::Operator, 0},
        {"x+3=5", Screen::QuickProblem, Opens::Operator, 0},
        {"26 = x + 17", Screen::Topic, Opens::Operator, 0, AlgebraTopicEquations},
        {"x+3=5", Screen::Set, Opens::Operator, 0},
    };
    for (const ui::Device& device : {testing::kPhone, testing::kTablet}) {
        SCOPED_TRACE(device.isTablet() ? "tablet" : "phone");
        launch(device);
        // Where fingers land needs no pictures of the screen.
        host->application().setDrawsFrames(false);
        for (const Case& test : cases) {
            SCOPED_TRACE(test.problem);
            play(test);
            ASSERT_EQ(expr()->description(), ExprTextReader::parseString(test.problem)->description());
            expectExpressionReached();
            if (test.opens == Opens::Nothing)
                continue;
            open(test);
            expectModalReached();
        }
    }
}

} // namespace
} // namespace zm
