#pragma once

#include "JTMathParser/JTExpression.h"
#include "model/Expr.h"

namespace zm {

// How a whole number past the model's 32 bits is taken: saturated at the limit, or as a tree the
// model cannot hold (null).
enum class NumberFit { Saturate, Exact };

// The game's expression tree for a parse tree, or null when the model cannot hold it exactly.
// Whole numbers become number terms (past the 32-bit limits as `fit` says, minus 2147483648 being
// within them and minus that again past them; a number with a fraction part gives null), variables
// terms, "coefvarterm(c, $x^e)" the term cx^e, "pow" of a term with no exponent and no sign or
// coefficient of its own in brackets, to a whole number, that term with the number as its exponent,
// "negate" and "subtract" negative terms (the model has no subtraction), "add", "multiply", "divide"
// and "l_eq" sums, products, quotients and equations; anything else, an equation anywhere but at the
// root, or a null anywhere below, gives null. Every call makes new nodes.
ExprPtr convertToZMExpr(const JTExpression& expression, NumberFit fit = NumberFit::Saturate);

// Whether a number literal lies within the model's 32 bits: up to 2147483647, and up to 2147483648
// when `negated` (a minus before it makes it the smallest number). A literal past the range of a
// decimal is past them.
bool literalWithinLimits(const JTNumber& number, bool negated = false);

} // namespace zm
