/*
 * These tests drive the settings screen inside a headless host. Each fixture writes a root and a
 * child settings file into a test bundle, installs a new standard defaults file, gives the screen
 * a recording delegate and listens for the setting-changed notification. The tests show the screen
 * in a navigation controller and tap rows by key through cellFor. They then check stored values,
 * posted notifications, delegate calls and pushed screens. Plain tests cover the web page screen's
 * mail-address reading and link routing, and a parameterised suite takes phone and tablet
 * screenshots, checking that they are legible and that row titles line up.
 */
#include "components/SettingsKit/STKAppSettingsViewController.h"

#include "components/NZTextStylePicker/NZFontSelectTableViewController.h"
#include "components/SettingsKit/STKAppSettingsWebViewController.h"
#include "components/SettingsKit/STKKeyedControls.h"
#include "components/SettingsKit/STKSettingsCells.h"
#include "components/SettingsKit/STKSettingsReader.h"
#include "components/SettingsKit/STKSettingsStoreFile.h"
#include "components/SettingsKit/STKSpecifierValuesViewController.h"
#include "components/SettingsKit/STKTesting.h"
#include "platform/core/DictionaryFile.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/ScreenTesting.h"
#include "platform/ui/Application.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/UrlOpener.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zm {
namespace {

using testing::group;
using testing::row;

// Every row type: the settings file the screens are tried on.
core::Array rootRows() {
    // Sound has string True and False values while vibrate has none, which the toggle test relies
    // on. The "Lonely" group has its own key and exactly one row, for the two hiding tests.
    // Level's default 2 is the second of Values, so its title is "Medium".
    return {
        group("Sound"),
        row("PSToggleSwitchSpecifier", "sound", "Sound",
            {{"DefaultValue", "on"}, {"TrueValue", "on"}, {"FalseValue", "off"}}),
        row("PSToggleSwitchSpecifier", "vibrate", "Vibrate"),
        row("PSSliderSpecifier", "volume", "", {{"MinimumValue", 0}, {"MaximumValue", 10}, {"DefaultValue", 5}}),
        group("Profile", "", "Shown to others"),
        row("PSTextFieldSpecifier", "name", "Name", {{"DefaultValue", "Ann"}}),
        row("PSMultiValueSpecifier", "level", "Level",
            {{"DefaultValue", 2}, {"Values", core::Array{1, 2, 3}}, {"Titles", core::Array{"Easy", "Medium", "Hard"}}}),
        row("PSTitleValueSpecifier", "version", "Version", {{"DefaultValue", "1.0"}}),
        row("STKFontSelectorSpecifier", "font", "Font", {{"DefaultValue", "Helvetica Neue"}}),
        group("Lonely", "lonely"),
        row("PSToggleSwitchSpecifier", "only", "Only row"),
        group("More", "", "Note"),
        row("PSChildPaneSpecifier", "child", "Advanced", {{"File", "Child"}}),
        row("STKButtonSpecifier", "reset", "Reset", {{"STKButtonClass", "KitTestButtons"}, {"STKButtonAction", "reset:"}}),
        row("STKMailComposeSpecifier", "mail", "Write to us", {{"STKMailComposeToRecipents", core::Array{"a@example.com"}}}),
    };
}

// Records each delegate callback as a string in calls. respondsTo answers only for the messages in
// `messages`, so a test decides which optional callbacks the screen may send.
class ChangeLog : public STKSettingsDelegate {
public:
    void settingsViewControllerDidEnd(STKAppSettingsViewController&) override { calls.push_back("end"); }
    // With the default empty set the delegate takes no optional message, yet the Done test still
    // records "end".
    bool respondsTo(STKSettingsMessage message) const override { return messages.contains(message); }
    void buttonTappedForKey(STKAppSettingsViewController&, const std::string& key) override {
        calls.push_back("key " + key);
    }
    void buttonTappedForSpecifier(STKAppSettingsViewController&, const STKSpecifier& specifier) override {
        // A specifier without a key logs as "specifier " with nothing after it.
        calls.push_back("specifier " + specifier.key().value_or(""));
    }
    void didSelectFontSelector(STKAppSettingsViewController&, const STKSpecifier& specifier) override {
        calls.push_back("font selector " + specifier.key().value_or(""));
    }

