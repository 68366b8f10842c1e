/*
 * Reads facts from the shared capture context for the service client: the executable's slices, the
 * minimum and SDK version texts, and an identification dictionary. The identification stays empty
 * until the context is ready. Once it is, each host identifier that is not null is added under its
 * fixed key, in the order of the table below. The model and the system version texts follow, each
 * only when present.
 */
#include "crashlog/CrashlogContextFacts.h"

#include "crashlog/capture/CLGCaptureContext.h"
#include "crashlog/capture/CLGCaptureFacts.h"

namespace zm {

std::optional<CLGExecutableSlices> CrashlogContextExecutableSlices() {
    // The slice map comes back empty before capture is ready, and the caller then gets nothing
    // rather than an empty list.
    const auto slices = CLGExecutableSliceMap(CLGCaptureContextShared());
    if (!slices)
        return std::nullopt;
    return CLGExecutableSlices(slices->begin(), slices->end());
}

std::string CrashlogContextMinimumOSVersion() {
    return CLGMinimumOSVersion(CLGCaptureContextShared());
}

std::string CrashlogContextSDKVersion() {
    return CLGSDKVersion(CLGCaptureContextShared());
}

core::Dictionary CrashlogContextIdentification() {
    core::Dictionary identification;
    // Returns before touching staticPart, which is only read once the context reports that it is
    // ready.
    if (!CLGCaptureContextIsReady())
        return identification;
    const CLGCaptureContext& context = CLGCaptureContextShared();
    const CLGHostInfo& host = context.staticPart->host;
    const std::pair<const char*, const char*> identifiers[] = {
        {"ios_udid", host.deviceIdentifier},
        {"ios_vendor_identifier", host.vendorIdentifier},
        {"ios_advertising_identifier", host.advertisingIdentifier},
        {"wifi_mac_address", host.macAddress},
        {"application_installation_uuid", host.installIdentifier},
        {"font_token", host.fontToken},
    };
    // A null identifier adds no key at all, so a host without one, such as a device identifier,
    // leaves that key out of the dictionary.
    for (const auto& [key, value] : identifiers) {
        if (value)
            identification.set(key, std::string(value));
    }
    if (const auto model = CLGModelText(context))
        identification.set("model", *model);
    if (const auto osVersion = CLGOSVersionText(context))
        identification.set("os_version", *osVersion);
    return identification;
}

} // namespace zm
