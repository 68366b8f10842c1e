/*
 * Tests HarnessOptions::parse and the help text. They cover the device, scale, headless, output
 * and script options around a lone expression, the long-division options, and a list of command
 * lines that parse must refuse. They also check that help() gives every option its own indented
 * line, names each touch-script command, and states the largest divisor and dividend a long
 * division takes.
 */
#include "tools/playground-harness/HarnessOptions.h"

#include "longdivision/model/ExprLongDivision.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zm {
namespace {

TEST(HarnessOptions, ReadsTheDeviceTheModeAndTheExpression) {
    const std::vector<std::string> arguments{"--device", "phone", "--scale",  "2",     "--headless",
                                             "--out",    "pics",  "--script", "s.txt", "3 + 5"};
    const auto options = HarnessOptions::parse(arguments);
    ASSERT_TRUE(options) << options.error().description;
    EXPECT_EQ(options->device.idiom, ui::Idiom::Phone);
    EXPECT_EQ(options->device.scale, 2);
    EXPECT_TRUE(options->headless);
    EXPECT_EQ(options->out, "pics");
    EXPECT_EQ(options->script, "s.txt");
    EXPECT_EQ(options->expression, "3 + 5");

    // A lone expression with no options opens in a window on a tablet, so those are the defaults.
    const auto window = HarnessOptions::parse(std::vector<std::string>{"x = 5"});
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->headless);
    EXPECT_EQ(window->device.idiom, ui::Idiom::Tablet);
}

TEST(HarnessOptions, ReadsALongDivision) {
    const auto options = HarnessOptions::parse(
        std::vector<std::string>{"--long-division", "3)10 3", "--remainders", "--demo", "--device", "phone", "--worked", "2"});
    ASSERT_TRUE(options) << options.error().description;
    EXPECT_EQ(options->longDivision, "3)10 3");
    EXPECT_TRUE(options->remainders);
    EXPECT_TRUE(options->demo);
    EXPECT_EQ(options->device.idiom, ui::Idiom::Phone);
    EXPECT_EQ(options->worked, 2u);
}

TEST(HarnessOptions, RefusesWhatItCannotRun) {
    // Each case lacks something or mixes modes: no expression, an unknown device or scale,
    // --headless without --out, --script without --headless, two expressions, an unknown option,
    // or long-division options with an expression, without a division, or with a missing,
    // non-numeric or negative --worked.
    const std::vector<std::vector<std::string>> bad{
        {},
        {"--device", "watch", "x"},
        {"--scale", "3", "x"},
        {"--headless", "x"},
        {"--script", "s", "x"},
        {"--out"},
        {"x", "y"},
        {"--fast", "x"},
        {"--long-division"},
        {"--long-division", "5)1234", "x"},
        {"--remainders", "x"},
        {"--worked", "1", "x"},
        {"--long-division", "5)1234", "--worked"},
        {"--long-division", "5)1234", "--worked", "two"},
        {"--long-division", "5)1234", "--worked", "-1"},
    };
    for (const auto& arguments : bad)
        EXPECT_FALSE(HarnessOptions::parse(arguments)) << ::testing::PrintToString(arguments);
}

TEST(HarnessOptions, HelpExplainsEveryOptionAndTheTouchScripts) {
    const std::string help = HarnessOptions::help();
    // Each option must start a line indented by two spaces, not merely appear somewhere in the
    // text.
    for (const char* option : {"--device", "--scale", "--headless", "--out", "--script", "--help", "--long-division",
                               "--remainders", "--demo", "--worked"})
        EXPECT_NE(help.find(std::string("\n  ") + option), std::string::npos) << option << " is not explained";
    for (const char* command : {"tap TARGET", "drag TARGET", "down TARGET", "move TARGET", "up TARGET", "wait SECONDS",
                                "shot [NAME]", "@TEXT#N", "00-start.png"})
        EXPECT_NE(help.find(command), std::string::npos) << command;
}

// The largest numbers it names are those a long division takes: its dividend is a signed 64-bit number.
TEST(HarnessOptions, HelpNamesTheLargestNumbersOfALongDivision) {
    const std::string help = HarnessOptions::help();
    // The exact wording and number must appear, so changing kLargestDivisor or the help sentence
    // changes what this expects.
    EXPECT_NE(help.find("divisor D (up to " + std::to_string(ExprLongDivision::kLargestDivisor) + ")"), std::string::npos);
    EXPECT_NE(help.find("dividend N (up to " + std::to_string(std::numeric_limits<int64_t>::max()) + ")"),
              std::string::npos);
}

} // namespace
} // namespace zm
