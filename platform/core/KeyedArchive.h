#pragma once

#include "platform/core/Result.h"
#include "platform/core/Value.h"

#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace core {

inline constexpr std::string_view kKeyedArchiveErrorDomain = "core.keyedarchive";

class KeyedArchiver;

// An object that writes itself into a keyed archive: the name of the class that reads it back (empty
// for a class that does not archive) and its values under keys of its own.
template <class T>
concept KeyedCoding = requires(const T& object, KeyedArchiver& coder) {
    { object.classForKeyedArchiver() } -> std::convertible_to<std::string_view>;
    object.encodeWithCoder(coder);
};

// Writes objects as a keyed archive: a property list in which each object is a dictionary of its
// values by key with its class name under "$class", the objects it holds are dictionaries within it,
// and the root object stands under "root" of "$top".
//
// Archiving a null object or one whose class does not archive, a text the format cannot carry
// (invalid UTF-8, a control character other than tab, line feed and carriage return), or nesting
// objects deeper than kMaximumDepth makes the whole archive fail; what was written of it is dropped.
class KeyedArchiver {
public:
    // Objects held in arrays take two levels of the property list's 512 each, and the archive's own
    // dictionaries two more, so this many levels of objects always fit.
    static constexpr size_t kMaximumDepth = 250;

    // The archive of `root` as property-list text.
    template <KeyedCoding T> static Result<std::string> archivedDataWithRootObject(const T& root);

    // Keys are the class's own; those beginning with "$" belong to the archive.
    void encodeInt(std::string_view key, int64_t value) { encodeValue(key, Value(value)); }
    void encodeString(std::string_view key, std::string value) { encodeValue(key, Value(std::move(value))); }
    void encodeValue(std::string_view key, Value value);
    template <KeyedCoding T> void encodeObject(std::string_view key, const T* object);
    template <KeyedCoding T>
    void encodeObjects(std::string_view key, std::span<const std::shared_ptr<T>> objects);

private:
    explicit KeyedArchiver(size_t depth)
        : m_depth(depth) {}

    template <KeyedCoding T> std::optional<Value> objectValue(const T* object);
    // Stores a value whose texts are known to be carried.
    void set(std::string_view key, Value value);
    // Records the first failure; later writes are ignored.
    void fail(std::string description);
    static Result<std::string> archiveText(Value root);

    Dictionary m_values;
    size_t m_depth;
    std::optional<Error> m_error;
};

// One archived object's values, as its class reads them back. Every read checks the kind of what it
// finds and reports a missing or mistaken value as damage, never taking a default; so is a text the
// archiver could not have written, and objects nested deeper than it writes them.
class KeyedDecoder {
public:
    bool containsValue(std::string_view key) const { return m_values.contains(key); }
    // The value as it stands; null when absent.
    const Value* decodeValue(std::string_view key) const { return m_values.find(key); }
    Result<int64_t> decodeInt(std::string_view key) const;
    Result<int32_t> decodeInt32(std::string_view key) const;
    Result<std::string> decodeString(std::string_view key) const;

    // The failure of an archive that cannot be read as it should.
    static Error damaged(std::string description);

protected:
    explicit KeyedDecoder(const Dictionary& values)
        : m_values(values) {}

    // The root object of an archive's text.
    static Result<Value> rootObject(std::string_view data);
    // The object dictionary `value` and its class name.
    struct Object {
        const Dictionary* values;
        std::string className;
    };
    static Result<Object> objectOf(const Value& value, std::string_view what);
    const Value* require(std::string_view key, std::string& failure) const;

    const Dictionary& m_values;
};

template <class Base> class KeyedUnarchiver;

// The classes an unarchiver makes objects of, by their archived names: each reads one object's values
// (its initWithCoder).
template <class Base>
using KeyedArchiveClasses =
    std::map<std::string, std::function<Result<std::shared_ptr<Base>>(const KeyedUnarchiver<Base>&)>,
             std::less<>>;

// Reads a keyed archive back into objects of the family Base. A damaged archive (not a property list,
// a class it does not know, a value missing or of the wrong kind, an object its class refuses) gives an
// error naming the damage.
template <class Base> class KeyedUnarchiver : public KeyedDecoder {
public:
    static Result<std::shared_ptr<Base>> unarchiveObjectWithData(std::string_view data,
                                                                 const KeyedArchiveClasses<Base>& classes);

    Result<std::shared_ptr<Base>> decodeObject(std::string_view key) const;
    Result<std::vector<std::shared_ptr<Base>>> decodeObjects(std::string_view key) const;

private:
    KeyedUnarchiver(const Dictionary& values, const KeyedArchiveClasses<Base>& classes, size_t depth)
        : KeyedDecoder(values)
        , m_classes(classes)
        , m_depth(depth) {}

    // The object of `value`, standing `depth` objects below the root.
    static Result<std::shared_ptr<Base>> makeObject(const Value& value, std::string_view what,
                                                    const KeyedArchiveClasses<Base>& classes, size_t depth);

    const KeyedArchiveClasses<Base>& m_classes;
    size_t m_depth;
};

