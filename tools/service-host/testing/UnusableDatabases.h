#pragma once

#include "platform/core/testing/Eventually.h"
#include "tools/service-host/testing/StoreFile.h"
#include "tools/service-host/testing/StoreListing.h"

#include <filesystem>
#include <string>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace zm::testing {

// Gives `program` (named `name` in its lines; `serving` are the options it serves with, beside --port
// and --database), in each mode, databases SQLite would wait on for ever: the file itself a FIFO, or
// a companion beside the file its path leads to (a link's included) something other than a file.
// Each must be refused in one line, with status 1, at once; `folder` holds them.
inline void expectUnusableDatabasesRefused(const std::string& program, const std::string& name,
                                           const std::string& serving, const std::filesystem::path& folder) {
    const auto store = [&](const std::string& file) {
        const std::filesystem::path path = folder / file;
        onTheStore(path.string(), "CREATE TABLE kept (x); INSERT INTO kept VALUES (1)");
        return path;
    };
    const std::filesystem::path fifo = folder / "fifo.sqlite";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::filesystem::path journal = store("journal.sqlite");
    ASSERT_EQ(::mkfifo((journal.string() + "-journal").c_str(), 0600), 0);
    const std::filesystem::path log = store("log.sqlite");
    ASSERT_EQ(::mkfifo((log.string() + "-wal").c_str(), 0600), 0);
    const std::filesystem::path shared = store("shared.sqlite");
    std::filesystem::create_directory(shared.string() + "-shm");
    std::filesystem::create_directory(folder / "elsewhere");
    const std::filesystem::path target = store("elsewhere/target.sqlite");
    ASSERT_EQ(::mkfifo((target.string() + "-journal").c_str(), 0600), 0);
    const std::filesystem::path link = folder / "link.sqlite";
    std::filesystem::create_symlink("elsewhere/target.sqlite", link);

    const struct {
        const char* what;
        std::filesystem::path database;
        std::string said; // after "NAME: DATABASE"
    } databases[] = {
        {"a FIFO", fifo, " is a FIFO, not a file"},
        {"a store with a FIFO for its journal", journal, "-journal beside it is a FIFO, not a file"},
        {"a store with a FIFO for its log", log, "-wal beside it is a FIFO, not a file"},
        {"a store with a folder for its shared memory", shared, "-shm beside it is a folder, not a file"},
        {"a link to a store with a FIFO for its journal", link,
         " leads to " + target.string() + ", and " + target.string() + "-journal beside it is a FIFO, not a file"},
    };
    for (const auto& database : databases) {
        for (const std::string& mode : {"--port 0 " + serving, std::string("--list")}) {
            SCOPED_TRACE(std::string(database.what) + ", " + mode);
            // Waiting is the fault: the backstop ends it.
            const StoreListing ran = ranToItsEnd(core::testing::endedAfterPatience(
                program + " --database " + database.database.string() + " " + mode));
            EXPECT_EQ(ran.exitStatus, 1);
            EXPECT_EQ(ran.output, name + ": " + database.database.string() + database.said + "\n");
        }
    }
}

} // namespace zm::testing
