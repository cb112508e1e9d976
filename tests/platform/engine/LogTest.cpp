/*
 * Checks that the log writes each line to the error stream but keeps only the last error lines in
 * memory. Those kept lines outlive a test, so they are forgotten at the start and at the end.
 */
#include <gmock/gmock.h>

#include "platform/engine/Log.h"

namespace morva {
namespace {

TEST(Log, KeepsTheLastErrorLinesInTheirOrder) {
    forgetRecentErrorLines();
    constexpr int kPictures = static_cast<int>(kKeptErrorLines) + 2;
    testing::internal::CaptureStderr();
    for (int picture = 1; picture <= kPictures; ++picture) {
        log("cannot load the image a%d.png: no such file", picture);
        log("loaded b%d.png", picture);
    }
    log("Lua error: main.lua:1: no coins");
    const std::string output = testing::internal::GetCapturedStderr();

    EXPECT_EQ(std::ranges::count(output, '\n'), 2 * kPictures + 1);
    std::vector<std::string> expected;
    // kKeptErrorLines + 3 errors are logged, so the first three pictures drop out: the loop starts
    // at 4, and the Lua error fills the last place.
    for (int picture = kPictures + 2 - static_cast<int>(kKeptErrorLines); picture <= kPictures; ++picture) {
        expected.push_back(formatText("cannot load the image a%d.png: no such file", picture));
    }
    expected.emplace_back("Lua error: main.lua:1: no coins");
    EXPECT_EQ(recentErrorLines(), expected);
    forgetRecentErrorLines();
    EXPECT_THAT(recentErrorLines(), testing::IsEmpty());
}

}  // namespace
}  // namespace morva
