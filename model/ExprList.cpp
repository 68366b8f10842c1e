/*
 * Keeps a sum or product as an ordered vector of members, with one operator object for each
 * neighbouring pair, and carries every edit through that pairing. Construction splices in members
 * of the list's own class and then builds all the operators. Insertion, removal, replacement and
 * substitution change the member vector first and then call reformOpsWithBaggage. That call
 * re-links the existing operators, makes any missing ones and condemns surplus ones, reporting
 * each to the TransitionRecord. Edits that walk the members go through rebuild, which also splices
 * own-class results and collapses a list left with one member.
 */
#include "model/ExprList.h"

#include "model/ExprProduct.h"
#include "model/ExprQuotient.h"
#include "model/ExprSoloist.h"
#include "model/ExprSum.h"
#include "model/Operator.h"
#include "model/Recording.h"

#include <algorithm>
#include <cassert>

namespace zm {

// Only the inner list's members are taken over, not its operators. m_ops is still empty on a new
// list, so the reform below grows one fresh operator for every pair.
void ExprList::initWithExprs(const std::vector<ExprPtr>& exprs) {
    std::vector<ExprPtr> members;
    for (const ExprPtr& expr : exprs) {
        if (isMyType(expr.get())) {
            const auto& inner = static_cast<const ExprList&>(*expr).exprs();
            members.insert(members.end(), inner.begin(), inner.end());
        } else {
            members.push_back(expr);
        }
    }
    setExprs(std::move(members));
    m_leftParen = std::make_shared<OpParen>(true);
    m_rightParen = std::make_shared<OpParen>(false);
    reformOpsWithBaggage(nullptr);
}

void ExprList::setExprs(std::vector<ExprPtr> exprs) {
    m_exprs = std::move(exprs);
    // Each member's parent becomes this list, even a member that came out of another list.
    const ExprPtr me = self();
    for (const ExprPtr& expr : m_exprs)
        expr->setExprParent(me);
}

void ExprList::setLeftParen(std::shared_ptr<OpParen> paren) {
    // The views draw both parentheses of every list.
    assert(paren);
    m_leftParen = std::move(paren);
}

void ExprList::setRightParen(std::shared_ptr<OpParen> paren) {
    assert(paren);
    m_rightParen = std::move(paren);
}

bool ExprList::hasMember(const Expr* expr) const {
    return std::any_of(m_exprs.begin(), m_exprs.end(),
                       [expr](const ExprPtr& member) { return member.get() == expr; });
}

void ExprList::reformOpsWithBaggage(TransitionRecord* bag) {
    // An empty member vector needs no operator; an unguarded size() - 1 would wrap around to the
    // largest size_t.
    const size_t needed = m_exprs.empty() ? 0 : m_exprs.size() - 1;
    auto relink = [this](size_t i) {
        m_ops[i]->setFirstExpr(m_exprs[i]);
        m_ops[i]->setSecondExpr(m_exprs[i + 1]);
    };
    // last is read once, before any growth, so every new operator is positioned at whatever
    // operator was last on entry, or at null when there was none.
    auto grow = [&] {
        const OperatorPtr last = m_ops.empty() ? nullptr : m_ops.back();
        while (m_ops.size() < needed) {
            const size_t i = m_ops.size();
            OperatorPtr op = makeOpFromFirstExpr(m_exprs[i], m_exprs[i + 1]);
            m_ops.push_back(op);
            recordPosition(bag, op, last);
        }
    };

    // Nothing has to go here. The existing operators keep their order, are re-linked to positions
    // 0, 1, … and are each recorded as moving from themselves; new ones follow at the end.
    // Inserting n before a + b re-links the old operator to n, a and grows one for a, b.
    if (needed >= m_ops.size()) {
        for (size_t i = 0; i < m_ops.size(); ++i) {
            relink(i);
            recordPosition(bag, m_ops[i], m_ops[i]);
        }
        grow();
    } else {
        // An operator goes with a member that went: the first one when its left member went, any
        // other when its right member went. When several members went at once that may leave too
        // many, and then the ones whose left member went go first, the last ones after them.
        std::vector<OperatorPtr> kept;
        std::vector<OperatorPtr> condemned;
        for (size_t i = 0; i < m_ops.size(); ++i) {
            const OperatorPtr& op = m_ops[i];
            const bool firstGone = !hasMember(op->firstExpr().get());
            const bool secondGone = !hasMember(op->secondExpr().get());
            ((i == 0 && firstGone) || secondGone ? condemned : kept).push_back(op);
        }
        // For a + b + c + d becoming c + d, ab is already condemned, leaving bc and cd for one
        // slot. bc's left member b is gone, so bc goes and cd stays.
        for (auto it = kept.begin(); kept.size() > needed && it != kept.end();) {
            if (!hasMember((*it)->firstExpr().get())) {
                condemned.push_back(*it);
                it = kept.erase(it);
            } else {
                ++it;
            }
        }
        while (kept.size() > needed) {
            condemned.push_back(kept.back());
            kept.pop_back();
        }
        for (const OperatorPtr& op : condemned)
            recordCondemned(bag, op, op);
        m_ops = std::move(kept);
        for (size_t i = 0; i < m_ops.size(); ++i)
            relink(i);
        // Condemning can leave too few. When a + b + c + d becomes e + f + d, only cd survives: it
        // is re-linked to e, f and one new operator is grown for f, d.
        grow();
    }
    // This repeats setExprs' parent assignment, so a caller that only calls the reform still ends
    // with every member pointing at this list.
    const ExprPtr me = self();
    for (const ExprPtr& expr : m_exprs)
        expr->setExprParent(me);
}

ExprPtr ExprList::insertExpr(const ExprPtr& expr, int32_t position, TransitionRecord* bag) {
    // A null member leaves the list unchanged and still answers the list.
    if (!expr)
        return self();
    std::vector<ExprPtr> members = m_exprs;
    // Any position other than 0 appends. A member of the list's own class is not spliced here; it
    // stays nested until a later rebuild.
    members.insert(position == 0 ? members.begin() : members.end(), expr);
    setExprs(std::move(members));
    reformOpsWithBaggage(bag);
    return self();
}

ExprPtr ExprList::insertExpr(const ExprPtr& expr, TransitionRecord* bag, ArithmeticType type,
                             int32_t position) {
    if (!expr)
        return nullptr;
    if (type == ownArithmeticType())
        return insertExpr(expr, position, bag);
    const ExprPtr me = self();
    std::shared_ptr<ExprList> list;
    switch (type) {
    case ArithmeticTypeAdd:
        // Position 0 puts the new member first. The receiver is of another class than the new
        // list, so make keeps it as one member.
        list = position == 0 ? ExprSum::sumWithArray({expr, me}) : ExprSum::sumWithArray({me, expr});
        break;
    case ArithmeticTypeMultiply:
        list = position == 0 ? ExprProduct::productWithArray({expr, me})
                             : ExprProduct::productWithArray({me, expr});
        break;
    case ArithmeticTypeDivide: {
        // The receiver is always the numerator, whatever the position.
        auto quotient = ExprQuotient::quotientWithNumer(me, expr);
        recordPosition(bag, quotient->op(), me);
        return quotient;
    }
    // Any other type is declined with null, and the receiver is left untouched.
    default:
        return nullptr;
    }
    // A new two-member list has a single operator, which is recorded as growing out of the
    // receiver.
    recordPosition(bag, list->ops().back(), me);
    return list;
}

std::vector<ExprPtr> ExprList::copyExprsWithBag(TransitionRecord* bag) {
    std::vector<ExprPtr> copies;
    for (const ExprPtr& expr : m_exprs)
        copies.push_back(expr->copyWithBag(bag));
    return copies;
}

std::vector<ExprPtr> ExprList::copyExprs() const {
    std::vector<ExprPtr> copies;
    for (const ExprPtr& expr : m_exprs)
        copies.push_back(expr->copy());
    return copies;
}

ExprPtr ExprList::copy() const {
    return makeLike(copyExprs());
}

ExprPtr ExprList::copyWithBag(TransitionRecord* bag) {
    auto twin = makeLike(copyExprsWithBag(bag));
    if (!twin)
        return nullptr;
    // Operators are paired with the originals by index, stopping at the shorter of the two
    // operator vectors.
    for (size_t i = 0; i < twin->ops().size() && i < m_ops.size(); ++i)
        recordPosition(bag, twin->ops()[i], m_ops[i]);
    return twin;
}

template <class Edit> ExprPtr ExprList::rebuild(Edit edit, TransitionRecord* bag) {
    const std::vector<ExprPtr> old = m_exprs;
    std::vector<ExprPtr> members;
    bool changed = false;
    for (const ExprPtr& member : old) {
        ExprPtr edited = edit(member);
        // A member that comes back as an own-class list counts as a change even when it is the
        // same object. That is how a list nested by insertExpr gets spliced on the next rebuild.
        changed = changed || edited != member || isMyType(edited.get());
        if (!edited)
            continue;
        if (isMyType(edited.get())) {
            const auto& inner = static_cast<const ExprList&>(*edited);
            // The spliced operators go in after those of the members already collected. In 1 + 2 *
            // (x + y), killing 2 yields x + y with members [1] collected, so at = 1 and the
            // operators become [outer +, inner +]. The min keeps the insert inside m_ops.
            const size_t at = std::min(members.size(), m_ops.size());
            m_ops.insert(m_ops.begin() + static_cast<std::ptrdiff_t>(at), inner.ops().begin(),
                         inner.ops().end());
            members.insert(members.end(), inner.exprs().begin(), inner.exprs().end());
        } else {
            members.push_back(edited);
        }
    }
    // A list the edit did not reach stays exactly as it is. Besides saving work, this keeps a list
    // that a step has already emptied of some members (a fraction's old numerator whose factors
    // moved into a new product) from claiming them back as their parent.
    if (!changed)
        return self();
    // With one member left, the list dissolves: the survivor takes the list's parent and stands in
    // its place, while m_exprs and the operators stay as they were and nothing is recorded. With
    // no members left, the answer is null.
    if (members.size() <= 1) {
        ExprPtr survivor = members.empty() ? nullptr : members.front();
        if (survivor)
            survivor->setExprParent(exprParent());
        return survivor;
    }
    setExprs(std::move(members));
    reformOpsWithBaggage(bag);
    return self();
}

ExprPtr ExprList::killExpr(const ExprPtr& expr, TransitionRecord* bag) {
    // Killing the list itself answers null, so the caller drops it.
    if (expr.get() == this)
        return nullptr;
    return rebuild([&](const ExprPtr& member) { return member->killExpr(expr, bag); }, bag);
}

ExprPtr ExprList::replaceExpr(const ExprPtr& expr, const ExprPtr& replacement, TransitionRecord* bag) {
    if (expr.get() == this)
        return replacement;
    // A null replacement means removal.
    if (!replacement)
        return killExpr(expr, bag);
    return rebuild([&](const ExprPtr& member) { return member->replaceExpr(expr, replacement, bag); }, bag);
}

ExprPtr ExprList::substituteVar(const std::string& var, const ExprPtr& expr, TransitionRecord* bag) {
    return rebuild(
        [&](const ExprPtr& member) {
            ExprPtr substituted = member->substituteVar(var, expr, bag);
            // A null answer keeps the member as it is.
            return substituted ? substituted : member;
        },
        bag);
}

ExprPtr ExprList::addExpr(const ExprPtr& right, const std::shared_ptr<OpPlus>&, TransitionRecord* bag) {
    // Only a zero right operand is absorbed, and it is recorded as condemned into the list;
    // anything else answers null.
    if (!ExprSoloist::isZero(right.get()))
        return nullptr;
    recordCondemned(bag, right, self());
    return self();
}

ExprPtr ExprList::multiplyExpr(const ExprPtr& right, const std::shared_ptr<OpTimes>&, TransitionRecord* bag) {
    // Only positive one is absorbed, and it is recorded the same way as zero under addition.
    if (!ExprSoloist::isPositiveOne(right.get()))
        return nullptr;
    recordCondemned(bag, right, self());
    return self();
}

void ExprList::positionMeWithBag(TransitionRecord* bag, const ModelObjectPtr& obj) {
    Expr::positionMeWithBag(bag, obj);
    // Both parentheses are positioned at the same object as the list itself.
    recordPosition(bag, m_leftParen, obj);
    recordPosition(bag, m_rightParen, obj);
}

bool ExprList::isEquivalent(const Expr& other) const {
    if (typeid(other) != typeid(*this))
        return false;
    const auto& theirs = static_cast<const ExprList&>(other).exprs();
    if (theirs.size() != m_exprs.size())
        return false;
    // Equivalence is an equivalence relation, so pairing each member with the first unused
    // equivalent one finds a one-to-one matching whenever there is one.
    std::vector<bool> used(theirs.size(), false);
    for (const ExprPtr& mine : m_exprs) {
        size_t j = 0;
        while (j < theirs.size() && (used[j] || !theirs[j]->isEquivalent(*mine)))
            ++j;
        // A member with no unused equivalent partner means no one-to-one pairing exists.
        if (j == theirs.size())
            return false;
        used[j] = true;
    }
    return true;
}

bool ExprList::isExactMatch(const Expr& other) const {
    if (typeid(other) != typeid(*this))
        return false;
    const auto& theirs = static_cast<const ExprList&>(other).exprs();
    if (theirs.size() != m_exprs.size())
        return false;
    for (size_t i = 0; i < m_exprs.size(); ++i) {
        // Order matters here, unlike in isEquivalent.
        if (!m_exprs[i]->isExactMatch(*theirs[i]))
            return false;
    }
    return true;
}

std::string ExprList::separator() const {
    // A list without operators has an empty separator.
    return m_ops.empty() ? "" : m_ops.back()->getSymbol();
}

std::string ExprList::description() const {
    const std::string sign = separator();
    const std::string between = " " + sign + " ";
    std::string text;
    for (size_t i = 0; i < m_exprs.size(); ++i)
        text += (i == 0 ? "" : between) + describeMember(i);
    return text;
}

std::string ExprList::getSizeApproxString() const {
    const std::string between = separator();
    std::string text;
    for (size_t i = 0; i < m_exprs.size(); ++i)
        text += (i == 0 ? "" : between) + m_exprs[i]->getSizeApproxString();
    return text;
}

} // namespace zm
