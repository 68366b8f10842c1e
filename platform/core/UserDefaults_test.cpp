/*
 * Tests the UserDefaults store against a settings file in a temporary folder. Values saved with
 * synchronize come back in a new instance, and typed reads convert or give nothing. A save that
 * fails or is too large leaves the old file as it was, and damaged or unreadable files are moved
 * aside under numbered names. Leftover temporaries are cleared when a store opens, two processes
 * save at once without failing, and observers and the standard store behave as the last tests
 * show.
 */
#include "platform/core/DictionaryFile.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/TemporaryFolder.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/testsupport/FileSizeLimit.h"
#include "platform/core/testsupport/ProcessThreads.h"
#include "platform/core/testsupport/TestFiles.h"
#include "platform/core/testsupport/UnreadableFiles.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace core {
namespace {

// Each test gets its own TemporaryFolder, so files never carry over between tests; a few tests
// create the Preferences folder first because they put files there themselves.
class UserDefaultsTest : public ::testing::Test {
protected:
    std::filesystem::path file() const { return m_folder.path() / "Preferences" / "defaults.plist"; }

private:
    TemporaryFolder m_folder;
};

TEST_F(UserDefaultsTest, ValuesSurviveARestart) {
    {
        // The scope ends this instance before the reopen, so the second one reads only what
        // synchronize wrote.
        UserDefaults defaults(file());
        defaults.setBool(true, "firstRun");
        defaults.setInteger(3, "count");
        defaults.setFloat(0.6f, "parallaxPerc");
        defaults.setDouble(12.5, "clockwiseSpeed");
        defaults.setObject(Value("AlgebraTopicEquations"), "AlgebraTopicState");
        // A dictionary holding bytes checks that data survives inside a container.
        defaults.setObject(Value(Dictionary{{"AlgebraTopicCommutation", Bytes{1, 2, 3}}}), "statsKey");
        defaults.setObject(Value(Array{"en"}), "languages");
        ASSERT_TRUE(defaults.synchronize());
    }
    const UserDefaults reopened(file());
    EXPECT_TRUE(reopened.boolForKey("firstRun"));
    EXPECT_EQ(reopened.integerForKey("count"), 3);
    // Compared exactly: the float must come back bit for bit.
    EXPECT_EQ(reopened.floatForKey("parallaxPerc"), 0.6f);
    EXPECT_EQ(reopened.doubleForKey("clockwiseSpeed"), 12.5);
    EXPECT_EQ(reopened.stringForKey("AlgebraTopicState"), "AlgebraTopicEquations");
    EXPECT_EQ(reopened.dictionaryForKey("statsKey")->find("AlgebraTopicCommutation")->asData()->size(), 3u);
    EXPECT_EQ(reopened.arrayForKey("languages")->size(), 1u);
}

// A missing key reads as false, zero or nothing, but a stored zero is still present; storing an
// empty Value erases the key just as removeObject does.
TEST_F(UserDefaultsTest, MissingKeysReadAsNothingAndPresenceIsTold) {
    UserDefaults defaults(file());
    EXPECT_FALSE(defaults.contains("seenIntro"));
    EXPECT_FALSE(defaults.boolForKey("seenIntro"));
    EXPECT_EQ(defaults.floatForKey("clockwiseSpeed"), 0);
    EXPECT_FALSE(defaults.stringForKey("AlgebraTopicState"));
    defaults.setFloat(0, "clockwiseSpeed");
    EXPECT_TRUE(defaults.contains("clockwiseSpeed"));
    defaults.removeObject("clockwiseSpeed");
    EXPECT_FALSE(defaults.contains("clockwiseSpeed"));
    defaults.setBool(false, "iCloud");
    defaults.setObject(Value(), "iCloud");
    EXPECT_FALSE(defaults.objectForKey("iCloud"));
}

// "YES" reads true, and " 12px" reads 12, with the leading space skipped and the trailing text
// ignored. A stored integer reads as the float 7 and the text "7". An array reads as no string, no
// dictionary and integer 0, and a number is never data.
TEST_F(UserDefaultsTest, TypedReadsConvertNumbersAndTexts) {
    UserDefaults defaults(file());
    defaults.setObject(Value("YES"), "flag");
    defaults.setObject(Value(" 12px"), "size");
    defaults.setInteger(7, "seven");
    defaults.setObject(Value(Array{}), "list");
    EXPECT_TRUE(defaults.boolForKey("flag"));
    EXPECT_EQ(defaults.integerForKey("size"), 12);
    EXPECT_EQ(defaults.floatForKey("seven"), 7.0f);
    EXPECT_EQ(defaults.stringForKey("seven"), "7");
    EXPECT_FALSE(defaults.stringForKey("list"));
    EXPECT_FALSE(defaults.dictionaryForKey("list"));
    EXPECT_FALSE(defaults.dataForKey("seven"));
    EXPECT_EQ(defaults.integerForKey("list"), 0);
}

TEST_F(UserDefaultsTest, ASaveThatFailsHalfWayKeepsThePreviousFile) {
    UserDefaults defaults(file());
    defaults.setObject(Value("kept"), "statsKey");
    ASSERT_TRUE(defaults.synchronize());
    const std::string before = *readTestFile(file());

    // 8192 bytes cannot fit under a limit of the old file's size plus 16, so the write stops part
    // way.
    defaults.setObject(Value(std::string(8192, 'x')), "statsKey");
    LogCapture log;
    bool saved;
    {
        // The limit covers only this save, so the reads that follow are not held by it.
        const FileSizeLimit limit(before.size() + 16);
        saved = defaults.synchronize();
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(log.entries().size(), 1u);
    // The file on disk is byte for byte the earlier save, and a fresh instance still reads "kept".
    EXPECT_EQ(*readTestFile(file()), before);
    EXPECT_EQ(UserDefaults(file()).stringForKey("statsKey"), "kept");
}

// The first damaged file goes to ".unreadable" and the second to ".unreadable.2". The folder at
// ".unreadable.3" makes the third skip to ".unreadable.4", and nothing already there is replaced.
TEST_F(UserDefaultsTest, UnreadableFilesAreMovedAsideUnderNumberedNamesNeverOverwritten) {
    ASSERT_TRUE(createDirectories(file().parent_path()));
    const auto aside = [this](const char* suffix) {
        std::filesystem::path name = file();
        name += suffix;
        return name;
    };
    // Two bad files in a row, with a folder in the way of the third name.
    std::filesystem::create_directory(aside(".unreadable.3"));
    // Three ways to be damaged: cut-off XML, text that is not XML, and a property list whose root
    // is a string rather than a dictionary.
    const char* bad[] = {"<plist><dict><key>a</key>", "not a property list", "<plist><string/></plist>"};
    for (const char* content : bad) {
        // Each round writes the bad file anew, over the one the previous round's save made.
        ASSERT_TRUE(writeFileAtomically(file(), content));
        LogCapture log;
        UserDefaults defaults(file());
        EXPECT_TRUE(defaults.dictionaryRepresentation().empty());
        ASSERT_EQ(log.entries().size(), 1u);
        EXPECT_EQ(log.entries()[0].level, LogLevel::Error);
        defaults.setBool(true, "firstRun");
        // The save succeeds because the damaged file has already been moved out of the way.
        EXPECT_TRUE(defaults.synchronize());
    }
    EXPECT_EQ(*readTestFile(aside(".unreadable")), bad[0]);
    EXPECT_EQ(*readTestFile(aside(".unreadable.2")), bad[1]);
    EXPECT_TRUE(std::filesystem::is_directory(aside(".unreadable.3")));
    EXPECT_EQ(*readTestFile(aside(".unreadable.4")), bad[2]);
    EXPECT_TRUE(UserDefaults(file()).boolForKey("firstRun"));
}

TEST_F(UserDefaultsTest, AnUnreadableFileThatCannotBeSetAsideIsNeverWritten) {
    ASSERT_TRUE(createDirectories(file().parent_path()));
    // Every name from ".unreadable" to ".unreadable.100" is taken by a folder, so the damaged file
    // finds no free name here. The store logs that it cannot be set aside, its save fails, and
    // "damaged" stays in place.
    for (int number = 1; number <= 100; ++number) {
        std::filesystem::path name = file();
        name += number == 1 ? ".unreadable" : ".unreadable." + std::to_string(number);
        std::filesystem::create_directory(name);
    }
    ASSERT_TRUE(writeFileAtomically(file(), "damaged"));
    LogCapture log;
    UserDefaults defaults(file());
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_NE(log.entries()[0].message.find("cannot be set aside"), std::string::npos);
    defaults.setBool(true, "firstRun");
    EXPECT_FALSE(defaults.synchronize());
    EXPECT_EQ(*readTestFile(file()), "damaged");
}

// A settings file that is no file to read (a FIFO, a link to a device, one far too large) holds up
// nothing: the game starts with empty settings, and the thing is set aside as a damaged file is, with
// one line saying why; the next save makes a fresh file that the next start reads.
TEST_F(UserDefaultsTest, ASettingsFileThatCannotBeReadIsSetAsideAtOnce) {
    ASSERT_TRUE(createDirectories(file().parent_path()));
    std::filesystem::path aside = file();
    aside += ".unreadable";
    for (const Unreadable kind : kUnreadables) {
        SCOPED_TRACE(int(kind));
        // The file and the previous round's aside are both removed, so each kind starts on a free
        // path and the aside found is this round's.
        std::filesystem::remove(file());
        std::filesystem::remove(aside);
        // saying is the reason text that the single log line must contain for this kind.
        const char* saying = makeUnreadable(file(), kind, kMostDictionaryFileBytes);
        {
            LogCapture log;
            UserDefaults defaults(file());
            EXPECT_TRUE(defaults.dictionaryRepresentation().empty());
            ASSERT_EQ(log.entries().size(), 1u);
            const std::string line = log.entries()[0].message;
            EXPECT_NE(line.find(saying), std::string::npos) << line;
            EXPECT_EQ(line.find('\n'), std::string::npos) << line;
            // symlink_status rather than status, since the aside for the device kind is the link
            // itself, which status would follow to /dev/zero.
            EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(aside)));
            defaults.setBool(true, "firstRun");
            EXPECT_TRUE(defaults.synchronize());
        }
        // A fresh instance, opened after the one above is gone, reads the file the save made in
        // place of the bad one.
        EXPECT_TRUE(UserDefaults(file()).boolForKey("firstRun"));
    }
}

