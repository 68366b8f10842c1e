#pragma once

#include "crashlog/capture/CLGBinaryImage.h"

#include <climits>
#include <cstdint>

namespace zm {

class CLGRecordWriter;

// The images loaded at the moment of a crash, as the dynamic linker lists them once the other threads
// are frozen: a library opened a moment before the crash is among them, and one a thread is frozen in
// too, so every frame of the record lies in a listed image, and every stack is unwound through these
// images' own unwind tables. The table lives in the capture
// context's writable region and is filled at crash time from the linker's list read as it stands,
// never through the linker's lock: a thread that holds it (inside dl_iterate_phdr or dlopen) may be
// the one that crashed, or be frozen while the record is written, or be a thread a forked child does
// not have.
inline constexpr uint32_t kCLGImageLimit = 1024;

struct CLGCrashImage {
    const char* path;
    uint64_t address;
    uint64_t size;
    const uint8_t* uuid;
    // Where the image's unwind tables' index lies; 0 without one.
    uint64_t unwindIndex;
};

// Trivially constructible: the arena's zeroed pages are an empty table, and making one writes nothing.
struct CLGCrashImages {
    CLGCrashImage images[kCLGImageLimit];
    uint32_t count;
    // The main program's path, which the linker does not give.
    char programPath[PATH_MAX];

    // The listed image `address` lies in (its end included, as a return address may), or null.
    const CLGCrashImage* containing(uint64_t address) const;
    bool holds(uint64_t address) const { return containing(address) != nullptr; }
};

// Fills `table` with every image loaded now, in ascending address order, from the dynamic linker's
// list of loaded objects read as it stands. Every read is a safe one: a node half linked ends the list.
// Crash time: nothing is allocated, nothing waits.
void CLGCrashImagesRead(CLGCrashImages& table);

// The "binary_images" line: {"path", "uuid", "address", "size"} per image of `table`. Crash time.
void CLGWriteBinaryImages(CLGRecordWriter& writer, const CLGCrashImages& table);

} // namespace zm
