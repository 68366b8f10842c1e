/*
 * Drives a grouped table in a 320 by 480 window through one Rows object that is both its data
 * source and its delegate. Rows logs selections, deselections, accessory taps and cells about to
 * show into string lists, and the tests compare those lists. Each fixture test starts from a table
 * already laid out in the window. It reads geometry through rectForRow, cell texts through
 * texts(), taps with a TouchScript, and moves animations forward with advance. The last two tests
 * cover a TableViewController subclass, once with its own table and once with a table taken from
 * an interface file written to a temporary folder.
 */
#include "platform/core/Files.h"
#include "platform/core/TemporaryFolder.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewController.h"
#include "platform/ui/TouchScript.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/Window.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ui {
namespace {

// Spells a path as section then row, so {1, 0} becomes "1.0", the form used in the calls and shown
// logs.
std::string name(const IndexPath& path) {
    return std::to_string(path.section) + "." + std::to_string(path.row());
}

// Settings-like sections of named rows; the data source and delegate of the tables below.
class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    // The counts come straight from `sections`, so a test changes the table by editing that vector
    // and then reloading or sending a matching update; the section index is not checked.
    int numberOfSections(TableView&) override { return int(sections.size()); }
    int numberOfRows(TableView&, int section) override { return int(sections[size_t(section)].size()); }
    // Asks the table for a waiting cell under "Row" first and makes one only when none is handed
    // out; `made` counts the new ones so the reuse test can tell reused cells from fresh ones.
    std::shared_ptr<TableViewCell> cellForRow(TableView& table, const IndexPath& path) override {
        std::shared_ptr<TableViewCell> cell = table.dequeueReusableCell("Row");
        if (!cell) {
            cell = TableViewCell::create(TableViewCell::Style::Value, "Row");
            ++made;
        }
        // Text and accessory are set on every call, because a reused cell still carries its former
        // row's.
        cell->textLabel().setText(sections[size_t(path.section)][size_t(path.row())]);
        // Only the first row of each section gets a detail button; the accessory tap below relies
        // on row {0, 0} having one.
        cell->setAccessoryType(path.row() == 0 ? TableViewCell::Accessory::DetailDisclosureButton
                                               : TableViewCell::Accessory::None);
        return cell;
    }
    // An empty string means no title, so only section 0 has a heading, and section 1 starts after
    // a bare gap.
    std::string titleForHeader(TableView&, int section) override { return section == 0 ? "General" : ""; }
    // Only the last section has a footer: with two sections, section 1 gives 1 + 1 == 2.
    std::string titleForFooter(TableView&, int section) override {
        return section + 1 == int(sections.size()) ? footer : "";
    }

    // Answers no row for the text in `unselectable` ("Music" at first), so tapping it leaves the
    // selection as it was.
    std::optional<IndexPath> willSelectRow(TableView&, const IndexPath& path) override {
        if (unselectable == sections[size_t(path.section)][size_t(path.row())])
            return std::nullopt;
        return path;
    }
    void didSelectRow(TableView&, const IndexPath& path) override { calls.push_back("select " + name(path)); }
    void didDeselectRow(TableView&, const IndexPath& path) override {
        calls.push_back("deselect " + name(path));
    }
    // Records rows in the order their cells come into sight.
    void willDisplayCell(TableView&, TableViewCell&, const IndexPath& path) override {
        shown.push_back(name(path));
    }
    void accessoryButtonTapped(TableView&, const IndexPath& path) override {
        calls.push_back("accessory " + name(path));
    }

    // Starts with two sections of 3 and 2 rows; tests edit these directly before updating the
    // table.
    std::vector<std::vector<std::string>> sections{{"Sound", "Music", "Hints"}, {"Name", "Colour"}};
    std::string footer = "Powered by nothing";
    std::string unselectable = "Music";
    std::vector<std::string> calls;
    std::vector<std::string> shown;
    int made = 0;
};

