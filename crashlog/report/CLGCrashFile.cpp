/*
 * Wraps a parsed crash record (a core::Dictionary) to answer questions about the crash and to
 * symbolicate its stack frames. The constructor parses the record, then builds one ImageSpan per
 * binary image that has an address and a size: base, size, position in "binary_images", lowercased
 * UUID and candidate files. Symbolication maps each frame address to its span, asks the
 * CLGSymbolStore for that image's tables and fills in symbol, offset, file and line. symbolicate
 * rebuilds m_threads and m_exceptionFrames from scratch on every call.
 */
#include "crashlog/report/CLGCrashFile.h"

#include "crashlog/crashlog.pb-c.h"
#include "crashlog/log/CLGLog.h"
#include "crashlog/record/CLGRecordReader.h"
#include "crashlog/report/CLGRecordFields.h"
#include "crashlog/report/CLGUUID.h"
#include "platform/core/Encoding.h"

#include <algorithm>
#include <cctype>

namespace zm {
namespace {

// Each byte goes to tolower as an unsigned char, because a negative char value would be outside
// tolower's allowed range.
std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char letter) { return static_cast<char>(std::tolower(letter)); });
    return text;
}

// Returns nullopt both when the value is missing and when it is not a string.
std::optional<std::string> textOf(const core::Value* value) {
    if (!value || !value->asString())
        return std::nullopt;
    return *value->asString();
}

} // namespace

core::Dictionary CLGCrashFile::parse(const std::filesystem::path& path) {
    return CLGRecordParse(path);
}

// m_imageSpans is built from sortedBinaryImageData(), which reads m_crashData, so the parse must
// already have run. The log path is the record path with its extension replaced by "clglog".
CLGCrashFile::CLGCrashFile(const std::filesystem::path& recordPath)
    : m_crashData(parse(recordPath))
    , m_imageSpans(imageSpansOf(sortedBinaryImageData()))
    , m_logFilePath(std::filesystem::path(recordPath).replace_extension("clglog")) {}

bool CLGCrashFile::isValid() const {
    return CLGRecordIsValid(m_crashData);
}

std::string CLGCrashFile::identifier() const {
    return CLGSessionBaseName(CLGRecordText(m_crashData, "identity", "identifier").value_or(""));
}

CLGCustomKeys CLGCrashFile::customKeys() const {
    CLGCustomKeys keys;
    const core::Value* attributes = m_crashData.find("custom_attributes");
    if (!attributes || !attributes->asDictionary())
        return keys;
    // Keys whose values are not strings, or whose text does not percent-unescape, are left out.
    for (const auto& [key, value] : attributes->asDictionary()->entries()) {
        const auto escaped = textOf(&value);
        if (auto unescaped = escaped ? core::percentUnescape(*escaped) : std::nullopt)
            keys.emplace_back(key, std::move(*unescaped));
    }
    return keys;
}

std::optional<std::string> CLGCrashFile::bundleVersion() const {
    return CLGRecordText(m_crashData, "executable", "version");
}

std::optional<std::string> CLGCrashFile::bundleShortVersionString() const {
    return CLGRecordText(m_crashData, "executable", "display_version");
}

std::optional<double> CLGCrashFile::crashedOnDate() const {
    const core::Value* ended = CLGRecordMember(m_crashData, "identity", "ended_at");
    if (!ended || !ended->isNumber())
        return std::nullopt;
    // The stored integer is read as unsigned 64-bit, matching the unsigned decimals the writer
    // produces, before it becomes a double.
    return static_cast<double>(static_cast<uint64_t>(ended->integerValue()));
}

std::optional<std::string> CLGCrashFile::OSVersion() const {
    return CLGRecordText(m_crashData, "host", "os_version");
}

std::optional<std::string> CLGCrashFile::OSBuildVersion() const {
    return CLGRecordText(m_crashData, "host", "os_build");
}

std::optional<std::string> CLGCrashFile::deviceId() const {
    return CLGRecordText(m_crashData, "identity", "device_id");
}

std::optional<std::string> CLGCrashFile::advertisingId() const {
    return CLGRecordText(m_crashData, "identity", "advertising_id");
}

std::optional<std::string> CLGCrashFile::vendorId() const {
    return CLGRecordText(m_crashData, "identity", "vendor_id");
}

std::optional<std::string> CLGCrashFile::networkMACAddress() const {
    return CLGRecordText(m_crashData, "identity", "en0_mac_address");
}

const core::Array* CLGCrashFile::sortedBinaryImageData() const {
    const core::Value* images = m_crashData.find("binary_images");
    return images ? images->asArray() : nullptr;
}

std::string CLGCrashFile::mainExecutableUUID() const {
    return lowerCase(CLGRecordText(m_crashData, "executable", "uuid").value_or(""));
}

// Each image yields exactly one entry, an empty string when it has no UUID, so positions match
// "binary_images".
std::vector<std::string> CLGCrashFile::binaryImageUUIDs() const {
    std::vector<std::string> uuids;
    if (const core::Array* images = sortedBinaryImageData()) {
        for (const core::Value& image : *images)
            uuids.push_back(lowerCase(textOf(image.find("uuid")).value_or("")));
    }
    return uuids;
}

