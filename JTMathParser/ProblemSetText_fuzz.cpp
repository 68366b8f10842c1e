// Any bytes must read as a problem set or be refused, never crash. A set's text, once written by the
// game, must read back as the very same text: no line may turn into another problem on the next save.
#include "JTMathParser/ProblemSetText.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::optional<zm::ProblemSetText::Set> set =
        zm::ProblemSetText::read({reinterpret_cast<const char*>(data), size});
    if (!set)
        return 0;
    const std::string written = zm::ProblemSetText::write(set->problems, set->byteOrderMark);
    const std::optional<zm::ProblemSetText::Set> reread = zm::ProblemSetText::read(written);
    if (!reread || reread->problems.size() != set->problems.size() ||
        zm::ProblemSetText::write(reread->problems, reread->byteOrderMark) != written)
        __builtin_trap();
    return 0;
}
