/*
 * Builds the settings screen used in the harness and acts as its delegate, logging what happens on
 * it. The constructor subscribes to kAppSettingChanged from any sender and logs each key and value
 * in the notification. It also registers the web-page screen class by name and an
 * "initWithFile:key:" initializer that points the page at a file in the bundle. makeScreen passes
 * weak_from_this as the delegate, so a trial must be owned by a shared_ptr or its screens get an
 * empty delegate. Done logs and then leaves through dismissTrialScreen.
 */
#include "tools/components-harness/SettingsTrial.h"

#include "components/SettingsKit/STKAppSettingsViewController.h"
#include "components/SettingsKit/STKAppSettingsWebViewController.h"
#include "components/SettingsKit/STKNamedOperations.h"
#include "components/SettingsKit/STKSettingsStoreFile.h"
#include "components/SettingsKit/STKSpecifier.h"
#include "platform/core/FileLocations.h"
#include "platform/ui/ClassRegistry.h"
#include "tools/components-harness/PopoverScreen.h"

#include <ostream>

namespace zm {

SettingsTrial::SettingsTrial(std::filesystem::path bundle, HarnessStore store, std::ostream& log)
    : m_bundle(std::move(bundle))
    , m_store(store)
    , m_log(log) {
    // The observation is stored in m_changes; each change notification logs one line per entry in
    // its userInfo dictionary.
    m_changes = core::NotificationCenter::defaultCenter().addObserver(
        std::string(kAppSettingChanged), nullptr, [this](const core::Notification& notification) {
            for (const auto& entry : notification.userInfo.asDictionary()->entries())
                m_log << "kAppSettingChanged " << entry.key << " = " << entry.value.stringValue() << "\n";
        });
    // The web page row names its screen by class and initialiser; its page lies in the sample bundle.
    ui::ClassRegistry::shared().registerClass<STKAppSettingsWebViewController, ui::ViewController>(
        "STKAppSettingsWebViewController", "ViewController", [] { return STKAppSettingsWebViewController::create(); });
    STKNamedOperations::shared().addInitializer(
        "initWithFile:key:", [bundle = m_bundle](ui::ViewController& screen, const std::string& file, const std::string& key) {
            // The initializer acts only on web-page screens and ignores any other screen.
            if (auto* page = dynamic_cast<STKAppSettingsWebViewController*>(&screen))
                page->initWithFile("file://" + (bundle / file).string(), key);
        });
}

std::filesystem::path SettingsTrial::storeFile() {
    // One fixed file name under the application support location.
    return core::FileLocations::shared().applicationSupport / "components-harness-settings.plist";
}

std::shared_ptr<STKAppSettingsViewController> SettingsTrial::makeScreen() {
    auto screen = STKAppSettingsViewController::create();
    screen->setApplicationBundle(m_bundle);
    screen->setDelegate(weak_from_this());
    // With UserDefaults no store is set, so the screen keeps whatever store it already has.
    if (m_store == HarnessStore::File)
        screen->setSettingsStore(std::make_shared<STKSettingsStoreFile>(storeFile()));
    return screen;
}

void SettingsTrial::settingsViewControllerDidEnd(STKAppSettingsViewController& sender) {
    m_log << "settings: done\n";
    dismissTrialScreen(sender);
}

bool SettingsTrial::respondsTo(STKSettingsMessage message) const {
    // Of the optional delegate messages, only ButtonTappedForSpecifier is answered true.
    return message == STKSettingsMessage::ButtonTappedForSpecifier;
}

void SettingsTrial::buttonTappedForSpecifier(STKAppSettingsViewController&, const STKSpecifier& specifier) {
    // Logs an empty key when the specifier has none.
    m_log << "settings: button " << specifier.key().value_or("") << "\n";
}

} // namespace zm
