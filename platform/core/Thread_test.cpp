#include "platform/core/Thread.h"

#include <gtest/gtest.h>
#include <atomic>
#include <csignal>
#include <latch>
#include <thread>
#include <pthread.h>

namespace core {
namespace {

TEST(Thread, KernelNameKeepsTheMostTellingFifteenBytes) {
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {
        {"short", "short"},
        {"exactly15bytes.", "exactly15bytes."},
        {"com.crashlog.submission", "submission"},
        {"com.crashlog.context-queue", "context-queue"},
        {"com.zembrix.Pix.openGLESContextQueue", "openGLESContext"},
        {"averyveryverylongname", "averyveryverylo"},
        {"trailing.dot.that.is.long.", "that.is.long."},
        {"ééééééééé", "ééééééé"}, // 18 bytes: cut before the eighth two-byte character
    };
    for (const auto& c : cases)
        EXPECT_EQ(Thread::kernelName(c.name), c.expected) << c.name;
}

TEST(Thread, NamedThreadCarriesItsFullAndItsKernelName) {
    std::string full;
    char kernel[16] = {};
    Thread thread("com.zembrix.analytics.events", [&] {
        full = Thread::currentName();
        pthread_getname_np(pthread_self(), kernel, sizeof kernel);
    });
    thread.join();
    EXPECT_EQ(full, "com.zembrix.analytics.events");
    EXPECT_STREQ(kernel, "events");
}

// The alternate signal stack the calling thread has (disabled when none).
stack_t signalStack() {
    stack_t stack{};
    sigaltstack(nullptr, &stack);
    return stack;
}

TEST(Thread, EveryThreadItStartsHasAnAlternateSignalStackOfItsOwnWhileItRuns) {
    stack_t owned{};
    stack_t detached{};
    std::atomic<bool> done = false;
    // Neither ends before both have looked: two stacks at once.
    std::latch looked(2);
    Thread thread("owned", [&] {
        owned = signalStack();
        looked.arrive_and_wait();
    });
    Thread::detach("detached", [&] {
        detached = signalStack();
        looked.arrive_and_wait();
        done = true;
    });
    thread.join();
    while (!done)
        std::this_thread::yield();
    // Ours, or the one a sanitizer gave the thread already.
    for (const stack_t& stack : {owned, detached})
        EXPECT_FALSE(stack.ss_flags & SS_DISABLE);
    EXPECT_NE(owned.ss_sp, detached.ss_sp);
}

} // namespace
} // namespace core
