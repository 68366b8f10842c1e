#include "platform/core/HelpOption.h"
#include "platform/core/Json.h"
#include "tools/analytics-service/AnalyticsService.h"
#include "tools/analytics-service/ServiceOptions.h"
#include "tools/analytics-service/ServiceStore.h"
#include "tools/service-host/LoopbackHttpServer.h"
#include "tools/service-host/ServiceLoop.h"

#include <cstdio>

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
    if (const core::Status usable = options->usableDatabase("analytics-service"); !usable) {
        std::fprintf(stderr, "analytics-service: %s\n", usable.error().description.c_str());
        return 1;
    }
    auto store = options->list ? zm::ServiceStore::openToList(options->database) : zm::ServiceStore::open(options->database);
    if (!store) {
        std::fprintf(stderr, "analytics-service: %s\n", store.error().description.c_str());
        return 1;
    }
    if (options->list) {
        try {
            std::printf("%s\n", core::toJson((*store)->listing(), core::JsonStyle::Indented).c_str());
        } catch (const zm::ServiceDatabaseError& failure) {
            std::fprintf(stderr, "analytics-service: cannot list %s: %s\n", options->database.c_str(), failure.what());
            return 1;
        }
        return 0;
    }
    const zm::ControlToken control;
    zm::AnalyticsService service(**store, options->secrets, control);
    // The longest request the game sends is a batch of 20,000 characters of entries in base64, some
    // 28,000 characters in all: the request line's limit takes it with room to spare. Bodies are only
    // the control route's scripts: small ones, few at once, so that the service stays small whatever
    // its peers send.
    zm::LoopbackHttpServer server([&](const zm::ServiceHttpRequest& request) { return service.answer(request); },
                                  {.body = 64 << 10, .heldBodies = 4 << 20});
    return zm::serveUntilEnded(server, "analytics-service", options->port, control);
}
