/*
 * Encodes a value as JSON text only when every part of it would decode back unchanged. hasJsonForm
 * walks the value recursively and rejects any kind or text without a faithful JSON form;
 * encodeJSON returns none on such a rejection and otherwise passes the value to core::toJson.
 */
#include "crashlog/service/CLGWebClient.h"
#include "platform/core/Encoding.h"
#include "platform/core/Json.h"

#include <algorithm>
#include <cmath>

namespace zm {

namespace {

// Whether the value is made only of what JSON writes and reads back as it was.
bool hasJsonForm(const core::Value& value) {
    switch (value.kind()) {
    case core::Value::Kind::Null:
    case core::Value::Kind::Bool:
    case core::Value::Kind::Integer:
        return true;
    // A NaN or an infinity has no JSON literal, so a real number passes only when it is finite.
    case core::Value::Kind::Real:
        return std::isfinite(value.doubleValue());
    case core::Value::Kind::String:
        return core::isValidUtf8(*value.asString());
    case core::Value::Kind::Data:
    case core::Value::Kind::Date:
        return false;
    case core::Value::Kind::Array:
        return std::all_of(value.asArray()->begin(), value.asArray()->end(), hasJsonForm);
    // A dictionary passes only when each key is valid UTF-8 and each value passes in turn.
    case core::Value::Kind::Dictionary: {
        const auto& entries = value.asDictionary()->entries();
        return std::all_of(entries.begin(), entries.end(), [](const core::Dictionary::Entry& entry) {
            return core::isValidUtf8(entry.key) && hasJsonForm(entry.value);
        });
    }
    }
    // Reached only for a kind the switch does not list; such a value is refused.
    return false;
}

} // namespace

std::optional<std::string> CLGWebClient::encodeJSON(const core::Value& value) {
    if (!hasJsonForm(value))
        return std::nullopt;
    return core::toJson(value);
}

} // namespace zm
