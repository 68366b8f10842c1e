/*
 * Turns text into the fixed token list the parser reads. Reader decodes the UTF-8 into code
 * points, cut at U+0000, then takes tokens one by one after skipping whitespace. It tries a number
 * first, then a name, then "$" and a variable name, then the longest operator in the table. Every
 * token passes through process: it settles "+", "-", "−" and "!" by the token before, drops the
 * unary plus, gives a bare name an empty "( )" and writes in the "*" a text leaves out.
 * appendToken is the only way a token enters the list, so the watcher hears each one;
 * JTMathStringTokenizer then keeps the list and walks it with an index.
 */
#include "JTMathParser/JTMathStringTokenizer.h"

#include "JTMathParser/JTParseError.h"
#include "JTMathParser/JTText.h"

#include <optional>
#include <string>

namespace zm {

namespace {

namespace F = JTOperatorFunction;

bool isDigit(char32_t c) {
    return c >= '0' && c <= '9';
}

// ASCII only: a letter such as "é" begins no token and fails with error 2.
bool isNameCharacter(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isDigit(c) || c == '_';
}

// Names of one character that stand alone: "ππ" is two names.
bool isSingleCharacterName(char32_t c) {
    return c == U'\u03C0' || c == U'\u03D5' || c == U'\u03C4';
}

bool isWhitespace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// A missing token, such as the end of the text, never matches.
bool isOperator(const JTMathStringToken* token, std::string_view function) {
    return token && token->operatorFunction() == function;
}

bool isUnaryWith(const JTMathStringToken& token, JTAssociativity associativity) {
    return token.tokenType() == JTTokenKind::Operator && token.operatorArity() == JTArity::Unary &&
           token.operatorAssociativity() == associativity;
}

// Whether an operand may start after `previous` (so that "-" there is a negation).
bool opensOperand(const JTMathStringToken* previous) {
    // At the very start an operand may begin, so "-2" is a negation.
    if (!previous) {
        return true;
    }
    // After a number, variable or name a "-" joins two operands, so "2-3" is a subtraction.
    if (previous->tokenType() != JTTokenKind::Operator) {
        return false;
    }
    // After a binary operator, a prefix operator or a comma an operand follows: "2*-3" and
    // "x2(1,-2)" both negate.
    return previous->operatorArity() == JTArity::Binary || isUnaryWith(*previous, JTAssociativity::Right) ||
           previous->operatorFunction() == F::Comma;
}

// With beginsOperand this decides where a "*" is written in: "3!2" and ")(" get one, since the
// tests show a factorial or ")" ends an operand and "(" begins one.
bool endsOperand(const JTMathStringToken& token) {
    return token.tokenType() == JTTokenKind::Number || token.tokenType() == JTTokenKind::Variable ||
           isUnaryWith(token, JTAssociativity::Left);
}

bool beginsOperand(const JTMathStringToken& token) {
    return token.tokenType() != JTTokenKind::Operator || isUnaryWith(token, JTAssociativity::Right);
}

JTMathStringToken operatorToken(std::string_view text) {
    // Only called with texts of the table, which always make a token.
    return *JTMathStringToken::make(std::string(text), JTTokenKind::Operator);
}

// The reading state, alive only while a tokenizer is being made.
class Reader {
public:
    Reader(std::string_view text, JTMathStringTokenizer::DidParseToken didParseToken)
        : m_didParseToken(std::move(didParseToken)) {
        std::size_t position = 0;
        while (position < text.size()) {
            // decodeUtf8 advances position itself; a byte that is not valid UTF-8 reads as U+FFFD,
            // so "1+\xFF" fails naming U+FFFD.
            char32_t c = decodeUtf8(text, position);
            // Reading stops at U+0000, so later characters are never seen and cannot fail: "1+\0#"
            // reads as "1 +".
            if (c == 0) {
                break;
            }
            m_characters.push_back(c);
        }
    }

    core::Result<std::vector<JTMathStringToken>> read() {
        std::optional<core::Error> failure = readTokens();
        // A name at the very end still gets its empty argument list; then the watcher hears the end.
        addArgumentListIfNeeded(nullptr);
        appendToken(std::nullopt);
        if (failure) {
            return std::move(*failure);
        }
        return std::move(m_tokens);
    }

private:
    std::optional<core::Error> readTokens() {
        while (true) {
            // nextToken gives an error, no token at the end of the text, or the next token.
            core::Result<std::optional<JTMathStringToken>> next = nextToken();
            if (!next) {
                return next.error();
            }
            if (!next.value()) {
                return std::nullopt;
            }
            if (std::optional<core::Error> error = process(std::move(*next.value()))) {
                return error;
            }
        }
    }

