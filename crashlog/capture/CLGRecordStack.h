#pragma once

#include <cstddef>

namespace zm {

// The stack a crash record is written on, made ready at start in the capture context's writable region
// (a guard page lies below it). A record is written on the thread that faulted, and a thread made
// without an alternate signal stack (as libraries make theirs) runs its crash handler on whatever of
// its own stack is left, a few KiB of a small one: the writer (its thread list, every walk's frames,
// libunwind's cursor and its own calls) runs here instead.
inline constexpr size_t kCLGRecordStackSize = 262144;

// Runs `body(argument)` on the record stack `stack` (kCLGRecordStackSize bytes) and comes back to the
// calling stack. While it runs, the record stack is the thread's alternate signal stack, so that a
// signal handled meanwhile (one held for later, or a fault inside the writer) runs on it below the
// writer, not over the frames of the handler the writer runs for; the thread's own alternate stack is
// put back afterwards. Only system calls: safe in a signal handler.
void CLGRunOnRecordStack(void* stack, void (*body)(void*), void* argument);

} // namespace zm
