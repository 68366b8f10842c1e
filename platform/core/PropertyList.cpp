/*
 * Converts between XML property lists and Value trees using pugixml. parsePropertyList parses the
 * document and rejects any text that refers to character 0 by parsing it a second time with
 * references left as written. It then checks for the plist root and hands the root's first element
 * to readNode, which recurses through dict and array with a depth count. toPropertyList builds a
 * document with writeNode, which recurses the same way, saves it with tab indentation and rewrites
 * carriage returns as references. Both directions stop past kMaximumDepth and report errors of
 * kPropertyListErrorDomain with code 1.
 */
#include "platform/core/PropertyList.h"

#include "platform/core/NumberText.h"
#include "platform/core/QuotedText.h"

#include <charconv>
#include <cmath>
#include <pugixml.hpp>
#include <sstream>

namespace core {

namespace {

// Bounds recursion in both reading and writing; depths 0 through 512 are accepted.
constexpr size_t kMaximumDepth = 512;

Error plistError(std::string description) {
    return Error{std::string(kPropertyListErrorDomain), 1, std::move(description), {}};
}

// An element of the document, by its name, as a message quotes it.
std::string element(std::string_view name) {
    return quotedText(std::string("<").append(name).append(">"));
}

// Strips spaces, tabs, CR and LF from both ends; an all-blank text becomes empty.
std::string_view trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Accepts an optional "+" and surrounding blanks: " +42 " gives 42 and "-7" gives -7, while "" and
// "4x" are refused.
Result<Value> readInteger(std::string_view text) {
    text = trimmed(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc() && end == text.data() + text.size() && !text.empty())
        return Value(value);
    // An unsigned value above the signed range is kept as a real rather than refused.
    uint64_t large = 0;
    // Reached only when the signed parse failed: "18446744073709551615" is out of int64 range but
    // fits uint64, so it comes back as the real 1.8446744073709552e19.
    const auto [largeEnd, largeError] = std::from_chars(text.data(), text.data() + text.size(), large);
    if (largeError == std::errc() && largeEnd == text.data() + text.size() && !text.empty())
        return Value(static_cast<double>(large));
    return plistError("<integer> holds " + quotedText(text) + ", which is no integer");
}

// Accepts nan, the words for positive and negative infinity, and decimal or exponent forms with an
// optional "+", which from_chars does not take by itself.
Result<Value> readReal(std::string_view text) {
    text = trimmed(text);
    if (text == "nan")
        return Value(std::nan(""));
    if (text == "inf" || text == "+inf" || text == "infinity" || text == "+infinity")
        return Value(HUGE_VAL);
    if (text == "-inf" || text == "-infinity")
        return Value(-HUGE_VAL);
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    double value = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::general);
    if (digits.empty() || end != digits.data() + digits.size() ||
        (error != std::errc() && error != std::errc::result_out_of_range))
        return plistError("<real> holds " + quotedText(text) + ", which is no number");
    // An out-of-range number is not refused; doubleValue works out its value instead.
    if (error == std::errc::result_out_of_range)
        value = doubleValue(digits);
    return Value(value);
}

// Whether a text refers to character 0 ("&#0;", "&#x00;", ...), which XML allows nowhere: the parser
// would decode it into the end of the text, and the rest of the text would be lost unseen.
bool refersToCharacterZero(std::string_view text) {
    // After each "&#" comes an optional "x", then one or more zeros that must run up to ";":
    // "&#0;" and "&#x000;" match, while "&#10;" and "&#;" do not.
    for (size_t at = text.find("&#"); at != std::string_view::npos; at = text.find("&#", at + 2)) {
        size_t digits = at + 2;
        if (digits < text.size() && text[digits] == 'x')
            ++digits;
        size_t end = digits;
        while (end < text.size() && text[end] == '0')
            ++end;
        if (end > digits && end < text.size() && text[end] == ';')
            return true;
    }
    return false;
}

// Finds a reference to character 0 in the texts of a document read with its references left as written.
class CharacterZeroFinder : public pugi::xml_tree_walker {
public:
    bool found = false;

