/*
 * Checks parse against bodies shaped like those clients send and against bodies that break the
 * format or its limits. Each accepted case is compared part by part through described, and each
 * refused one must carry the shared error prefix. A last body exercises find, text and texts.
 */
#include "tools/service-host/MultipartForm.h"

#include <string>

#include <gtest/gtest.h>

namespace zm {
namespace {

constexpr const char* kFormType = "multipart/form-data; boundary=AaB03x";

// Builds one part for boundary AaB03x. Its trailing CRLF opens the next delimiter, so a body is a
// run of fields followed by "--AaB03x--".
std::string field(const std::string& name, const std::string& content) {
    return "--AaB03x\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + content + "\r\n";
}

// Each part as "NAME|FILENAME|TYPE|CONTENT", in order.
std::vector<std::string> described(const MultipartForm& form) {
    std::vector<std::string> parts;
    // The '|' joins let an empty file name or type show as an empty field, as in "a|x||".
    for (const FormPart& part : form.parts())
        parts.push_back(std::string(part.name) + "|" + std::string(part.fileName) + "|" + std::string(part.contentType) +
                        "|" + std::string(part.content));
    return parts;
}

TEST(MultipartForm, ReadsTheFormsClientsSend) {
    // These 12 bytes hold a NUL, CRLFs and "--AaB03", one letter short of the boundary, so content
    // must be cut at the delimiter and not at a line end.
    const std::string binary("\0\r\n--AaB03\r\n\x08", 12);
    // The first case has a preamble line and a Content-Transfer-Encoding field, both skipped. The
    // second has a quoted Boundary after another parameter, filename before name, an empty first
    // content directly followed by its delimiter, and an epilogue.
    const struct {
        const char* what;
        std::string contentType;
        std::string body;
        std::vector<std::string> parts;
    } cases[] = {
        {"the reporter's upload, with its preamble",
         kFormType,
         "MIME-Version: 1.0\r\n" + field("report[identifier]", "6553f1") +
             "--AaB03x\r\nContent-Disposition: form-data; name=\"report[file]\"; filename=\"6553f1.clg\"\r\n"
             "Content-Type: application/octet-stream\r\nContent-Transfer-Encoding: binary\r\n\r\n" + binary +
             "\r\n--AaB03x--\r\n",
         {"report[identifier]|||6553f1", "report[file]|6553f1.clg|application/octet-stream|" + binary}},
        {"a quoted boundary, names in any case, empty contents, an epilogue",
         "Multipart/Form-Data; charset=utf-8; Boundary=\"AaB03x\"",
         "--AaB03x\r\ncontent-disposition: Form-Data; filename=x; name=a\r\n\r\n\r\n" + field("b", "") +
             "--AaB03x--\r\nthe end",
         {"a|x||", "b|||"}},
        {"no parts", kFormType, "--AaB03x--\r\n", {}},
        {"repeated names", kFormType, field("s[]", "arm64") + field("s[]", "x86_64") + "--AaB03x--", {"s[]|||arm64", "s[]|||x86_64"}},
    };
    for (const auto& test : cases) {
        const auto form = MultipartForm::parse(test.contentType, test.body);
        ASSERT_TRUE(form) << test.what << ": " << form.error().description;
        EXPECT_EQ(described(*form), test.parts) << test.what;
    }
    // Repeated s[] around another name checks that text returns the first match and that texts
    // keeps body order.
    const std::string body = field("s[]", "arm64") + field("id", "7") + field("s[]", "x86_64") + "--AaB03x--";
    const auto form = MultipartForm::parse(kFormType, body);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->text("id"), "7");
    EXPECT_EQ(form->text("absent"), "");
    EXPECT_EQ(form->find("absent"), nullptr);
    EXPECT_EQ(form->texts("s[]"), (std::vector<std::string_view>{"arm64", "x86_64"}));
}

TEST(MultipartForm, RefusesBodiesThatBreakTheFormatOrItsLimits) {
    std::string manyParts;
    // The loop runs kMostParts + 1 times, building 1001 parts, one past the limit.
    for (size_t i = 0; i <= MultipartForm::kMostParts; ++i)
        manyParts += field("p", "");
    // In the "cut in a part" case, substr(0, 50) stops just after the quote closing the name: 10
    // bytes of boundary line plus 40 of header. The header therefore never reaches its blank line.
    // The 1 MiB case checks that this search stays bounded.
    const struct {
        const char* what;
        std::string contentType;
        std::string body;
    } cases[] = {
        {"another content type", "application/x-www-form-urlencoded", "a=b"},
        {"no boundary", "multipart/form-data", field("a", "b") + "--AaB03x--"},
        {"an empty boundary", "multipart/form-data; boundary=\"\"", "--\r\n"},
        {"a boundary past 70 characters", "multipart/form-data; boundary=" + std::string(71, 'b'), "--" + std::string(71, 'b') + "--"},
        {"an unclosed quote", "multipart/form-data; boundary=\"AaB03x", field("a", "b") + "--AaB03x--"},
        {"a boundary that is not in the body", kFormType, "just text"},
        {"an empty body", kFormType, ""},
        {"a body cut in a part", kFormType, field("a", "b").substr(0, 50)},
        {"a body cut after a part", kFormType, field("a", "b")},
        {"a body cut after a boundary", kFormType, "--AaB03x"},
        {"a boundary followed by more on its line", kFormType, "--AaB03xy\r\nContent-Disposition: form-data; name=a\r\n\r\nb\r\n--AaB03x--"},
        {"a part without header fields", kFormType, "--AaB03x\r\n\r\nloose\r\n--AaB03x--"},
        {"a part without a Content-Disposition", kFormType, "--AaB03x\r\nContent-Type: text/plain\r\n\r\nb\r\n--AaB03x--"},
        {"a part without a name", kFormType, "--AaB03x\r\nContent-Disposition: form-data; filename=a\r\n\r\nb\r\n--AaB03x--"},
        {"a disposition other than form-data", kFormType, "--AaB03x\r\nContent-Disposition: attachment; name=a\r\n\r\nb\r\n--AaB03x--"},
        {"a header field without a colon", kFormType, "--AaB03x\r\nContent-Disposition form-data; name=a\r\n\r\nb\r\n--AaB03x--"},
        {"a part header past its limit", kFormType,
         "--AaB03x\r\nContent-Disposition: form-data; name=a\r\nX: " + std::string(MultipartForm::kMostPartHeader, 'x') +
             "\r\n\r\nb\r\n--AaB03x--"},
        {"a part header that never ends", kFormType, "--AaB03x\r\nContent-Disposition: form-data; name=a\r\n" + std::string(1 << 20, 'x')},
        {"more parts than allowed", kFormType, manyParts + "--AaB03x--"},
    };
    for (const auto& test : cases) {
        const auto form = MultipartForm::parse(test.contentType, test.body);
        ASSERT_FALSE(form) << test.what;
        // Every refusal shares this prefix, so the check holds whichever step refused.
        EXPECT_TRUE(form.error().description.starts_with("malformed multipart/form-data body: ")) << test.what;
    }
}

} // namespace
} // namespace zm
