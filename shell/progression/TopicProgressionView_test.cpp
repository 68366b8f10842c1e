/*
 * Loads a TopicProgressionView from an interface document into a headless phone or tablet window
 * and checks it against the shared progress store. Each test resets stored progress in SetUp,
 * builds the window with show, then drives the widget through setTopicID, organizeBottom, taps or
 * store updates. A recording delegate counts difficultyChanged calls, so tests can tell a stored
 * change from a mere re-highlight. The cases cover titling, the one-line layout, the word-width
 * cap, tap selection, clamped counts and their fill animation, the in-progress flag and an
 * unrecognised difficulty.
 */
#include "platform/core/Json.h"
#include "platform/gfx/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "shell/progression/CircleDrawerView.h"
#include "shell/progression/TopicProgressionView.h"
#include "shell/testing/ShellTesting.h"
#include "shell/topics/TopicIdentifiers.h"
#include "shell/topics/TopicStatsDataController.h"

#include <gtest/gtest.h>

namespace zm {
namespace {

using testing::kPhone;
using testing::kTablet;

// Counts calls so tests can assert how many real difficulty changes were reported.
class RecordingProgressionDelegate : public TopicProgressionDelegate {
public:
    void difficultyChanged() override { ++changes; }
    int changes = 0;
};

// A progression widget as interface files make it, along the bottom of a headless device's window.
class ProgressionTest : public testing::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The store is a process-wide singleton, so progress from an earlier test would otherwise
        // carry into the next.
        store().resetProgress();
    }

    static TopicStatsDataController& store() { return TopicStatsDataController::sharedInstance(); }

    // The document's placeholders take the device's screen size and the bar height (100 on a
    // tablet, 40 on a phone), putting the widget along the window's bottom edge; the outlets map
    // names the subviews connectOutlets binds.
    void show(const ui::Device& device) {
        start(device);
        std::string text = R"({
          "view": {"frame": [0, 0, $W, $H], "subviews": [{
            "class": "TopicProgressionView", "id": "progression", "frame": [0, $Y, $W, $BAR],
            "subviews": [
              {"class": "Label", "id": "novice", "frame": [0, 10, 60, 20],
               "properties": {"font": {"name": "HelveticaNeue-Light", "size": 15}}},
              {"class": "CircleDrawerView", "id": "noviceRow", "frame": [0, 5, 60, 30]},
              {"class": "Label", "id": "master", "frame": [0, 10, 60, 20],
               "properties": {"font": {"name": "HelveticaNeue-Light", "size": 15}}},
              {"class": "CircleDrawerView", "id": "masterRow", "frame": [0, 5, 60, 30]},
              {"class": "Button", "id": "button", "frame": [0, 5, 120, 30]}
            ],
            "outlets": {"noviceLabel": "novice", "masterLabel": "master", "noviceCirclesView": "noviceRow",
                        "masterCirclesView": "masterRow", "problemsButton": "button"}
          }]}
        })";
        const core::Size screen = device.screenSize();
        const float bar = device.isTablet() ? 100 : 40;
        for (const auto& [name, value] : {std::pair{"$W", screen.width}, std::pair{"$H", screen.height},
                                          std::pair{"$Y", screen.height - bar}, std::pair{"$BAR", bar}}) {
            // Each token is replaced at every occurrence, searching from the start each time; the
            // inserted digits contain no '$', so the loop ends. Values are truncated to whole
            // points by int.
            for (size_t at = text.find(name); at != std::string::npos; at = text.find(name))
                text.replace(at, std::string_view(name).size(), std::to_string(int(value)));
        }
        const core::Result<core::Value> document = core::parseJson(text);
        ASSERT_TRUE(document);
        owner = ui::ViewController::create();
        ASSERT_TRUE(ui::InterfaceLoader::shared().loadDocumentInto(*document, *owner).ok());
        host->window().addSubview(owner->view());
        // The widget is the root view's only subview in the document, so it is the first.
        widget = std::dynamic_pointer_cast<TopicProgressionView>(owner->view()->subviews().front());
        ASSERT_TRUE(widget);
        // The fixture's shared_ptr keeps the delegate alive for the widget's weak reference.
        widget->setDelegate(delegate);
    }

    // Taps the middle of a view of the widget.
    void tap(const ui::View& view) {
        // Converting to a null view gives the coordinates host touches take, so the tap lands at
        // the view's centre wherever the widget sits.
        const core::Rect frame = view.convertRectToView(view.bounds(), nullptr);
        const core::Point point{frame.midX(), frame.midY()};
        host->touchDown(point);
        host->touchUp(point);
    }

    std::shared_ptr<ui::ViewController> owner;
    std::shared_ptr<TopicProgressionView> widget;
    std::shared_ptr<RecordingProgressionDelegate> delegate = std::make_shared<RecordingProgressionDelegate>();
};

