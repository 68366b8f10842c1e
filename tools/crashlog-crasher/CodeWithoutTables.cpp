/*
 * Builds test code that has no unwind tables and the callers that reach it. The first assembly
 * block assembles its functions with no .cfi directives, so they get no unwind entries. The second
 * block's callers do carry unwind tables. The C++ part copies the bytes from crasherAssemblyFault
 * up to the crasherAssemblyEnd label into one anonymous page and hands out pointers into that
 * copy. Those pointers sit at the same offsets the functions have in .text. The copy is made
 * lazily on the first copiedFault or copiedSpin call and then reused, so either accessor may be
 * called first, from any thread.
 */
#include "tools/crashlog-crasher/CodeWithoutTables.h"

#include <cstdlib>
#include <cstring>

#include <sys/mman.h>
#include <unistd.h>

// No .cfi directives: the assembler makes no unwind table entries for these.
asm(R"(
    .text
    .globl crasherAssemblyFault
    .type crasherAssemblyFault, @function
crasherAssemblyFault:
    xorl %eax, %eax
    movl $1, (%rax)
    ret
    .size crasherAssemblyFault, .-crasherAssemblyFault

    .globl crasherAssemblyCaller
    .type crasherAssemblyCaller, @function
crasherAssemblyCaller:
    call crasherAssemblyFault
    ret
    .size crasherAssemblyCaller, .-crasherAssemblyCaller

    .globl crasherAssemblySpin
    .type crasherAssemblySpin, @function
crasherAssemblySpin:
1:  pause
    cmpl $0, (%rdi)
    je 1b
    ret
    .size crasherAssemblySpin, .-crasherAssemblySpin
    .globl crasherAssemblyEnd
crasherAssemblyEnd:

    .globl crasherPushingFault
    .type crasherPushingFault, @function
crasherPushingFault:
    pushq %rbx
    pushq %r12
    xorl %eax, %eax
    movl $1, (%rax)
    popq %r12
    popq %rbx
    ret
    .size crasherPushingFault, .-crasherPushingFault

    .globl crasherKeepingWords
    .type crasherKeepingWords, @function
crasherKeepingWords:
    pushq %rbx
    pushq %r12
    pushq %r13
    call crasherAssemblyFault
    popq %r13
    popq %r12
    popq %rbx
    ret
    .size crasherKeepingWords, .-crasherKeepingWords

    .globl crasherRoomFault
    .type crasherRoomFault, @function
crasherRoomFault:
    subq $16, %rsp
    xorl %eax, %eax
    movl $1, (%rax)
    addq $16, %rsp
    ret
    .size crasherRoomFault, .-crasherRoomFault

    .globl crasherStaleBelow
    .type crasherStaleBelow, @function
crasherStaleBelow:
    ret
    .size crasherStaleBelow, .-crasherStaleBelow

    .globl crasherStaleLeaf
    .type crasherStaleLeaf, @function
crasherStaleLeaf:
    xorl %eax, %eax
    movl $1, (%rax)
    ret
    .size crasherStaleLeaf, .-crasherStaleLeaf

    # Saves the first `count` of the registers listed; restores them in the reverse order.
    .macro saveFirst count, register, rest:vararg
    .if \count
    pushq %\register
    saveFirst (\count-1), \rest
    .endif
    .endm
    .macro restoreFirst count, register, rest:vararg
    .if \count
    restoreFirst (\count-1), \rest
    popq %\register
    .endif
    .endm

    # A leaf that aligns its stack to 32 bytes, keeps the stack pointer it came with above the `count`
    # registers it saves, saves them and keeps data in rbp, then faults; it would return by restoring
    # them and the stack pointer kept.
    .macro alignedFault name, count
    .globl \name
    .type \name, @function
\name:
    movq %rsp, %rax
    andq $-32, %rsp
    pushq %rax
    saveFirst \count, rbx, rbp, r12, r13, r14, r15, rsi, rdi, r8, r9, r10, r11
    movl $42, %ebp
    xorl %eax, %eax
    movl $1, (%rax)
    restoreFirst \count, rbx, rbp, r12, r13, r14, r15, rsi, rdi, r8, r9, r10, r11
    popq %rsp
    ret
    .size \name, .-\name
    .endm

    alignedFault crasherAlignedFault4, 4
    alignedFault crasherAlignedFault6, 6
    alignedFault crasherAlignedFault12, 12

    # A leaf that faults before a switch on its argument through a table of 4-byte offsets from the
    # table (as position-independent code has it); each case returns, an index past them traps.
    .globl crasherOffsetSwitchFault
    .type crasherOffsetSwitchFault, @function
crasherOffsetSwitchFault:
    xorl %eax, %eax
    movl $1, (%rax)
    cmpl $3, %edi
    ja 9f
    movl %edi, %edi
    leaq crasherOffsetSwitchTable(%rip), %rdx
    movslq (%rdx,%rdi,4), %rax
    addq %rdx, %rax
    jmp *%rax
1:  movl $10, %eax
    ret
2:  pushq %rbx
    movl $20, %ebx
    movl %ebx, %eax
    popq %rbx
    ret
3:  subq $24, %rsp
    movl $30, %eax
    addq $24, %rsp
    ret
4:  movl $40, %eax
    ret
9:  ud2
    .size crasherOffsetSwitchFault, .-crasherOffsetSwitchFault
    .pushsection .rodata
    .p2align 2
crasherOffsetSwitchTable:
    .long 1b-crasherOffsetSwitchTable, 2b-crasherOffsetSwitchTable
    .long 3b-crasherOffsetSwitchTable, 4b-crasherOffsetSwitchTable
    .popsection

    # A leaf that faults before a run of `count` forward conditional branches on its argument, then
    # returns.
    .macro branchesFault name, count
    .globl \name
    .type \name, @function
\name:
    xorl %eax, %eax
    movl $1, (%rax)
    .rept \count
    testl %edi, %edi
    jz 1f
1:
    .endr
    ret
    .size \name, .-\name
    .endm

    branchesFault crasherBranchesFault65, 65
    branchesFault crasherBranchesFault200, 200

    # A way out that cannot be followed, after a frame record and two registers saved: it tests six
    # times what the call before left, each test choosing one of two long stretches, and leaves by a
    # jump to the function the call handed back. Every way through it is nearly as long as a way may be
    # followed.
    .macro unfollowableWayOut
    .rept 6
    testl %eax, %eax
    jz 3f
    .rept 600
    nop
    .endr
    jmp 4f
3:
    .rept 600
    nop
    .endr
4:
    .endr
    popq %r12
    popq %rbx
    popq %rbp
    jmp *%rax
    .endm

    # Recurses `depth` (edi) calls deep, keeping a frame record each, and calls `bottom` (rsi) at the
    # bottom; the way out after either call cannot be followed.
    .globl crasherUnfollowableRecurse
    .type crasherUnfollowableRecurse, @function
crasherUnfollowableRecurse:
    pushq %rbp
    movq %rsp, %rbp
    pushq %rbx
    pushq %r12
    movl %edi, %ebx
    movq %rsi, %r12
    testl %ebx, %ebx
    jz 1f
    leal -1(%rbx), %edi
    movq %r12, %rsi
    call crasherUnfollowableRecurse
    jmp 2f
1:  call *%r12
2:
    unfollowableWayOut
    .size crasherUnfollowableRecurse, .-crasherUnfollowableRecurse

    # Calls `bottom` (rsi) from the call site `site` (edi, 0 to 19) of twenty, keeping a frame record;
    # the way out after each cannot be followed, and each site's return address is a place of its own
    # to follow it from.
    .globl crasherUnfollowableSites
    .type crasherUnfollowableSites, @function
crasherUnfollowableSites:
    pushq %rbp
    movq %rsp, %rbp
    pushq %rbx
    pushq %r12
    movq %rsi, %r12
    .irp site, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19
    cmpl $\site, %edi
    jne 1f
    call *%r12
    jmp 2f
1:
    .endr
    ud2
2:
    unfollowableWayOut
    .size crasherUnfollowableSites, .-crasherUnfollowableSites

    # The bytes of a function's way out (add $8, %rsp; ret), held as data that cannot be run.
    .pushsection .data
    .globl crasherDataReturn
    .type crasherDataReturn, @object
crasherDataReturn:
    .byte 0x48, 0x83, 0xc4, 0x08, 0xc3
    .size crasherDataReturn, .-crasherDataReturn
    .popsection
)");