    std::set<STKSettingsMessage> messages;
    std::vector<std::string> calls;
};

class SettingsScreen : public ::testing::Test {
protected:
    // The default device is a phone at scale 1. The new defaults become the standard ones and the
    // screen's snapshot is reset before the bundle is attached, so the screen first reads this
    // test's defaults.
    explicit SettingsScreen(ui::Device device = {ui::Idiom::Phone, 1})
        : host(device) {
        core::UserDefaults::setStandard(defaults);
        STKAppSettingsViewController::resetUserDefaultsSnapshot();
        bundle.writeSettings("Settings.bundle/Root.plist", rootRows());
        bundle.writeSettings("Settings.bundle/Child.plist",
                             {group("Details", "", "Child note"), row("PSToggleSwitchSpecifier", "detail", "Detail")});
        screen->setApplicationBundle(bundle.path());
        screen->setDelegate(delegate);
        // Flattens each notification's userInfo into "key=value" strings in posted, so tests can
        // compare both the changes and their order.
        changes = core::NotificationCenter::defaultCenter().addObserver(
            std::string(kAppSettingChanged), nullptr, [this](const core::Notification& notification) {
                for (const auto& entry : notification.userInfo.asDictionary()->entries())
                    posted.push_back(entry.key + "=" + entry.value.stringValue());
            });
    }
    // Stops the standard defaults from pointing at this fixture's file once the fixture is gone.
    ~SettingsScreen() override { core::UserDefaults::setStandard(nullptr); }

    // Making navigation the root and advancing half a second lets appearance and layout run before
    // a test looks at cells.
    void show() {
        host.window().setRootViewController(navigation);
        host.advance(0.5);
    }
    // The cell of the row with `key`, scrolled into sight.
    ui::TableViewCell& cellFor(const std::string& key) {
        const std::optional<ui::IndexPath> indexPath = screen->settingsReader()->indexPathForKey(key);
        EXPECT_TRUE(indexPath) << key;
        // Scrolls without animation and lays out, so the row has a laid-out cell before cellForRow
        // is asked for it.
        screen->tableView()->scrollToRow(*indexPath, ui::TableView::ScrollPosition::Middle, false);
        host.window().layoutIfNeeded();
        std::shared_ptr<ui::TableViewCell> cell = screen->tableView()->cellForRow(*indexPath);
        EXPECT_TRUE(cell) << key;
        return *cell;
    }
    // tapCell does not advance time, so callers advance themselves. tapView advances half a second
    // after the tap.
    void tapCell(const std::string& key) { host::testing::tap(host, host::testing::middleInWindow(cellFor(key))); }
    void tapView(const ui::View& view) {
        host::testing::tap(host, host::testing::middleInWindow(view));
        host.advance(0.5);
    }

