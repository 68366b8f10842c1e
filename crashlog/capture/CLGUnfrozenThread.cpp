#include "crashlog/capture/CLGUnfrozenThread.h"

#include "crashlog/capture/CLGCrashImages.h"
#include "crashlog/capture/CLGMemory.h"
#include "crashlog/capture/CLGTaskFile.h"

#include <cstring>

namespace zm {
namespace {

// How far above the stack pointer a frame record is looked for: the frames of the system call's
// wrappers (which keep no frame records) lie below the first one.
constexpr uint64_t kRecordSearch = 16384;
constexpr uint64_t kWord = 8;

// The number after "0x" at `at` (which is left past it); 0 without the prefix.
uint64_t prefixedHex(const char*& at) {
    if (at[0] != '0' || at[1] != 'x')
        return 0;
    at += 2;
    return CLGHexNumber(at);
}

// The address of the first frame record at or above `from` within `stack`: a word that links to a
// record further up the stack, followed by a return address into an image. 0 when none is found.
uint64_t firstFrameRecord(uint64_t from, const CLGStackBounds& stack, const CLGCrashImages* images) {
    uint64_t words[64];
    const uint64_t start = (from + kWord - 1) & ~(kWord - 1);
    const uint64_t end = stack.high - start > kRecordSearch ? start + kRecordSearch : stack.high;
    for (uint64_t chunk = start; chunk + 2 * kWord <= end; chunk += sizeof words - kWord) {
        const uint64_t length = end - chunk < sizeof words ? end - chunk : sizeof words;
        if (!CLGReadMemory(reinterpret_cast<const void*>(chunk), words, length))
            return 0;
        for (uint64_t k = 0; (k + 2) * kWord <= length; ++k) {
            const uint64_t link = words[k];
            const uint64_t returnAddress = words[k + 1];
            const uint64_t record = chunk + k * kWord;
            if (link > record && link < stack.high && link % kWord == 0 && (!images || images->holds(returnAddress)))
                return record;
        }
    }
    return 0;
}

} // namespace

CLGThreadLook CLGThreadLookAt(int32_t thread, int signal) {
    CLGThreadLook look;
    char status[4096];
    if (CLGReadTaskFile(thread, "status", status, sizeof status) == 0) {
        look.gone = true;
        return look;
    }
    // "State:\tS (sleeping)": R is running or about to run; Z and X have ended; the others wait.
    if (const char* state = strstr(status, "State:")) {
        state += strlen("State:");
        while (*state == '\t' || *state == ' ')
            ++state;
        look.gone = *state == 'Z' || *state == 'X';
        look.sleeps = *state != 'R' && !look.gone;
    }
    if (const char* at = strstr(status, "SigBlk:"); at && signal >= 1 && signal <= 64) {
        at += strlen("SigBlk:");
        while (*at == '\t' || *at == ' ')
            ++at;
        look.blocks = (CLGHexNumber(at) >> (signal - 1)) & 1;
    }
    // "RUN_NANOSECONDS WAIT_NANOSECONDS SLICES"
    char schedule[128];
    if (CLGReadTaskFile(thread, "schedstat", schedule, sizeof schedule) > 0) {
        for (const char* digit = schedule; *digit >= '0' && *digit <= '9'; ++digit)
            look.ranNanoseconds = look.ranNanoseconds * 10 + static_cast<uint64_t>(*digit - '0');
    }
    return look;
}

CLGUnfrozenThread CLGUnfrozenThreadRead(int32_t thread) {
    // "NUMBER 0xARG ... 0xSP 0xPC" in a system call, "-1 0xSP 0xPC" when stopped outside one, "running"
    // while it runs: the last two numbers are the stack pointer and the program counter.
    char text[256];
    CLGUnfrozenThread unfrozen;
    if (CLGReadTaskFile(thread, "syscall", text, sizeof text) == 0 || strncmp(text, "running", 7) == 0)
        return unfrozen;
    uint64_t last[2] = {0, 0};
    for (const char* at = strchr(text, ' '); at; at = strchr(at, ' ')) {
        ++at;
        last[0] = last[1];
        last[1] = prefixedHex(at);
    }
    unfrozen.stackPointer = last[0];
    unfrozen.pc = last[1];
    if (unfrozen.stackPointer != 0)
        unfrozen.stack = CLGStackBoundsOf(unfrozen.stackPointer);
    return unfrozen;
}

void CLGUnfrozenThreadUnwind(const CLGUnfrozenThread& thread, const CLGCrashImages* images, CLGStackWalks& walks,
                             CLGThreadFrames& frames) {
    frames.count = 0;
    if (!thread.waiting())
        return;
    CLGMachineContext context{};
    context.registers[REG_RIP] = static_cast<greg_t>(thread.pc);
    context.registers[REG_RSP] = static_cast<greg_t>(thread.stackPointer);
    if (thread.stack.known())
        context.registers[REG_RBP] = static_cast<greg_t>(firstFrameRecord(thread.stackPointer, thread.stack, images));
    // Of its registers only the stack pointer is had: the frame pointer is a guess.
    CLGThreadUnwind(context, images, walks, frames, 1u << CLGFrameRegisters::kRsp);
}

} // namespace zm