// What is saved can be read back: settings past the largest file read are not written, and the file
// keeps what it had.
TEST_F(UserDefaultsTest, SettingsTooLargeToReadBackAreNotSaved) {
    UserDefaults defaults(file());
    defaults.setBool(true, "firstRun");
    ASSERT_TRUE(defaults.synchronize());
    const std::string before = *readTestFile(file());
    // Property-list data is written in base64, 4 characters for every 3 bytes. Three quarters of
    // the limit plus one byte therefore encodes to at least the limit plus one character.
    defaults.setObject(Value(Bytes(kMostDictionaryFileBytes * 3 / 4 + 1)), "huge");
    LogCapture log;
    EXPECT_FALSE(defaults.synchronize());
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_NE(log.entries()[0].message.find("larger than"), std::string::npos) << log.entries()[0].message;
    EXPECT_EQ(*readTestFile(file()), before);
}

TEST_F(UserDefaultsTest, TemporariesOfAKilledSaveAreRemovedAtStart) {
    ASSERT_TRUE(createDirectories(file().parent_path()));
    const std::filesystem::path folder = file().parent_path();
    const std::string name = file().filename().string();
    // The two temporaries are a dot, the file's name, a dot and exactly six characters.
    for (const std::string& temporary : {"." + name + ".a1B2c3", "." + name + ".XXXXXX"})
        ASSERT_TRUE(writeFileAtomically(folder / temporary, "<plist>"));
    // Not ours: another file's temporary, a longer name, a folder.
    const std::string others[] = {".other.plist.a1B2c3", "." + name + ".a1B2c3d", name + ".a1B2c3"};
    for (const std::string& other : others)
        ASSERT_TRUE(writeFileAtomically(folder / other, "kept"));
    // It matches the temporary pattern by name but is a folder, so it must survive.
    std::filesystem::create_directory(folder / ("." + name + ".dir123"));

    // Opening the store alone does the clearing; nothing is saved.
    UserDefaults defaults(file());
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        left.push_back(entry.path().filename().string());
    // Sorted because directory order is unspecified.
    std::sort(left.begin(), left.end());
    std::vector<std::string> expected(std::begin(others), std::end(others));
    expected.push_back("." + name + ".dir123");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
}

