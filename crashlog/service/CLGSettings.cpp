/*
 * Keeps the service's settings answer on disk as a property list and reads decisions out of it.
 * writeSettings stamps a copy of the document with a valid_until date and writes it atomically.
 * initWithCachePath reads such a file back. Every accessor then looks into the "app", "prompt" or
 * "settings" section, or the icon within "app", and falls back to a shared empty dictionary when a
 * section is missing. Some answers also weigh user defaults, namely the always-send choice and an
 * explicit collection opt-out.
 */
#include "crashlog/service/CLGSettings.h"

#include "crashlog/log/CLGLog.h"
#include "platform/core/DictionaryFile.h"
#include "platform/core/Json.h"
#include "platform/core/Localization.h"
#include "platform/core/MainLoop.h"
#include "platform/core/PropertyList.h"
#include "platform/core/Files.h"
#include "platform/core/UserDefaults.h"

#include <cctype>

namespace zm {

namespace {

// Returned by reference for missing sections, so it must live for the whole program rather than as
// a temporary.
const core::Dictionary kEmpty;

// Written over the old file by rename, never after removing it: a document the property-list form
// cannot hold (a JSON null) or a failed write leaves the previous settings in place.
core::Status writeDocument(const core::Dictionary& document, const std::filesystem::path& path) {
    core::Result<std::string> bytes = core::toPropertyList(document);
    if (!bytes)
        return bytes.error();
    // Parent folders are created first so that a cache path in a new folder can still be written.
    if (path.has_parent_path()) {
        if (core::Status made = core::createDirectories(path.parent_path()); !made)
            return made;
    }
    return core::writeFileAtomically(path, *bytes);
}

} // namespace

// Works on a copy, so the caller's document is untouched. A "settings" entry that is absent or not
// a dictionary is replaced by a fresh one holding only the stamp.
bool CLGSettings::writeSettings(const core::Dictionary* document, const std::filesystem::path& path) {
    if (!document || path.empty()) {
        CLGDebugLog("[Crashlog] Unable to construct settings");
        return false;
    }
    core::Dictionary copy = *document;
    const core::Value* existing = copy.find("settings");
    core::Dictionary settings = existing && existing->asDictionary() ? *existing->asDictionary() : core::Dictionary();
    // The validity comes from the top-level cache_duration when it is positive: an answer with
    // cache_duration 60 written at time T is valid until T + 60 seconds. A zero, negative or
    // missing duration uses kDefaultValidity.
    const core::Value* duration = copy.find("cache_duration");
    const int64_t seconds = duration ? duration->integerValue() : 0;
    const double validity = seconds > 0 ? static_cast<double>(seconds) : kDefaultValidity;
    settings.set("valid_until", core::Date{core::currentDate().secondsSince1970 + validity});
    copy.set("settings", std::move(settings));

    const core::Status written = writeDocument(copy, path);
    if (!written) {
        CLGDebugLog("[Crashlog] Could not write settings out to %s: %s", path.c_str(), core::toJson(copy).c_str());
        return false;
    }
    return true;
}

bool CLGSettings::userDesiresReportsAlwaysBeSent() {
    return core::UserDefaults::standard().boolForKey(kAlwaysSendKey);
}

void CLGSettings::setUserDesiresReportsAlwaysBeSent(bool always) {
    CLGDebugLog("[Crashlog] [Settings] User has requested that reports %s be sent. Recording.", always ? "always" : "not always");
    core::UserDefaults& defaults = core::UserDefaults::standard();
    // Stored in the standard user defaults, where userDesiresReportsAlwaysBeSent and
    // shouldRequestPermissionToSubmit read it back.
    defaults.setBool(always, kAlwaysSendKey);
    defaults.synchronize();
}

// Returns nullptr when the file cannot be read within the dictionary file size limit, does not
// parse as a property list, or has no dictionary at its root.
std::unique_ptr<CLGSettings> CLGSettings::initWithCachePath(const std::filesystem::path& path) {
    core::Result<std::string> bytes = core::readRegularFile(path, core::kMostDictionaryFileBytes);
    if (!bytes)
        return nullptr;
    core::Result<core::Value> document = core::parsePropertyList(*bytes);
    if (!document || !document->asDictionary())
        return nullptr;
    return std::unique_ptr<CLGSettings>(new CLGSettings(path, *document->asDictionary()));
}

CLGSettings::CLGSettings(std::filesystem::path cachePath, core::Dictionary dictionary)
    : m_cachePath(std::move(cachePath))
    , m_dictionary(std::move(dictionary)) {}

// A missing or non-dictionary section gives kEmpty, so chained lookups such as iconDictionary
// never meet null.
const core::Dictionary& CLGSettings::section(const core::Dictionary& within, std::string_view name) const {
    const core::Value* value = within.find(name);
    return value && value->asDictionary() ? *value->asDictionary() : kEmpty;
}

// An absent key reads as false.
bool CLGSettings::flag(const core::Dictionary& within, std::string_view key) const {
    const core::Value* value = within.find(key);
    return value && value->boolValue();
}

const core::Dictionary& CLGSettings::appDictionary() const { return section(m_dictionary, "app"); }
const core::Dictionary& CLGSettings::promptDictionary() const { return section(m_dictionary, "prompt"); }
const core::Dictionary& CLGSettings::settingsDictionary() const { return section(m_dictionary, "settings"); }
const core::Dictionary& CLGSettings::iconDictionary() const { return section(appDictionary(), "icon"); }

// The settings are outdated once the time left before valid_until is no more than the stored
// cache_duration. With 100 seconds left and cache_duration 60 they are current; with 50 left they
// are outdated. With neither value present, 0 <= 0 makes them outdated.
bool CLGSettings::isOutdated() const {
    const core::Value* validUntil = settingsDictionary().find("valid_until");
    const double remaining = validUntil && validUntil->asDate()
                                 ? validUntil->asDate()->secondsSince1970 - core::currentDate().secondsSince1970
                                 : 0;
    const core::Value* margin = settingsDictionary().find("cache_duration");
    return remaining <= (margin ? margin->doubleValue() : 0);
}

// An explicit false in user defaults overrides everything, while an absent key does not block
// collection. Next the platform flag must be set. Only then does the service's collect_reports
// decide, and it counts as true when absent.
bool CLGSettings::shouldCollectCrashReports() const {
    const core::UserDefaults& defaults = core::UserDefaults::standard();
    if (defaults.contains(kShouldCollectKey) && !defaults.boolForKey(kShouldCollectKey))
        return false;
    if (!shouldCollectOnPlatform)
        return false;
    const core::Value* collect = settingsDictionary().find("collect_reports");
    return collect ? collect->boolValue() : true;
}

// The prompt is asked for only when the service enabled it and the user has not chosen to always
// send.
bool CLGSettings::shouldRequestPermissionToSubmit() const {
    return flag(promptDictionary(), "enabled") && !userDesiresReportsAlwaysBeSent();
}

// Only the exact string "new" calls for onboarding; a non-string status does not.
bool CLGSettings::appNeedsOnboarding() const {
    const core::Value* status = appDictionary().find("status");
    return status && status->asString() && *status->asString() == "new";
}

bool CLGSettings::requiresUpdate() const { return flag(appDictionary(), "update_required"); }

std::optional<std::string> CLGSettings::safeURLWithString(const core::Value* text) {
    if (!text || !text->asString())
        return std::nullopt;
    const std::string& url = *text->asString();
    const size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos || schemeEnd == 0 || !std::isalpha(static_cast<unsigned char>(url[0])))
        return std::nullopt;
    for (size_t i = 0; i < schemeEnd; ++i) {
        const char c = url[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return std::nullopt;
    }
    const size_t hostStart = schemeEnd + 3;
    if (hostStart >= url.size() || url[hostStart] == '/' || url[hostStart] == '?' || url[hostStart] == '#')
        return std::nullopt;
    for (const char c : url) {
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f)
            return std::nullopt;
    }
    return url;
}

