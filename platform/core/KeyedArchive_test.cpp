/*
 * Exercises the keyed archive with a small tree type, Node. It covers a round trip of a tree
 * through text and back, the archiver's refusals, and a table of hand-written damaged archives.
 * nodeClasses maps the class name "Node" to the reader the unarchiver calls for each object.
 * nodeArchive and keyedArchiveText build archive text directly, so the reader meets values no
 * archiver would write. Every failure case checks the keyed-archive error domain and a fragment of
 * the description.
 */
#include "platform/core/KeyedArchive.h"
#include "platform/core/PropertyList.h"
#include "platform/core/testsupport/KeyedArchiveText.h"

#include <gtest/gtest.h>

namespace core {
namespace {

// A small family of archivable objects: a named node with a weight, an optional label and children.
struct Node {
    std::string name;
    int32_t weight = 0;
    std::vector<std::shared_ptr<Node>> children;
    // A node whose class does not archive.
    bool archives = true;

    // objectValue treats an empty class name as a class that does not archive, and the whole
    // archive fails.
    std::string_view classForKeyedArchiver() const { return archives ? "Node" : ""; }
    void encodeWithCoder(KeyedArchiver& coder) const {
        coder.encodeString("name", name);
        coder.encodeInt("weight", weight);
        // The template argument is given because T cannot be deduced from a vector for a span
        // parameter; with T given, the vector converts to the span.
        coder.encodeObjects<Node>("children", children);
    }
    // Compares children by the nodes they point to, with both lengths checked; the archives member
    // takes no part.
    friend bool operator==(const Node& x, const Node& y) {
        return x.name == y.name && x.weight == y.weight &&
               std::equal(x.children.begin(), x.children.end(), y.children.begin(), y.children.end(),
                          [](const auto& a, const auto& b) { return *a == *b; });
    }
};

const KeyedArchiveClasses<Node>& nodeClasses() {
    // Static, so the map outlives each unarchiving call; every KeyedUnarchiver holds only a
    // reference to it.
    static const KeyedArchiveClasses<Node> classes{
        {"Node",
         [](const KeyedUnarchiver<Node>& coder) -> Result<std::shared_ptr<Node>> {
             auto node = std::make_shared<Node>();
             Result<std::string> name = coder.decodeString("name");
             Result<int32_t> weight = coder.decodeInt32("weight");
             // All three values are read before any is checked, so children are unarchived even
             // for a node that is then refused. The failure returned is the first one in the order
             // name, weight, children.
             Result<std::vector<std::shared_ptr<Node>>> children = coder.decodeObjects("children");
             if (!name)
                 return name.error();
             if (!weight)
                 return weight.error();
             if (!children)
                 return children.error();
             // A node named "refused" is one its class will not make.
             if (*name == "refused")
                 return std::shared_ptr<Node>();
             node->name = *name;
             node->weight = *weight;
             node->children = std::move(children).value();
             return node;
         }},
    };
    return classes;
}

std::shared_ptr<Node> node(std::string name, int32_t weight,
                           std::vector<std::shared_ptr<Node>> children = {}) {
    auto made = std::make_shared<Node>();
    made->name = std::move(name);
    made->weight = weight;
    made->children = std::move(children);
    return made;
}

TEST(KeyedArchive, ReadsBackWhatItWroteAsAPropertyList) {
    // The tree covers both ends of int32_t, a name with XML's special characters, an empty name
    // and three levels of nesting.
    const auto tree =
        node("root", -7, {node("left <&>", 2147483647), node("", 0, {node("deep", -2147483648)})});
    const Result<std::string> archive = KeyedArchiver::archivedDataWithRootObject(*tree);
    ASSERT_TRUE(archive) << archive.error().description;

    const Result<std::shared_ptr<Node>> back =
        KeyedUnarchiver<Node>::unarchiveObjectWithData(*archive, nodeClasses());
    ASSERT_TRUE(back) << back.error().description;
    // Compares the whole trees through Node's equality.
    EXPECT_EQ(**back, *tree);

    // A plain property list, the root under "$top", each object naming its class.
    const Result<Value> plist = parsePropertyList(*archive);
    ASSERT_TRUE(plist);
    const Value* root = plist->find("$top")->find("root");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(*root->find("$class"), Value("Node"));
    EXPECT_EQ(*root->find("weight"), Value(-7));
    // The special characters in the first child's name come back unchanged from the parsed text.
    EXPECT_EQ(*root->find("children")->asArray()->at(0).find("name"), Value("left <&>"));
}

TEST(KeyedArchive, RefusesWhatHasNoArchive) {
    auto silent = node("silent", 1);
    silent->archives = false;
    // One child of a class that does not archive fails the whole archive, not just its own entry.
    const Result<std::string> withSilent =
        KeyedArchiver::archivedDataWithRootObject(*node("root", 1, {silent}));
    ASSERT_FALSE(withSilent);
    EXPECT_EQ(withSilent.error().domain, kKeyedArchiveErrorDomain);

    const Result<std::string> withNull =
        KeyedArchiver::archivedDataWithRootObject(*node("root", 1, {nullptr}));
    EXPECT_FALSE(withNull);

    // Texts XML cannot carry would come back changed or not at all; tab, line ends and any
    // character of valid UTF-8 are carried.
    using namespace std::string_literals;
    // The s suffix keeps the zero byte inside the third text; a plain literal would end at it. The
    // first text fails on its byte 0x07.
    for (const std::string& uncarried : {"bell\x07"s, "cut \xE2\x82"s, "nul\0inside"s})
        EXPECT_FALSE(KeyedArchiver::archivedDataWithRootObject(*node("root", 1, {node(uncarried, 1)})))
            << uncarried;
    const auto carried = node("tab\tline\r\nend \xE2\x82\xAC", 1);
    const Result<std::string> withCarried = KeyedArchiver::archivedDataWithRootObject(*carried);
    ASSERT_TRUE(withCarried);
    EXPECT_EQ(**KeyedUnarchiver<Node>::unarchiveObjectWithData(*withCarried, nodeClasses()), *carried);

    // Wrapping bottom in kMaximumDepth levels gives 251 objects with bottom at depth 250.
    // objectValue refuses any object met at depth 250 or more, so the archive fails.
    auto chain = node("bottom", 0);
    for (size_t level = 0; level < KeyedArchiver::kMaximumDepth; ++level)
        chain = node("level", 0, {chain});
    const Result<std::string> tooDeep = KeyedArchiver::archivedDataWithRootObject(*chain);
    ASSERT_FALSE(tooDeep);
    EXPECT_NE(tooDeep.error().description.find("deeper"), std::string::npos);
    // One level less fits, and the property list reads it back.
    const Result<std::string> deepest = KeyedArchiver::archivedDataWithRootObject(*chain->children[0]);
    ASSERT_TRUE(deepest) << deepest.error().description;
    EXPECT_TRUE(KeyedUnarchiver<Node>::unarchiveObjectWithData(*deepest, nodeClasses()));
}

// An archive whose root is a Node with these members.
std::string nodeArchive(const std::string& members) {
    return keyedArchiveText("<dict><key>$class</key><string>Node</string>" + members + "</dict>");
}

TEST(KeyedArchive, NamesTheDamageOfADamagedArchive) {
    struct Case {
        std::string archive;
        std::string damage;
    };
    const std::string weight = "<key>weight</key><integer>1</integer>";
    const std::string children = "<key>children</key><array/>";
    // Only the name varies between the cases built with named; weight and children are valid.
    const auto named = [&](const std::string& name) {
        return nodeArchive("<key>name</key><string>" + name + "</string>" + weight + children);
    };
    // One level of objects deeper than an archiver writes.
    const std::string opened =
        "<dict><key>$class</key><string>Node</string><key>name</key><string>x</string>" + weight;
    // The innermost Node is wrapped 250 times, so the deepest of 251 objects stands at depth 250,
    // which makeObject refuses.
    std::string deep = opened + children + "</dict>";
    for (size_t level = 0; level < KeyedArchiver::kMaximumDepth; ++level)
        deep = opened + "<key>children</key><array>" + deep + "</array></dict>";
    // The first text is cut off and so fails to parse. The second has no "$archiver", and the
    // third has the marker but no "$top". The rest reach the Node reader or the object checks
    // before it.
    const Case cases[] = {
        {"<plist><dict>", "no property list"},
        {"<plist><dict><key>$top</key><dict/></dict></plist>", "no keyed archive"},
        {R"(<plist><dict><key>$archiver</key><string>core.KeyedArchiver</string></dict></plist>)",
         "no root object"},
        {keyedArchiveText("<string>Node</string>"), "the root object is no object"},
        {keyedArchiveText("<dict><key>name</key><string>x</string></dict>"), "names no class"},
        {keyedArchiveText("<dict><key>$class</key><string>Shape</string></dict>"),
         "\"Shape\", which is not read here"},
        {nodeArchive(weight + children), "\"name\" is missing"},
        {nodeArchive("<key>name</key><integer>3</integer>" + weight + children), "\"name\" holds no text"},
        {nodeArchive("<key>name</key><string>x</string><key>weight</key><real>1.5</real>" + children),
         "\"weight\" holds no integer"},
        {nodeArchive("<key>name</key><string>x</string><key>weight</key><integer>4294967296</integer>" +
                     children),
         "beyond 32 bits"},
        {nodeArchive("<key>name</key><string>x</string>" + weight + "<key>children</key><dict/>"),
         "\"children\" holds no array"},
        {nodeArchive("<key>name</key><string>x</string>" + weight +
                     "<key>children</key><array><true/></array>"),
         "an element of \"children\" is no object"},
        {nodeArchive("<key>name</key><string>refused</string>" + weight + children), "refused by its class"},
        // What no archiver writes, though a property list holds it.
        {named("\xFF\xFE\xC0\xAF"), "\"name\" holds a text that a property list cannot carry"},
        {named("a&#1;b"), "\"name\" holds a text that a property list cannot carry"},
        {named("a&#0;b"), "character 0"},
        {keyedArchiveText(deep), "objects nest deeper than 250 levels"},
    };
    // Each case must fail in the keyed-archive domain with the expected fragment in its
    // description. The archive text, and the description, are printed when a check fails.
    for (const Case& c : cases) {
        const Result<std::shared_ptr<Node>> back =
            KeyedUnarchiver<Node>::unarchiveObjectWithData(c.archive, nodeClasses());
        ASSERT_FALSE(back) << c.archive;
        EXPECT_EQ(back.error().domain, kKeyedArchiveErrorDomain) << c.archive;
        EXPECT_NE(back.error().description.find(c.damage), std::string::npos) << c.archive << "\n"
                                                                              << back.error().description;
    }
}

} // namespace
} // namespace core
