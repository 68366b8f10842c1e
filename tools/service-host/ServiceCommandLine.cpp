#include "tools/service-host/ServiceCommandLine.h"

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
        if (option == "--list" || option == "--help") {
            (option == "--list" ? list : help) = true;
            continue;
        }
        const auto own = ownOptions.find(option);
        if (option != "--port" && option != "--database" && own == ownOptions.end())
            return failure("unknown option " + option);
        if (i + 1 == arguments.size())
            return failure(option + " needs a value");
        const std::string& value = arguments[++i];
        if (option == "--port") {
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), port);
            if (error != std::errc() || end != value.data() + value.size() || port < 0 || port > 65535)
                return failure("--port takes a number from 0 to 65535");
        } else if (option == "--database") {
            database = value;
            namedDatabase = true;
        } else if (auto wrong = own->second(value)) {
            return failure(std::move(*wrong));
        }
    }
    if (list && !namedDatabase && !help)
        return failure("--list needs --database FILE");
    return {};
}

core::Status ServiceCommandLine::listable(const std::string& program) const {
    std::error_code error;
    if (!std::filesystem::exists(database, error))
        return core::Error{program, 1, "there is no database at " + database, {}};
    return {};
}

} // namespace zm
