#include "platform/core/testsupport/TestFiles.h"
#include "problemsets/screens/ProblemListViewController.h"

#include "JTMathParser/ExprTextReader.h"
#include "components/KHProgressHUD/KHProgressHUD.h"
#include "platform/core/Log.h"
#include "platform/core/testsupport/FileSizeLimit.h"
#include "platform/core/testsupport/Unchangeable.h"
#include "platform/documents/FileVersionStore.h"
#include "platform/documents/FolderWatch.h"
#include "platform/documents/testing/InMemoryFileVersionStore.h"
#include "platform/gfx/Image.h"
#include "platform/ui/TextField.h"
#include "playground/PlaygroundMain.h"
#include "playground/PlaygroundView.h"
#include "playground/views/ExprView.h"
#include "playground/views/GenericLabel.h"
#include "problemsets/documents/VersionConflict.h"
#include "problemsets/testing/SecondCopy.h"
#include "problemsets/testing/TypingTesting.h"

#include <algorithm>
#include <fstream>
#include <future>
#include <optional>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace zm {
namespace {

// The cloud folder two copies of the game share, named to the second.
constexpr const char* kSharedCloudVariable = "ZEMBRIX_SHARED_CLOUD";

class ProblemList : public testing::TypingTest {
protected:
    // The set "Shared" ("x") shown, in a cloud folder that a second copy of the game (another process)
    // shares; the copy runs the test `secondCopy` of SecondCopyOfTheGame.
    struct SharedSet {
        std::shared_ptr<ProblemListViewController> set;
        std::filesystem::path url;
        std::unique_ptr<testing::SecondCopy> other;
    };
    SharedSet openSharedSet(const std::string& secondCopy) {
        useCloud(true);
        setChoice({true, true, true});
        makeSet(cloudFolder(), "Shared.problemlist", "x\n");
        SharedSet shared{openSet("Shared"), cloudFolder() / "Shared.problemlist", nullptr};
        shared.other = std::make_unique<testing::SecondCopy>(
            "SecondCopyOfTheGame.DISABLED_" + secondCopy,
            std::vector<std::string>{std::string(kSharedCloudVariable) + "=" +
                                     (root.path() / "cloud").string()});
        return shared;
    }

    // Opens the list of sets and then the set `name`, and waits until it is read.
    std::shared_ptr<ProblemListViewController> openSet(const std::string& name,
                                                       const ui::Device& device = testing::kTablet) {
        const std::shared_ptr<MasterListViewController> list =
            device.isTablet() ? listOfSets() : openProblemSets(device);
        const std::vector<std::string> names = shownNames(*list);
        const auto found = std::find(names.begin(), names.end(), name);
        EXPECT_NE(found, names.end()) << name;
        if (found == names.end())
            return nullptr;
        tapOn(*cells(*list)[size_t(found - names.begin())]);
        return current<ProblemListViewController>();
    }

    // The text forms the set's cells show, by row.
    static std::vector<std::string> shownProblems(ProblemListViewController& set) {
        std::vector<std::string> texts;
        for (const auto& cell : cells(set)) {
            const auto* playground =
                dynamic_cast<const PlaygroundView*>(cell->viewWithTag(ProblemListViewController::kPlaygroundTag));
            const bool shows = playground && playground->mainPlayground() && playground->mainPlayground()->mainExpr();
            texts.push_back(shows ? playground->mainPlayground()->mainExpr()->description() : "?");
        }
        return texts;
    }

    std::string fileText(const std::string& name) {
        core::Result<std::string> read = core::readTestFile(localFolder() / name);
        return read ? *read : "(none)";
    }

    // A set of `size` bytes: lines of up to 4095 letters, each too long to be read as an expression.
    static std::string largeSet(size_t size) {
        std::string text;
        while (text.size() < size)
            text += std::string(std::min<size_t>(4095, size - text.size() - 1), 'a') + "\n";
        return text;
    }

    // Types `problem` as a new problem of the set shown; answers the set's screen it goes back to.
    std::shared_ptr<ProblemListViewController> addProblem(ProblemListViewController& set,
                                                          const std::string& problem) {
        tapButton(set.createProblemButton());
        type(problem);
        done();
        return current<ProblemListViewController>();
    }