// Their callers, with unwind tables as compiled code has them, each calling as optimised code may.
asm(R"(
    .text
    .globl crasherDataInFramePointerCaller
    .type crasherDataInFramePointerCaller, @function
crasherDataInFramePointerCaller:
    .cfi_startproc
    pushq %rbp
    .cfi_def_cfa_offset 16
    .cfi_offset %rbp, -16
    movl $42, %ebp
    call crasherPushingFault
    popq %rbp
    .cfi_def_cfa_offset 8
    ret
    .cfi_endproc
    .size crasherDataInFramePointerCaller, .-crasherDataInFramePointerCaller

    .globl crasherPointerCallerWithoutFramePointer
    .type crasherPointerCallerWithoutFramePointer, @function
crasherPointerCallerWithoutFramePointer:
    .cfi_startproc
    subq $8, %rsp
    .cfi_def_cfa_offset 16
    leaq crasherKeepingWords(%rip), %rax
    call *%rax
    addq $8, %rsp
    .cfi_def_cfa_offset 8
    ret
    .cfi_endproc
    .size crasherPointerCallerWithoutFramePointer, .-crasherPointerCallerWithoutFramePointer

    .globl crasherRoomInner
    .type crasherRoomInner, @function
crasherRoomInner:
    .cfi_startproc
    ret
    .cfi_endproc
    .size crasherRoomInner, .-crasherRoomInner

    .globl crasherRoomPrepare
    .type crasherRoomPrepare, @function
crasherRoomPrepare:
    .cfi_startproc
    subq $8, %rsp
    .cfi_def_cfa_offset 16
    call crasherRoomInner
    addq $8, %rsp
    .cfi_def_cfa_offset 8
    ret
    .cfi_endproc
    .size crasherRoomPrepare, .-crasherRoomPrepare

    .globl crasherRoomCaller
    .type crasherRoomCaller, @function
crasherRoomCaller:
    .cfi_startproc
    subq $8, %rsp
    .cfi_def_cfa_offset 16
    call crasherRoomPrepare
    call crasherRoomFault
    addq $8, %rsp
    .cfi_def_cfa_offset 8
    ret
    .cfi_endproc
    .size crasherRoomCaller, .-crasherRoomCaller

    # Calls crasherStaleBelow from eight depths, one word apart: the eight words below its caller's
    # stack pointer are left holding return addresses into it.
    .globl crasherStaleSpray
    .type crasherStaleSpray, @function
crasherStaleSpray:
    .cfi_startproc
    .rept 8
    call crasherStaleBelow
    subq $8, %rsp
    .cfi_adjust_cfa_offset 8
    .endr
    addq $64, %rsp
    .cfi_adjust_cfa_offset -64
    ret
    .cfi_endproc
    .size crasherStaleSpray, .-crasherStaleSpray

    # `roomCaller` makes room of 24 bytes it never writes and calls `callee` through a pointer;
    # `wordCaller` calls crasherStaleSpray, then `roomCaller`, whose room lies over the words the spray
    # left.
    .macro staleRoomCallers wordCaller, roomCaller, callee
    .globl \roomCaller
    .type \roomCaller, @function
\roomCaller:
    .cfi_startproc
    subq $24, %rsp
    .cfi_def_cfa_offset 32
    leaq \callee(%rip), %rax
    call *%rax
    addq $24, %rsp
    .cfi_def_cfa_offset 8
    ret
    .cfi_endproc
    .size \roomCaller, .-\roomCaller

    .globl \wordCaller
    .type \wordCaller, @function
\wordCaller:
    .cfi_startproc
    subq $8, %rsp
    .cfi_def_cfa_offset 16
    call crasherStaleSpray
    call \roomCaller
    addq $8, %rsp
    .cfi_def_cfa_offset 8
    ret
    .cfi_endproc
    .size \wordCaller, .-\wordCaller
    .endm

    staleRoomCallers crasherStaleWordCaller, crasherStaleRoomCaller, crasherStaleLeaf
    staleRoomCallers crasherDataWordCaller, crasherDataRoomCaller, crasherDataReturn

    .macro alignedCaller name, leaf
    .globl \name
    .type \name, @function
\name:
    .cfi_startproc
    subq $8, %rsp
    .cfi_def_cfa_offset 16
    call crasherStaleSpray
    call \leaf
    addq $8, %rsp
    .cfi_def_cfa_offset 8
    ret
    .cfi_endproc
    .size \name, .-\name
    .endm

    alignedCaller crasherAlignedCaller4, crasherAlignedFault4
    alignedCaller crasherAlignedCaller6, crasherAlignedFault6
    alignedCaller crasherAlignedCaller12, crasherAlignedFault12
)");

