#include "crashlog/capture/CLGFunctionReturn.h"

#include <cstring>
#include <functional>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

// Functions that are only read, never run: each stops where a label after its name says (the frame's
// program counter), and keeps its stack as its code before that label made it.
asm(R"(
    .text
followKeepsNothing:
    movl $1, (%rcx)
    ret

followPushes:
    pushq %rbx
    pushq %r12
followPushesAt:
    movl $1, (%rcx)
    popq %r12
    popq %rbx
    ret

followRoom:
    subq $16, %rsp
followRoomAt:
    movl $1, (%rcx)
    addq $16, %rsp
    ret

followAligned:
    movq %rsp, %rax
    andq $-32, %rsp
    pushq %rax
    pushq %rbp
followAlignedAt:
    movl $42, %ebp
    movl $1, (%rcx)
    popq %rbp
    popq %rsp
    ret

followStackPointerCopy:
    pushq %rbp
    movq %rsp, %rax
    subq $4, %rsp
    andq $-16, %rsp
    movq %rax, (%rsp)
    movq %rsp, %rbp
    leaq -32(%rbp), %rsp
    pushq %r10
followStackPointerCopyAt:
    movl $1, (%rcx)
    popq %r10
    movq %rbp, %rsp
    popq %rsp
    popq %rbp
    ret

followLeave:
    pushq %rbp
    movq %rsp, %rbp
    subq $32, %rsp
followLeaveAt:
    movl $1, (%rcx)
    leave
    ret

followLoop:
    subq $8, %rsp
followLoopTop:
    testq %rcx, %rcx
    je followLoopExit
followLoopAt:
    decq %rcx
    jmp followLoopTop
followLoopExit:
    addq $8, %rsp
    ret

followCall:
    pushq %rbx
followCallAt:
    call followKeepsNothing
    movq %rax, %rcx
    popq %rbx
    ret

followStoreOverReturn:
    movq %rcx, (%rsp)
    ret

followStoreThenPop:
    leaq 16(%rsp), %rax
    movq %rax, (%rsp)
    popq %rsp
    ret

followThroughPointer:
    jmp *%rax

followThroughTable:
    jmp *followTableEntry(%rip)
    .pushsection .data
followTableEntry:
    .quad followKeepsNothing
    .popsection

followUnknownStackPointer:
    movq (%rcx), %rsp
    ret

followOffsetSwitch:
    cmpl $1, %ecx
    ja 9f
    movl %ecx, %ecx
    leaq followOffsetTable(%rip), %rdx
    movslq (%rdx,%rcx,4), %rax
    addq %rdx, %rax
    jmp *%rax
1:  ud2
2:  pushq %rbx
    popq %rbx
    ret
9:  ud2
followOffsetTable:
    .long 1b-followOffsetTable, 2b-followOffsetTable

followManyBranches:
    .rept 200
    testq %rcx, %rcx
    jz 1f
1:
    .endr
    ret

followSearched:
    testq %rcx, %rcx
    jnz 1f
    .rept 100
    nop
    .endr
    ud2
1:  ret

followNowhere:
    .rept 100
    nop
    .endr
    ud2

followTrap:
    ud2
    ret
)");

extern "C" char followKeepsNothing[], followPushesAt[], followRoomAt[], followAlignedAt[],
    followStackPointerCopyAt[], followLeaveAt[], followLoopAt[], followCallAt[], followStoreOverReturn[],
    followStoreThenPop[], followThroughPointer[], followThroughTable[], followTableEntry[], followUnknownStackPointer[],
    followOffsetSwitch[], followManyBranches[], followSearched[], followNowhere[], followTrap[];

namespace zm {
namespace {

// The return address every function returns to, and one left over from a call that has returned.
constexpr uint64_t kReturn = 0x5a5a'0000'1000;
constexpr uint64_t kLeftOver = 0x5a5a'0000'2000;

// A frame's stack: 64 words, its registers and the memory the following reads (the words, and the
// functions' code anywhere).
struct Stack {
    alignas(64) uint64_t words[64] = {};
    CLGFrameRegisters registers{};