    // Types `name` into the set's name field and presses return.
    void rename(ProblemListViewController& set, const std::string& name) {
        set.textField()->setText(name);
        EXPECT_TRUE(set.textFieldShouldReturn(*set.textField()));
        wait(1);
    }
};

TEST_F(ProblemList, ASetOpensUnderTheLoadingOverlayAndShowsItsProblems) {
    makeSet(localFolder(), "Algebra.problemlist", "x + 3 = 5\n2 * (x + 1)\n3+\n");
    const std::shared_ptr<MasterListViewController> list = openProblemSets();
    tapOn(*cells(*list)[0]);
    const auto incoming = current<ProblemListViewController>();
    ASSERT_TRUE(incoming);
    EXPECT_FALSE(KHProgressHUD::HUDForView(*incoming->view()));
    EXPECT_EQ(incoming->textField()->text(), "Algebra");
    EXPECT_EQ(incoming->homeButton()->currentTitle(), "Problem Sets");
    EXPECT_EQ(incoming->createProblemButton()->currentTitle(), "+ New Problem");
    EXPECT_EQ(incoming->startSetButton()->currentTitle(), "Start Algebra");
    EXPECT_EQ(shownProblems(*incoming), (std::vector<std::string>{"x + 3 = 5", "2 * (x + 1)", "3+"}));
    // Each problem starts at its cell's left edge, in the middle of its height, untouchable.
    for (const auto& cell : cells(*incoming)) {
        auto* playground = dynamic_cast<PlaygroundView*>(cell->viewWithTag(ProblemListViewController::kPlaygroundTag));
        ASSERT_TRUE(playground);
        EXPECT_FALSE(playground->isUserInteractionEnabled());
        const ExprView& expr = *playground->mainPlayground()->mainExprView();
        const core::Point middleLeft = expr.getPointAtPosition(AnchorMiddleLeft);
        EXPECT_NEAR(middleLeft.x, 0, 0.5);
        EXPECT_NEAR(middleLeft.y, playground->bounds().height() / 2, 0.5);
    }
    // Nothing changed: leaving writes nothing.
    const auto stamp = documents::stampOf(localFolder() / "Algebra.problemlist").value();
    tapButton(incoming->homeButton());
    EXPECT_TRUE(current<MasterListViewController>());
    EXPECT_EQ(documents::stampOf(localFolder() / "Algebra.problemlist").value(), stamp);
}

TEST_F(ProblemList, ADocumentAlreadyReadShowsAtOnceWithoutTheOverlay) {
    makeSet(localFolder(), "Algebra.problemlist", "x\ny\n");
    const auto set = openSet("Algebra");
    const std::shared_ptr<ProblemListDocument> document = set->document();
    auto again = ProblemListViewController::spawnFromXib();
    again->setContainerVC(application->containerVC());
    again->setDocument(document);
    container().popToTopicVC(again);
    host->advance(0.05);
    EXPECT_FALSE(KHProgressHUD::HUDForView(*again->view()));
    EXPECT_EQ(again->problems(), document->problems());
    wait(1);
    EXPECT_EQ(shownProblems(*again), (std::vector<std::string>{"x", "y"}));
}

TEST_F(ProblemList, EditModeDeletesProblemsAndStays) {
    makeSet(localFolder(), "Algebra.problemlist", "x\nx\n");
    const auto set = openSet("Algebra");
    tapButton(set->topRightButton());
    EXPECT_EQ(set->topRightButton()->currentTitle(), "Done");
    // Two problems of the same text are two entries: deleting the second leaves the first.
    const ExprPtr first = set->problems()->front();
    tapDelete(*cells(*set)[1]);
    ASSERT_EQ(set->problems()->size(), 1u);
    EXPECT_EQ(set->problems()->front(), first);
    tapDelete(*cells(*set)[0]);
    EXPECT_TRUE(cells(*set).empty());
    EXPECT_TRUE(set->problemEditing());
    EXPECT_EQ(set->topRightButton()->currentTitle(), "Done");
    set->deleteMeAtIndex(0);
    // Leaving writes the emptied set.
    tapButton(set->homeButton());
    EXPECT_EQ(fileText("Algebra.problemlist"), "");
}

// Renaming from a desktop's keyboard: a tap in the name, Control+A selects all of it (shown so), the
// new name typed replaces it, and return renames the set.
TEST_F(ProblemList, SelectingTheWholeNameLetsTypingReplaceIt) {
    makeSet(localFolder(), "My Set.problemlist", "x\n");
    const auto set = openSet("My Set");
    const std::shared_ptr<ui::TextField> name = set->textField();
    tapOn(*name);
    ASSERT_TRUE(name->isFirstResponder());
    host->pressKey(ui::EditingKey::SelectAll);
    EXPECT_EQ(name->selectedRange(), (ui::TextRange{0, 6}));
    const std::shared_ptr<const gfx::Image> selected = testing::keepScreenshot(*host, "set-name-selected");
    const core::Rect field = name->convertRectToView(name->bounds(), nullptr);
    int tinted = 0;
    for (int y = int(field.minY()); y < int(field.maxY()); ++y) {
        for (int x = int(field.minX()); x < int(field.maxX()); ++x) {
            const gfx::Pixel pixel = selected->bitmap().pixel(x, y);
            tinted += pixel.blue > pixel.red + 40 ? 1 : 0;
        }
    }
    EXPECT_GT(tinted, 500) << "the selection shows behind the name";
    host->typeText("Powers");
    host->pressKey(ui::EditingKey::Return);
    wait(1);
    EXPECT_EQ(name->text(), "Powers");
    EXPECT_EQ(set->document()->fileURL(), localFolder() / "Powers.problemlist");
    testing::keepScreenshot(*host, "set-name-replaced");
}

// Renaming: the same name changes nothing; another set's name gets the number 2; a name the folder
// cannot hold is made one it can.
TEST_F(ProblemList, RenamingTheSet) {
    makeSet(localFolder(), "Algebra.problemlist", "x\n");
    makeSet(localFolder(), "Other.problemlist", "y\n");
    const auto set = openSet("Algebra");
    const std::shared_ptr<ProblemListDocument> before = set->document();
    rename(*set, "Algebra");
    EXPECT_EQ(set->document(), before);
    EXPECT_FALSE(set->textField()->isFirstResponder());

    rename(*set, "Other");
    EXPECT_EQ(set->textField()->text(), "Other(2)");
    EXPECT_EQ(set->startSetButton()->currentTitle(), "Start Other(2)");
    EXPECT_EQ(set->document()->fileURL(), localFolder() / "Other(2).problemlist");
    EXPECT_EQ(shownProblems(*set), std::vector<std::string>{"x"});
    EXPECT_FALSE(KHProgressHUD::HUDForView(*set->view()));

    rename(*set, "../Escaped");
    EXPECT_EQ(set->textField()->text(), "-Escaped");
    EXPECT_EQ(filesIn(localFolder()), (std::vector<std::string>{"-Escaped.problemlist", "Other.problemlist"}));
    tapButton(set->homeButton());
    EXPECT_EQ(shownNames(*current<MasterListViewController>()), (std::vector<std::string>{"-Escaped", "Other"}));
}

// Mend: renaming moved the file as last written and read it again, losing edits not yet written; the
// old document could later write its old place again.
TEST_F(ProblemList, ARenameKeepsTheEditsAndLeavesNothingBehind) {
    makeSet(localFolder(), "Algebra.problemlist", "x\ny\n");
    const auto set = openSet("Algebra");
    const std::weak_ptr<ProblemListDocument> old = set->document();
    tapButton(set->topRightButton());
    tapDelete(*cells(*set)[0]);
    rename(*set, "Renamed");
    EXPECT_EQ(shownProblems(*set), std::vector<std::string>{"y"});
    EXPECT_EQ(filesIn(localFolder()), std::vector<std::string>{"Renamed.problemlist"});
    EXPECT_EQ(fileText("Renamed.problemlist"), "y\n");
    // Whatever becomes of the old document, its place stays empty.
    if (const std::shared_ptr<ProblemListDocument> held = old.lock()) {
        held->updateChangeCount(documents::ChangeKind::Done);
        core::LogCapture log;
        wait(documents::Document::kAutosaveDelay);
        host->application().terminate();
    }
    EXPECT_EQ(filesIn(localFolder()), std::vector<std::string>{"Renamed.problemlist"});
}

// Mend: leaving saved unconditionally, so a set that failed to open (or was still opening) was written
// over with nothing.
// A set that cannot be read says why, takes no problems, and its file stays as it was.
TEST_F(ProblemList, LeavingNeverWritesASetThatWasNotRead) {
    const std::string unreadable = "x + 1\n\xff\xfe\n";
    makeSet(localFolder(), "Broken.problemlist", unreadable);
    makeSet(localFolder(), "Slow.problemlist", "x\n");
    core::LogCapture log;
    const auto broken = openSet("Broken");
    EXPECT_FALSE(KHProgressHUD::HUDForView(*broken->view()));
    EXPECT_TRUE(cells(*broken).empty());
    EXPECT_EQ(broken->textField()->text(), "Broken");
    EXPECT_EQ(offer(), "This Problem Set Cannot Be Read");
    EXPECT_NE(offerMessage().find("not text in UTF-8"), std::string::npos) << offerMessage();
    answer("OK");
    EXPECT_FALSE(broken->createProblemButton()->isEnabled());
    broken->hitNewProblem();
    wait(kTransitionWait);
    EXPECT_EQ(current<ProblemListViewController>(), broken);
    tapButton(broken->homeButton());
    EXPECT_EQ(fileText("Broken.problemlist"), unreadable);

    // The file queue is held, so the set is still being read when the player leaves.
    const auto list = current<MasterListViewController>();
    std::promise<void> release;
    documents::FileQueue::shared().async([held = release.get_future().share()] { held.wait(); });
    testing::tap(*host, testing::middleInWindow(*cells(*list)[1]));
    host->advance(1);
    const auto slow = current<ProblemListViewController>();
    ASSERT_TRUE(slow);
    EXPECT_TRUE(KHProgressHUD::HUDForView(*slow->view()));
    testing::tap(*host, testing::middleInWindow(*slow->homeButton()));
    host->advance(1);
    release.set_value();
    wait(documents::Document::kAutosaveDelay);
    EXPECT_EQ(fileText("Slow.problemlist"), "x\n");
}

// Mend: a set that was a FIFO kept "Loading Problems" for ever and every other set from loading (all
// reads share one queue), so that quitting with a change in another set hung and lost it; a link to
// /dev/zero was read until memory ran out; a file of a gigabyte was read whole. Each says why it is not
// read, at once, and stays as it is; the other sets open and save as ever.
TEST_F(ProblemList, SetsThatAreNoPlainFilesOrTooLargeSayWhyAndHoldUpNothing) {
    makeSet(localFolder(), "Algebra.problemlist", "x\ny\n");
    ASSERT_EQ(::mkfifo((localFolder() / "Fifo.problemlist").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", localFolder() / "Zero.problemlist");
    const std::filesystem::path huge = localFolder() / "Huge.problemlist";
    std::ofstream(huge).close();
    std::filesystem::resize_file(huge, std::uintmax_t(1) << 30);
    struct Case {
        const char* name;
        std::string says;
    };
    const Case cases[] = {
        {"Fifo", "it is a FIFO, not a regular file"},
        {"Zero", "it is a character device, not a regular file"},
        {"Huge", "it is larger than " + std::to_string(ProblemListDocument::kLargestSet) + " bytes"},
    };
    core::LogCapture log;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const auto set = openSet(test.name);
        ASSERT_TRUE(set);
        EXPECT_FALSE(KHProgressHUD::HUDForView(*set->view()));
        EXPECT_TRUE(cells(*set).empty());
        EXPECT_EQ(offer(), "This Problem Set Cannot Be Read");
        EXPECT_NE(offerMessage().find(test.says), std::string::npos) << offerMessage();
        answer("OK");
        tapButton(set->homeButton());
    }
    EXPECT_EQ(std::filesystem::status(localFolder() / "Fifo.problemlist").type(), std::filesystem::file_type::fifo);
    EXPECT_EQ(std::filesystem::read_symlink(localFolder() / "Zero.problemlist"), "/dev/zero");
    EXPECT_EQ(std::filesystem::file_size(huge), std::uintmax_t(1) << 30);

    // Another set opens as ever, and a change not yet saved is written when the game quits.
    const auto set = openSet("Algebra");
    ASSERT_TRUE(set);
    EXPECT_EQ(shownProblems(*set), (std::vector<std::string>{"x", "y"}));
    tapButton(set->topRightButton());
    tapDelete(*cells(*set)[0]);
    ASSERT_TRUE(set->document()->hasUnsavedChanges());
    host->application().terminate();
    EXPECT_EQ(fileText("Algebra.problemlist"), "y\n");
}

// Mend: one long line kept as typed (1 MB of NULs and "#", a 300 KB sum) took seconds to draw on the
// main thread, or showed an empty row "1:". Its row shows the line's beginning and an ellipsis, legibly,
// and the set is written back as it was.
TEST_F(ProblemList, ALongLineShowsShortenedInItsRow) {
    std::string sum = "x";
    while (sum.size() < 300'000)
        sum += "+x";
    std::string noise;
    while (noise.size() < (1 << 20))
        noise += std::string("#\0#", 3);
    const std::string text = sum + "\n" + noise + "\nx + 1\n";
    makeSet(localFolder(), "Long.problemlist", text);
    const auto set = openSet("Long");
    ASSERT_TRUE(set);
    EXPECT_EQ(shownProblems(*set), (std::vector<std::string>{sum, noise, "x + 1"}));
    const auto picture = testing::keepScreenshot(*host, "set-long-lines");
    for (size_t row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        const auto* playground = dynamic_cast<const PlaygroundView*>(
            cells(*set)[row]->viewWithTag(ProblemListViewController::kPlaygroundTag));
        ASSERT_TRUE(playground);
        const ViewList shown = playground->mainPlayground()->mainExprView()->getViewList();
        ASSERT_FALSE(shown.empty());
        const auto* label = dynamic_cast<const ui::Label*>(shown.back().get());
        ASSERT_TRUE(label);
        EXPECT_EQ(label->text(), GenericLabel::shownText(row == 0 ? sum : noise));
        // The whole of it within its row, and large enough to read.
        const core::Rect within = playground->convertRectToView(playground->bounds(), nullptr);
        const core::Rect drawn = label->convertRectToView(label->bounds(), nullptr);
        EXPECT_TRUE(within.contains(drawn)) << drawn.width() << " in " << within.width();
        EXPECT_GT(drawn.height(), within.height() / 4);
        testing::expectLegible(*picture, *label, testing::kTablet.scale);
    }
    tapButton(set->homeButton());
    EXPECT_EQ(fileText("Long.problemlist"), text);
}

// Mend: a set deleted at once after leaving it could be written again by the save of its departure.
TEST_F(ProblemList, ASetDeletedRightAfterLeavingItStaysDeleted) {
    makeSet(localFolder(), "Algebra.problemlist", "x\ny\n");
    const auto set = openSet("Algebra");
    tapButton(set->topRightButton());
    tapDelete(*cells(*set)[0]);
    const std::shared_ptr<ProblemListDocument> document = set->document();
    // The departure's save is on its way when the set is deleted.
    testing::tap(*host, testing::middleInWindow(*set->homeButton()));
    host->advance(1);
    const auto list = current<MasterListViewController>();
    tapButton(list->topRightButton());
    tapDelete(*cells(*list)[0]);
    document->updateChangeCount(documents::ChangeKind::Done);
    core::LogCapture log;
    wait(documents::Document::kAutosaveDelay);
    host->application().terminate();
    EXPECT_TRUE(filesIn(localFolder()).empty());
}

// The lines of the log that say a save failed.
std::vector<std::string> failedSaves(const core::LogCapture& log) {
    std::vector<std::string> failed;
    for (const std::string& message : log.messages()) {
        if (message.find("cannot save") != std::string::npos)
            failed.push_back(message);
    }
    return failed;
}

// Mend: a set whose file was deleted by another hand while it was open took a new problem, showed it as
// added, and lost it without a word (its log only said it would not write the file again), and the list
// went on showing the deleted set; a folder put in the file's place kept the problem only beside it,
// without a word. A change made after the file went brings the set back with it; without one, the set
// stays deleted and leaves the list; a folder in the file's place refuses the save and says so.
TEST_F(ProblemList, ASetWhoseFileGoesWhileOpenComesBackWithTheNextChangeOrSaysWhyNot) {
    struct Case {
        const char* name;
        bool folderInItsPlace;
        bool addsAProblem;
        std::string file;           // the set's file in the end
        std::optional<bool> listed; // the list shows the set in the end
        std::string says;           // why the save is refused, or "" for no refusal
    };
    const Case cases[] = {
        {"deleted, then a problem added", false, true, "x\ny\nz + 2 = 5\n", true, ""},
        {"deleted, nothing changed", false, false, "(none)", false, ""},
        {"a folder in its place, then a problem added", true, true, "(none)", std::nullopt,
         "it is a folder, not a regular file"},
    };
    const std::filesystem::path url = localFolder() / "Algebra.problemlist";
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        makeSet(localFolder(), "Algebra.problemlist", "x\ny\n");
        auto set = openSet("Algebra");
        ASSERT_TRUE(set);
        std::filesystem::remove(url);
        if (test.folderInItsPlace)
            std::filesystem::create_directory(url);
        wait(documents::FolderWatch::kPollInterval);
        core::LogCapture log;
        const auto saysWhy = [&] {
            EXPECT_EQ(offer(), test.says.empty() ? "" : "This Problem Set Cannot Be Saved");
            if (test.says.empty())
                return;
            EXPECT_NE(offerMessage().find(test.says), std::string::npos) << offerMessage();
            answer("OK");
        };
        if (test.addsAProblem) {
            set = addProblem(*set, "z+2=5");
            ASSERT_TRUE(set);
            EXPECT_EQ(shownProblems(*set), (std::vector<std::string>{"x", "y", "z + 2 = 5"}));
            wait(documents::Document::kAutosaveDelay);
            saysWhy();
        }
        tapButton(set->homeButton());
        if (test.addsAProblem)
            saysWhy();
        wait(documents::FolderWatch::kPollInterval);
        EXPECT_EQ(fileText("Algebra.problemlist"), test.file);
        EXPECT_TRUE(documents::FileVersionStore::shared().otherVersionsOfItem(url).empty());
        if (test.says.empty()) {
            EXPECT_EQ(failedSaves(log), std::vector<std::string>{});
        }
        const std::vector<std::string> names = shownNames(*current<MasterListViewController>());
        if (test.listed) {
            EXPECT_EQ(std::count(names.begin(), names.end(), "Algebra"), *test.listed ? 1 : 0);
        }
        std::filesystem::remove(url);
    }
}

// The newest version wins: which one, by the dates of the current version and the kept ones.
TEST(VersionConflict, TheNewestVersionWins) {
    struct Case {
        const char* name;
        double current;
        std::vector<std::pair<std::string, double>> others;
        bool replaced;
        std::string kept;
    };
    const Case cases[] = {
        {"another version newer", 10, {{"older", 5}, {"newer", 20}}, true, "newer"},
        {"the current version newer", 30, {{"older", 5}, {"newer", 20}}, false, "current"},
        {"equal dates: the later kept", 10, {{"first", 20}, {"second", 20}}, true, "second"},
        {"equal to the current: the kept one", 20, {{"kept", 20}}, true, "kept"},
        {"none kept", 10, {}, false, "current"},
    };
    const std::filesystem::path url = "/sets/Algebra.problemlist";
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        documents::testing::InMemoryFileVersionStore store;
        store.setCurrent(url, "current", test.current);
        for (const auto& [bytes, date] : test.others)
            store.addOther(url, bytes, date);
        EXPECT_EQ(replaceWithNewestVersion(store, url), test.replaced);
        EXPECT_EQ(store.item(url).current->bytes, test.kept);
        clearConflicts(store, url);
        EXPECT_TRUE(store.otherVersionsOfItem(url).empty());
        EXPECT_TRUE(store.unresolvedConflictVersionsOfItem(url).empty());
    }
}

// A set the screen shows goes in conflict: the newest version ends up on screen and in the file, and no
// version is left over.
TEST_F(ProblemList, AConflictEndsWithTheNewestVersion) {
    struct Case {
        const char* name;
        bool keptNewer;
        std::vector<std::string> shown;
    };
    const Case cases[] = {{"the kept version newer", true, {"kept"}}, {"the current version newer", false, {"current"}}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        makeSet(localFolder(), "Algebra.problemlist", "x\n");
        const auto set = openSet("Algebra");
        const std::filesystem::path url = localFolder() / "Algebra.problemlist";
        documents::FileVersionStore& versions = documents::FileVersionStore::shared();
        ASSERT_TRUE(documents::testing::writeAsAnotherProgram(url, "current\n"));
        ASSERT_TRUE(versions.addConflictVersionOfItem(url, "kept\n").ok());
        // The older of the two an hour before the other (file times are too coarse to tell apart two
        // writes in a row).
        const std::filesystem::path older = test.keptNewer ? url : versions.otherVersionsOfItem(url).at(0).url;
        std::filesystem::last_write_time(older, std::filesystem::last_write_time(older) - std::chrono::hours(1));
        // The set is read again with the versions waiting: it is in conflict.
        set->document()->revert({});
        wait(1);
        EXPECT_EQ(shownProblems(*set), test.shown);
        EXPECT_EQ(fileText("Algebra.problemlist"), test.shown[0] + "\n");
        EXPECT_TRUE(versions.otherVersionsOfItem(url).empty());
        EXPECT_EQ(set->document()->documentState(), unsigned(documents::DocumentStateNormal));
        tapButton(set->homeButton());
    }
}

// Mend: the screen of a set went on showing what it had read while another copy of the game saved the
// set, and what was done here next dropped the other copy's problems from the file. The set is read
// again once the other copy's save is seen, and what is done here next keeps them.
TEST_F(ProblemList, AnotherCopysSaveShowsAndStays) {
    makeSet(localFolder(), "Algebra.problemlist", "x\ny\n");
    const auto set = openSet("Algebra");
    const std::filesystem::path url = localFolder() / "Algebra.problemlist";
    ASSERT_TRUE(documents::testing::writeInAnotherProcess(url, "x\ny\nb + 1\n"));
    wait(documents::FolderWatch::kPollInterval);
    EXPECT_EQ(shownProblems(*set), (std::vector<std::string>{"x", "y", "b + 1"}));
    tapButton(set->topRightButton());
    tapDelete(*cells(*set)[0]);
    tapButton(set->homeButton());
    EXPECT_EQ(fileText("Algebra.problemlist"), "y\nb + 1\n");
    EXPECT_TRUE(documents::FileVersionStore::shared().otherVersionsOfItem(url).empty());
}

// Mend: once the cloud folder went, the set shown heard of no other copy's save any more, even with a
// copy of the folder put back. The set is read from the folder there again, and another copy's save
// after that shows.
TEST_F(ProblemList, AnotherCopysSaveShowsAfterTheFolderCameBack) {
    useCloud(true);
    setChoice({true, true, true});
    makeSet(cloudFolder(), "Shared.problemlist", "x\n");
    const auto set = openSet("Shared");
    ASSERT_TRUE(set);
    const std::filesystem::path cloud = cloudFolder().parent_path();
    const std::filesystem::path backup = root.path() / "backup";
    std::filesystem::copy(cloud, backup, std::filesystem::copy_options::recursive);
    std::filesystem::remove_all(cloud);
    wait(documents::FolderWatch::kPollInterval);
    std::filesystem::copy(backup, cloud, std::filesystem::copy_options::recursive);
    wait(documents::FolderWatch::kPollInterval);
    ASSERT_TRUE(
        documents::testing::writeInAnotherProcess(cloudFolder() / "Shared.problemlist", "x\nb + 1\n"));
    wait(documents::FolderWatch::kPollInterval);
    EXPECT_EQ(shownProblems(*set), (std::vector<std::string>{"x", "b + 1"}));
}

// Two copies of the game change one set at once: B saves a problem of its own just after A added
// "a+1", before A saved it. A's save meets B's version and keeps its own beside it while A types "a+2";
// A's set screen then settles the conflict. The newest version wins, and it is all that A typed.
TEST_F(ProblemList, ProblemsTypedDuringAConflictAreKept) {
    makeSet(localFolder(), "Algebra.problemlist", "x\n");
    auto set = openSet("Algebra");
    const std::filesystem::path url = localFolder() / "Algebra.problemlist";
    core::LogCapture log;
    tapButton(set->createProblemButton());
    type("a+1");
    done();
    ASSERT_TRUE(documents::testing::writeInAnotherProcess(url, "x\nb + 1\n"));
    tapButton(current<ProblemListViewController>()->createProblemButton());
    keyboardUp();
    ASSERT_TRUE(set->document()->documentState() & documents::DocumentStateInConflict);
    type("a+2");
    done();
    wait(1);
    set = current<ProblemListViewController>();
    ASSERT_TRUE(set);
    EXPECT_EQ(shownProblems(*set), (std::vector<std::string>{"x", "a + 1", "a + 2"}));
    EXPECT_EQ(fileText("Algebra.problemlist"), "x\na + 1\na + 2\n");
    EXPECT_TRUE(documents::FileVersionStore::shared().otherVersionsOfItem(url).empty());
    EXPECT_EQ(set->document()->documentState(), unsigned(documents::DocumentStateNormal));
}

// Mend: a set saved past the largest set that is read could not be opened again ("This Problem Set
// Cannot Be Read", "+ New Problem" off). A change that would take it past is not saved: the screen says
// so when the change would be saved and again on leaving, and the file keeps the version last saved,
// which opens again.
TEST_F(ProblemList, ASetThatWouldGrowPastTheLargestSaysSoAndOpensAgain) {
    const std::string text = largeSet(ProblemListDocument::kLargestSet);
    makeSet(localFolder(), "Big.problemlist", text);
    auto set = openSet("Big");
    ASSERT_TRUE(set);
    set = addProblem(*set, "x+1");
    ASSERT_TRUE(set);
    EXPECT_EQ(set->totalRows(), 1025u);
    core::LogCapture log;
    wait(documents::Document::kAutosaveDelay);
    EXPECT_EQ(offer(), "This Problem Set Cannot Be Saved");
    const std::string tooLarge = "it would be " + std::to_string(text.size() + 6) + " bytes";
    EXPECT_NE(offerMessage().find(tooLarge), std::string::npos) << offerMessage();
    answer("OK");
    tapButton(set->homeButton());
    EXPECT_EQ(offer(), "This Problem Set Cannot Be Saved");
    answer("OK");
    // Compared, not printed: megabytes.
    EXPECT_TRUE(fileText("Big.problemlist") == text) << fileText("Big.problemlist").size() << " bytes";

    set = openSet("Big");
    ASSERT_TRUE(set);
    EXPECT_EQ(offer(), "");
    EXPECT_EQ(set->totalRows(), 1024u);
    EXPECT_TRUE(set->createProblemButton()->isEnabled());
}

// Mend: a save the system refused (a set file the player may not write, a folder the player may not
// write, a full disk) was said in a line of the log only: the problem added showed in the list and was
// lost on leaving without a word. The screen says so as it does for a set grown too large, when the
// change would be saved and again on leaving; the file keeps its last version, and no temporary is left.
TEST_F(ProblemList, ASaveTheSystemRefusesSaysSoAndLeavesTheFileAsItWas) {
    enum class Damage { ReadOnlyFile, ReadOnlyFolder, FullDisk };
    struct Case {
        const char* name;
        Damage damage;
        std::string says; // the system's reason, in the message
    };
    const Case cases[] = {
        {"a file of mode 444", Damage::ReadOnlyFile, "cannot replace"},
        {"a folder that takes no new file", Damage::ReadOnlyFolder, "cannot create a temporary file beside"},
        {"a full disk", Damage::FullDisk, "cannot write"},
    };
    const std::filesystem::path url = localFolder() / "Algebra.problemlist";
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        makeSet(localFolder(), "Algebra.problemlist", "x\ny\n");
        const documents::FileStamp stamp = documents::stampOf(url).value();
        auto set = openSet("Algebra");
        ASSERT_TRUE(set);
        std::optional<core::Unchangeable> folder;
        std::optional<core::FileSizeLimit> fullDisk;
        switch (test.damage) {
        case Damage::ReadOnlyFile:
            std::filesystem::permissions(url, std::filesystem::perms(0444));
            break;
        case Damage::ReadOnlyFolder:
            folder.emplace(localFolder());
            break;
        case Damage::FullDisk:
            fullDisk.emplace(2);
            break;
        }
        if (folder && !folder->holdsForEveryone()) {
            // Root on a file system without immutable folders: nothing holds the save back.
            folder.reset();
            tapButton(set->homeButton());
            std::filesystem::remove(url);
            continue;
        }
        core::LogCapture log;
        set = addProblem(*set, "a+1");
        ASSERT_TRUE(set);
        EXPECT_EQ(shownProblems(*set), (std::vector<std::string>{"x", "y", "a + 1"}));
        wait(documents::Document::kAutosaveDelay);
        EXPECT_EQ(offer(), "This Problem Set Cannot Be Saved");
        EXPECT_NE(offerMessage().find("\"Algebra\" keeps the version last saved. " + test.says),
                  std::string::npos)
            << offerMessage();
        answer("OK");
        tapButton(set->homeButton());
        EXPECT_EQ(offer(), "This Problem Set Cannot Be Saved");
        answer("OK");
        folder.reset();
        fullDisk.reset();
        EXPECT_EQ(fileText("Algebra.problemlist"), "x\ny\n");
        EXPECT_EQ(documents::stampOf(url).value(), stamp);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(localFolder()), {}), 1) << "a temporary left";
        std::filesystem::permissions(url, std::filesystem::perms(0644));
        std::filesystem::remove(url);
    }
}

