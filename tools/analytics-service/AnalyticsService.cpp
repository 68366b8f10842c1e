#include "tools/analytics-service/AnalyticsService.h"

#include "platform/core/Digest.h"
#include "platform/core/Encoding.h"
#include "platform/core/Json.h"
#include "platform/core/NumberText.h"
#include "platform/core/PropertyList.h"
#include "platform/core/SteadyClock.h"
#include "tools/analytics-service/ServiceQuery.h"
#include "tools/service-host/RefusedRequests.h"

#include <algorithm>
#include <charconv>

#include <zlib.h>

namespace zm {

namespace {

// A batch the kit sends holds at most 20,000 characters of escaped entries; inflated, it is no larger.
// One that inflates past this is refused rather than filling memory.
constexpr size_t kLargestBatch = 64 << 10;
// How many entries of each part a page of the listing holds, unless the reader asks for fewer, and how
// many bytes of their texts, so that an answer stays small whatever the records hold.
constexpr size_t kListPage = 1000;
constexpr size_t kListPageBytes = 4 << 20;
// The keys a device is filed under: its own, the service's, one for each identifier the game can
// offer (five kinds) and a few more as identifiers change over the years. Each start names them again
// (what the service answered as known, and what the device adds); one naming more, or taking its
// device past this, is refused, so that no peer can make a device, and the answers about it, grow
// without end.
constexpr size_t kMostDeviceKeys = 32;
// Events are held once by their identity: an empty one is none, and would make every event sent with
// it a copy of the first.
constexpr const char* kEmptyIdentity = "an event's identity (r) is empty";

// zlib's form inflated; an error 413 when it inflates past kLargestBatch.
core::Result<std::string> inflated(const core::Bytes& compressed) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return core::Error{"analytics-service", 400, "the batch cannot be inflated", {}};
    stream.next_in = const_cast<Bytef*>(compressed.data());
    stream.avail_in = static_cast<uInt>(compressed.size());
    std::string out;
    int result = Z_OK;
    while (result == Z_OK && out.size() <= kLargestBatch) {
        char chunk[16384];
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        result = ::inflate(&stream, Z_NO_FLUSH);
        out.append(chunk, sizeof chunk - stream.avail_out);
    }
    inflateEnd(&stream);
    if (out.size() > kLargestBatch)
        return core::Error{"analytics-service", 413,
                           "the batch inflates past " + std::to_string(kLargestBatch) + " bytes", {}};
    if (result != Z_STREAM_END)
        return core::Error{"analytics-service", 400, "the batch is not whole zlib data", {}};
    return out;
}

// The entries of a batch's payload: {"events": [...]} or {"jz64events": base64 of zlib's form of the
// same array}.
core::Result<core::Array> batchEntries(const std::string& payload) {
    const core::Error unreadable{"analytics-service", 400, "unreadable batch", {}};
    core::Result<core::Value> parsed = core::parseJson(payload);
    if (!parsed)
        return unreadable;
    if (const core::Value* events = parsed->find("events"); events && events->asArray())
        return *events->asArray();
    const core::Value* packed = parsed->find("jz64events");
    const auto compressed = packed && packed->asString() ? core::base64Decode(*packed->asString()) : std::nullopt;
    if (!compressed)
        return unreadable;
    const core::Result<std::string> json = inflated(*compressed);
    if (!json)
        return json.error();
    core::Result<core::Value> entries = core::parseJson(*json);
    if (!entries || !entries->asArray())
        return unreadable;
    return *entries->asArray();
}

// The bytes a batch entry's escaped text stands for.
std::string unescaped(const core::Value* value) {
    const std::string text = value ? value->stringValue() : std::string();
    return core::percentDecode(text).value_or(text);
}

std::optional<double> number(const core::Value* value) {
    return value && value->isNumber() ? std::optional(value->doubleValue()) : std::nullopt;
}

// The value a query gives `key` first ("/list?position=40&limit=20"), if any.
std::optional<std::string_view> queryValue(std::string_view target, std::string_view key) {
    const size_t question = target.find('?');
    if (question == std::string_view::npos)
        return std::nullopt;
    for (std::string_view rest = target.substr(question + 1); !rest.empty();) {
        const std::string_view part = rest.substr(0, rest.find('&'));
        rest.remove_prefix(std::min(part.size() + 1, rest.size()));
        if (part.size() > key.size() && part.starts_with(key) && part[key.size()] == '=')
            return part.substr(key.size() + 1);
    }
    return std::nullopt;
}

// The number a query gives `key`, `fallback` when it gives none; a value that is not a whole number
// from `least` on is an error that says so, rather than a page the reader did not ask for.
core::Result<size_t> queryNumber(std::string_view target, std::string_view key, size_t least, size_t fallback) {
    const auto digits = queryValue(target, key);
    if (!digits)
        return fallback;
    int64_t value = 0;
    const auto [end, error] = std::from_chars(digits->data(), digits->data() + digits->size(), value);
    if (error != std::errc() || end != digits->data() + digits->size() || value < static_cast<int64_t>(least))
        return core::Error{"analytics-service", 400,
                           std::string(key) + " takes a whole number from " + std::to_string(least) + " to " +
                               std::to_string(INT64_MAX) + ", not \"" + std::string(*digits) + "\"",
                           {}};
    return static_cast<size_t>(value);
}

// The page a /list target asks for: at most kListPage entries of each part, however many it asks for.
core::Result<ServiceStore::Page> listedPage(std::string_view target) {
    const auto position = queryNumber(target, "position", 0, 0);
    if (!position)
        return position.error();
    const auto limit = queryNumber(target, "limit", 1, kListPage);
    if (!limit)
        return limit.error();
    return ServiceStore::Page{*position, std::min(*limit, kListPage), kListPageBytes};
}

std::vector<ServiceKey> keysOf(const std::string& json) {
    std::vector<ServiceKey> keys;
    core::Result<core::Value> parsed = core::parseJson(json);
    if (!parsed || !parsed->asArray())
        return keys;
    for (const core::Value& entry : *parsed->asArray()) {
        const core::Value* space = entry.find("k");
        const core::Value* id = entry.find("v");
        if (space && id && space->asString() && id->asString())
            keys.push_back({*space->asString(), *id->asString()});
    }
    return keys;
}

core::Array keyArray(const std::vector<ServiceKey>& keys) {
    core::Array array;
    for (const ServiceKey& key : keys)
        array.push_back(core::Dictionary{{"k", key.keySpace}, {"v", key.uniqueId}});
    return array;
}

core::Dictionary refusal(std::string status) {
    return core::Dictionary{{"status", std::move(status)}};
}

bool isOK(const core::Dictionary& answer) {
    const core::Value* status = answer.find("status");
    return status && status->stringValue() == "ok";
}

} // namespace

