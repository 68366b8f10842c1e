/*
 * Walks a thread's stack by frame pointers. CLGUnwindCursorInit copies the pc, frame pointer and
 * stack pointer out of a machine context, along with the stack bounds and the images. Each
 * CLGUnwindCursorStep then reads the record at the frame pointer through CLGFrameRecordRead,
 * checks it, and moves the cursor to the caller.
 */
#include "crashlog/capture/CLGUnwindCursor.h"

#include "crashlog/capture/CLGCrashImages.h"
#include "crashlog/capture/CLGMemory.h"

#include <cstring>

namespace zm {
namespace {

// Two 8-byte words: the caller's frame pointer, then the return address.
constexpr uint64_t kRecordSize = 16;

} // namespace

CLGMachineContext CLGMachineContext::fromUserContext(const ucontext_t& context) {
    CLGMachineContext machine{};
    memcpy(machine.registers, context.uc_mcontext.gregs, sizeof machine.registers);
    return machine;
}

void CLGUnwindCursorInit(CLGUnwindCursor& cursor, const CLGMachineContext& context, const CLGStackBounds& stack,
                         const CLGCrashImages* images) {
    cursor.pc = context.pc();
    cursor.framePointer = context.framePointer();
    cursor.stackPointer = context.stackPointer();
    cursor.steps = 0;
    cursor.stack = stack;
    cursor.images = images;
}

bool CLGFrameRecordRead(uint64_t record, uint64_t stackPointer, const CLGStackBounds& stack, uint64_t& link,
                        uint64_t& returnAddress) {
    // A record lies at or above the stack pointer (below it nothing is live), word-aligned, and inside
    // the stack.
    if (record < stackPointer || record % 8 != 0)
        return false;
    if (stack.known() && !stack.holds(record, kRecordSize))
        return false;
    uint64_t words[2];
    if (!CLGReadMemory(reinterpret_cast<const void*>(record), words, sizeof words))
        return false;
    link = words[0];
    returnAddress = words[1];
    return true;
}

bool CLGUnwindCursorStep(CLGUnwindCursor& cursor) {
    ++cursor.steps;
    // The first call only reports the context's own pc, so callers can read cursor.pc after every
    // true result. A step limit of 512 therefore yields at most 511 frames.
    if (cursor.steps == 1)
        return true;
    if (cursor.steps >= kCLGUnwindStepLimit)
        return false;
    const uint64_t record = cursor.framePointer;
    uint64_t caller = 0;
    uint64_t returnAddress = 0;
    if (!CLGFrameRecordRead(record, cursor.stackPointer, cursor.stack, caller, returnAddress))
        return false;
    // Requiring the link to be strictly above this record makes the walk climb the stack, so a
    // self-link or a link back down cannot make it loop.
    if (caller == 0 || returnAddress == 0 || caller <= record)
        return false;
    if (cursor.images && !cursor.images->holds(returnAddress))
        return false;
    cursor.framePointer = caller;
    // For example, a record at 0x7000 linking to 0x7040 leaves the frame pointer at 0x7040 and the
    // stack pointer at 0x7010.
    cursor.pc = returnAddress;
    // The caller's stack pointer once this record is popped.
    cursor.stackPointer = record + kRecordSize;
    return true;
}

} // namespace zm
