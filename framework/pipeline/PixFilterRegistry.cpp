/*
 * Reads the catalogue of registered filter classes and judges configuration values against a
 * method. fits checks a value's form and the array length, refusal checks the numbers against the
 * method's range and then its own check, and describe writes the expected form in the words the
 * pipeline's refusals show, such as "float() from 1 to 8: passes". All three are static and depend
 * only on the Method passed in.
 */
#include "framework/pipeline/PixFilterRegistry.h"

#include <algorithm>
#include <sstream>

namespace zm {

// The map's comparator std::less<> is transparent, so a string_view is looked up without building
// a string; an unknown name gives null.
const PixFilterRegistry::FilterClass* PixFilterRegistry::filterClass(std::string_view name) const {
    const auto found = m_classes.find(name);
    return found == m_classes.end() ? nullptr : &found->second;
}

// The map is ordered by name, so the list comes out alphabetical.
std::vector<std::string> PixFilterRegistry::filterNames() const {
    std::vector<std::string> names;
    for (const auto& [name, filterClass] : m_classes)
        names.push_back(name);
    return names;
}

bool PixFilterRegistry::fits(const Method& method, const PixPipelineValue& value) {
    const auto all = [&value](PixPipelineValue::Kind kind) {
        return std::all_of(value.elements.begin(), value.elements.end(),
                           [kind](const PixPipelineValue& element) { return element.kind == kind; });
    };
    // Only arrays use this; a length of 0 accepts any number of elements, including none.
    const bool counted = method.length == 0 || value.elements.size() == method.length;
    switch (method.argument) {
    case Argument::None:
        return true;
    case Argument::Float:
        return value.kind == PixPipelineValue::Kind::Float;
    case Argument::Point:
        return value.kind == PixPipelineValue::Kind::Point;
    case Argument::String:
        return value.kind == PixPipelineValue::Kind::String;
    case Argument::FloatArray:
        return value.kind == PixPipelineValue::Kind::Array && all(PixPipelineValue::Kind::Float) && counted;
    case Argument::PointArray:
        return value.kind == PixPipelineValue::Kind::Array && all(PixPipelineValue::Kind::Point) && counted;
    }
    // Reached only for an Argument value outside the listed enumerators.
    return false;
}

namespace {

// Default stream formatting: 8 prints as "8" and 0.25 as "0.25", with no trailing zeros.
std::string number(float value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

} // namespace

// Collects the value's own number if it is a Float, plus every Float element; points and texts add
// nothing to be checked.
std::optional<std::string> PixFilterRegistry::refusal(const Method& method, const PixPipelineValue& value) {
    std::vector<float> numbers;
    if (value.kind == PixPipelineValue::Kind::Float)
        numbers.push_back(value.number);
    for (const PixPipelineValue& element : value.elements) {
        if (element.kind == PixPipelineValue::Kind::Float)
            numbers.push_back(element.number);
    }
    if (const std::optional<Range> range = method.taking.range) {
        for (const float one : numbers) {
            // Written negated so that NaN, which fails every comparison, is refused; float(9)
            // against 1 to 8 gives "9 is not from 1 to 8".
            if (!(one >= range->least && one <= range->most))
                return number(one) + " is not from " + number(range->least) + " to " + number(range->most);
        }
    }
    // The check runs only once every number is in range, and its answer is returned as it stands.
    if (method.taking.check)
        return method.taking.check(numbers);
    return std::nullopt;
}

std::string PixFilterRegistry::describe(const Method& method) {
    std::string text;
    // A length of 0 adds no count; a Rect setter, with length 4, reads "an array of 4 float()".
    const std::string count = method.length ? std::to_string(method.length) + " " : std::string();
    switch (method.argument) {
    case Argument::None:
        text = "no value";
        break;
    case Argument::Float:
        text = "float()";
        break;
    case Argument::Point:
        text = "CGPoint()";
        break;
    case Argument::String:
        text = "NSString()";
        break;
    case Argument::FloatArray:
        text = "an array of " + count + "float()";
        break;
    case Argument::PointArray:
        text = "an array of " + count + "CGPoint()";
        break;
    }
    // The range and meaning follow the form, as in "float() from 1 to 8: passes".
    if (method.taking.range)
        text += " from " + number(method.taking.range->least) + " to " + number(method.taking.range->most);
    if (!method.taking.meaning.empty())
        text += ": " + method.taking.meaning;
    return text;
}

} // namespace zm
