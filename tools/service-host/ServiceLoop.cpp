#include "tools/service-host/ServiceLoop.h"

#include "tools/service-host/ControlToken.h"
#include "tools/service-host/LoopbackHttpServer.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <functional>
#include <thread>

#include <httplib.h>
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

    // Runs `serve`, which returns once `stop` is called on the first end signal (or by itself).
    bool serve(const std::function<bool()>& serve, const std::function<void()>& stop) {
        std::thread ender([&] {
            int signal = 0;
            sigwait(&m_signals, &signal);
            stop();
        });
        const bool served = serve();
        // Ends the signal thread when the server stopped by itself.
        pthread_kill(ender.native_handle(), SIGTERM);
        ender.join();
        return served;
    }

private:
    sigset_t m_signals;
};

void sayListening(const std::string& scheme, int port, const ControlToken& control) {
    std::printf("listening on %s://127.0.0.1:%d, control token %s\n", scheme.c_str(), port, control.text().c_str());
    std::fflush(stdout);
}

} // namespace

int serveUntilEnded(httplib::Server& server, const std::string& program, const std::string& scheme, int port,
                    const ControlToken& control) {
    EndSignals endSignals;
    const int boundPort =
        port == 0 ? server.bind_to_any_port("127.0.0.1") : (server.bind_to_port("127.0.0.1", port) ? port : -1);
    if (boundPort <= 0) {
        std::fprintf(stderr, "%s: cannot listen on 127.0.0.1:%d\n", program.c_str(), port);
        return 1;
    }
    sayListening(scheme, boundPort, control);
    std::atomic<bool> ended = false;
    const bool served = endSignals.serve(
        [&] {
            const bool listened = server.listen_after_bind();
            ended = true;
            return listened;
        },
        [&] {
            // stop() reaches only a server that has begun to answer.
            while (!server.is_running() && !ended)
                std::this_thread::yield();
            server.stop();
        });
    return served ? 0 : 1;
}

int serveUntilEnded(LoopbackHttpServer& server, const std::string& program, int port, const ControlToken& control) {
    EndSignals endSignals;
    const auto boundPort = server.listen(port);
    if (!boundPort) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), boundPort.error().description.c_str());
        return 1;
    }
    sayListening("http", *boundPort, control);
    endSignals.serve(
        [&] {
            server.serve();
            return true;
        },
        [&] { server.stop(); });
    return 0;
}

} // namespace zm
