#pragma once

#include "JTMathParser/JTExpressionBridge.h"
#include "model/Expr.h"

#include <string>
#include <string_view>

namespace zm {

// The text reader: the text form of an expression (a problem-set line, the keyboard's text, the
// texts the topics carry) back into a tree. It is the model's `parseString` operation, kept
// beside the parser so that the model does not depend on it; code above both calls it here.
class ExprTextReader {
public:
    // The longest text parseExactly reads. A longer one is no problem anyone types: reading it would
    // cost more than a millisecond (a sum is rebuilt at each of its terms), and showing its tree more
    // than a frame.
    static constexpr size_t kLongestText = 512;

    // Never null. The empty text gives the number 0; a text that the parser or the model
    // cannot read gives one term of coefficient 1 whose name is the whole text. `failed` is set
    // in both cases and cleared otherwise.
    static ExprPtr parseString(std::string_view text, bool& failed);
    static ExprPtr parseString(std::string_view text);
    // The same for a text to be shown as it is typed: one that reads only by taking a number past the
    // model's 32 bits at its limit gives the term of the whole text too, so that what is shown of it is
    // what was typed ("x + 9999999999", not x + 2147483647).
    static ExprPtr parseAsTyped(std::string_view text, bool& failed);

    // The tree for a text only when it stands for exactly what the text says, else null: unlike
    // parseString it takes no number past the model's 32 bits (which saturates there), no text
    // with a U+0000 in it (where the parser stops reading) and no tree whose own text form would
    // read as another tree, nor a text longer than kLongestText. A problem-set line read so is
    // written back as the same problem.
    static ExprPtr parseExactly(std::string_view text);

    // Whether the text holds a number past the model's 32 bits: one that reads as an expression only by
    // taking such a number at its limit, as parseString does ("x + 9999999999" is x + 2147483647
    // there), or one that does not read at all and has such a number written in it ("9999999999 +").
    static bool holdsNumberPastLimits(std::string_view text);

    // What the parser receives: every run of letters that no digit follows marked as a "$"
    // variable, and every digit run before a marked variable, with a whole-number exponent
    // written right after it, as a call of "coefvarterm" ("3x^2 + 2" becomes
    // "coefvarterm(3,$x^2) + 2").
    static std::string preparedText(std::string_view text);

private:
    // The tree for a text the model can hold exactly, else null.
    static ExprPtr readExactly(std::string_view text, NumberFit fit);
    // parseString with the numbers read as `fit` says.
    static ExprPtr read(std::string_view text, NumberFit fit, bool& failed);
};

} // namespace zm
