/*
 * Reads the command line of analytics-service. The shared ServiceCommandLine parse takes the
 * common options and calls the account handler for each --account. Once parsing is done, at least
 * one account is required, unless only listing or help was asked for.
 */
#include "tools/analytics-service/ServiceOptions.h"

namespace zm {

const char* ServiceOptions::usage() {
    return "usage: analytics-service --account NAME:SECRET [--account ...] [--port N] [--database FILE]\n"
           "       analytics-service --database FILE --list\n"
           "Answers the game's requests signed with an account's secret on 127.0.0.1 at port N (0 or none: a\n"
           "free one). It prints \"listening on http://127.0.0.1:PORT, control token TOKEN\" once it answers;\n"
           "GET /list (what it holds) and POST /script (its next answers) need \"Authorization: Bearer TOKEN\".\n"
           "It keeps the sessions and events it takes and the requests that brought them; of the signed requests\n"
           "it refuses, it keeps the last 1000, each cut to its first 2 KiB.\n"
           "--list prints what FILE holds, as JSON, changing nothing in it.\n";
}

core::Result<ServiceOptions> ServiceOptions::parse(const std::vector<std::string>& arguments) {
    ServiceOptions options;
    // Splits at the first colon, so the secret may hold colons: "a:b:c" gives name "a" and secret
    // "b:c". A name given twice keeps its last secret.
    const auto account = [&](const std::string& value) -> std::optional<std::string> {
        const size_t colon = value.find(':');
        // Rejects an empty name (colon first), no colon at all, and an empty secret (colon last).
        if (colon == 0 || colon == std::string::npos || colon + 1 == value.size())
            return "--account takes NAME:SECRET";
        options.secrets[value.substr(0, colon)] = value.substr(colon + 1);
        return std::nullopt;
    };
    // An error from the shared parse, including one returned by the account handler, is passed on
    // as it is.
    if (auto parsed = options.ServiceCommandLine::parse("analytics-service", arguments, {{"--account", account}}); !parsed)
        return parsed.error();
    if (!options.list && !options.help && options.secrets.empty())
        return core::Error{"analytics-service", 1, "name at least one --account NAME:SECRET", {}};
    return options;
}

} // namespace zm
