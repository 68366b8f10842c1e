/*
 * Turns a parsed property list into checked filter descriptions, and loads such a property list
 * from a file. readPixPipelineConfiguration walks the "Filters" array, looks each filter name and
 * attribute selector up in the registry, and reads each attribute value through
 * readPixPipelineValue, which matches typed texts against one shared regular expression. Any
 * failure returns at once with a refusal error, so a result either describes every listed filter
 * or none. The compiled expression is the only state kept between calls.
 */
#include "framework/pipeline/PixPipelineConfiguration.h"

#include "platform/core/Files.h"
#include "platform/core/PropertyList.h"
#include "platform/core/QuotedText.h"
#include "platform/core/Regex.h"

#include <charconv>
#include <cmath>

namespace zm {

namespace {

// Every refusal carries code 1 in the pipeline domain (unreadable files use
// kPixPipelineUnreadableFile instead), and its description is the fixed parsing message, a blank,
// then the reason.
core::Error refusal(const std::string& reason) {
    return core::Error{std::string(kPixPipelineErrorDomain), 1,
                       std::string(kPixPipelineParsingErrorMessage) + " " + reason, {}};
}

// The leading number of a text, after blanks and a plus sign; 0 when there is none, or when it is not
// a finite float.
float leadingNumber(std::string_view text) {
    // std::from_chars accepts neither leading blanks nor a plus sign, so both are stripped here
    // first. Example: " +2.5px" reads 2.5 and the trailing text is ignored; "abc", "inf" or
    // "1e999" (out of range for float) all give 0.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n'))
        text.remove_prefix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    float number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    (void)end;
    return error == std::errc{} && std::isfinite(number) ? number : 0;
}

const core::Regex& typedTextExpression() {
    // Compiled once on first use. Group 1 is the type, group 2 the first value, group 3 a value
    // after a comma. Group 2 is lazy, so it stops at the first comma after which the rest can
    // still reach a closing bracket: "CGPoint(1, 2)" gives "1" and "2", and "NSString(a,b)" keeps
    // only "a".
    static const core::Regex expression =
        core::Regex::make(R"((float|CGPoint|NSString)\((.*?)(?:,\s*(.*?))*\))").value();
    return expression;
}

// A typed text: its type and the values inside its brackets.
core::Result<PixPipelineValue> readTypedText(std::string_view text) {
    // The length is checked before matching, so the expression never runs over an oversized text.
    if (text.size() > kPixPipelineMostValueBytes)
        return refusal(core::quotedText(text) + " is longer than any value a filter takes (" +
                       std::to_string(kPixPipelineMostValueBytes) + " bytes).");
    const auto match = typedTextExpression().firstMatch(text);
    // No match leaves the type empty, which falls through to the refusal below, so match is only
    // dereferenced in branches where it exists.
    const std::string_view type = match ? match->group(text, 1) : std::string_view{};
    PixPipelineValue value;
    if (type == "float") {
        value.kind = PixPipelineValue::Kind::Float;
        value.number = leadingNumber(match->group(text, 2));
    } else if (type == "CGPoint") {
        value.kind = PixPipelineValue::Kind::Point;
        value.point = {leadingNumber(match->group(text, 2)), leadingNumber(match->group(text, 3))};
    } else if (type == "NSString") {
        value.kind = PixPipelineValue::Kind::String;
        value.text = std::string(match->group(text, 2));
    } else {
        return refusal(core::quotedText(text) + " is not a float(), CGPoint() or NSString() value.");
    }
    return value;
}

// A value as the configuration gives it, for saying why it does not fit.
std::string whatIsGiven(const core::Value& given, const PixPipelineValue& read) {
    if (const std::string* text = given.asString())
        return core::quotedText(*text);
    // The count is of the elements kept after typed texts of NSString were dropped: ["float(1)",
    // "NSString(a)"] is described as "an array of 1 values".
    return "an array of " + std::to_string(read.elements.size()) + " values";
}

} // namespace

core::Result<core::Value> readPixPipelineConfigurationFile(const std::filesystem::path& configurationFile) {
    // The read is capped at kPixPipelineMostFileBytes; a failure is reported with fileErrorText
    // rather than the parsing message.
    const auto text = core::readRegularFile(configurationFile, kPixPipelineMostFileBytes);
    if (!text)
        return core::Error{std::string(kPixPipelineErrorDomain),
                           kPixPipelineUnreadableFile,
                           core::fileErrorText(text.error()),
                           {}};
    auto configuration = core::parsePropertyList(text.value());
    if (!configuration)
        return refusal(core::quotedText(configurationFile.string()) +
                       " is not a property list: " + configuration.error().description);
    return std::move(configuration).value();
}

core::Result<PixPipelineValue> readPixPipelineValue(const core::Value& value) {
    if (const std::string* text = value.asString())
        return readTypedText(*text);
    const core::Array* array = value.asArray();
    if (!array)
        return refusal("A value is neither a typed text nor an array of them.");
    PixPipelineValue list;
    list.kind = PixPipelineValue::Kind::Array;
    // Only one level is read: an array inside an array is refused. An error from readTypedText is
    // passed on unchanged, since it already is a refusal.
    for (const core::Value& element : *array) {
        const std::string* text = element.asString();
        if (!text)
            return refusal("An array holds a value that is not a typed text.");
        auto read = readTypedText(*text);
        if (!read)
            return read.error();
        if (read.value().kind != PixPipelineValue::Kind::String)
            list.elements.push_back(std::move(read.value()));
    }
    return list;
}

core::Result<std::vector<PixPipelineFilterDescription>>
readPixPipelineConfiguration(const core::Value& configuration, const PixFilterRegistry& registry) {
    const core::Value* filters = configuration.find("Filters");
    if (!filters || !filters->asArray())
        return refusal("The configuration has no \"Filters\" array.");

    // Counted before any filter is read, so an oversized list is refused without looking at its
    // filters.
    if (filters->asArray()->size() > kPixPipelineMostFilters)
        return refusal("The configuration lists " + std::to_string(filters->asArray()->size()) +
                       " filters; a pipeline holds at most " + std::to_string(kPixPipelineMostFilters) + ".");

    std::vector<PixPipelineFilterDescription> descriptions;
    for (const core::Value& element : *filters->asArray()) {
        // Any failing filter returns at once, so descriptions.size() counts the filters before
        // this one and the first is called "Filter 1".
        const std::string place = "Filter " + std::to_string(descriptions.size() + 1);
        if (!element.asDictionary())
            return refusal(place + " is not a dictionary.");
        const core::Value* filterName = element.find("FilterName");
        if (!filterName || !filterName->asString())
            return refusal(place + " has no \"FilterName\".");
        const PixFilterRegistry::FilterClass* filterClass = registry.filterClass(*filterName->asString());
        if (!filterClass)
            return refusal("There is no filter named " + core::quotedText(*filterName->asString()) + ".");

        PixPipelineFilterDescription description{*filterName->asString(), std::nullopt, {}};
        if (const core::Value* attributes = element.find("Attributes")) {
            if (!attributes->asDictionary())
                return refusal("The attributes of " + description.filterName + " are not a dictionary.");
            // Attributes are read in the dictionary's entry order, and an unknown selector refuses
            // the whole configuration.
            for (const auto& [selector, value] : attributes->asDictionary()->entries()) {
                const auto found = filterClass->methods.find(selector);
                if (found == filterClass->methods.end())
                    return refusal(description.filterName + " has no method " + core::quotedText(selector) +
                                   ".");
                const PixFilterRegistry::Method& method = found->second;
                PixPipelineAttribute attribute{selector, std::nullopt};
                // An action takes nothing, and its value is not read.
                if (method.argument != PixFilterRegistry::Argument::None) {
                    auto read = readPixPipelineValue(value);
                    if (!read)
                        return read.error();
                    const std::string takes = selector + " of " + description.filterName + " takes " +
                                              PixFilterRegistry::describe(method);
                    // The value's shape is checked first; only a value that fits is then asked for
                    // a range refusal, whose reason is appended after the method description.
                    if (!PixFilterRegistry::fits(method, read.value()))
                        return refusal(takes + ", not " + whatIsGiven(value, read.value()) + ".");
                    if (const auto why = PixFilterRegistry::refusal(method, read.value()))
                        return refusal(takes + "; " + *why + ".");
                    attribute.value = std::move(read.value());
                }
                // A method that makes the filter becomes its initialiser; a second one refuses the
                // configuration, naming both selectors.
                if (!method.make) {
                    description.attributes.push_back(std::move(attribute));
                } else if (description.initialiser) {
                    return refusal(description.filterName + " is made by " + description.initialiser->selector +
                                   " or " + selector + ", not both.");
                } else {
                    description.initialiser = std::move(attribute);
                }
            }
        }
        descriptions.push_back(std::move(description));
    }
    return descriptions;
}

} // namespace zm
