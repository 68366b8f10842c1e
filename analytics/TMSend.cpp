/*
 * Sends one event or one session start to the service and turns the outcome into 1 (sent), 0
 * (given up, never to be tried again) or -1 (to be tried again), which is also kept in m_sent.
 * Events are checked against the arguments limit and sent as a query in a fixed key order. A
 * session's accepted answer then drives the install event, purchase tracking and the firing of
 * restored transactions.
 */
#include "analytics/TMRecords.h"

#include "analytics/TmID.h"
#include "analytics/TmStore.h"
#include "analytics/TmUtils.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"

namespace zm {

int TMEvent::send() {
    // Without a key nothing can be sent yet, so the record is kept for later rather than dropped.
    if (!TmID::initKey(key(), secret()))
        return m_sent = -1;
    const std::string encodedArguments = TmUtils::createUrlencode(arguments());
    // Measured after URL encoding: 19997 letters plus one space come to 20000 and pass, while
    // 19998 letters plus "/" come to 20001 and are dropped.
    if (encodedArguments.size() > kLongestArguments) {
        core::logf(core::LogLevel::Warning,
                   "analytics: event \"%s\" is not sent: its arguments take %zu characters, more than %zu; it is dropped",
                   name().c_str(), encodedArguments.size(), kLongestArguments);
        return m_sent = 0;
    }
    TmQuery query(key());
    query.add("k", TmUtils::createUrlencode(TmID::keySpace().value_or("")))
        .add("u", TmUtils::createUrlencode(TmID::uniqueId().value_or("")))
        .addEncoded("av", appVersion())
        .addEncoded("i", TmUtils::applicationBundleId())
        .add("lag", core::format("%.2f", lag()))
        .addEncoded("n", name())
        .add("e", encodedArguments)
        .add("p", "iOS")
        .add("rt", "plist")
        .addEncoded("s", sessionId())
        .add("t", core::format("%.2f", delta()))
        .addEncoded("sdk", kSDKName)
        .addEncoded("r", recordId());
    const auto answer = TmService::get("/event", query, secret());
    // No answer at all counts as transient.
    if (!answer)
        return m_sent = -1;
    // An answer that refuses the request is final, so the record is logged and given up.
    if (!TmService::isOK(*answer)) {
        TmService::logRefusal("event \"" + name() + "\"", *answer);
        return m_sent = 0;
    }
    return m_sent = 1;
}

int TMSession::send() {
    if (!TmID::initKey(key(), secret()))
        return m_sent = -1;
    const auto answer = TmID::startSession(*this, key(), secret());
    if (!answer)
        return m_sent = -1;
    // An answer lacking "result" is refused even when its status passes.
    if (!TmService::isOK(*answer) || !answer->find("result")) {
        TmService::logRefusal("session " + sessionId(), *answer);
        return m_sent = 0;
    }
    // An absent key reads as false, so each flag below is off unless the answer sets it.
    const auto truth = [&](std::string_view key) {
        const core::Value* value = answer->find(key);
        return value && value->boolValue();
    };
    if (truth("first_time")) {
        core::Array facebookIds;
        for (const std::string& scheme : TmUtils::schemes()) {
            // Example: "fb123" gives "123"; a bare "fb" is skipped because it leaves no id.
            if (scheme.size() > 2 && scheme.starts_with("fb"))
                facebookIds.push_back(scheme.substr(2));
        }
        const auto attribution = TmUtils::stringFromPasteboard(TmUtils::attributionPasteboardName(secret()));
        if (attribution && !attribution->empty())
            TmEventSink::record("__FBInstall", {{"fb_app_attribution", *attribution}, {"fb_app_ids", facebookIds}});
    }
    // Every accepted session start sets tracking one way or the other; the facade's switch alone
    // is enough to keep it stopped.
    if (!TmStore::allowAutoIAPComplete() || truth("block_iapauto"))
        TmStore::stop();
    else
        TmStore::start();
    // Set on every accepted start, so an answer without the flag turns it off again.
    TmStore::setFiresRestoredTransactions(truth("restored_iap"));
    return m_sent = 1;
}

} // namespace zm
