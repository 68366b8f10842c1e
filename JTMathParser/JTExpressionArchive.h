#pragma once

#include "JTMathParser/JTExpression.h"
#include "platform/core/KeyedArchive.h"

#include <string>
#include <string_view>

namespace zm {

// A parse tree as a keyed archive: a property list holding each node under its class's keys. A
// decimal number is kept as its exact text, other numbers as property-list numbers of their kind.
// Fails for a tree nested too deep for the format.
core::Result<std::string> archiveJTExpression(const JTExpression& expression);

// The parse tree an archive holds. A damaged archive (a value missing or of the wrong kind, a class
// the parser does not have, an empty variable name) gives an error naming the damage.
core::Result<JTExpressionPtr> unarchiveJTExpression(std::string_view archive);

} // namespace zm
