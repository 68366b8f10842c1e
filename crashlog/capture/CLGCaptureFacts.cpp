/*
 * Answers questions about the executable and host from the capture context's static part, only
 * once the mutable part's ready bit is set; before that each answer is nullopt or "0.0.0". The
 * executable's arch and build-id lists are joined into a map, and host texts have backslashes and
 * double quotes removed.
 */
#include "crashlog/capture/CLGCaptureFacts.h"

#include "crashlog/capture/CLGCaptureContext.h"
#include "crashlog/capture/CLGMemory.h"

#include <algorithm>
#include <sstream>
#include <vector>

namespace zm {
namespace {

// Ready is bit 0 of the mutable part's flag; a context without a mutable part counts as not ready,
// and then the static part is never handed out.
const CLGCaptureStaticPart* readyStaticPart(const CLGCaptureContext& context) {
    const bool ready = context.mutablePart && (context.mutablePart->ready.load() & 1);
    return ready ? context.staticPart : nullptr;
}

// Splits at every ":": "a::b" gives "a", "", "b", a trailing ":" adds no empty last part, and
// empty text gives no parts.
std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> parts;
    std::stringstream stream(text);
    for (std::string part; std::getline(stream, part, ':');)
        parts.push_back(part);
    return parts;
}

std::string withoutQuotesOrBackslashes(std::string text) {
    std::erase_if(text, [](char letter) { return letter == '\\' || letter == '"'; });
    return text;
}

} // namespace

// Pairs the n-th arch with the n-th build id; when an arch name repeats, the later id replaces the
// earlier one.
std::optional<std::map<std::string, std::string>> CLGExecutableSliceMap(const CLGCaptureContext& context) {
    const CLGCaptureStaticPart* part = readyStaticPart(context);
    if (!part || !part->executable.archs || !part->executable.uuids)
        return std::nullopt;
    const auto archs = split(part->executable.archs);
    const auto uuids = split(part->executable.uuids);
    // Different counts, for example "x86_64:arm64" against a single id, give nothing rather than a
    // partial map.
    if (archs.size() != uuids.size())
        return std::nullopt;
    std::map<std::string, std::string> slices;
    for (size_t i = 0; i < archs.size(); ++i)
        slices[archs[i]] = uuids[i];
    return slices;
}

std::string CLGMinimumOSVersion(const CLGCaptureContext& context) {
    const CLGCaptureStaticPart* part = readyStaticPart(context);
    // A null field also gives "0.0.0", the same as a context that is not ready.
    return part && part->executable.minimumOSVersion ? part->executable.minimumOSVersion : "0.0.0";
}

std::string CLGSDKVersion(const CLGCaptureContext& context) {
    const CLGCaptureStaticPart* part = readyStaticPart(context);
    return part && part->executable.sdkVersion ? part->executable.sdkVersion : "0.0.0";
}

std::optional<std::string> CLGModelText(const CLGCaptureContext& context) {
    const CLGCaptureStaticPart* part = readyStaticPart(context);
    if (!part || !part->host.machine)
        return std::nullopt;
    return withoutQuotesOrBackslashes(part->host.machine);
}

std::optional<std::string> CLGOSVersionText(const CLGCaptureContext& context) {
    const CLGCaptureStaticPart* part = readyStaticPart(context);
    if (!part || !part->host.osVersion || !part->host.osBuild)
        return std::nullopt;
    // For version "14.0" and build "23A" this gives "14.0/23A"; the characters are removed after
    // joining.
    return withoutQuotesOrBackslashes(std::string(part->host.osVersion) + "/" + part->host.osBuild);
}

} // namespace zm
