#pragma once

#include "framework/pipeline/PixFilterRegistry.h"
#include "platform/core/Result.h"
#include "platform/core/Value.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zm {

inline constexpr std::string_view kPixPipelineErrorDomain = "Pix.pipeline";
// What every refused configuration is reported with, before the reason.
inline constexpr std::string_view kPixPipelineParsingErrorMessage = "Sorry, a parsing error occurred.";

// One method call of a configured filter: a setter with its value, or an action without one.
struct PixPipelineAttribute {
    std::string selector;
    std::optional<PixPipelineValue> value;
};

// One filter of a configuration: its class name, the initialiser it is made by (none: the plain one),
// and its other method calls, in their order.
struct PixPipelineFilterDescription {
    std::string filterName;
    std::optional<PixPipelineAttribute> initialiser;
    std::vector<PixPipelineAttribute> attributes;
};

// The longest typed text a configuration may hold: past a path or a number by far.
inline constexpr std::size_t kPixPipelineMostValueBytes = std::size_t{64} << 10;

// The most filters a configuration may list: each is a GL program and framebuffers of the picture's size.
inline constexpr std::size_t kPixPipelineMostFilters = 100;

// Reads a pipeline configuration: a dictionary whose "Filters" array lists the filters in chain order,
// each a dictionary with its class name under "FilterName" and, under "Attributes", method names
// mapped to values. A value is a typed text, float(number), CGPoint(x, y) or NSString(text), or an
// array of them (a text in an array is dropped). A number is the leading number of its text, 0 when
// there is none. A text ends at its first comma.
//
// Every name must be one of the registry's, every value must fit its method and lie in its range, a
// filter has at most one initialiser, and there are at most kPixPipelineMostFilters; anything else refuses
// the whole configuration with an error of kPixPipelineErrorDomain whose description is the parsing
// error message and the reason. Nothing is made: reading needs no GL.
core::Result<std::vector<PixPipelineFilterDescription>>
readPixPipelineConfiguration(const core::Value& configuration, const PixFilterRegistry& registry);

// The most bytes a configuration file may hold: far past any list of kPixPipelineMostFilters filters.
inline constexpr std::size_t kPixPipelineMostFileBytes = std::size_t{64} << 20;
// The code of the error for a configuration file that cannot be opened or read.
inline constexpr long kPixPipelineUnreadableFile = 2;

// The configuration dictionary of a property-list file. A file that cannot be opened or read (missing,
// no regular file, larger than kPixPipelineMostFileBytes) is refused with an error of
// kPixPipelineErrorDomain and code kPixPipelineUnreadableFile that says so; one that is no property list
// with the parsing error message.
core::Result<core::Value> readPixPipelineConfigurationFile(const std::filesystem::path& configurationFile);

// One typed text, or an array of them.
core::Result<PixPipelineValue> readPixPipelineValue(const core::Value& value);

} // namespace zm
