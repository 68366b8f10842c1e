/*
 * Checks the touch-script parser and reader with GoogleTest. The tests cover every verb with its
 * targets, counts and defaults, and each kind of bad line failing with its line number. They also
 * check that a megabyte-long bad line gives a short error, that unreadable files are refused while
 * a good file parses, that a bad file's error names the file, and that a '#' inside a target is no
 * comment.
 */
#include "platform/host/TouchScript.h"

#include "platform/core/Files.h"
#include "platform/core/TemporaryFolder.h"
#include "platform/core/testsupport/UnreadableFiles.h"

#include <gtest/gtest.h>

namespace host {
namespace {

TEST(TouchScript, ReadsEveryCommandWithItsTargets) {
    const auto script = parseTouchScript("# a comment\n"
                                         "tap @+\n"
                                         "\n"
                                         "drag @x#2 100.5,200 12   # to the right\n"
                                         "down 1,2\nmove @7\nup 3,4\n"
                                         "wait 0.5\nshot\nshot after\n"
                                         "drag @a 1,2 @b#2\n");
    ASSERT_TRUE(script) << script.error().description;
    ASSERT_EQ(script->size(), 9u);
    const ScriptCommand& tap = (*script)[0];
    EXPECT_EQ(tap.verb, ScriptVerb::Tap);
    EXPECT_EQ(tap.line, 2);
    ASSERT_EQ(tap.targets.size(), 1u);
    EXPECT_EQ(tap.targets[0].text, "+");
    EXPECT_EQ(tap.targets[0].occurrence, 1);

    const ScriptCommand& drag = (*script)[1];
    EXPECT_EQ(drag.verb, ScriptVerb::Drag);
    // The comment after the spaces is cut off, which leaves "12" as the fourth word and no target,
    // so it is the move count.
    EXPECT_EQ(drag.steps, 12);
    EXPECT_EQ(drag.targets[0].text, "x");
    EXPECT_EQ(drag.targets[0].occurrence, 2);
    EXPECT_EQ(drag.targets[1].point, (core::Point{100.5f, 200}));

    EXPECT_EQ((*script)[5].seconds, 0.5);
    EXPECT_EQ((*script)[6].name, "shot");
    EXPECT_EQ((*script)[7].name, "after");

    // A drag through a point on the way, with the usual moves for each stretch.
    const ScriptCommand& through = (*script)[8];
    ASSERT_EQ(through.targets.size(), 3u);
    EXPECT_EQ(through.targets[1].point, (core::Point{1, 2}));
    EXPECT_EQ(through.targets[2].occurrence, 2);
    EXPECT_EQ(through.steps, 30);
}

TEST(TouchScript, ABadLineIsNamed) {
    // Each line breaks one rule: a wrong number of targets, a move count of 0 or a word, a wait
    // missing, negative or a word, an unknown verb, "12" with no comma, "@" with no text,
    // occurrence 0, two shot names, or a path as a name.
    const char* bad[] = {
        "tap",     "tap @+ @-", "drag @1",  "drag @1 @2 0", "wait",
        "wait -1", "wait soon", "jump @1",  "tap 12",       "tap 1,two",
        "tap @",   "tap @x#0",  "shot a b", "shot ../up",   "drag @1 @2 many",
    };
    for (const char* line : bad) {
        const auto script = parseTouchScript(std::string("tap @1\n") + line + "\n");
        ASSERT_FALSE(script) << line;
        EXPECT_TRUE(script.error().description.starts_with("line 2: ")) << script.error().description;
    }
}

// What a bad line holds is quoted by its ends: a line of a megabyte makes a short error.
TEST(TouchScript, ABadLineIsQuotedByItsEnds) {
    // Each line is 1048576 bytes: all NULs, which form one unknown word; a tap whose target has no
    // comma; and a drag whose last word of nines is too large for an int count.
    for (const std::string& line : {std::string(1 << 20, '\0'), "tap " + std::string(1 << 20, 'x'),
                                    "drag @a @b " + std::string(1 << 20, '9')}) {
        const auto script = parseTouchScript("tap @1\n" + line);
        ASSERT_FALSE(script);
        EXPECT_TRUE(script.error().description.starts_with("line 2: ")) << script.error().description;
        // The error must stay under 300 characters yet still give the line's length.
        EXPECT_LT(script.error().description.size(), 300u);
        EXPECT_NE(script.error().description.find("(1048576 bytes)"), std::string::npos)
            << script.error().description;
    }
}

// A script file is read as a user's file is: what is no regular file, or past the longest script, is
// an error saying why, never an empty script; a bad line's error names the file.
TEST(TouchScript, AScriptFileIsReadWholeOrRefused) {
    core::TemporaryFolder folder;
    for (const core::Unreadable kind : core::kUnreadables) {
        const auto file = folder.path() / std::to_string(int(kind));
        // makeUnreadable returns the words that the error must contain for that kind of file.
        const char* saying = core::makeUnreadable(file, kind, kMostTouchScriptBytes);
        const auto script = readTouchScript(file);
        ASSERT_FALSE(script) << int(kind);
        EXPECT_NE(script.error().description.find(saying), std::string::npos) << script.error().description;
    }
    const auto good = folder.path() / "good.script";
    ASSERT_TRUE(core::writeFileAtomically(good, "tap @+\nshot\n"));
    const auto script = readTouchScript(good);
    ASSERT_TRUE(script) << script.error().description;
    EXPECT_EQ(script->size(), 2u);
    const auto bad = folder.path() / "bad.script";
    ASSERT_TRUE(core::writeFileAtomically(bad, "tap @+\njump\n"));
    EXPECT_EQ(readTouchScript(bad).error().description, bad.string() + ": line 2: unknown command \"jump\"");
}

TEST(TouchScript, AHashInsideATargetIsNoComment) {
    // There is no newline at the end, and the last line is still parsed.
    const auto script = parseTouchScript("tap @2#3");
    ASSERT_TRUE(script);
    EXPECT_EQ((*script)[0].targets[0].text, "2");
    EXPECT_EQ((*script)[0].targets[0].occurrence, 3);
}

} // namespace
} // namespace host
