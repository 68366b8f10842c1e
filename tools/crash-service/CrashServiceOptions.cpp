/*
 * Parses crash-service's command line. It runs the options shared by every service through
 * ServiceCommandLine::parse and adds handlers for repeated --api-key and for --certificate and
 * --key. Afterwards it checks the rules that span options: serving needs a key, and the
 * certificate and its key come together. usage gives the text to print.
 */
#include "tools/crash-service/CrashServiceOptions.h"

namespace zm {

const char* CrashServiceOptions::usage() {
    return "usage: crash-service --api-key KEY [--api-key ...] [--port N] [--database FILE] [--certificate PEM --key PEM]\n"
           "       crash-service --database FILE --list\n"
           "Answers the crash reporter's requests made with one of the API keys on 127.0.0.1 at port N (0 or\n"
           "none: a free one). It prints \"listening on SCHEME://127.0.0.1:PORT, control token TOKEN\" once it\n"
           "answers; GET /list (what it holds) and POST /script (its next answers) need\n"
           "\"Authorization: Bearer TOKEN\". It keeps the reports and the requests it answered; of those it did not\n"
           "answer as done, it keeps the last 1000, each cut to its first 2 KiB. --list prints what FILE holds,\n"
           "as JSON.\n";
}

core::Result<CrashServiceOptions> CrashServiceOptions::parse(const std::vector<std::string>& arguments) {
    CrashServiceOptions options;
    // Builds a handler that stores the value in the given field. Returning nullopt accepts the
    // value, and a later occurrence overwrites an earlier one.
    const auto into = [](std::string& field) {
        return [&field](const std::string& value) -> std::optional<std::string> {
            field = value;
            return std::nullopt;
        };
    };
    if (auto parsed = options.ServiceCommandLine::parse(
            "crash-service", arguments,
            {{"--api-key",
              [&options](const std::string& value) -> std::optional<std::string> {
                  // An empty key is refused with a message. A repeated key collapses into one,
                  // since the keys are a set.
                  if (value.empty())
                      return "--api-key takes a key";
                  options.apiKeys.insert(value);
                  return std::nullopt;
              }},
             {"--certificate", into(options.certificate)},
             {"--key", into(options.key)}});
        !parsed)
        return parsed.error();
    // Only a serving run needs a key; --list and --help do without.
    if (!options.list && !options.help && options.apiKeys.empty())
        return core::Error{"crash-service", 1, "name at least one --api-key KEY", {}};
    // Setting one without the other is refused. Since secure() looks only at the certificate, this
    // keeps a key present whenever it is true.
    if (options.certificate.empty() != options.key.empty())
        return core::Error{"crash-service", 1, "--certificate and --key go together", {}};
    return options;
}

} // namespace zm
