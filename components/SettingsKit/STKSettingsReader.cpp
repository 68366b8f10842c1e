/*
 * Loads a settings property list from the application's settings bundle, choosing the file variant
 * by device kind and first preferred language, and splits its PreferenceSpecifiers into table
 * sections. The constructor locates the file and reads it as a dictionary. It takes the file's
 * folder as the settings bundle for strings and images, chooses a localization table, then cuts
 * sections. setHiddenKeys cuts them again when the hidden set changes. Each section holds its
 * group dictionary, if there is one, and the specifiers that follow it, each pointed back at this
 * reader. Lookups by index answer null, nullopt or zero for out-of-range positions.
 */
#include "components/SettingsKit/STKSettingsReader.h"

#include "platform/core/FileLocations.h"
#include "platform/core/Files.h"
#include "platform/core/Localization.h"
#include "platform/core/PropertyList.h"

namespace zm {

namespace {

// The error_code overload keeps a missing or unreadable path from throwing; it just answers false.
bool isFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// Answers nothing when the file can't be read within kMostResourceFileBytes, doesn't parse, or
// parses to something other than a dictionary, such as a top-level array.
std::optional<core::Dictionary> readDictionary(const std::filesystem::path& path) {
    const core::Result<std::string> text = core::readRegularFile(path, core::kMostResourceFileBytes);
    if (!text)
        return std::nullopt;
    core::Result<core::Value> value = core::parsePropertyList(*text);
    if (!value || !value->asDictionary())
        return std::nullopt;
    return *value->asDictionary();
}

// A missing key and a non-string value both yield an empty string. Where presence matters, the
// constructor and keyForSection call find first.
std::string stringOf(const core::Dictionary& dictionary, std::string_view key) {
    const core::Value* value = dictionary.find(key);
    return value && value->asString() ? *value->asString() : std::string();
}

} // namespace

// The device idiom and the main localization's preferred languages are what locateSettingsFile
// uses to pick a variant.
STKSettingsEnvironment STKSettingsEnvironment::current() {
    return {ui::Device::current().idiom, core::Localization::main().preferredLanguages()};
}

// Defaults to the file named Root in the application's resources.
STKSettingsReader::STKSettingsReader()
    : STKSettingsReader("Root") {}

STKSettingsReader::STKSettingsReader(std::string_view file)
    : STKSettingsReader(file, core::FileLocations::shared().resources) {}

STKSettingsReader::STKSettingsReader(std::string_view file, std::filesystem::path applicationBundle,
                                     STKSettingsEnvironment environment)
    : m_applicationBundle(std::move(applicationBundle))
    , m_environment(std::move(environment)) {
    // Order matters here. The settings bundle is the located file's folder, and both the strings
    // object and the table choice below read it.
    const std::filesystem::path located = locateSettingsFile(file);
    // Stays empty when no candidate exists. The reader then has no sections, but its lookups still
    // answer.
    m_settingsDictionary = readDictionary(located);
    m_settingsBundle = located.parent_path();
    m_strings = std::make_unique<core::Localization>(m_settingsBundle, m_environment.preferredLanguages);
    // An explicit StringsTable entry wins; otherwise the table name is derived from the located
    // file's name.
    m_localizationTable = m_settingsDictionary && m_settingsDictionary->find("StringsTable")
                              ? stringOf(*m_settingsDictionary, "StringsTable")
                              : chooseLocalizationTable(located);
    if (m_settingsDictionary)
        cutSections();
}

STKSettingsReader::~STKSettingsReader() = default;

// An idiom other than phone or tablet gives no suffix, so only unsuffixed files match.
std::string STKSettingsReader::platformSuffixForInterfaceIdiom(std::optional<ui::Idiom> idiom) {
    if (idiom == ui::Idiom::Phone)
        return "~iphone";
    if (idiom == ui::Idiom::Tablet)
        return "~ipad";
    return "";
}

std::filesystem::path STKSettingsReader::file(std::string_view file, const std::filesystem::path& bundle,
                                              std::string_view suffix, std::string_view extension) const {
    // For file Root, folder Settings.bundle/en.lproj, suffix ~iphone and extension .plist, this
    // gives <application>/Settings.bundle/en.lproj/Root~iphone.plist.
    return m_applicationBundle / bundle / (std::string(file) + std::string(suffix) + std::string(extension));
}

std::filesystem::path STKSettingsReader::locateSettingsFile(std::string_view file) const {
    // A device that cannot tell its kind counts as a phone.
    const std::string deviceSuffix = platformSuffixForInterfaceIdiom(m_environment.idiom.value_or(ui::Idiom::Phone));
    // Only the first preferred language is tried. With no languages at all, only bundle roots are
    // searched.
    const std::string language =
        m_environment.preferredLanguages.empty() ? std::string() : m_environment.preferredLanguages.front() + ".lproj";
    std::filesystem::path candidate;
    // The first existing file wins, in this order: AppSettings.bundle before Settings.bundle;
    // within a bundle, .inApp.plist before .plist; the device suffix before none; and the language
    // folder before the bundle root. So Root~iphone.inApp.plist at the root beats
    // en.lproj/Root.inApp.plist.
    for (const char* bundle : {"AppSettings.bundle", "Settings.bundle"}) {
        std::vector<std::filesystem::path> folders;
        if (!language.empty())
            folders.push_back(std::filesystem::path(bundle) / language);
        folders.emplace_back(bundle);
        for (const char* extension : {".inApp.plist", ".plist"})
            for (const std::string& suffix : {deviceSuffix, std::string()})
                for (const std::filesystem::path& folder : folders) {
                    candidate = this->file(file, folder, suffix, extension);
                    if (isFile(candidate))
                        return candidate;
                }
    }
    return candidate;
}

std::string STKSettingsReader::chooseLocalizationTable(const std::filesystem::path& located) const {
    // Root~ipad.inApp.plist gives Root.
    std::string name = located.stem().stem().filename().string();
    const std::string suffix = platformSuffixForInterfaceIdiom(m_environment.idiom.value_or(ui::Idiom::Phone));
    // Removes every occurrence of the device suffix. The empty-suffix test stops an endless loop,
    // because find of an empty string always succeeds.
    for (size_t at = name.find(suffix); !suffix.empty() && at != std::string::npos; at = name.find(suffix))
        name.erase(at, suffix.size());
    // Falls back to Root when no strings file of that name exists.
    return hasStringsTable(name) ? name : "Root";
}

// Looks in the bundle root first, then in each .lproj folder. A missing bundle folder leaves the
// iterator empty through error instead of throwing.
bool STKSettingsReader::hasStringsTable(std::string_view name) const {
    const std::string fileName = std::string(name) + ".strings";
    if (isFile(m_settingsBundle / fileName))
        return true;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(m_settingsBundle, error))
        if (entry.path().extension() == ".lproj" && isFile(entry.path() / fileName))
            return true;
    return false;
}

