/*
 * Tests that interface files, JSON documents read through InterfaceLoader, build screens and cells
 * from registered classes, connect their outlets and actions, and wake each object. SetUp
 * registers three fixture classes by the names the files use. loadFixture makes the "Fixture"
 * storyboard's initial controller for an idiom and then loads its nib into it. The tests cover the
 * idiom's own file, cell prototypes, nibs loaded lazily by screens made in code, errors that carry
 * the path of the fault, keeping the owner's view when a load fails, and files that cannot be read
 * at all. The global `awoken` records the order of wakes and is cleared before each test.
 */
#include "platform/core/FileLocations.h"
#include "platform/core/Json.h"
#include "platform/core/TemporaryFolder.h"
#include "platform/core/testsupport/UnreadableFiles.h"
#include "platform/ui/Button.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/Label.h"
#include "platform/ui/Outlets.h"
#include "platform/ui/TouchScript.h"
#include "platform/ui/Window.h"

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

namespace ui {
namespace {

// AwakeLabel and FixtureScreen both append to this list, so a test can read the order in which the
// whole load woke its objects.
std::vector<std::string> awoken;

// Logs "label " plus its text when woken, so a label without text logs "label " with a trailing
// space.
class AwakeLabel : public Label {
public:
    // The constructor is private, so instances exist only through shared_ptr, which is what the
    // registry factories return.
    static std::shared_ptr<AwakeLabel> make() { return std::shared_ptr<AwakeLabel>(new AwakeLabel); }
    void awakeFromNib() override { awoken.push_back("label " + text()); }

private:
    AwakeLabel()
        : Label({}) {}
};

// A cell prototype's class: outlets to its own parts, and an action that the cell itself answers.
class FixtureCell : public CollectionViewCell {
public:
    static std::shared_ptr<FixtureCell> make() { return std::shared_ptr<FixtureCell>(new FixtureCell); }

    // bigLabel is weak, so the cell's own view tree keeps it alive. deleteButton is strong. The
    // base call runs last so that inherited outlets still connect.
    void connectOutlets(Outlets& outlets) override {
        outlets.weak("bigLabel", bigLabel);
        outlets.strong("deleteButton", deleteButton);
        CollectionViewCell::connectOutlets(outlets);
    }
    // The lambda captures this cell, so a delete button fires only on its own cell. The test
    // checks this by tapping the second cell and finding the first at 0 deletes. Any other name
    // goes to the base.
    std::function<void()> actionNamed(std::string_view name) override {
        if (name == "hitDelete:")
            return [this] { ++deletes; };
        return CollectionViewCell::actionNamed(name);
    }
    // Sets "Welcome" through the weak outlet, so the test's expected text shows that outlets were
    // connected before the wake. The counter shows each cell woke exactly once.
    void awakeFromNib() override {
        ++awakenings;
        if (const std::shared_ptr<Label> label = bigLabel.lock())
            label->setText("Welcome");
    }

    std::weak_ptr<Label> bigLabel;
    std::shared_ptr<Button> deleteButton;
    int deletes = 0;
    int awakenings = 0;

private:
    FixtureCell()
        : CollectionViewCell({}) {}
};

// Owner of the Fixture files and source of the carousel's three "LabelCell" items. Selections are
// recorded by item index.
class FixtureScreen : public ViewController, public CollectionViewDataSource, public CollectionViewDelegate {
public:
    static std::shared_ptr<FixtureScreen> make() { return std::shared_ptr<FixtureScreen>(new FixtureScreen); }

    // Strong outlets keep alive objects held by nothing else, such as the panel outside the tree.
    // Weak ones do not: the test expects `loose` to have expired.
    void connectOutlets(Outlets& outlets) override {
        outlets.strong("undoButton", undoButton);
        outlets.weak("titleLabel", titleLabel);
        outlets.strong("panel", panel);
        outlets.weak("loose", loose);
        outlets.weak("collectionView", collectionView);
        ViewController::connectOutlets(outlets);
    }
    int numberOfItems(CollectionView&, int) override { return 3; }
    // Dequeues by the prototype's identifier. The cells test shows every dequeued cell is a new
    // FixtureCell.
    std::shared_ptr<CollectionViewCell> cellForItem(CollectionView& view, const IndexPath& path) override {
        return view.dequeueReusableCell("LabelCell", path);
    }
    // Only the item index is kept. Tapping the second cell's body yields {1}.
    void didSelectItem(CollectionView&, const IndexPath& path) override { selected.push_back(path.item); }
    std::function<void()> actionNamed(std::string_view name) override {
        if (name == "hitUndo:")
            return [this] { ++undos; };
        return ViewController::actionNamed(name);
    }
    // The test expects "screen" first in `awoken`, ahead of the labels.
    void awakeFromNib() override { awoken.push_back("screen"); }

