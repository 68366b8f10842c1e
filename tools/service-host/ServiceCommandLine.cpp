#include "tools/service-host/ServiceCommandLine.h"

#include "platform/core/Files.h"

#include <charconv>
#include <filesystem>

namespace zm {

core::Status ServiceCommandLine::parse(const std::string& program, const std::vector<std::string>& arguments,
                                       const std::map<std::string, OwnOption>& ownOptions) {
    const auto failure = [&](std::string description) {
        return core::Error{program, 1, std::move(description), {}};
    };
    bool namedDatabase = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        // These flags take no value, and either may come anywhere and more than once.
        if (option == "--list" || option == "--help") {
            (option == "--list" ? list : help) = true;
            continue;
        }
        const auto own = ownOptions.find(option);
        if (option != "--port" && option != "--database" && own == ownOptions.end())
            return failure("unknown option " + option);
        // Every other option takes the next argument as its value, so one given last is refused
        // rather than read past the end.
        if (i + 1 == arguments.size())
            return failure(option + " needs a value");
        const std::string& value = arguments[++i];
        if (option == "--port") {
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), port);
            // The whole text must be a number: "80a" stops from_chars at the 'a', so end falls
            // short and it is refused; a value past int's range gives an error instead.
            if (error != std::errc() || end != value.data() + value.size() || port < 0 || port > 65535)
                return failure("--port takes a number from 0 to 65535");
        } else if (option == "--database") {
            database = value;
            namedDatabase = true;
        } else if (auto wrong = own->second(value)) {
            return failure(std::move(*wrong));
        }
    }
    // Checked after the loop so that the options may come in any order; --list together with
    // --help is let through.
    if (list && !namedDatabase && !help)
        return failure("--list needs --database FILE");
    return {};
}

namespace {

// What a file that is not a regular one is, in a sentence.
const char* kindOf(std::filesystem::file_type type) {
    switch (type) {
    case std::filesystem::file_type::directory: return "a folder";
    case std::filesystem::file_type::fifo: return "a FIFO";
    case std::filesystem::file_type::character: return "a character device";
    case std::filesystem::file_type::block: return "a block device";
    case std::filesystem::file_type::socket: return "a socket";
    default: return "not a regular file";
    }
}

} // namespace

core::Status ServiceCommandLine::usableDatabase(const std::string& program) const {
    if (database == ":memory:")
        return {};
    const auto refused = [&](const std::string& why) { return core::Error{program, 1, why, {}}; };
    std::error_code error;
    // With an error_code, status does not throw; a missing path reads as not found, so exists is
    // false and only --list refuses it.
    const std::filesystem::file_status found = std::filesystem::status(database, error);
    if (list && !std::filesystem::exists(found))
        return refused("there is no database at " + database);
    // SQLite would wait for ever on a FIFO, the database or one of the files it opens beside it.
    if (std::filesystem::exists(found) && !std::filesystem::is_regular_file(found))
        return refused(database + " is " + kindOf(found.type()) + ", not a file");
    // The companions are those of the file the path leads to, which is named when it is another.
    const core::Result<std::filesystem::path> ledTo = core::fileLedTo(database);
    const std::string file = ledTo ? ledTo->string() : database;
    // For a link a.db leading to b.db, a FIFO at b.db-wal is reported as "a.db leads to b.db, and
    // b.db-wal beside it is a FIFO, not a file".
    const std::string beside = file == database ? database : database + " leads to " + file + ", and " + file;
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const std::filesystem::file_status companion = std::filesystem::status(file + suffix, error);
        if (std::filesystem::exists(companion) && !std::filesystem::is_regular_file(companion))
            return refused(beside + suffix + " beside it is " + kindOf(companion.type()) + ", not a file");
    }
    return {};
}

} // namespace zm
