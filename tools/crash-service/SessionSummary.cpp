#include "tools/crash-service/SessionSummary.h"

#include "crashlog/crashlog.pb-c.h"
#include "crashlog/report/CLGStackFrame.h"
#include "platform/core/Encoding.h"
#include "tools/symbol-names/SymbolNames.h"
#include "tools/crash-service/UnpackedExtent.h"
#include "tools/service-host/ListedText.h"

#include <algorithm>
#include <memory>

namespace zm {

namespace {

// What one report may unpack into. The reporter writes at most 512 threads of at most 511 frames, six
// messages deep; so many frames, each named in 60 characters, unpack into 61 MiB (and their 20 MB are
// more than an upload may have).
constexpr size_t kMostValues = 8192;
constexpr size_t kDeepest = 32;
constexpr size_t kMostUnpacked = 64 << 20;
// The demangled names of the crashed thread's frames, together.
constexpr size_t kDemangledNames = 1 << 20;

struct SessionDeleter {
    void operator()(Crashlog__Session* session) const { crashlog__session__free_unpacked(session, nullptr); }
};

// Why a report of `extent` is not unpacked, "" when it may be.
std::string pastBounds(const UnpackedExtent& extent) {
    if (extent.depth > kDeepest)
        return "messages nested more than " + std::to_string(kDeepest) + " deep";
    if (extent.mostValues > kMostValues)
        return extent.fullestField + " holds " + std::to_string(extent.mostValues) + " entries, more than " +
               std::to_string(kMostValues);
    if (extent.bytes > kMostUnpacked)
        return "it would unpack into " + std::to_string(extent.bytes >> 20) + " MiB, more than " +
               std::to_string(kMostUnpacked >> 20);
    return "";
}

// A text of the report as it came: one that is not UTF-8 keeps its bytes, escaped.
core::Value text(const char* value) {
    return listedText(value ? value : "");
}

// A key as it came; one that is not UTF-8, in its escaped form.
std::string keyText(const char* key) {
    const core::Value listed = text(key);
    return listed.asString() ? *listed.asString() : listed.find("percent_escaped")->stringValue();
}

core::Array framesOf(const Crashlog__Session__Event__Application__Execution__Thread& thread) {
    SymbolNames names(kDemangledNames);
    core::Array frames;
    for (size_t i = 0; i < thread.n_frames; ++i) {
        const auto* frame = thread.frames[i];
        core::Dictionary shown{{"pc", static_cast<int64_t>(frame->pc)},
                               {"symbol", listedText(names.readable(frame->symbol ? frame->symbol : ""))},
                               {"offset", static_cast<int64_t>(frame->offset)}};
        if (frame->file)
            shown.set("file", text(frame->file));
        frames.push_back(std::move(shown));
    }
    return frames;
}

core::Dictionary summaryOf(const Crashlog__Session& session) {
    // The reporter's identifiers are texts; anything else is shown in hexadecimal.
    const std::string_view identifier(reinterpret_cast<const char*>(session.identifier.data), session.identifier.len);
    const bool printable = std::all_of(identifier.begin(), identifier.end(), [](char c) { return c > ' ' && c < 0x7f; });
    core::Dictionary summary{{"identifier", printable ? std::string(identifier) : core::hexString(identifier)}};
    if (const auto* user = session.user) {
        core::Dictionary fields{{"identifier", text(user->identifier)}};
        if (user->name)
            fields.set("name", text(user->name));
        if (user->email)
            fields.set("email", text(user->email));
        summary.set("user", std::move(fields));
    }
    const Crashlog__Session__Event__Application* app = session.n_events > 0 ? session.events[0]->app : nullptr;
    if (app && app->n_custom_attributes > 0) {
        core::Dictionary keys;
        for (size_t i = 0; i < app->n_custom_attributes; ++i)
            keys.set(keyText(app->custom_attributes[i]->key), text(app->custom_attributes[i]->value));
        summary.set("custom_keys", std::move(keys));
    }
    const Crashlog__Session__Event__Application__Execution* execution = app ? app->execution : nullptr;
    if (!execution)
        return summary;
    if (const auto* signal = execution->signal)
        summary.set("signal", core::Dictionary{{"name", text(signal->name)}, {"code", text(signal->code)},
                                               {"address", static_cast<int64_t>(signal->address)}});
    const auto* const* threads = execution->threads;
    const auto* const* crashed = std::find_if(threads, threads + execution->n_threads,
                                              [](const auto* thread) { return (thread->importance & kCLGImportanceCrashed) != 0; });
    if (crashed != threads + execution->n_threads)
        summary.set("crashed_thread", core::Dictionary{{"name", text((*crashed)->name)}, {"frames", framesOf(**crashed)}});
    return summary;
}

} // namespace

SessionSummary summarizeSession(std::string_view bytes) {
    // Unpacking bytes that are no session report at all can take as much before it fails as a report
    // past the bounds.
    const auto extent = measureUnpacked(crashlog__session__descriptor, bytes, kDeepest);
    if (!extent)
        return {};
    if (std::string reason = pastBounds(*extent); !reason.empty())
        return {std::nullopt, std::move(reason)};
    const std::unique_ptr<Crashlog__Session, SessionDeleter> session(
        crashlog__session__unpack(nullptr, bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data())));
    if (!session)
        return {};
    return {summaryOf(*session), ""};
}

} // namespace zm
