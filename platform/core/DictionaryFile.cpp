/*
 * Loads and saves a settings dictionary kept as one property-list file. Reading goes from the
 * file's text to a property-list parse, then checks that the top value is a dictionary; any
 * failure there sets the file aside and the caller starts empty. Writing serializes first and
 * checks the size against the same limit the reader applies, so whatever is written can be read
 * back.
 */
#include "platform/core/DictionaryFile.h"

#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/PropertyList.h"
#include "platform/core/QuotedText.h"

#include <cerrno>

namespace core {

namespace {

Result<Dictionary> readDictionary(const std::filesystem::path& file) {
    Result<std::string> text = readRegularFile(file, kMostDictionaryFileBytes);
    if (!text)
        return text.error();
    Result<Value> value = parsePropertyList(*text);
    if (!value)
        return value.error();
    // A well-formed list whose top value is not a dictionary still fails here, with code 2 in the
    // property-list domain.
    if (!value->asDictionary())
        return Error{std::string(kPropertyListErrorDomain), 2, "the file holds no dictionary", {}};
    return std::move(*value.value().asDictionary());
}

} // namespace

DictionaryFileContent readDictionaryFile(const std::filesystem::path& file, std::string_view owner) {
    removeAbandonedTemporaries(file);
    std::error_code code;
    if (!std::filesystem::exists(file, code))
        return {};
    Result<Dictionary> values = readDictionary(file);
    if (values)
        return {std::move(values).value()};
    // Reached only when the file exists but could not be read, parsed or taken as a dictionary.
    const Result<std::filesystem::path> aside = setAsideUnreadable(file);
    if (!aside) {
        logf(LogLevel::Error, "%.*s: %s; starting empty, and the file cannot be set aside (%s), so it is left as it is",
             int(owner.size()), owner.data(), values.error().description.c_str(), aside.error().description.c_str());
        // Empty values with mustNotWrite set, so the caller leaves the unreadable file where it
        // is.
        return {{}, true};
    }
    logf(LogLevel::Error, "%.*s: %s; starting empty, the file is kept as %s", int(owner.size()), owner.data(),
         values.error().description.c_str(), aside->c_str());
    return {};
}

Status writeDictionaryFile(const std::filesystem::path& file, const Dictionary& values) {
    Result<std::string> text = toPropertyList(Value(values));
    if (!text)
        return text.error();
    // This is the limit readRegularFile is given on reading, so a larger file would be refused
    // when loaded again.
    if (text->size() > kMostDictionaryFileBytes)
        return Error{std::string(kFileErrorDomain), EFBIG,
                     "cannot save " + pathText(file.string()) + ": it would be larger than " +
                         std::to_string(kMostDictionaryFileBytes) + " bytes, more than is read back",
                     {{"path", file.string()}}};
    if (Status made = createDirectories(file.parent_path()); !made)
        return made;
    return writeFileAtomically(file, *text);
}

} // namespace core