AnalyticsService::AnalyticsService(ServiceStore& store, std::map<std::string, std::string> secrets, ControlToken control)
    : m_store(store)
    , m_secrets(std::move(secrets))
    , m_control(std::move(control)) {}

void AnalyticsService::script(const std::string& endpoint, core::Dictionary answer, int times) {
    std::lock_guard guard(m_lock);
    m_scripts[endpoint].push_back({std::move(answer), std::max(times, 0)});
}

std::optional<core::Dictionary> AnalyticsService::nextScript(const std::string& endpoint) {
    std::lock_guard guard(m_lock);
    auto& scripts = m_scripts[endpoint];
    if (scripts.empty())
        return std::nullopt;
    core::Dictionary answer = scripts.front().answer;
    if (scripts.front().remaining > 0 && --scripts.front().remaining == 0)
        scripts.pop_front();
    return answer;
}

AnalyticsService::Answer AnalyticsService::handle(std::string_view target) {
    const auto query = ServiceQuery::parse(target);
    if (!query)
        return {404, refusal("unknown request")};
    if (query->endpoint != "resolve" && query->endpoint != "start" && query->endpoint != "event")
        return {404, refusal("unknown endpoint")};

    const std::string account = query->value("a");
    const auto secret = m_secrets.find(account);
    if (secret == m_secrets.end() || core::sha1Hex(secret->second + query->signedText) != query->signature)
        return {403, refusal("invalid signature")};
    Answer answer = answerSigned(*query, account);
    if (answer.status == 200 && answer.plist && isOK(*answer.plist))
        m_store.addRequest(query->endpoint, query->signedText);
    else
        m_store.addRefusedRequest(query->endpoint, keptOfRefused(query->signedText), kMostRefusedRequestsKept);
    return answer;
}

