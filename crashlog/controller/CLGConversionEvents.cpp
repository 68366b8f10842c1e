/*
 * Builds conversion-tracking events. fromCaptureContext takes a snapshot of the bundle identifier,
 * the tracking flag, the context's ready bit, the store item id and the advertising identifier.
 * CLGConversionEventKey hashes these into a key for each event. CLGConversionEventArray turns them
 * into Install and Activation dictionaries, storing the install key in user defaults so it is
 * reused on later calls. CLGConversionTimerStart sets up an hourly repeating reload.
 */
#include "crashlog/controller/CLGConversionEvents.h"

#include "crashlog/capture/CLGCaptureContext.h"
#include "crashlog/capture/CLGExecutableInfo.h"
#include "crashlog/service/CLGServiceKeys.h"
#include "platform/core/Digest.h"
#include "platform/core/InfoPlist.h"
#include "platform/core/MainLoop.h"
#include "platform/core/UserDefaults.h"

#include <cmath>

namespace zm {

CLGConversionSource CLGConversionSource::fromCaptureContext() {
    CLGConversionSource source;
    const CLGCaptureContext& context = CLGCaptureContextShared();
    source.bundleIdentifier = CLGBundleIdentifier(*core::sharedInfoDictionary());
    // Without both parts, the source carries only the bundle identifier and tracking stays off, so
    // no events are built from it.
    if (!context.staticPart || !context.mutablePart)
        return source;
    source.trackingOn = context.staticPart->conversionTracking;
    source.installIdentifierCreated = context.staticPart->installIdentifierCreated;
    // Only the low bit of the ready word counts.
    source.contextReady = (context.mutablePart->ready.load() & 1) != 0;
    // Looked up only for tracking, whose events alone carry it.
    if (source.trackingOn)
        source.storeItemId = CLGConversionStoreItemId();
    if (const char* advertising = context.staticPart->host.advertisingIdentifier)
        source.advertisingIdentifier = advertising;
    return source;
}

std::optional<std::string> CLGConversionEventKey(std::string_view eventType, const CLGConversionSource& source) {
    // All three inputs are required, and a store item id of 0 counts as unknown. The key is the
    // SHA-1 of the advertising identifier, the salt, the decimal store id and the event type, so
    // an id of 42 and "Install" hash the advertising identifier, then the salt, then "42Install".
    if (!source.contextReady || !source.advertisingIdentifier || source.storeItemId == 0)
        return std::nullopt;
    return core::sha1Hex(*source.advertisingIdentifier + std::string(kCLGConversionSalt) + std::to_string(source.storeItemId) +
                         std::string(eventType));
}

namespace {

core::Dictionary conversionEvent(const std::string& key, const char* type, const CLGConversionSource& source) {
    // happened_at is whole seconds since 1970, rounded down.
    return core::Dictionary{{"key", key},
                            {"event_type", type},
                            {"app_id", std::to_string(source.storeItemId)},
                            {"happened_at", static_cast<int64_t>(std::floor(core::currentDate().secondsSince1970))},
                            {"bundle_identifier", source.bundleIdentifier}};
}

} // namespace

std::optional<core::Array> CLGConversionEventArray(const CLGConversionSource& source) {
    if (!source.trackingOn)
        return std::nullopt;
    core::UserDefaults& defaults = core::UserDefaults::standard();
    std::optional<std::string> installKey = defaults.stringForKey(kCLGInstallEventKey);
    // An install key is made only when the install identifier was created and none is stored yet.
    // Once made, it is saved and synchronized so later calls read it back; if it cannot be made,
    // the next call tries again.
    if (!installKey && source.installIdentifierCreated) {
        installKey = CLGConversionEventKey("Install", source);
        if (installKey) {
            defaults.setObject(*installKey, kCLGInstallEventKey);
            defaults.synchronize();
        }
    }
    core::Array events;
    if (installKey)
        events.push_back(conversionEvent(*installKey, "Install", source));
    // Recomputed on each call; the same inputs give the same key.
    if (const auto activationKey = CLGConversionEventKey("Activation", source))
        events.push_back(conversionEvent(*activationKey, "Activation", source));
    return events;
}

std::shared_ptr<core::Timer> CLGConversionTimerStart(std::shared_ptr<core::DispatchQueue> queue, std::function<void()> reload) {
    return core::Timer::schedule(std::chrono::hours(1), core::Timer::Repeat::Repeating,
                                 [reload = std::move(reload)](core::Timer&) { reload(); }, std::move(queue));
}

} // namespace zm
