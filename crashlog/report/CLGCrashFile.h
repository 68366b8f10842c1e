#pragma once

#include "crashlog/report/CLGImageSymbols.h"
#include "crashlog/report/CLGThread.h"
#include "platform/core/Value.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zm {

// A custom key and its value, in the order the record holds them.
using CLGCustomKeys = std::vector<std::pair<std::string, std::string>>;

// What the application may learn of the previous crash.
class CLGCrashReport {
public:
    virtual ~CLGCrashReport() = default;
    // The session identifier without dashes, in lower case.
    virtual std::string identifier() const = 0;
    virtual CLGCustomKeys customKeys() const = 0;
    virtual std::optional<std::string> bundleVersion() const = 0;
    virtual std::optional<std::string> bundleShortVersionString() const = 0;
    // Seconds since 1970.
    virtual std::optional<double> crashedOnDate() const = 0;
    virtual std::optional<std::string> OSVersion() const = 0;
    virtual std::optional<std::string> OSBuildVersion() const = 0;
};

// One crash record read back at the next start: checked, symbolicated from the tables of the image
// files the record names (the very builds that crashed, told by their build-ids), and written as a
// packed session report ("clg").
//
// Addresses, sizes and the 64-bit figures of the report are read in 64 bits: an address above 4 GiB
// cut to 32 would match no image and put the crash somewhere it did not happen.
//
// Used by one thread at a time.
class CLGCrashFile : public CLGCrashReport {
public:
    // The record at `path`, merged (CLGRecordParse).
    static core::Dictionary parse(const std::filesystem::path& path);

    explicit CLGCrashFile(const std::filesystem::path& recordPath);

    // Whether the record holds as many lines as it says it should.
    bool isValid() const;

    std::string identifier() const override;
    // Values percent-unescaped; a value that does not unescape is left out.
    CLGCustomKeys customKeys() const override;
    std::optional<std::string> bundleVersion() const override;
    std::optional<std::string> bundleShortVersionString() const override;
    std::optional<double> crashedOnDate() const override;
    std::optional<std::string> OSVersion() const override;
    std::optional<std::string> OSBuildVersion() const override;

    std::optional<std::string> deviceId() const;
    std::optional<std::string> advertisingId() const;
    std::optional<std::string> vendorId() const;
    std::optional<std::string> networkMACAddress() const;
    const core::Array* sortedBinaryImageData() const;
    std::string mainExecutableUUID() const;
    std::vector<std::string> binaryImageUUIDs() const;
    const core::Array* exceptionBacktrace() const;
    // The record's architecture name as a Crashlog.Architecture value.
    int architecture() const;

    const std::vector<CLGThread>& threads() const { return m_threads; }
    const std::optional<std::vector<CLGStackFrame>>& exceptionFrames() const { return m_exceptionFrames; }
    const std::string& processingExecutableUUID() const { return m_processingExecutableUUID; }
    void setProcessingExecutableUUID(std::string uuid) { m_processingExecutableUUID = std::move(uuid); }
    bool executablesMatch() const { return m_executablesMatch; }
    const std::filesystem::path& logFilePath() const { return m_logFilePath; }
    const core::Dictionary& crashData() const { return m_crashData; }

    static CLGStackFrame frameFromDictionary(const core::Value& frame);

    // The record's image that holds `address` (its end included): its entry of "binary_images", or null.
    const core::Value* binaryImageContaining(uint64_t address) const;
    // The same image's build-id text and base address.
    bool lookupUUID(std::string* uuid, uint64_t* baseAddress, uint64_t address) const;
    // Names the frame after the function that holds it, and its source line where the image has line
    // tables, when the image file the record names is still the build that crashed; a frame of
    // another build is left unnamed rather than named after whatever lies there now. A caller's frame
    // holds a return address, which for a call that never returns (abort) lies past the end of the
    // calling function: such a frame is named after the byte before it.
    void symbolicateFrame(CLGStackFrame& frame, CLGSymbolStore& symbols, bool isCaller = false) const;
    // Rebuilds the threads and the exception's frames, symbolicated.
    void symbolicate(CLGSymbolStore& symbols);

    // Writes the packed session to `path`, whole or not at all (a temporary file renamed into place);
    // false, and nothing written, when the record is not valid or the file cannot be written whole.
    bool writeCLSFileToPath(const std::filesystem::path& path) const;

private:
    // An image of the record with an address and a size, read once rather than for every frame.
    struct ImageSpan {
        uint64_t base = 0;
        uint64_t size = 0;
        // In "binary_images".
        size_t index = 0;
        // Lower case.
        std::string uuid;
        // The files the record's path may name (imageFiles).
        std::vector<std::filesystem::path> files;
    };
    // The files an image's path as the record holds it may name, the likelier first: the bytes its
    // percent escapes stand for (the record escapes the bytes of a path that are not UTF-8, and then
    // its "%" too), then the text as it stands (a path that needs no escape keeps its "%" as it is, and
    // so did every path in records written before "%" was escaped). None for no path.
    static std::vector<std::filesystem::path> imageFiles(const std::optional<std::string>& recordedPath);
    static std::vector<ImageSpan> imageSpansOf(const core::Array* images);
    const ImageSpan* imageSpanContaining(uint64_t address) const;
    // Names `frame` of the image `span` after `image`'s tables (nothing without them).
    static void nameFrame(CLGStackFrame& frame, const ImageSpan& span, CLGImageSymbols* image, bool isCaller);

    core::Dictionary m_crashData;
    // In the record's order: the first that holds an address is its image.
    std::vector<ImageSpan> m_imageSpans;
    std::string m_processingExecutableUUID;
    bool m_executablesMatch = false;
    std::filesystem::path m_logFilePath;
    std::vector<CLGThread> m_threads;
    std::optional<std::vector<CLGStackFrame>> m_exceptionFrames;
};

} // namespace zm