    host::HeadlessHost host;
    testing::SettingsBundle bundle;
    // Declared after bundle because its initialiser uses bundle.path(). Members initialise in
    // declaration order.
    std::shared_ptr<core::UserDefaults> defaults =
        std::make_shared<core::UserDefaults>(bundle.path() / "defaults.plist");
    std::shared_ptr<ChangeLog> delegate = std::make_shared<ChangeLog>();
    std::shared_ptr<STKAppSettingsViewController> screen = STKAppSettingsViewController::create();
    std::shared_ptr<ui::NavigationController> navigation = ui::NavigationController::create(screen);
    core::NotificationCenter::Observation changes;
    std::vector<std::string> posted;
};

TEST_F(SettingsScreen, RowsShowTheirValuesAndDefaults) {
    // Stored before showing: 3 is the third of Values, so the row shows "Hard" and not the
    // default's "Medium".
    defaults->setObject(3, "level");
    show();
    EXPECT_EQ(screen->title(), "Settings");
    EXPECT_EQ(navigation->navigationBar().rightButton().currentTitle(), "Done");
    EXPECT_TRUE(static_cast<STKSwitch&>(*cellFor("sound").accessoryView()).isOn()) << "default on, as TrueValue";
    EXPECT_FALSE(static_cast<STKSwitch&>(*cellFor("vibrate").accessoryView()).isOn());
    EXPECT_EQ(static_cast<STKPSSliderSpecifierViewCell&>(cellFor("volume")).slider().value(), 5);
    EXPECT_EQ(static_cast<STKPSTextFieldSpecifierViewCell&>(cellFor("name")).textField().text(), "Ann");
    EXPECT_EQ(cellFor("level").detailTextLabel().text(), "Hard");
    EXPECT_EQ(cellFor("version").detailTextLabel().text(), "1.0");
    EXPECT_EQ(cellFor("font").detailTextLabel().text(), "Helvetica Neue");
}

// Sound has TrueValue and FalseValue, so turning it off stores the string "off". Vibrate has
// neither, so turning it on stores the bool true, which posts as "1".
TEST_F(SettingsScreen, TogglesStoreTheirValuesOrTruthValues) {
    show();
    tapView(*cellFor("sound").accessoryView());
    tapView(*cellFor("vibrate").accessoryView());
    EXPECT_EQ(defaults->objectForKey("sound"), core::Value("off"));
    EXPECT_EQ(defaults->objectForKey("vibrate"), core::Value(true));
    EXPECT_EQ(posted, (std::vector<std::string>{"sound=off", "vibrate=1"}));
}

// Only the root's last section gets the credits, after a blank line. Section 1 (Profile) keeps its
// plain footer. The child's only section is also its last, yet it shows no credits, and the child
// hides the Done button.
TEST_F(SettingsScreen, CreditsCloseTheLastFooterButNotAChildsFooter) {
    show();
    const int last = screen->settingsReader()->numberOfSections() - 1;
    ui::TableView& table = *screen->tableView();
    EXPECT_EQ(screen->titleForFooter(table, last), "Note\n\nPowered by SettingsKit");
    EXPECT_EQ(screen->titleForFooter(table, 1), "Shown to others");
    screen->setShowCreditsFooter(false);
    EXPECT_EQ(screen->titleForFooter(table, last), "Note");

    screen->setShowCreditsFooter(true);
    tapCell("child");
    host.advance(1);
    // The pushed screen must itself be a settings screen, titled by the child row.
    auto* child = dynamic_cast<STKAppSettingsViewController*>(navigation->topViewController());
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->title(), "Advanced");
    EXPECT_EQ(child->titleForFooter(*child->tableView(), 0), "Child note");
    EXPECT_FALSE(child->showDoneButton());
    EXPECT_TRUE(navigation->navigationBar().rightButton().isHidden());
}

TEST_F(SettingsScreen, TheFirstAppearanceReloadsEveryKeyInTheDefaults) {
    // The rows are made before the screen first appears, and the defaults change meanwhile unheard.
    const ui::IndexPath name = *screen->settingsReader()->indexPathForKey("name");
    // Giving the view a frame and laying it out creates the name cell before the screen appears,
    // so the later defaults change happens while no appearance has been handled.
    screen->view()->setFrame({0, 0, 480, 276});
    screen->view()->layoutIfNeeded();
    const auto field = [&] {
        return static_cast<STKPSTextFieldSpecifierViewCell&>(*screen->tableView()->cellForRow(name)).textField().text();
    };
    ASSERT_EQ(field(), "Ann");
    defaults->setObject("Zoe", "name");
    show();
    EXPECT_EQ(field(), "Zoe");
    // An outside change reaches the row.
    defaults->setObject("Max", "name");
    // Advancing time lets the outside defaults change reach the row.
    host.advance(0.1);
    EXPECT_EQ(field(), "Max");
}

// A second tap on the field keeps it first responder. A tap on another row ends editing and leaves
// the screen with no current first responder.
TEST_F(SettingsScreen, ATapElsewhereEndsTheEditing) {
    show();
    auto& field = static_cast<STKPSTextFieldSpecifierViewCell&>(cellFor("name")).textField();
    tapView(field);
    ASSERT_TRUE(field.isFirstResponder());
    tapView(field);
    EXPECT_TRUE(field.isFirstResponder()) << "a tap on the field itself keeps it";
    tapView(cellFor("version"));
    EXPECT_FALSE(field.isFirstResponder());
    EXPECT_EQ(screen->currentFirstResponder(), nullptr);
}

TEST_F(SettingsScreen, AFieldBeingEditedIsLeftAlone) {
    show();
    auto& field = static_cast<STKPSTextFieldSpecifierViewCell&>(cellFor("name")).textField();
    tapView(field);
    ASSERT_TRUE(field.isFirstResponder());
    // "Ann" plus the typed "ie" is stored as "Annie" while typing. The later outside change
    // neither replaces the text in the field being edited nor posts, so posted holds only the
    // typed value.
    host.typeText("ie");
    EXPECT_EQ(defaults->objectForKey("name"), core::Value("Annie"));
    defaults->setObject("Someone else", "name");
    host.advance(0.1);
    EXPECT_EQ(field.text(), "Annie");
    EXPECT_EQ(posted, (std::vector<std::string>{"name=Annie"}));
}

