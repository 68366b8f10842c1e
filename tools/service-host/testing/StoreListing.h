#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace zm::testing {

// What a service program's `--list` of a store printed, and how it ended.
struct StoreListing {
    int exitStatus = -1;
    std::string output; // standard output and error
};

// Runs `program --database file --list` as a user the files' modes bind (root too: without the
// capability that overrides them).
inline StoreListing listingOf(const std::string& program, const std::filesystem::path& file) {
    const std::string user = geteuid() == 0 ? "setpriv --bounding-set -dac_override " : "";
    const std::string command = user + program + " --database " + file.string() + " --list 2>&1";
    FILE* output = popen(command.c_str(), "r");
    if (!output)
        return {};
    StoreListing listing;
    char chunk[4096];
    for (size_t read; (read = std::fread(chunk, 1, sizeof chunk, output)) > 0;)
        listing.output.append(chunk, read);
    listing.exitStatus = WEXITSTATUS(pclose(output));
    return listing;
}

// The file's bytes, "" when there is none: what a listing must leave as it was.
inline std::string bytesOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace zm::testing