    // Returning false stops the walk at the first match, so found keeps its true value.
    bool for_each(pugi::xml_node& node) override {
        found = node.type() == pugi::node_pcdata && refersToCharacterZero(node.value());
        return !found;
    }
};

Result<Value> readNode(const pugi::xml_node& node, size_t depth);

// Children alternate between <key> and value elements; non-element children such as whitespace
// text and comments are skipped between them.
Result<Value> readDictionary(const pugi::xml_node& node, size_t depth) {
    Dictionary dictionary;
    for (pugi::xml_node key = node.first_child(); key; key = key.next_sibling()) {
        if (key.type() != pugi::node_element)
            continue;
        if (std::string_view(key.name()) != "key")
            return plistError("<dict> holds " + element(key.name()) + " where a <key> belongs");
        pugi::xml_node value = key.next_sibling();
        while (value && value.type() != pugi::node_element)
            value = value.next_sibling();
        if (!value)
            return plistError("the key " + quotedText(key.child_value()) + " has no value");
        Result<Value> member = readNode(value, depth + 1);
        if (!member)
            return member;
        dictionary.set(key.child_value(), std::move(member).value());
        // Moving key onto the value makes the loop's next step look past it for the next key.
        key = value;
    }
    return Value(std::move(dictionary));
}

Result<Value> readNode(const pugi::xml_node& node, size_t depth) {
    // Checked on entry, so an element at depth 512 is still read but any child of it fails.
    if (depth > kMaximumDepth)
        return plistError("the property list nests deeper than " + std::to_string(kMaximumDepth) + " levels");
    const std::string_view name = node.name();
    if (name == "dict")
        return readDictionary(node, depth);
    if (name == "array") {
        Array array;
        for (pugi::xml_node child : node.children()) {
            if (child.type() != pugi::node_element)
                continue;
            Result<Value> element = readNode(child, depth + 1);
            if (!element)
                return element;
            array.push_back(std::move(element).value());
        }
        return Value(std::move(array));
    }
    // child_value is the first text child, so <string/> reads as the empty string.
    if (name == "string")
        return Value(node.child_value());
    if (name == "integer")
        return readInteger(node.child_value());
    if (name == "real")
        return readReal(node.child_value());
    if (name == "true")
        return Value(true);
    if (name == "false")
        return Value(false);
    if (name == "date") {
        // Surrounding blanks are trimmed before the ISO 8601 parse, unlike <string>, whose text is
        // kept exactly.
        if (const auto date = Date::fromIso8601(trimmed(node.child_value())))
            return Value(*date);
        return plistError("<date> holds " + quotedText(node.child_value()) + ", which is no ISO 8601 date");
    }
    if (name == "data") {
        if (auto bytes = base64Decode(node.child_value()))
            return Value(std::move(*bytes));
        return plistError("<data> holds text that is not base64");
    }
    return plistError(element(name) + " is not a property-list element");
}

// Appends the element for value under parent; on failure the caller drops the partly built
// document.
Status writeNode(const Value& value, pugi::xml_node parent, size_t depth) {
    if (depth > kMaximumDepth)
        return plistError("the value nests deeper than " + std::to_string(kMaximumDepth) + " levels");
    switch (value.kind()) {
    case Value::Kind::Null:
        return plistError("a null value has no property-list form");
    case Value::Kind::Bool:
        parent.append_child(value.boolValue() ? "true" : "false");
        return {};
    case Value::Kind::Integer:
        parent.append_child("integer").text().set(std::to_string(value.integerValue()).c_str());
        return {};
    case Value::Kind::Real:
        parent.append_child("real").text().set(numberText(value.doubleValue()).c_str());
        return {};
    case Value::Kind::String:
        parent.append_child("string").text().set(value.asString()->data(), value.asString()->size());
        return {};
    case Value::Kind::Data:
        parent.append_child("data").text().set(base64Encode(*value.asData()).c_str());
        return {};
    case Value::Kind::Date:
        parent.append_child("date").text().set(value.asDate()->iso8601().c_str());
        return {};
    case Value::Kind::Array: {
        pugi::xml_node array = parent.append_child("array");
        for (const Value& element : *value.asArray()) {
            if (Status status = writeNode(element, array, depth + 1); !status)
                return status;
        }
        return {};
    }
    case Value::Kind::Dictionary: {
        pugi::xml_node dictionary = parent.append_child("dict");
        for (const Dictionary::Entry& entry : value.asDictionary()->entries()) {
            // Each key is written just before its value, as <dict> requires, in the order
            // entries() gives.
            dictionary.append_child("key").text().set(entry.key.c_str());
            if (Status status = writeNode(entry.value, dictionary, depth + 1); !status)
                return status;
        }
        return {};
    }
    }
    return {};
}

} // namespace

Result<Value> parsePropertyList(std::string_view xml) {
    pugi::xml_document document;
    // Whitespace-only text is content: the string " " must read back as " ".
    constexpr unsigned kOptions = pugi::parse_default | pugi::parse_ws_pcdata;
    // encoding_auto lets pugixml detect the document's encoding from its byte-order mark or
    // declaration.
    const pugi::xml_parse_result parsed =
        document.load_buffer(xml.data(), xml.size(), kOptions, pugi::encoding_auto);
    if (!parsed)
        return plistError(std::string("the property list is not well-formed XML (") + parsed.description() +
                          " at byte " + std::to_string(parsed.offset) + ")");
    // Read once more with the references as written, when there can be any (in any encoding, a "#"
    // byte stands in the document).
    if (xml.find('#') != std::string_view::npos) {
        pugi::xml_document written;
        CharacterZeroFinder finder;
        // When this second parse fails the check is skipped, since the first parse of the same
        // bytes already succeeded.
        if (written.load_buffer(xml.data(), xml.size(), kOptions & ~pugi::parse_escapes, pugi::encoding_auto))
            written.traverse(finder);
        if (finder.found)
            return plistError("a text of the property list refers to character 0, which XML holds nowhere");
    }
    const pugi::xml_node root = document.document_element();
    if (std::string_view(root.name()) != "plist")
        return plistError("the document's root is " + element(root.name()) + ", not <plist>");
    // Only the first element inside <plist> is read; any element after it is not looked at.
    pugi::xml_node top = root.first_child();
    while (top && top.type() != pugi::node_element)
        top = top.next_sibling();
    if (!top)
        return plistError("the property list is empty");
    return readNode(top, 0);
}

Result<std::string> toPropertyList(const Value& value) {
    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    pugi::xml_node root = document.append_child("plist");
    root.append_attribute("version") = "1.0";
    if (Status status = writeNode(value, root, 0); !status)
        return status.error();
    std::ostringstream out;
    // Saved as UTF-8 with tab indentation.
    document.save(out, "\t", pugi::format_default, pugi::encoding_utf8);
    // A reader turns a carriage return written as it is into a line feed, as XML asks; a character
    // reference keeps it. The writer puts carriage returns nowhere but in keys and strings.
    std::string text = out.str();
    std::string kept;
    kept.reserve(text.size());
    for (char c : text) {
        if (c == '\r')
            kept += "&#13;";
        else
            kept += c;
    }
    return kept;
}

} // namespace core