// Hiding the only row of "Lonely" empties that section but keeps the section and its header.
// Clearing the hidden keys brings the row back.
TEST_F(SettingsScreen, HidingASectionsOnlyRowKeepsItsHeading) {
    show();
    const int sections = screen->tableView()->numberOfSections();
    const int lonely = screen->settingsReader()->indexPathForKey("only")->section;
    screen->setHiddenKeys({"only"}, true);
    host.advance(1);
    EXPECT_EQ(screen->tableView()->numberOfSections(), sections);
    EXPECT_EQ(screen->tableView()->numberOfRows(lonely), 0);
    EXPECT_EQ(screen->titleForHeader(*screen->tableView(), lonely), "Lonely");
    screen->setHiddenKeys({}, true);
    host.advance(1);
    EXPECT_EQ(screen->tableView()->numberOfRows(lonely), 1);
}

// Hiding the group key removes the section itself, and its row joins the Profile section above.
// That gives 4 Profile rows (name, level, version, font) plus "only" = 5.
TEST_F(SettingsScreen, HidingAGroupKeyMovesItsRowsUp) {
    show();
    const int sections = screen->tableView()->numberOfSections();
    screen->setHiddenKeys({"lonely"}, true);
    host.advance(1);
    EXPECT_EQ(screen->tableView()->numberOfSections(), sections - 1);
    const ui::IndexPath only = *screen->settingsReader()->indexPathForKey("only");
    EXPECT_EQ(screen->titleForHeader(*screen->tableView(), only.section), "Profile");
    EXPECT_EQ(screen->tableView()->numberOfRows(only.section), 5) << "the Profile rows and the lonely one";
    screen->setHiddenKeys({}, true);
    host.advance(1);
    EXPECT_EQ(screen->tableView()->numberOfSections(), sections);
}

TEST_F(SettingsScreen, AButtonGoesToTheFirstHandlerThatTakesIt) {
    std::vector<std::string> classCalls;
    // Registers a class and a "reset:" operation for it, matching the reset row's STKButtonClass
    // and STKButtonAction.
    ui::ClassRegistry::shared().registerClass<ui::ViewController>("KitTestButtons", "ViewController",
                                                                  [] { return ui::ViewController::create(); });
    STKNamedOperations::shared().addClassOperation(
        "KitTestButtons", "reset:", [&](ui::ViewController&, const std::string& key) { classCalls.push_back(key); });
    show();
    struct Case {
        std::set<STKSettingsMessage> messages;
        std::vector<std::string> delegateCalls;
        size_t classCalls;
    };
    // When the delegate takes both messages, the specifier form wins. With only the key form, that
    // one is sent. With neither, the class operation runs once and the delegate gets nothing.
    const Case cases[] = {
        {{STKSettingsMessage::ButtonTappedForSpecifier, STKSettingsMessage::ButtonTappedForKey}, {"specifier reset"}, 0},
        {{STKSettingsMessage::ButtonTappedForKey}, {"key reset"}, 0},
        {{}, {}, 1},
    };
    for (const Case& c : cases) {
        delegate->messages = c.messages;
        delegate->calls.clear();
        classCalls.clear();
        tapCell("reset");
        host.advance(0.5);
        EXPECT_EQ(delegate->calls, c.delegateCalls);
        EXPECT_EQ(classCalls.size(), c.classCalls);
    }
    // The operation registry is shared, so it is emptied to keep this operation out of later
    // tests.
    STKNamedOperations::shared().removeAll();
}

