#include "platform/core/HelpOption.h"
#include "platform/core/Json.h"
#include "tools/analytics-service/AnalyticsService.h"
#include "tools/analytics-service/ServiceOptions.h"
#include "tools/analytics-service/ServiceStore.h"
#include "tools/service-host/LoopbackHttpServer.h"
#include "tools/service-host/ServiceLoop.h"

#include <cstdio>
#include <memory>
#include <optional>

namespace {

int failed(const std::string& why) {
    std::fprintf(stderr, "analytics-service: %s\n", why.c_str());
    return 1;
}

int list(const zm::ServiceOptions& options) {
    auto store = zm::ServiceStore::openToList(options.database);
    if (!store)
        return failed(store.error().description);
    try {
        std::printf("%s\n", core::toJson((*store)->listing(), core::JsonStyle::Indented).c_str());
    } catch (const zm::ServiceDatabaseError& failure) {
        return failed("cannot list " + options.database + ": " + failure.what());
    }
    return 0;
}

int serve(const zm::ServiceOptions& options) {
    const zm::ControlToken control;
    std::unique_ptr<zm::ServiceStore> store;
    std::optional<zm::AnalyticsService> service;
    // The longest request the game sends is a batch of 20,000 characters of entries in base64, some
    // 28,000 characters in all: the request line's limit takes it with room to spare. Bodies are only
    // the control route's scripts: small ones, few at once, so that the service stays small whatever
    // its peers send.
    zm::LoopbackHttpServer server([&](const zm::ServiceHttpRequest& request) { return service->answer(request); },
                                  {.body = 64 << 10, .heldBodies = 4 << 20});
    return zm::serveUntilEnded(server, "analytics-service", options.port, control, [&]() -> core::Status {
        auto opened = zm::ServiceStore::open(options.database);
        if (!opened)
            return opened.error();
        store = std::move(opened).value();
        service.emplace(*store, options.secrets, control);
        return {};
    });
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (core::asksForHelp(arguments)) {
        std::fputs(zm::ServiceOptions::usage(), stdout);
        return 0;
    }
    const auto options = zm::ServiceOptions::parse(arguments);
    if (!options) {
        std::fprintf(stderr, "analytics-service: %s\n%s", options.error().description.c_str(), zm::ServiceOptions::usage());
        return 2;
    }
    if (options->help) {
        std::printf("%s", zm::ServiceOptions::usage());
        return 0;
    }
    if (const core::Status usable = options->usableDatabase("analytics-service"); !usable)
        return failed(usable.error().description);
    return options->list ? list(*options) : serve(*options);
}