// A set in conflict that the player takes past the largest set before the conflict is settled: what
// makes it too large is not kept as the newest version, which would put a set too large to be read in
// the file. The screen says so, and the newest version that can be read wins.
TEST_F(ProblemList, AConflictSettledPastTheLargestLeavesASetThatOpens) {
    const std::string text = largeSet(ProblemListDocument::kLargestSet - 6);
    makeSet(localFolder(), "Big.problemlist", text);
    const std::filesystem::path url = localFolder() / "Big.problemlist";
    auto set = openSet("Big");
    ASSERT_TRUE(set);
    const std::shared_ptr<ProblemListDocument> document = set->document();
    tapButton(set->createProblemButton());
    // "x + 1" takes the set to the largest, and meets another copy's save.
    document->addProblem(ExprTextReader::parseString("x+1"));
    ASSERT_TRUE(documents::testing::writeInAnotherProcess(url, "theirs\n"));
    core::LogCapture log;
    wait(documents::FolderWatch::kPollInterval);
    ASSERT_TRUE(document->documentState() & documents::DocumentStateInConflict);
    type("y+1");
    done();
    EXPECT_EQ(offer(), "This Problem Set Cannot Be Saved");
    const std::string tooLarge = "it would be " + std::to_string(ProblemListDocument::kLargestSet + 6) + " bytes";
    EXPECT_NE(offerMessage().find(tooLarge), std::string::npos) << offerMessage();
    answer("OK");
    // Compared, not printed: megabytes.
    EXPECT_TRUE(fileText("Big.problemlist") == text + "x + 1\n")
        << fileText("Big.problemlist").size() << " bytes";
    EXPECT_TRUE(documents::FileVersionStore::shared().otherVersionsOfItem(url).empty());
    set = current<ProblemListViewController>();
    ASSERT_TRUE(set);
    EXPECT_EQ(set->totalRows(), 1025u);
}

