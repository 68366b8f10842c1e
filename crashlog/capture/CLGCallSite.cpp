#include "crashlog/capture/CLGCallSite.h"

#include "crashlog/capture/CLGMemory.h"

namespace zm {
namespace {

// The longest call: FF, a ModRM byte, a SIB byte and a 32-bit displacement (prefixes come before).
constexpr uint64_t kLongestCall = 7;
constexpr uint8_t kCallRelative = 0xe8;
constexpr uint8_t kCallIndirect = 0xff;

// The length of an FF /2 instruction whose ModRM byte is `modrm` and whose next byte is `sib` (when
// it has one); 0 when `modrm` is no call's.
uint64_t indirectCallLength(uint8_t modrm, uint8_t sib) {
    const uint8_t mod = modrm >> 6;
    const uint8_t reg = (modrm >> 3) & 7;
    const uint8_t rm = modrm & 7;
    if (reg != 2)
        return 0;
    if (mod == 3)
        return 2;
    const uint64_t sibLength = rm == 4 ? 1 : 0;
    uint64_t displacement = mod == 1 ? 1 : mod == 2 ? 4 : 0;
    // No base: RIP-relative (without a SIB byte) or an absolute 32-bit address (with one).
    if (mod == 0 && (rm == 5 || (rm == 4 && (sib & 7) == 5)))
        displacement = 4;
    return 2 + sibLength + displacement;
}

} // namespace

bool CLGCallBefore(uint64_t address) {
    uint8_t code[kLongestCall];
    if (address < kLongestCall ||
        !CLGReadMemory(reinterpret_cast<const void*>(address - kLongestCall), code, sizeof code))
        return false;
    const uint8_t* const end = code + sizeof code;
    if (end[-5] == kCallRelative)
        return true;
    for (uint64_t length = 2; length <= kLongestCall; ++length) {
        const uint8_t* call = end - length;
        if (call[0] == kCallIndirect && indirectCallLength(call[1], length > 2 ? call[2] : 0) == length)
            return true;
    }
    return false;
}

} // namespace zm