// With a file store set, a choice goes to that store. It is written to disk, since the file is
// read back at once, posted, and shown on the root row once the list is popped.
TEST_F(SettingsScreen, AChoiceIsStoredSynchronisedAndPosted) {
    auto store = std::make_shared<STKSettingsStoreFile>(bundle.path() / "store.plist");
    screen->setSettingsStore(store);
    show();
    tapCell("level");
    host.advance(1);
    auto* list = dynamic_cast<STKSpecifierValuesViewController*>(navigation->topViewController());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->title(), "Level");
    // Default 2 sits at index 1 of Values {1, 2, 3}, so item 1 is checked.
    EXPECT_EQ(list->checkedItem(), (ui::IndexPath{0, 1})) << "the default";
    const auto tapChoice = [&](int item) {
        host::testing::tap(host, host::testing::middleInWindow(*list->tableView()->cellForRow({0, item})));
        host.advance(0.5);
    };
    tapChoice(1);
    EXPECT_TRUE(posted.empty()) << "the marked choice stores nothing";
    tapChoice(0);
    EXPECT_EQ(list->checkedItem(), (ui::IndexPath{0, 0}));
    EXPECT_EQ(list->tableView()->cellForRow({0, 0})->accessoryType(), ui::TableViewCell::Accessory::Checkmark);
    // Item 0 is the value 1, posted as "level=1". Back on the root it shows the title "Easy".
    EXPECT_EQ(posted, (std::vector<std::string>{"level=1"}));
    EXPECT_EQ(core::readDictionaryFile(bundle.path() / "store.plist", "test").values, (core::Dictionary{{"level", 1}}));
    navigation->popViewController(false);
    host.advance(1);
    EXPECT_EQ(cellFor("level").detailTextLabel().text(), "Easy");
}

// In a popover each screen is 320 points wide and as tall as its rows are at that width; the screen
// on the phone, wider, is left as it is.
TEST_F(SettingsScreen, InAPopoverTheScreensAreAsTallAsTheirRowsAt320Points) {
    show();
    // Measures the content height at width 320 and then restores the old frame, so the measurement
    // leaves the table as it was.
    const auto heightAt320 = [&](ui::TableView& table) {
        const core::Rect frame = table.frame();
        table.setFrame({0, 0, 320, frame.height()});
        table.layoutIfNeeded();
        const float height = table.contentSize().height;
        table.setFrame(frame);
        table.layoutIfNeeded();
        return height;
    };
    const core::Size settings = screen->contentSizeForViewInPopover();
    EXPECT_EQ(settings, core::Size(320, heightAt320(*screen->tableView())));
    EXPECT_GT(settings.height, 300);
    EXPECT_LT(settings.height, 2000);
    EXPECT_EQ(screen->view()->frame().width(), 480);
    // The navigation controller's popover size adds the bar height to the top screen's size.
    EXPECT_EQ(navigation->contentSizeForViewInPopover(), core::Size(320, settings.height + ui::NavigationBar::kHeight));

    tapCell("level");
    host.advance(1);
    auto* list = dynamic_cast<STKSpecifierValuesViewController*>(navigation->topViewController());
    ASSERT_NE(list, nullptr);
    const core::Size choices = list->contentSizeForViewInPopover();
    EXPECT_EQ(choices, core::Size(320, heightAt320(*list->tableView())));
    EXPECT_LT(choices.height, settings.height);
    // After the push, the navigation size follows the list, which is shorter than the settings
    // screen.
    EXPECT_EQ(navigation->contentSizeForViewInPopover(), core::Size(320, choices.height + ui::NavigationBar::kHeight));
}

TEST_F(SettingsScreen, AFontChoiceGoesThroughTheScreensStore) {
    auto store = std::make_shared<STKSettingsStoreFile>(bundle.path() / "store.plist");
    screen->setSettingsStore(store);
    // A delegate that takes the font selector's message is never sent it: the screen handles the row.
    delegate->messages = {STKSettingsMessage::DidSelectFontSelector};
    show();
    tapCell("font");
    host.advance(1);
    auto* families = dynamic_cast<NZFontSelectTableViewController*>(navigation->topViewController());
    ASSERT_NE(families, nullptr);
    // The list marks no family even though the row's default is "Helvetica Neue".
    EXPECT_EQ(families->selectedFont(), std::nullopt) << "the list marks no family";
    // The index of "Georgia" among the family names is used as its row in section 0.
    const auto georgia = std::ranges::find(families->fontFamilyNames(), "Georgia") - families->fontFamilyNames().begin();
    host::testing::tap(host, host::testing::middleInWindow(*families->tableView()->cellForRow({0, int(georgia)})));
    host.advance(0.5);
    EXPECT_EQ(core::readDictionaryFile(bundle.path() / "store.plist", "test").values, (core::Dictionary{{"font", "Georgia"}}));
    // The choice goes only to the screen's store, never to the standard defaults.
    EXPECT_FALSE(defaults->contains("font"));
    EXPECT_EQ(posted, (std::vector<std::string>{"font=Georgia"}));
    navigation->popViewController(false);
    host.advance(0.5);
    EXPECT_EQ(cellFor("font").detailTextLabel().text(), "Georgia");
    // After the pop the row shows the new family and is no longer selected. The delegate, though
    // it takes DidSelectFontSelector, got no call.
    EXPECT_FALSE(cellFor("font").isSelected()) << "the row lets go of its highlight";
    EXPECT_TRUE(delegate->calls.empty());
}