// The label the assembly places straight after crasherAssemblySpin, declared as an array so that
// its name is the label's address. Subtracting crasherAssemblyFault's address from it gives the
// byte length of crasherAssemblyFault, crasherAssemblyCaller and crasherAssemblySpin, which the
// assembly lays out in that order.
extern "C" char crasherAssemblyEnd[];

namespace zm::crasher {
namespace {

// The assembly above, from crasherAssemblyFault to its end, copied into a page made executable.
char* copiedAssembly() {
    // A function-local static, so the lambda runs once and C++ makes concurrent first calls wait
    // for it. The page is never unmapped, so pointers handed out stay valid for the life of the
    // process.
    static char* const page = [] {
        // The copy starts at crasherAssemblyFault because it is the first function of the span in
        // .text. A function placed before it would be left out, and copyOf would then compute
        // negative offsets for it.
        const auto* start = reinterpret_cast<const char*>(&crasherAssemblyFault);
        // This is a plain pointer difference between two labels in the same section. It stays
        // correct only while crasherAssemblyEnd follows crasherAssemblySpin in the assembly
        // source.
        const auto length = static_cast<size_t>(crasherAssemblyEnd - start);
        // One page is mapped, however short the span. A span longer than a page is refused just
        // below rather than spread over several pages.
        const auto size = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        // The page is mapped readable and writable but not executable, so that memcpy can fill it.
        // Execute permission is added only afterwards, so the page is never writable and
        // executable at once.
        void* copy = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        // Either failure ends the process at once, so a crash case never runs with a missing or
        // truncated copy. For example, with 4096-byte pages a span of 5000 bytes aborts here.
        if (copy == MAP_FAILED || length > size)
            abort();
        // The bytes are copied unchanged, with no relocation. crasherAssemblyFault and
        // crasherAssemblySpin can run from the copy because they reference nothing by position:
        // one writes to address 0, the other reads only through its rdi argument.
        memcpy(copy, start, length);
        // The page is switched to read and execute. If this fails the process aborts, because
        // jumping into a page without execute permission would crash in a different way from the
        // one the case tests.
        if (mprotect(copy, size, PROT_READ | PROT_EXEC) != 0)
            abort();
        // The anonymous mapping's start is returned as a byte pointer, so that copyOf can add
        // offsets to it in bytes.
        return static_cast<char*>(copy);
    }();
    // Every call after the first returns the same page without copying again.
    return page;
}

// Maps an assembly function to its copy by keeping its distance from crasherAssemblyFault.
// Precondition: `function` must lie in the copied span. For example, a function 20 bytes after
// crasherAssemblyFault maps to the copied page's address plus 20.
template <typename Function> Function copyOf(Function function) {
    // The function pointers are measured as char pointers, so the offset is in bytes. For
    // crasherAssemblyFault itself the offset is 0.
    const auto offset =
        reinterpret_cast<const char*>(function) - reinterpret_cast<const char*>(&crasherAssemblyFault);
    // Calling copiedAssembly here makes the page on the first use, so none of it is allocated
    // unless a copied-code case runs.
    return reinterpret_cast<Function>(copiedAssembly() + offset);
}

} // namespace

// Returns a function that writes to address 0 from inside an anonymous mapping, which belongs to
// no file-backed module. The fault's program counter therefore lies in memory that has neither a
// file nor unwind tables.
void (*copiedFault())() {
    // The offset is 0, so the result is the copied page's own start.
    return copyOf(&crasherAssemblyFault);
}

// Returns a function that loops, executing pause between checks, until the int at its argument
// becomes non-zero. It runs from the same anonymous page as copiedFault's copy.
void (*copiedSpin())(const volatile int*) {
    // The offset is crasherAssemblySpin's distance from crasherAssemblyFault, past
    // crasherAssemblyCaller's bytes.
    return copyOf(&crasherAssemblySpin);
}

} // namespace zm::crasher
