/*
 * Describes two king prize games as constant data and makes the game object that plays one of
 * them. Each show joins a timeline of apparitions to the ticks of its strikes and raises, so a
 * change to one table usually calls for a change to the other.
 */
#include <array>

#include "Classes/Game/fevergame/BossGames.h"
#include "Classes/Game/fevergame/MultiplyPrize.h"

namespace GAME_VARIANT {
namespace {

// The places alternate between x 1426 and about -290, so the attacks come from the two sides in
// turn.
constexpr auto kCrabTimeline = std::to_array<Apparition>({
    {25, {1426, 322}, 0, "ReadyToAttack_A"},
    {145, {-290, 322}, 180, "ReadyToAttack_A"},
    {235, {1426, 322}, 0, "ReadyToAttack_A"},
    {325, {-291, 322}, 180, "ReadyToAttack_C"},
    {390, {1426, 322}, 0, "ReadyToAttack_B"},
});

constexpr char kLash[] = "Tessaro_Attack";
// The factors are about 1.30 for the pairs and 1.20 for the ring, so the closing ring is drawn a
// little smaller.
constexpr float kPairScale = 83.0F / 64;
constexpr float kRingScale = 77.0F / 64;

// Up to tick 380 the lashes come in twos from roughly opposite sides; at 465 eight come at once
// from all around.
constexpr auto kTacoTimeline = std::to_array<Apparition>({
    {80, {1208, -53}, 335, kLash, kPairScale},
    {80, {-9, 666}, 155, kLash, kPairScale},
    {200, {-46, -37}, 220, kLash, kPairScale},
    {200, {1088, 748}, 45, kLash, kPairScale},
    {290, {-56, 573}, 155, kLash, kPairScale},
    {290, {1262, 28}, 335, kLash, kPairScale},
    {380, {1118, 719}, 45, kLash, kPairScale},
    {380, {-26, -64}, 220, kLash, kPairScale},
    {465, {1232, -15}, 335, kLash, kRingScale},
    {465, {-28, 626}, 155, kLash, kRingScale},
    {465, {1114, 722}, 45, kLash, kRingScale},
    {465, {-20, -71}, 220, kLash, kRingScale},
    {465, {520, -249}, 270, kLash, kRingScale},
    {465, {631, 866}, 90, kLash, kRingScale},
    {465, {1345, 293}, 0, kLash, kRingScale},
    {465, {-139, 334}, 180, kLash, kRingScale},
});

// The first four apparitions each precede a strike by 75 ticks (25 and 100, 145 and 220), and each
// raise follows its strike by 25.
constexpr PrizeShow kKingCrabShow{
    .type = FeverGameType::KingCrab,
    .name = "FeverGameKingCrabClass",
    .boss = enumFishKind::KingCrab,
    .title = "Title_A_KingCrab",
    .firstWait = 15,
    .timeline = kCrabTimeline,
    .apparitionTicks = 600,
    .strikeTicks = {100, 220, 310, 400},
    .raiseTicks = {125, 245, 335, 425},
    .lastTick = 474,
    .king = KingShow{.flashPriority = 155},
};

// Here a strike comes 30 ticks after its pair (80 and 110) and the raise 30 after that (140). The
// ring at 465 falls between the last raise and lastTick.
constexpr PrizeShow kKingTacoShow{
    .type = FeverGameType::KingTaco,
    .name = "FeverGameKingTacoClass",
    .boss = enumFishKind::KingTaco,
    .takesAnyCarrier = true,
    .title = "Title_A_KingOctop",
    .firstWait = 15,
    .timeline = kTacoTimeline,
    .apparitionTicks = 120,
    .strikeTicks = {110, 230, 320, 410},
    .raiseTicks = {140, 260, 350, 440},
    .lastTick = 494,
    .king = KingShow{.flashPriority = 154},
};

}  // namespace

// Any type but KingCrab gets the KingTaco show, so a further king needs a case of its own.
std::unique_ptr<FeverGameBaseClass> MakeKingPrizeGame(FeverGameType type) {
    return std::make_unique<FeverGameMultiplyPrizeClass>(type == FeverGameType::KingCrab ? kKingCrabShow
                                                                                         : kKingTacoShow);
}

}  // namespace GAME_VARIANT
