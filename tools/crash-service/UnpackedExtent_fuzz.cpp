// Whatever a peer uploads, the measure of a report must never say less than protobuf-c takes to unpack
// it, nor refuse bytes protobuf-c unpacks (that report would lose its summary); and summarizing it
// never crashes, whatever its names.
#include "crashlog/crashlog.pb-c.h"
#include "tools/crash-service/SessionSummary.h"
#include "tools/crash-service/UnpackedExtent.h"
#include "tools/crash-service/testing/CountingAllocator.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t kDeepest = 32;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto extent = zm::measureUnpacked(crashlog__session__descriptor, bytes, kDeepest);
    zm::testing::CountingAllocator allocator;
    if (Crashlog__Session* session = crashlog__session__unpack(allocator.get(), size, data)) {
        if (!extent)
            std::abort();
        crashlog__session__free_unpacked(session, allocator.get());
    }
    if (extent && extent->depth <= kDeepest && allocator.peak() > extent->bytes)
        std::abort();
    (void)zm::summarizeSession(bytes);
    return 0;
}
