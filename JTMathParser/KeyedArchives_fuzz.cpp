// Any bytes given as the keyed archive of an expression or of a parse tree must read into a tree
// or fail with an error, never crash or leak; a tree that was read must archive again, and into what
// reads back as the same tree: the reader takes nothing the archiver cannot write. Any text, read
// into a tree of the model and parsed into a parse tree, must archive (or fail with an error) and
// read back: the parse tree the same, the model's tree with the same text form (a list the reader
// left directly inside a list of its own class comes back spliced into it, as the lists' own
// initialiser makes them).
#include "JTMathParser/ExprTextReader.h"
#include "JTMathParser/JTExpressionArchive.h"
#include "model/ExprArchive.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// A tree read from an archive must archive again, exactly; one read from a text may fail to.
enum class Origin { Archive, Text };

void checkExpr(const zm::Expr& tree, Origin origin) {
    const core::Result<std::string> archive = zm::archiveExpr(tree);
    if (!archive) {
        if (origin == Origin::Archive)
            __builtin_trap();
        return;
    }
    const core::Result<zm::ExprPtr> back = zm::unarchiveExpr(*archive);
    if (!back || (*back)->description() != tree.description() ||
        (origin == Origin::Archive && !(*back)->isExactMatch(tree)))
        __builtin_trap();
}

void checkParseTree(const zm::JTExpression& tree, Origin origin) {
    const core::Result<std::string> archive = zm::archiveJTExpression(tree);
    if (!archive) {
        if (origin == Origin::Archive)
            __builtin_trap();
        return;
    }
    const core::Result<zm::JTExpressionPtr> back = zm::unarchiveJTExpression(*archive);
    if (!back || !(*back)->isEqual(tree))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (const core::Result<zm::ExprPtr> read = zm::unarchiveExpr(bytes))
        checkExpr(**read, Origin::Archive);
    if (const core::Result<zm::JTExpressionPtr> read = zm::unarchiveJTExpression(bytes))
        checkParseTree(**read, Origin::Archive);

    bool failed = false;
    checkExpr(*zm::ExprTextReader::parseString(bytes, failed), Origin::Text);
    if (const core::Result<zm::JTExpressionPtr> parsed = zm::JTExpression::expressionFromString(bytes))
        checkParseTree(**parsed, Origin::Text);
    return 0;
}
