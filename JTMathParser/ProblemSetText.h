#pragma once

#include "model/Expr.h"

#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace zm {

// The text of a problem set's file: one problem per line in the problem's text form, each line ended
// by a line feed, UTF-8; no problems is no text.
//
// Reading takes a line feed, a carriage return or both as the end of a line (files written elsewhere),
// skips empty lines and reads every other line as an expression. A line that the model cannot hold as
// exactly what it says (one that does not read as an expression, a number past 32 bits, a U+0000, one
// too long to be read at all) becomes a single term named by the line, and is written back as it
// came: text written here reads back as the same problems, which write the same text.
//
// Some editors begin UTF-8 text with a byte-order mark: it is no part of the first problem, and a set
// found with one is written back with one (so is a set whose first problem begins with the mark's
// character, which would otherwise be read as the mark).
namespace ProblemSetText {

inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

struct Set {
    std::vector<ExprPtr> problems;
    bool byteOrderMark = false;
};

std::string write(const std::vector<ExprPtr>& problems, bool byteOrderMark = false);
// Null for bytes that are not UTF-8, which are not a problem set. Once `stop` is asked for, reading
// ends before the next line, and the set answered lacks the rest.
std::optional<Set> read(std::string_view bytes, const std::stop_token& stop = {});

} // namespace ProblemSetText

} // namespace zm