TEST_F(ProgressionTest, WordsAreTitledWhenTheFileIsLoaded) {
    show(kPhone);
    EXPECT_EQ(widget->noviceLabel()->text(), "Novice");
    EXPECT_EQ(widget->masterLabel()->text(), "Master");
}

// Words as wide as their text, rows as wide as their dots, the button after them, centred as one
// line with the rows a point lower.
TEST_F(ProgressionTest, TheBarIsLaidOutAsOneCentredLine) {
    struct Case {
        ui::Device device;
        std::string_view topic;
        float noviceRowWidth;
        float masterRowWidth;
    };
    const Case cases[] = {
        {kPhone, AlgebraTopicExponents, 4 * 17 + 5 * 5, 4 * 12 + 5 * 2},
        {kTablet, AlgebraTopicExponents, 4 * 25 + 5 * 5, 4 * 17 + 5 * 2},
        {kPhone, AlgebraTopicOrderOfOperations, 4 * 12 + 5 * 2, 4 * 12 + 5 * 2},
        {kTablet, AlgebraTopicCommutation, 4 * 25 + 5 * 5, 4 * 25 + 5 * 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.topic) + (c.device.isTablet() ? " on a tablet" : " on a phone"));
        // Each case loads a fresh widget for its own device.
        show(c.device);
        widget->setTopicID(std::string(c.topic));
        const float width = c.device.screenSize().width;
        // Called explicitly with the screen width so the checks below do not rely on setTopicID
        // having laid the bar out.
        widget->organizeBottom(width);

        const float rowGap = c.device.isTablet() ? 20 : 5;
        const float labelGap = c.device.isTablet() ? 5 : 0;
        const core::Rect novice = widget->noviceLabel()->frame();
        const core::Rect noviceRow = widget->noviceCirclesView()->frame();
        const core::Rect master = widget->masterLabel()->frame();
        const core::Rect masterRow = widget->masterCirclesView()->frame();
        const core::Rect button = widget->problemsButton()->frame();
        EXPECT_EQ(noviceRow.width(), c.noviceRowWidth);
        EXPECT_EQ(masterRow.width(), c.masterRowWidth);
        for (const std::shared_ptr<ui::Label>& label : {widget->noviceLabel(), widget->masterLabel()})
            EXPECT_FLOAT_EQ(label->frame().width(), gfx::measureText(label->text(), label->font()).width + 2);
        // The chain runs word, label gap, row, row gap, next word, and so on to the button.
        EXPECT_FLOAT_EQ(noviceRow.minX(), novice.maxX() + labelGap);
        EXPECT_FLOAT_EQ(master.minX(), noviceRow.maxX() + rowGap);
        EXPECT_FLOAT_EQ(masterRow.minX(), master.maxX() + labelGap);
        EXPECT_FLOAT_EQ(button.minX(), masterRow.maxX() + rowGap);
        // Equal margins on both sides prove centring; the tolerance absorbs float rounding from
        // halving.
        EXPECT_NEAR(novice.minX(), width - button.maxX(), 0.01f);
        const float middle = widget->bounds().height() / 2;
        for (const core::Rect& frame : {novice, master, button})
            EXPECT_FLOAT_EQ(frame.midY(), middle);
        for (const core::Rect& frame : {noviceRow, masterRow})
            EXPECT_FLOAT_EQ(frame.midY(), middle + 1);
        EXPECT_EQ(widget->frame().width(), width);
    }
}

// A long title is cut to the cap, and an empty one still gets the 2-point padding.
TEST_F(ProgressionTest, AWordIsAtMostSeventyPointsWide) {
    show(kTablet);
    widget->setTopicID(std::string(AlgebraTopicCommutation));
    widget->noviceLabel()->setText("Apprentice of the first order");
    widget->masterLabel()->setText("");
    widget->organizeBottom(1024);
    EXPECT_EQ(widget->noviceLabel()->frame().width(), 70);
    EXPECT_EQ(widget->masterLabel()->frame().width(), 2);
}

