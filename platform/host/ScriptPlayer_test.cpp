#include "platform/host/ScriptPlayer.h"

#include <iostream>
#include <string>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace host {
namespace {

// A harness's log, piped to a reader, reaches it line by line: a run that ends without flushing (killed,
// or still waiting for the player at its window) has given every line it wrote.
TEST(HarnessLog, EachLineLeavesAsItIsWritten) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        logEachLineAsItComes();
        std::cout << "kAppSettingChanged level = " << 3 << "\n";
        std::cout << "settings: ";
        _exit(0); // as a kill would end it: nothing is flushed on the way out
    }
    close(pipeFds[1]);
    std::string read;
    char buffer[256];
    for (ssize_t count; (count = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        read.append(buffer, std::size_t(count));
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(read, "kAppSettingChanged level = 3\n");
}

} // namespace
} // namespace host
