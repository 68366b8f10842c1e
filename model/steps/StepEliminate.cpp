/*
 * Builds and applies two cancelling steps on terms inside one fraction. StepEliminate takes one
 * term above the bar and one below it, either of which may be a factor of a product. Its
 * constructor and calcResults decide whether the two cancel. applyToExpr then turns them into 1,
 * removes both, drops a 1, or turns a -1 denominator into a sign. StepEliminateQuick instead
 * rewrites two soloist terms as products sharing the largest common factor found among their
 * factor pairs. It works on copies of their magnitudes and puts signs and variables back
 * afterwards. Both re-target by expression id.
 */
#include "model/steps/StepEliminate.h"

#include "model/ExprProduct.h"
#include "model/ExprQuotient.h"
#include "model/ExprSoloist.h"
#include "model/Int32.h"
#include "model/Recording.h"
#include "model/steps/StepText.h"

#include <optional>
#include <tuple>

namespace zm {

namespace {

bool isNumber(const ExprSoloist& term, int32_t value) {
    return term.varIsNum() && term.coef() == value;
}

// Compares by equivalence to a plain number term, so it works on any expression, not only
// soloists.
bool equivalentToNumber(const ExprPtr& expr, int32_t value) {
    return expr->isEquivalent(*ExprSoloist::soloWithCoef(value));
}

// The term is recorded as condemned at its own place.
void condemnInPlace(TransitionRecord* bag, const ExprPtr& expr) {
    recordCondemned(bag, expr, expr);
}

} // namespace

// The fraction governing expr: its parent when that is exactly a quotient, else its grandparent
// when the parent is exactly a product. Anything deeper gives null.
std::shared_ptr<ExprQuotient> StepEliminate::correctAncestor(const ExprPtr& expr) {
    if (!expr)
        return nullptr;
    const ExprPtr parent = expr->exprParent();
    if (auto fraction = asExactly<ExprQuotient>(parent))
        return fraction;
    if (isExactly<ExprProduct>(parent))
        return asExactly<ExprQuotient>(parent->exprParent());
    return nullptr;
}

StepEliminate::StepEliminate(std::vector<ExprPtr> givenExprs)
    : m_givenExprs(std::move(givenExprs)) {
    // Any early return below skips calcResults, so m_valid keeps its initial value and
    // stepEliminateWithExprs answers null.
    if (m_givenExprs.size() != 2 || !m_givenExprs[0] || !m_givenExprs[1])
        return;
    const ExprPtr& g = m_givenExprs.front();
    const ExprPtr& h = m_givenExprs.back();
    // A coarse filter that calcResults refines. For 1 over 5 it passes because the numerator is 1,
    // but calcResults then finds the coefficients 1 and 5 differ.
    const bool gate = g->isEquivalent(*h) || equivalentToNumber(g, -1) || equivalentToNumber(h, -1) ||
                      equivalentToNumber(g, 1) || equivalentToNumber(h, 1) || ExprSoloist::isZero(g.get());
    if (!gate)
        return;
    auto fraction = correctAncestor(g);
    // Both terms must sit under the same fraction, directly or as factors of a product.
    if (!fraction || fraction != correctAncestor(h))
        return;
    m_ancestor = fraction;
    const ExprPtr& top = fraction->firstExpr();
    const ExprPtr& bottom = fraction->secondExpr();
    ExprPtr numerator, denominator;
    // hasExpr settles which term lies above the bar, so the order of givenExprs does not matter.
    // Two terms on the same side are rejected.
    if (top->hasExpr(g.get()) && bottom->hasExpr(h.get())) {
        numerator = g;
        denominator = h;
    } else if (top->hasExpr(h.get()) && bottom->hasExpr(g.get())) {
        numerator = h;
        denominator = g;
    } else {
        return;
    }
    auto numeratorTerm = asExactly<ExprSoloist>(numerator);
    auto denominatorTerm = asExactly<ExprSoloist>(denominator);
    // The soloist rules in calcResults apply only when both are soloists; a mixed pair is handled
    // as non-soloists.
    if (numeratorTerm && denominatorTerm) {
        m_numerWinner = numeratorTerm;
        m_denomWinner = denominatorTerm;
    } else {
        m_numerNonSolo = numerator;
        m_denomNonSolo = denominator;
    }
    calcResults();
}

std::shared_ptr<StepEliminate> StepEliminate::stepEliminateWithExprs(std::vector<ExprPtr> exprs) {
    auto step = std::make_shared<StepEliminate>(std::move(exprs));
    return step->isValid() ? step : nullptr;
}

void StepEliminate::calcResults() {
    m_valid = true;
    if (m_numerNonSolo) {
        // Non-soloists cancel only when equivalent, over 1 or -1, or with a zero numerator.
        m_valid = m_numerNonSolo->isEquivalent(*m_denomNonSolo) ||
                  ExprSoloist::isPositiveOne(m_denomNonSolo.get()) ||
                  ExprSoloist::isNegativeOne(m_denomNonSolo.get()) ||
                  ExprSoloist::isZero(m_numerNonSolo.get());
        return;
    }
    const ExprSoloist& n = *m_numerWinner;
    const ExprSoloist& d = *m_denomWinner;
    // Over a lone -1 any other numerator is valid, since it becomes a sign; -1 over -1 falls
    // through and passes by equality.
    if (isNumber(d, -1) && !isNumber(n, -1))
        return;
    // A zero numerator or a denominator of 1 is valid whatever the other term.
    if (n.coef() == 0 || isNumber(d, 1))
        return;
    // Otherwise the terms must match in coefficient, variable and exponent: 3x over 3x passes, 3x
    // over 6x does not.
    m_valid = n.coef() == d.coef() && n.var() == d.var() && n.exponent() == d.exponent();
}

ExprPtr StepEliminate::numerator() const {
    return m_numerWinner ? m_numerWinner : m_numerNonSolo;
}

ExprPtr StepEliminate::denominator() const {
    return m_denomWinner ? m_denomWinner : m_denomNonSolo;
}

ExprPtr StepEliminate::applyToExpr(const ExprPtr& root, TransitionRecord* bag) {
    const ExprPtr n = numerator();
    const ExprPtr d = denominator();
    // An invalid or incomplete step leaves the tree untouched.
    if (!root || !m_valid || !n || !d)
        return root;
    const ExprPtr numeratorParent = n->exprParent();
    const ExprPtr denominatorParent = d->exprParent();
    const bool dIsOne = ExprSoloist::isPositiveOne(d.get());
    const bool dIsMinusOne = ExprSoloist::isNegativeOne(d.get());
    const bool bothMinusOne = dIsMinusOne && ExprSoloist::isNegativeOne(n.get());
    // Tree edits may answer null; the root passed in then stands as the result.
    auto orRoot = [&](const ExprPtr& top) { return top ? top : root; };

    // 0 over anything: the zero takes the whole fraction's place.
    if (ExprSoloist::isZero(n.get()))
        return orRoot(root->replaceExpr(m_ancestor, n, bag));

    // The terms lie on opposite sides, so equal parents means both are the fraction's direct
    // sides, and x over x becomes 1. A 1 or a lone -1 below the bar goes to the cases below,
    // except -1 over -1.
    if (numeratorParent == denominatorParent && ((!dIsOne && !dIsMinusOne) || bothMinusOne)) {
        auto one = ExprSoloist::soloWithCoef(1);
        recordPosition(bag, one, n);
        ExprPtr result = root->replaceExpr(numeratorParent, one, bag);
        condemnInPlace(bag, n);
        condemnInPlace(bag, d);
        return orRoot(result);
    }
    if (!dIsMinusOne || bothMinusOne) {
        // Over 1, only the 1 is removed, and only it is condemned.
        if (dIsOne) {
            ExprPtr result = root->killExpr(d, bag);
            condemnInPlace(bag, d);
            return orRoot(result);
        }
        ExprPtr result;
        // The whole numerator against a factor of the denominator's product: x over x·y keeps a 1
        // above the bar, giving 1 over y.
        if (denominatorParent && denominatorParent->exprParent() == numeratorParent) {
            auto one = ExprSoloist::soloWithCoef(1);
            recordPosition(bag, one, n);
            ExprPtr replaced = root->replaceExpr(n, one, bag);
            result = replaced ? replaced->killExpr(d, bag) : nullptr;
        } else {
            // Otherwise both are removed from their sides, as in 2·x over x·y.
            ExprPtr killed = root->killExpr(n, bag);
            result = killed ? killed->killExpr(d, bag) : nullptr;
        }
        condemnInPlace(bag, n);
        condemnInPlace(bag, d);
        return orRoot(result);
    }
    // The denominator is -1: it moves into the numerator as a sign.
    if (m_numerWinner) {
        // A soloist numerator is negated in place of the -1, so 7 over -1 becomes -7.
        ExprPtr negative = m_numerWinner->getNegativeWithBaggage(bag);
        // The negative may not exist, as for -2147483648 over -1; both terms are then failed and
        // the tree kept.
        if (!negative) {
            recordFail(bag, n);
            recordFail(bag, d);
            return root;
        }
        // The -1 is removed first, then the numerator is replaced on the tree that removal
        // answered.
        ExprPtr killed = orRoot(root->killExpr(d, bag));
        ExprPtr result = killed->replaceExpr(n, negative, bag);
        condemnInPlace(bag, n);
        condemnInPlace(bag, d);
        return orRoot(result);
    }
    if (numeratorParent == denominatorParent) {
        // A whole numerator over a whole -1: the signed numerator takes the fraction's place at once.
        // Killing the -1 first would hand the numerator to the fraction's parent, where a sum in a sum
        // (or a product in a product) dissolves into its members and leaves the sign nothing to stand on.
        ExprPtr signed_ = n->insertExpr(d, bag, ArithmeticTypeMultiply, 0);
        return signed_ ? orRoot(root->replaceExpr(m_ancestor, signed_, bag)) : root;
    }
    ExprPtr killed = orRoot(root->killExpr(d, bag));
    ExprPtr signed_ = n->insertExpr(d, bag, ArithmeticTypeMultiply, 0);
    // A non-soloist numerator factor takes the -1 as its first factor after the -1 leaves the
    // denominator; if that insertion fails, the removal alone stands.
    return signed_ ? orRoot(killed->replaceExpr(n, signed_, bag)) : killed;
}

// Each given term must be found by id in root; the constructor then redoes every check on the new
// tree.
StepPtr StepEliminate::remakeStepFromExprIDsUsingExpr(const ExprPtr& root) const {
    if (!root)
        return nullptr;
    std::vector<ExprPtr> found;
    for (const ExprPtr& given : m_givenExprs) {
        ExprPtr counterpart = given ? root->getExprWithId(given->exprId()) : nullptr;
        if (!counterpart)
            return nullptr;
        found.push_back(counterpart);
    }
    return std::make_shared<StepEliminate>(std::move(found));
}

std::string StepEliminate::description() const {
    return stepText("stepEliminate", {m_numerWinner, m_denomWinner});
}

ExprPtr commonFactorOfPairs(const ExprProduct& p, const ExprProduct& q) {
    // Only two-factor products are compared.
    if (p.exprs().size() != 2 || q.exprs().size() != 2)
        return nullptr;
    const ExprPtr &p0 = p.exprs()[0], &p1 = p.exprs()[1];
    const ExprPtr &q0 = q.exprs()[0], &q1 = q.exprs()[1];
    // The first factor of p is checked against both of q's, then the second; a factor of +1 is
    // never common. With p = 2·3 and q = 3·3, p0 fails and p1 matches, giving p's 3.
    if (!ExprSoloist::isPositiveOne(p0.get()) && (p0->isEquivalent(*q0) || p0->isEquivalent(*q1)))
        return p0;
    if (!ExprSoloist::isPositiveOne(p1.get()) && (p1->isEquivalent(*q1) || p1->isEquivalent(*q0)))
        return p1;
    return nullptr;
}

ExprPtr findOrCopyWithIds(const Expr& root, const ExprPtr& expr) {
    if (!expr)
        return nullptr;
    // A node already in root is reused. A replacement not in it is copied with its ids, so each
    // remade step holds a node of its own.
    if (ExprPtr found = root.getExprWithId(expr->exprId()))
        return found;
    ExprPtr copy = expr->copy();
    if (copy)
        copy->deepCopyExprIDsFromExpr(*expr);
    return copy;
}

StepEliminateQuick::StepEliminateQuick(std::shared_ptr<ExprSoloist> firstDeath, ExprPtr firstReplacement,
                                       std::shared_ptr<ExprSoloist> secondDeath, ExprPtr secondReplacement)
    : m_firstDeath(std::move(firstDeath))
    , m_firstReplacement(std::move(firstReplacement))
    , m_secondDeath(std::move(secondDeath))
    , m_secondReplacement(std::move(secondReplacement)) {}

namespace {

// A working copy of a term for finding common factors: its magnitude, and a number when the two
// terms' variables differ (the variable, with its exponent, goes back on the cofactor afterwards).
struct Working {
    std::shared_ptr<ExprSoloist> copy;
    bool negative = false;
    bool strippedVariable = false;
};

// None for a coefficient whose magnitude 32 bits cannot hold (-2147483648).
std::optional<Working> workingCopy(const ExprSoloist& term, bool stripVariable) {
    // Works on a copy, so the sign and variable edits below never touch the tree.
    Working working{std::static_pointer_cast<ExprSoloist>(term.copy())};
    working.negative = term.coef() < 0;
    if (working.negative) {
        const std::optional<int32_t> magnitude = checkedNeg(term.coef());
        if (!magnitude)
            return std::nullopt;
        working.copy->setCoef(*magnitude);
    }
    // Stripped only when asked and when the term has a variable; the exponent resets to 1 so the
    // copy is a plain number.
    if (stripVariable && term.varIsNotNum()) {
        working.strippedVariable = true;
        working.copy->setVar(kNumVar);
        working.copy->setExponent(1);
    }
    return working;
}

// The factor of `pair` other than `common`, or null when `common` is neither.
std::shared_ptr<ExprSoloist> cofactor(const ExprProduct& pair, const Expr& common) {
    // Compared by equivalence; when both factors equal common, the back one is answered.
    if (common.isEquivalent(*pair.exprs().front()))
        return asExactly<ExprSoloist>(pair.exprs().back());
    if (common.isEquivalent(*pair.exprs().back()))
        return asExactly<ExprSoloist>(pair.exprs().front());
    return nullptr;
}

ExprPtr quickReplacement(const std::shared_ptr<ExprSoloist>& death,
                         const std::shared_ptr<ExprSoloist>& cofactorTerm,
                         const std::shared_ptr<ExprSoloist>& best) {
    // A term that already is the common factor and sits in a denominator is kept as it is rather
    // than becoming a product.
    if (death->isEquivalent(*best) && ExprQuotient::isExprInDenom(death.get()))
        return death;
    // The cofactor goes first and best is copied, so the two replacements never share a node.
    return ExprProduct::productWithArray({cofactorTerm, best->copy()});
}

} // namespace

std::shared_ptr<StepEliminateQuick>
StepEliminateQuick::stepEliminateQuickFromExprs(const std::vector<ExprPtr>& exprs) {
    if (exprs.size() != 2)
        return nullptr;
    auto a = asExactly<ExprSoloist>(exprs.front());
    auto c = asExactly<ExprSoloist>(exprs.back());
    // Two equivalent terms are StepEliminate's case, not a split.
    if (!a || !c || a->isEquivalent(*c))
        return nullptr;
    auto fraction = StepEliminate::correctAncestor(a);
    if (!fraction || fraction != StepEliminate::correctAncestor(c))
        return nullptr;

    // With equal names the variables stay on the copies and take part in the factor search.
    const bool namesDiffer = a->var() != c->var();
    const std::optional<Working> workingA = workingCopy(*a, namesDiffer);
    const std::optional<Working> workingC = workingCopy(*c, namesDiffer);
    if (!workingA || !workingC)
        return nullptr;
    const Working& wa = *workingA;
    const Working& wc = *workingC;
    // -n over n is -1 over 1; side by side, as factors of one product, the two are not, and the
    // split by their common factor below keeps their value.
    const ExprPtr& numerator = fraction->firstExpr();
    // True when exactly one of the two terms lies in the numerator.
    const bool acrossTheBar = numerator->hasExpr(a.get()) != numerator->hasExpr(c.get());
    // With a = -5 above the bar and c = 5 below it, they become -1 and 1, and applyToExpr then
    // removes the 1 from the denominator.
    if (acrossTheBar && wa.copy->isEquivalent(*wc.copy) && a->varIsNum() && c->varIsNum() && wa.negative)
        return std::make_shared<StepEliminateQuick>(a, ExprSoloist::soloWithCoef(-1), c,
                                                    ExprSoloist::soloWithCoef(1));

    std::shared_ptr<ExprSoloist> best, cofA, cofC;
    for (const auto& p : wa.copy->getFactorizedProductPairs()) {
        for (const auto& q : wc.copy->getFactorizedProductPairs()) {
            auto common = asExactly<ExprSoloist>(commonFactorOfPairs(*p, *q));
            // Keeps the common factor with the largest coefficient; a later one replaces it only
            // when strictly larger.
            if (!common || (best && best->coef() >= common->coef()))
                continue;
            if (auto cof = cofactor(*p, *common))
                cofA = cof;
            if (auto cof = cofactor(*q, *common))
                cofC = cof;
            best = common;
        }
    }
    if (!best) {
        // Two negatives with no common factor: each is replaced by its negative, so -3 over -5
        // becomes 3 over 5 when no common factor is found.
        if (wa.negative && wc.negative)
            return std::make_shared<StepEliminateQuick>(a, a->getNegativeWithBaggage(nullptr), c,
                                                        c->getNegativeWithBaggage(nullptr));
        return nullptr;
    }
    if (!cofA || !cofC)
        return nullptr;
    // Factors of magnitudes, so each has a negative.
    if (wa.negative && wc.negative)
        best->setCoef(-best->coef());
    // With 3 as best for -6 and 9, cofactor 2 becomes -2, so -6 is written -2·3 and 9 as 3·3; for
    // -6 and -9 best itself becomes -3.
    if (wa.negative && !wc.negative)
        cofA->setCoef(-cofA->coef());
    if (wc.negative && !wa.negative)
        cofC->setCoef(-cofC->coef());
    // A cofactor that takes a term's variable back takes its exponent too, so the value is kept.
    for (auto [working, cof, term] : {std::tuple{&wa, cofA, a}, std::tuple{&wc, cofC, c}}) {
        // For 4x^2 and 6y, stripped to 4 and 6 with common factor 2, the cofactors 2 and 3 become
        // 2x^2 and 3y, giving 2x^2·2 and 3y·2.
        if (working->strippedVariable) {
            cof->setVar(term->var());
            cof->setExponent(term->exponent());
        }
    }
    return std::make_shared<StepEliminateQuick>(a, quickReplacement(a, cofA, best), c,
                                                quickReplacement(c, cofC, best));
}

ExprPtr StepEliminateQuick::applyToExpr(const ExprPtr& root, TransitionRecord* bag) {
    if (!root || !m_firstDeath || !m_secondDeath || !m_firstReplacement || !m_secondReplacement)
        return root;
    recordPosition(bag, m_firstReplacement, m_firstDeath);
    recordPosition(bag, m_secondReplacement, m_secondDeath);
    // Both positions are recorded and set before either replacement, so each new node starts where
    // its term stood.
    m_firstReplacement->positionMeWithBag(bag, m_firstDeath);
    m_secondReplacement->positionMeWithBag(bag, m_secondDeath);
    auto settle = [&](const ExprPtr& top, const ExprPtr& death, const ExprPtr& replacement) -> ExprPtr {
        // A 1 replacing a denominator term is removed rather than left in place.
        if (ExprSoloist::isPositiveOne(replacement.get()) && ExprQuotient::isExprInDenom(death.get()))
            return top->killExpr(death, bag);
        return top->replaceExpr(death, replacement, bag);
    };
    ExprPtr first = settle(root, m_firstDeath, m_firstReplacement);
    // If the first rewrite fails the tree is left as it was; the second works on the tree the
    // first answered.
    if (!first)
        return root;
    ExprPtr second = settle(first, m_secondDeath, m_secondReplacement);
    return second ? second : first;
}

StepPtr StepEliminateQuick::remakeStepFromExprIDsUsingExpr(const ExprPtr& root) const {
    if (!root || !m_firstDeath || !m_secondDeath)
        return nullptr;
    // Only the two terms must be found by id; replacements are reused from root when present, else
    // copied.
    auto firstDeath = root->getExprWithId<ExprSoloist>(m_firstDeath->exprId());
    auto secondDeath = root->getExprWithId<ExprSoloist>(m_secondDeath->exprId());
    if (!firstDeath || !secondDeath)
        return nullptr;
    return std::make_shared<StepEliminateQuick>(firstDeath, findOrCopyWithIds(*root, m_firstReplacement),
                                                secondDeath, findOrCopyWithIds(*root, m_secondReplacement));
}

} // namespace zm
