/*
 * Tests of MetadataQuery against a real temporary folder, with a manual clock so that time moves
 * only when a test advances it. Each test makes files, starts a query through startQuery, changes
 * the tree in this process, in a forked one or by moving whole folders, then lets the watch be
 * looked at by advancing the clock one poll interval or calling poll(). settle() then runs the
 * file queue and the main loop until both are idle, so the search and its report have landed. What
 * the handler heard last is compared as sorted paths below the scope.
 */
#include "platform/core/ManualClock.h"
#include "platform/core/TemporaryFolder.h"
#include "platform/documents/FileOperations.h"
#include "platform/documents/MetadataQuery.h"
#include "platform/documents/testing/DocumentTesting.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace documents {
namespace {

class MetadataQueryTest : public ::testing::Test {
protected:
    // Both queues are needed: a search runs on the file queue, posts its report to the main loop,
    // and that report may queue another search when it finds a folder not yet watched.
    void settle() { testing::settle(loop); }

    void make(const std::filesystem::path& relative) {
        // The parent folders are made first, so a nested path such as
        // "ProblemLists/deeper/g.problemlist" needs no setup; the contents do not matter, only the
        // name's suffix.
        std::filesystem::create_directories((scope.path() / relative).parent_path());
        std::ofstream(scope.path() / relative) << "x";
    }

    // The results heard last, by path below the scope, hidden ones marked with "(hidden)".
    std::vector<std::string> heard() const {
        std::vector<std::string> names;
        for (const MetadataQuery::Item& item : results) {
            // For example, scope/ProblemLists/a.problemlist becomes "ProblemLists/a.problemlist".
            std::string name = std::filesystem::relative(item.url, scope.path()).string();
            // An item whose hidden flag could not be read counts as not hidden.
            if (item.isHidden.value_or(false))
                name += " (hidden)";
            names.push_back(name);
        }
        // Sorted because the search reports files in directory iteration order, which is not
        // fixed.
        std::sort(names.begin(), names.end());
        return names;
    }

    std::shared_ptr<MetadataQuery> startQuery() {
        // The suffix is matched with ends_with, so case counts.
        auto query = MetadataQuery::create(scope.path(), ".problemlist");
        query->start([this](MetadataQuery::Event event, const std::vector<MetadataQuery::Item>& found) {
            events.push_back(event);
            results = found;
        });
        // Settled before returning, so the gathering report has arrived and `events` starts with
        // GatheringFinished.
        settle();
        return query;
    }

