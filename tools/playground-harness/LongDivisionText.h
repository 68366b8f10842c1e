#pragma once

#include "longdivision/model/ExprLongDivision.h"
#include "platform/core/Result.h"

#include <string_view>

namespace zm {

// Reads a long division from the harness's command line: the text form "D)N[ PATTERN]", whose numbers
// may carry a decimal point ("12.5)7.5"), read as the numbers' dot positions. Anything the model
// refuses, a point that a digit row cannot show (0.05: a zero right after the point), or a dividend
// that the divisor's point, moved away, would take beyond 64 bits is an error that says why: every
// division read can be worked to its end.
core::Result<std::shared_ptr<ExprLongDivision>> readLongDivisionArgument(std::string_view text);

} // namespace zm
