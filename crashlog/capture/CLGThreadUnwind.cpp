#include "crashlog/capture/CLGThreadUnwind.h"

#include "crashlog/capture/CLGCallSite.h"
#include "crashlog/capture/CLGCrashImages.h"
#include "crashlog/capture/CLGMemory.h"

// Without UNW_LOCAL_ONLY: libunwind's interface for unwinding through accessors of one's own.
#include <libunwind.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <unistd.h>

// libunwind's binary search of an image's unwind-table index: exported, but not declared in its headers.
extern "C" int _Ux86_64_dwarf_search_unwind_table(unw_addr_space_t space, unw_word_t ip, unw_dyn_info_t* table,
                                                  unw_proc_info_t* info, int needUnwindInfo, void* argument);

namespace zm {
namespace {

struct Walk {
    // The registers the tables start from: the thread's own at first, then those of a caller found
    // without them.
    CLGMachineContext context;
    const CLGCrashImages* images;
    CLGThreadFrames* frames;
    // The program counter of a caller found without the tables, where they start again: a return
    // address, whose unwind entry is the call's before it (a call may be a function's last
    // instruction); 0 while the tables start from where the thread stopped.
    uint64_t returnAddress;
    // Whether the tables' last step met code without an unwind entry.
    bool metCodeWithoutEntry;
    // The thread's stack, read once a checked frame record needs it.
    CLGStackBounds stack;
    bool stackRead;
    CLGUnwindCache* cache;
};

std::atomic<unw_addr_space_t> g_space = nullptr;

const void* at(uint64_t address) {
    return reinterpret_cast<const void*>(address);
}

// Reads `length` bytes at `address` through the walk's cache.
bool readCached(Walk& walk, uint64_t address, void* value, size_t length) {
    CLGUnwindCache& cache = *walk.cache;
    const uint64_t start = address & ~(kCLGUnwindLineSize - 1);
    if (address - start + length > kCLGUnwindLineSize)
        return CLGReadMemory(at(address), value, length, cache.process);
    CLGUnwindCache::Line& line = cache.lines[start / kCLGUnwindLineSize % kCLGUnwindLineCount];
    if (line.address != start) {
        line.address = 1;
        // A line never crosses a page: whole pages are mapped or not.
        if (!CLGReadMemory(at(start), line.bytes, kCLGUnwindLineSize, cache.process))
            return false;
        line.address = start;
    }
    memcpy(value, line.bytes + (address - start), length);
    return true;
}

// The bytes a value of the pointer encoding `encoding` takes (DWARF's DW_EH_PE_*), 0 when it is left
// out or unknown.
size_t encodedSize(uint8_t encoding) {
    if (encoding == 0xff)
        return 0;
    switch (encoding & 0x0f) {
    case 0x00: return 8;
    case 0x02:
    case 0x0a: return 2;
    case 0x03:
    case 0x0b: return 4;
    case 0x04:
    case 0x0c: return 8;
    default: return 0;
    }
}

// The index of `image`'s unwind tables (.eh_frame_hdr) as libunwind searches it: version 1, then how
// the pointer to .eh_frame, the entry count and the entries are encoded; the pointer and the count;
// then the entries, pairs of 4-byte offsets from the index (a function's start, its description)
// sorted by start.
bool unwindTableOf(Walk& walk, const CLGCrashImage& image, unw_dyn_info_t& table) {
    constexpr uint8_t kTableEncoding = 0x3b; // DW_EH_PE_datarel | DW_EH_PE_sdata4
    uint8_t header[4];
    if (image.unwindIndex == 0 || !readCached(walk, image.unwindIndex, header, sizeof header) || header[0] != 1 ||
        header[3] != kTableEncoding || (header[2] & 0x70) != 0)
        return false;
    const size_t pointerSize = encodedSize(header[1]);
    const size_t countSize = encodedSize(header[2]);
    uint64_t count = 0;
    if (pointerSize == 0 || countSize == 0 ||
        !readCached(walk, image.unwindIndex + sizeof header + pointerSize, &count, countSize))
        return false;
    memset(&table, 0, sizeof table);
    table.format = UNW_INFO_FORMAT_REMOTE_TABLE;
    table.start_ip = image.address;
    table.end_ip = image.address + image.size;
    table.u.rti.segbase = image.unwindIndex;
    table.u.rti.table_data = image.unwindIndex + sizeof header + pointerSize + countSize;
    table.u.rti.table_len = count * 2 * sizeof(int32_t) / sizeof(unw_word_t);
    return true;
}

int findProcInfo(unw_addr_space_t space, unw_word_t ip, unw_proc_info_t* info, int needUnwindInfo, void* argument) {
    Walk& walk = *static_cast<Walk*>(argument);
    const unw_word_t at = ip == walk.returnAddress ? ip - 1 : ip;
    const CLGCrashImage* image = walk.images ? walk.images->containing(at) : nullptr;
    unw_dyn_info_t table;
    const int found = image && unwindTableOf(walk, *image, table)
                          ? _Ux86_64_dwarf_search_unwind_table(space, at, &table, info, needUnwindInfo, argument)
                          : -UNW_ENOINFO;
    walk.metCodeWithoutEntry = walk.metCodeWithoutEntry || found == -UNW_ENOINFO;
    return found;
}

// libunwind lets go of the descriptions it found itself.
void putUnwindInfo(unw_addr_space_t, unw_proc_info_t*, void*) {}

// No code registers unwind tables of its own at run time.
int getDynamicInfoListAddress(unw_addr_space_t, unw_word_t*, void*) {
    return -UNW_ENOINFO;
}

int accessMemory(unw_addr_space_t, unw_word_t address, unw_word_t* value, int write, void* argument) {
    if (write)
        return -UNW_EINVAL;
    return readCached(*static_cast<Walk*>(argument), address, value, sizeof *value) ? 0 : -UNW_EINVAL;
}

// libunwind's register numbers, in order, as indices into the thread's saved registers.
constexpr int kRegisterIndex[] = {REG_RAX, REG_RDX, REG_RCX, REG_RBX, REG_RSI, REG_RDI, REG_RBP, REG_RSP, REG_R8,
                                  REG_R9,  REG_R10, REG_R11, REG_R12, REG_R13, REG_R14, REG_R15, REG_RIP};

int accessRegister(unw_addr_space_t, unw_regnum_t number, unw_word_t* value, int write, void* argument) {
    if (number < 0 || static_cast<size_t>(number) >= std::size(kRegisterIndex))
        return -UNW_EBADREG;
    if (write)
        return -UNW_EREADONLYREG;
    *value = static_cast<unw_word_t>(static_cast<const Walk*>(argument)->context.registers[kRegisterIndex[number]]);
    return 0;
}

int accessFloatRegister(unw_addr_space_t, unw_regnum_t, unw_fpreg_t*, int, void*) {
    return -UNW_EBADREG;
}

int resume(unw_addr_space_t, unw_cursor_t*, void*) {
    return -UNW_EINVAL;
}

int getProcName(unw_addr_space_t, unw_word_t, char*, size_t, unw_word_t*, void*) {
    return -UNW_ENOINFO;
}

bool add(Walk& walk, uint64_t address) {
    CLGThreadFrames& frames = *walk.frames;
    if (frames.count == kCLGFrameLimit)
        return false;
    if (frames.count > 0 && walk.images && !walk.images->holds(address))
        return false;
    frames.addresses[frames.count++] = address;
    return true;
}

enum class TablesEnd {
    // Where the thread began: the tables' own end of the stack (the return address left undefined).
    ThreadStart,
    // At the frame bound, or at a frame in no listed image: the stack goes no further.
    Cut,
    // Early: at a frame of code without an unwind entry, or one the tables could not step past.
    Early,
};

// Walks by the unwind tables from `walk.context`, a frame the frames hold already unless they are
// empty, as far as they go; `last` holds the registers of the last frame they gave.
TablesEnd unwindByTables(Walk& walk, CLGMachineContext& last) {
    const unw_addr_space_t space = g_space.load();
    unw_cursor_t cursor;
    if (!space || unw_init_remote(&cursor, space, &walk) != 0)
        return TablesEnd::Cut;
    for (bool first = true;; first = false) {
        unw_word_t pc = 0;
        unw_word_t framePointer = 0;
        unw_word_t stackPointer = 0;
        unw_get_reg(&cursor, UNW_REG_IP, &pc);
        unw_get_reg(&cursor, UNW_X86_64_RBP, &framePointer);
        unw_get_reg(&cursor, UNW_REG_SP, &stackPointer);
        // A pc of 0 ends the stack, but for the thread's first frame: a call through a null pointer,
        // whose caller the return address at the top of the stack names.
        const bool given = first && walk.frames->count > 0;
        if ((pc == 0 && walk.frames->count > 0) || !(given || add(walk, pc)))
            return TablesEnd::Cut;
        last = CLGMachineContext{};
        last.registers[REG_RIP] = static_cast<greg_t>(pc);
        last.registers[REG_RBP] = static_cast<greg_t>(framePointer);
        last.registers[REG_RSP] = static_cast<greg_t>(stackPointer);
        // For code without an entry libunwind guesses by the frame pointer, which in a leaf without a
        // frame of its own skips the leaf's caller: that guess is not taken.
        walk.metCodeWithoutEntry = false;
        const int step = unw_step(&cursor);
        if (walk.metCodeWithoutEntry || step < 0)
            return TablesEnd::Early;
        if (step == 0)
            return TablesEnd::ThreadStart;
    }
}

uint64_t wordAt(Walk& walk, uint64_t address) {
    uint64_t word = 0;
    return readCached(walk, address, &word, sizeof word) ? word : 0;
}

CLGMachineContext frameAt(uint64_t pc, uint64_t stackPointer, uint64_t framePointer) {
    CLGMachineContext frame{};
    frame.registers[REG_RIP] = static_cast<greg_t>(pc);
    frame.registers[REG_RSP] = static_cast<greg_t>(stackPointer);
    frame.registers[REG_RBP] = static_cast<greg_t>(framePointer);
    return frame;
}

// A code address of a listed image just after a call: a return address.
bool isReturnAddress(const Walk& walk, uint64_t address, CLGCallSite& call) {
    return walk.images && walk.images->holds(address) && CLGCallBefore(address, call);
}

// The caller of `frame` by the frame record its frame pointer points at, checked as the frame-pointer
// walk checks one, and its return address just after a call in a listed image. Its link to the record
// before need not be one: code that keeps no frame pointer (which the tables walk) leaves any value
// there, and the tables take over from the caller.
bool callerByFrameRecord(Walk& walk, const CLGMachineContext& frame, CLGMachineContext& caller) {
    if (!walk.stackRead) {
        walk.stack = CLGStackBoundsOf(frame.stackPointer());
        walk.stackRead = true;
    }
    uint64_t link = 0;
    uint64_t returnAddress = 0;
    CLGCallSite call;
    if (!CLGFrameRecordRead(frame.framePointer(), frame.stackPointer(), walk.stack, link, returnAddress) ||
        !isReturnAddress(walk, returnAddress, call))
        return false;
    caller = frameAt(returnAddress, frame.framePointer() + 16, link);
    return true;
}

// How many words above a frame's stack pointer its return address is looked for (what a function
// without a frame of its own keeps below it: a few saved registers, the call's alignment, room for
// spills), and how far past the start of its function a frame may stand.
constexpr uint64_t kReturnAddressWords = 4;
constexpr uint64_t kFunctionReach = 1 << 16;

// The caller of `frame`, whose code has no unwind entry, into `caller`: of the few words above its
// stack pointer, a return address just after a call in a listed image. Each such word is checked by
// the call before it. The return address of the direct call into the frame's own function is taken
// first: of those, the one whose call's target lies nearest below the frame's program counter (a word
// left over from an earlier call went elsewhere, and a saved register or a spill that happens to hold
// a code address follows no call at all). Failing that, the nearest word after a call that names no
// target (through a pointer, as FFmpeg reaches its hand-written code); the top of the stack of the
// first frame may follow a direct call elsewhere too (a leaf reached through a stub, or a call through
// a null pointer, whose pc lies in no function).
bool callerByReturnAddress(Walk& walk, const CLGMachineContext& frame, CLGMachineContext& caller) {
    const bool first = walk.frames->count == 1;
    bool found = false;
    // The target of the direct call into the frame's function taken; 0 while none is.
    uint64_t intoTarget = 0;
    for (uint64_t k = 0; k < kReturnAddressWords; ++k) {
        const uint64_t at = frame.stackPointer() + 8 * k;
        const uint64_t word = wordAt(walk, at);
        CLGCallSite call;
        if (!isReturnAddress(walk, word, call))
            continue;
        const bool intoFunction =
            call.direct && call.target <= frame.pc() && frame.pc() - call.target < kFunctionReach;
        const bool better =
            intoFunction ? call.target > intoTarget : !found && (!call.direct || (first && k == 0));
        if (!better)
            continue;
        found = true;
        intoTarget = intoFunction ? call.target : 0;
        caller = frameAt(word, at + 8, frame.framePointer());
    }
    return found;
}

// The caller of `frame`, whose code has no unwind entry (or the tables could not step past), into
// `caller`: code without an entry by the return addresses above its stack pointer, else (and a frame
// the tables could not step past) by the frame pointer's record.
bool callerWithoutTables(Walk& walk, const CLGMachineContext& frame, bool codeWithoutEntry, CLGMachineContext& caller) {
    return (codeWithoutEntry && callerByReturnAddress(walk, frame, caller)) ||
           callerByFrameRecord(walk, frame, caller);
}

void startWalk(Walk& walk, const CLGMachineContext& context, const CLGCrashImages* images, CLGUnwindCache& cache,
               CLGThreadFrames& frames) {
    walk.context = context;
    walk.images = images;
    walk.frames = &frames;
    walk.returnAddress = 0;
    walk.stackRead = false;
    walk.cache = &cache;
    frames.count = 0;
}

} // namespace

void CLGUnwindCacheEmpty(CLGUnwindCache& cache) {
    for (CLGUnwindCache::Line& line : cache.lines)
        line.address = 1;
    cache.process = static_cast<int32_t>(getpid());
}

void CLGThreadUnwind(const CLGMachineContext& context, const CLGCrashImages* images, CLGUnwindCache& cache,
                     CLGThreadFrames& frames) {
    Walk walk;
    startWalk(walk, context, images, cache, frames);
    // Each round goes by the tables as far as they go, then finds the next caller without them. Every
    // round adds a frame, so the frame bound ends the walk.
    for (;;) {
        CLGMachineContext last;
        if (unwindByTables(walk, last) != TablesEnd::Early)
            return;
        CLGMachineContext caller;
        if (!callerWithoutTables(walk, last, walk.metCodeWithoutEntry, caller) || !add(walk, caller.pc()))
            return;
        walk.context = caller;
        walk.returnAddress = caller.pc();
    }
}

void CLGThreadUnwindPrepare() {
    if (!g_space.load()) {
        unw_accessors_t accessors{findProcInfo,   putUnwindInfo,       getDynamicInfoListAddress,
                                  accessMemory,   accessRegister,      accessFloatRegister,
                                  resume,         getProcName};
        unw_addr_space_t space = unw_create_addr_space(&accessors, 0);
        if (!space)
            return;
        // Without a cache: libunwind's cache is kept under a lock.
        unw_set_caching_policy(space, UNW_CACHE_NONE);
        unw_addr_space_t none = nullptr;
        if (!g_space.compare_exchange_strong(none, space))
            unw_destroy_addr_space(space);
    }
    // libunwind sets up state of its own at its first walk: one walk of this thread now.
    ucontext_t own;
    if (getcontext(&own) != 0)
        return;
    const auto images = std::make_unique<CLGCrashImages>();
    const auto cache = std::make_unique<CLGUnwindCache>();
    const auto frames = std::make_unique<CLGThreadFrames>();
    CLGCrashImagesRead(*images);
    CLGUnwindCacheEmpty(*cache);
    CLGThreadUnwind(CLGMachineContext::fromUserContext(own), images.get(), *cache, *frames);
}

} // namespace zm