// AnimationFixture supplies advance(); the members below are set up before SetUp runs.
class Tables : public testing::AnimationFixture {
protected:
    void SetUp() override {
        // One object serves both roles; the fixture's shared_ptr `rows` keeps it alive, since the
        // table is given weak pointers.
        table->setDataSource(rows);
        table->setDelegate(rows);
        window->addSubview(table);
        // Laying out the window makes the table hand out its cells before any test looks.
        window->layoutIfNeeded();
    }

    // The text of each visible row's cell, in the order indexPathsForVisibleRows gives; "(none)"
    // stands for a row in sight without a cell, so the comparison fails rather than dereferencing
    // null.
    std::vector<std::string> texts() {
        std::vector<std::string> shown;
        for (const IndexPath& path : table->indexPathsForVisibleRows()) {
            const std::shared_ptr<TableViewCell> cell = table->cellForRow(path);
            shown.push_back(cell ? cell->textLabel().text() : "(none)");
        }
        return shown;
    }

    // The table's heading or footnote that reads `text`.
    const Label* titleReading(const std::string& text) {
        // Pending layout is run first so the title labels are in place. The search then matches a
        // direct subview Label by exact text, and returns the pointer so tests can tell a kept
        // label from a renewed one.
        table->layoutIfNeeded();
        for (const std::shared_ptr<View>& view : table->subviews()) {
            if (const auto* label = dynamic_cast<const Label*>(view.get()); label && label->text() == text)
                return label;
        }
        return nullptr;
    }

    std::shared_ptr<Window> window = Window::create({0, 0, 320, 480});
    std::shared_ptr<TableView> table = TableView::create({0, 0, 320, 400}, TableView::Style::Grouped);
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
    testing::TouchScript fingers{*window};
};

TEST_F(Tables, GroupedSectionsStackUnderTheirTitles) {
    ASSERT_EQ(table->numberOfSections(), 2);
    const core::Rect first = *table->rectForRow({0, 0});
    EXPECT_GT(first.minY(), 18); // under the "General" title
    EXPECT_EQ(table->rectForRow({0, 1})->minY(), first.maxY());
    // The second section has no title: a gap; the footer closes the last section.
    const core::Rect second = *table->rectForRow({1, 0});
    // A gap separates the second section from the first one's last row.
    EXPECT_GT(second.minY(), table->rectForRow({0, 2})->maxY());
    // The content reaches below the last row, because the footer closes the section.
    EXPECT_GT(table->contentSize().height, table->rectForRow({1, 1})->maxY());
    // Section 1 has only two rows, so {1, 2} has no rect.
    EXPECT_FALSE(table->rectForRow({1, 2}));
    EXPECT_EQ(texts(), (std::vector<std::string>{"Sound", "Music", "Hints", "Name", "Colour"}));
    // willDisplayCell was called once per row, top to bottom.
    EXPECT_EQ(rows->shown, (std::vector<std::string>{"0.0", "0.1", "0.2", "1.0", "1.1"}));
    // Cells span the table's full 320-point width.
    EXPECT_EQ(table->cellForRow({0, 0})->frame().width(), 320);
}

// The fitting size is as wide as offered and as tall as the sections at that width, at most as tall as
// offered; asking changes nothing of the table on screen.
TEST_F(Tables, FitTheirSectionsWithinTheSizeOffered) {
    // The content height at the table's own width is the expected fitting height when the offer is
    // taller.
    const float content = table->contentSize().height;
    EXPECT_EQ(table->sizeThatFits({320, 2000}), core::Size(320, content));
    // An offer of 100 caps the height.
    EXPECT_EQ(table->sizeThatFits({320, 100}), core::Size(320, 100));
    // Narrower, the footer takes more lines.
    rows->footer = std::string(200, 'w') + " words";
    // Reloaded and laid out so the long footer is in place before measuring at both widths.
    table->reloadData();
    table->layoutIfNeeded();
    EXPECT_GT(table->sizeThatFits({120, 2000}).height, table->sizeThatFits({320, 2000}).height);
    // Measuring at 120 neither resizes the table nor changes its cells.
    EXPECT_EQ(table->frame(), core::Rect(0, 0, 320, 400));
    EXPECT_EQ(texts(), (std::vector<std::string>{"Sound", "Music", "Hints", "Name", "Colour"}));
    // A plain view keeps the size it has.
    EXPECT_EQ(View::create({0, 0, 40, 30})->sizeThatFits({320, 2000}), core::Size(40, 30));
}

