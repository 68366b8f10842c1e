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
)");

extern "C" char crasherAssemblyEnd[];

namespace zm::crasher {
namespace {

// The assembly above, from crasherAssemblyFault to its end, copied into a page made executable.
char* copiedAssembly() {
    static char* const page = [] {
        const auto* start = reinterpret_cast<const char*>(&crasherAssemblyFault);
        const auto length = static_cast<size_t>(crasherAssemblyEnd - start);
        const auto size = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        void* copy = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (copy == MAP_FAILED || length > size)
            abort();
        memcpy(copy, start, length);
        if (mprotect(copy, size, PROT_READ | PROT_EXEC) != 0)
            abort();
        return static_cast<char*>(copy);
    }();
    return page;
}

template <typename Function> Function copyOf(Function function) {
    const auto offset =
        reinterpret_cast<const char*>(function) - reinterpret_cast<const char*>(&crasherAssemblyFault);
    return reinterpret_cast<Function>(copiedAssembly() + offset);
}

} // namespace

void (*copiedFault())() {
    return copyOf(&crasherAssemblyFault);
}

void (*copiedSpin())(const volatile int*) {
    return copyOf(&crasherAssemblySpin);
}

} // namespace zm::crasher
