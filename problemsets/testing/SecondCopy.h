#pragma once

// A second copy of the game beside a test's own, as two players sharing a folder run it: this test
// program started again for one disabled test, with variables of the test's, and a pipe each way on
// which the two say when they have done a step. Neither waits for ever: a word is waited for at most
// kLongestWait, and a copy that ends closes its pipe.

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace zm::testing {

class SecondCopy {
public:
    // Only a broken test waits this long.
    static constexpr int kLongestWaitMilliseconds = 60'000;

    // Starts the test `test` ("Suite.DISABLED_Name") of this program with `variables` ("NAME=value")
    // added to the environment.
    SecondCopy(const std::string& test, std::vector<std::string> variables) {
        int toCopy[2];
        int fromCopy[2];
        if (::pipe(toCopy) != 0 || ::pipe(fromCopy) != 0)
            return;
        m_toCopy = toCopy[1];
        m_fromCopy = fromCopy[0];
        // The copy's ends only are inherited.
        ::fcntl(m_toCopy, F_SETFD, FD_CLOEXEC);
        ::fcntl(m_fromCopy, F_SETFD, FD_CLOEXEC);
        variables.push_back(std::string(kFromCallerVariable) + "=" + std::to_string(toCopy[0]));
        variables.push_back(std::string(kToCallerVariable) + "=" + std::to_string(fromCopy[1]));
        for (char** variable = environ; *variable; ++variable)
            variables.emplace_back(*variable);
        std::vector<std::string> arguments = {"zembrix-second-copy", "--gtest_filter=" + test,
                                              "--gtest_also_run_disabled_tests"};
        std::vector<char*> argv = pointersTo(arguments);
        std::vector<char*> envp = pointersTo(variables);
        if (::posix_spawn(&m_copy, "/proc/self/exe", nullptr, nullptr, argv.data(), envp.data()) != 0)
            m_copy = -1;
        ::close(toCopy[0]);
        ::close(fromCopy[1]);
    }

    ~SecondCopy() {
        if (m_copy > 0) {
            ::kill(m_copy, SIGKILL);
            ::waitpid(m_copy, nullptr, 0);
        }
        closeDescriptors();
    }

    SecondCopy(const SecondCopy&) = delete;
    SecondCopy& operator=(const SecondCopy&) = delete;

    // Whether the copy said `word` next (rather than something else, or nothing before it ended).
    bool heard(std::string_view word) const { return hear(m_fromCopy) == word; }
    void say(std::string_view word) const { tell(m_toCopy, word); }

    // Waits for the copy to end; answers whether its test passed.
    bool passed() {
        closeDescriptors();
        int status = 0;
        const bool ended = m_copy > 0 && ::waitpid(m_copy, &status, 0) == m_copy;
        m_copy = -1;
        return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    // Within the copy: the words to and from the test that started it.
    static bool heardFromCaller(std::string_view word) {
        return hear(descriptorIn(kFromCallerVariable)) == word;
    }
    static void sayToCaller(std::string_view word) { tell(descriptorIn(kToCallerVariable), word); }

private:
    static constexpr const char* kFromCallerVariable = "ZEMBRIX_SECOND_COPY_FROM_CALLER";
    static constexpr const char* kToCallerVariable = "ZEMBRIX_SECOND_COPY_TO_CALLER";

    static std::vector<char*> pointersTo(std::vector<std::string>& texts) {
        std::vector<char*> pointers;
        for (std::string& text : texts)
            pointers.push_back(text.data());
        pointers.push_back(nullptr);
        return pointers;
    }

    static int descriptorIn(const char* variable) {
        const char* value = std::getenv(variable);
        return value ? std::atoi(value) : -1;
    }

    // One line, without its line feed; what came so far when the pipe ends or the wait is over.
    static std::string hear(int descriptor) {
        std::string line;
        pollfd ready{descriptor, POLLIN, 0};
        char c = 0;
        while (descriptor >= 0 && ::poll(&ready, 1, kLongestWaitMilliseconds) == 1 &&
               ::read(descriptor, &c, 1) == 1 && c != '\n')
            line += c;
        return line;
    }

    static void tell(int descriptor, std::string_view word) {
        const std::string line = std::string(word) + "\n";
        if (descriptor >= 0)
            (void)!::write(descriptor, line.data(), line.size());
    }

    void closeDescriptors() {
        for (int* descriptor : {&m_toCopy, &m_fromCopy}) {
            if (*descriptor >= 0)
                ::close(*descriptor);
            *descriptor = -1;
        }
    }

    pid_t m_copy = -1;
    int m_toCopy = -1;
    int m_fromCopy = -1;
};

} // namespace zm::testing
