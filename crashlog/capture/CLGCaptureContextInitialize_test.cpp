/*
 * Runs the process-wide capture start-up inside a death-test child and reads the outcome from how
 * the child ends: each distinct `_exit` code names the check that failed, and a signal or a final
 * code names the expected end. The first case checks that readiness goes from 0 to 1, that a
 * custom value set before initialization is not counted while one set after is, and that a write
 * into the static part is stopped with SIGSEGV. The second makes the exception-port check outlast
 * the gatherer timeout and expects the same write to pass, with a debug line saying protection was
 * turned off.
 */
#include "crashlog/capture/CLGCaptureConfiguration.h"
#include "crashlog/capture/CLGCaptureContext.h"
#include "crashlog/capture/UnavailableExceptionPorts.h"
#include "crashlog/log/CLGLog.h"
#include "crashlog/testing/Sanitizers.h"
#include "platform/core/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <unistd.h>

namespace zm {
namespace {

// Every path of the configuration lies inside `folder`, so a child's record, marker and logs stay
// in the test's temporary folder.
CLGCaptureConfiguration configurationIn(const std::filesystem::path& folder) {
    CLGCaptureConfiguration configuration;
    configuration.apiKey = "key";
    configuration.sessionIdentifier = "6553F10000FA-0001-1234-61626364-6566";
    configuration.recordPath = folder / "6553f10000fa0001123461626364.clgrecord";
    configuration.crashMarkerPath = folder / "crash_marker";
    configuration.runningLogPath = folder / "session.clglog";
    configuration.crashLogPath = folder / "6553f10000fa0001123461626364.clglog";
    return configuration;
}

// Each case starts capture for the whole process, so it runs in a child of its own.
class CLGCaptureContextInitializeDeathTest : public ::testing::Test {
protected:
    // The "threadsafe" style runs each death-test child from a fresh run of the test binary, so
    // the child starts capture without the parent's other threads.
    void SetUp() override {
        CLG_SKIP_UNDER_SANITIZER();
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
    // A new temporary folder for each case.
    core::TemporaryFolder m_folder;
};

TEST_F(CLGCaptureContextInitializeDeathTest, MarksTheContextReadyAndProtectsItsStaticPart) {
    const auto startThenWriteIntoTheStaticPart = [&] {
        if (CLGCaptureContextIsReady() != 0)
            _exit(10);
        CLGCaptureContextSetCustomValue("early", "ignored");
        CLGCaptureContextInitialize(configurationIn(m_folder.path()));
        if (CLGCaptureContextIsReady() != 1)
            _exit(11);
        CLGCaptureContextSetCustomValue("kept", "key");
        // A count of 1 means only "kept" was stored: the value set before initialization was
        // dropped.
        if (CLGCaptureContextShared().mutablePart->log.pairCount.load() != 1)
            _exit(12);
        // The write that a wild pointer elsewhere in the process might make.
        const_cast<volatile int64_t&>(CLGCaptureContextShared().staticPart->startedAt) = 0;
        // Reaching here means the write went through, which ends the child with a code instead of
        // the SIGSEGV the expectation needs.
        _exit(13);
    };
    EXPECT_EXIT(startThenWriteIntoTheStaticPart(), ::testing::KilledBySignal(SIGSEGV), "");
}

// Exception ports that take their time to say they are unavailable: the exception server's set-up is
// late.
class SlowExceptionPorts final : public UnavailableExceptionPorts {
public:
    // Blocks, polling once a millisecond, until `released` is set, then answers false.
    bool available() const override {
        while (!released.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return false;
    }

    std::atomic<bool> released = false;
};

TEST_F(CLGCaptureContextInitializeDeathTest, ALateGathererCostsOnlyTheProtection) {
    const auto startWithASlowGatherer = [&] {
        CLGSetDebugMode(true);
        static SlowExceptionPorts ports;
        CLGCaptureConfiguration configuration = configurationIn(m_folder.path());
        // `released` is only set after `CLGCaptureContextInitialize` returns, so initialization
        // can only finish by giving up on the gatherer after these 20 ms.
        configuration.gathererTimeout = std::chrono::milliseconds(20);
        configuration.exceptionPorts = &ports;
        CLGCaptureContextInitialize(configuration);
        ports.released = true;
        if (CLGCaptureContextIsReady() != 1)
            _exit(11);
        // The same write that killed the first child must now succeed, since protection was turned
        // off; the child then ends with 0.
        const_cast<volatile int64_t&>(CLGCaptureContextShared().staticPart->startedAt) = 0;
        _exit(0);
    };
    // The brackets are escaped because the expected output is matched as a regular expression.
    EXPECT_EXIT(startWithASlowGatherer(), ::testing::ExitedWithCode(0),
                "\\[Crashlog\\] \\[Context\\] Delayed initialization - disabling memory protection");
}

} // namespace
} // namespace zm