const core::Array* CLGCrashFile::exceptionBacktrace() const {
    const core::Value* backtrace = CLGRecordMember(m_crashData, "exception", "backtrace");
    return backtrace ? backtrace->asArray() : nullptr;
}

int CLGCrashFile::architecture() const {
    static const std::map<std::string, int> kArchitectures = {
        {"armv6", CRASHLOG__ARCHITECTURE__ARMV6},   {"armv7", CRASHLOG__ARCHITECTURE__ARMV7},
        {"armv7s", CRASHLOG__ARCHITECTURE__ARMV7S}, {"x86_64", CRASHLOG__ARCHITECTURE__X86_64},
        {"i386", CRASHLOG__ARCHITECTURE__X86_32},   {"arm64", CRASHLOG__ARCHITECTURE__ARM64},
    };
    const auto name = CLGRecordText(m_crashData, "executable", "architecture");
    const auto found = name ? kArchitectures.find(*name) : kArchitectures.end();
    // An architecture that is missing or not in the table maps to the unknown value.
    return found == kArchitectures.end() ? CRASHLOG__ARCHITECTURE__UNKNOWN : found->second;
}

// A missing address or line becomes 0, and a file or symbol that is missing or not a string
// becomes nullopt.
CLGStackFrame CLGCrashFile::frameFromDictionary(const core::Value& frame) {
    const core::Value* address = frame.find("address");
    CLGStackFrame result =
        CLGStackFrame::stackFrameWithAddress(address ? static_cast<uint64_t>(address->integerValue()) : 0);
    result.fileName = textOf(frame.find("file"));
    result.symbol = textOf(frame.find("symbol"));
    const core::Value* line = frame.find("line");
    result.lineNumber = line ? static_cast<uint32_t>(line->integerValue()) : 0;
    return result;
}

// The percent-decoded path comes first when decoding changes it; the recorded text is always added
// as well. Both are kept because the writer leaves a string with no escapes unchanged, including
// its "%" signs. For example, "/a%20b" yields "/a b" and then "/a%20b". A path that fails to
// decode yields only itself.
std::vector<std::filesystem::path> CLGCrashFile::imageFiles(const std::optional<std::string>& recordedPath) {
    std::vector<std::filesystem::path> files;
    if (!recordedPath)
        return files;
    if (std::optional<std::string> bytes = core::percentDecode(*recordedPath);
        bytes && *bytes != *recordedPath)
        files.emplace_back(std::move(*bytes));
    files.emplace_back(*recordedPath);
    return files;
}

std::vector<CLGCrashFile::ImageSpan> CLGCrashFile::imageSpansOf(const core::Array* images) {
    std::vector<ImageSpan> spans;
    // Images lacking an address or a size are skipped, but `i` still records their position in the
    // array, so binaryImageContaining can index back into it.
    for (size_t i = 0; images && i < images->size(); ++i) {
        const core::Value& image = (*images)[i];
        const core::Value* start = image.find("address");
        const core::Value* size = image.find("size");
        if (start && size)
            spans.push_back(
                {static_cast<uint64_t>(start->integerValue()), static_cast<uint64_t>(size->integerValue()), i,
                 lowerCase(textOf(image.find("uuid")).value_or("")), imageFiles(textOf(image.find("path")))});
    }
    return spans;
}

// Searches linearly and returns the first match. An address from base through base + size,
// inclusive, counts as inside: with base 0x1000 and size 0x100, 0x1000 through 0x1100 all match.
const CLGCrashFile::ImageSpan* CLGCrashFile::imageSpanContaining(uint64_t address) const {
    const auto found = std::find_if(m_imageSpans.begin(), m_imageSpans.end(), [&](const ImageSpan& span) {
        return span.base <= address && address - span.base <= span.size;
    });
    return found == m_imageSpans.end() ? nullptr : &*found;
}

const core::Value* CLGCrashFile::binaryImageContaining(uint64_t address) const {
    const ImageSpan* span = imageSpanContaining(address);
    return span ? &(*sortedBinaryImageData())[span->index] : nullptr;
}

// Returns false, and logs, when either out-pointer is null or no span holds the address.
bool CLGCrashFile::lookupUUID(std::string* uuid, uint64_t* baseAddress, uint64_t address) const {
    if (!uuid || !baseAddress) {
        CLGDebugLog("[Crashlog] [Symbolication] Invalid arguments to lookupUUID:andBaseAddress:forAddress:");
        return false;
    }
    if (const ImageSpan* span = imageSpanContaining(address)) {
        *uuid = span->uuid;
        *baseAddress = span->base;
        return true;
    }
    CLGDebugLog("[Crashlog] [Symbolication] Unable to look up binary image info during symbolication");
    return false;
}

