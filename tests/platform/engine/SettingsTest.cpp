#include <gmock/gmock.h>

#include "platform/engine/Settings.h"

namespace morva {
namespace {

TEST(Settings, ANumberIsWholeAndAboveZeroOrTheFallbackHolds) {
    const std::pair<const char*, std::int64_t> cases[] = {
        {"4096", 4096}, {"", 7}, {"0", 7}, {"-3", 7}, {"12x", 7}, {" 12", 7}, {"1.5", 7}, {"99999999999999999999", 7},
    };
    for (const auto& [text, expected] : cases) {
        Settings::set("limit", text);
        EXPECT_EQ(Settings::number("limit", 7), expected) << text;
    }
    Settings::reset();
    EXPECT_EQ(Settings::number("limit", 7), 7);
}

}  // namespace
}  // namespace morva
