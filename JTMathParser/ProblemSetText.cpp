#include "JTMathParser/ProblemSetText.h"

#include "JTMathParser/ExprTextReader.h"
#include "model/ExprSoloist.h"
#include "platform/core/Encoding.h"

#include <algorithm>

namespace zm::ProblemSetText {

std::string write(const std::vector<ExprPtr>& problems, bool byteOrderMark) {
    std::string text;
    for (const ExprPtr& problem : problems) {
        text += problem->description();
        text += '\n';
    }
    // A first problem that begins with the mark's character keeps it only behind a mark: read without
    // one, the character would be taken for the mark.
    if (byteOrderMark || text.starts_with(kByteOrderMark))
        text.insert(0, kByteOrderMark);
    return text;
}

std::optional<Set> read(std::string_view bytes, const std::stop_token& stop) {
    if (!core::isValidUtf8(bytes))
        return std::nullopt;
    Set set;
    set.byteOrderMark = bytes.starts_with(kByteOrderMark);
    if (set.byteOrderMark)
        bytes.remove_prefix(kByteOrderMark.size());
    std::vector<ExprPtr>& problems = set.problems;
    while (!bytes.empty() && !stop.stop_requested()) {
        const size_t end = std::min(bytes.find_first_of("\r\n"), bytes.size());
        if (const std::string_view line = bytes.substr(0, end); !line.empty()) {
            ExprPtr problem = ExprTextReader::parseExactly(line);
            problems.push_back(problem ? std::move(problem) : ExprSoloist::soloWithCoef(1, std::string(line)));
        }
        // A carriage return and a line feed after it end one line, not two (an empty one between).
        const bool crlf = bytes.substr(end).starts_with("\r\n");
        bytes.remove_prefix(std::min(end + (crlf ? 2 : 1), bytes.size()));
    }
    return set;
}

} // namespace zm::ProblemSetText