// Two copies of the game, each with its data root, share a cloud folder and the set "Shared" in it. The
// other copy (another process, below) adds "b+1" while this one shows the set; this one adds "a+1"
// while the other holds the set open; the other then adds "c+1". Each sees the other's problems as they
// are saved, and the set ends with all of them.
TEST_F(ProblemList, TwoCopiesShareASetEachSeeingTheOthersProblems) {
    auto [set, url, other] = openSharedSet("AddsToTheSetTheFirstShows");
    ASSERT_TRUE(set);
    ASSERT_TRUE(other->heard("saved"));
    wait(documents::FolderWatch::kPollInterval);
    EXPECT_EQ(shownProblems(*set), (std::vector<std::string>{"x", "b + 1"}));

    set = addProblem(*set, "a+1");
    ASSERT_TRUE(set);
    wait(documents::Document::kAutosaveDelay);
    EXPECT_EQ(core::readTestFile(url).value(), "x\nb + 1\na + 1\n");
    other->say("saved");
    EXPECT_TRUE(other->passed());
    wait(documents::FolderWatch::kPollInterval);
    EXPECT_EQ(shownProblems(*set), (std::vector<std::string>{"x", "b + 1", "a + 1", "c + 1"}));
    EXPECT_EQ(core::readTestFile(url).value(), "x\nb + 1\na + 1\nc + 1\n");
}

