// The numbered member names that weapon and skill messages share.
#pragma once

#include <string_view>

namespace GAME_VARIANT::weapon_key {

inline constexpr std::string_view kBullet = "1";
inline constexpr std::string_view kSeat = "2";
inline constexpr std::string_view kX = "4";
inline constexpr std::string_view kY = "5";
inline constexpr std::string_view kFish = "6";
inline constexpr std::string_view kNettedFish = "7";
inline constexpr std::string_view kCaughtFish = "8";
inline constexpr std::string_view kBet = "9";
inline constexpr std::string_view kOdds = "10";
inline constexpr std::string_view kVoid = "17";

}  // namespace GAME_VARIANT::weapon_key
