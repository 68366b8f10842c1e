#pragma once

#include "model/Expr.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zm {

// The text of a problem set's file: one problem per line in the problem's text form, each line ended
// by a line feed, UTF-8 without a byte-order mark; no problems is no text.
//
// Reading takes a line feed, a carriage return or both as the end of a line (files written elsewhere),
// skips empty lines and reads every other line as an expression. A line that the model cannot hold as
// exactly what it says (one that does not read as an expression, a number past 32 bits, a U+0000)
// becomes a single term named by the line, and is written back as it came: text written here reads
// back as the same problems, which write the same text.
namespace ProblemSetText {

std::string write(const std::vector<ExprPtr>& problems);
// Null for bytes that are not UTF-8, which are not a problem set.
std::optional<std::vector<ExprPtr>> read(std::string_view bytes);

} // namespace ProblemSetText

} // namespace zm