void STKSettingsReader::setHiddenKeys(std::set<std::string, std::less<>> keys) {
    // Equal sets skip the recut, so specifiers handed out earlier stay the same objects.
    if (keys == m_hiddenKeys)
        return;
    m_hiddenKeys = std::move(keys);
    // A recut makes new specifier objects; ones handed out before are no longer in the data
    // source.
    if (m_settingsDictionary)
        cutSections();
}

// Rows that are not dictionaries, and rows whose Key is hidden, are skipped. A hidden group row
// drops only the group itself, so its rows join the previous section.
void STKSettingsReader::cutSections() {
    std::vector<Section> sections;
    const core::Value* rows = m_settingsDictionary->find("PreferenceSpecifiers");
    if (rows && rows->asArray()) {
        for (const core::Value& row : *rows->asArray()) {
            const core::Dictionary* dictionary = row.asDictionary();
            if (!dictionary)
                continue;
            const core::Value* key = dictionary->find("Key");
            if (key && key->asString() && m_hiddenKeys.contains(*key->asString()))
                continue;
            // Each group row opens a section and keeps the dictionary that later gives its title,
            // key and footer.
            if (stringOf(*dictionary, "Type") == kSTKPSGroupSpecifier) {
                sections.push_back({*dictionary, {}});
                continue;
            }
            // Rows before any group go into a section with no group dictionary, which therefore
            // has no title, key or footer.
            if (sections.empty())
                sections.emplace_back();
            sections.back().rows.push_back(std::make_shared<STKSpecifier>(*dictionary));
        }
    }
    // Every specifier is pointed back at this reader once all sections are built.
    for (Section& section : sections)
        for (const std::shared_ptr<STKSpecifier>& row : section.rows)
            row->setSettingsReader(this);
    m_dataSource = std::move(sections);
}

