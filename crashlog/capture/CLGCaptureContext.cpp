/*
 * Holds the process's one capture context and the small services that read it: readiness, which
 * record space a crashing process writes in, and the endpoint, Info.plist flag and conversion
 * store item id lookups. The context's parts stay null until start-up fills them, so readers check
 * them first. The store item id is cached in the mutable part and touched only on the context
 * queue.
 */
#include "crashlog/capture/CLGCaptureContext.h"

#include "crashlog/log/CLGLog.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/FileLocations.h"
#include "platform/core/InfoPlist.h"

#include <unistd.h>

namespace zm {

namespace {

// Constant-initialised, so that a signal handler may read it before anything else ran.
constinit CLGCaptureContext g_context;

} // namespace

CLGCaptureContext& CLGCaptureContextShared() {
    return g_context;
}

int CLGCaptureContextIsReady() {
    const CLGCaptureMutablePart* part = CLGCaptureContextShared().mutablePart;
    if (!part)
        return 0;
    // Bit 0 becomes 1 through the fetch_add(1) that ends initialization.
    return (part->ready.load(std::memory_order_seq_cst) & 1) != 0 ? 1 : 0;
}

CLGRecordSpace* CLGRecordSpaceOfThisProcess() {
    const CLGCaptureContext& context = CLGCaptureContextShared();
    if (!context.staticPart || !context.mutablePart)
        return nullptr;
    // A pid other than the one kept at install means a child: with capturePid 100, a crash in pid
    // 101 writes into childRecord and leaves the parent's space alone.
    const bool child = static_cast<int32_t>(getpid()) != context.staticPart->capturePid;
    return child ? &context.mutablePart->childRecord : &context.mutablePart->processRecord;
}

std::optional<std::string> CLGAPIEndpointOverride(const core::Dictionary& infoPlist,
                                                  const CLGEnvironment& environment) {
    static constexpr const char* kKey = "CrashlogAPIEndpoint";
    // The Info.plist wins; a value there that isn't a string falls through to the environment, and
    // an empty environment function is never called.
    if (const core::Value* value = infoPlist.find(kKey); value && value->asString())
        return *value->asString();
    if (const char* variable = environment ? environment(kKey) : nullptr)
        return std::string(variable);
    return std::nullopt;
}

bool CLGInfoPlistBool(const core::Dictionary& infoPlist, std::string_view key) {
    const core::Value* value = infoPlist.find(key);
    return value && value->boolValue();
}

uint64_t CLGReadConversionStoreItemId(const core::Dictionary& infoPlist, const std::filesystem::path& metadataPath) {
    static constexpr const char* kInfoKey = "CrashlogConversionId";
    std::error_code ignored;
    // Once the metadata file exists it alone decides: a failed read or a non-number itemId gives
    // 0, with no fallback to the Info.plist.
    if (std::filesystem::exists(metadataPath, ignored)) {
        const core::Result<core::Dictionary> metadata = core::readInfoDictionary(metadataPath);
        if (!metadata)
            return 0;
        CLGLog("[CT] iTunesMetadata loaded.");
        const core::Value* itemId = metadata->find("itemId");
        if (!itemId || !itemId->isNumber())
            return 0;
        CLGLog("[CT] itemId %s.", itemId->stringValue().c_str());
        return static_cast<uint64_t>(itemId->integerValue());
    }
    CLGLog("[CT] Checking value of %s.", kInfoKey);
    const core::Value* itemId = infoPlist.find(kInfoKey);
    return itemId && itemId->isNumber() ? static_cast<uint64_t>(itemId->integerValue()) : 0;
}

uint64_t CLGConversionStoreItemId() {
    if (!CLGCaptureContextIsReady())
        return 0;
    CLGCaptureMutablePart& part = *CLGCaptureContextShared().mutablePart;
    uint64_t itemId = 0;
    const auto lookUp = [&] {
        // 0 also means not yet looked up, so a lookup that yields 0 is repeated on the next call.
        if (part.conversionStoreItemId == 0) {
            const std::filesystem::path bundle = core::FileLocations::shared().resources;
            // The metadata file lies one level above the resources folder: "/x/App/" gives
            // "/x/iTunesMetadata.plist".
            part.conversionStoreItemId = CLGReadConversionStoreItemId(
                *core::sharedInfoDictionary(), (bundle / "..").lexically_normal() / "iTunesMetadata.plist");
        }
        itemId = part.conversionStoreItemId;
    };
    // On the serial queue already, a sync onto it would wait for the very task that is running
    // this caller.
    if (part.queue->isCurrent())
        lookUp();
    else
        part.queue->sync(lookUp);
    return itemId;
}

} // namespace zm
