/*
 * Base behaviour for expression-tree nodes. Ids come from one process-wide counter, and lookups
 * and traversals recurse over whatever `children()` and `ownOps()` a subclass exposes. Copies,
 * views and the editing operations answer null here, and the archive encoder writes nothing,
 * leaving those to the subclasses that support them. The public traversals start an empty vector
 * and let the protected `append` steps fill it through the whole subtree.
 */
#include "model/Expr.h"

#include "model/ExprSoloist.h"
#include "model/Operator.h"
#include "model/Recording.h"
#include "platform/core/FileLocations.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <ostream>

namespace zm {

namespace {
// Only uniqueness of ids is needed, so a relaxed fetch_add is enough; ids start at 0.
std::atomic<int32_t> nextExprId{0};
}

Expr::Expr()
    : m_exprId(nextExprId.fetch_add(1, std::memory_order_relaxed)) {}

// A base node cannot copy itself with a record, so it answers null.
ExprPtr Expr::copyWithBag(TransitionRecord*) {
    return nullptr;
}

// Pairs children and operators by index up to the shorter list; anything past it on either side
// keeps its own ids.
void Expr::deepCopyExprIDsFromExpr(const Expr& other) {
    m_exprId = other.exprId();
    const auto mine = children();
    const auto theirs = other.children();
    for (size_t i = 0; i < mine.size() && i < theirs.size(); ++i)
        mine[i]->deepCopyExprIDsFromExpr(*theirs[i]);
    const auto myOps = ownOps();
    const auto theirOps = other.ownOps();
    for (size_t i = 0; i < myOps.size() && i < theirOps.size(); ++i)
        myOps[i]->setOpId(theirOps[i]->opId());
}

// Depth-first over descendants by pointer identity; the receiver itself does not count as its own
// ancestor.
bool Expr::isAncestorOfExpr(const Expr* expr) const {
    for (const ExprPtr& child : children()) {
        if (child.get() == expr || child->isAncestorOfExpr(expr))
            return true;
    }
    return false;
}

bool Expr::hasExpr(const Expr* expr) const {
    return expr == this || isAncestorOfExpr(expr);
}

// Only direct children are checked, and only by pointer; an equal but distinct node does not
// match.
bool Expr::isPrincipal(const Expr* expr) const {
    const auto own = children();
    return std::any_of(own.begin(), own.end(), [expr](const ExprPtr& child) { return child.get() == expr; });
}

// Pre-order search with the receiver first; ids stamped by `deepCopyExprIDsFromExpr` can repeat,
// and the first match in this order wins.
ExprPtr Expr::getExprWithId(int32_t exprId) const {
    if (m_exprId == exprId)
        return self();
    for (const ExprPtr& child : children()) {
        if (ExprPtr found = child->getExprWithId(exprId))
            return found;
    }
    return nullptr;
}

// The node's own operators are checked before any child's subtree.
OperatorPtr Expr::getOpWithId(int32_t opId) const {
    for (const OperatorPtr& op : ownOps()) {
        if (op->opId() == opId)
            return op;
    }
    for (const ExprPtr& child : children()) {
        if (OperatorPtr found = child->getOpWithId(opId))
            return found;
    }
    return nullptr;
}

std::shared_ptr<ExprView> Expr::makeExprViewFromPlaygroundView(ViewFactory&, Baggage*) {
    return nullptr;
}

// Every editing operation of a base node answers null, with nothing changed and nothing recorded.
ExprPtr Expr::killExpr(const ExprPtr&, TransitionRecord*) {
    return nullptr;
}

ExprPtr Expr::replaceExpr(const ExprPtr&, const ExprPtr&, TransitionRecord*) {
    return nullptr;
}

ExprPtr Expr::insertExpr(const ExprPtr&, TransitionRecord*, ArithmeticType, int32_t) {
    return nullptr;
}

ExprPtr Expr::getNegativeWithBaggage(TransitionRecord*) {
    return nullptr;
}

ExprPtr Expr::addExpr(const ExprPtr&, const std::shared_ptr<OpPlus>&, TransitionRecord*) {
    return nullptr;
}

ExprPtr Expr::multiplyExpr(const ExprPtr&, const std::shared_ptr<OpTimes>&, TransitionRecord*) {
    return nullptr;
}

ExprPtr Expr::substituteVar(const std::string&, const ExprPtr&, TransitionRecord*) {
    return nullptr;
}

std::vector<std::shared_ptr<ExprSoloist>> Expr::getSolos() const {
    std::vector<std::shared_ptr<ExprSoloist>> solos;
    appendSolos(solos);
    return solos;
}

// The base step only recurses, so terms are collected only by subclasses that override this step.
void Expr::appendSolos(std::vector<std::shared_ptr<ExprSoloist>>& solos) const {
    for (const ExprPtr& child : children())
        child->appendSolos(solos);
}

std::vector<OperatorPtr> Expr::getOps() const {
    std::vector<OperatorPtr> ops;
    appendOps(ops);
    return ops;
}

// Each subtree's operators come before the node's own, so a root's operators are last in the list.
void Expr::appendOps(std::vector<OperatorPtr>& ops) const {
    for (const ExprPtr& child : children())
        child->appendOps(ops);
    const auto own = ownOps();
    ops.insert(ops.end(), own.begin(), own.end());
}

// Children position themselves first; then each own operator is recorded as growing out of `obj`.
void Expr::positionMeWithBag(TransitionRecord* bag, const ModelObjectPtr& obj) {
    for (const ExprPtr& child : children())
        child->positionMeWithBag(bag, obj);
    for (const OperatorPtr& op : ownOps())
        recordPosition(bag, op, obj);
}

// Terms marked as numbers are skipped: x, num, x gives false, and x, y gives true at the second
// name.
bool Expr::exprHasMultipleVariables(const Expr& expr) {
    std::optional<std::string> first;
    for (const auto& solo : expr.getSolos()) {
        if (solo->varIsNum())
            continue;
        if (!first)
            first = solo->var();
        else if (*first != solo->var())
            return true;
    }
    return false;
}

// True when any child has the variable; a node without children never does.
bool Expr::hasVar(const std::string& var) const {
    for (const ExprPtr& child : children()) {
        if (child->hasVar(var))
            return true;
    }
    return false;
}

// The first variable any child reports, in child order.
std::optional<std::string> Expr::getKeyVar() const {
    for (const ExprPtr& child : children()) {
        if (auto var = child->getKeyVar())
            return var;
    }
    return std::nullopt;
}

void Expr::setKeyVar(const std::string& var) {
    for (const ExprPtr& child : children())
        child->setKeyVar(var);
}

void Expr::removeNullVars() {
    for (const ExprPtr& child : children())
        child->removeNullVars();
}

void Expr::encodeWithCoder(core::KeyedArchiver&) const {}

// Uses the error_code overloads, so an unreadable folder or a failed step ends the listing instead
// of throwing.
void Expr::whatsInside() {
    std::error_code error;
    for (std::filesystem::directory_iterator entry(core::FileLocations::shared().documents, error);
         !error && entry != std::filesystem::directory_iterator(); entry.increment(error))
        core::log(core::LogLevel::Info, entry->path().filename().string());
}

// For example "<Expr 12>" for the node with id 12.
std::string Expr::description() const {
    return "<Expr " + std::to_string(m_exprId) + ">";
}

std::ostream& operator<<(std::ostream& out, const Expr& expr) {
    return out << expr.description();
}

} // namespace zm