    std::shared_ptr<Button> undoButton;
    std::weak_ptr<Label> titleLabel;
    std::shared_ptr<Label> panel;
    std::weak_ptr<Label> loose;
    std::weak_ptr<CollectionView> collectionView;
    std::vector<int> selected;
    int undos = 0;
};

class InterfaceFiles : public ::testing::Test {
protected:
    // Each class is registered with its own name, its base's name, and a factory. The files name
    // classes by these strings.
    void SetUp() override {
        awoken.clear();
        registry.registerClass<AwakeLabel, Label>("AwakeLabel", "Label", [] { return AwakeLabel::make(); });
        registry.registerClass<FixtureScreen, ViewController>("FixtureScreen", "ViewController",
                                                              [] { return FixtureScreen::make(); });
        registry.registerClass<FixtureCell, CollectionViewCell>("FixtureCell", "CollectionViewCell",
                                                                [] { return FixtureCell::make(); });
    }

    // Every loader reads the test data's "interface" folder for the given idiom. Choosing between
    // plain and "~ipad" files is left to pathFor.
    InterfaceLoader loader(Idiom idiom) {
        return InterfaceLoader({std::filesystem::path(ZEMBRIX_TEST_DATA_DIR) / "interface", idiom, nullptr},
                               registry);
    }

    // Two steps: make the storyboard's initial controller, then load the nib it names into it.
    // Returns null, after failing an expectation, when making fails or the result is not a
    // FixtureScreen.
    std::shared_ptr<FixtureScreen> loadFixture(Idiom idiom) {
        InterfaceLoader files = loader(idiom);
        core::Result<std::shared_ptr<ViewController>> made =
            files.instantiateInitialViewController("Fixture");
        EXPECT_TRUE(made.ok()) << (made ? "" : made.error().text());
        // Going through `made ?` avoids dereferencing a failed result.
        auto screen = std::dynamic_pointer_cast<FixtureScreen>(made ? *made : nullptr);
        if (screen) {
            EXPECT_TRUE(files.loadInto(screen->nibName(), *screen).ok());
        }
        return screen;
    }

    // Loads the document into a fresh owner, so each error case sees only its own JSON's fault.
    // value() assumes the JSON itself parses, as every case's does.
    core::Status loadText(std::string_view json) {
        auto owner = FixtureScreen::make();
        return loader(Idiom::Phone).loadDocumentInto(core::parseJson(json).value(), *owner);
    }

    ClassRegistry registry;
};

TEST_F(InterfaceFiles, AStoryboardMakesItsScreenWithOutletsAndActions) {
    auto screen = loadFixture(Idiom::Phone);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(screen->isViewLoaded());
    EXPECT_EQ(screen->view()->frame(), core::Rect(0, 0, 480, 320));
    ASSERT_TRUE(screen->undoButton);
    EXPECT_EQ(screen->undoButton->superview(), screen->view().get());
    EXPECT_EQ(screen->undoButton->currentTitle(), "Undo");
    // The alpha is written as a fraction of 255: 128 / 255, about 0.502.
    EXPECT_EQ(screen->undoButton->titleColor(ControlState::Normal),
              core::Color::rgb255(255, 0, 0, 128.0f / 255));
    EXPECT_EQ(screen->undoButton->title(ControlState::Disabled), "No");
    const std::shared_ptr<Label> title = screen->titleLabel.lock();
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), "Phone");
    EXPECT_EQ(title->tag(), 5);
    // viewWithTag searches the screen's tree and finds the title by its tag 5.
    EXPECT_EQ(screen->view()->viewWithTag(5), title.get());
    // A panel outside the tree lives through its strong outlet; an object only a weak outlet names does not.
    ASSERT_TRUE(screen->panel);
    EXPECT_EQ(screen->panel->superview(), nullptr);
    EXPECT_TRUE(screen->panel->isHidden());
    EXPECT_TRUE(screen->loose.expired());
    // Every object wakes once connected, in the order made; the screen first, when it was made.
    EXPECT_EQ(awoken, (std::vector<std::string>{"screen", "label Phone", "label ", "label "}));

    auto window = Window::create({0, 0, 480, 320});
    window->setRootViewController(screen);
    testing::TouchScript fingers(*window);
    // The point lies on the undo button in the phone file's layout. One tap fires hitUndo: once.
    fingers.tap({320, 30});
    EXPECT_EQ(screen->undos, 1);
}

