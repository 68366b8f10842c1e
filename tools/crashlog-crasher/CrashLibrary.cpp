// A library crashlog-crasher opens only after capture has started ("late-library"): the crash inside
// it must find the library among the record's images. "library-closing-thread" opens, runs and closes
// it again and again.

#include <ctime>

extern "C" __attribute__((noipa, visibility("default"))) void crasherLibraryCrash() {
    volatile int* volatile target = nullptr;
    *target = 1;
}

// Runs in the library for about `microseconds`.
extern "C" __attribute__((noipa, visibility("default"))) void crasherLibraryWork(long microseconds) {
    const auto now = [] {
        timespec at{};
        clock_gettime(CLOCK_MONOTONIC, &at);
        return at.tv_sec * 1'000'000 + at.tv_nsec / 1000;
    };
    for (const long start = now(); now() - start < microseconds;) {
    }
}
