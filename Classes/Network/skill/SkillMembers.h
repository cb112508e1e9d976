// The members that several skill messages share. A value that is missing or is no 32-bit integer reads as 0.
#pragma once

#include <string_view>
#include <vector>

#include "platform/json/Json.h"

namespace GAME_VARIANT {

inline constexpr std::string_view kDeadFishKey = "fish_dead_dict";

struct DeadFish {
    int id;
    int type;
    int coin;
    int odds;
    int bet;  // coin divided by odds, without the remainder
};

[[nodiscard]] int SeatOf(const json::Value& data);
// Empty when the member is no array.
[[nodiscard]] std::vector<int> ReadNumbers(const json::Value& data, std::string_view key);
// An object whose members are named by server fish ids, in the order of the message.
[[nodiscard]] std::vector<DeadFish> ReadDeadFish(const json::Value& data, std::string_view key = kDeadFishKey);

}  // namespace GAME_VARIANT
