#include "crashlog/capture/CLGImageBinding.h"

#include "crashlog/testing/ChildProcess.h"
#include "crashlog/testing/ProgramBinding.h"
#include "crashlog/testing/Sanitizers.h"
#include "platform/core/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sstream>

namespace zm {
namespace {

// The programs that record crashes are linked to bind as they start: the crasher, and this test
// program, which records crashes in children it forks.
TEST(CLGImageBinding, ProgramsThatRecordCrashesBindEveryFunctionAsTheyStart) {
    for (const char* program : {CRASHLOG_CRASHER, "/proc/self/exe"}) {
        SCOPED_TRACE(program);
        EXPECT_TRUE(testing::bindsAsItStarts(program));
    }
}

// From its crash on, as the crash handler writes the record, the crasher binds no function: the
// dynamic linker tells every binding it makes (LD_DEBUG=bindings), in the order of the crasher's own
// output, which says where its crash directory is just before it crashes. The crashes run through code
// without unwind tables, where libunwind calls functions of its own it would otherwise bind lazily.
TEST(CLGImageBinding, TheCrashHandlerNeverEntersTheDynamicLinker) {
    CLG_SKIP_UNDER_SANITIZER();
    for (const char* name : {"null-call", "fault-in-assembly-callee", "threads-in-code-without-tables"}) {
        SCOPED_TRACE(name);
        core::TemporaryFolder folder;
        const testing::ChildResult child = testing::runChild(
            {"/bin/sh", "-c", "LD_DEBUG=bindings exec \"$0\" \"$@\" 2>&1", CRASHLOG_CRASHER, name, folder.path().string()},
            {}, std::chrono::seconds(60));
        ASSERT_TRUE(child.killedBy(SIGSEGV)) << child.out;
        std::istringstream lines(child.out);
        bool crashing = false;
        std::string bindings;
        for (std::string line; std::getline(lines, line);) {
            crashing = crashing || line.starts_with("crash directory ");
            if (crashing && line.find("binding file") != std::string::npos)
                bindings += line + "\n";
        }
        EXPECT_TRUE(crashing) << child.out;
        EXPECT_EQ(bindings, "");
    }
}

} // namespace
} // namespace zm
