#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>

namespace core::testing {

// Looks from outside at which threads of this process have an alternate signal stack: every thread is
// sent a signal whose handler asks, on that thread, whether one is set. It asks rather than looks
// whether it runs on one: under the thread sanitizer, whose runtime holds a signal sent by another
// thread back until the thread reaches a safe point and then calls the handler on the thread's own
// stack, it never does. Threads that block the signal, or are gone before it arrives, say nothing;
// neither does a thread that has ended its work and let its stack go, nor one not scheduled within the
// moment a look lasts (a loaded machine): a test looks again until it has seen what it looks for. One
// probe at a time in a process.
class SignalStackProbe {
public:
    SignalStackProbe() {
        struct sigaction action {};
        action.sa_sigaction = answer;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
        sigemptyset(&action.sa_mask);
        sigaction(kSignal, &action, &m_before);
    }
    ~SignalStackProbe() { sigaction(kSignal, &m_before, nullptr); }
    SignalStackProbe(const SignalStackProbe&) = delete;
    SignalStackProbe& operator=(const SignalStackProbe&) = delete;

    // Asks every other thread at once, and takes the answers that come within a moment.
    void probe() {
        std::array<std::string, kSlots> names;
        size_t count = 0;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", error)) {
            const pid_t thread = std::stoi(entry.path().filename().string());
            if (thread == gettid() || count == kSlots)
                continue;
            std::getline(std::ifstream(entry.path() / "comm"), names[count]);
            s_slots[count].hasAlternateStack = false;
            s_slots[count].thread = thread;
            ++count;
        }
        s_count = count;
        for (size_t i = 0; i < count; ++i)
            tgkill(getpid(), s_slots[i].thread, kSignal);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        s_count = 0;
        for (size_t i = 0; i < count; ++i) {
            if (s_slots[i].hasAlternateStack)
                m_withAlternateStack.insert(names[i]);
        }
    }

    // The kernel names of the threads seen so far with an alternate signal stack.
    const std::set<std::string>& withAlternateStack() const { return m_withAlternateStack; }

private:
    static constexpr int kSignal = SIGURG;
    static constexpr size_t kSlots = 256;

    // Zeroed as a static: no thread asked, none with an alternate stack.
    struct Slot {
        std::atomic<pid_t> thread;
        std::atomic<bool> hasAlternateStack;
    };

    static void answer(int, siginfo_t*, void*) {
        const pid_t self = gettid();
        for (size_t i = 0; i < s_count.load(); ++i) {
            if (s_slots[i].thread.load() != self)
                continue;
            stack_t stack{};
            s_slots[i].hasAlternateStack = sigaltstack(nullptr, &stack) == 0 && !(stack.ss_flags & SS_DISABLE);
        }
    }

    static inline std::array<Slot, kSlots> s_slots;
    static inline std::atomic<size_t> s_count = 0;
    struct sigaction m_before {};
    std::set<std::string> m_withAlternateStack;
};

} // namespace core::testing
