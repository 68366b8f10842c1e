// Any bytes given as the keyed archive of an expression or of a parse tree must read into a tree
// or fail with an error, never crash or leak; a tree that was read must archive again into what
// reads back as the same tree. Any text, read into a tree of the model and parsed into a parse
// tree, must archive (or fail with an error) and read back: the parse tree the same, the model's
// tree with the same text form (a list the reader left directly inside a list of its own class
// comes back spliced into it, as the lists' own initialiser makes them).
#include "JTMathParser/ExprTextReader.h"
#include "JTMathParser/JTExpressionArchive.h"
#include "model/ExprArchive.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

enum class Sameness { Exact, TextForm };

void checkExpr(const zm::Expr& tree, Sameness sameness) {
    const core::Result<std::string> archive = zm::archiveExpr(tree);
    if (!archive)
        return;
    const core::Result<zm::ExprPtr> back = zm::unarchiveExpr(*archive);
    if (!back || (*back)->description() != tree.description() ||
        (sameness == Sameness::Exact && !(*back)->isExactMatch(tree)))
        __builtin_trap();
}

void checkParseTree(const zm::JTExpression& tree) {
    const core::Result<std::string> archive = zm::archiveJTExpression(tree);
    if (!archive)
        return;
    const core::Result<zm::JTExpressionPtr> back = zm::unarchiveJTExpression(*archive);
    if (!back || !(*back)->isEqual(tree))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (const core::Result<zm::ExprPtr> read = zm::unarchiveExpr(bytes))
        checkExpr(**read, Sameness::Exact);
    if (const core::Result<zm::JTExpressionPtr> read = zm::unarchiveJTExpression(bytes))
        checkParseTree(**read);

    bool failed = false;
    checkExpr(*zm::ExprTextReader::parseString(bytes, failed), Sameness::TextForm);
    if (const core::Result<zm::JTExpressionPtr> parsed = zm::JTExpression::expressionFromString(bytes))
        checkParseTree(**parsed);
    return 0;
}