TEST_F(Tables, OnlyRowsInSightHaveCellsAndCellsAreReused) {
    // Thirty rows, named by index, far more than 400 points can show.
    rows->sections = {std::vector<std::string>(30, "row")};
    for (int i = 0; i < 30; ++i)
        rows->sections[0][size_t(i)] = "row " + std::to_string(i);
    table->reloadData();
    window->layoutIfNeeded();
    const size_t inSight = table->visibleCells().size();
    EXPECT_LT(inSight, 12u);
    const int madeBefore = rows->made;
    // Not animated, so the offset can be checked at once.
    table->scrollToRow({0, 29}, TableView::ScrollPosition::Bottom, false);
    EXPECT_EQ(texts().back(), "row 29");
    // Bottom puts the row's lower edge at the table's lower edge: the offset is the row's maxY
    // minus the 400-point height.
    EXPECT_EQ(table->contentOffset().y, table->rectForRow({0, 29})->maxY() - 400);
    EXPECT_LE(rows->made - madeBefore, 1); // the cells that scrolled away were handed out again
    // The first row has scrolled out of sight, so it has no cell.
    EXPECT_EQ(table->cellForRow({0, 0}), nullptr);
}

TEST_F(Tables, TapsSelectRowsTheDelegateAllows) {
    // Converts to window coordinates (nullptr target), where the script taps. The tap lands 100
    // points in from the left, away from a detail button at the right edge.
    auto tap = [&](const IndexPath& path) {
        const core::Rect rect = table->convertRectToView(*table->rectForRow(path), nullptr);
        fingers.tap({rect.minX() + 100, rect.midY()});
    };
    tap({0, 2});
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 2}));
    EXPECT_TRUE(table->cellForRow({0, 2})->isSelected());
    tap({0, 1}); // "Music" may not be selected
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 2}));
    // The refused row is not left highlighted once the finger lifts.
    EXPECT_FALSE(table->cellForRow({0, 1})->isHighlighted());
    tap({1, 0});
    // Selecting a new row deselects the old one first, and the delegate hears both in that order.
    EXPECT_EQ(rows->calls, (std::vector<std::string>{"select 0.2", "deselect 0.2", "select 1.0"}));
    // Deselection from code adds nothing to `calls`.
    table->deselectRow({1, 0}, true);
    EXPECT_FALSE(table->indexPathForSelectedRow());
    EXPECT_FALSE(table->cellForRow({1, 0})->isSelected());

    // A cell that takes no touches is passed over, as the delegate's refusal is.
    rows->calls.clear();
    // The cell is made to take no touches before the tap.
    table->cellForRow({1, 1})->setUserInteractionEnabled(false);
    tap({1, 1});
    EXPECT_FALSE(table->cellForRow({1, 1})->isHighlighted());
    EXPECT_TRUE(rows->calls.empty());

    // The detail button beside a row is a button of its own.
    const std::shared_ptr<TableViewCell> cell = table->cellForRow({0, 0});
    const core::Rect row = table->convertRectToView(*table->rectForRow({0, 0}), nullptr);
    // 40 points in from the right edge lands on row {0, 0}'s detail button, which reports an
    // accessory tap and no selection.
    fingers.tap({row.maxX() - 40, row.midY()});
    EXPECT_EQ(rows->calls, (std::vector<std::string>{"accessory 0.0"}));
}

