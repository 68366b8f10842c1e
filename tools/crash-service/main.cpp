#include "platform/core/HelpOption.h"
#include "platform/core/Json.h"
#include "tools/crash-service/CrashService.h"
#include "tools/crash-service/CrashServiceOptions.h"
#include "tools/crash-service/CrashServiceStore.h"
#include "tools/service-host/ServiceLoop.h"

#include <cstdio>
#include <memory>

#include <httplib.h>

namespace {

constexpr size_t kLargestBody = 16 << 20;
constexpr size_t kThreads = 64;

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (core::asksForHelp(arguments)) {
        std::fputs(zm::CrashServiceOptions::usage(), stdout);
        return 0;
    }
    const auto options = zm::CrashServiceOptions::parse(arguments);
    if (!options) {
        std::fprintf(stderr, "crash-service: %s\n%s", options.error().description.c_str(), zm::CrashServiceOptions::usage());
        return 2;
    }
    if (options->help) {
        std::printf("%s", zm::CrashServiceOptions::usage());
        return 0;
    }
    auto store = zm::CrashServiceStore::open(options->database);
    if (!store) {
        std::fprintf(stderr, "crash-service: %s\n", store.error().description.c_str());
        return 1;
    }
    if (options->list) {
        std::printf("%s\n", core::toJson((*store)->listing(), core::JsonStyle::Indented).c_str());
        return 0;
    }

    const char* scheme = options->secure() ? "https" : "http";
    std::unique_ptr<httplib::Server> server;
    if (options->secure())
        server = std::make_unique<httplib::SSLServer>(options->certificate.c_str(), options->key.c_str());
    else
        server = std::make_unique<httplib::Server>();
    if (!server->is_valid()) {
        std::fprintf(stderr, "crash-service: cannot use the certificate %s with the key %s\n", options->certificate.c_str(),
                     options->key.c_str());
        return 1;
    }
    // Bounds that keep one peer from holding the others out: a body past 16 MiB is answered 413 (a
    // report is a fraction of that); a peer silent for 2 s is let go; a connection carries one
    // request; and 64 threads answer, so that a few slow peers leave the others served.
    server->new_task_queue = [] { return new httplib::ThreadPool(kThreads); };
    server->set_payload_max_length(kLargestBody);
    server->set_read_timeout(2, 0);
    server->set_write_timeout(5, 0);
    server->set_keep_alive_max_count(1);
    const zm::ControlToken control;
    zm::CrashService service(**store, scheme, options->apiKeys, control);
    service.install(*server);
    return zm::serveUntilEnded(*server, "crash-service", scheme, options->port, control);
}
