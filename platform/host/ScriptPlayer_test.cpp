#include "platform/host/ScriptPlayer.h"

#include <csignal>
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
    int logFds[2], writtenFds[2];
    ASSERT_EQ(pipe(logFds), 0);
    ASSERT_EQ(pipe(writtenFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(logFds[1], STDOUT_FILENO);
        close(logFds[0]);
        close(logFds[1]);
        logEachLineAsItComes();
        std::cout << "kAppSettingChanged level = " << 3 << "\n";
        std::cout << "settings: ";
        const char written = 1;
        (void)!::write(writtenFds[1], &written, 1);
        pause(); // killed here, so that nothing is flushed on the way out
        _exit(0);
    }
    close(logFds[1]);
    close(writtenFds[1]);
    char written = 0;
    ASSERT_EQ(::read(writtenFds[0], &written, 1), 1);
    close(writtenFds[0]);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    std::string read;
    char buffer[256];
    for (ssize_t count; (count = ::read(logFds[0], buffer, sizeof buffer)) > 0;)
        read.append(buffer, std::size_t(count));
    close(logFds[0]);
    EXPECT_EQ(read, "kAppSettingChanged level = 3\n");
}

} // namespace
} // namespace host