// Two games on one data root, each starting (which clears the temporaries of killed saves) and saving,
// over and over at the same time: no save fails, and the file is always one whole save, the last one.
TEST_F(UserDefaultsTest, TwoGamesStartingAndSavingAtOnceNeverFail) {
    // Run alone, ctest gives the test a process of one thread; with more threads, fork could leave
    // a lock held in the child forever.
    if (threadsOfThisProcess() != 1)
        GTEST_SKIP() << "needs a process of its own (ctest runs each test so)";
    ASSERT_TRUE(createDirectories(file().parent_path()));
    constexpr int kRounds = 200;
    const auto play = [this](const std::string& game) {
        int failed = 0;
        for (int round = 1; round <= kRounds; ++round) {
            UserDefaults defaults(file());
            defaults.setObject(Value(game), "game");
            defaults.setInteger(round, "round");
            failed += !defaults.synchronize();
        }
        return failed;
    };
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ::_exit(std::min(play("second"), 100));
    // The parent plays at the same moment, so the two processes' opens, clears and saves
    // interleave.
    EXPECT_EQ(play("first"), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "saves of the second game that failed";

    LogCapture log;
    const UserDefaults after(file());
    EXPECT_TRUE(log.entries().empty());
    // Both games end on round kRounds, so the round is 200 whichever save came last; only the
    // game's name may be either.
    EXPECT_EQ(after.integerForKey("round"), kRounds);
    EXPECT_TRUE(after.stringForKey("game") == "first" || after.stringForKey("game") == "second");
    // Exactly one entry is left, the settings file itself.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file().parent_path()), {}), 1)
        << "nothing set aside, no temporary left";
}

TEST_F(UserDefaultsTest, ObserversHearEveryChangeUntilRemoved) {
    UserDefaults defaults(file());
    int changes = 0;
    // Three changes are heard before removal: a set, a second set and a remove. The set after
    // removal is not heard, so changes ends at 3.
    const auto id = defaults.addChangeObserver([&] {
        ++changes;
        // An observer may read the store: it is called outside the lock.
        EXPECT_TRUE(defaults.contains("a") || changes == 3);
    });
    defaults.setBool(true, "a");
    defaults.setInteger(2, "a");
    defaults.removeObject("a");
    defaults.removeChangeObserver(id);
    defaults.setBool(true, "a");
    EXPECT_EQ(changes, 3);
}

TEST_F(UserDefaultsTest, StandardStoreCanBeReplaced) {
    auto replacement = std::make_shared<UserDefaults>(file());
    UserDefaults::setStandard(replacement);
    EXPECT_EQ(&UserDefaults::standard(), replacement.get());
    // Set back to null at the end so that the store tied to this test's temporary file does not
    // stay the standard one.
    UserDefaults::setStandard(nullptr);
}

} // namespace
} // namespace core
