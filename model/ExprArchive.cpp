/*
 * Keyed archiving for the model's node classes. Each class's `encodeWithCoder` writes its keys,
 * and its `initWithCoder` decodes those keys and builds the node through the class's factory. The
 * shared helpers decode children through the class table and refuse an equation anywhere below the
 * root. Decoding stops at the first failure and passes that error on unchanged.
 */
#include "model/ExprArchive.h"

#include "model/ExprEquation.h"
#include "model/ExprProduct.h"
#include "model/ExprQuotient.h"
#include "model/ExprSoloist.h"
#include "model/ExprSum.h"

#include <algorithm>

namespace zm {

namespace {

// Used by both two-sided classes; only the keys differ between equation and quotient.
void encodeSides(const ExprBinary& node, core::KeyedArchiver& coder, std::string_view firstKey,
                 std::string_view secondKey) {
    coder.encodeObject<Expr>(firstKey, node.firstExpr().get());
    coder.encodeObject<Expr>(secondKey, node.secondExpr().get());
}

// An equation is the whole of a problem: the text reader makes one only at the root of a tree, and the
// rules take every equation for the root.
core::Error equationWithin(std::string_view key) {
    return core::KeyedDecoder::damaged("\"" + std::string(key) +
                                       "\" holds an equation, which stands only at the root");
}

// The child is decoded through the class table; a child that is exactly an equation becomes an
// error.
core::Result<ExprPtr> decodeChild(const core::KeyedUnarchiver<Expr>& coder, std::string_view key) {
    core::Result<ExprPtr> child = coder.decodeObject(key);
    if (child && isExactly<ExprEquation>(*child))
        return equationWithin(key);
    return child;
}

template <class Make>
core::Result<ExprPtr> decodeSides(const core::KeyedUnarchiver<Expr>& coder, std::string_view firstKey,
                                  std::string_view secondKey, Make make) {
    // The second side is read only after the first succeeds, so the first error found is the one
    // reported.
    core::Result<ExprPtr> first = decodeChild(coder, firstKey);
    if (!first)
        return first;
    core::Result<ExprPtr> second = decodeChild(coder, secondKey);
    if (!second)
        return second;
    // `make` is the class's two-argument factory, such as `equationWithLeft`.
    return ExprPtr(make(*first, *second));
}

template <class Make>
core::Result<ExprPtr> decodeMembers(const core::KeyedUnarchiver<Expr>& coder, Make make) {
    constexpr std::string_view kKey = "exprs";
    // Both sums and products keep their members under this one key.
    core::Result<std::vector<ExprPtr>> members = coder.decodeObjects(kKey);
    if (!members)
        return members.error();
    if (std::any_of(members->begin(), members->end(),
                    [](const ExprPtr& member) { return isExactly<ExprEquation>(member); }))
        return equationWithin(kKey);
    // Null for fewer than two members, which the unarchiver reports as a refusal.
    return ExprPtr(make(*members));
}

// Built once on first use; a class name missing from it, such as ExprList, fails to decode.
const core::KeyedArchiveClasses<Expr>& exprClasses() {
    static const core::KeyedArchiveClasses<Expr> classes{
        {"ExprSoloist", ExprSoloist::initWithCoder},   {"ExprEquation", ExprEquation::initWithCoder},
        {"ExprQuotient", ExprQuotient::initWithCoder}, {"ExprSum", ExprSum::initWithCoder},
        {"ExprProduct", ExprProduct::initWithCoder},
    };
    return classes;
}

} // namespace

// All three keys are written, the exponent even when it is 1.
void ExprSoloist::encodeWithCoder(core::KeyedArchiver& coder) const {
    coder.encodeInt("coef", coef());
    coder.encodeString("var", var());
    coder.encodeInt("exponent", exponent());
}

core::Result<ExprPtr> ExprSoloist::initWithCoder(const core::KeyedUnarchiver<Expr>& coder) {
    core::Result<int32_t> coef = coder.decodeInt32("coef");
    if (!coef)
        return coef.error();
    core::Result<std::string> var = coder.decodeString("var");
    if (!var)
        return var.error();
    // A missing exponent means 1; one that is present but does not decode as a 32-bit integer is
    // an error.
    int32_t exponent = 1;
    if (coder.containsValue("exponent")) {
        core::Result<int32_t> stored = coder.decodeInt32("exponent");
        if (!stored)
            return stored.error();
        exponent = *stored;
    }
    return ExprPtr(soloWithCoef(*coef, std::move(var).value(), exponent));
}

void ExprEquation::encodeWithCoder(core::KeyedArchiver& coder) const {
    encodeSides(*this, coder, "leftExpr", "rightExpr");
}

core::Result<ExprPtr> ExprEquation::initWithCoder(const core::KeyedUnarchiver<Expr>& coder) {
    return decodeSides(coder, "leftExpr", "rightExpr", equationWithLeft);
}

void ExprQuotient::encodeWithCoder(core::KeyedArchiver& coder) const {
    encodeSides(*this, coder, "numerator", "denominator");
}

core::Result<ExprPtr> ExprQuotient::initWithCoder(const core::KeyedUnarchiver<Expr>& coder) {
    return decodeSides(coder, "numerator", "denominator", quotientWithNumer);
}

// One encoder for lists; the readers for ExprSum and ExprProduct both read this key.
void ExprList::encodeWithCoder(core::KeyedArchiver& coder) const {
    coder.encodeObjects<Expr>("exprs", exprs());
}

core::Result<ExprPtr> ExprSum::initWithCoder(const core::KeyedUnarchiver<Expr>& coder) {
    return decodeMembers(coder, sumWithArray);
}

core::Result<ExprPtr> ExprProduct::initWithCoder(const core::KeyedUnarchiver<Expr>& coder) {
    return decodeMembers(coder, productWithArray);
}

// Archives `expr` as the root object.
core::Result<std::string> archiveExpr(const Expr& expr) {
    return core::KeyedArchiver::archivedDataWithRootObject(expr);
}

// Decodes with the table above, so only the five listed classes can come back.
core::Result<ExprPtr> unarchiveExpr(std::string_view archive) {
    return core::KeyedUnarchiver<Expr>::unarchiveObjectWithData(archive, exprClasses());
}

} // namespace zm
