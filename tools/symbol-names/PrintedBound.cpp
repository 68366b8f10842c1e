#include "tools/symbol-names/PrintedBound.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace zm {

namespace {

namespace itanium = llvm::itanium_demangle;
using itanium::Node;

// What a node writes of its own, around and between its parts. Most write a few brackets, commas or
// keywords, at most " (" ... ") const volatile restrict &&" (31, a function type's); the expanded
// std::string is longer, and a floating-point literal is spelt by snprintf from its bits.
size_t ownText(Node::Kind kind) {
    switch (kind) {
    case Node::KExpandedSpecialSubstitution:
        return sizeof("std::basic_string<char, std::char_traits<char>, std::allocator<char> >") - 1;
    case Node::KFloatLiteral:
        return llvm::itanium_demangle::FloatData<float>::max_demangled_size;
    case Node::KDoubleLiteral:
        return llvm::itanium_demangle::FloatData<double>::max_demangled_size;
    case Node::KLongDoubleLiteral:
        return llvm::itanium_demangle::FloatData<long double>::max_demangled_size;
    default:
        return 32;
    }
}

// A part a node prints: once, or once per element of the pack being expanded.
struct Part {
    const Node* node;
    bool expanded;
};

// What printing a node is made of, beside its parts' texts.
struct Shape {
    size_t text = 0;
    std::vector<Part> parts;
    // Elements of an unexpanded pack: how often an expansion above prints its pattern.
    size_t packSize = 0;
    // A forward reference the parser never resolved, which cannot be printed.
    bool unresolved = false;
};

// Takes a node's constructor arguments, as its match() hands them over, into its shape.
struct ShapeCollector {
    Shape& shape;

    template <typename... Arguments> void operator()(const Arguments&... arguments) const {
        (take(arguments), ...);
    }

    template <typename Argument> void take(const Argument& argument) const {
        if constexpr (std::is_convertible_v<Argument, const Node*>) {
            if (argument)
                shape.parts.push_back({argument, false});
        } else if constexpr (std::is_same_v<Argument, itanium::NodeArray>) {
            // Printed with ", " between the elements.
            for (const Node* element : argument) {
                take(element);
                shape.text += 2;
            }
        } else if constexpr (std::is_same_v<Argument, itanium::StringView>) {
            shape.text += argument.size();
        } else {
            // Qualifiers, kinds, flags and indexes, which only choose among a node's own texts.
            static_assert(std::is_arithmetic_v<Argument> || std::is_enum_v<Argument>);
        }
    }
};

Shape shapeOf(const Node& node) {
    Shape shape;
    shape.text = ownText(node.getKind());
    const ShapeCollector collect{shape};
    node.visit([&](const auto* typed) {
        using Type = std::remove_cv_t<std::remove_pointer_t<decltype(typed)>>;
        if constexpr (std::is_same_v<Type, itanium::ForwardTemplateReference>) {
            // Prints what it was resolved to.
            shape.unresolved = typed->Ref == nullptr;
            collect(static_cast<const Node*>(typed->Ref));
        } else if constexpr (std::is_same_v<Type, itanium::ParameterPackExpansion> ||
                             std::is_same_v<Type, itanium::SizeofParamPackExpr>) {
            typed->match(collect);
            for (Part& part : shape.parts)
                part.expanded = true;
        } else if constexpr (std::is_same_v<Type, itanium::FoldExpr>) {
            typed->match([&](bool, itanium::StringView operatorName, const Node* pack, const Node* init) {
                // "(init op ... op (pack, pack))", the operator written on both sides of the "...".
                shape.text += 2 * operatorName.size();
                if (pack)
                    shape.parts.push_back({pack, true});
                collect(init);
            });
        } else if constexpr (std::is_same_v<Type, itanium::ParameterPack>) {
            typed->match([&](itanium::NodeArray elements) {
                shape.packSize = elements.size();
                collect(elements);
            });
        } else {
            typed->match(collect);
        }
    });
    return shape;
}

// Sums and products that stop at `ceiling`, past which nothing is printed anyway.
struct Capped {
    size_t ceiling;

    size_t plus(size_t a, size_t b) const { return a >= ceiling || b >= ceiling - a ? ceiling : a + b; }
    size_t times(size_t a, size_t b) const { return a != 0 && b >= ceiling / a ? ceiling : a * b; }
};

// What printing a node may write, and the widest pack it may meet doing so.
struct Extent {
    size_t printed;
    size_t widestPack;
};

} // namespace

std::optional<size_t> printedBound(const Node& root, size_t most) {
    most = std::min<size_t>(most, SIZE_MAX - 1);
    const Capped capped{most + 1};
    std::unordered_map<const Node*, Extent> known;
    // The nodes being measured, outermost first: depth first, without recursion, since a tree can be as
    // deep as its name is long.
    struct Step {
        const Node* node;
        Shape shape;
        size_t next = 0;
    };
    std::vector<Step> path;
    std::unordered_set<const Node*> onPath;
    const auto enter = [&](const Node& node) {
        Shape shape = shapeOf(node);
        if (shape.unresolved)
            return false;
        onPath.insert(&node);
        path.push_back({&node, std::move(shape)});
        return true;
    };
    if (!enter(root))
        return std::nullopt;
    while (!path.empty()) {
        Step& step = path.back();
        if (step.next < step.shape.parts.size()) {
            const Node* part = step.shape.parts[step.next++].node;
            if (known.contains(part))
                continue;
            // A forward reference that names a node printing it again.
            if (onPath.contains(part) || !enter(*part))
                return std::nullopt;
            continue;
        }
        Extent extent{step.shape.text, step.shape.packSize};
        for (const Part& part : step.shape.parts) {
            const Extent& inner = known.at(part.node);
            extent.widestPack = std::max(extent.widestPack, inner.widestPack);
            // An expansion writes its pattern and ", " once per element, or once for a pack of none
            // (then taken back), or the pattern and "..." when it meets no pack.
            const size_t printed = part.expanded
                                       ? capped.plus(3, capped.times(std::max<size_t>(inner.widestPack, 1),
                                                                     capped.plus(inner.printed, 2)))
                                       : inner.printed;
            extent.printed = capped.plus(extent.printed, printed);
        }
        // Every node printing reaches adds to the whole: none past the limit fits in it.
        if (extent.printed > most)
            return std::nullopt;
        onPath.erase(step.node);
        known.emplace(step.node, extent);
        path.pop_back();
    }
    return known.at(&root).printed;
}

} // namespace zm
