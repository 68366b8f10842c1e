#include "JTMathParser/JTExpressionBridge.h"

#include "JTMathParser/JTOperatorInfo.h"
#include "model/ExprEquation.h"
#include "model/ExprProduct.h"
#include "model/ExprQuotient.h"
#include "model/ExprSoloist.h"
#include "model/ExprSum.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace zm {

namespace {

namespace F = JTOperatorFunction;

constexpr std::string_view kCoefVarTerm = "coefvarterm";
constexpr int32_t kSmallest = std::numeric_limits<int32_t>::min();

// The model's negative of a converted tree. Minus the smallest number, 2147483648, is past 32 bits, and
// the model refuses a negation that would make it: the exact reading refuses it too, the plain one takes
// it at its limit, as it takes any number past 32 bits. The negation makes a new term for the coefficient
// it negates and keeps every other node, so only the term it negates is taken at the limit.
ExprPtr negative(const ExprPtr& expr, NumberFit fit) {
    if (!expr) {
        return nullptr;
    }
    if (ExprPtr negated = expr->getNegativeWithBaggage(nullptr); negated || fit == NumberFit::Exact) {
        return negated;
    }
    for (const std::shared_ptr<ExprSoloist>& term : expr->getSolos()) {
        if (term->coef() != kSmallest) {
            continue;
        }
        term->setCoef(-std::numeric_limits<int32_t>::max());
        if (ExprPtr negated = expr->getNegativeWithBaggage(nullptr)) {
            return negated;
        }
        term->setCoef(kSmallest);
    }
    return nullptr;
}

std::shared_ptr<ExprSoloist> term(const ExprPtr& expr) {
    return asExactly<ExprSoloist>(expr);
}

// The model holds whole numbers only. A literal past the range of a decimal (NaN here: a literal
// has no sign of its own) is past 32 bits like any other such number.
ExprPtr convertNumber(const JTNumber& number, NumberFit fit) {
    if (!literalWithinLimits(number) && fit == NumberFit::Exact) {
        return nullptr;
    }
    if (number.isNaN()) {
        return ExprSoloist::soloWithCoef(std::numeric_limits<int32_t>::max());
    }
    if (!number.isWhole()) {
        return nullptr;
    }
    return ExprSoloist::soloWithCoef(number.intValue());
}

// A term raised to a whole number, when the model can hold it. The term's coefficient is not
// raised ("2x^2" is 2 times x squared), so a base that brings a coefficient or a sign of its own
// ("(2x)^2", "(-3)^2") or is already a power has no term to stand for it, and neither has an
// exponent that is not a plain whole number ("2^x", "x^2^3").
ExprPtr convertPower(const JTExpression& baseNode, const ExprPtr& base, const ExprPtr& exponent) {
    if (baseNode.expressionType() == JTExpressionKind::Function &&
        (baseNode.function() == F::Negate || baseNode.function() == kCoefVarTerm)) {
        return nullptr;
    }
    std::shared_ptr<ExprSoloist> raised = term(base);
    std::shared_ptr<ExprSoloist> power = term(exponent);
    if (!raised || raised->exponent() != 1 || !power || !power->varIsNum() || power->exponent() != 1) {
        return nullptr;
    }
    return ExprSoloist::soloWithCoef(raised->coef(), raised->var(), power->coef());
}

// The reader writes a digit run before a name, with the name's exponent, as coefvarterm(3,$x^2).
ExprPtr convertCoefficientTerm(const ExprPtr& coefficient, const ExprPtr& name) {
    std::shared_ptr<ExprSoloist> number = term(coefficient);
    std::shared_ptr<ExprSoloist> variable = term(name);
    if (!number || !number->varIsNum() || number->exponent() != 1 || !variable || variable->varIsNum() ||
        variable->coef() != 1) {
        return nullptr;
    }
    return ExprSoloist::soloWithCoef(number->coef(), variable->var(), variable->exponent());
}

// 2147483648 is one past the model's largest number, but minus it is the model's smallest. The term a
// minus makes of that literal, alone or as a name's coefficient (negating the saturated 2147483647
// would miss it by one); null for any other operand.
ExprPtr smallestNumberAfterMinus(const JTExpression& operand, NumberFit fit) {
    const auto isMagnitudeOfSmallest = [](const JTExpression& node) {
        return node.expressionType() == JTExpressionKind::Number && !node.number().isNaN() &&
               node.number().doubleValue() == -static_cast<double>(kSmallest);
    };
    if (isMagnitudeOfSmallest(operand)) {
        return ExprSoloist::soloWithCoef(kSmallest);
    }
    if (operand.expressionType() != JTExpressionKind::Function || operand.function() != kCoefVarTerm) {
        return nullptr;
    }
    const auto parts = operand.arguments();
    if (parts.size() != 2 || !isMagnitudeOfSmallest(*parts[0])) {
        return nullptr;
    }
    ExprPtr name = convertToZMExpr(*parts[1], fit);
    return name ? convertCoefficientTerm(ExprSoloist::soloWithCoef(kSmallest), name) : nullptr;
}

// A negation or subtraction of the literal 2147483648, read exactly; null for any other node.
ExprPtr convertMinusOfSmallest(const JTExpression& expression, NumberFit fit) {
    const auto operands = expression.arguments();
    const bool negates = expression.function() == F::Negate && operands.size() == 1;
    const bool subtracts = expression.function() == F::Subtract && operands.size() == 2;
    if (!negates && !subtracts) {
        return nullptr;
    }
    ExprPtr smallest = smallestNumberAfterMinus(*operands.back(), fit);
    if (!smallest || negates) {
        return smallest;
    }
    ExprPtr first = convertToZMExpr(*operands.front(), fit);
    if (!first || isExactly<ExprEquation>(first)) {
        return nullptr;
    }
    return ExprSum::sumWithArray({first, smallest});
}

ExprPtr convertFunction(const JTExpression& expression, const std::vector<ExprPtr>& arguments,
                        NumberFit fit) {
    const std::string& name = expression.function();
    std::size_t count = arguments.size();
    if (name == F::Negate && count == 1) {
        return negative(arguments[0], fit);
    }
    if (name == F::Subtract && count == 2) {
        ExprPtr second = negative(arguments[1], fit);
        return second ? ExprSum::sumWithArray({arguments[0], second}) : nullptr;
    }
    if (name == F::Add && count >= 2) {
        return ExprSum::sumWithArray(arguments);
    }
    if (name == F::Multiply && count >= 2) {
        return ExprProduct::productWithArray(arguments);
    }
    if (name == F::Divide && count == 2) {
        return ExprQuotient::quotientWithNumer(arguments[0], arguments[1]);
    }
    if (name == F::LogicalEqual && count == 2) {
        return ExprEquation::equationWithLeft(arguments[0], arguments[1]);
    }
    if (name == F::Power && count == 2) {
        return convertPower(*expression.arguments()[0], arguments[0], arguments[1]);
    }
    if (name == kCoefVarTerm && count == 2) {
        return convertCoefficientTerm(arguments[0], arguments[1]);
    }
    return nullptr;
}

} // namespace

bool literalWithinLimits(const JTNumber& number, bool negated) {
    const double largest = negated ? -static_cast<double>(kSmallest) : std::numeric_limits<int32_t>::max();
    return !number.isNaN() && number.doubleValue() <= largest;
}

ExprPtr convertToZMExpr(const JTExpression& expression, NumberFit fit) {
    switch (expression.expressionType()) {
    case JTExpressionKind::Number:
        return convertNumber(expression.number(), fit);
    case JTExpressionKind::Variable:
        return ExprSoloist::soloWithCoef(1, expression.variable());
    case JTExpressionKind::Function:
        break;
    }
    if (ExprPtr smallest = convertMinusOfSmallest(expression, fit)) {
        return smallest;
    }
    std::vector<ExprPtr> arguments;
    arguments.reserve(expression.arguments().size());
    for (const JTExpressionPtr& argument : expression.arguments()) {
        ExprPtr converted = convertToZMExpr(*argument, fit);
        // An equation is always the whole problem: none stands inside another expression.
        if (!converted || isExactly<ExprEquation>(converted)) {
            return nullptr;
        }
        arguments.push_back(std::move(converted));
    }
    return convertFunction(expression, arguments, fit);
}

} // namespace zm