TEST_F(Tables, DeletedRowsFadeWhileTheRowsBelowMoveUp) {
    // The cells are held so they can be followed through the animation after the table lets them
    // go.
    const std::shared_ptr<TableViewCell> music = table->cellForRow({0, 1});
    const std::shared_ptr<TableViewCell> hints = table->cellForRow({0, 2});
    const float hintsTop = hints->frame().minY();
    // The model changes before the update, which must lead to the data source's new counts.
    rows->sections[0].erase(rows->sections[0].begin() + 1);
    table->deleteRows({{0, 1}}, RowAnimation::Fade);
    // The model is there at once; the screen gets there over the animation.
    EXPECT_EQ(table->cellForRow({0, 1}), hints);
    // The model frame of Hints has already moved up one row height; only its presentation is still
    // on the way.
    EXPECT_EQ(hints->frame().minY(), hintsTop - TableViewCell::kDefaultHeight);
    advance(0.15);
    EXPECT_GT(music->presentation().opacity, 0);
    EXPECT_LT(music->presentation().opacity, 1);
    // Partway through, the presentation still sits below the final frame.
    EXPECT_GT(hints->presentationFrame().minY(), hints->frame().minY());
    advance(0.3);
    // By 0.45 seconds the deleted cell's fade has ended and it has left the table.
    EXPECT_EQ(music->superview(), nullptr);
    EXPECT_EQ(texts(), (std::vector<std::string>{"Sound", "Hints", "Name", "Colour"}));

    // An inserted row comes in over the animation.
    rows->sections[0].insert(rows->sections[0].begin(), "Volume");
    table->insertRows({{0, 0}}, RowAnimation::Top);
    const std::shared_ptr<TableViewCell> volume = table->cellForRow({0, 0});
    ASSERT_TRUE(volume);
    EXPECT_EQ(volume->textLabel().text(), "Volume");
    advance(0.15);
    EXPECT_LT(volume->presentation().opacity, 1);
    advance(0.3);
    EXPECT_FLOAT_EQ(volume->presentation().opacity, 1);
    EXPECT_EQ(texts(), (std::vector<std::string>{"Volume", "Sound", "Hints", "Name", "Colour"}));
}

TEST_F(Tables, ABatchDeletesAndInsertsSectionsAndRowsTogether) {
    // Hiding the only row of a section: the row and its section go, and the section comes back empty.
    rows->sections = {{"Sound"}, {"Name", "Colour"}};
    table->reloadData();
    window->layoutIfNeeded();
    // Colour is selected before the batch to check that the selection follows it.
    table->selectRow({1, 1}, false);
    rows->sections[0].clear();
    table->beginUpdates();
    // The section and its row are deleted by their old paths and section 0 is inserted anew,
    // giving two sections with zero rows in the first.
    table->deleteSections({0}, RowAnimation::Top);
    table->deleteRows({{0, 0}}, RowAnimation::Top);
    table->insertSections({0}, RowAnimation::Top);
    table->endUpdates();
    advance(0.5);
    EXPECT_EQ(table->numberOfSections(), 2);
    EXPECT_EQ(table->numberOfRows(0), 0);
    EXPECT_EQ(texts(), (std::vector<std::string>{"Name", "Colour"}));
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{1, 1})); // the selection follows its row

    // An update that does not lead to the data source's counts is shown by a reload.
    rows->sections[1].push_back("Font");
    table->deleteRows({{1, 0}}, RowAnimation::Fade);
    advance(0.5);
    EXPECT_EQ(texts(), (std::vector<std::string>{"Name", "Colour", "Font"}));
}

TEST_F(Tables, ReloadingARowAsksForItsCellAgain) {
    rows->sections[0][1] = "Songs";
    // Only row {0, 1} is asked for again; row {0, 0} keeps its text.
    table->reloadRows({{0, 1}}, RowAnimation::Fade);
    EXPECT_EQ(table->cellForRow({0, 1})->textLabel().text(), "Songs");
    EXPECT_EQ(table->cellForRow({0, 0})->textLabel().text(), "Sound");
}

