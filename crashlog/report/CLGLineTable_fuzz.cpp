#include "crashlog/report/CLGLineTable.h"

#include <cstddef>
#include <cstdint>

// Any bytes as an image's line and string sections: the table must end without faulting, however cut
// or corrupt, and answer for any address.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    zm::CLGLineTable table(zm::CLGLineSections{bytes, bytes, bytes});
    for (uint64_t address : {uint64_t(0), uint64_t(1), uint64_t(0x1000), uint64_t(0x401000), ~uint64_t(0)})
        table.placeOf(address);
    return 0;
}