TEST_F(SettingsScreen, DoneSynchronisesAndTellsTheDelegate) {
    show();
    // Tapping Done calls the delegate's end method and writes the defaults file to disk.
    tapView(navigation->navigationBar().rightButton());
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"end"}));
    EXPECT_TRUE(std::filesystem::exists(bundle.path() / "defaults.plist"));
}

TEST_F(SettingsScreen, GoingToTheBackgroundSynchronisesTheStore) {
    auto store = std::make_shared<STKSettingsStoreFile>(bundle.path() / "store.plist");
    screen->setSettingsStore(store);
    show();
    // The value is set on the store directly. Going to the background is enough to write it to the
    // file.
    store->setObject("kept", "name");
    host.application().enterBackground();
    EXPECT_EQ(core::readDictionaryFile(bundle.path() / "store.plist", "test").values, (core::Dictionary{{"name", "kept"}}));
}

TEST_F(SettingsScreen, MailWithoutATransportSaysSo) {
    // With no mail transport, tapping the mail row presents nothing. The alert text is searched
    // for among the window's subviews.
    ui::MailComposer::setTransport(nullptr);
    show();
    tapCell("mail");
    host.advance(0.5);
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
    bool alerted = false;
    for (const auto& view : host.window().subviews())
        alerted = alerted || host::testing::findText(*view, "Mail not configured");
    EXPECT_TRUE(alerted);
}

// The web page screen.

TEST(STKAppSettingsWebViewController, ReadsMailAddresses) {
    struct Case {
        const char* address;
        std::optional<std::vector<std::string>> to;
        std::string subject;
        std::vector<std::string> cc;
    };
    // First case: the subject is percent-decoded, and "to" joins the path address with the
    // comma-split to= list. Second: a second '?' makes the address unreadable. Third: an empty
    // path gives an empty "to", a repeated cc keeps only the last, and a parameter without '='
    // does not stop the reading.
    const Case cases[] = {
        {"mailto:a@example.com?subject=Hello%20there&to=b@example.com,c@example.com",
         std::vector<std::string>{"a@example.com", "b@example.com", "c@example.com"},
         "Hello there",
         {}},
        {"mailto:a@example.com?subject=x?y", std::nullopt, "", {}},
        {"mailto:?cc=one@example.com&cc=two@example.com&broken&BODY=text", std::vector<std::string>{}, "",
         {"two@example.com"}},
    };
    for (const Case& c : cases) {
        const std::optional<ui::MailMessage> message = STKAppSettingsWebViewController::mailMessageForAddress(c.address);
        // A case with no expected recipients expects no message at all.
        ASSERT_EQ(message.has_value(), c.to.has_value()) << c.address;
        if (!message)
            continue;
        EXPECT_EQ(message->to, *c.to) << c.address;
        EXPECT_EQ(message->subject, c.subject) << c.address;
        EXPECT_EQ(message->cc, c.cc) << c.address;
    }
}