    uint64_t at(size_t word) const { return reinterpret_cast<uint64_t>(&words[word]); }
};

class StackMemory final : public CLGFrameMemory {
public:
    explicit StackMemory(const Stack& stack)
        : m_stack(stack) {}
    bool read(uint64_t address, void* bytes, size_t length) override {
        const uint64_t low = m_stack.at(0);
        const uint64_t high = m_stack.at(std::size(m_stack.words));
        const bool code = address >= reinterpret_cast<uint64_t>(followKeepsNothing) &&
                          address < reinterpret_cast<uint64_t>(followTrap) + 16;
        const bool table = address == reinterpret_cast<uint64_t>(followTableEntry) && length == 8;
        if (!code && !table && (address < low || address + length > high))
            return false;
        memcpy(bytes, reinterpret_cast<const void*>(address), length);
        return true;
    }
    bool returnsTo(uint64_t address) override { return address == kReturn || address == kLeftOver; }

private:
    const Stack& m_stack;
};

// More than any following of the fixtures' code spends.
constexpr uint64_t kFollowSteps = uint64_t{1} << 20;

constexpr int kRsp = CLGFrameRegisters::kRsp;
constexpr int kRbp = CLGFrameRegisters::kRbp;
constexpr int kRax = 0;
constexpr int kRcx = 1;

// Each kind of code stopped at its label with its stack as the code before made it, words left over
// from earlier calls beside what it keeps: the return it reaches, and the caller's stack and frame
// pointers then; or none.
TEST(CLGFunctionReturn, TheReturnAddressIsTheWordTheFunctionsOwnReturnTakes) {
    struct Expected {
        uint64_t address;
        // Words of the fixture's stack.
        size_t callerStackPointer;
        std::optional<uint64_t> callerFramePointer;
    };
    struct Case {
        const char* name;
        const char* pc;
        // Fills the stack, stopped, and sets its registers.
        std::function<void(Stack&)> stop;
        std::optional<Expected> expected;
    };
    // The frame stopped with its stack pointer at word `top`, every register known, the frame pointer
    // `framePointer`; words left over from earlier calls below its return address at `returnAt`, and
    // above it in its caller's room.
    const auto stopped = [](Stack& stack, size_t top, size_t returnAt, uint64_t framePointer) {
        for (uint64_t& word : stack.words)
            word = kLeftOver;
        stack.words[returnAt] = kReturn;
        stack.registers.known = CLGFrameRegisters::kAll;
        stack.registers.values[kRsp] = stack.at(top);
        stack.registers.values[kRbp] = framePointer;
        stack.registers.values[kRcx] = 0;
    };
    const Case cases[] = {
        {"a leaf that keeps nothing, left-over words above", followKeepsNothing,
         [&](Stack& stack) { stopped(stack, 8, 8, 1); }, Expected{kReturn, 9, 1}},
        {"two registers saved, a left-over word between them", followPushesAt,
         [&](Stack& stack) {
             stopped(stack, 8, 10, 1);
             stack.words[8] = 0x12;
         },
         Expected{kReturn, 11, 1}},
        {"room it has not written over a left-over word", followRoomAt,
         [&](Stack& stack) { stopped(stack, 8, 10, 1); }, Expected{kReturn, 11, 1}},
        {"a stack aligned, the stack pointer it came with kept under the registers saved", followAlignedAt,
         [&](Stack& stack) {
             // Came with its return address at word 19; aligned to word 16 (the words skipped are
             // left over), the stack pointer kept at 15, rbp at 14.
             stopped(stack, 14, 19, 1);
             stack.words[15] = stack.at(19);
             stack.words[14] = 1;
         },
         Expected{kReturn, 20, 1}},
        {"a stack aligned, a copy of the stack pointer at the frame pointer", followStackPointerCopyAt,
         [&](Stack& stack) {
             // Return address at word 30, the caller's frame pointer pushed at 29; aligned to 28 (the
             // frame pointer there holds the address of word 29), 32 bytes of room, r10 at 23.
             stopped(stack, 23, 30, stack.at(28));
             stack.words[29] = 0xcafe;
             stack.words[28] = stack.at(29);
         },
         Expected{kReturn, 31, 0xcafe}},
        {"a frame record left", followLeaveAt,
         [&](Stack& stack) {
             stopped(stack, 10, 15, stack.at(14));
             stack.words[14] = 0xbeef;
         },
         Expected{kReturn, 16, 0xbeef}},
        {"inside a loop tested at its top", followLoopAt, [&](Stack& stack) { stopped(stack, 8, 9, 1); },
         Expected{kReturn, 10, 1}},
        {"a call on the way, a register it changes moved", followCallAt,
         [&](Stack& stack) {
             stopped(stack, 8, 9, 1);
             stack.words[8] = 0x12;
         },
         Expected{kReturn, 10, 1}},
        {"the stack pointer to return with stored on the way, over a left-over word", followStoreThenPop,
         [&](Stack& stack) { stopped(stack, 8, 10, 1); }, Expected{kReturn, 11, 1}},
        {"its return address stored over with what is not known", followStoreOverReturn,
         [&](Stack& stack) {
             stopped(stack, 8, 8, 1);
             stack.registers.forget(kRcx);
         },
         std::nullopt},
        {"a jump through a table entry", followThroughTable, [&](Stack& stack) { stopped(stack, 8, 8, 1); },
         Expected{kReturn, 9, 1}},
        {"a switch through a table of offsets from it, to the case that returns", followOffsetSwitch,
         [&](Stack& stack) {
             stopped(stack, 8, 8, 1);
             stack.registers.values[kRcx] = 1;
         },
         Expected{kReturn, 9, 1}},
        {"a switch through a table of offsets from it, to the case that traps", followOffsetSwitch,
         [&](Stack& stack) { stopped(stack, 8, 8, 1); }, std::nullopt},
        {"200 conditional branches before its return", followManyBranches,
         [&](Stack& stack) { stopped(stack, 8, 8, 1); }, Expected{kReturn, 9, 1}},
        {"left through a jump by a pointer not known", followThroughPointer,
         [&](Stack& stack) {
             stopped(stack, 8, 8, 1);
             stack.registers.forget(kRax);
         },
         std::nullopt},
        {"a stack pointer set to what is not known", followUnknownStackPointer,
         [&](Stack& stack) {
             stopped(stack, 8, 8, 1);
             stack.registers.forget(kRcx);
         },
         std::nullopt},
        {"a trap", followTrap, [&](Stack& stack) { stopped(stack, 8, 9, 1); }, std::nullopt},
        {"code that cannot be read", nullptr, [&](Stack& stack) { stopped(stack, 8, 8, 1); }, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stack stack;
        c.stop(stack);
        StackMemory memory(stack);
        const auto following = std::make_unique<CLGFollowing>();
        CLGFollowingStart(*following, kFollowSteps);
        CLGFunctionReturn found{};
        const bool followed =
            CLGFollowToReturn(reinterpret_cast<uint64_t>(c.pc), stack.registers, memory, *following, found);
        ASSERT_EQ(followed, c.expected.has_value());
        if (!followed)
            continue;
        EXPECT_EQ(found.address, c.expected->address);
        EXPECT_EQ(found.caller.stackPointer(), stack.at(c.expected->callerStackPointer));
        EXPECT_TRUE(found.caller.has(kRsp));
        EXPECT_EQ(found.caller.has(kRbp), c.expected->callerFramePointer.has_value());
        if (c.expected->callerFramePointer) {
            EXPECT_EQ(found.caller.framePointer(), *c.expected->callerFramePointer);
        }
        // What a call may change is not known to the caller.
        EXPECT_FALSE(found.caller.has(kRcx));
    }
}

// What following spends over a record: another frame at a place followed before is followed along the
// way found there alone, or not at all when none was found; no following spends more than is left, and
// one cut short by the budget leaves the place to be followed again.
TEST(CLGFunctionReturn, AFollowingSpendsWithinItsBudgetAndFollowsEachPlaceOnce) {
    Stack stack;
    for (uint64_t& word : stack.words)
        word = kLeftOver;
    stack.words[8] = kReturn;
    stack.registers.known = CLGFrameRegisters::kAll;
    stack.registers.values[kRsp] = stack.at(8);
    stack.registers.values[kRcx] = 1;
    StackMemory memory(stack);
    const auto following = std::make_unique<CLGFollowing>();
    CLGFollowingStart(*following, kFollowSteps);
    const auto spent = [&](const char* pc, bool expected) {
        const uint64_t before = following->stepsLeft;
        CLGFunctionReturn found{};
        EXPECT_EQ(CLGFollowToReturn(reinterpret_cast<uint64_t>(pc), stack.registers, memory, *following, found),
                  expected);
        return before - following->stepsLeft;
    };
    // The way that does not branch runs 103 instructions to a trap; the one that branches returns at
    // its third.
    EXPECT_EQ(spent(followSearched, true), 106u);
    EXPECT_EQ(spent(followSearched, true), 3u);
    EXPECT_EQ(spent(followNowhere, false), 101u);
    EXPECT_EQ(spent(followNowhere, false), 0u);

    CLGFollowingStart(*following, 50);
    EXPECT_EQ(spent(followSearched, false), 50u);
    EXPECT_EQ(spent(followKeepsNothing, false), 0u);
    following->stepsLeft = kFollowSteps;
    EXPECT_EQ(spent(followSearched, true), 106u);
}

} // namespace
} // namespace zm