std::optional<std::string> CLGSettings::appURL() const { return safeURLWithString(appDictionary().find("url")); }
std::optional<std::string> CLGSettings::reportsURL() const { return safeURLWithString(appDictionary().find("reports_url")); }
std::optional<std::string> CLGSettings::settingsURL() const { return safeURLWithString(appDictionary().find("settings_url")); }

bool CLGSettings::shouldIncludeInteractiveAlwaysSendOption() const { return flag(promptDictionary(), "show_always_send_button"); }
bool CLGSettings::shouldIncludeInteractiveCancelOption() const { return flag(promptDictionary(), "show_cancel_button"); }
bool CLGSettings::shouldCollectProcesess() const { return flag(settingsDictionary(), "collect_procesess"); }

// A non-empty prompt text from the service replaces the built-in wording. The chosen text is then
// passed as the fallback to the localization lookup under localizationKey in the Crashlog table.
std::string CLGSettings::promptText(std::string_view settingsKey, std::string_view localizationKey, std::string_view builtIn) const {
    const core::Value* text = promptDictionary().find(settingsKey);
    const std::string fallback = text && text->asString() && !text->asString()->empty() ? *text->asString() : std::string(builtIn);
    return core::Localization::main().localizedString(localizationKey, fallback, "Crashlog");
}

std::string CLGSettings::interactivePromptTitle() const {
    return promptText("title", "CrashlogCrashSubmissionPromptTitle", "Send Crash Report?");
}
std::string CLGSettings::interactivePromptMessage() const {
    return promptText("message", "CrashlogCrashSubmissionPromptMessage",
                      "Looks like we crashed! Please help us fix the problem by sending a crash report.");
}
std::string CLGSettings::interactivePromptSendTitle() const {
    return promptText("send_button_title", "CrashlogCrashSubmissionSendTitle", "Send");
}
std::string CLGSettings::interactivePromptAlwaysSendTitle() const {
    return promptText("always_send_button_title", "CrashlogCrashSubmissionAlwaysSendTitle", "Always Send");
}
std::string CLGSettings::interactivePromptCancelTitle() const {
    return promptText("cancel_button_title", "CrashlogCrashSubmissionCancelTitle", "Don't Send");
}

std::optional<std::string> CLGSettings::iconHash() const {
    const core::Value* hash = iconDictionary().find("hash");
    return hash && hash->asString() ? std::optional<std::string>(*hash->asString()) : std::nullopt;
}

// If either dimension is missing, the result is a zero-initialised size rather than a half-filled
// one.
core::Size CLGSettings::iconSize() const {
    const core::Value* width = iconDictionary().find("width");
    const core::Value* height = iconDictionary().find("height");
    if (!width || !height)
        return {};
    return {width->floatValue(), height->floatValue()};
}

bool CLGSettings::iconPrerendered() const { return flag(iconDictionary(), "prerendered"); }

} // namespace zm