// Negative or too-large indexes give null, which callers turn into zero rows or no specifier.
const STKSettingsReader::Section* STKSettingsReader::section(int index) const {
    if (index < 0 || size_t(index) >= m_dataSource.size())
        return nullptr;
    return &m_dataSource[size_t(index)];
}

int STKSettingsReader::numberOfSections() const {
    return int(m_dataSource.size());
}

int STKSettingsReader::numberOfRowsForSection(int index) const {
    const Section* found = section(index);
    return found ? int(found->rows.size()) : 0;
}

std::shared_ptr<STKSpecifier> STKSettingsReader::specifierForIndexPath(ui::IndexPath indexPath) const {
    const Section* found = section(indexPath.section);
    if (!found || indexPath.row() < 0 || size_t(indexPath.row()) >= found->rows.size())
        return nullptr;
    const std::shared_ptr<STKSpecifier>& row = found->rows[size_t(indexPath.row())];
    // Points the row at this reader again each time it is handed out.
    row->setSettingsReader(this);
    return row;
}

// Scans row by row within each section. When keys repeat, the first match wins.
std::optional<ui::IndexPath> STKSettingsReader::indexPathForKey(std::string_view key) const {
    for (size_t section = 0; section < m_dataSource.size(); ++section) {
        const std::vector<std::shared_ptr<STKSpecifier>>& rows = m_dataSource[section].rows;
        for (size_t row = 0; row < rows.size(); ++row)
            if (rows[row]->key() == key)
                return ui::IndexPath{int(section), int(row)};
    }
    return std::nullopt;
}

std::shared_ptr<STKSpecifier> STKSettingsReader::specifierForKey(std::string_view key) const {
    for (const Section& section : m_dataSource)
        for (const std::shared_ptr<STKSpecifier>& row : section.rows)
            if (row->key() == key)
                return row;
    return nullptr;
}

// nullopt for a section without a group. An empty string for a group with no Title, and that empty
// string is not looked up in the strings table.
std::optional<std::string> STKSettingsReader::titleForSection(int index) const {
    const Section* found = section(index);
    if (!found || !found->group)
        return std::nullopt;
    const std::string title = stringOf(*found->group, "Title");
    return title.empty() ? std::string() : titleForStringId(title);
}

// Present only when the group has a Key entry; a non-string Key gives an empty string.
std::optional<std::string> STKSettingsReader::keyForSection(int index) const {
    const Section* found = section(index);
    if (!found || !found->group || !found->group->find("Key"))
        return std::nullopt;
    return stringOf(*found->group, "Key");
}

std::optional<std::string> STKSettingsReader::footerTextForSection(int index) const {
    const Section* found = section(index);
    if (!found || !found->group)
        return std::nullopt;
    const std::string footer = stringOf(*found->group, "FooterText");
    return footer.empty() ? std::string() : titleForStringId(footer);
}

// Looks the text up in the chosen table through the settings bundle's localization, in the
// environment's preferred languages.
std::string STKSettingsReader::titleForStringId(std::string_view text) const {
    return m_strings->localizedString(text, {}, m_localizationTable);
}

// Image names resolve against the located file's folder, which may be a language folder.
std::filesystem::path STKSettingsReader::pathForImageNamed(std::string_view file) const {
    return m_settingsBundle / file;
}

} // namespace zm
