#include "crashlog/capture/CLGThreadUnwind.h"

#include "crashlog/capture/CLGCallSite.h"
#include "crashlog/capture/CLGCrashImages.h"
#include "crashlog/capture/CLGFunctionReturn.h"
#include "crashlog/capture/CLGImageBinding.h"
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

// A frame: where it stands, and its registers (those known).
struct Frame {
    uint64_t pc;
    CLGFrameRegisters registers;
};

struct Walk {
    // The frame the tables start from: where the thread stopped at first, then a caller found without
    // them.
    Frame start;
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
    CLGStackWalks* walks;
};

// What following code without tables may spend over a whole record, in instructions: some 8 functions
// followed every way they may be (a fraction of a second, bench/crashlog_bench.cpp), where frozen
// threads wait 10 s for the record. A frame of code followed before costs one way at most.
constexpr uint64_t kRecordFollowSteps = uint64_t{1} << 21;

std::atomic<unw_addr_space_t> g_space = nullptr;

const void* at(uint64_t address) {
    return reinterpret_cast<const void*>(address);
}

// Reads `length` bytes at `address` through the walk's cache.
bool readCached(Walk& walk, uint64_t address, void* value, size_t length) {
    CLGUnwindCache& cache = walk.walks->cache;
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

// libunwind's register numbers, in order, as the processor numbers them; the program counter follows.
constexpr int kProcessorNumber[] = {0, 2, 1, 3, 6, 7, 5, 4, 8, 9, 10, 11, 12, 13, 14, 15};

int accessRegister(unw_addr_space_t, unw_regnum_t number, unw_word_t* value, int write, void* argument) {
    if (number < 0 || number > UNW_X86_64_RIP)
        return -UNW_EBADREG;
    if (write)
        return -UNW_EREADONLYREG;
    const Frame& start = static_cast<const Walk*>(argument)->start;
    *value = number == UNW_X86_64_RIP ? start.pc : start.registers.values[kProcessorNumber[number]];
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

// Walks by the unwind tables from `walk.start`, a frame the frames hold already unless they are empty,
// as far as they go; `last` is the last frame they gave, with every register known of the first and the
// stack and frame pointers of those after.
TablesEnd unwindByTables(Walk& walk, Frame& last) {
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
        if (first) {
            last = walk.start;
        } else {
            last = Frame{pc, CLGFrameRegisters{}};
            last.registers.set(CLGFrameRegisters::kRsp, stackPointer);
            last.registers.set(CLGFrameRegisters::kRbp, framePointer);
        }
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

// A caller at `pc` whose stack pointer is `stackPointer` and frame pointer `framePointer` (known or not:
// the tables that walk on from it take the value all the same).
Frame callerAt(uint64_t pc, uint64_t stackPointer, uint64_t framePointer, bool framePointerKnown) {
    Frame caller{pc, CLGFrameRegisters{}};
    caller.registers.set(CLGFrameRegisters::kRsp, stackPointer);
    caller.registers.set(CLGFrameRegisters::kRbp, framePointer);
    if (!framePointerKnown)
        caller.registers.forget(CLGFrameRegisters::kRbp);
    return caller;
}

// A code address of a listed image just after a call: a return address.
bool isReturnAddress(const Walk& walk, uint64_t address) {
    return walk.images && walk.images->holds(address) && CLGCallBefore(address);
}

// The walk's memory, as following a function's code reads it.
class WalkMemory final : public CLGFrameMemory {
public:
    explicit WalkMemory(Walk& walk)
        : m_walk(walk) {}
    bool read(uint64_t address, void* bytes, size_t length) override {
        return readCached(m_walk, address, bytes, length);
    }
    bool returnsTo(uint64_t address) override { return isReturnAddress(m_walk, address); }

private:
    Walk& m_walk;
};

// The caller of `frame` by the frame record its frame pointer points at, checked as the frame-pointer
// walk checks one, and its return address just after a call in a listed image. Its link to the record
// before need not be one: code that keeps no frame pointer (which the tables walk) leaves any value
// there, and the tables take over from the caller.
bool callerByFrameRecord(Walk& walk, const Frame& frame, Frame& caller) {
    const uint64_t stackPointer = frame.registers.stackPointer();
    const uint64_t framePointer = frame.registers.framePointer();
    if (!walk.stackRead) {
        walk.stack = walk.walks->map.stackOf(stackPointer);
        walk.stackRead = true;
    }
    uint64_t link = 0;
    uint64_t returnAddress = 0;
    if (!CLGFrameRecordRead(framePointer, stackPointer, walk.stack, link, returnAddress) ||
        !isReturnAddress(walk, returnAddress))
        return false;
    caller = callerAt(returnAddress, framePointer + 16, link, true);
    return true;
}

// The caller of `frame`, whose code has no unwind entry, by following that code to its return.
bool callerByItsReturn(Walk& walk, const Frame& frame, Frame& caller) {
    WalkMemory memory(walk);
    CLGFunctionReturn found;
    if (!CLGFollowToReturn(frame.pc, frame.registers, memory, walk.walks->following, found))
        return false;
    caller = Frame{found.address, found.caller};
    // The tables that walk on from the caller take a frame pointer its callee did not show as the
    // callee's.
    if (!caller.registers.has(CLGFrameRegisters::kRbp))
        caller.registers.values[CLGFrameRegisters::kRbp] = frame.registers.framePointer();
    return true;
}

// Whether nothing at `pc` is code: it lies in no executable mapping, or cannot be read.
bool holdsNoCode(Walk& walk, uint64_t pc) {
    uint8_t code = 0;
    return walk.walks->map.holdsNoCode(pc) || !readCached(walk, pc, &code, sizeof code);
}

// The caller of the thread's first frame when its program counter holds no code (after a call through
// a null or wild pointer): the return address that call has just left at the top of the stack.
bool callerIntoNoCode(Walk& walk, const Frame& frame, Frame& caller) {
    const uint64_t top = frame.registers.stackPointer();
    const uint64_t word = wordAt(walk, top);
    if (walk.frames->count != 1 || !isReturnAddress(walk, word))
        return false;
    caller =
        callerAt(word, top + 8, frame.registers.framePointer(), frame.registers.has(CLGFrameRegisters::kRbp));
    return true;
}

// The caller of `frame`, whose code has no unwind entry (or the tables could not step past), into
// `caller`: code without an entry by following it to its return (for no code at all, by the return
// address a call into it has just left); failing that, and for a frame the tables could not step past,
// by the frame pointer's record.
bool callerWithoutTables(Walk& walk, const Frame& frame, bool codeWithoutEntry, Frame& caller) {
    const bool found = codeWithoutEntry && (holdsNoCode(walk, frame.pc) ? callerIntoNoCode(walk, frame, caller)
                                                                        : callerByItsReturn(walk, frame, caller));
    return found || callerByFrameRecord(walk, frame, caller);
}

void startWalk(Walk& walk, const CLGMachineContext& context, uint32_t knownRegisters,
               const CLGCrashImages* images, CLGStackWalks& walks, CLGThreadFrames& frames) {
    walk.start = Frame{context.pc(), CLGFrameRegisters::of(context, knownRegisters)};
    walk.images = images;
    walk.frames = &frames;
    walk.returnAddress = 0;
    walk.stackRead = false;
    walk.walks = &walks;
    frames.count = 0;
}

} // namespace

void CLGUnwindCacheEmpty(CLGUnwindCache& cache) {
    for (CLGUnwindCache::Line& line : cache.lines)
        line.address = 1;
    cache.process = static_cast<int32_t>(getpid());
}

void CLGStackWalksStart(CLGStackWalks& walks) {
    CLGUnwindCacheEmpty(walks.cache);
    walks.map.empty();
    CLGFollowingStart(walks.following, kRecordFollowSteps);
}

void CLGThreadUnwind(const CLGMachineContext& context, const CLGCrashImages* images, CLGStackWalks& walks,
                     CLGThreadFrames& frames, uint32_t knownRegisters) {
    Walk walk;
    startWalk(walk, context, knownRegisters, images, walks, frames);
    // Each round goes by the tables as far as they go, then finds the next caller without them. Every
    // round adds a frame, so the frame bound ends the walk.
    for (;;) {
        Frame last;
        if (unwindByTables(walk, last) != TablesEnd::Early)
            return;
        Frame caller;
        if (!callerWithoutTables(walk, last, walk.metCodeWithoutEntry, caller) || !add(walk, caller.pc))
            return;
        walk.start = caller;
        walk.returnAddress = caller.pc;
    }
}

void CLGThreadUnwindPrepare() {
    // libunwind's calls of its own functions and of the C library's, which it leaves to bind lazily:
    // the program's immediate binding does not reach them.
    CLGBindImageNow(reinterpret_cast<const void*>(&unw_init_remote));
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
    const auto walks = std::make_unique_for_overwrite<CLGStackWalks>();
    const auto frames = std::make_unique<CLGThreadFrames>();
    CLGCrashImagesRead(*images);
    CLGStackWalksStart(*walks);
    CLGThreadUnwind(CLGMachineContext::fromUserContext(own), images.get(), *walks, *frames);
    CLGFollowToReturnPrepare();
}

} // namespace zm
