/*
 * Turns a symbolicated crash record into the text that recordText promises. signalLine builds the
 * opening line from the record's signal members. recordText then walks each thread and hands every
 * frame to frameLine, which names the frame through a single SymbolNames made once for the whole
 * record. That sharing is what lets kDemangledNames cap the demangled names of every thread and
 * frame together.
 */
#include "tools/crashlog-crasher/RecordText.h"

#include "crashlog/report/CLGRecordFields.h"
#include "platform/core/Format.h"
#include "tools/symbol-names/SymbolNames.h"

namespace zm::crasher {
namespace {

std::string signalLine(const CLGCrashFile& file) {
    const core::Dictionary& record = file.crashData();
    std::string line = "signal";
    // The number is printed only when the record holds one. The name and code name are always
    // printed, each as "?" when it is missing.
    if (const core::Value* number = CLGRecordMember(record, "signal", "number"))
        line.append(" ").append(std::to_string(number->integerValue()));
    for (const char* member : {"name", "code_name"})
        line.append(" ").append(CLGRecordText(record, "signal", member).value_or("?"));
    if (const core::Value* address = CLGRecordMember(record, "signal", "address"))
        line += core::format(" address 0x%llx", static_cast<unsigned long long>(address->integerValue()));
    return line + "\n";
}

// What the demangled names of one record may add up to: a damaged or hostile record's names cannot
// make its text grow past it.
constexpr size_t kDemangledNames = 1 << 20;

std::string frameLine(const CLGCrashFile& file, SymbolNames& names, size_t index, const CLGStackFrame& frame) {
    // A frame with no symbol prints as a bare "?" with no offset. Otherwise the readable name
    // takes the offset after "+0x", so a symbol 16 bytes in prints as "crasherNullWrite+0x10".
    const std::string symbol = frame.symbol ? core::format("%s+0x%llx", names.readable(frame.symbol->c_str()).c_str(),
                                                           static_cast<unsigned long long>(frame.offset))
                                            : "?";
    // Either a missing image or an image whose path is not a string falls back to "(no image)".
    const core::Value* image = file.binaryImageContaining(frame.address);
    const core::Value* path = image ? image->find("path") : nullptr;
    const std::string imagePath = path && path->asString() ? *path->asString() : "(no image)";
    // When the frame has no file name, the source part, leading space included, is empty.
    const std::string source =
        frame.fileName ? core::format(" (%s:%u)", frame.fileName->c_str(), frame.lineNumber) : std::string();
    return core::format("  #%zu 0x%016llx %s %s%s\n", index, static_cast<unsigned long long>(frame.address),
                        symbol.c_str(), imagePath.c_str(), source.c_str());
}

} // namespace

std::string recordText(const CLGCrashFile& file) {
    std::string text = signalLine(file);
    SymbolNames names(kDemangledNames);
    for (size_t index = 0; index < file.threads().size(); ++index) {
        const CLGThread& thread = file.threads()[index];
        text += core::format("thread %zu%s \"%s\"\n", index, thread.crashed() ? " crashed" : "", thread.name().c_str());
        for (size_t at = 0; at < thread.frames.size(); ++at)
            text += frameLine(file, names, at, thread.frames[at]);
    }
    return text;
}

} // namespace zm::crasher
