#pragma once

// For tests of what a program does where the kernel will not watch a folder, as when the system's inotify
// watches are used up: a test of this program run again in a process of its own, inside a user namespace
// of its own whose inotify limit is 0. The limit holds for that namespace alone: nothing else on the
// machine loses a watch.

#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

namespace documents::testing {

enum class RunWithout { Passed, Failed, NotRun };

// Runs the test `test` ("Suite.DISABLED_Name") of this program with the inotify limit `limit`
// ("max_inotify_watches" or "max_inotify_instances") at 0. NotRun where no user namespace can be had.
inline RunWithout runWithoutInotify(const std::string& test, const std::string& limit) {
    // Everything the child needs is made before the fork: it may only make plain system calls.
    const std::string limitFile = "/proc/sys/user/" + limit;
    const std::string userMap = "0 " + std::to_string(::geteuid()) + " 1";
    const std::string groupMap = "0 " + std::to_string(::getegid()) + " 1";
    std::vector<std::string> arguments = {"/proc/self/exe", "--gtest_filter=" + test,
                                          "--gtest_also_run_disabled_tests"};
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    constexpr int kNotRun = 77;
    const pid_t child = ::fork();
    if (child == 0) {
        const auto put = [](const char* path, std::string_view text) {
            const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
            const bool written = fd >= 0 && ::write(fd, text.data(), text.size()) == ssize_t(text.size());
            return (fd < 0 || ::close(fd) == 0) && written;
        };
        if (::unshare(CLONE_NEWUSER) != 0 || !put("/proc/self/setgroups", "deny") ||
            !put("/proc/self/uid_map", userMap) || !put("/proc/self/gid_map", groupMap) ||
            !put(limitFile.c_str(), "0"))
            ::_exit(kNotRun);
        ::execv(argv[0], argv.data());
        ::_exit(kNotRun);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return RunWithout::Failed;
    if (WEXITSTATUS(status) == kNotRun)
        return RunWithout::NotRun;
    return WEXITSTATUS(status) == 0 ? RunWithout::Passed : RunWithout::Failed;
}

} // namespace documents::testing
