/*
 * Entry point of crash-service. It parses the arguments and checks the database path, then either
 * prints the store's listing as indented JSON or serves HTTP or HTTPS until ended. The request
 * handler dereferences `service`, which is only emplaced once the callback given to
 * serveUntilEnded has opened the store.
 */
#include "platform/core/Json.h"
#include "tools/crash-service/CrashService.h"
#include "tools/crash-service/CrashServiceOptions.h"
#include "tools/crash-service/CrashServiceStore.h"
#include "tools/service-host/LoopbackHttpServer.h"
#include "tools/service-host/ServiceLoop.h"

#include <cstdio>
#include <memory>
#include <optional>

namespace {

// Exit code 1 is for failures at run time; main returns 2 for bad arguments and 0 for help.
int failed(const std::string& why) {
    std::fprintf(stderr, "crash-service: %s\n", why.c_str());
    return 1;
}

int list(const zm::CrashServiceOptions& options) {
    auto store = zm::CrashServiceStore::openToList(options.database);
    if (!store)
        return failed(store.error().description);
    std::printf("%s\n", core::toJson((*store)->listing(), core::JsonStyle::Indented).c_str());
    return 0;
}

int serve(const zm::CrashServiceOptions& options) {
    std::optional<zm::TlsCredentials> tls;
    // Credentials are loaded only when secure() says so; a failed load ends the program before
    // anything listens.
    if (options.secure()) {
        auto credentials = zm::TlsCredentials::load(options.certificate, options.key);
        if (!credentials)
            return failed(credentials.error().description);
        tls = std::move(credentials).value();
    }
    const zm::ControlToken control;
    // Decided from tls before tls is moved into the server.
    const char* scheme = tls ? "https" : "http";
    // Declared before the server, so they are destroyed after it. The store is declared before the
    // service, so it outlives the service that holds a reference to it.
    std::unique_ptr<zm::CrashServiceStore> store;
    std::optional<zm::CrashService> service;
    // A report is a fraction of the 16 MiB a body may have; bodies held at once stay within 64 MiB, so
    // that a crowd of large uploads cannot take the memory the others need.
    zm::LoopbackHttpServer server([&](const zm::ServiceHttpRequest& request) { return service->answer(request); },
                                  {.body = 16 << 20, .heldBodies = 64 << 20}, std::move(tls));
    return zm::serveUntilEnded(server, "crash-service", options.port, control, [&]() -> core::Status {
        // A failed open is returned to serveUntilEnded as its status, and the service is then
        // never emplaced.
        auto opened = zm::CrashServiceStore::open(options.database);
        if (!opened)
            return opened.error();
        store = std::move(opened).value();
        service.emplace(*store, scheme, options.apiKeys, control);
        return {};
    });
}

} // namespace

int main(int argc, char** argv) {
    // argv[0] is skipped; only the arguments proper are parsed.
    const auto options = zm::CrashServiceOptions::parse(std::vector<std::string>(argv + 1, argv + argc));
    if (!options) {
        std::fprintf(stderr, "crash-service: %s\n%s", options.error().description.c_str(), zm::CrashServiceOptions::usage());
        return 2;
    }
    if (options->help) {
        std::printf("%s", zm::CrashServiceOptions::usage());
        return 0;
    }
    // Checked before both listing and serving, so neither runs on an unusable path.
    if (const core::Status usable = options->usableDatabase("crash-service"); !usable)
        return failed(usable.error().description);
    return options->list ? list(*options) : serve(*options);
}
