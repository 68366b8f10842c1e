/*
 * Declares the three concrete parse-tree nodes: a number leaf, a variable leaf, and a function
 * node holding a name and its argument subtrees. Each overrides the base's kind, accessor, text,
 * evaluation and platform-expression hooks. Each also pairs an archive class name and
 * encodeWithCoder with a static initWithCoder that rebuilds the node from a KeyedUnarchiver and
 * can fail. A function node can be built only with a Passkey, so it comes through make or the base
 * class's factory, which links the arguments to their parent.
 */
#pragma once

#include "JTMathParser/JTExpression.h"
#include "platform/core/Result.h"

namespace core {
// Only declared here: initWithCoder takes the unarchiver by reference, so its full type is not
// needed in this header.
template <class Base> class KeyedUnarchiver;
}

namespace zm {

class JTNumberExpression final : public JTExpression {
public:
    explicit JTNumberExpression(const JTNumber& number)
        : JTExpression(1)
        , m_number(number) {}

    JTExpressionKind expressionType() const override { return JTExpressionKind::Number; }
    const JTNumber& number() const override { return m_number; }
    std::string description() const override { return m_number.description(); }
    // A number node evaluates to its stored number and ignores both substitutions and the
    // evaluator, so this evaluation never fails.
    core::Result<JTNumber> evaluateWithSubstitutions(const JTSubstitutions*,
                                                     JTMathEvaluator*) const override {
        return m_number;
    }
    std::optional<JTPlatformExpression> expressionValueForEvaluator(JTMathEvaluator*) const override {
        // The constant carries the number and leaves the variable name empty; the variable node
        // below does the reverse.
        return JTPlatformExpression{JTPlatformExpression::Kind::ConstantValue, m_number, {}};
    }

    // The damaged-archive test writes these same names as $class, and it expects an archive naming
    // plain JTExpression to be refused.
    std::string_view classForKeyedArchiver() const override { return "_JTNumberExpression"; }
    void encodeWithCoder(core::KeyedArchiver& coder) const override;
    static core::Result<JTExpressionPtr> initWithCoder(const core::KeyedUnarchiver<const JTExpression>& coder);

private:
    JTNumber m_number;
};

class JTVariableExpression final : public JTExpression {
public:
    // The name without "$"; never empty.
    explicit JTVariableExpression(std::string variable);

    JTExpressionKind expressionType() const override { return JTExpressionKind::Variable; }
    const std::string& variable() const override { return m_variable; }
    std::string description() const override { return "$" + m_variable; }
    core::Result<JTNumber> evaluateWithSubstitutions(const JTSubstitutions* substitutions,
                                                     JTMathEvaluator* evaluator) const override;
    std::optional<JTPlatformExpression> expressionValueForEvaluator(JTMathEvaluator*) const override {
        return JTPlatformExpression{JTPlatformExpression::Kind::Variable, {}, m_variable};
    }

    std::string_view classForKeyedArchiver() const override { return "_JTVariableExpression"; }
    void encodeWithCoder(core::KeyedArchiver& coder) const override;
    static core::Result<JTExpressionPtr> initWithCoder(const core::KeyedUnarchiver<const JTExpression>& coder);

private:
    std::string m_variable;
};

class JTFunctionExpression final : public JTExpression {
    // Private, so the public constructor can be called only by code that can name Passkey.
    struct Passkey {};

public:
    // Made only through JTExpression::functionExpressionWithFunction, which links the
    // arguments to their new parent.
    JTFunctionExpression(Passkey, std::string_view function, std::vector<JTExpressionPtr> arguments,
                         int depth);

    // Returns a Result, so building a function node can fail and callers must check it before use.
    static core::Result<JTExpressionPtr> make(std::string_view function,
                                              std::vector<JTExpressionPtr> arguments);

    JTExpressionKind expressionType() const override { return JTExpressionKind::Function; }
    const std::string& function() const override { return m_function; }
    std::span<const JTExpressionPtr> arguments() const override { return m_arguments; }
    std::string description() const override;
    core::Result<JTNumber> evaluateWithSubstitutions(const JTSubstitutions* substitutions,
                                                     JTMathEvaluator* evaluator) const override;
    // Only the function node overrides simplification; the two leaves keep the base behaviour.
    core::Result<JTExpressionPtr>
    simplifiedExpressionWithEvaluator(JTMathEvaluator* evaluator) const override;

    std::string_view classForKeyedArchiver() const override { return "_JTFunctionExpression"; }
    void encodeWithCoder(core::KeyedArchiver& coder) const override;
    static core::Result<JTExpressionPtr> initWithCoder(const core::KeyedUnarchiver<const JTExpression>& coder);

private:
    std::string m_function; // lower case
    std::vector<JTExpressionPtr> m_arguments;
};

} // namespace zm
