#pragma once

#include "tools/symbol-names/NodeArena.h"

#include <cctype>

#include <llvm/Demangle/ItaniumDemangle.h>

namespace zm {

// LLVM's parser of mangled names, taught the forms GCC writes that it does not take, so that the names
// of our own binaries and of libstdc++ all parse. Where GCC writes a whole <type>, it is parsed as one,
// so that it takes its place among the substitutions as GCC counted it.
//
// The parser recurses once per nested part of a name, so a name of a few thousand "P"s would take
// megabytes of stack: it gives up past a depth no real name comes near (ours and libstdc++'s nest 27
// deep at most). Only a lambda's declarations of its template parameters ("Tp", "Tt") recurse among
// themselves, out of reach, two characters a level: within the longest name taken, a megabyte or so.
class NameParser : public llvm::itanium_demangle::AbstractManglingParser<NameParser, NodeArena> {
    using Base = llvm::itanium_demangle::AbstractManglingParser<NameParser, NodeArena>;
    using Node = llvm::itanium_demangle::Node;

public:
    // Every cycle of the parser's recursion passes through one of the productions counted here.
    static constexpr unsigned kDeepest = 256;

    using Base::Base;

    Node* parseEncoding() {
        return nested([this] { return Base::parseEncoding(); });
    }
    Node* parseName(NameState* state = nullptr) {
        return nested([this, state] { return Base::parseName(state); });
    }
    Node* parseType() {
        return nested([this] { return Base::parseType(); });
    }
    Node* parseTemplateArg() {
        return nested([this] { return Base::parseTemplateArg(); });
    }
    Node* parseExpr() {
        return nested([this] { return Base::parseExpr(); });
    }

    // GTt <encoding>, GTn <encoding>: the clones GCC makes of a function for transactional memory.
    Node* parseSpecialName() {
        const char* clone = consumeIf("GTt")   ? "transaction clone for "
                            : consumeIf("GTn") ? "non-transaction clone for "
                                               : nullptr;
        if (!clone)
            return Base::parseSpecialName();
        Node* encoding = getDerived().parseEncoding();
        return encoding ? make<llvm::itanium_demangle::SpecialName>(clone, encoding) : nullptr;
    }

    // CI1 <type>, CI2 <type>: a constructor inherited from the class named after it.
    Node* parseCtorDtorName(Node*& soFar, NameState* state) {
        if (look() != 'C' || look(1) != 'I')
            return Base::parseCtorDtorName(soFar, state);
        First += 2;
        if (look() < '1' || look() > '5')
            return nullptr;
        const int variant = consume() - '0';
        if (state)
            state->CtorDtorConversion = true;
        if (!getDerived().parseType())
            return nullptr;
        return make<llvm::itanium_demangle::CtorDtorName>(soFar, false, variant);
    }

    // sr <type> <base-unresolved-name>: GCC writes the scope of "T::x" as a type, "srSt7is_sameIiiE5value"
    // for std::is_same<int, int>::value, and "srN...E" for a nested one.
    Node* parseUnresolvedName() {
        if (look() != 's' || look(1) != 'r' || std::isdigit(static_cast<unsigned char>(look(2))))
            return Base::parseUnresolvedName();
        First += 2;
        Node* scope = nullptr;
        {
            llvm::itanium_demangle::SwapAndRestore<bool> withArguments(TryToParseTemplateArgs, true);
            scope = getDerived().parseType();
        }
        Node* name = scope ? getDerived().parseBaseUnresolvedName() : nullptr;
        return name ? make<llvm::itanium_demangle::QualifiedName>(scope, name) : nullptr;
    }

    // A conversion operator's own type stops before "I", which may open the function's template
    // arguments; inside template arguments, "I" always opens a template's.
    Node* parseTemplateArgs(bool tagTemplates = false) {
        llvm::itanium_demangle::SwapAndRestore<bool> withArguments(TryToParseTemplateArgs, true);
        return Base::parseTemplateArgs(tagTemplates);
    }

private:
    template <typename Production> Node* nested(Production parse) {
        if (m_depth == kDeepest)
            return nullptr;
        ++m_depth;
        Node* node = parse();
        --m_depth;
        return node;
    }

    unsigned m_depth = 0;
};

} // namespace zm
