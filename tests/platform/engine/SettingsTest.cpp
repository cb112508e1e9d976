/*
 * Looks up settings by name, first set from code and then read from a settings file, and checks
 * which values count as whole numbers. An unusable value gives the fallback, and the reason goes
 * to the kept error lines, where the tests look for it. Settings and error lines are shared by the
 * whole process, so the tests clear them between steps.
 */
#include <gmock/gmock.h>

#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "tests/support/EngineTest.h"

namespace morva {
namespace {

using testing::Contains;
using testing::Each;
using testing::HasSubstr;
using testing::IsSupersetOf;
using testing::SizeIs;

TEST(Settings, ANumberIsWholeFromOneToItsBoundOrTheFallbackHolds) {
    // The bound itself is allowed: 10000 passes and 10001 does not. Spaces, signs, fractions and
    // trailing letters are refused as a whole instead of being read in part, so "12x" is not 12.
    // The value of twenty nines does not fit 64 bits and must not wrap round into the range.
    const std::pair<const char*, std::int64_t> cases[] = {
        {"4096", 4096},
        {"", 7},
        {"0", 7},
        {"-3", 7},
        {"12x", 7},
        {" 12", 7},
        {"1.5", 7},
        {"99999999999999999999", 7},
        {"10000", 10000},
        {"10001", 7},
        {"9223372036854775807", 7},
    };
    for (const auto& [text, expected] : cases) {
        Settings::set("limit", text);
        EXPECT_EQ(Settings::number("limit", 7, 10'000), expected) << text;
    }
    EXPECT_THAT(recentErrorLines(),
                Contains("cannot use setting limit: \"10001\" is not a whole number from 1 to 10000; 7 holds instead"));
    // A setting is read wherever it is used: its refusal is said once for each value.
    const std::string refusal =
        "cannot use setting limit: \"-7\" is not a whole number from 1 to 10000; 7 holds instead";
    const auto said = [&] { return std::ranges::count(recentErrorLines(), refusal); };
    // Drops the lines of the cases above, so that the count starts from none.
    forgetRecentErrorLines();
    Settings::set("limit", "-7");
    for (int use = 0; use < 5; ++use) {
        EXPECT_EQ(Settings::number("limit", 7, 10'000), 7);
    }
    EXPECT_EQ(said(), 1);
    Settings::reset();
    Settings::set("limit", "-7");
    EXPECT_EQ(Settings::number("limit", 7, 10'000), 7);
    // The reset forgets which refusals have been said but leaves the kept lines, so the same value
    // is reported a second time beside the first.
    EXPECT_EQ(said(), 2);
    Settings::set("limit", "9223372036854775807");
    // With no bound given, the largest signed 64-bit number is accepted.
    EXPECT_EQ(Settings::number("limit", 7), 9223372036854775807);
    Settings::reset();
    // After the reset the setting is missing, which gives the fallback too.
    EXPECT_EQ(Settings::number("limit", 7, 10'000), 7);
}

using SettingsFile = test::EngineTest;

// A JSON number is what a deployment is likely to write for a number.
TEST_F(SettingsFile, AnIntegerIsReadAsItsDigitsAndAValueOfAnotherKindIsLeftOutWithALine) {
    WriteResource("settings.json", R"({"whole": 4096, "big": 18446744073709551615, "negative": -3, "text": "12",
                                       "fraction": 1.)" +
                                       std::string(60, '5') +
                                       R"(, "exponent": 1e3, "yes": true, "none": null, "list": [1],
                                       "table": {"a": 1}})");
    EXPECT_EQ(Settings::number("whole", 7), 4096);
    // The digits are kept as they were written: as a double, this number would come out as
    // 18446744073709551616.
    EXPECT_EQ(Settings::text("big"), "18446744073709551615");
    // It fits an unsigned 64-bit number but not a signed one, so it is readable as text only.
    EXPECT_EQ(Settings::number("big", 7), 7);
    EXPECT_EQ(Settings::text("negative"), "-3");
    EXPECT_EQ(Settings::number("negative", 7), 7);
    // A number written as a text in the file counts like one set from code.
    EXPECT_EQ(Settings::number("text", 7), 12);
    const struct {
        const char* name;
        const char* kind;
    } leftOut[] = {{"fraction", "1.55555555555555555555555555555555555555..., a number with a fraction or an exponent"},
                   {"exponent", "1e3, a number with a fraction or an exponent"},
                   {"yes", "true or false"},
                   {"none", "null"},
                   {"list", "an array"},
                   {"table", "an object"}};
    // Each refused kind gives the fallback and one line with the setting's name, the file and what
    // was found there. "exponent" is refused though 1e3 is a whole value: the way it is written
    // decides.
    for (const auto& [name, kind] : leftOut) {
        EXPECT_EQ(Settings::number(name, 7), 7) << name;
        EXPECT_THAT(recentErrorLines(), Contains(AllOf(HasSubstr(std::string("cannot use setting ") + name + " of "),
                                                       HasSubstr("settings.json: it is " + std::string(kind) +
                                                                 ", where a text or a whole number is needed"))))
            << name;
    }
    EXPECT_THAT(recentErrorLines(), Contains(HasSubstr("cannot use setting negative: \"-3\" is not a whole number")));
    // One past 64 bits is a whole number still, said as it is written.
    Settings::reset();
    WriteResource("settings.json", R"({"huge": 99999999999999999999999999})");
    EXPECT_EQ(Settings::text("huge"), "99999999999999999999999999");
    EXPECT_EQ(Settings::number("huge", 7), 7);
    EXPECT_THAT(recentErrorLines(),
                Contains(HasSubstr("cannot use setting huge: \"99999999999999999999999999\" is not a whole number")));
    // One past a double's range is refused alone, named cut short, as is a long text; the other settings hold.
    Settings::reset();
    // 10 to the power of 400, while a double ends near 1.8e308. A parser that gave up on it would
    // lose the whole file, so "whole" is checked first.
    const std::string past = "1" + std::string(400, '0');
    WriteResource("settings.json", R"({"past": )" + past + R"(, "pastFraction": 1.5e400, "long": ")" +
                                       std::string(3000, 'x') + R"(", "whole": 4096})");
    EXPECT_EQ(Settings::number("whole", 7), 4096);
    EXPECT_EQ(Settings::number("past", 7), 7);
    EXPECT_EQ(Settings::number("long", 7), 7);
    EXPECT_EQ(Settings::number("pastFraction", 7), 7);
    // A quoted value is cut to its first 40 characters, followed by three dots.
    EXPECT_THAT(recentErrorLines(),
                IsSupersetOf({HasSubstr("cannot use setting past: \"" + past.substr(0, 40) + "...\" is not a whole"),
                              HasSubstr("cannot use setting long: \"" + std::string(40, 'x') + "...\" is not a whole"),
                              HasSubstr("it is 1.5e400, a number with a fraction or an exponent")}));
    // Holds for all the lines kept from this test, even the one about the text of 3000 characters,
    // so one bad value cannot flood the log.
    EXPECT_THAT(recentErrorLines(), Each(SizeIs(testing::Lt(200))));
}

}  // namespace
}  // namespace morva
