/*
 * Talks to the crash service on behalf of one app. It builds the settings request, the app
 * configuration upload and the report submission, and turns each response into either a settings
 * dictionary or an optional error for a completion. Every fact about the app is asked of the
 * delegate at the moment of the call, with empty strings or nullopt when no delegate is set.
 * Identification and event data travel as hex text in request headers, each encrypted with a key
 * derived from the API key and the bundle id. A settings answer also removes the install event key
 * through a weak reference, so that step only happens while a shared_ptr owns the client.
 */
#include "crashlog/service/CLGClient.h"

#include "crashlog/log/CLGLog.h"
#include "crashlog/service/CLGServiceKeys.h"
#include "platform/core/Digest.h"
#include "platform/core/Files.h"
#include "platform/core/Json.h"

#include <algorithm>

namespace zm {

namespace {

// Sent with the API key on each settings, configure and submit request, next to the fixed headers
// the constructor installs.
constexpr std::string_view kAPIKeyHeader = "X-CRASHLOG-API-KEY";

// Gives log lines a fixed "(null)" when a response carries no error, so the %s in the format
// always has a string.
std::string errorText(const std::optional<core::Error>& error) {
    return error ? error->text() : "(null)";
}

} // namespace

CLGClient::CLGClient(std::string endpoint, net::HttpTransfers& transfers)
    : m_webClient(CLGWebClient::create(std::move(endpoint), transfers)) {
    // These values ride on every request the web client starts, so each method below only adds its
    // own headers; addValue takes the value first and the header name second.
    m_webClient->addValue(std::string(kCLGDeveloperToken), "X-CRASHLOG-DEVELOPER-TOKEN");
    m_webClient->addValue(std::string(kUserAgent), "User-Agent");
    m_webClient->addValue(std::string(kClientType), "X-CRASHLOG-API-CLIENT-TYPE");
    m_webClient->addValue(std::string(kClientVersion), "X-CRASHLOG-API-CLIENT-VERSION");
    m_webClient->addValue("application/x-plist", "Accept");
}

// Wraps a client failure code in the client error domain with no text or extra info, so callers
// compare by domain and code.
core::Error CLGClient::error(CLGClientError code) {
    return core::Error{std::string(kCLGClientErrorDomain), static_cast<long>(code), {}, {}};
}

// Without a delegate the API key and bundle id are empty strings and every optional fact below is
// nullopt, so requests still build but name no app.
std::string CLGClient::APIKey() const { return m_delegate ? m_delegate->APIKeyForClient(*this) : std::string(); }
std::string CLGClient::bundleId() const { return m_delegate ? m_delegate->bundleIdForClient(*this) : std::string(); }
std::optional<std::string> CLGClient::applicationName() const {
    return m_delegate ? m_delegate->applicationNameForClient(*this) : std::nullopt;
}
std::optional<std::string> CLGClient::bundleVersion() const {
    return m_delegate ? m_delegate->bundleVersionForClient(*this) : std::nullopt;
}
std::optional<std::string> CLGClient::shortBundleVersion() const {
    return m_delegate ? m_delegate->shortBundleVersionForClient(*this) : std::nullopt;
}
std::optional<CLGExecutableSlices> CLGClient::executableSlices() const {
    return m_delegate ? m_delegate->executableSlicesForClient(*this) : std::nullopt;
}
std::optional<std::string> CLGClient::minimumSDKVersion() const {
    return m_delegate ? m_delegate->minimumSDKVersionForClient(*this) : std::nullopt;
}
std::optional<std::string> CLGClient::builtSDKVersion() const {
    return m_delegate ? m_delegate->builtSDKVersionForClient(*this) : std::nullopt;
}

// Hashes the executable's UUIDs into one stable id. Slices are ordered by architecture name first,
// so the delegate's order does not matter: for x86_64 → bbbb and arm64 → aaaa the hashed text is
// "aaaabbbb". Only a missing slice list gives "(unknown)"; a present but empty list hashes the
// empty string.
std::string CLGClient::instanceIdentifier() const {
    const std::optional<CLGExecutableSlices> slices = executableSlices();
    if (!slices)
        return "(unknown)";
    CLGExecutableSlices sorted = *slices;
    // stable_sort keeps the delegate's order among slices that share an architecture name, so even
    // duplicates hash the same way each time.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    std::string uuids;
    for (const auto& [architecture, uuid] : sorted)
        uuids += uuid;
    return core::sha1Hex(uuids);
}

// Static so a key can be derived without a client; newHashedKey uses the API key as seed and the
// bundle id as salt.
CLGHeaderKey CLGClient::newHashedKeyWithSeed(std::string_view seed, std::string_view salt) {
    return CLGHeaderKeyWithSeed(seed, salt);
}

CLGHeaderKey CLGClient::newHashedKey() const {
    return newHashedKeyWithSeed(APIKey(), bundleId());
}

// A failed encryption yields empty bytes rather than an error, so the caller then sends an empty
// header value.
core::Bytes CLGClient::headerDataForData(std::string_view data) const {
    return CLGHeaderEncrypt(newHashedKey(), data).value_or(core::Bytes());
}

// Builds flat JSON-like text by hand. Each value goes through stringValue, so {"b": 2} is written
// as "b":"2". The trailing comma is dropped only when at least one entry was written, so
// {"k":"v",} becomes {"k":"v"} and an empty dictionary gives "{}".
std::string CLGClient::headerStringForDictionary(const core::Dictionary& dictionary) {
    std::string text = "{";
    for (const auto& [key, value] : dictionary.entries())
        text += "\"" + key + "\":\"" + value.stringValue() + "\",";
    if (text.size() > 1)
        text.pop_back();
    return text + "}";
}

// An empty dictionary yields nullopt so the caller can leave its header out entirely.
std::optional<core::Bytes> CLGClient::headerDataForDictionary(const core::Dictionary& dictionary) const {
    if (dictionary.empty())
        return std::nullopt;
    return headerDataForData(headerStringForDictionary(dictionary));
}

// Elements that are not dictionaries are written as "{}", so the array keeps its length. The size
// check puts a comma before every element but the first, so two entries give [{...},{...}].
core::Bytes CLGClient::headerDataForArray(const core::Array& array) const {
    std::string text = "[";
    for (const core::Value& element : array) {
        if (text.size() > 1)
            text += ",";
        text += headerStringForDictionary(element.asDictionary() ? *element.asDictionary() : core::Dictionary());
    }
    return headerDataForData(text + "]");
}

// Identification and event data are the only encrypted payloads. Both come back nullopt when there
// is nothing to send, and loadSettingsFromURL then leaves their headers out.
std::optional<core::Bytes> CLGClient::identificationData() const {
    if (!m_delegate)
        return std::nullopt;
    return headerDataForDictionary(m_delegate->identificationDictionaryForClient(*this));
}

std::optional<core::Bytes> CLGClient::eventData() const {
    const core::Array events = m_delegate ? m_delegate->eventArrayForClient(*this) : core::Array();
    if (events.empty())
        return std::nullopt;
    CLGLog("[CT] events %li.", static_cast<long>(events.size()));
    return headerDataForArray(events);
}

void CLGClient::removeInstallEventKey() const {
    if (m_delegate)
        m_delegate->removeInstallEventKeyForClient(*this);
}

// The URL argument is ignored: the path is relative to the web client's endpoint. For bundle
// com.zembrix.algebra, build 42 and no display version or slices, the target is
// .../apps/com.zembrix.algebra/settings?build_version=42&instance=%28unknown%29.
void CLGClient::loadSettingsFromURL(const std::optional<std::string>&, SettingsCompletion completion) {
    const std::optional<std::string> shortVersion = shortBundleVersion();
    std::string path = "/spi/v1/platforms/ios/apps/" + CLGWebClient::escapeURLString(bundleId()) + "/settings";
    // A missing build version still sends the parameter with an empty value, while the display
    // version and the icon hash are added only when present.
    path += "?build_version=" + CLGWebClient::escapeURLString(bundleVersion().value_or(""));
    if (shortVersion)
        path += "&display_version=" + CLGWebClient::escapeURLString(*shortVersion);
    path += "&instance=" + CLGWebClient::escapeURLString(instanceIdentifier());
    // The icon hash is appended as given, without escaping, and only when it is non-empty.
    if (const auto icon = m_delegate ? m_delegate->iconForClient(*this) : std::nullopt; icon && !icon->dataHash.empty())
        path += "&icon_hash=" + icon->dataHash;
    CLGDebugLog("[Crashlog] Settings url string: '%s%s'", m_webClient->URL().c_str(), path.c_str());

    auto request = CLGWebRequest::requestWithMethod("GET", path);
    // Both payloads are hex-encoded so the encrypted bytes fit a header value; each header is left
    // out when its payload is nullopt.
    if (const auto events = eventData()) {
        request->addValueForHTTPHeaderField(core::hexString(*events), "X-CRASHLOG-E");
        CLGLog("[CT] header data added.");
    }
    if (const auto identification = identificationData())
        request->addValueForHTTPHeaderField(core::hexString(*identification), "X-CRASHLOG-D");
    request->addValueForHTTPHeaderField(APIKey(), kAPIKeyHeader);

    // The callback holds only a weak reference, so a pending request does not keep the client
    // alive. The completion still runs after the client is gone, but the install event key is then
    // not removed.
    m_webClient->startRequest(request, [completion, weakSelf = weak_from_this()](std::shared_ptr<const CLGWebResponse> response) {
        CLGDebugLog("[Crashlog] Settings response: {status: %ld, error: %s}", static_cast<long>(response->statusCode),
                    errorText(response->error).c_str());
        // A transport error is passed through unchanged, before any status check, so callers can
        // tell it from the client's own codes.
        if (response->error) {
            completion(std::nullopt, response->error);
            return;
        }
        // A successful status whose body is not a dictionary, and any unsuccessful status, both
        // end in SettingsUnreadable below.
        if (response->wasSuccessful() && response->body.asDictionary()) {
            // The install event has reached the service.
            if (const auto self = weakSelf.lock())
                self->removeInstallEventKey();
            CLGDebugLog("[Crashlog] Settings body: %s", core::toJson(response->body).c_str());
            completion(*response->body.asDictionary(), std::nullopt);
            return;
        }
        completion(std::nullopt, error(CLGClientError::SettingsUnreadable));
    });
}

// A new app is created with POST and an existing one is updated with PUT at the given URL. Without
// a URL the completion gets NoURL and no request is made.
void CLGClient::configureApplicationUsingURL(const std::optional<std::string>& url, bool asNewApp, Completion completion) {
    if (!url) {
        CLGDebugLog("[Crashlog] [Client] configure URL invalid");
        completion(error(CLGClientError::NoURL));
        return;
    }
    auto request = CLGWebRequest::requestWithMethod(asNewApp ? "POST" : "PUT", "");
    request->setURL(*url);
    request->addValueForFormField(bundleId(), "app[identifier]");
    request->addValueForFormField(instanceIdentifier(), "app[instance_identifier]");
    // Optional facts are handed over as optionals; with no short version the service receives no
    // display_version field at all.
    request->addValueForFormField(applicationName(), "app[name]");
    request->addValueForFormField(bundleVersion(), "app[build_version]");
    request->addValueForFormField(shortBundleVersion(), "app[display_version]");
    request->addValueForFormField(minimumSDKVersion(), "app[minimum_sdk_version]");
    request->addValueForFormField(builtSDKVersion(), "app[built_sdk_version]");
    // Slices go in the delegate's order, unsorted, as repeated app[slices][] arch/uuid pairs.
    for (const auto& [architecture, uuid] : executableSlices().value_or(CLGExecutableSlices())) {
        request->addValueForFormField(architecture, "app[slices][][arch]");
        request->addValueForFormField(uuid, "app[slices][][uuid]");
    }
    if (const auto icon = m_delegate ? m_delegate->iconForClient(*this) : std::nullopt) {
        request->addValueForFormField(icon->dataHash, "app[icon][hash]");
        request->addValueForFormField(icon->prerendered ? "true" : "false", "app[icon][prerendered]");
        // Width and height are truncated to whole numbers: a width of 57.9 is sent as 57.
        request->addValueForFormField(std::to_string(static_cast<unsigned long>(icon->size.width)), "app[icon][width]");
        request->addValueForFormField(std::to_string(static_cast<unsigned long>(icon->size.height)), "app[icon][height]");
        request->addData(icon->data, "image/png", "icon.png", "app[icon][data]");
    }
    request->addValueForHTTPHeaderField(APIKey(), kAPIKeyHeader);
    m_webClient->startRequest(request, [completion](std::shared_ptr<const CLGWebResponse> response) {
        // Success and transport errors both pass the response's error on. Only an unsuccessful
        // status that carries no error becomes ConfigureFailed.
        if (response->wasSuccessful() || response->error)
            completion(response->error);
        else
            completion(error(CLGClientError::ConfigureFailed));
    });
}

void CLGClient::submitCLSFileAtPath(const std::filesystem::path& path, const std::optional<std::string>& url, bool asInvalid,
                                    Completion completion) {
    if (!url) {
        CLGDebugLog("[Crashlog] [Client] submission URL invalid");
        completion(error(CLGClientError::NoURL));
        return;
    }
    // Far past the session a crash record converts into.
    constexpr size_t kMostSessionFileBytes = size_t{32} << 20;
    // The read is capped at 32 << 20 = 33,554,432 bytes. Any read failure ends in FileUnreadable
    // before a request is built.
    const core::Result<std::string> contents = core::readRegularFile(path, kMostSessionFileBytes);
    if (!contents) {
        CLGDebugLog("[Crashlog] [Client] Could not read data from %s", path.c_str());
        completion(error(CLGClientError::FileUnreadable));
        return;
    }
    auto request = CLGWebRequest::requestWithMethod("POST", "");
    request->setURL(*url);
    if (asInvalid)
        request->addValueForHTTPHeaderField("1", "X-CRASHLOG-INVALID-SESSION");
    request->addValueForHTTPHeaderField(APIKey(), kAPIKeyHeader);
    // The report identifier is the file name without its extension:
    // 6553f10000fa0001123461626364.clg is sent as 6553f10000fa0001123461626364.
    request->addValueForFormField(path.stem().string(), "report[identifier]");
    request->addData(core::asBytes(*contents), "application/octet-stream", path.filename().string(), "report[file]");
    m_webClient->startRequest(request, [completion](std::shared_ptr<const CLGWebResponse> response) {
        CLGDebugLog("[Crashlog] Submission response: {status: %ld, error: %s}", static_cast<long>(response->statusCode),
                    errorText(response->error).c_str());
        // The order of checks matters. A transport error comes first. Then any status from 400 to
        // 499 is ReportRefused, checked before wasSuccessful. Every other unsuccessful status is
        // SubmissionFailed.
        if (response->error)
            completion(response->error);
        else if (response->statusCode >= 400 && response->statusCode <= 499)
            completion(error(CLGClientError::ReportRefused));
        else if (response->wasSuccessful())
            completion(std::nullopt);
        else
            completion(error(CLGClientError::SubmissionFailed));
    });
}

// Submits the file as a valid session.
void CLGClient::submitCLSFileAtPath(const std::filesystem::path& path, const std::optional<std::string>& url, Completion completion) {
    submitCLSFileAtPath(path, url, false, std::move(completion));
}

// Does the same upload with the X-CRASHLOG-INVALID-SESSION header set to "1".
void CLGClient::submitInvalidRecordAtPath(const std::filesystem::path& path, const std::optional<std::string>& url,
                                          Completion completion) {
    submitCLSFileAtPath(path, url, true, std::move(completion));
}

} // namespace zm