// Mend: copy B deleted the set copy A showed; A then took a new problem, showed it as added, and on
// leaving lost it and the set without a word. The problem added after the deletion brings the set back,
// in the folder and in the lists of both copies.
TEST_F(ProblemList, TwoCopiesAProblemAddedAfterTheOtherDeletedTheSetBringsItBack) {
    auto [set, url, other] = openSharedSet("DeletesTheSetTheFirstShows");
    ASSERT_TRUE(set);
    ASSERT_TRUE(other->heard("deleted"));
    wait(documents::MetadataQuery::kPollInterval);
    EXPECT_TRUE(store->documentURLs().empty());

    core::LogCapture log;
    set = addProblem(*set, "z+2=5");
    ASSERT_TRUE(set);
    EXPECT_EQ(shownProblems(*set), (std::vector<std::string>{"x", "z + 2 = 5"}));
    tapButton(set->homeButton());
    wait(documents::MetadataQuery::kPollInterval);
    EXPECT_EQ(offer(), "");
    EXPECT_EQ(failedSaves(log), std::vector<std::string>{});
    const core::Result<std::string> file = core::readTestFile(url);
    ASSERT_TRUE(file);
    EXPECT_EQ(*file, "x\nz + 2 = 5\n");
    EXPECT_EQ(shownNames(*current<MasterListViewController>()), std::vector<std::string>{"Shared"});
    other->say("added");
    EXPECT_TRUE(other->passed());
}