    core::MainLoop loop{std::make_shared<core::ManualClock>()};
    core::TemporaryFolder scope;
    std::vector<MetadataQuery::Event> events;
    std::vector<MetadataQuery::Item> results;
};

TEST_F(MetadataQueryTest, GatheringFindsTheMatchingFilesOutsideHiddenFolders) {
    // The expected cases: the hidden file .b is reported with its flag; D.PROBLEMLIST is left out
    // because the suffix match is case-sensitive; e.txt has another suffix; .versions is a hidden
    // folder and is not entered; deeper/g lies one level below ProblemLists and is found.
    for (const char* file : {"ProblemLists/a.problemlist", "ProblemLists/.b.problemlist", "c.problemlist",
                             "ProblemLists/D.PROBLEMLIST", "ProblemLists/e.txt", ".versions/f.problemlist",
                             "ProblemLists/deeper/g.problemlist"})
        make(file);
    const std::shared_ptr<MetadataQuery> query = startQuery();
    // The gathering also starts watching ProblemLists and deeper, which queues a second search.
    // That search finds the same items, so no Updated event follows.
    EXPECT_EQ(events, std::vector{MetadataQuery::Event::GatheringFinished});
    EXPECT_EQ(heard(), (std::vector<std::string>{"ProblemLists/.b.problemlist (hidden)", "ProblemLists/a.problemlist",
                                                 "ProblemLists/deeper/g.problemlist", "c.problemlist"}));
}

// ProblemLists does not exist when the query starts, so only the scope is watched until the child
// process makes the folder.
TEST_F(MetadataQueryTest, ChangesByAnotherProcessAreReportedAfterThePollInterval) {
    const std::shared_ptr<MetadataQuery> query = startQuery();
    EXPECT_TRUE(heard().empty());
    const std::filesystem::path folder = scope.path() / "ProblemLists";
    // Another program makes the folder and a set in it, then a second set.
    ASSERT_TRUE(testing::writeInAnotherProcess(folder / "x.problemlist", "1"));
    loop.advanceBy(core::fromSeconds(MetadataQuery::kPollInterval));
    settle();
    // The search finds the new folder and begins watching it, which lets the second file, written
    // in that folder, be seen below.
    EXPECT_EQ(heard(), std::vector<std::string>{"ProblemLists/x.problemlist"});
    ASSERT_TRUE(testing::writeInAnotherProcess(folder / "y.problemlist", "2"));
    query->poll();
    settle();
    EXPECT_EQ(heard(), (std::vector<std::string>{"ProblemLists/x.problemlist", "ProblemLists/y.problemlist"}));
    EXPECT_EQ(events.back(), MetadataQuery::Event::Updated);

    // A move out and a removal.
    ASSERT_TRUE(moveItemWithoutReplacing(folder / "x.problemlist", scope.path() / ".x.problemlist").ok());
    std::filesystem::remove(folder / "y.problemlist");
    query->poll();
    settle();
    EXPECT_EQ(heard(), std::vector<std::string>{".x.problemlist (hidden)"});
}

// Mend: once the folder searched went, its query found nothing more until the game started again,
// whatever was put back in its place. The results empty when it goes, and follow the folder that is
// there again, and what is made in it later.
TEST_F(MetadataQueryTest, TheResultsFollowTheFolderSearchedWhenItGoesAndComesBack) {
    // A second temporary folder outside the scope, so the backups and replacements are never part
    // of the tree searched.
    const core::TemporaryFolder beside;
    const std::filesystem::path backup = beside.path() / "backup";
    const std::filesystem::path other = beside.path() / "other";
    const auto removeIt = [&] {
        std::filesystem::copy(scope.path(), backup, std::filesystem::copy_options::recursive);
        std::filesystem::remove_all(scope.path());
    };
    const auto copyBack = [&] {
        std::filesystem::copy(backup, scope.path(), std::filesystem::copy_options::recursive);
    };
    const auto makeAnother = [&] { make("ProblemLists/b.problemlist"); };
    // `folder` moved aside and the other folder put in its place at once.
    const auto replace = [&](const std::filesystem::path& folder) {
        std::filesystem::rename(folder, backup);
        std::filesystem::rename(other, folder);
    };
    const auto replaceIt = [&] {
        std::filesystem::create_directories(other / "ProblemLists");
        std::ofstream(other / "ProblemLists" / "b.problemlist") << "y";
        replace(scope.path());
    };
    const auto replaceTheFolderInIt = [&] {
        std::filesystem::create_directories(other);
        std::ofstream(other / "b.problemlist") << "y";
        replace(scope.path() / "ProblemLists");
    };
    struct Case {
        const char* name;
        // `away` is empty for the replace cases, which go straight to `back`.
        std::function<void()> away, back; // the results looked at between the two
        std::vector<std::string> listed;
    };
    const Case cases[] = {
        {"removed, then a copy put back", removeIt, copyBack, {"ProblemLists/a.problemlist"}},
        {"removed, then made again with another set", removeIt, makeAnother, {"ProblemLists/b.problemlist"}},
        {"replaced by another at once", {}, replaceIt, {"ProblemLists/b.problemlist"}},
        {"the folder in it replaced by another at once",
         {},
         replaceTheFolderInIt,
         {"ProblemLists/b.problemlist"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Each case starts from scratch: the scope itself is removed too, and make() creates it
        // again.
        for (const std::filesystem::path& gone : {backup, other, scope.path()})
            std::filesystem::remove_all(gone);
        make("ProblemLists/a.problemlist");
        // A new query per case; the one from the previous iteration was destroyed when its pointer
        // went out of scope.
        const std::shared_ptr<MetadataQuery> query = startQuery();
        if (test.away) {
            test.away();
            query->poll();
            settle();
            // With the scope gone, opening it fails, the search collects no items, and an Updated
            // event carries empty results.
            EXPECT_TRUE(heard().empty());
        }
        test.back();
        loop.advanceBy(core::fromSeconds(MetadataQuery::kPollInterval));
        settle();
        EXPECT_EQ(heard(), test.listed);
        // A file made afterwards checks that the watch now follows the folder that came back, not
        // only the one that was there at start.
        make("ProblemLists/c.problemlist");
        query->poll();
        settle();
        std::vector<std::string> later = test.listed;
        later.push_back("ProblemLists/c.problemlist");
        EXPECT_EQ(heard(), later);
    }
}

TEST_F(MetadataQueryTest, AStoppedQueryReportsNothingMore) {
    const std::shared_ptr<MetadataQuery> query = startQuery();
    const size_t heardBefore = events.size();
    make("a.problemlist");
    // poll() queues a search for the new file; stop() then raises the generation, so that search's
    // report is dropped when it reaches the main loop.
    query->poll(); // a search is on its way
    query->stop();
    make("b.problemlist");
    // b is made after the watch was dropped, so advancing the clock a full second brings no search
    // for it.
    loop.advanceBy(core::fromSeconds(1));
    settle();
    EXPECT_EQ(events.size(), heardBefore);
    // stop() cleared the handler, which is what isStarted reads.
    EXPECT_FALSE(query->isStarted());
}

} // namespace
} // namespace documents
