/*
 * Checks that writing a value as a property list and reading it back gives the same value, keys in
 * the same order and the same kinds. It also checks the element forms the writer uses and that
 * documents with a declaration, a DOCTYPE, indentation and padded values can be read. Each bad
 * document must fail with kPropertyListErrorDomain and a description naming its fault. Any length
 * of input must be quoted short in an error.
 */
#include "platform/core/PropertyList.h"

#include <string>

#include <gtest/gtest.h>

namespace core {
namespace {

// Builds a fresh value on each call, so a parsed result can be compared with a second copy built
// the same way; it covers every kind except null, plus whitespace that must survive exactly.
Value sample() {
    Dictionary settings;
    settings.set("title", "Zembrix & <friends>");
    settings.set("blank", " ");
    // CRLF, a lone CR and LF together: the round trip passes only if each carriage return comes
    // back as written.
    settings.set("lines", "one\r\ntwo\rthree\n");
    settings.set("key\rwith a return", "\t");
    settings.set("count", 3);
    // 2^40 = 1099511627776 does not fit in 32 bits, so any narrowing of integers would show here.
    settings.set("big", int64_t{1} << 40);
    // 0.1 has no exact binary form, so equality holds only if the written text reads back to the
    // same double.
    settings.set("ratio", 0.1);
    settings.set("on", true);
    settings.set("off", false);
    settings.set("when", Date{978307200});
    settings.set("blob", Bytes{0, 1, 2, 0xFF});
    settings.set("rows", Array{Value("a"), Value(Dictionary{{"Type", "PSGroupSpecifier"}}), Value(Array{})});
    settings.set("empty", Dictionary{});
    return Value(std::move(settings));
}

TEST(PropertyList, RoundTripsEveryKindInOrder) {
    const Result<std::string> xml = toPropertyList(sample());
    ASSERT_TRUE(xml) << xml.error().description;
    const Result<Value> back = parsePropertyList(*xml);
    ASSERT_TRUE(back) << back.error().description;
    EXPECT_EQ(*back, sample());
    // Compared on its own so that a change in entry order fails, whatever Value equality does with
    // order.
    EXPECT_EQ(back->asDictionary()->keys(), sample().asDictionary()->keys());
    // 3 must stay an integer and 0.1 a real, so the chosen element has to keep the kind.
    EXPECT_EQ(back->find("count")->kind(), Value::Kind::Integer);
    EXPECT_EQ(back->find("ratio")->kind(), Value::Kind::Real);
    // A string of one space must not be trimmed away.
    EXPECT_EQ(*back->find("blank")->asString(), " ");
}

// Looks for pieces, not the whole text, so indentation and the declaration are free to vary; true
// is written with a space before the slash.
TEST(PropertyList, WritesTheConventionalElements) {
    const Result<std::string> xml = toPropertyList(Value(Dictionary{{"n", 1.5}, {"t", true}}));
    ASSERT_TRUE(xml);
    EXPECT_NE(xml->find("<plist version=\"1.0\">"), std::string::npos);
    EXPECT_NE(xml->find("<key>n</key>"), std::string::npos);
    EXPECT_NE(xml->find("<real>1.5</real>"), std::string::npos);
    EXPECT_NE(xml->find("<true />"), std::string::npos);
}

TEST(PropertyList, ReadsFilesWrittenByOtherTools) {
    const char* xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>StringsTable</key>
	<string>Root</string>
	<key>PreferenceSpecifiers</key>
	<array>
		<dict>
			<key>Type</key>
			<string>PSSliderSpecifier</string>
			<key>MinimumValue</key>
			<integer> +0 </integer>
			<key>DefaultValue</key>
			<real>-2.5E1</real>
		</dict>
	</array>
	<key>Data</key>
	<data>
	AAEC
	/w==
	</data>
</dict>
</plist>)";
    const Result<Value> v = parsePropertyList(xml);
    ASSERT_TRUE(v) << v.error().description;
    EXPECT_EQ(*v->find("StringsTable")->asString(), "Root");
    const Value& row = (*v->find("PreferenceSpecifiers")->asArray())[0];
    // " +0 " reads as 0, so surrounding whitespace and a leading plus are accepted.
    EXPECT_EQ(row.find("MinimumValue")->integerValue(), 0);
    // -2.5E1 is exactly -25 as a double, so exact equality is fair.
    EXPECT_EQ(row.find("DefaultValue")->doubleValue(), -25);
    // The two base64 lines, with the whitespace around them dropped, give the same four bytes as
    // "blob" in sample().
    EXPECT_EQ(*v->find("Data")->asData(), (Bytes{0, 1, 2, 0xFF}));
}

TEST(PropertyList, NullHasNoFormAndBadDocumentsNameTheirFault) {
    EXPECT_FALSE(toPropertyList(Value(Array{Value()})));
    const struct {
        const char* xml;
        const char* says;
    } cases[] = {
        {"", "not well-formed"},
        {"<plist><dict><key>a</key>", "not well-formed"},
        {"<root/>", "<root>"},
        {"<plist></plist>", "empty"},
        {"<plist><integer>12x</integer></plist>", "no integer"},
        {"<plist><real>abc</real></plist>", "no number"},
        {"<plist><date>yesterday</date></plist>", "no ISO 8601"},
        {"<plist><data>@@@@</data></plist>", "base64"},
        {"<plist><dict><key>a</key></dict></plist>", "no value"},
        {"<plist><dict><string>a</string></dict></plist>", "<key>"},
        {"<plist><set/></plist>", "<set>"},
        // Character 0 would end the text unseen, keeping "a" of "a\0b".
        {"<plist><string>a&#0;b</string></plist>", "character 0"},
        {"<plist><dict><key>k&#x000;</key><string/></dict></plist>", "character 0"},
    };
    // Each case must fail, carry this domain and contain its expected phrase.
    for (const auto& c : cases) {
        const Result<Value> v = parsePropertyList(c.xml);
        ASSERT_FALSE(v) << c.xml;
        EXPECT_EQ(v.error().domain, kPropertyListErrorDomain);
        EXPECT_NE(v.error().description.find(c.says), std::string::npos) << v.error().description;
    }
    // 600 nested arrays go past the 512-level limit; only failure is checked.
    std::string deep = "<plist>";
    for (int i = 0; i < 600; ++i)
        deep += "<array>";
    for (int i = 0; i < 600; ++i)
        deep += "</array>";
    deep += "</plist>";
    EXPECT_FALSE(parsePropertyList(deep));
}

// Other characters by reference, and text that only looks like a reference, read as they always have.
TEST(PropertyList, ReadsReferencesToCharactersOtherThanZero) {
    // Only a reference to character 0 is an error: &#1; and &#x41; resolve, CDATA keeps "&#0;" as
    // text, and "&#0" without a semicolon stays literal.
    const Result<Value> v =
        parsePropertyList("<plist><array><string>a&#1;b&#x41;</string><string><![CDATA[&#0;]]></"
                          "string><string>&#10;&#0</string>"
                          "</array></plist>");
    ASSERT_TRUE(v) << v.error().description;
    EXPECT_EQ(*v->asArray(), (Array{Value("a\1bA"), Value("&#0;"), Value("\n&#0")}));
}

// An error quotes at most a short piece of the document: an element name or a value of 10 MB gives a
// line of a few hundred bytes.
TEST(PropertyList, AnErrorQuotesWhatItWasGivenShort) {
    // Ten million 'x' bytes put in turn into an element name, each scalar's text, a key, and the
    // root.
    const std::string huge(10'000'000, 'x');
    const std::string documents[] = {
        "<plist><" + huge + "/></plist>",
        "<plist><integer>" + huge + "</integer></plist>",
        "<plist><real>" + huge + "</real></plist>",
        "<plist><date>" + huge + "</date></plist>",
        "<plist><dict><key>" + huge + "</key></dict></plist>",
        "<plist><dict><" + huge + "/></dict></plist>",
        "<" + huge + "/>",
    };
    for (const std::string& document : documents) {
        const Result<Value> v = parsePropertyList(document);
        ASSERT_FALSE(v) << document.substr(0, 40);
        // A quoted value keeps 80 + 20 bytes plus its length, so "(10000" is where "(10000000
        // bytes)" begins.
        EXPECT_LT(v.error().description.size(), 300u) << v.error().description.substr(0, 300);
        EXPECT_NE(v.error().description.find("(10000"), std::string::npos)
            << v.error().description.substr(0, 300);
    }
}

} // namespace
} // namespace core