// The other copy: the game's store and a set's document, as its set screen has them, over a data root
// of its own and the first copy's cloud folder.
class SecondCopyOfTheGame : public testing::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        const char* cloud = std::getenv(kSharedCloudVariable);
        ASSERT_TRUE(cloud) << "started by a test of two copies sharing a folder";
        core::FileLocations locations = core::FileLocations::shared();
        locations.cloudContainer = cloud;
        core::FileLocations::setShared(std::move(locations));
        setChoice({true, true, true});
    }

    static std::vector<std::string> texts(const ProblemListDocument& document) {
        std::vector<std::string> forms;
        for (size_t i = 0; i < document.totalProblems(); ++i)
            forms.push_back(document.problemAtIndex(i)->description());
        return forms;
    }

    // Adds `problem` and saves, as leaving the set's screen does.
    void add(ProblemListDocument& document, const std::string& problem) {
        document.addProblem(ExprTextReader::parseString(problem));
        document.save(documents::SaveOperation::ForOverwriting, {});
        settle();
    }
};

TEST_F(SecondCopyOfTheGame, DISABLED_AddsToTheSetTheFirstShows) {
    makeStore();
    ASSERT_EQ(listed(), std::vector<std::string>{"Shared.problemlist"});
    const auto document = ProblemListDocument::create(store->documentURLs()[0]);
    document->open({});
    settle();
    ASSERT_EQ(texts(*document), std::vector<std::string>{"x"});
    add(*document, "b+1");
    testing::SecondCopy::sayToCaller("saved");

    const documents::testing::StatesHeard heard(*document);
    ASSERT_TRUE(testing::SecondCopy::heardFromCaller("saved"));
    host->advance(documents::FolderWatch::kPollInterval);
    settle();
    EXPECT_EQ(texts(*document), (std::vector<std::string>{"x", "b + 1", "a + 1"}));
    EXPECT_EQ(heard.states,
              (std::vector<unsigned>{documents::DocumentStateEditingDisabled, documents::DocumentStateNormal}));
    add(*document, "c+1");
}

