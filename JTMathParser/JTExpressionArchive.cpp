/*
 * Writes expression trees to keyed archives and reads them back. Each node kind encodes either its
 * one value or its name and arguments under fixed keys, and the class table ties each archived
 * class name to the decoder of that kind. Numbers keep their kind where they can, and decimals
 * travel as exact text. Decoding goes back through the same factories that parsing uses, so a
 * decoded tree gets the same checks, depth limit and parent links as a parsed one.
 */
#include "JTMathParser/JTExpressionArchive.h"

#include "JTMathParser/JTExpressionNodes.h"

#include <cstdint>
#include <limits>

namespace zm {

namespace {

using Unarchiver = core::KeyedUnarchiver<const JTExpression>;

// A number as a property-list value of its kind; a decimal as its exact text, which no real carries.
core::Value numberValue(const JTNumber& number) {
    switch (number.kind()) {
    case JTNumber::Kind::Decimal:
        return number.description();
    case JTNumber::Kind::Double:
        return number.doubleValue();
    case JTNumber::Kind::Int32:
    case JTNumber::Kind::Int64:
        return number.longLongValue();
    case JTNumber::Kind::Bool:
        return number.boolValue();
    }
    // This is reached only for a kind value outside the listed cases, and such a number is written
    // as a real.
    return number.doubleValue();
}

core::Result<JTNumber> numberFrom(const core::Value& value) {
    switch (value.kind()) {
    case core::Value::Kind::String: {
        const std::string& text = *value.asString();
        // The text must read back as a decimal; any other string is reported as a damaged archive.
        if (std::optional<JTNumber> decimal = JTNumber::decimalFromDescription(text))
            return *decimal;
        return core::KeyedDecoder::damaged("\"number\" holds \"" + text + "\", which is no decimal");
    }
    case core::Value::Kind::Real:
        return JTNumber::fromDouble(value.doubleValue());
    // The narrowest kind is chosen: 5 comes back as Int32 even if it was written from an Int64,
    // while 3000000000 becomes Int64.
    case core::Value::Kind::Integer: {
        const int64_t integer = value.integerValue();
        if (integer >= std::numeric_limits<int32_t>::min() && integer <= std::numeric_limits<int32_t>::max())
            return JTNumber::fromInt32(static_cast<int32_t>(integer));
        return JTNumber::fromInt64(integer);
    }
    case core::Value::Kind::Bool:
        return JTNumber::fromBool(value.boolValue());
    default:
        return core::KeyedDecoder::damaged("\"number\" holds no number");
    }
}

// The table is built once, on first use. An archived node whose class name is not one of these
// three has no decoder here.
const core::KeyedArchiveClasses<const JTExpression>& expressionClasses() {
    static const core::KeyedArchiveClasses<const JTExpression> classes{
        {"_JTNumberExpression", JTNumberExpression::initWithCoder},
        {"_JTFunctionExpression", JTFunctionExpression::initWithCoder},
        {"_JTVariableExpression", JTVariableExpression::initWithCoder},
    };
    return classes;
}

} // namespace

void JTNumberExpression::encodeWithCoder(core::KeyedArchiver& coder) const {
    coder.encodeValue("number", numberValue(m_number));
}

core::Result<JTExpressionPtr> JTNumberExpression::initWithCoder(const Unarchiver& coder) {
    const core::Value* value = coder.decodeValue("number");
    if (!value)
        return core::KeyedDecoder::damaged("\"number\" is missing");
    core::Result<JTNumber> number = numberFrom(*value);
    if (!number)
        return number.error();
    return numberExpressionWithNumber(*number);
}

void JTVariableExpression::encodeWithCoder(core::KeyedArchiver& coder) const {
    coder.encodeString("variable", m_variable);
}

core::Result<JTExpressionPtr> JTVariableExpression::initWithCoder(const Unarchiver& coder) {
    core::Result<std::string> variable = coder.decodeString("variable");
    if (!variable)
        return variable.error();
    // Null for an empty name, which the unarchiver reports as a refusal.
    return variableExpressionWithVariable(*variable);
}

void JTFunctionExpression::encodeWithCoder(core::KeyedArchiver& coder) const {
    coder.encodeString("function", m_function);
    coder.encodeObjects<const JTExpression>("arguments", m_arguments);
}

core::Result<JTExpressionPtr> JTFunctionExpression::initWithCoder(const Unarchiver& coder) {
    core::Result<std::string> function = coder.decodeString("function");
    if (!function)
        return function.error();
    core::Result<std::vector<JTExpressionPtr>> arguments = coder.decodeObjects("arguments");
    if (!arguments)
        return arguments.error();
    // Going through the factory keeps the depth limit and the null-argument check for decoded
    // trees. It also lower-cases the name again and links the arguments to their new parent.
    return functionExpressionWithFunction(*function, std::move(arguments).value());
}

core::Result<std::string> archiveJTExpression(const JTExpression& expression) {
    return core::KeyedArchiver::archivedDataWithRootObject(expression);
}

core::Result<JTExpressionPtr> unarchiveJTExpression(std::string_view archive) {
    return Unarchiver::unarchiveObjectWithData(archive, expressionClasses());
}

} // namespace zm