TEST_F(InterfaceFiles, TheTabletTakesItsOwnFileWhereThereIsOne) {
    auto screen = loadFixture(Idiom::Tablet);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->view()->frame(), core::Rect(0, 0, 1024, 768));
    // The title reads "Tablet", so the tablet idiom loaded a different file from the phone's
    // "Phone".
    EXPECT_EQ(screen->titleLabel.lock()->text(), "Tablet");
    // With no tablet variant, the tablet loader falls back to the plain "PhoneOnly.json". A name
    // that already carries "~ipad" stays as it is.
    EXPECT_EQ(loader(Idiom::Tablet).pathFor("PhoneOnly").filename(), "PhoneOnly.json");
    EXPECT_EQ(loader(Idiom::Tablet).pathFor("Fixture~ipad").filename(), "Fixture~ipad.json");
    EXPECT_EQ(loader(Idiom::Phone).pathFor("Fixture").filename(), "Fixture.json");
}

// Cells come from the prototype of their reuse identifier, each made anew, connected and awoken, for
// both idioms' files.
TEST_F(InterfaceFiles, CellPrototypesMakeEachCellAnew) {
    // Each tuple gives the idiom, the window size, and the square item size expected from that
    // idiom's file: 150 on the phone, 300 on the tablet.
    for (const auto& [idiom, screenSize, cellSize] :
         {std::tuple{Idiom::Phone, core::Size{480, 320}, 150.0f},
          std::tuple{Idiom::Tablet, core::Size{1024, 768}, 300.0f}}) {
        auto screen = loadFixture(idiom);
        ASSERT_TRUE(screen);
        auto window = Window::create({{0, 0}, screenSize});
        window->setRootViewController(screen);
        // Layout must run before the carousel asks its data source for cells and has visible ones.
        window->layoutIfNeeded();
        const std::shared_ptr<CollectionView> carousel = screen->collectionView.lock();
        ASSERT_TRUE(carousel);
        EXPECT_EQ(carousel->flowLayout().itemSize, (core::Size{cellSize, cellSize}));
        const std::vector<std::shared_ptr<CollectionViewCell>> cells = carousel->visibleCells();
        ASSERT_EQ(cells.size(), 3u);
        // Three distinct button pointers show that each cell got a button of its own rather than a
        // shared one from the prototype.
        std::set<Button*> buttons;
        for (const std::shared_ptr<CollectionViewCell>& made : cells) {
            auto cell = std::dynamic_pointer_cast<FixtureCell>(made);
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->reuseIdentifier(), "LabelCell");
            EXPECT_EQ(cell->awakenings, 1);
            ASSERT_TRUE(cell->bigLabel.lock());
            EXPECT_EQ(cell->bigLabel.lock()->superview(), cell.get());
            EXPECT_EQ(cell->bigLabel.lock()->text(), "Welcome");
            ASSERT_TRUE(cell->deleteButton);
            buttons.insert(cell->deleteButton.get());
        }
        EXPECT_EQ(buttons.size(), 3u);

        // The second cell's delete button reaches that cell; its body selects it through the screen.
        auto second = std::static_pointer_cast<FixtureCell>(carousel->cellForItem({0, 1}));
        testing::TouchScript fingers(*window);
        // Converts the button's bounds into window coordinates, the space the taps are given in.
        const core::Rect button =
            second->deleteButton->convertRectToView(second->deleteButton->bounds(), nullptr);
        fingers.tap({button.midX(), button.midY()});
        EXPECT_EQ(second->deletes, 1);
        EXPECT_EQ(std::static_pointer_cast<FixtureCell>(carousel->cellForItem({0, 0}))->deletes, 0);
        // Twenty points above the button still lies in the second cell's body. That tap goes to
        // the delegate as a selection, not to the button.
        fingers.tap({button.midX(), button.minY() - 20});
        EXPECT_EQ(screen->selected, (std::vector<int>{1}));
    }
}

// The SharedOverride points the shared loader at the test files for its scope only. Screens made
// in code load through it once their view is asked for.
TEST_F(InterfaceFiles, AScreenMadeInCodeLoadsItsNibWhenItsViewIsAskedFor) {
    const std::filesystem::path testFiles = std::filesystem::path(ZEMBRIX_TEST_DATA_DIR) / "interface";
    {
        const InterfaceLoader::SharedOverride files({testFiles, Idiom::Phone, nullptr});
        auto screen = FixtureScreen::make();
        screen->setNibName("PhoneOnly");
        // Asking for the view loads "PhoneOnly", whose root view is a Label reading "everywhere".
        auto* label = dynamic_cast<Label*>(screen->view().get());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), "everywhere");
        // A missing file leaves a plain view, and says why in the log.
        auto missing = FixtureScreen::make();
        missing->setNibName("NoSuchFile");
        // A missing nib still yields a view, so callers can use view() without a null check.
        EXPECT_TRUE(missing->view());
    }
    // The override ends with its scope: the program's own files are back.
    EXPECT_NE(InterfaceLoader::shared().settings().directory, testFiles);
}