// A row's update leaves the headings and footnotes as they were (their pictures are not drawn again),
// but one whose text changed reads the new text.
TEST_F(Tables, ReloadingARowKeepsTheTitlesThatStayAndRenewsTheOthers) {
    // The heading's pointer is kept to check after the reload that the same label object remains.
    const Label* heading = titleReading("General");
    ASSERT_NE(heading, nullptr);
    ASSERT_NE(titleReading("Powered by nothing"), nullptr);
    rows->sections[0][1] = "Songs";
    rows->footer = "Powered by something";
    // With no animation given, the default None is used.
    table->reloadRows({{0, 1}});
    EXPECT_EQ(titleReading("General"), heading);
    // The footer text changed, so its label is replaced by one reading the new text.
    EXPECT_EQ(titleReading("Powered by nothing"), nullptr);
    EXPECT_NE(titleReading("Powered by something"), nullptr);
}

// Answers two rows with a freshly made cell each time, no reuse. The constructor is private, so
// instances come only from make as shared pointers.
class ChoiceList : public TableViewController {
public:
    static std::shared_ptr<ChoiceList> make() { return std::shared_ptr<ChoiceList>(new ChoiceList); }
    int numberOfRows(TableView&, int) override { return 2; }
    std::shared_ptr<TableViewCell> cellForRow(TableView&, const IndexPath& path) override {
        auto cell = TableViewCell::create();
        cell->textLabel().setText(path.row() == 0 ? "Red" : "Blue");
        return cell;
    }

private:
    // Asks the controller for a grouped table.
    ChoiceList()
        : TableViewController(TableView::Style::Grouped) {}
};

TEST(TableViewControllers, AreTheirTablesSourceAndDelegate) {
    auto screen = ChoiceList::make();
    auto window = Window::create({0, 0, 320, 480});
    window->setRootViewController(screen);
    // As root view controller after layout, the controller's table fills the window's bounds.
    window->layoutIfNeeded();
    TableView* table = screen->tableView();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->style(), TableView::Style::Grouped);
    EXPECT_EQ(table->frame(), window->bounds());
    EXPECT_EQ(table->cellForRow({0, 1})->textLabel().text(), "Blue");
}

TEST(TableViewControllers, TakeTheTableOfTheirInterfaceFile) {
    core::TemporaryFolder folder;
    // The file describes a plain TableView whose dataSource and delegate outlets name the owner,
    // the ChoiceList loading it.
    ASSERT_TRUE(core::writeFileAtomically(folder.path() / "Choices.json", R"({"view": {"class": "TableView",
        "properties": {"style": "plain"}, "outlets": {"dataSource": "owner", "delegate": "owner"}}})"));
    // Points interface loading at the temporary folder for the phone idiom while `files` lives.
    const InterfaceLoader::SharedOverride files({folder.path(), Idiom::Phone, nullptr});
    auto window = Window::create({0, 0, 320, 480});
    auto fromFile = ChoiceList::make();
    fromFile->setNibName("Choices");
    window->setRootViewController(fromFile);
    window->layoutIfNeeded();
    ASSERT_NE(fromFile->tableView(), nullptr);
    // The file's plain style replaces the grouped style the constructor asks for.
    EXPECT_EQ(fromFile->tableView()->style(), TableView::Style::Plain);
    // The owner outlets were connected, so the controller's rows show.
    EXPECT_EQ(fromFile->tableView()->cellForRow({0, 0})->textLabel().text(), "Red");

    // A file that cannot be read still leaves the screen its own table.
    auto missing = ChoiceList::make();
    missing->setNibName("NoSuchFile");
    // Even with no readable file, the controller still makes its own grouped table.
    ASSERT_NE(missing->tableView(), nullptr);
    EXPECT_EQ(missing->tableView()->style(), TableView::Style::Grouped);
}

} // namespace
} // namespace ui
