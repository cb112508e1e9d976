/*
 * Checks three helpers on their own: the format and length of a report, the range of random
 * numbers and the file name of a screenshot.
 */
#include <ctime>
#include <set>

#include "tests/Classes/Action/ActionTest.h"

namespace test {
namespace {

using namespace testing;
using Utilities = ActionTest;

TEST_F(Utilities, AReportNamesItsPlaceAndIsCutToFit) {
    std::string report;
    UtilsSetReportSink([&](const std::string& text) { report = text; });

    UtilsAssert("a/b\\c/action_group", "vLoad", 117, "%c", 'x');
    EXPECT_EQ(report, "<action_group> Line 117, vLoad()\nx");
    UtilsAssert("plain", "vLoad", 1, "%0900d", 0);
    // The 900 zeros are cut so that the whole report, place included, has 511 characters.
    EXPECT_THAT(report, AllOf(StartsWith("<plain> "), SizeIs(511)));
}

TEST_F(Utilities, RandomNumbersIncludeBothBoundsInEitherOrder) {
    std::set<int> drawn;
    // If the four values are equally likely, 200 draws miss one of them about 4 times in 10^25
    // runs.
    for (int draw = 0; draw < 200; ++draw) {
        drawn.insert(GetRandomNumber(2, -1));
    }
    EXPECT_THAT(drawn, ElementsAre(-1, 0, 1, 2));
}

TEST_F(Utilities, AScreenshotIsNamedAfterTheLocalTime) {
    // Months count from 0 and years from 1900, so this is 2 March 2024. mktime reads it as local
    // time, so the expected name does not depend on the machine's time zone.
    std::tm local{.tm_sec = 3, .tm_min = 5, .tm_hour = 9, .tm_mday = 2, .tm_mon = 2, .tm_year = 124, .tm_isdst = -1};
    morva::Clock::setWall(std::chrono::system_clock::from_time_t(std::mktime(&local)));

    MainSaveScreen();
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(WritableFolder().Path()) / "2024-03-02_090503.png"));
}

}  // namespace
}  // namespace test
