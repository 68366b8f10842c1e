/*
 * Checks the tokenizer on many inputs, each rendered as one line of text, together with its
 * failures, its watcher and its cursor. It also checks the rows that JTMathStringToken gives
 * operator, ambiguous, variable and number tokens. The cases trace the rules for signs, written-in
 * "*" and "( )", longest operator match, number exponents, single-character names and Unicode
 * white space.
 */
#include "JTMathParser/JTMathStringTokenizer.h"
#include "JTMathParser/JTParseError.h"
#include "platform/core/Log.h"

#include <string>

#include <gtest/gtest.h>

namespace zm {
namespace {

// Numbers and names as their text, variables with "$", operators as [function].
std::string render(const JTMathStringTokenizer& tokenizer) {
    std::string text;
    for (const JTMathStringToken& token : tokenizer.tokens()) {
        if (!text.empty()) {
            text += ' ';
        }
        if (token.tokenType() == JTTokenKind::Operator) {
            // Operator tokens show their function rather than their text, so "−" and "-" both
            // render as [subtract] or [negate].
            text += "[" + std::string(*token.operatorFunction()) + "]";
        } else {
            text += token.description();
        }
    }
    return text;
}

struct TokenCase {
    const char* input;
    const char* tokens;
};

// Each pair is an input and its rendering; an empty rendering means no token was made, as for
// empty or all-white-space text.
const TokenCase kTokenCases[] = {
    {"", ""},
    {"   \t\n", ""},
    {"1+2", "1 [add] 2"},
    {"+5", "5"},
    {"2*+5", "2 [multiply] 5"},
    {"2++3", "2 [add] 3"},
    {"-2", "[negate] 2"},
    {"2-3", "2 [subtract] 3"},
    {"2*-3", "2 [multiply] [negate] 3"},
    {"(-2)", "[open_paren] [negate] 2 [close_paren]"},
    {"x2(1,-2)", "x2 [open_paren] 1 [comma] [negate] 2 [close_paren]"},
    {"x2(1,+2)", "x2 [open_paren] 1 [comma] 2 [close_paren]"},
    {"5\u22123", "5 [subtract] 3"},
    {"\u22123", "[negate] 3"},
    {"3!", "3 [factorial]"},
    {"3!!", "3 [factorial] [factorial]"},
    {"!$x", "[l_not] $x"},
    {"(!$x)", "[open_paren] [l_not] $x [close_paren]"},
    {"2**3", "2 [xor] 3"},
    {"2^3", "2 [pow] 3"},
    {"2==3", "2 [l_eq] 3"},
    {"2=3", "2 [l_eq] 3"},
    {"1<=2", "1 [l_ltoe] 2"},
    {"1!=2", "1 [l_neq] 2"},
    {"3!!=2", "3 [factorial] [l_neq] 2"},
    {"2*-$x", "2 [multiply] [negate] $x"},
    {"2e", "2 [multiply] e [open_paren] [close_paren]"},
    {"1e5", "1e5"},
    {"1.5e-3", "1.5e-3"},
    {"1.2.3", "1.2 [multiply] .3"},
    {"\u03C0\u03C0", "\u03C0 [open_paren] [close_paren] [multiply] \u03C0 [open_paren] [close_paren]"},
    {"$_1", "$_1"},
    {"$1x", "$1x"},
    {"x2+1", "x2 [open_paren] [close_paren] [add] 1"},
    {"x2(3)", "x2 [open_paren] 3 [close_paren]"},
    {"2$x", "2 [multiply] $x"},
    {"2(3)", "2 [multiply] [open_paren] 3 [close_paren]"},
    {")(", "[close_paren] [multiply] [open_paren]"},
    {"$a$b", "$a [multiply] $b"},
    {"3!2", "3 [factorial] [multiply] 2"},
    {"2 3", "2 [multiply] 3"},
    {"$x^2", "$x [pow] 2"},
    {"90\u00B0", "90 [dtor]"},
    {"coefvarterm(2,$x)^2", "coefvarterm [open_paren] 2 [comma] $x [close_paren] [pow] 2"},
    {"2\u00D7-~1", "2 [multiply] [negate] [not] 1"},
    {"1\u20002", "1 [multiply] 2"},
};

TEST(JTMathStringTokenizer, ReadsTokens) {
    for (const TokenCase& c : kTokenCases) {
        SCOPED_TRACE(c.input);
        core::Result<JTMathStringTokenizer> tokenizer = JTMathStringTokenizer::make(c.input);
        ASSERT_TRUE(tokenizer) << tokenizer.error().description;
        EXPECT_EQ(render(*tokenizer), c.tokens);
    }
}

TEST(JTMathStringTokenizer, TextCutAtZeroCharacter) {
    // The length is given so the view keeps the "\0" and the "#" after it. Reading stops at the
    // zero character, so the "#" never causes an error.
    core::Result<JTMathStringTokenizer> tokenizer = JTMathStringTokenizer::make(std::string_view("1+\0#", 4));
    ASSERT_TRUE(tokenizer);
    EXPECT_EQ(render(*tokenizer), "1 [add]");
}

TEST(JTMathStringTokenizer, CharacterThatBeginsNoTokenFails) {
    struct Case {
        std::string_view input;
        const char* description;
    };
    // Each input holds a character that begins no token, and the message names that character. The
    // invalid byte "\xFF" is named as U+FFFD because that is what it decodes to.
    const Case cases[] = {
        {".", ". is not a valid operator"},           {"$", "$ is not a valid operator"},
        {"2 # 3", "# is not a valid operator"},       {"[1]", "[ is not a valid operator"},
        {"\u00E9", "\u00E9 is not a valid operator"}, {"1+\xFF", "\uFFFD is not a valid operator"},
        {"$ x", "$ is not a valid operator"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        core::Result<JTMathStringTokenizer> tokenizer = JTMathStringTokenizer::make(c.input);
        ASSERT_FALSE(tokenizer);
        EXPECT_EQ(tokenizer.error().domain, JTParseErrorDomain);
        EXPECT_EQ(tokenizer.error().code, JTErrorInvalidOperatorCharacter);
        EXPECT_EQ(tokenizer.error().description, c.description);
    }
}

// The watcher hears every token in the order the list takes them, the written-in ones included and
// the dropped unary plus never, then the end once; a failed reading ends too.
TEST(JTMathStringTokenizer, WatcherHearsEachAppendedTokenThenTheEnd) {
    struct Case {
        const char* input;
        const char* heard;
    };
    // "2$x+sin" shows the written-in "*" and "( )" being heard in list order. "+5" shows the
    // dropped plus is never heard. "2#" shows a failed reading still ends with the end signal.
    const Case cases[] = {
        {"2$x+sin", "2 * $x + sin ( ) <end>"},
        {"+5", "5 <end>"},
        {"", "<end>"},
        {"2#", "2 <end>"},
    };
    for (const Case& c : cases) {
        std::string heard;
        // The lambda fills heard by reference and adds null as "<end>", so each string gives the
        // whole order the watcher was called in.
        auto tokenizer = JTMathStringTokenizer::make(c.input, [&heard](const JTMathStringToken* token) {
            heard += heard.empty() ? "" : " ";
            heard += token ? token->description() : "<end>";
        });
        EXPECT_EQ(heard, c.heard) << c.input;
    }
}

TEST(JTMathStringTokenizer, CursorWalksTheTokens) {
    // Walks the cursor over "1+2", checking the null ends on both sides and that reset goes back
    // to before the first token.
    JTMathStringTokenizer tokenizer = *JTMathStringTokenizer::make("1+2");
    EXPECT_EQ(tokenizer.currentToken(), nullptr);
    EXPECT_EQ(tokenizer.peekNextToken()->token(), "1");
    EXPECT_EQ(tokenizer.nextToken()->token(), "1");
    EXPECT_EQ(tokenizer.previousToken(), nullptr);
    EXPECT_EQ(tokenizer.nextToken()->token(), "+");
    EXPECT_EQ(tokenizer.currentToken()->token(), "+");
    EXPECT_EQ(tokenizer.previousToken()->token(), "1");
    EXPECT_EQ(tokenizer.nextToken()->token(), "2");
    EXPECT_EQ(tokenizer.nextToken(), nullptr);
    EXPECT_EQ(tokenizer.peekNextToken(), nullptr);
    EXPECT_EQ(tokenizer.currentToken()->token(), "2");
    tokenizer.reset();
    EXPECT_EQ(tokenizer.peekNextToken()->token(), "1");
    EXPECT_EQ(tokenizer.currentToken(), nullptr);
}

// A table operator carries its row: type, function, precedence, arity and associativity, all shown
// in debugDescription.
TEST(JTMathStringToken, OperatorTokenCarriesItsRow) {
    JTMathStringToken power = *JTMathStringToken::make("^", JTTokenKind::Operator);
    EXPECT_EQ(power.operatorType(), "pow");
    EXPECT_EQ(power.operatorFunction(), "pow");
    EXPECT_EQ(power.operatorPrecedence(), 19);
    EXPECT_EQ(power.operatorArity(), JTArity::Binary);
    EXPECT_EQ(power.operatorAssociativity(), JTAssociativity::Right);
    EXPECT_EQ(power.debugDescription(), "^ (arity:BIN, precedence:19, associativity:RIGHT, function:pow)");

    // The comma has arity UNK in its row, yet the tokenizer's own rule still lets a negation
    // follow it.
    EXPECT_EQ(JTMathStringToken::make(",", JTTokenKind::Operator)->debugDescription(),
              ", (arity:UNK, precedence:21, associativity:LEFT, function:comma)");
    // "$" is no operator, and "+-" is refused as a whole even though each of its characters is
    // one.
    EXPECT_FALSE(JTMathStringToken::make("$", JTTokenKind::Operator));
    EXPECT_FALSE(JTMathStringToken::make("+-", JTTokenKind::Operator));
}

TEST(JTMathStringToken, AmbiguousTokenUntilResolved) {
    // An ambiguous token has no row until resolved: type "invalid", an empty function, precedence
    // -1 and unknown arity.
    JTMathStringToken minus = *JTMathStringToken::make("\u2212", JTTokenKind::Operator);
    EXPECT_TRUE(minus.isAmbiguous());
    EXPECT_EQ(minus.operatorType(), "invalid");
    EXPECT_EQ(minus.operatorFunction(), "");
    EXPECT_EQ(minus.operatorPrecedence(), -1);
    EXPECT_EQ(minus.operatorArity(), JTArity::Unknown);

    // A function that is not one of the token's rows leaves it ambiguous.
    minus.resolveToOperator("no such function");
    EXPECT_TRUE(minus.isAmbiguous());
    minus.resolveToOperator("negate");
    EXPECT_FALSE(minus.isAmbiguous());
    EXPECT_EQ(minus.operatorFunction(), "negate");
    EXPECT_EQ(minus.operatorPrecedence(), 17);
    // Only ambiguous tokens are resolved.
    minus.resolveToOperator("subtract");
    EXPECT_EQ(minus.operatorFunction(), "negate");
}

// A variable has no operator row: its operator fields are empty, its precedence is 0 and it has no
// number value.
TEST(JTMathStringToken, OtherKindsHaveNoRow) {
    JTMathStringToken variable = *JTMathStringToken::make("x", JTTokenKind::Variable);
    EXPECT_EQ(variable.description(), "$x");
    EXPECT_EQ(variable.debugDescription(), "$x");
    EXPECT_FALSE(variable.operatorType());
    EXPECT_FALSE(variable.operatorFunction());
    EXPECT_EQ(variable.operatorPrecedence(), 0);
    EXPECT_FALSE(variable.numberValue());

    JTMathStringToken number = *JTMathStringToken::make("2.50", JTTokenKind::Number);
    ASSERT_TRUE(number.numberValue());
    // The value is a decimal written in its shortest form ("2.5"), while description keeps the
    // token's text as written ("2.50").
    EXPECT_EQ(number.numberValue()->kind(), JTNumber::Kind::Decimal);
    EXPECT_EQ(number.numberValue()->description(), "2.5");
    EXPECT_EQ(number.description(), "2.50");

    // Text that is no number reads as 0, and says so.
    core::LogCapture log;
    EXPECT_EQ(JTMathStringToken::make("abc", JTTokenKind::Number)->numberValue()->description(), "0");
    EXPECT_TRUE(log.contains("supposedly invalid number: abc"));
}

} // namespace
} // namespace zm