// Records each URL it is asked to open and reports success.
class RecordingOpener : public ui::UrlOpener {
public:
    bool open(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
    std::vector<std::string> opened;
};

TEST(STKAppSettingsWebViewController, RoutesLinksByHost) {
    auto opener = std::make_shared<RecordingOpener>();
    ui::UrlOpener::setShared(opener);
    auto page = STKAppSettingsWebViewController::create();
    // A link on the page's own host and a file URL load in the page. A link to another host is
    // refused and handed to the shared opener instead.
    page->initWithFile("https://www.example.com/help", "");
    ui::WebView& web = *ui::WebView::create();
    EXPECT_TRUE(page->webViewShouldStartLoad(web, "https://www.example.com/more", ui::NavigationType::LinkClicked));
    EXPECT_TRUE(page->webViewShouldStartLoad(web, "file:///tmp/page.html", ui::NavigationType::LinkClicked));
    EXPECT_FALSE(page->webViewShouldStartLoad(web, "https://elsewhere.example.org/", ui::NavigationType::LinkClicked));
    EXPECT_EQ(opener->opened, (std::vector<std::string>{"https://elsewhere.example.org/"}));
    // The shared opener is cleared so later tests do not record into this one.
    ui::UrlOpener::setShared(nullptr);

    auto missing = STKAppSettingsWebViewController::create();
    // A file that does not exist leaves the page's url empty.
    missing->initWithFile("no-such-page.html", "");
    EXPECT_EQ(missing->url(), "");
}

// Pictures.

class SettingsPictures : public SettingsScreen, public ::testing::WithParamInterface<ui::Idiom> {
protected:
    SettingsPictures()
        : SettingsScreen({GetParam(), 1}) {}

    // Keeps each screenshot as "settings-<device>-<name>" and checks that the given view is
    // legible in it.
    void shoot(const std::string& name, const ui::View& legible) {
        const std::string device = GetParam() == ui::Idiom::Tablet ? "tablet" : "phone";
        const auto frame = host::testing::keepScreenshot(host, "settings-" + device + "-" + name);
        host::testing::expectLegible(*frame, legible, 1);
    }
};

TEST_P(SettingsPictures, SettingsChoicesChildAndWebPage) {
    bundle.write("page.html", "<html><title>Help</title><a href=\"mailto:help@example.com\">Write</a></html>");
    // The class is registered under its name, and the page's HTML title becomes the screen title
    // checked below.
    ui::ClassRegistry::shared().registerClass<STKAppSettingsWebViewController, ui::ViewController>(
        "STKAppSettingsWebViewController", "ViewController", [] { return STKAppSettingsWebViewController::create(); });
    show();
    shoot("screen", cellFor("sound").textLabel());
    tapCell("level");
    host.advance(1);
    shoot("choices", *static_cast<STKSpecifierValuesViewController*>(navigation->topViewController())
                          ->tableView()
                          ->cellForRow({0, 0}));
    navigation->popViewController(false);
    host.advance(1);
    tapCell("child");
    host.advance(1);
    auto* child = static_cast<STKAppSettingsViewController*>(navigation->topViewController());
    shoot("child", *child->tableView()->cellForRow({0, 0}));
    navigation->popViewController(false);
    host.advance(1);

    auto web = STKAppSettingsWebViewController::create();
    web->initWithFile("file://" + (bundle.path() / "page.html").string(), "");
    navigation->pushViewController(web, false);
    host.advance(1);
    EXPECT_EQ(web->title(), "Help");
    shoot("web", navigation->navigationBar().titleLabel());
}

// In the picture, the first ink of every row's title, whatever the row's style, stands in one column.
TEST_P(SettingsPictures, TitlesOfEveryRowStyleLineUp) {
    show();
    std::map<std::string, int> firstInk;
    for (const char* key : {"sound", "name", "level", "version", "font", "child", "mail"}) {
        const ui::Label& title = cellFor(key).textLabel();
        const core::Rect area = title.convertRectToView(title.bounds(), nullptr);
        const auto frame = host.screenshot();
        // Starts past the bitmap's right edge. Any pixel in the title's rectangle with green below
        // 128 counts as ink, and the leftmost one found is kept. The inner loop stops at the
        // current column because only ink further left matters.
        int column = frame->bitmap().width();
        for (int y = int(area.minY()); y < int(area.maxY()); ++y) {
            for (int x = int(area.minX()); x < int(area.maxX()) && x < column; ++x) {
                if (frame->bitmap().pixel(x, y).green < 128)
                    column = x;
            }
        }
        firstInk[key] = column;
    }
    // Each row's first ink must fall within one pixel of the sound row's.
    for (const auto& [key, column] : firstInk)
        EXPECT_NEAR(column, firstInk.at("sound"), 1) << key;
    shoot("titles", cellFor("mail").textLabel());
}

// Names the two instances Phone and Tablet.
INSTANTIATE_TEST_SUITE_P(Settings, SettingsPictures, ::testing::Values(ui::Idiom::Phone, ui::Idiom::Tablet),
                         [](const auto& info) { return info.param == ui::Idiom::Tablet ? "Tablet" : "Phone"; });

} // namespace
} // namespace zm
