#include "tools/crash-service/SessionSummary.h"

#include "crashlog/crashlog.pb-c.h"
#include "crashlog/report/CLGStackFrame.h"
#include "platform/core/Encoding.h"
#include "tools/service-host/ListedText.h"

#include <algorithm>
#include <memory>

namespace zm {

namespace {

struct SessionDeleter {
    void operator()(Crashlog__Session* session) const { crashlog__session__free_unpacked(session, nullptr); }
};

// A text of the report as it came: one that is not UTF-8 keeps its bytes, escaped.
core::Value text(const char* value) {
    return listedText(value ? value : "");
}

// A key as it came; one that is not UTF-8, in its escaped form.
std::string keyText(const char* key) {
    const core::Value listed = text(key);
    return listed.asString() ? *listed.asString() : listed.find("percent_escaped")->stringValue();
}

} // namespace

std::optional<core::Dictionary> summarizeSession(std::string_view bytes) {
    const std::unique_ptr<Crashlog__Session, SessionDeleter> session(
        crashlog__session__unpack(nullptr, bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data())));
    if (!session)
        return std::nullopt;
    // The reporter's identifiers are texts; anything else is shown in hexadecimal.
    const std::string_view identifier(reinterpret_cast<const char*>(session->identifier.data), session->identifier.len);
    const bool printable = std::all_of(identifier.begin(), identifier.end(), [](char c) { return c > ' ' && c < 0x7f; });
    core::Dictionary summary{{"identifier", printable ? std::string(identifier) : core::hexString(identifier)}};
    if (const auto* user = session->user) {
        core::Dictionary fields{{"identifier", text(user->identifier)}};
        if (user->name)
            fields.set("name", text(user->name));
        if (user->email)
            fields.set("email", text(user->email));
        summary.set("user", std::move(fields));
    }
    const Crashlog__Session__Event__Application* app = session->n_events > 0 ? session->events[0]->app : nullptr;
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
    for (size_t i = 0; i < execution->n_threads; ++i) {
        const auto* thread = execution->threads[i];
        if ((thread->importance & kCLGImportanceCrashed) == 0)
            continue;
        core::Array frames;
        for (size_t j = 0; j < thread->n_frames; ++j) {
            const auto* frame = thread->frames[j];
            core::Dictionary shown{{"pc", static_cast<int64_t>(frame->pc)},
                                   {"symbol", text(frame->symbol)},
                                   {"offset", static_cast<int64_t>(frame->offset)}};
            if (frame->file)
                shown.set("file", text(frame->file));
            frames.push_back(std::move(shown));
        }
        summary.set("crashed_thread", core::Dictionary{{"name", text(thread->name)}, {"frames", std::move(frames)}});
        break;
    }
    return summary;
}

} // namespace zm
