/*
 * Implements the archiver's checking and storing of values, the wrapping of a root object into the
 * archive's top dictionary, and the decoder's typed reads. The same carried test serves both
 * sides: the archiver refuses a text it rejects, and the decoder reports such a text as damage.
 * Archiver failures use code 1 of the keyed-archive domain and decoder failures use code 2. The
 * archiver keeps only its first failure and stores nothing after it.
 */
#include "platform/core/KeyedArchive.h"

#include "platform/core/Encoding.h"
#include "platform/core/PropertyList.h"

#include <algorithm>
#include <cassert>
#include <limits>

namespace core {

namespace {

// Names the format, so that another property list is told apart from an archive.
constexpr std::string_view kArchiverName = "core.KeyedArchiver";

// Puts a key in double quotes for error texts; the tests search for fragments such as "name" in
// quotes.
std::string quoted(std::string_view key) {
    return "\"" + std::string(key) + "\"";
}

// Whether XML, and so a property list, carries every text of the value unchanged.
bool carried(const Value& value) {
    // A text passes when it is valid UTF-8 and has no byte below 0x20 other than tab, line feed
    // and carriage return. A text ending in byte 0x07 fails. Bytes of 0x80 and above are judged
    // only by isValidUtf8.
    if (const std::string* text = value.asString()) {
        return isValidUtf8(*text) && std::none_of(text->begin(), text->end(), [](char c) {
                   const auto byte = static_cast<unsigned char>(c);
                   return byte < 0x20 && c != '\t' && c != '\n' && c != '\r';
               });
    }
    // Arrays and dictionaries are checked all the way down, dictionary keys included, so one bad
    // text anywhere fails the whole value; other kinds always pass.
    if (const Array* array = value.asArray())
        return std::all_of(array->begin(), array->end(), carried);
    if (const Dictionary* dictionary = value.asDictionary()) {
        return std::all_of(
            dictionary->entries().begin(), dictionary->entries().end(),
            [](const Dictionary::Entry& entry) { return carried(entry.key) && carried(entry.value); });
    }
    return true;
}

} // namespace

void KeyedArchiver::encodeValue(std::string_view key, Value value) {
    if (!carried(value)) {
        fail("the value of " + quoted(key) + ": it holds a text that a property list cannot carry");
        return;
    }
    set(key, std::move(value));
}

void KeyedArchiver::set(std::string_view key, Value value) {
    // The archive's own keys begin with "$"; a class writing one would overwrite its class name.
    assert(!key.empty() && key.front() != '$');
    // Once a failure is recorded, nothing more is stored, because the archive built from these
    // values is dropped.
    if (!m_error)
        m_values.set(std::string(key), std::move(value));
}

void KeyedArchiver::fail(std::string description) {
    // Only the first failure is kept, so the error names the earliest problem met in writing
    // order.
    if (!m_error)
        m_error =
            Error{std::string(kKeyedArchiveErrorDomain), 1, "cannot archive " + std::move(description), {}};
}

Result<std::string> KeyedArchiver::archiveText(Value root) {
    // rootObject looks for exactly these two keys when reading. A failure of toPropertyList is
    // returned as it stands.
    return toPropertyList(Value(Dictionary{
        {"$archiver", std::string(kArchiverName)},
        {"$top", Dictionary{{"root", std::move(root)}}},
    }));
}

Error KeyedDecoder::damaged(std::string description) {
    return Error{
        std::string(kKeyedArchiveErrorDomain), 2, "the archive is damaged: " + std::move(description), {}};
}

// No conversion is tried, so a real such as 1.5 counts as damage rather than being rounded to an
// integer.
Result<int64_t> KeyedDecoder::decodeInt(std::string_view key) const {
    std::string failure;
    const Value* value = require(key, failure);
    if (!value)
        return damaged(std::move(failure));
    if (value->kind() != Value::Kind::Integer)
        return damaged(quoted(key) + " holds no integer");
    return value->integerValue();
}

Result<int32_t> KeyedDecoder::decodeInt32(std::string_view key) const {
    Result<int64_t> value = decodeInt(key);
    if (!value)
        return value.error();
    // For example, 4294967296 is above 2147483647 and is reported as holding 4294967296, beyond 32
    // bits. The cast below is reached only for values in range.
    if (*value < std::numeric_limits<int32_t>::min() || *value > std::numeric_limits<int32_t>::max())
        return damaged(quoted(key) + " holds " + std::to_string(*value) + ", beyond 32 bits");
    return static_cast<int32_t>(*value);
}

Result<std::string> KeyedDecoder::decodeString(std::string_view key) const {
    std::string failure;
    const Value* value = require(key, failure);
    if (!value)
        return damaged(std::move(failure));
    const std::string* text = value->asString();
    if (!text)
        return damaged(quoted(key) + " holds no text");
    // What an archiver could not have written.
    if (!carried(*value))
        return damaged(quoted(key) + " holds a text that a property list cannot carry");
    return *text;
}

// Absence is reported through failure rather than a Result, so each caller can wrap it into its
// own Result type. failure is left untouched when the key is found.
const Value* KeyedDecoder::require(std::string_view key, std::string& failure) const {
    const Value* value = m_values.find(key);
    if (!value)
        failure = quoted(key) + " is missing";
    return value;
}

Result<Value> KeyedDecoder::rootObject(std::string_view data) {
    Result<Value> archive = parsePropertyList(data);
    // A parse failure is rewrapped into the keyed-archive domain, keeping the parser's description
    // in parentheses.
    if (!archive)
        return damaged("it is no property list (" + archive.error().description + ")");
    const Value* archiver = archive->find("$archiver");
    // A property list without the marker, or with another string under it, is not taken as an
    // archive.
    if (!archiver || archiver->stringValue() != kArchiverName)
        return damaged("it is no keyed archive");
    const Value* top = archive->find("$top");
    // A missing "$top" and a "$top" without "root" are both reported as having no root object.
    const Value* root = top ? top->find("root") : nullptr;
    if (!root)
        return damaged("it has no root object");
    return *root;
}

Result<KeyedDecoder::Object> KeyedDecoder::objectOf(const Value& value, std::string_view what) {
    const Dictionary* values = value.asDictionary();
    if (!values)
        return damaged(std::string(what) + " is no object");
    const Value* className = values->find("$class");
    if (!className || !className->asString())
        return damaged(std::string(what) + " names no class");
    // The class name is copied, but values points into value, so the result is usable only while
    // value lives.
    return Object{values, *className->asString()};
}

} // namespace core
