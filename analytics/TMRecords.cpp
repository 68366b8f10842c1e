/*
 * Implements the session and event records declared in the header. Each constructor stamps the
 * record with its key, secret, the current system and application versions and the clock's time of
 * making. Sessions get a fresh uuid as their session id, while events get a fresh uuid as their
 * record id and take their session id from the caller. Storing and deleting hand the record to the
 * matching session or event call on the given TMDB, and description renders the record as JSON
 * text for logs.
 */
#include "analytics/TMRecords.h"

#include "analytics/TMDB.h"
#include "analytics/TMJSON.h"
#include "analytics/TmClock.h"
#include "analytics/TmUtils.h"
#include "platform/core/Digest.h"

namespace zm {

namespace {

// Answers the fallback when the key is absent or holds null; any other value is read as its string
// value.
std::string textOr(const core::Dictionary& values, std::string_view key, std::string fallback) {
    const core::Value* value = values.find(key);
    return value && !value->isNull() ? value->stringValue() : fallback;
}

} // namespace

TMSAPI::TMSAPI(std::string key, std::string secret)
    : m_key(std::move(key))
    , m_secret(std::move(secret))
    , m_osVersion(TmUtils::systemVersion())
    , m_appVersion(TmUtils::applicationVersion())
    , m_timestamp(TmClock::now()) {}

// Made at 100.0 and read at 103.5, this gives 3.5.
double TMSAPI::lag() const {
    return TmClock::now() - m_timestamp;
}

TMSession::TMSession(std::string key, std::string secret)
    : TMSAPI(std::move(key), std::move(secret)) {
    setSessionId(core::uuidString());
}

bool TMSession::writeToDatabase(TMDB& store) {
    return store.writeSession(*this);
}

bool TMSession::deleteFromDatabase(TMDB& store) {
    return store.deleteSession(*this);
}

std::string TMSession::description() const {
    return "session " + TMJSONStringFromObject(core::Dictionary{{"sessionId", sessionId()},
                                                                {"timestamp", core::Date{timestamp()}}});
}

TMEvent::TMEvent(std::string key, std::string secret, const core::Dictionary& values)
    : TMSAPI(std::move(key), std::move(secret))
    , m_name(textOr(values, "name", "unknown"))
    , m_arguments(textOr(values, "arguments", "{}"))
    , m_recordId(core::uuidString()) {
    // Set through the base's setter, since the base constructor does not take a session id.
    setSessionId(textOr(values, "sessionId", "unknown"));
    // Unlike the text entries, a null delta is not treated as missing; only an absent key keeps
    // m_delta at 0.
    if (const core::Value* delta = values.find("delta"))
        m_delta = delta->doubleValue();
}

TMEvent::TMEvent(std::string key, std::string secret, std::string sessionId, double delta, std::string name,
                 std::string arguments)
    : TMSAPI(std::move(key), std::move(secret))
    , m_name(std::move(name))
    , m_arguments(std::move(arguments))
    , m_delta(delta)
    , m_recordId(core::uuidString()) {
    setSessionId(std::move(sessionId));
}

bool TMEvent::writeToDatabase(TMDB& store) {
    return store.writeEvent(*this);
}

bool TMEvent::deleteFromDatabase(TMDB& store) {
    return store.deleteEvent(*this);
}

std::string TMEvent::description() const {
    // The arguments go in as their stored text, so they appear as one JSON string rather than a
    // nested object.
    return "event " + TMJSONStringFromObject(core::Dictionary{{"name", m_name},
                                                              {"sessionId", sessionId()},
                                                              {"delta", m_delta},
                                                              {"timestamp", core::Date{timestamp()}},
                                                              {"arguments", m_arguments}});
}

} // namespace zm
