#pragma once

#include "platform/core/Json.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace zm::testing {

// What a service program's `--list` of a store printed, and how it ended.
struct StoreListing {
    int exitStatus = -1;
    std::string output; // standard output and error
};

// Runs the shell command `command` to its end; how it ended and what it printed on both outputs.
inline StoreListing ranToItsEnd(const std::string& command) {
    FILE* output = popen((command + " 2>&1").c_str(), "r");
    if (!output)
        return {};
    StoreListing ran;
    char chunk[4096];
    for (size_t read; (read = std::fread(chunk, 1, sizeof chunk, output)) > 0;)
        ran.output.append(chunk, read);
    ran.exitStatus = WEXITSTATUS(pclose(output));
    return ran;
}

// Runs `program --database file --list` as a user the files' modes bind (root too: without the
// capability that overrides them).
inline StoreListing listingOf(const std::string& program, const std::filesystem::path& file) {
    const std::string user = geteuid() == 0 ? "setpriv --bounding-set -dac_override " : "";
    return ranToItsEnd(user + program + " --database " + file.string() + " --list");
}

// The file's bytes, "" when there is none (or it is no file, a FIFO that would wait for a writer): what
// a listing must leave as it was.
inline std::string bytesOf(const std::filesystem::path& file) {
    if (!std::filesystem::is_regular_file(file))
        return {};
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A file given to `--list`, and what the program should say of it.
struct StoreToList {
    const char* what;
    std::filesystem::path database;
    const char* said; // after "PROGRAM: PATH" when refused; nothing: listed
};

// Lists each file with `program` (named `name` in its lines): a store is listed with one entry in
// its `part`, anything else is refused in a line, and no file is changed either way.
inline void expectListings(const std::string& program, const std::string& name, const char* part,
                           std::span<const StoreToList> stores) {
    for (const StoreToList& store : stores) {
        const std::string before = bytesOf(store.database);
        const StoreListing listing = listingOf(program, store.database);
        if (store.said) {
            EXPECT_EQ(listing.exitStatus, 1) << store.what;
            EXPECT_EQ(listing.output, name + ": " + store.database.string() + store.said) << store.what;
        } else {
            EXPECT_EQ(listing.exitStatus, 0) << store.what << ": " << listing.output;
            const auto listed = core::parseJson(listing.output);
            const core::Value* entries = listed ? listed->find(part) : nullptr;
            EXPECT_TRUE(entries && entries->asArray() && entries->asArray()->size() == 1)
                << store.what << ": " << listing.output;
        }
        EXPECT_TRUE(bytesOf(store.database) == before) << store.what << " is left as it was";
    }
}

} // namespace zm::testing