// Deletes the set from its list, as the player does, while the first copy shows it; the set the first
// copy brings back joins the list again.
TEST_F(SecondCopyOfTheGame, DISABLED_DeletesTheSetTheFirstShows) {
    makeStore();
    ASSERT_EQ(listed(), std::vector<std::string>{"Shared.problemlist"});
    store->deleteDocumentAtURL(store->documentURLs()[0]);
    settle();
    ASSERT_TRUE(listed().empty());
    testing::SecondCopy::sayToCaller("deleted");
    ASSERT_TRUE(testing::SecondCopy::heardFromCaller("added"));
    settle();
    EXPECT_EQ(listed(), std::vector<std::string>{"Shared.problemlist"});
}

TEST_F(ProblemList, TheScreensAtPhoneAndTablet) {
    for (const ui::Device& device : {testing::kPhone, testing::kTablet}) {
        const std::string idiom = device.isTablet() ? "tablet" : "phone";
        TearDown();
        SetUp();
        const std::shared_ptr<MasterListViewController> empty = openProblemSets(device);
        testing::expectLegible(*testing::keepScreenshot(*host, "sets-empty-" + idiom),
                               *empty->createProblemSetButton(), device.scale);

        makeSet(localFolder(), "Algebra.problemlist",
                "x + 3 = 5\n2 * (x + 1) + 3 * (x - 1)\n(6 * x) / (4 * y)\nx^2 * x^3\n3+\n");
        makeSet(localFolder(), "Fractions.problemlist", "1/2\n");
        makeSet(localFolder(), "My.Set.problemlist");
        store->loadDocumentURLs();
        wait(1);
        const auto shots = [&](MasterListViewController& screen, const std::string& name) {
            const auto picture = testing::keepScreenshot(*host, name + "-" + idiom);
            for (const auto& cell : cells(screen))
                testing::expectLegible(*picture, *cell->numberLabel(), device.scale);
            return picture;
        };
        const auto withSets = shots(*empty, "sets");
        testing::expectLegible(*withSets, *empty->homeButton(), device.scale);
        tapButton(empty->topRightButton());
        const auto editing = shots(*empty, "sets-editing");
        testing::expectLegible(*editing, *cells(*empty)[0]->deleteButton(), device.scale);
        tapButton(empty->topRightButton());

        // The set under the overlay while it is read, then with its problems and in edit mode.
        std::promise<void> release;
        documents::FileQueue::shared().async([held = release.get_future().share()] { held.wait(); });
        testing::tap(*host, testing::middleInWindow(*cells(*empty)[0]));
        host->advance(1);
        const auto set = current<ProblemListViewController>();
        ASSERT_TRUE(set);
        const auto hud = KHProgressHUD::HUDForView(*set->view());
        ASSERT_TRUE(hud);
        testing::expectLegible(*testing::keepScreenshot(*host, "set-loading-" + idiom), *hud, device.scale);
        release.set_value();
        wait(1);
        const auto problems = shots(*set, "set");
        testing::expectLegible(*problems, *set->textField(), device.scale);
        for (const auto& cell : cells(*set))
            testing::expectLegible(*problems, *cell->viewWithTag(ProblemListViewController::kPlaygroundTag),
                                   device.scale);
        tapButton(set->topRightButton());
        shots(*set, "set-editing");
    }
}

} // namespace
} // namespace zm
