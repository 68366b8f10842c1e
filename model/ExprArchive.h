#pragma once

#include "model/Expr.h"
#include "platform/core/KeyedArchive.h"

#include <string>
#include <string_view>

namespace zm {

// An expression tree as a keyed archive: a property list holding each node under its class's keys
// ("coef", "var", "leftExpr", "numerator", "exprs", ...). Fails for a tree holding a node of another
// subsystem's class, or one nested too deep for the format.
core::Result<std::string> archiveExpr(const Expr& expr);

// The tree an archive holds, made of new nodes with new ids. A damaged archive (a value missing or of
// the wrong kind, a class the model does not have, a list of fewer than two members, an equation
// anywhere but at the root, a text or a depth the archiver could not have written) gives an error
// naming the damage.
core::Result<ExprPtr> unarchiveExpr(std::string_view archive);

} // namespace zm
