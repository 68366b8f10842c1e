/*
 * Exercises the telemetry store TMDB against a real SQLite file in a temporary data root. It
 * covers how the file is named, how sessions, events and device keys are written, read back and
 * deleted, and how failures surface: a dropped table, a full disk, another connection's lock, an
 * open statement. It also covers how a damaged or unusable store is set aside with its readable
 * records carried into a fresh one. Every test uses the TMDBTest fixture, which points the shared
 * file locations at a temporary folder, installs a manual clock and a bundle identifier, and
 * restores the earlier locations afterwards. Several tests open the file with raw SQLite or fork
 * processes to act as other games sharing it.
 */
#include "analytics/TMDB.h"

#include "analytics/TMRecords.h"
#include "platform/core/FileLocations.h"
#include "platform/core/Files.h"
#include "platform/core/InfoPlist.h"
#include "platform/core/Log.h"
#include "analytics/TmClock.h"
#include "platform/core/ManualClock.h"
#include "platform/core/TemporaryFolder.h"
#include "platform/core/testsupport/TestFiles.h"

#include <sqlite3.h>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <thread>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace zm {
namespace {

// Members are built in declaration order, so `previous` is captured before anything changes the
// shared locations and `store` comes last. The tests still expect the store's file under the
// temporary root, although SetUp installs that root only after construction.
class TMDBTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Everything but the resources location moves under the temporary root, so no test writes
        // into a real data folder.
        core::FileLocations::setShared(core::FileLocations::underRoot(root.path(), previous.resources));
    }
    // Puts back the locations captured at construction, so later tests see the shared locations as
    // they were.
    void TearDown() override { core::FileLocations::setShared(previous); }

    // Every event carries session S1 and delta 2.5, values the read-back test compares against;
    // only the name varies.
    std::shared_ptr<TMEvent> event(const std::string& name) {
        return std::make_shared<TMEvent>("zembrixgames", "Ab3dE6gH",
                                         core::Dictionary{{"sessionId", "S1"}, {"name", name}, {"delta", 2.5}});
    }

    // The store of `secret` as a game leaves it: its device key, a session and two events waiting; with
    // `logOnly`, all of it only in the write-ahead log (the game was killed, or another still runs).
    // Answers the events' identities.
    std::vector<std::string> leaveWaitingRecords(const std::string& secret, bool logOnly = false) {
        // A store of its own, so the caller picks the secret and each case gets a separate file.
        TMDB original("zembrixgames", secret);
        // Written before any event, so the key is in the store whatever the caller later breaks;
        // tests expect exactly this one key back.
        original.setDeviceKeys({TmDeviceKey("TMID", "KEPT", "", true)});
        TMSession waiting("zembrixgames", secret);
        EXPECT_TRUE(waiting.writeToDatabase(original));
        std::vector<std::string> identities;
        for (const char* name : {"newUser", "iPad"}) {
            auto stored = event(name);
            EXPECT_TRUE(stored->writeToDatabase(original));
            identities.push_back(stored->recordId());
        }
        // SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE stops the checkpoint SQLite would run when `original`
        // closes on return, so every row stays in the -wal file and never reaches the main file.
        if (logOnly)
            sqlite3_db_config(original.connection(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        // In write order, which is the row order events() reads back, so callers compare vectors
        // directly.
        return identities;
    }

    static void execute(TMDB& store, const char* sql) {
        // An ASSERT inside a helper only returns from the helper; the test is marked failed but
        // the caller goes on.
        ASSERT_EQ(sqlite3_exec(store.connection(), sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    }

    // Captured first, before SetUp replaces the shared locations.
    const core::FileLocations previous = core::FileLocations::shared();
    core::TemporaryFolder root;
    // Shared with analyticsClock, so a test can read the same date the store is given.
    std::shared_ptr<core::ManualClock> clock = std::make_shared<core::ManualClock>();
    ScopedTmClock analyticsClock{clock};
    // The bundle identifier is part of the store's file name, as the first test shows.
    core::ScopedInfoDictionary bundle{{{"CFBundleIdentifier", "com.zembrix.algebra"}}};
    TMDB store{"zembrixgames", "Ab3dE6gH"};
};

// The folder appears only with the first write, not with constructing the store.
TEST_F(TMDBTest, TheFirstWriteMakesFolderAndFileNamedBySecretAndBundle) {
    const auto folder = root.path() / "Library" / "Application Support";
    TMSession session("zembrixgames", "Ab3dE6gH");
    EXPECT_FALSE(std::filesystem::exists(folder));
    ASSERT_TRUE(session.writeToDatabase(store));
    // A positive row id marks a stored record; a failed write leaves it at 0, as
    // AFailedWriteKeepsRowIdZero shows.
    EXPECT_GT(session.rowId(), 0);
    // SHA-1 of "Ab3dE6gHcom.zembrix.algebra".
    EXPECT_EQ(store.filePath(), folder / "Telemetry_c35d90f8fcebe86c508f9f959079a527e9697278.sqlite");
    EXPECT_TRUE(std::filesystem::exists(store.filePath()));

    const std::string name = store.filePath().filename();
    // Only the secret differs from the fixture's store.
    EXPECT_NE(TMDB("zembrixgames", "other").filePath().filename(), name);
    core::ScopedInfoDictionary otherBundle({{"CFBundleIdentifier", "org.example.game"}});
    // Same secret, but the bundle identifier now in scope is another, so the name must differ.
    EXPECT_NE(TMDB("zembrixgames", "Ab3dE6gH").filePath().filename(), name);
}

// Rows inserted with raw SQL, past the record classes, show how the reader fills NULL columns and
// reads large serials.
TEST_F(TMDBTest, StoredRecordsComeBackInRowOrderWithDefaultsForEmptyColumns) {
    auto first = event("newUser");
    first->setArguments(R"({"a":1})");
    ASSERT_TRUE(first->writeToDatabase(store));
    TMSession session("zembrixgames", "Ab3dE6gH");
    session.setSessionId("S1");
    ASSERT_TRUE(session.writeToDatabase(store));
    // A NULL args column, expected back as "{}".
    execute(store, "INSERT INTO events(sid, name, args, delta_t, unix_t) VALUES('S1', 'iPad', NULL, 1, 5)");
    // Serial 1099511627776 is 2^40, so reading it back checks that row ids are read as 64-bit
    // values.
    execute(store, "INSERT INTO events(serial, sid, name, args, delta_t, unix_t) VALUES(1099511627776, 'S2', 'big', '{}', 0, 6)");
    // NULL os_version and app_version are expected back as "unknown".
    execute(store, "INSERT INTO sessions(sid, os_version, app_version, unix_t) VALUES('S3', NULL, NULL, 7)");

    const auto events = store.events();
    // The written event and the two raw inserts, in serial order: the raw insert without a serial
    // takes max+1, so 2, and then 2^40.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0]->rowId(), first->rowId());
    EXPECT_EQ(events[0]->name(), "newUser");
    EXPECT_EQ(events[0]->arguments(), R"({"a":1})");
    EXPECT_EQ(events[0]->delta(), 2.5);
    EXPECT_EQ(events[0]->timestamp(), first->timestamp());
    EXPECT_EQ(events[0]->recordId(), first->recordId()) << "its identity stored with it";
    EXPECT_EQ(events[1]->arguments(), "{}") << "a NULL args column";
    EXPECT_EQ(events[2]->rowId(), int64_t{1} << 40) << "serials past 32 bits";

    const auto sessions = store.sessions();
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_EQ(sessions[0]->sessionId(), "S1");
    EXPECT_EQ(sessions[0]->appVersion(), session.appVersion());
    EXPECT_EQ(sessions[1]->osVersion(), "unknown");
    EXPECT_EQ(sessions[1]->appVersion(), "unknown");

    // Deletes by the record's own identity, so exactly one of the three rows goes.
    ASSERT_TRUE(first->deleteFromDatabase(store));
    EXPECT_EQ(store.events().size(), 2u);
}

// An events table in an older shape without an identity column must be given identities when read,
// and a second reader must see the same one.
TEST_F(TMDBTest, AStoreMadeBeforeEventsHadAnIdentityGivesItsRowsOneThatStays) {
    {
        // A raw connection, so the store's own setup never runs before the older table exists.
        sqlite3* older = nullptr;
        ASSERT_EQ(sqlite3_open(store.filePath().c_str(), &older), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(older,
                               "CREATE TABLE events (serial INTEGER PRIMARY KEY, sid VARCHAR(255) NOT NULL, name VARCHAR(32) "
                               "NOT NULL, args TEXT, delta_t FLOAT, unix_t FLOAT NOT NULL);"
                               "INSERT INTO events(sid, name, args, delta_t, unix_t) VALUES('S1', 'old', '{}', 1, 5);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(older);
    }
    const auto read = store.events();
    ASSERT_EQ(read.size(), 1u);
    // A second TMDB on the file reads the same identity, so it is kept in the file rather than
    // made anew on each reading.
    EXPECT_EQ(read[0]->recordId(), TMDB("zembrixgames", "Ab3dE6gH").events().at(0)->recordId());
    auto fresh = event("new");
    ASSERT_TRUE(fresh->writeToDatabase(store));
    // The new row follows the old one, at index 1, with the identity it was written with.
    EXPECT_EQ(store.events().at(1)->recordId(), fresh->recordId());
    EXPECT_NE(read[0]->recordId(), fresh->recordId());
    ASSERT_TRUE(read[0]->deleteFromDatabase(store));
    EXPECT_EQ(store.events().size(), 1u) << "deleted by the identity its reading made";
}

// Games on one data root share the store, and each reads back and sends what waits there. SQLite
// gives the number of a deleted row to the next row written.
TEST_F(TMDBTest, GamesSharingADataRootDeleteOnlyTheRecordsTheySent) {
    // Three store objects on one file act as three games.
    TMDB b("zembrixgames", "Ab3dE6gH");
    TMDB c("zembrixgames", "Ab3dE6gH");
    TMDB a("zembrixgames", "Ab3dE6gH");
    const auto sessionOf = [](const char* id) {
        auto session = std::make_shared<TMSession>("zembrixgames", "Ab3dE6gH");
        session->setSessionId(id);
        return session;
    };
    // B stores its records and sends them; their answers are slow to come.
    const auto bSession = sessionOf("B");
    ASSERT_TRUE(bSession->writeToDatabase(b));
    std::vector<std::shared_ptr<TMEvent>> bEvents;
    for (const char* name : {"b1", "b2", "b3"}) {
        bEvents.push_back(event(name));
        ASSERT_TRUE(bEvents.back()->writeToDatabase(b));
    }
    // C starts, sends what waits, and deletes it.
    for (const auto& session : c.sessions())
        ASSERT_TRUE(session->deleteFromDatabase(c));
    // C deletes everything, leaving the table empty and B's row numbers free.
    for (const auto& waiting : c.events())
        ASSERT_TRUE(waiting->deleteFromDatabase(c));
    // A, without the service, stores its own under the numbers freed.
    const auto aSession = sessionOf("A");
    // Without AUTOINCREMENT SQLite gives a new row max(rowid)+1, which is 1 in an empty table, so
    // A's rows take the numbers B's had.
    ASSERT_TRUE(aSession->writeToDatabase(a));
    std::vector<std::string> aEvents;
    for (const char* name : {"a1", "a2"}) {
        auto stored = event(name);
        ASSERT_TRUE(stored->writeToDatabase(a));
        aEvents.push_back(stored->recordId());
    }
    ASSERT_EQ(aSession->rowId(), bSession->rowId()) << "the fixture needs the numbers reused";
    // B's answers arrive.
    ASSERT_TRUE(bSession->deleteFromDatabase(b));
    for (const auto& sent : bEvents)
        ASSERT_TRUE(sent->deleteFromDatabase(b));

    const auto sessions = a.sessions();
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0]->sessionId(), "A");
    std::vector<std::string> left;
    for (const auto& stored : a.events())
        left.push_back(stored->recordId());
    // A's two events remain, in the order written.
    EXPECT_EQ(left, aEvents);
}

TEST_F(TMDBTest, AFailedWriteKeepsRowIdZero) {
    // The tables are made first, so the drop has something to remove and the write then fails.
    ASSERT_TRUE(store.eventReady());
    execute(store, "DROP TABLE events");
    auto lost = event("lost");
    EXPECT_FALSE(lost->writeToDatabase(store));
    EXPECT_EQ(lost->rowId(), 0);
}

TEST_F(TMDBTest, AFullDiskIsSaidAlsoBeforeTheStoreHasItsTables) {
    ASSERT_TRUE(store.open());
    // No room for a page past the file's first.
    execute(store, "PRAGMA max_page_count = 1");
    const core::LogCapture log;
    TMSession lost("zembrixgames", "Ab3dE6gH");
    EXPECT_FALSE(lost.writeToDatabase(store));
    // A second failure of the same kind must not add a message.
    EXPECT_FALSE(event("lost")->writeToDatabase(store));
    const auto said = log.messages();
    ASSERT_EQ(said.size(), 1u) << "said once";
    EXPECT_NE(said[0].find("cannot be written (database or disk is full)"), std::string::npos) << said[0];
}

// How long the calling thread has stood ready to run while others had the processors, from its
// scheduler statistics.
std::chrono::nanoseconds keptFromAProcessor() {
    // Linux gives three numbers here: nanoseconds on a processor, nanoseconds runnable but waiting
    // on a run queue, and timeslices run.
    std::ifstream schedule("/proc/thread-self/schedstat");
    long long ran = 0;
    long long kept = 0;
    // If the file cannot be read, both stay 0 and the measure is plain elapsed time.
    schedule >> ran >> kept;
    return std::chrono::nanoseconds(kept);
}

// Another program's hold costs a wait of half a second of real time, however long each nap of it takes
// (a loaded machine, a thread's timer slack). The wait is taken on the thread's own account: the time
// the machine's load kept it from a processor, which the wait also counts, is no time it chose to take.
TEST_F(TMDBTest, AWaitForAnotherProgramsHoldIsMeasuredNotCountedInNaps) {
    // The tables are made before the other connection takes the write lock.
    ASSERT_TRUE(store.eventReady());
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(store.filePath().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, so every write through the store finds the
    // database busy until COMMIT.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::chrono::steady_clock::duration waited{};
    std::thread writer([&] {
        prctl(PR_SET_TIMERSLACK, 100'000'000UL); // each nap of 5 ms lasts up to 105 ms
        const auto began = std::chrono::steady_clock::now();
        // Read on the writer thread itself, since the statistics are per thread.
        const auto keptBefore = keptFromAProcessor();
        EXPECT_FALSE(event("held")->writeToDatabase(store));
        // Elapsed time less the time runnable but not running: what the store's own waiting took.
        waited = std::chrono::steady_clock::now() - began - (keptFromAProcessor() - keptBefore);
    });
    writer.join();
    // Released only after the writer has given up.
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The failed write is expected to leave busy() true.
    EXPECT_TRUE(store.busy());
    // A hundred naps would take ten seconds.
    EXPECT_LT(waited, std::chrono::seconds(3));
}

TEST_F(TMDBTest, DeviceKeysAreReplacedWholeAndAnEmptySetStillCommits) {
    // Only the first key is marked canonical; the second has no signature and the default flag.
    store.setDeviceKeys({TmDeviceKey("TMID", "A", "sig", true), TmDeviceKey("IDFV", "B")});
    auto keys = store.deviceKeys();
    ASSERT_EQ(keys.size(), 2u);
    const auto canonical = std::find_if(keys.begin(), keys.end(), [](const TmDeviceKey& k) { return k.canonical(); });
    ASSERT_NE(canonical, keys.end());
    // The test expects the stored canonical key to equal one made without signature or flag.
    EXPECT_EQ(*canonical, TmDeviceKey("TMID", "A"));
    // An empty set removes every stored key and must still end its transaction.
    store.setDeviceKeys({});
    EXPECT_TRUE(store.deviceKeys().empty());
    // sqlite3_get_autocommit answers 1 only when no transaction is open on the connection.
    EXPECT_EQ(sqlite3_get_autocommit(store.connection()), 1) << "no transaction left open";
}

TEST_F(TMDBTest, RowsDatedBefore1970OrAfterNowAreCorrupted) {
    // Now, an hour ago, one second past now, and before 1970: only the first two count as sound.
    const double now = clock->date().secondsSince1970;
    const struct {
        double timestamp;
        bool corrupted;
    } cases[] = {{now, false}, {now - 3600, false}, {now + 1, true}, {-1, true}};
    for (const auto& test : cases) {
        // A separate secret, removed after each case, so one case's row never reaches the next.
        TMDB fresh("zembrixgames", "case");
        auto stamped = event("x");
        stamped->setTimestamp(test.timestamp);
        ASSERT_TRUE(stamped->writeToDatabase(fresh));
        EXPECT_EQ(fresh.isCorrupted(), test.corrupted) << test.timestamp - now;
        ASSERT_TRUE(fresh.remove());
    }
    // With no rows at all there is nothing to judge, so the store is not corrupted.
    EXPECT_FALSE(store.isCorrupted()) << "an empty store";
}

// An unfinished statement keeps the connection open, so removal fails and leaves file and
// connection alone. Once it is finalized, removal succeeds and also closes `other`, a second store
// on the same file.
TEST_F(TMDBTest, RemovingNeedsTheConnectionToCloseAndClosesEveryStoreOnTheFile) {
    ASSERT_TRUE(event("x")->writeToDatabase(store));
    TMDB other("zembrixgames", "Ab3dE6gH");
    ASSERT_TRUE(other.eventReady());
    sqlite3_stmt* busy = nullptr;
    // A prepared statement not yet finalized makes closing the connection fail with SQLITE_BUSY.
    ASSERT_EQ(sqlite3_prepare_v2(store.connection(), "SELECT 1", -1, &busy, nullptr), SQLITE_OK);
    EXPECT_FALSE(store.remove());
    EXPECT_TRUE(std::filesystem::exists(store.filePath()));
    EXPECT_TRUE(store.connection());
    sqlite3_finalize(busy);
    EXPECT_TRUE(store.remove());
    EXPECT_FALSE(std::filesystem::exists(store.filePath()));
    EXPECT_FALSE(other.connection());
}

TEST_F(TMDBTest, TwoProcessesWritingOneFileAtOnceLoseNoRow) {
    // The parent makes file and tables before forking; each child opens a TMDB of its own, since
    // an SQLite connection must not be used across fork.
    ASSERT_TRUE(store.eventReady());
    constexpr int kRows = 300;
    std::vector<pid_t> writers;
    for (int process = 0; process < 2; ++process) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            TMDB own("zembrixgames", "Ab3dE6gH");
            int written = 0;
            for (int i = 0; i < kRows; ++i)
                written += event("row")->writeToDatabase(own);
            own.close();
            // _exit ends the child without unwinding, so the copied fixture's destructors, the
            // temporary folder's among them, never run in the child.
            _exit(written == kRows ? 0 : 1);
        }
        writers.push_back(pid);
    }
    for (const pid_t pid : writers) {
        int status = 0;
        waitpid(pid, &status, 0);
        // A child fails unless it exited normally with status 0, meaning all 300 writes succeeded.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(store.events().size(), 2u * kRows);
}

TEST_F(TMDBTest, ADamagedFileIsSetAsideAndAFreshOneKeepsTheDeviceKey) {
    const struct {
        const char* damage;
        std::function<void(std::string&)> apply;
    } cases[] = {
        {"truncated", [](std::string& bytes) { bytes.resize(bytes.size() / 2); }},
        {"zeroed", [](std::string& bytes) { std::fill(bytes.begin(), bytes.end(), '\0'); }},
        {"random", [](std::string& bytes) {
             // Seed 7 makes the same bytes on every run.
             std::mt19937 random(7);
             for (char& byte : bytes)
                 byte = static_cast<char>(random());
         }},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.damage);
        TMDB original("zembrixgames", test.damage);
        original.setDeviceKeys({TmDeviceKey("TMID", "KEPT", "", true)});
        // Enough rows that the device key's page comes first and the events' pages after it.
        for (int i = 0; i < 200; ++i)
            ASSERT_TRUE(event("e" + std::to_string(i))->writeToDatabase(original));
        const auto path = original.filePath();
        ASSERT_TRUE(original.close());
        sqlite3* connection = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &connection), SQLITE_OK);
        // A TRUNCATE checkpoint moves every row from the write-ahead log into the main file and
        // empties the log, so the damage reaches all the data.
        sqlite3_exec(connection, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
        sqlite3_close(connection);
        auto bytes = core::readTestFile(path).value();
        test.apply(bytes);
        ASSERT_TRUE(core::writeFileAtomically(path, bytes));

        // Same secret, same path: the store finds the file damaged, renames it FILE.unreadable and
        // starts fresh.
        TMDB reopened("zembrixgames", test.damage);
        auto fresh = event("fresh");
        ASSERT_TRUE(fresh->writeToDatabase(reopened)) << "a fresh store takes new records";
        EXPECT_EQ(reopened.events().size(), 1u);
        auto aside = path;
        aside += ".unreadable";
        ASSERT_TRUE(std::filesystem::exists(aside));
        EXPECT_EQ(core::readTestFile(aside).value(), bytes) << "the damaged file is kept as it was";
        // Only the truncated file keeps its first half, where the device key's page lies; zeroed
        // or random bytes leave no key to read.
        if (std::string(test.damage) == "truncated") {
            EXPECT_EQ(reopened.deviceKeys(), (std::vector<TmDeviceKey>{TmDeviceKey("TMID", "KEPT")}));
        }
    }
}

// The pages a truncated file lost read as rows of nothing, or of scraps: no records the kit wrote.
TEST_F(TMDBTest, ATruncatedStoreCarriesOverOnlyTheRecordsItHeld) {
    std::set<std::string> sessionIds, identities;
    std::filesystem::path path;
    {
        TMDB original("zembrixgames", "original");
        for (int i = 0; i < 50; ++i) {
            TMSession session("zembrixgames", "original");
            ASSERT_TRUE(session.writeToDatabase(original));
            sessionIds.insert(session.sessionId());
            for (int j = 0; j < 3; ++j) {
                auto stored = event("e");
                stored->setSessionId(session.sessionId());
                ASSERT_TRUE(stored->writeToDatabase(original));
                identities.insert(stored->recordId());
            }
        }
        path = original.filePath();
    }
    const std::string whole = core::readTestFile(path).value();
    size_t leftOut = 0;
    // Cuts at half, 70% and 90% of the file, each under a secret of its own so each gets a
    // separate file.
    for (const double kept : {0.5, 0.7, 0.9}) {
        SCOPED_TRACE(kept);
        const std::string secret = "kept " + std::to_string(kept);
        // For a file of 100 000 bytes, 0.7 cuts at byte 70 000.
        const size_t cut = static_cast<size_t>(static_cast<double>(whole.size()) * kept);
        // A throwaway TMDB names the path; the cut bytes go there before any store in this process
        // opens it.
        ASSERT_TRUE(core::writeFileAtomically(TMDB("zembrixgames", secret).filePath(), whole.substr(0, cut)));
        const core::LogCapture log;
        TMDB reopened("zembrixgames", secret);
        for (const auto& session : reopened.sessions())
            EXPECT_TRUE(sessionIds.contains(session->sessionId())) << session->sessionId();
        for (const auto& stored : reopened.events()) {
            EXPECT_TRUE(identities.contains(stored->recordId())) << stored->recordId();
            EXPECT_TRUE(sessionIds.contains(stored->sessionId())) << stored->sessionId();
            EXPECT_EQ(stored->name(), "e");
        }
        const auto said = log.messages();
        ASSERT_EQ(said.size(), 1u);
        // The log gives the count as "; N rows its damaged pages cannot vouch for are left out".
        const size_t counted = said[0].find(" rows its damaged pages cannot vouch for are left out");
        if (counted != std::string::npos)
            leftOut += std::stoul(said[0].substr(said[0].rfind("; ", counted) + 2));
    }
    // Summed over all three cuts, so at least one cut must have left rows out.
    EXPECT_GT(leftOut, 0u) << "the fixture needs pages that read as rows of nothing";
}

TEST_F(TMDBTest, StoresThatWouldNeverHealAreSetAsideWithEveryRecordThatCanBeRead) {
    const struct {
        const char* shape;
        std::function<void(const std::filesystem::path&)> make;
        size_t sessions, events; // carried over
        bool deviceKey;
    } cases[] = {
        {"a log that is a folder", [](const auto& path) { std::filesystem::create_directory(path.string() + "-wal"); }, 1, 2, true},
        {"a log that cannot be opened",
         [](const auto& path) { std::filesystem::create_symlink("missing/folder/log", path.string() + "-wal"); }, 1, 2, true},
        {"shared memory that is a folder", [](const auto& path) { std::filesystem::create_directory(path.string() + "-shm"); }, 1, 2,
         true},
        {"a table of the store's name in another shape",
         [](const auto& path) {
             sqlite3* other = nullptr;
             ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
             // A table named events with one column, in a shape not the store's: no events can be
             // carried, but the session and key still can.
             EXPECT_EQ(sqlite3_exec(other, "DROP TABLE events; CREATE TABLE events (x TEXT)", nullptr, nullptr, nullptr), SQLITE_OK);
             sqlite3_close(other);
         },
         1, 0, true},
        {"a folder in its place",
         [](const auto& path) {
             std::filesystem::remove(path);
             // A folder holding another folder stands where the file was, so no session, event or
             // key remains to carry over.
             std::filesystem::create_directories(path / "inside");
         },
         0, 0, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.shape);
        // Each shape under its own secret, so each case has a separate file and set-aside name.
        std::vector<std::string> identities = leaveWaitingRecords(test.shape);
        const std::filesystem::path path = TMDB("zembrixgames", test.shape).filePath();
        test.make(path);

        const core::LogCapture log;
        TMDB reopened("zembrixgames", test.shape);
        auto fresh = event("fresh");
        ASSERT_TRUE(fresh->writeToDatabase(reopened)) << "a fresh store takes new records";
        EXPECT_EQ(reopened.sessions().size(), test.sessions);
        std::vector<std::string> carried;
        for (const auto& stored : reopened.events())
            carried.push_back(stored->recordId());
        // Keeps the first test.events identities, both or none, then adds the fresh event's, which
        // is expected last.
        identities.resize(test.events);
        identities.push_back(fresh->recordId());
        EXPECT_EQ(carried, identities) << "the events that could be read, each still itself";
        EXPECT_EQ(reopened.deviceKeys().size(), test.deviceKey ? 1u : 0u);
        auto aside = path;
        aside += ".unreadable";
        EXPECT_TRUE(std::filesystem::exists(aside));
        const auto said = log.messages();
        // Exactly one line says the store cannot be used, whatever the shape.
        EXPECT_EQ(std::count_if(said.begin(), said.end(), [](const std::string& line) { return line.find("cannot be used") != std::string::npos; }), 1)
            << (said.empty() ? "" : said.front());
    }
}

// A game killed, or another still running, leaves its last records in the write-ahead log alone.
// SQLite opens the shared memory and the rollback journal beside the store too: a FIFO there would
// hold it for ever.
TEST_F(TMDBTest, RecordsOnlyInTheLogAreCarriedOverPastACompanionThatCannotServe) {
    // mkfifo makes the companion a named pipe readable and writable only by its owner.
    const auto fifo = [](const auto& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); };
    const struct {
        const char* shape;
        const char* suffix;
        std::function<void(const std::filesystem::path&)> make;
        bool linked = false; // the store a link to the file, which has the companion beside it
    } cases[] = {
        {"shared memory that is a folder", "-shm", [](const auto& file) { std::filesystem::create_directory(file); }},
        {"shared memory that is a link to nowhere", "-shm",
         [](const auto& file) { std::filesystem::create_symlink("missing/folder/shm", file); }},
        {"a journal that is a FIFO", "-journal", fifo},
        {"a journal that is a folder", "-journal", [](const auto& file) { std::filesystem::create_directory(file); }},
        {"a journal that is a FIFO, beside the file the store's link leads to", "-journal", fifo, true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.shape);
        // With logOnly every record is only in the -wal file, so carrying them over means reading
        // the log.
        const std::vector<std::string> identities = leaveWaitingRecords(test.shape, /*logOnly=*/true);
        const std::filesystem::path name = TMDB("zembrixgames", test.shape).filePath();
        std::filesystem::path path = name;
        // Moves file and companions to another folder and puts a link at the usual name, so the
        // companion to break sits beside the link's target.
        if (test.linked) {
            path = name.parent_path() / "elsewhere" / name.filename();
            std::filesystem::create_directory(path.parent_path());
            std::error_code absent; // the shared memory may have gone with the last connection
            for (const char* suffix : {"", "-wal", "-shm"})
                std::filesystem::rename(name.string() + suffix, path.string() + suffix, absent);
            std::filesystem::create_symlink(path, name);
        }
        const std::filesystem::path companion = path.string() + test.suffix;
        // The log must hold the records, or the case would pass without reading it.
        ASSERT_GT(std::filesystem::file_size(path.string() + "-wal"), 0u);
        // Whatever SQLite left under that name goes first, so the broken companion can take it.
        std::filesystem::remove(companion);
        test.make(companion);

        const core::LogCapture log;
        TMDB reopened("zembrixgames", test.shape);
        EXPECT_EQ(reopened.sessions().size(), 1u);
        std::vector<std::string> carried;
        for (const auto& stored : reopened.events())
            carried.push_back(stored->recordId());
        EXPECT_EQ(carried, identities);
        EXPECT_EQ(reopened.deviceKeys().size(), 1u);
        const auto said = log.messages();
        ASSERT_EQ(said.size(), 1u);
        // The one message also tells what is carried over.
        EXPECT_NE(said[0].find("its 1 waiting sessions and 2 events go on"), std::string::npos) << said[0];
        auto aside = companion;
        // Expected beside the target as FILE.unreadable followed by the suffix, for example
        // X.sqlite.unreadable-journal.
        aside.replace_filename(path.filename().string() + ".unreadable" + test.suffix);
        // symlink_status does not follow the link, so a link to nowhere still counts as present.
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(aside)))
            << "the companion went with the store, out of the fresh one's way";
    }
}

TEST_F(TMDBTest, AStoreThatCannotBeSetAsideIsSaidOnce) {
    const auto path = store.filePath();
    // A folder where the file goes makes the store unusable.
    std::filesystem::create_directory(path);
    // Every name a copy may take is taken.
    ASSERT_TRUE(core::writeFileAtomically(path.string() + ".unreadable", "x"));
    // With FILE.unreadable and .unreadable.2 through .unreadable.100 all taken, no name is left to
    // set the store aside under.
    for (int number = 2; number <= 100; ++number)
        ASSERT_TRUE(core::writeFileAtomically(path.string() + ".unreadable." + std::to_string(number), "x"));
    const core::LogCapture log;
    // Three stores in turn each fail to write, yet the message must appear once across all of
    // them.
    for (int attempt = 0; attempt < 3; ++attempt) {
        TMDB again("zembrixgames", "Ab3dE6gH");
        EXPECT_FALSE(event("x")->writeToDatabase(again));
    }
    const auto said = log.messages();
    EXPECT_EQ(std::count_if(said.begin(), said.end(), [](const std::string& line) { return line.find("cannot be set aside") != std::string::npos; }), 1);
}

} // namespace
} // namespace zm
