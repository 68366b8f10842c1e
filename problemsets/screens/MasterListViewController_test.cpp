#include "platform/core/testsupport/TestFiles.h"
#include "problemsets/screens/MasterListViewController.h"

#include "components/KHProgressHUD/KHProgressHUD.h"
#include "platform/core/Log.h"
#include "platform/ui/Label.h"
#include "problemsets/documents/ProblemListDocument.h"
#include "problemsets/screens/ProblemListViewController.h"
#include "problemsets/testing/ProblemSetScreenTesting.h"
#include "shell/home/HomeViewController.h"

#include <sys/stat.h>

#include <future>

#include <gtest/gtest.h>

namespace zm {
namespace {

class MasterList : public testing::ProblemSetScreenTest {};

TEST_F(MasterList, CreateYourOwnOpensTheListOfSetsWithItsButtons) {
    makeSet(localFolder(), "b.problemlist");
    makeSet(localFolder(), "My.Set.problemlist");
    makeSet(localFolder(), "C.problemlist");
    for (const ui::Device& device : {testing::kPhone, testing::kTablet}) {
        SCOPED_TRACE(device.isTablet() ? "tablet" : "phone");
        const std::shared_ptr<MasterListViewController> list = openProblemSets(device);
        ASSERT_TRUE(list);
        // The store made on the way listens to the list shown.
        EXPECT_EQ(store->delegate(), std::static_pointer_cast<QVDocumentListener>(list));
        EXPECT_EQ(shownNames(*list), (std::vector<std::string>{"b", "C", "My.Set"}));
        const auto shown = cells(*list);
        EXPECT_EQ(shown[0]->numberLabel()->text(), "1:");
        EXPECT_EQ(shown[2]->numberLabel()->text(), "3:");
        EXPECT_EQ(list->homeButton()->currentTitle(), "Topics");
        EXPECT_EQ(list->topRightButton()->currentTitle(), "Edit");
        EXPECT_EQ(list->quickProblemButton()->currentTitle(), "Quick Problem");
        EXPECT_EQ(list->createProblemSetButton()->currentTitle(), "+ New Problem Set");
        EXPECT_EQ(list->bottomView()->frame().height(), device.isTablet() ? 144 : 60);
        EXPECT_EQ(list->bottomViewHeight(), device.isTablet() ? 144 : 60);
        // The buttons lie above the blurred strip.
        const auto& bar = list->bottomView()->subviews();
        ASSERT_GE(bar.size(), 3u);
        EXPECT_EQ(bar[bar.size() - 3]->frame().height(), list->bottomViewHeight());
        EXPECT_EQ(bar[bar.size() - 1], list->createProblemSetButton());

        tapButton(list->homeButton());
        EXPECT_TRUE(current<HomeViewController>());
    }
}

TEST_F(MasterList, TheFirstNewSetIsProblemSetAndOpensAtOnce) {
    const std::shared_ptr<MasterListViewController> list = openProblemSets();
    EXPECT_TRUE(shownNames(*list).empty());
    tapButton(list->createProblemSetButton());
    const auto set = current<ProblemListViewController>();
    ASSERT_TRUE(set);
    EXPECT_EQ(set->document()->fileURL(), localFolder() / "ProblemSet.problemlist");
    EXPECT_EQ(core::readTestFile(localFolder() / "ProblemSet.problemlist").value(), "");
    EXPECT_EQ(set->textField()->text(), "ProblemSet");
    EXPECT_EQ(set->startSetButton()->currentTitle(), "Start ProblemSet");
    EXPECT_EQ(set->totalRows(), 0u);
    EXPECT_FALSE(KHProgressHUD::HUDForView(*set->view()));

    // Back on a new list, the set is there; a second one is ProblemSet(2).
    tapButton(set->homeButton());
    const auto again = current<MasterListViewController>();
    ASSERT_TRUE(again);
    EXPECT_EQ(shownNames(*again), std::vector<std::string>{"ProblemSet"});
    tapButton(again->createProblemSetButton());
    EXPECT_EQ(current<ProblemListViewController>()->textField()->text(), "ProblemSet(2)");
}

TEST_F(MasterList, ANewSetTheStoreCannotMakeChangesNothing) {
    const std::shared_ptr<MasterListViewController> list = openProblemSets();
    // The documents folder cannot be made: a file stands in its place.
    std::filesystem::remove_all(localFolder());
    makeSet(localFolder().parent_path(), "ProblemLists", "not a folder");
    core::LogCapture log;
    tapButton(list->createProblemSetButton());
    EXPECT_EQ(current<MasterListViewController>(), list);
    EXPECT_TRUE(store->documentURLs().empty());
}

// The new set's file cannot be written (its folder is gone by the time the save runs): the player is
// told why, and the set is not listed as if it were there.
TEST_F(MasterList, ANewSetWhoseFileCannotBeWrittenIsNotListed) {
    const std::shared_ptr<MasterListViewController> list = openProblemSets();
    std::promise<void> release;
    documents::FileQueue::shared().async([held = release.get_future().share()] { held.wait(); });
    testing::tap(*host, testing::middleInWindow(*list->createProblemSetButton()));
    std::filesystem::remove_all(localFolder());
    makeSet(localFolder().parent_path(), "ProblemLists", "not a folder");
    core::LogCapture log;
    release.set_value();
    wait(kTransitionWait);
    EXPECT_EQ(current<MasterListViewController>(), list);
    EXPECT_EQ(offer(), "The Problem Set Cannot Be Made");
    EXPECT_NE(offerMessage().find("ProblemSet.problemlist"), std::string::npos) << offerMessage();
    EXPECT_TRUE(store->documentURLs().empty());
    EXPECT_TRUE(shownNames(*list).empty());
}

// Edit mode: a tap on a cell still opens the set; the delete button deletes it; deleting the last set
// leaves edit mode.
TEST_F(MasterList, EditModeDeletesSetsAndEndsWithTheLast) {
    makeSet(localFolder(), "a.problemlist", "x\n");
    makeSet(localFolder(), "b.problemlist", "y\n");
    const std::shared_ptr<MasterListViewController> list = openProblemSets();
    tapButton(list->topRightButton());
    EXPECT_TRUE(list->problemEditing());
    EXPECT_EQ(list->topRightButton()->currentTitle(), "Done");
    for (const auto& cell : cells(*list)) {
        EXPECT_EQ(cell->deleteButton()->superview(), cell.get());
        EXPECT_EQ(cell->mainView()->backgroundColor(), core::Color::rgba(1, 0, 0));
    }

    tapDelete(*cells(*list)[0]);
    EXPECT_EQ(shownNames(*list), std::vector<std::string>{"b"});
    EXPECT_FALSE(std::filesystem::exists(localFolder() / "a.problemlist"));
    EXPECT_TRUE(list->problemEditing());

    tapDelete(*cells(*list)[0]);
    EXPECT_TRUE(shownNames(*list).empty());
    EXPECT_FALSE(list->problemEditing());
    EXPECT_EQ(list->topRightButton()->currentTitle(), "Edit");

    makeSet(localFolder(), "c.problemlist", "z\n");
    store->loadDocumentURLs();
    tapButton(list->topRightButton());
    tapOn(*cells(*list)[0]);
    const auto set = current<ProblemListViewController>();
    ASSERT_TRUE(set);
    EXPECT_EQ(set->textField()->text(), "c");
}

// Mend: only the list opened from home listened, so a later list showed an old order while the store
// changed, and a cell's row could name another set.
TEST_F(MasterList, EveryListListensAndACellDeletesTheSetItShows) {
    makeSet(localFolder(), "b.problemlist", "x\n");
    makeSet(localFolder(), "c.problemlist", "y\n");
    const std::shared_ptr<MasterListViewController> list = openProblemSets();
    tapOn(*cells(*list)[0]);
    tapButton(current<ProblemListViewController>()->homeButton());
    const auto later = current<MasterListViewController>();
    ASSERT_NE(later, list);
    EXPECT_EQ(store->delegate(), std::static_pointer_cast<QVDocumentListener>(later));
    makeSet(localFolder(), "a.problemlist", "z\n");
    store->loadDocumentURLs();
    EXPECT_EQ(shownNames(*later), (std::vector<std::string>{"a", "b", "c"}));

    // The store changes while nobody listens: the cells keep showing what they showed, and each deletes
    // its own set; one already gone deletes nothing.
    store->setDelegate({});
    std::filesystem::remove(localFolder() / "a.problemlist");
    makeSet(localFolder(), "0.problemlist", "w\n");
    store->loadDocumentURLs();
    tapButton(later->topRightButton());
    const auto shown = cells(*later);
    ASSERT_EQ(shownNames(*later), (std::vector<std::string>{"0", "b", "c"}));
    std::filesystem::remove(localFolder() / "0.problemlist");
    store->loadDocumentURLs();
    tapDelete(*shown[0]);
    EXPECT_EQ(filesIn(localFolder()), (std::vector<std::string>{"b.problemlist", "c.problemlist"}));
    tapDelete(*shown[1]);
    EXPECT_EQ(filesIn(localFolder()), std::vector<std::string>{"c.problemlist"});
}

// Mend: the list of the device's sets went on showing a set deleted by another hand, and never showed
// one made there, until the game started again. A set another program makes or deletes joins or leaves
// the list shown, in the device's folder as in the cloud's.
TEST_F(MasterList, ASetMadeOrDeletedByAnotherProgramJoinsOrLeavesTheList) {
    for (const bool cloud : {false, true}) {
        SCOPED_TRACE(cloud ? "the cloud's folder" : "the device's folder");
        TearDown();
        SetUp();
        useCloud(cloud);
        setChoice({cloud, cloud, cloud});
        const std::shared_ptr<MasterListViewController> list = openProblemSets();
        const std::filesystem::path set = (cloud ? cloudFolder() : localFolder()) / "Theirs.problemlist";
        EXPECT_TRUE(shownNames(*list).empty());
        ASSERT_TRUE(documents::testing::writeInAnotherProcess(set, "x + 1\n"));
        wait(documents::MetadataQuery::kPollInterval);
        EXPECT_EQ(shownNames(*list), std::vector<std::string>{"Theirs"});
        std::filesystem::remove(set);
        wait(documents::MetadataQuery::kPollInterval);
        EXPECT_TRUE(shownNames(*list).empty());
    }
}

// Mends: once its folder went (removed, unmounted) the list of sets stayed empty until the game started
// again, whatever was put back; with the device's folder replaced while shown, sets made in the new one
// never joined; the window gaining the focus while the folder was away made it again, empty, so the one
// moved back landed inside it and its sets were never listed; and a file put in its place left the sets
// listed. The list empties when the folder goes, whatever takes its place, the game leaving the place
// free, and shows the sets of the folder there again within a moment, and those made in it later.
TEST_F(MasterList, TheListFollowsItsFolderWhenItGoesAndComesBack) {
    enum class Away { Removed, FileInItsPlace, ReplacedAtOnce };
    struct Case {
        const char* name;
        bool cloud;
        bool wholeCloud; // the cloud folder itself goes, not only its "ProblemLists"
        Away away;
        bool refocused; // the window gains the focus while the folder is away
        std::vector<std::string> back, later; // listed once it is back, and once c is made in it
    };
    const Case cases[] = {
        {"the device's folder removed, then a copy put back", false, false, Away::Removed, false, {"a"}, {"a", "c"}},
        {"the device's folder replaced by another", false, false, Away::ReplacedAtOnce, false, {"a", "b"},
         {"a", "b", "c"}},
        {"the cloud folder removed, then a copy put back", true, true, Away::Removed, false, {"a"}, {"a", "c"}},
        {"the device's folder away while the window is focused again", false, false, Away::Removed, true, {"a"},
         {"a", "c"}},
        {"the cloud folder away while the window is focused again", true, true, Away::Removed, true, {"a"},
         {"a", "c"}},
        {"a file in the device's folder's place", false, false, Away::FileInItsPlace, true, {"a"}, {"a", "c"}},
        {"a file in the place of the cloud's folder of sets", true, false, Away::FileInItsPlace, true, {"a"},
         {"a", "c"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        TearDown();
        SetUp();
        useCloud(test.cloud);
        setChoice({test.cloud, test.cloud, test.cloud});
        const std::filesystem::path sets = test.cloud ? cloudFolder() : localFolder();
        const std::filesystem::path gone = test.wholeCloud ? sets.parent_path() : sets;
        const std::filesystem::path backup = root.path() / "backup";
        makeSet(sets, "a.problemlist", "x\n");
        const std::shared_ptr<MasterListViewController> list = openProblemSets();
        ASSERT_EQ(shownNames(*list), std::vector<std::string>{"a"});
        std::filesystem::copy(gone, backup, std::filesystem::copy_options::recursive);
        if (test.away == Away::ReplacedAtOnce) {
            makeSet(backup / sets.lexically_relative(gone), "b.problemlist", "y\n");
            std::filesystem::rename(gone, root.path() / "aside");
            std::filesystem::rename(backup, gone);
        } else {
            std::filesystem::remove_all(gone);
            if (test.away == Away::FileInItsPlace) {
                ASSERT_TRUE(core::writeFileAtomically(gone, "not a folder").ok());
            }
            wait(documents::MetadataQuery::kPollInterval);
            if (test.refocused) {
                host->application().becomeActive();
                wait(documents::MetadataQuery::kPollInterval);
            }
            EXPECT_TRUE(shownNames(*list).empty());
            EXPECT_EQ(std::filesystem::is_regular_file(gone), test.away == Away::FileInItsPlace);
            EXPECT_FALSE(std::filesystem::is_directory(gone));
            std::filesystem::remove(gone);
            std::filesystem::copy(backup, gone, std::filesystem::copy_options::recursive);
        }
        wait(documents::MetadataQuery::kPollInterval);
        EXPECT_EQ(shownNames(*list), test.back);
        ASSERT_TRUE(documents::testing::writeInAnotherProcess(sets / "c.problemlist", "z\n"));
        wait(documents::MetadataQuery::kPollInterval);
        EXPECT_EQ(shownNames(*list), test.later);
    }
}

} // namespace
} // namespace zm