    // The one way into the list, so that the watcher hears every token; nothing is the end.
    void appendToken(std::optional<JTMathStringToken> token) {
        if (m_didParseToken) {
            m_didParseToken(token ? &*token : nullptr);
        }
        if (token) {
            m_tokens.push_back(std::move(*token));
        }
    }

    // Past the end peek gives 0, which is no digit, name character or white space, so each
    // scanning loop stops there. No 0 is ever stored, since the constructor stops at it.
    char32_t peek() const { return m_index < m_characters.size() ? m_characters[m_index] : 0; }

    core::Result<std::optional<JTMathStringToken>> nextToken() {
        while (isWhitespace(peek())) {
            ++m_index;
        }
        if (m_index == m_characters.size()) {
            return std::optional<JTMathStringToken>();
        }
        char32_t first = peek();
        std::optional<JTMathStringToken> token;
        // A lone "." is no number; readNumber restores the index and the "." later fails as "not a
        // valid operator".
        if (isDigit(first) || first == '.') {
            token = readNumber();
        }
        if (!token) {
            // Names come before "$", so a name cannot start with "$"; a leading digit was already
            // taken by readNumber.
            token = readName(JTTokenKind::Function);
        }
        if (!token && first == '$') {
            ++m_index;
            token = readName(JTTokenKind::Variable);
            // With no name after "$" ("$", "$ x"), the index steps back so the error names "$"
            // itself.
            if (!token) {
                --m_index;
            }
        }
        if (!token) {
            token = readOperator();
        }
        if (!token) {
            std::string character;
            appendUtf8(character, first);
            // The error names only the first character of the spot where no token begins.
            return makeParseError(JTErrorInvalidOperatorCharacter, character + " is not a valid operator");
        }
        return token;
    }

    std::size_t takeDigits() {
        std::size_t start = m_index;
        while (isDigit(peek())) {
            ++m_index;
        }
        return m_index - start;
    }

    std::string textFrom(std::size_t start) const {
        std::string text;
        for (std::size_t i = start; i < m_index; ++i) {
            appendUtf8(text, m_characters[i]);
        }
        return text;
    }

    // Digits, then "." and digits, then an exponent that counts only with a digit: "2e" is
    // the number 2 followed by the name "e".
    std::optional<JTMathStringToken> readNumber() {
        // "1.2.3" reads as "1.2" here and ".3" next, with a "*" written in between by process.
        std::size_t start = m_index;
        std::size_t digits = takeDigits();
        if (peek() == '.') {
            ++m_index;
            digits += takeDigits();
        }
        // Neither side of the point had a digit, so nothing was a number; the index is restored
        // for the other readers.
        if (digits == 0) {
            m_index = start;
            return std::nullopt;
        }
        if (peek() == 'e' || peek() == 'E') {
            std::size_t exponentStart = m_index++;
            if (peek() == '-' || peek() == '+') {
                ++m_index;
            }
            // Without a digit the exponent is undone: "2e" and "2e-" end the number at "2", and
            // "e" becomes a name.
            if (takeDigits() == 0) {
                m_index = exponentStart;
            }
        }
        return JTMathStringToken::make(textFrom(start), JTTokenKind::Number);
    }

    std::optional<JTMathStringToken> readName(JTTokenKind kind) {
        std::size_t start = m_index;
        // A single-character name stands alone even when the same letter follows: "ππ" is two
        // names.
        if (isSingleCharacterName(peek())) {
            ++m_index;
        } else {
            while (isNameCharacter(peek())) {
                ++m_index;
            }
        }
        if (m_index == start) {
            return std::nullopt;
        }
        return JTMathStringToken::make(textFrom(start), kind);
    }