TEST_F(ProgressionTest, TappingTheDimmedDifficultySelectsItOnce) {
    show(kTablet);
    widget->setTopicID(std::string(AlgebraTopicEquations));
    widget->organizeBottom(1024);
    // After the reset this topic starts at novice, so the novice side is at full opacity and the
    // master side dimmed.
    EXPECT_EQ(widget->noviceLabel()->alpha(), 1);
    EXPECT_EQ(widget->masterCirclesView()->alpha(), 0.25f);
    EXPECT_EQ(widget->highlightedLabel(), widget->noviceLabel());

    // The selected difficulty: nothing happens.
    tap(*widget->noviceLabel());
    // Tapping the selected side re-highlights it, but highlight returns before the store and
    // delegate.
    EXPECT_EQ(delegate->changes, 0);

    // The row lies inside the master band, so this switches difficulty once.
    tap(*widget->masterCirclesView());
    EXPECT_EQ(store().difficultyForTopic(AlgebraTopicEquations), AlgebraDifficultyMaster);
    EXPECT_EQ(delegate->changes, 1);
    EXPECT_EQ(widget->masterLabel()->alpha(), 1);
    EXPECT_EQ(widget->masterCirclesView()->alpha(), 1);
    EXPECT_EQ(widget->noviceLabel()->alpha(), 0.25f);
    EXPECT_EQ(widget->noviceCirclesView()->alpha(), 0.25f);
    EXPECT_EQ(widget->highlightedLabel(), widget->masterLabel());
    tap(*widget->masterLabel());
    // Master is now selected, so tapping its word leaves the count at one.
    EXPECT_EQ(delegate->changes, 1);

    // The button is no part of either difficulty.
    tap(*widget->problemsButton());
    // The button lies past the master band's right edge, outside both bands.
    EXPECT_EQ(delegate->changes, 1);
    tap(*widget->noviceCirclesView());
    EXPECT_EQ(store().difficultyForTopic(AlgebraTopicEquations), AlgebraDifficultyNovice);
    // Switching back is reported as a second change.
    EXPECT_EQ(delegate->changes, 2);
}

TEST_F(ProgressionTest, SolvedCountsFromTheStoreFillTheRows) {
    show(kPhone);
    const std::string topic(AlgebraTopicFactorization); // 4 at each difficulty
    // The first completion counts at the difficulty selected after the reset, novice; the next six
    // count at master, above its four dots.
    store().problemCompletedForTopic(topic);
    store().selectDifficulty(AlgebraDifficultyMaster, topic);
    for (int i = 0; i < 6; ++i)
        store().problemCompletedForTopic(topic);
    widget->setTopicID(topic);

    // Rows start empty: a single solved problem fills its dot with the sweep; more show at once, a
    // full row at most.
    const std::shared_ptr<CircleDrawerView> novice = widget->noviceCirclesView();
    const std::shared_ptr<CircleDrawerView> master = widget->masterCirclesView();
    EXPECT_EQ(novice->totalCircles(), 4u);
    // The row is still at zero: a count one above the row's runs the fill animation instead of
    // showing at once.
    EXPECT_EQ(novice->completedCircles(), 0u);
    EXPECT_TRUE(novice->problemInProgress());
    // Six solved at master show as four, clamped by updateViews.
    EXPECT_EQ(master->completedCircles(), 4u);
    EXPECT_EQ(widget->masterLabel()->alpha(), 1);
    // Advancing past the fill duration finishes the animation, after which the dot counts as
    // completed.
    host->advance(CircleDrawerView::kFillDuration + 0.1);
    EXPECT_EQ(novice->completedCircles(), 1u);

    // One more counted at master shows nothing new on a full row.
    store().problemCompletedForTopic(topic);
    // Seven solved still clamp to four, so nothing changes and no fill layer is made.
    widget->updateViews();
    EXPECT_EQ(master->completedCircles(), 4u);
    EXPECT_FALSE(master->circleLayer());
}

TEST_F(ProgressionTest, TheInProgressFlagReachesBothRows) {
    show(kPhone);
    widget->setTopicID(std::string(AlgebraTopicLikeTerms));
    // The flag reaches both rows, whichever side is highlighted.
    widget->setInProgress(true);
    EXPECT_TRUE(widget->inProgress());
    EXPECT_TRUE(widget->noviceCirclesView()->problemInProgress());
    EXPECT_TRUE(widget->masterCirclesView()->problemInProgress());
    widget->setInProgress(false);
    EXPECT_FALSE(widget->noviceCirclesView()->problemInProgress());
    EXPECT_FALSE(widget->masterCirclesView()->problemInProgress());
}

TEST_F(ProgressionTest, AnUnknownDifficultyLeavesTheHighlightAsItWas) {
    show(kPhone);
    const std::string topic(AlgebraTopicLikeTerms);
    // Selecting master before setTopicID means the widget's highlightMaster finds the choice
    // already stored and reports nothing.
    store().selectDifficulty(AlgebraDifficultyMaster, topic);
    widget->setTopicID(topic);
    // A name matching neither difficulty makes updateViews take neither branch, so the master
    // highlight stays and the delegate is not told.
    store().selectDifficulty("AlgebraDifficultyGrandmaster", topic);
    widget->updateViews();
    EXPECT_EQ(widget->masterLabel()->alpha(), 1);
    EXPECT_EQ(widget->noviceLabel()->alpha(), 0.25f);
    EXPECT_EQ(delegate->changes, 0);
}

} // namespace
} // namespace zm
