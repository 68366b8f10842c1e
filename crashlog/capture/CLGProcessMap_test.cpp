#include "crashlog/capture/CLGProcessMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sys/mman.h>

namespace zm {
namespace {

int g_numbers[16] = {1, 2, 3};

// Code lies in the executable mappings alone, the program's or one made at run time; data the program
// holds, its stack and what is not mapped hold none. A stack pointer finds the thread's whole stack.
TEST(CLGProcessMap, CodeLiesInExecutableMappingsAloneAndAStackPointerFindsItsStack) {
    const long page = sysconf(_SC_PAGESIZE);
    void* made = mmap(nullptr, static_cast<size_t>(page), PROT_READ | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(made, MAP_FAILED);
    int local = 0;
    const auto map = std::make_unique<CLGProcessMap>();
    map->empty();
    struct Case {
        const char* what;
        uint64_t address;
        bool noCode;
    };
    const Case cases[] = {
        {"the program's code", reinterpret_cast<uint64_t>(&sysconf), false},
        {"an executable page made at run time", reinterpret_cast<uint64_t>(made), false},
        {"the program's data", reinterpret_cast<uint64_t>(&g_numbers[1]), true},
        {"the stack", reinterpret_cast<uint64_t>(&local), true},
        {"nothing mapped", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(map->holdsNoCode(c.address), c.noCode);
    }
    const CLGStackBounds stack = map->stackOf(reinterpret_cast<uint64_t>(&local));
    EXPECT_TRUE(stack.holds(reinterpret_cast<uint64_t>(&local), sizeof local));
    const CLGStackBounds read = CLGStackBoundsOf(reinterpret_cast<uint64_t>(&local));
    EXPECT_EQ(stack.low, read.low);
    EXPECT_EQ(stack.high, read.high);
    munmap(made, static_cast<size_t>(page));
}

} // namespace
} // namespace zm
