#include "tools/service-host/ServiceLoop.h"

#include "tools/service-host/ControlToken.h"
#include "tools/service-host/LoopbackHttpServer.h"

#include <csignal>
#include <cstdio>
#include <thread>

#include <pthread.h>

namespace zm {

namespace {

// The end signals (SIGINT, SIGTERM) are taken by one thread of our own, which stops the server; the
// server's threads never see them.
class EndSignals {
public:
    // Blocks them in the calling thread and in every thread it starts afterwards.
    EndSignals() {
        sigemptyset(&m_signals);
        sigaddset(&m_signals, SIGINT);
        sigaddset(&m_signals, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &m_signals, nullptr);
    }

    // Serves until the first end signal stops `server`.
    void serve(LoopbackHttpServer& server) {
        std::thread ender([&] {
            int signal = 0;
            sigwait(&m_signals, &signal);
            server.stop();
        });
        server.serve();
        // Ends the signal thread when the server stopped by itself.
        pthread_kill(ender.native_handle(), SIGTERM);
        ender.join();
    }

private:
    sigset_t m_signals;
};

void sayListening(const std::string& scheme, int port, const ControlToken& control) {
    std::printf("listening on %s://127.0.0.1:%d, control token %s\n", scheme.c_str(), port, control.text().c_str());
    std::fflush(stdout);
}

} // namespace

int serveUntilEnded(LoopbackHttpServer& server, const std::string& program, int port, const ControlToken& control,
                    const std::function<core::Status()>& setUp) {
    EndSignals endSignals;
    const auto failed = [&](const core::Error& error) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), error.description.c_str());
        return 1;
    };
    const auto boundPort = server.listen(port);
    if (!boundPort)
        return failed(boundPort.error());
    if (const core::Status madeReady = setUp(); !madeReady)
        return failed(madeReady.error());
    sayListening(server.scheme(), *boundPort, control);
    endSignals.serve(server);
    return 0;
}

} // namespace zm