AnalyticsService::Answer AnalyticsService::answerSigned(const ServiceQuery& query, const std::string& account) {
    const double received = core::SteadyClock::shared()->date().secondsSince1970;

    const ServiceKey requestKey{query.value("k"), query.value("u")};
    core::Dictionary answer{{"status", "ok"}};
    std::optional<ServiceStore::Device> device;
    if (query.endpoint == "resolve" || query.endpoint == "start") {
        device = m_store.deviceFor(account, requestKey);
        if (query.endpoint == "resolve") {
            answer.set("k", device->canonical.keySpace);
            answer.set("u", device->canonical.uniqueId);
            answer.set("csign", device->signature);
            answer.set("known", keyArray(device->otherKeys));
            answer.set("desired", core::Array{});
        } else {
            answer.set("result", "session stored");
            answer.set("block_iapauto", false);
            answer.set("restored_iap", false);
            if (query.value("cr") == "1")
                answer.set("csign", device->signature);
        }
    }

    int status = 200;
    if (auto scripted = nextScript(query.endpoint)) {
        const core::Value* scriptedStatus = scripted->find("http_status");
        if (scriptedStatus)
            status = scriptedStatus->intValue();
        if (const core::Value* none = scripted->find("no_answer"); none && none->boolValue())
            return {scriptedStatus ? status : 503, std::nullopt};
        for (const auto& entry : scripted->entries()) {
            if (entry.key == "http_status") {
                continue;
            } else if (entry.key == "fresh_key") {
                if (entry.value.boolValue()) {
                    answer.set("k", "TMID");
                    answer.set("u", core::uuidString());
                }
            } else if (entry.key == "same_key") {
                if (entry.value.boolValue()) {
                    answer.set("k", requestKey.keySpace);
                    answer.set("u", requestKey.uniqueId);
                }
            } else {
                answer.set(entry.key, entry.value);
            }
        }
    }
    if (!isOK(answer))
        return {status, std::move(answer)};

    if (query.endpoint == "start") {
        const std::vector<ServiceKey> keys = keysOf(query.value("dk"));
        if (keys.size() > kMostDeviceKeys)
            return {400, refusal("a start names at most " + std::to_string(kMostDeviceKeys) + " device keys")};
        if (!m_store.addKeys(device->id, keys, kMostDeviceKeys))
            return {400, refusal("a device is filed under at most " + std::to_string(kMostDeviceKeys) + " keys")};
        // A session sent again, even while its first copy is being filed, is answered as the first.
        const bool first = m_store.fileSession({account, query.value("s"), device->id, query.params, received});
        if (!answer.find("first_time"))
            answer.set("first_time", first);
    } else if (query.endpoint == "event" && query.value("n") == "__batchevent__") {
        const auto entries = batchEntries(query.value("e"));
        if (!entries)
            return {entries.error().code == 413 ? 413 : 200, refusal(entries.error().description)};
        if (std::any_of(entries->begin(), entries->end(), [](const core::Value& entry) {
                const core::Value* record = entry.find("r");
                return record && unescaped(record).empty();
            }))
            return {400, refusal(kEmptyIdentity)};
        for (const core::Value& entry : *entries) {
            const core::Value* session = entry.find("s");
            const core::Value* record = entry.find("r");
            m_store.addEvent({account, session ? session->stringValue() : std::string(),
                              record ? std::optional(unescaped(record)) : std::nullopt, unescaped(entry.find("n")),
                              unescaped(entry.find("e")), std::nullopt, number(entry.find("t")),
                              number(entry.find("lag")).value_or(0), true, received});
        }
    } else if (query.endpoint == "event") {
        if (query.has("r") && query.value("r").empty())
            return {400, refusal(kEmptyIdentity)};
        m_store.addEvent({account, query.value("s"), query.has("r") ? std::optional(query.value("r")) : std::nullopt,
                          query.value("n"), query.value("e"), core::doubleValue(query.value("t")), std::nullopt,
                          core::doubleValue(query.value("lag")), false, received});
    }
    return {status, std::move(answer)};
}

ServiceHttpResponse AnalyticsService::answer(const ServiceHttpRequest& request) {
    const auto path = std::string_view(request.target).substr(0, request.target.find('?'));
    if (path.starts_with("/api/v1/") && request.method == "GET") {
        const Answer answer = handle(request.target);
        const auto xml = answer.plist ? core::toPropertyList(core::Value(*answer.plist))
                                      : core::Result<std::string>(core::Error{});
        if (!xml)
            return {answer.status, "text/plain", "no answer"};
        return {answer.status, "application/x-plist", *xml};
    }
    if ((path == "/list" || path == "/script") && !m_control.admits(request.field("Authorization")))
        return {401, "text/plain", "the control routes need \"Authorization: Bearer TOKEN\" with the token printed at start\n"};
    if (path == "/list" && request.method == "GET") {
        const auto page = listedPage(request.target);
        if (!page)
            return {400, "text/plain", page.error().description + "\n"};
        return {200, "application/json", core::toJson(m_store.listing(*page), core::JsonStyle::Indented)};
    }
    if (path == "/script" && request.method == "POST") {
        core::Result<core::Value> body = core::parseJson(request.body);
        const core::Value* endpoint = body ? body->find("endpoint") : nullptr;
        const core::Value* answer = body ? body->find("answer") : nullptr;
        if (!endpoint || !endpoint->asString() || !answer || !answer->asDictionary())
            return {400, "text/plain", "expected {\"endpoint\": ..., \"answer\": {...}, \"times\": n}\n"};
        const core::Value* times = body->find("times");
        script(*endpoint->asString(), *answer->asDictionary(), times ? times->intValue() : 1);
        return {200, "text/plain", "scripted\n"};
    }
    if (path.starts_with("/api/v1/") || path == "/list" || path == "/script")
        return {405, "text/plain", "not answered to " + request.method + "\n"};
    return {404, "text/plain", "nothing at " + std::string(path) + "\n"};
}

} // namespace zm