// Each case gives a document, its expected error code, and the path of the fault. The description
// must begin with that path followed by ":", for example
// "view.subviews[0].properties.numberOfLines:".
TEST_F(InterfaceFiles, FaultsOfAFileSayWhereTheyAre) {
    const struct {
        const char* json;
        InterfaceErrorCode code;
        const char* where;
    } cases[] = {
        {R"({"view": {"class": "NoSuchView"}})", kInterfaceErrorUnknownClass, "view"},
        {R"({"view": {"properties": {"colour": "red"}}})", kInterfaceErrorUnknownProperty,
         "view.properties.colour"},
        {R"({"view": {"properties": {"backgroundColor": "reddish"}}})", kInterfaceErrorBadValue,
         "view.properties.backgroundColor"},
        {R"({"view": {"frame": [1, 2, 3]}})", kInterfaceErrorBadValue, "view.frame"},
        {R"({"view": {"subviews": [{"class": "Label", "properties": {"numberOfLines": "two"}}]}})",
         kInterfaceErrorBadValue, "view.subviews[0].properties.numberOfLines"},
        {R"({"view": {}, "outlets": {"undoButton": "nobody"}})", kInterfaceErrorBadConnection,
         "outlets.undoButton"},
        {R"({"view": {}, "outlets": {"noSuchOutlet": "owner"}})", kInterfaceErrorBadConnection,
         "outlets.noSuchOutlet"},
        {R"({"view": {"class": "Label", "id": "l"}, "outlets": {"undoButton": "l"}})",
         kInterfaceErrorBadConnection, "outlets.undoButton"},
        {R"({"view": {"class": "Button", "actions": [{"event": "touchUpInside", "action": "hitNothing:"}]}})",
         kInterfaceErrorBadConnection, "view.actions[0].action"},
        {R"({"view": {"class": "Button", "actions": [{"event": "wiggle", "action": "hitUndo:"}]}})",
         kInterfaceErrorBadConnection, "view.actions[0]"},
        {R"({"view": {"class": "Label", "actions": [{"action": "hitUndo:"}]}})", kInterfaceErrorBadConnection,
         "view.actions[0]"},
        {R"({"view": {"id": "a", "subviews": [{"id": "a"}]}})", kInterfaceErrorBadValue,
         "view.subviews[0].id"},
        {R"({"view": {"frame": [0, 0, 1, 1], "size": 3}})", kInterfaceErrorBadValue, "view.size"},
        {R"({"objects": []})", kInterfaceErrorBadValue, "view"},
    };
    for (const auto& test : cases) {
        const core::Status loaded = loadText(test.json);
        ASSERT_FALSE(loaded.ok()) << test.json;
        EXPECT_EQ(loaded.error().domain, kInterfaceErrorDomain) << test.json;
        EXPECT_EQ(loaded.error().code, test.code) << test.json << ": " << loaded.error().description;
        EXPECT_TRUE(loaded.error().description.starts_with(std::string(test.where) + ":"))
            << test.json << ": " << loaded.error().description;
    }
}

TEST_F(InterfaceFiles, AFailedLoadKeepsTheOwnersView) {
    auto owner = FixtureScreen::make();
    // Asking for the view first makes one, so the test can check that the failed load leaves that
    // same object in place.
    const std::shared_ptr<View> before = owner->view();
    const core::Status loaded =
        loader(Idiom::Phone)
            .loadDocumentInto(core::parseJson(R"({"view": {}, "outlets": {"undoButton": "nobody"}})").value(),
                              *owner);
    EXPECT_FALSE(loaded.ok());
    EXPECT_EQ(owner->view(), before);
}

// An interface file that is no file to read (resources may come from a folder a user names) is an
// unreadable file, at once.
TEST_F(InterfaceFiles, AnInterfaceFileThatIsNoFileToReadIsRefusedAtOnce) {
    // Each kind in kUnreadables gets its own file, named after the kind's number. makeUnreadable
    // returns the wording the refusal must contain.
    core::TemporaryFolder folder;
    InterfaceLoader files({folder.path(), Idiom::Phone, nullptr}, registry);
    for (const core::Unreadable kind : core::kUnreadables) {
        const std::string name = "Screen" + std::to_string(int(kind));
        const char* saying = core::makeUnreadable(folder.path() / (name + ".json"), kind, core::kMostResourceFileBytes);
        const auto made = files.instantiateInitialViewController(name);
        ASSERT_FALSE(made.ok()) << name;
        EXPECT_EQ(made.error().code, kInterfaceErrorUnreadable);
        // The error must both carry the unreadable code and quote makeUnreadable's wording, so the
        // two kinds of fault cannot be confused.
        EXPECT_NE(made.error().description.find(saying), std::string::npos) << made.error().description;
    }
}

} // namespace
} // namespace ui