    // The longest prefix of the run of operator characters that is a token of the table.
    std::optional<JTMathStringToken> readOperator() {
        // No token is longer than kMaxTokenLength, so the run need not be read further.
        std::size_t runEnd = m_index;
        // The run stops at the first character that cannot be in an operator, or at the longest
        // length any token has.
        while (runEnd < m_characters.size() && runEnd - m_index < JTOperatorInfo::kMaxTokenLength &&
               JTOperatorInfo::isOperatorCharacter(m_characters[runEnd])) {
            ++runEnd;
        }
        // The longest candidate is tried first and then shortened. In "3!!=2" the run "!!=" is no
        // token and neither is "!!", so "!" is taken; next "!=" gives l_neq.
        for (std::size_t end = runEnd; end > m_index; --end) {
            std::string candidate;
            for (std::size_t i = m_index; i < end; ++i) {
                appendUtf8(candidate, m_characters[i]);
            }
            if (!JTOperatorInfo::infosForOperatorToken(candidate).empty()) {
                m_index = end;
                return JTMathStringToken::make(std::move(candidate), JTTokenKind::Operator);
            }
        }
        return std::nullopt;
    }

    const JTMathStringToken* previous() const { return m_tokens.empty() ? nullptr : &m_tokens.back(); }

    std::optional<core::Error> process(JTMathStringToken token) {
        // prefix is true when an operand may start here: "2++3" reads the first "+" as add and the
        // second as a unary plus, which is then dropped.
        if (token.isAmbiguous()) {
            bool prefix = opensOperand(previous());
            std::string_view text = token.token();
            if (text == "+") {
                token.resolveToOperator(prefix ? F::Positive : F::Add);
            } else if (text == "-" || text == "\u2212") {
                token.resolveToOperator(prefix ? F::Negate : F::Subtract);
            } else if (text == "!") {
                token.resolveToOperator(prefix ? F::LogicalNot : F::Factorial);
            }
            // Any other ambiguous text fails with error 6, since no rule here settles it.
            if (token.isAmbiguous()) {
                return makeParseError(JTErrorUnknownPrecedence,
                                      "unknown precedence for token: " + token.description());
            }
        }
        // The unary plus is dropped before any "( )" or "*" is written, so "2*+5" reads as "2 *
        // 5".
        if (token.operatorFunction() == F::Positive) {
            return std::nullopt;
        }
        // The "( )" goes in before the "*" check. In "ππ" the first name gets "( )", and only then
        // does the ")" before the second name call for a "*".
        addArgumentListIfNeeded(&token);
        if (const JTMathStringToken* before = previous();
            before && endsOperand(*before) && beginsOperand(token)) {
            appendToken(operatorToken("*"));
        }
        appendToken(std::move(token));
        return std::nullopt;
    }

    // A name is always followed by "(": one without an argument list gets an empty one.
    void addArgumentListIfNeeded(const JTMathStringToken* next) {
        const JTMathStringToken* before = previous();
        // Only a name directly followed by an operand or operator gets "( )"; a following "("
        // opens its own list. At the end next is null, so a name there still gets one.
        if (before && before->tokenType() == JTTokenKind::Function && !isOperator(next, F::OpenParen)) {
            appendToken(operatorToken("("));
            appendToken(operatorToken(")"));
        }
    }

    JTMathStringTokenizer::DidParseToken m_didParseToken;
    // Code points, so each index step is one character whatever its UTF-8 length.
    std::u32string m_characters;
    std::size_t m_index = 0;
    std::vector<JTMathStringToken> m_tokens;
};

} // namespace

core::Result<JTMathStringTokenizer> JTMathStringTokenizer::make(std::string_view text, DidParseToken didParseToken) {
    // The Reader lives only for this call; afterwards only the token list is kept.
    core::Result<std::vector<JTMathStringToken>> tokens = Reader(text, std::move(didParseToken)).read();
    if (!tokens) {
        return tokens.error();
    }
    return JTMathStringTokenizer(std::move(tokens).value());
}

const JTMathStringToken* JTMathStringTokenizer::peekNextToken() const {
    return m_tokenIndex < m_tokens.size() ? &m_tokens[m_tokenIndex] : nullptr;
}

const JTMathStringToken* JTMathStringTokenizer::nextToken() {
    const JTMathStringToken* token = peekNextToken();
    if (token) {
        ++m_tokenIndex;
    }
    return token;
}

const JTMathStringToken* JTMathStringTokenizer::currentToken() const {
    // The cursor sits after the token taken last, so that token is one index back and the one
    // before it two back.
    return m_tokenIndex >= 1 ? &m_tokens[m_tokenIndex - 1] : nullptr;
}

const JTMathStringToken* JTMathStringTokenizer::previousToken() const {
    return m_tokenIndex >= 2 ? &m_tokens[m_tokenIndex - 2] : nullptr;
}

} // namespace zm
