#pragma once

#include "crashlog/report/CLGCrashFile.h"

#include <string>

namespace zm::crasher {

// A crash record as a person reads it, once `file` has been symbolicated: the signal, then each thread
// with its name and whether it crashed, each frame with its address, the symbol the conversion gave
// it ("?" for none; a C++ name demangled, as its source spells it; with the offset into it), the path
// of its image ("(no image)" when the record lists none that holds it) and, where the image's line
// tables give them, its source file and line:
//
//   signal 11 SIGSEGV SEGV_MAPERR address 0x0
//   thread 0 crashed "crashlog-crashe"
//     #0 0x00005581b2a01139 crasherNullWrite+0x10 /work/build/crashlog-crasher (/work/CrashCases.cpp:21)
//     #1 0x00005581b2a01d02 zm::crasher::crash(std::basic_string_view<char, ...>)+0x52 ...
std::string recordText(const CLGCrashFile& file);

} // namespace zm::crasher
