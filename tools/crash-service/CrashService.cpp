#include "tools/crash-service/CrashService.h"

#include "crashlog/service/CLGHeaderCipher.h"
#include "crashlog/service/CLGServiceKeys.h"
#include "platform/core/Json.h"
#include "platform/core/PropertyList.h"
#include "tools/crash-service/SessionSummary.h"
#include "tools/service-host/ListedText.h"

#include <cctype>
#include <exception>

namespace zm {

namespace {

// The same prefix is used to pick apart incoming paths and to build the URLs in the settings
// document, so the URLs it hands out route back here.
constexpr const char* kAppsPath = "/spi/v1/platforms/ios/apps/";
// The settings stay valid for a day unless a script says otherwise.
constexpr int64_t kCacheDuration = 86400;

// Decodes pairs of hex digits into bytes, for example "0aFf" into {0x0a, 0xff}. An odd length such
// as "0a0", or any non-hex character, gives nullopt.
std::optional<core::Bytes> fromHex(const std::string& text) {
    if (text.size() % 2 != 0)
        return std::nullopt;
    core::Bytes bytes;
    for (size_t i = 0; i < text.size(); i += 2) {
        // Both digits are checked before stoi, because stoi would throw on "g1" and would read
        // "1g" partly as 1. The unsigned char cast keeps isxdigit defined for bytes above 0x7f.
        if (!std::isxdigit(static_cast<unsigned char>(text[i])) || !std::isxdigit(static_cast<unsigned char>(text[i + 1])))
            return std::nullopt;
        bytes.push_back(static_cast<uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

// A header the reporter encrypted, in clear text; "" when absent, "(unreadable)" when it does not
// decrypt under the key of this API key and bundle.
std::string decrypted(const ServiceHttpRequest& request, const char* header, const std::string& apiKey, const std::string& bundle) {
    const std::string hex = request.field(header);
    if (hex.empty())
        return "";
    const auto bytes = fromHex(hex);
    // The key is derived from this API key and bundle. Bad hex and a failed decryption both end in
    // "(unreadable)".
    const auto text = bytes ? CLGHeaderDecrypt(CLGHeaderKeyWithSeed(apiKey, bundle), *bytes) : std::nullopt;
    return text.value_or("(unreadable)");
}

ServiceHttpResponse answerJson(int status, const core::Value& body) {
    return {status, "application/json", core::toJson(body)};
}

// A script without "status", including the empty one nextScript gives when none is queued, leaves
// the endpoint's usual status.
int scriptedStatus(const core::Dictionary& script, int usual) {
    const core::Value* status = script.find("status");
    return status ? status->intValue() : usual;
}

// The form a request carries: none when its body is no multipart/form-data at all, a refusal when it
// says it is one and is not.
core::Result<MultipartForm> formOf(const ServiceHttpRequest& request) {
    // A Content-Type that does not name a multipart form gives an empty form. Configure then keeps
    // no fields, and report refuses it with "no report[file]".
    const std::string contentType = request.field("Content-Type");
    if (!MultipartForm::names(contentType))
        return MultipartForm();
    return MultipartForm::parse(contentType, request.body);
}

// The configure form as the service keeps it.
core::Dictionary formFields(const MultipartForm& form) {
    // Each of the fixed app[...] parts that is present is kept under its bare name, as text fit
    // for the listing.
    core::Dictionary fields;
    for (const char* name : {"identifier", "instance_identifier", "name", "build_version", "display_version",
                             "minimum_sdk_version", "built_sdk_version"}) {
        if (const FormPart* part = form.find(std::string("app[") + name + "]"))
            fields.set(name, listedText(part->content));
    }
    // Slices are paired by position, and the arch parts decide how many there are. With two archs
    // and one uuid, the second slice's uuid is empty.
    core::Array slices;
    const auto architectures = form.texts("app[slices][][arch]");
    const auto uuids = form.texts("app[slices][][uuid]");
    for (size_t i = 0; i < architectures.size(); ++i)
        slices.push_back(core::Dictionary{{"arch", listedText(architectures[i])},
                                          {"uuid", listedText(i < uuids.size() ? uuids[i] : std::string_view())}});
    fields.set("slices", std::move(slices));
    // The icon section exists only when a hash part was sent. Its width and height go through
    // atoll, so a non-number gives 0. Of the icon data, only its byte count is kept.
    if (form.find("app[icon][hash]")) {
        fields.set("icon", core::Dictionary{{"hash", listedText(form.text("app[icon][hash]"))},
                                            {"prerendered", form.text("app[icon][prerendered]") == "true"},
                                            {"width", std::atoll(std::string(form.text("app[icon][width]")).c_str())},
                                            {"height", std::atoll(std::string(form.text("app[icon][height]")).c_str())},
                                            {"bytes", static_cast<int64_t>(form.text("app[icon][data]").size())}});
    }
    return fields;
}

} // namespace

CrashService::CrashService(CrashServiceStore& store, std::string scheme, std::set<std::string> apiKeys,
                           ControlToken control)
    : m_store(store)
    , m_scheme(std::move(scheme))
    , m_apiKeys(std::move(apiKeys))
    , m_control(std::move(control)) {}

// Scripts for one endpoint queue in order of arrival. `times` counts the answers each one serves,
// and 0 means for ever.
void CrashService::script(const std::string& endpoint, core::Dictionary answer, int times) {
    std::lock_guard lock(m_lock);
    m_scripts[endpoint].push_back({std::move(answer), times});
}

// An endpoint with nothing queued gives an empty dictionary, so it answers as if unscripted. A
// script with times 2 serves two calls: remaining goes to 1, then to 0, and the script is popped.
// With times 0 or below it is never popped, so any script queued behind it is never reached.
core::Dictionary CrashService::nextScript(const std::string& endpoint) {
    std::lock_guard lock(m_lock);
    auto& queue = m_scripts[endpoint];
    if (queue.empty())
        return {};
    Script& next = queue.front();
    core::Dictionary answer = next.answer;
    if (next.remaining > 0 && --next.remaining == 0)
        queue.pop_front();
    return answer;
}

core::Dictionary CrashService::settingsDocument(const std::string& base, const std::string& bundle,
                                                const std::optional<core::Dictionary>& app, const core::Dictionary& script) {
    const std::string appURL = base + kAppsPath + bundle;
    core::Dictionary appSection{{"status", app ? "activated" : "new"},
                                {"update_required", false},
                                {"url", appURL},
                                {"reports_url", appURL + "/reports"},
                                {"settings_url", appURL + "/settings"}};
    // The icon section kept by configure is echoed back.
    if (const core::Value* icon = app ? app->find("icon") : nullptr)
        appSection.set("icon", *icon);
    if (const core::Value* update = script.find("update_required"))
        appSection.set("update_required", update->boolValue());
    core::Dictionary settings{{"collect_reports", true}};
    if (const core::Value* collect = script.find("collect_reports"))
        settings.set("collect_reports", collect->boolValue());
    // "margin" sets the settings section's cache_duration. The top-level cache_duration is set
    // separately and defaults to a day.
    if (const core::Value* margin = script.find("margin"))
        settings.set("cache_duration", *margin);
    // A scripted prompt is taken as it stands, even a null one. The default is {"enabled": false}.
    const core::Value* prompt = script.find("prompt");
    const core::Value* duration = script.find("cache_duration");
    return core::Dictionary{{"app", std::move(appSection)},
                            {"prompt", prompt ? *prompt : core::Value(core::Dictionary{{"enabled", false}})},
                            {"settings", std::move(settings)},
                            {"cache_duration", duration ? *duration : core::Value(kCacheDuration)}};
}

// The checks run in this order: the developer token first, so a request with a known key but no
// token gets 403; then a missing key gets 401, and an unknown key gets 403.
std::optional<ServiceHttpResponse> CrashService::refusedReporter(const ServiceHttpRequest& request) const {
    const std::string apiKey = request.field("X-CRASHLOG-API-KEY");
    if (request.field("X-CRASHLOG-DEVELOPER-TOKEN") != kCLGDeveloperToken)
        return answerJson(403, core::Dictionary{{"error", "unknown developer token"}});
    if (apiKey.empty())
        return answerJson(401, core::Dictionary{{"error", "no API key"}});
    if (!m_apiKeys.contains(apiKey))
        return answerJson(403, core::Dictionary{{"error", "unknown API key"}});
    return std::nullopt;
}

// The request is recorded with the planned status, including a scripted failure, together with the
// decrypted identification and event headers.
ServiceHttpResponse CrashService::settings(const ServiceHttpRequest& request, const std::string& bundle) {
    const std::string apiKey = request.field("X-CRASHLOG-API-KEY");
    const core::Dictionary script = nextScript("settings");
    const int status = scriptedStatus(script, 200);
    m_store.addRequest({"settings", request.method, request.target, apiKey, decrypted(request, "X-CRASHLOG-D", apiKey, bundle),
                        decrypted(request, "X-CRASHLOG-E", apiKey, bundle), status});
    if (status < 200 || status > 299)
        return answerJson(status, core::Dictionary{{"error", "scripted"}});
    const core::Dictionary document =
        settingsDocument(m_scheme + "://" + request.field("Host"), bundle, m_store.app(apiKey, bundle), script);
    const core::Value* format = script.find("content_type");
    // A scripted content_type overrides Accept. Only "plist" selects a property list; any other
    // scripted value gives JSON.
    const bool propertyList =
        format ? format->stringValue() == "plist" : request.field("Accept").find("application/x-plist") != std::string::npos;
    if (!propertyList)
        return answerJson(status, document);
    // A scripted part may hold what a property list cannot (a null): said, not written half.
    const auto xml = core::toPropertyList(document);
    // By this point the request is already recorded with its planned status, although the answer
    // is now a 500.
    if (!xml)
        return answerJson(500, core::Dictionary{{"error", "the settings cannot be a property list: " + xml.error().description}});
    return {status, "application/x-plist", *xml};
}

ServiceHttpResponse CrashService::configure(const ServiceHttpRequest& request, const std::string& bundle) {
    // A body that claims to be multipart but does not parse is answered 400 before anything is
    // recorded.
    const auto form = formOf(request);
    if (!form)
        return answerJson(400, core::Dictionary{{"error", form.error().description}});
    const std::string apiKey = request.field("X-CRASHLOG-API-KEY");
    // With no scripted status, a POST (register) is answered 201 and a PUT (update) 200.
    const int status = scriptedStatus(nextScript("configure"), request.method == "POST" ? 201 : 200);
    // Fields are stored only for a 2xx status. The request is recorded after the store, so a store
    // that throws leaves no record of it.
    if (status >= 200 && status <= 299)
        m_store.configure(apiKey, bundle, formFields(*form));
    m_store.addRequest({"configure", request.method, request.target, apiKey, "", "", status});
    return answerJson(status, core::Dictionary{{"status", status >= 200 && status <= 299 ? "activated" : "refused"}});
}

ServiceHttpResponse CrashService::report(const ServiceHttpRequest& request, const std::string& bundle) {
    const auto form = formOf(request);
    if (!form)
        return answerJson(400, core::Dictionary{{"error", form.error().description}});
    const std::string apiKey = request.field("X-CRASHLOG-API-KEY");
    // A request carries one file of one report: a second one would be answered as taken and dropped.
    const auto refused = [&](const char* error) {
        m_store.addRequest({"report", request.method, request.target, apiKey, "", "", 400});
        return answerJson(400, core::Dictionary{{"error", error}});
    };
    const FormPart* file = form->find("report[file]");
    if (!file)
        return refused("no report[file]");
    // Duplicate report[file] or report[identifier] parts are refused outright, because only one of
    // them could be stored.
    if (form->texts("report[file]").size() > 1 || form->texts("report[identifier]").size() > 1)
        return refused("one report[identifier] and one report[file] to a request");
    const int status = scriptedStatus(nextScript("report"), 201);
    core::Dictionary answer{{"accepted", status >= 200 && status <= 299}};
    if (status >= 200 && status <= 299) {
        // A file held already is answered as the first time: the reporter then lets it go.
        SessionSummary session = summarizeSession(file->content);
        // addReport reports whether the file was new. The invalid flag is set only when the header
        // is exactly "1".
        const bool added = m_store.addReport({apiKey, bundle, std::string(form->text("report[identifier]")),
                                              std::string(file->fileName), request.field("X-CRASHLOG-INVALID-SESSION") == "1",
                                              file->content, std::move(session.summary), std::move(session.notUnpacked)});
        answer.set("kept", added ? "new" : "held already");
    }
    // This comes after addReport, so a report the store refuses by throwing leaves neither a
    // report nor a request behind.
    m_store.addRequest({"report", request.method, request.target, apiKey, "", "", status});
    return answerJson(status, answer);
}

// A body that is not JSON makes every lookup null, and that gets the same 400 as a missing
// endpoint or answer. Without "times", the script serves one answer.
ServiceHttpResponse CrashService::scripted(const ServiceHttpRequest& request) {
    core::Result<core::Value> parsed = core::parseJson(request.body);
    const core::Value* endpoint = parsed ? parsed->find("endpoint") : nullptr;
    const core::Value* answer = parsed ? parsed->find("answer") : nullptr;
    const core::Value* times = parsed ? parsed->find("times") : nullptr;
    if (!endpoint || !endpoint->asString() || !answer || !answer->asDictionary())
        return answerJson(400, core::Dictionary{{"error", "name an endpoint and an answer"}});
    script(*endpoint->asString(), *answer->asDictionary(), times ? times->intValue() : 1);
    return answerJson(200, core::Dictionary{{"scripted", *endpoint->asString()}});
}

ServiceHttpResponse CrashService::route(const ServiceHttpRequest& request) {
    // The query is dropped before matching, so "/list?x=1" still reaches the listing.
    const std::string_view path = std::string_view(request.target).substr(0, request.target.find('?'));
    const std::string_view method = request.method;
    if ((path == "/list" && method == "GET") || (path == "/script" && method == "POST")) {
        if (!m_control.admits(request.field("Authorization")))
            return answerJson(401, core::Dictionary{{"error", "the control routes need \"Authorization: Bearer TOKEN\" "
                                                              "with the token printed at start"}});
        return path == "/list" ? answerJson(200, m_store.listing()) : scripted(request);
    }
    // PREFIX/BUNDLE, PREFIX/BUNDLE/settings, PREFIX/BUNDLE/reports
    const std::string_view apps = kAppsPath;
    // For "/spi/v1/platforms/ios/apps/com.x/settings", rest is "com.x/settings", bundle is "com.x"
    // and under is "/settings". A path outside the prefix leaves the bundle empty, and
    // "/com.x/settings/more" leaves an under that matches nothing; both get 404.
    const std::string_view rest = path.starts_with(apps) ? path.substr(apps.size()) : std::string_view();
    const std::string bundle(rest.substr(0, rest.find('/')));
    const std::string_view under = rest.substr(bundle.size());
    ServiceHttpResponse (CrashService::*operation)(const ServiceHttpRequest&, const std::string&) = nullptr;
    if (under.empty() && (method == "POST" || method == "PUT"))
        operation = &CrashService::configure;
    else if (under == "/settings" && method == "GET")
        operation = &CrashService::settings;
    else if (under == "/reports" && method == "POST")
        operation = &CrashService::report;
    // The path is checked before the credentials, so an unknown path is answered 404 even without
    // a token.
    if (bundle.empty() || !operation)
        return answerJson(404, core::Dictionary{{"error", "nothing at " + std::string(path) + " for " + request.method}});
    // A refused reporter returns before any endpoint runs, so nothing of it is recorded.
    if (auto refused = refusedReporter(request))
        return std::move(*refused);
    return (this->*operation)(request, bundle);
}

ServiceHttpResponse CrashService::answer(const ServiceHttpRequest& request) {
    // What the store could not keep is answered as failed; the service goes on.
    try {
        return route(request);
    } catch (const std::exception& failure) {
        return answerJson(500, core::Dictionary{{"error", failure.what()}});
    }
}

} // namespace zm
