#include "platform/core/Json.h"
#include "tools/crash-service/CrashService.h"
#include "tools/crash-service/CrashServiceOptions.h"
#include "tools/crash-service/CrashServiceStore.h"
#include "tools/service-host/LoopbackHttpServer.h"
#include "tools/service-host/ServiceLoop.h"

#include <cstdio>
#include <optional>

int main(int argc, char** argv) {
    const auto options = zm::CrashServiceOptions::parse(std::vector<std::string>(argv + 1, argv + argc));
    if (!options) {
        std::fprintf(stderr, "crash-service: %s\n%s", options.error().description.c_str(), zm::CrashServiceOptions::usage());
        return 2;
    }
    if (options->help) {
        std::printf("%s", zm::CrashServiceOptions::usage());
        return 0;
    }
    if (const core::Status usable = options->usableDatabase("crash-service"); !usable) {
        std::fprintf(stderr, "crash-service: %s\n", usable.error().description.c_str());
        return 1;
    }
    auto store = options->list ? zm::CrashServiceStore::openToList(options->database)
                               : zm::CrashServiceStore::open(options->database);
    if (!store) {
        std::fprintf(stderr, "crash-service: %s\n", store.error().description.c_str());
        return 1;
    }
    if (options->list) {
        std::printf("%s\n", core::toJson((*store)->listing(), core::JsonStyle::Indented).c_str());
        return 0;
    }
    std::optional<zm::TlsCredentials> tls;
    if (options->secure()) {
        auto credentials = zm::TlsCredentials::load(options->certificate, options->key);
        if (!credentials) {
            std::fprintf(stderr, "crash-service: %s\n", credentials.error().description.c_str());
            return 1;
        }
        tls = std::move(credentials).value();
    }
    const zm::ControlToken control;
    zm::CrashService service(**store, tls ? "https" : "http", options->apiKeys, control);
    // A report is a fraction of the 16 MiB a body may have; bodies held at once stay within 64 MiB, so
    // that a crowd of large uploads cannot take the memory the others need.
    zm::LoopbackHttpServer server([&](const zm::ServiceHttpRequest& request) { return service.answer(request); },
                                  {.body = 16 << 20, .heldBodies = 64 << 20}, std::move(tls));
    return zm::serveUntilEnded(server, "crash-service", options->port, control);
}
