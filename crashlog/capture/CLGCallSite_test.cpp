/*
 * Checks CLGCallBefore on seven-byte code windows that end at a pretend return address: each
 * case's bytes are copied into a vector, padded with nops in front, and the address one past the
 * last byte is tested.
 */
#include "crashlog/capture/CLGCallSite.h"

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

namespace zm {
namespace {

// The code before a return address, as compilers and assemblers write calls: which of them read as a
// call, direct (with its target) or not.
TEST(CLGCallSite, TellsTheCallsAReturnAddressCanFollow) {
    struct Case {
        const char* what;
        std::vector<uint8_t> code;
        bool call;
        bool direct;
        int64_t target;
    };
    // Worked decodes: FF 50 08 has mod 1, reg 2, rm 0, so 2 bytes plus a one-byte displacement, 3;
    // FF 54 CB 10 adds a SIB byte, 4; FF 15 is RIP-relative, 6. FF E0 and FF 70 have reg 4 and 6,
    // not 2, so they are no call.
    const Case cases[] = {
        {"call rel32 forward", {0x90, 0x90, 0xe8, 0x10, 0x00, 0x00, 0x00}, true, true, 0x10},
        {"call rel32 back", {0x90, 0x90, 0xe8, 0xf0, 0xff, 0xff, 0xff}, true, true, -0x10},
        {"call *%rax", {0x90, 0x90, 0x90, 0x90, 0x90, 0xff, 0xd0}, true, false, 0},
        {"call *%r11 (REX)", {0x90, 0x90, 0x90, 0x90, 0x41, 0xff, 0xd3}, true, false, 0},
        {"call *0x8(%rax)", {0x90, 0x90, 0x90, 0x90, 0xff, 0x50, 0x08}, true, false, 0},
        {"call *(%rsp)", {0x90, 0x90, 0x90, 0x90, 0xff, 0x14, 0x24}, true, false, 0},
        {"call *0x10(%rbx,%rcx,8)", {0x90, 0x90, 0x90, 0xff, 0x54, 0xcb, 0x10}, true, false, 0},
        {"call *sym(%rip)", {0x90, 0xff, 0x15, 0x00, 0x10, 0x00, 0x00}, true, false, 0},
        {"call *0x1000(%rax)", {0x90, 0xff, 0x90, 0x00, 0x10, 0x00, 0x00}, true, false, 0},
        {"ret and nops", {0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0xc3}, false, false, 0},
        {"jmp *%rax", {0x90, 0x90, 0x90, 0x90, 0x90, 0xff, 0xe0}, false, false, 0},
        {"push 0x8(%rax)", {0x90, 0x90, 0x90, 0x90, 0xff, 0x70, 0x08}, false, false, 0},
        {"mov $1,(%rax)", {0x90, 0xc7, 0x00, 0x01, 0x00, 0x00, 0x00}, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> code = c.code;
        const auto end = reinterpret_cast<uint64_t>(code.data() + code.size());
        CLGCallSite site;
        EXPECT_EQ(CLGCallBefore(end, site), c.call);
        if (!c.call)
            continue;
        EXPECT_EQ(site.direct, c.direct);
        if (c.direct) {
            // A direct call's target is the return address plus its 32-bit displacement, e.g. end
            // − 0x10 for F0 FF FF FF.
            EXPECT_EQ(site.target, end + static_cast<uint64_t>(c.target));
        }
    }
    CLGCallSite site;
    // Addresses too low for a call to precede them give false before any memory is read.
    EXPECT_FALSE(CLGCallBefore(0, site));
    EXPECT_FALSE(CLGCallBefore(4, site));
}

} // namespace
} // namespace zm