void CLGCrashFile::symbolicateFrame(CLGStackFrame& frame, CLGSymbolStore& symbols, bool isCaller) const {
    std::string uuid;
    uint64_t base = 0;
    if (!lookupUUID(&uuid, &base, frame.address))
        return;
    // Safe to dereference only because lookupUUID just found a span for this same address. Unlike
    // symbolicate, this asks the store again for every frame.
    const ImageSpan& span = *imageSpanContaining(frame.address);
    nameFrame(frame, span, symbols.imageSymbols(uuid, span.files), isCaller);
}

void CLGCrashFile::nameFrame(CLGStackFrame& frame, const ImageSpan& span, CLGImageSymbols* image, bool isCaller) {
    if (!image)
        return;
    const uint64_t base = span.base;
    // A caller frame holds a return address, so the byte before it is looked up to land inside the
    // call. `before` stays 0 when the address is at or below the base, so the subtraction cannot
    // wrap.
    uint64_t before = isCaller && frame.address > base ? 1 : 0;
    std::optional<CLGSymbolInfo> found = image->symbolAt(frame.address - base - before);
    // The signal return trampoline is a frame's caller without having called it: its return address
    // is its first byte, and the byte before belongs to no function.
    if (!found && before) {
        before = 0;
        found = image->symbolAt(frame.address - base);
    }
    if (!found)
        return;
    frame.symbol = std::move(found->symbol);
    // Adding back the subtracted byte makes the offset count to the frame's own address. For
    // example, if the lookup at base+0x1FFF reports offset 0xFF, the result is 0x100.
    frame.offset = found->offset + before;
    // The recorded file and line are replaced only when the symbol data has a file.
    if (!found->file.empty()) {
        frame.fileName = std::move(found->file);
        frame.lineNumber = found->line;
    }
}

void CLGCrashFile::symbolicate(CLGSymbolStore& symbols) {
    // Previous results are cleared first, so repeated calls replace the output and do not append
    // to it.
    m_executablesMatch = m_processingExecutableUUID == mainExecutableUUID();
    m_threads.clear();
    m_exceptionFrames.reset();

    // Each image's tables are looked up in the store once for all the frames in it.
    std::vector<std::optional<CLGImageSymbols*>> imageOf(m_imageSpans.size());
    // The optional tells "not asked yet" apart from a null answer, so an image the store lacks is
    // asked about only once.
    const auto symbolicateFrame = [&](CLGStackFrame& frame, bool isCaller) {
        const ImageSpan* span = imageSpanContaining(frame.address);
        if (!span) {
            CLGDebugLog("[Crashlog] [Symbolication] Unable to look up binary image info during symbolication");
            return;
        }
        // The span's position in m_imageSpans, found by pointer difference, indexes the cache.
        std::optional<CLGImageSymbols*>& image = imageOf[static_cast<size_t>(span - m_imageSpans.data())];
        if (!image)
            image = symbols.imageSymbols(span->uuid, span->files);
        nameFrame(frame, *span, *image, isCaller);
    };

    const core::Value* threads = m_crashData.find("threads");
    const core::Value* crashed = m_crashData.find("crashed_thread");
    const core::Value* names = m_crashData.find("thread_names");
    const core::Value* queues = m_crashData.find("dispatch_queue_names");
    // Gives an empty name when the list is missing, not an array, too short, or holds a non-string
    // at that index.
    const auto nameAt = [](const core::Value* list, size_t index) -> std::string {
        const core::Array* array = list ? list->asArray() : nullptr;
        return array && index < array->size() ? textOf(&(*array)[index]).value_or("") : "";
    };
    if (threads && threads->asArray()) {
        const core::Array& all = *threads->asArray();
        for (size_t index = 0; index < all.size(); ++index) {
            CLGThread thread;
            // The crashed thread is matched by index, and a non-numeric "crashed_thread" marks no
            // thread as crashed.
            const bool isCrashed = crashed && crashed->isNumber() &&
                                   static_cast<uint64_t>(crashed->integerValue()) == index;
            thread.setCrashed(isCrashed);
            // A thread entry that is not an array still adds a thread with no frames, keeping
            // thread indices aligned with the name lists.
            if (const core::Array* frames = all[index].asArray()) {
                thread.frames.reserve(frames->size());
                for (const core::Value& record : *frames) {
                    CLGStackFrame frame = frameFromDictionary(record);
                    // The first frame is where execution stopped, not a return address; every
                    // later frame is a caller.
                    symbolicateFrame(frame, !thread.frames.empty());
                    frame.importance = isCrashed ? kCLGImportanceCrashed : 0;
                    thread.frames.push_back(std::move(frame));
                }
            }
            thread.pthreadName = nameAt(names, index);
            thread.dispatchQueueName = nameAt(queues, index);
            m_threads.push_back(std::move(thread));
        }
    }
    // An empty or missing backtrace leaves m_exceptionFrames reset.
    if (const core::Array* backtrace = exceptionBacktrace(); backtrace && !backtrace->empty()) {
        std::vector<CLGStackFrame> frames;
        for (const core::Value& record : *backtrace) {
            CLGStackFrame frame = frameFromDictionary(record);
            symbolicateFrame(frame, !frames.empty());
            frames.push_back(std::move(frame));
        }
        m_exceptionFrames = std::move(frames);
    }
}

} // namespace zm