template <KeyedCoding T> Result<std::string> KeyedArchiver::archivedDataWithRootObject(const T& root) {
    KeyedArchiver top(0);
    std::optional<Value> object = top.objectValue(&root);
    if (!object)
        return *top.m_error;
    return archiveText(std::move(*object));
}

template <KeyedCoding T> void KeyedArchiver::encodeObject(std::string_view key, const T* object) {
    if (std::optional<Value> value = objectValue(object))
        set(key, std::move(*value));
}

template <KeyedCoding T>
void KeyedArchiver::encodeObjects(std::string_view key, std::span<const std::shared_ptr<T>> objects) {
    Array values;
    for (const std::shared_ptr<T>& object : objects) {
        std::optional<Value> value = objectValue(object.get());
        if (!value)
            return;
        values.push_back(std::move(*value));
    }
    set(key, Value(std::move(values)));
}

template <KeyedCoding T> std::optional<Value> KeyedArchiver::objectValue(const T* object) {
    if (m_error)
        return std::nullopt;
    if (!object) {
        fail("a null object has no archive");
        return std::nullopt;
    }
    const std::string_view className = object->classForKeyedArchiver();
    if (className.empty()) {
        fail("an object of a class that does not archive");
        return std::nullopt;
    }
    if (m_depth >= kMaximumDepth) {
        fail("objects nest deeper than " + std::to_string(kMaximumDepth) + " levels");
        return std::nullopt;
    }
    KeyedArchiver child(m_depth + 1);
    child.m_values.set("$class", std::string(className));
    object->encodeWithCoder(child);
    if (child.m_error) {
        m_error = std::move(child.m_error);
        return std::nullopt;
    }
    return Value(std::move(child.m_values));
}

template <class Base>
Result<std::shared_ptr<Base>>
KeyedUnarchiver<Base>::unarchiveObjectWithData(std::string_view data,
                                               const KeyedArchiveClasses<Base>& classes) {
    Result<Value> root = rootObject(data);
    if (!root)
        return root.error();
    return makeObject(*root, "the root object", classes, 0);
}

template <class Base>
Result<std::shared_ptr<Base>> KeyedUnarchiver<Base>::decodeObject(std::string_view key) const {
    std::string failure;
    const Value* value = require(key, failure);
    if (!value)
        return damaged(std::move(failure));
    return makeObject(*value, "\"" + std::string(key) + "\"", m_classes, m_depth + 1);
}

template <class Base>
Result<std::vector<std::shared_ptr<Base>>> KeyedUnarchiver<Base>::decodeObjects(std::string_view key) const {
    std::string failure;
    const Value* value = require(key, failure);
    if (!value)
        return damaged(std::move(failure));
    const Array* values = value->asArray();
    if (!values)
        return damaged("\"" + std::string(key) + "\" holds no array of objects");
    std::vector<std::shared_ptr<Base>> objects;
    for (const Value& element : *values) {
        Result<std::shared_ptr<Base>> object =
            makeObject(element, "an element of \"" + std::string(key) + "\"", m_classes, m_depth + 1);
        if (!object)
            return object.error();
        objects.push_back(std::move(object).value());
    }
    return objects;
}

template <class Base>
Result<std::shared_ptr<Base>> KeyedUnarchiver<Base>::makeObject(const Value& value, std::string_view what,
                                                                const KeyedArchiveClasses<Base>& classes,
                                                                size_t depth) {
    if (depth >= KeyedArchiver::kMaximumDepth)
        return damaged("objects nest deeper than " + std::to_string(KeyedArchiver::kMaximumDepth) +
                       " levels");
    Result<Object> object = objectOf(value, what);
    if (!object)
        return object.error();
    const auto reader = classes.find(object->className);
    if (reader == classes.end())
        return damaged(std::string(what) + " is of the class \"" + object->className +
                       "\", which is not read here");
    Result<std::shared_ptr<Base>> made = reader->second(KeyedUnarchiver(*object->values, classes, depth));
    if (made && !made.value())
        return damaged(std::string(what) + " of the class \"" + object->className +
                       "\" was refused by its class");
    return made;
}

} // namespace core
