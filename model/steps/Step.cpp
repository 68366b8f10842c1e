#include "model/steps/Step.h"

#include "model/TransitionRecord.h"

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include <cxxabi.h>

namespace zm {

std::shared_ptr<Playground> Step::createModalPlayground(ModalPlaygroundFactory&) {
    return nullptr;
}

ExprPtr Step::applyToExpr(const ExprPtr& root, TransitionRecord*) {
    return root;
}

StepPtr Step::remakeStepFromExprIDsUsingExpr(const ExprPtr&) const {
    return nullptr;
}

std::string Step::description() const {
    // Steps without a debugging text of their own print their kind, as "<StepCommute>".
    const char* mangled = typeid(*this).name();
    int status = 0;
    const std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string_view name = status == 0 && demangled ? std::string_view(demangled.get()) : mangled;
    if (const size_t scope = name.rfind("::"); scope != std::string_view::npos)
        name.remove_prefix(scope + 2);
    return std::string("<").append(name).append(">");
}

namespace {

// The record of a trial that listens only for a result past 32 bits. It holds no positions, so the
// trial takes the same road as one without a record.
class RangeWatch final : public TransitionRecord {
public:
    void addPositionForObj(const ModelObjectPtr&, const ModelObjectPtr&, Anchor) override {}
    void addCondemned(const ModelObjectPtr&, const ModelObjectPtr&) override {}
    void addFailForExpr(const std::shared_ptr<Expr>&) override {}
    void setAgentExpr(const std::shared_ptr<Expr>&) override {}
    bool hasPositionForObj(const ModelObject&) const override { return false; }
    void addOutOfRange() override { m_exceeded = true; }

    bool exceeded() const { return m_exceeded; }

private:
    bool m_exceeded = false;
};

} // namespace

ExprPtr applyToIdCopy(const Step& step, const Expr& tree, TransitionRecord* bag) {
    ExprPtr copy = tree.copy();
    if (!copy)
        return nullptr;
    copy->deepCopyExprIDsFromExpr(tree);
    StepPtr retargeted = step.remakeStepFromExprIDsUsingExpr(copy);
    return retargeted ? retargeted->applyToExpr(copy, bag) : nullptr;
}

bool stepChangesExpr(const Step& step, const Expr& tree) {
    ExprPtr result = applyToIdCopy(step, tree);
    return result && !result->isExactMatch(tree);
}

bool stepExceedsRange(const Step& step, const Expr& tree) {
    RangeWatch watch;
    applyToIdCopy(step, tree, &watch);
    return watch.exceeded();
}

} // namespace zm
