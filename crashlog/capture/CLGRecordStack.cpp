#include "crashlog/capture/CLGRecordStack.h"

#include <csignal>
#include <cstdint>

// clgCallOnStack(top, body, argument): calls body(argument) with the stack pointer at `top` (16-byte
// aligned) and returns on the caller's stack. Its frame record and unwind entry let a walk go from the
// frames above it back to the caller's.
asm(R"(
    .text
    .p2align 4
    .globl clgCallOnStack
    .hidden clgCallOnStack
    .type clgCallOnStack, @function
clgCallOnStack:
    .cfi_startproc
    pushq %rbp
    .cfi_def_cfa_offset 16
    .cfi_offset %rbp, -16
    movq %rsp, %rbp
    .cfi_def_cfa_register %rbp
    movq %rdi, %rsp
    movq %rdx, %rdi
    callq *%rsi
    movq %rbp, %rsp
    popq %rbp
    .cfi_def_cfa %rsp, 8
    ret
    .cfi_endproc
    .size clgCallOnStack, .-clgCallOnStack
)");

extern "C" void clgCallOnStack(void* top, void (*body)(void*), void* argument);

namespace zm {
namespace {

struct Run {
    void* stack;
    void (*body)(void*);
    void* argument;
};

void runWithStackAsSignalStack(void* argument) {
    const Run& run = *static_cast<const Run*>(argument);
    // Possible now that the thread stands on none of its alternate stacks.
    const stack_t record{run.stack, 0, kCLGRecordStackSize};
    sigaltstack(&record, nullptr);
    run.body(run.argument);
}

} // namespace

void CLGRunOnRecordStack(void* stack, void (*body)(void*), void* argument) {
    stack_t own{};
    sigaltstack(nullptr, &own);
    Run run{stack, body, argument};
    const auto top = (reinterpret_cast<uintptr_t>(stack) + kCLGRecordStackSize) & ~uintptr_t{15};
    clgCallOnStack(reinterpret_cast<void*>(top), runWithStackAsSignalStack, &run);
    // Back on the calling stack: the kernel lets the thread's own alternate stack back only now that it
    // no longer stands on the record stack.
    own.ss_flags &= SS_DISABLE;
    sigaltstack(&own, nullptr);
}

} // namespace zm
