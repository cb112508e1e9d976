// What sets the second game variant apart. Classes/variant.h defines the same names and explains them.
#pragma once

namespace Tessaro::variant {

// ---- Shell ----

// The folder below which the variant's resource files lie.
inline constexpr char kResourceRoot[] = "VarnelTessaro/";
// The folder of kResourceRoot without its closing slash; the two must be changed together.
inline constexpr char kPatchFolder[] = "VarnelTessaro";

// The first of these is also kDefaultInternalGameId.
inline constexpr int kLaunchGameIds[] = {21121801, 21121802};
inline constexpr int kServerGameIds[] = {7703, 9703};

inline constexpr bool kSkipsLoginWithoutLobby = true;
inline constexpr bool kEndsHubBeforeModules = true;
inline constexpr bool kHasCheatMode = false;
inline constexpr int kGameUIDepth = 290;

// ---- Scenes ----

inline constexpr int kOfflineStartMap = 3;
inline constexpr bool kHasQuakeKey = false;
inline constexpr bool kOctopusRevealedByBoss = true;
inline constexpr int kSceneTitlePriority = 289;

// ---- Fish ----

inline constexpr int kFishScorePriority = 159;
inline constexpr int kKingScorePriority = 165;
// Lower than kKingScorePriority, 157 against 165, so the two keep a fixed order with
// kFishScorePriority, 159, between them.
inline constexpr int kKingPicturePriority = 157;
inline constexpr int kCrocBitePriority = 183;
// Equal to kBonusFishScoreSpacing here, but kept apart because shared code reads each by its own
// name.
inline constexpr int kFishScoreSpacing = 26;
inline constexpr int kBonusFishScoreSpacing = 26;
inline constexpr float kKingPictureOffset = -60;
inline constexpr float kKingTitleOffset = -10;
inline constexpr bool kTurtleBounceQuakes = true;
inline constexpr int kKingWakeTicks = 60;
inline constexpr bool kEveryKingHasBonusGame = true;
inline constexpr bool kDetailsMissingFish = false;
inline constexpr char kFlameDragonSkeleton[] = "FlameDragon/Dragon_color_fire";

// ---- Seats ----

inline constexpr int kOfflineCredit = 100;
inline constexpr bool kHasAuxRocket = true;
// Full salvos of five fit six times into the 32 slots of WeaponAuxRocket, with two left over;
// raising this number uses up the pool sooner.
inline constexpr int kAuxRocketsPerSeat = 5;
inline constexpr bool kSystemFireLockNests = true;
inline constexpr float kBigRewardGap = 200;
// Fort, magazine and gun rise from 148 over 150 to 160, so changing one alone can swap their
// order.
inline constexpr int kFortPriority = 148;
inline constexpr int kMagazinePriority = 150;
inline constexpr int kGunPriority = 160;
inline constexpr int kSeatPanelPriority = 220;
inline constexpr int kNamePlatePriority = 282;
inline constexpr int kGatheredFishPriority = 124;

// ---- Weapons ----

enum class enumWeaponType {
    // The values follow the order of the list, from 0 for Speed to 12 for KingBomb, so inserting a
    // weapon renumbers those after it.
    Speed,
    Lock,
    AuxRocket,
    Bomb,
    Laser,
    Drill,
    Fireball,
    // This and the next three each have a row in kBosses, which supplies their timing, show and
    // range message.
    DragonTurtleBomb,
    FlameDragonBomb,
    KingLanternBomb,
    KingCrocBomb,
    Thunder,
    // Has no row in kBosses; BossBombStart and BossBombStep test for it first and run its single
    // blast.
    KingBomb,
    // Equals 13, the number of weapons above, so a new one must go before it. Spare comes after as
    // 14 and is not counted.
    Count,

    // Never fired here; named so that the shared source compiles.
    Spare,
};
// Above kGunPriority and below kSeatPanelPriority, 213 between 160 and 220.
inline constexpr int kFireballPriority = 213;
inline constexpr bool kRemoteNetsFlashFish = false;
inline constexpr bool kHasBossWeapons = true;

// ---- Rewards, sound and menu ----

inline constexpr int kCoinPriority = 131;
inline constexpr int kBannerPriority = 167;
inline constexpr int kBigWinReportTicks = 360;
inline constexpr int kSoundCount = 110;
inline constexpr int kFirstHelpPage = 1;
inline constexpr int kHelpPageCount = 8;

// ---- Network ----

inline constexpr int kDefaultGameId = 93;
// Matches the first entry of kLaunchGameIds and must follow it if that changes.
inline constexpr int kDefaultInternalGameId = 21121801;
inline constexpr bool kUploadsFaultReports = false;
inline constexpr bool kFirstGameServerWins = false;
inline constexpr bool kConnectsToMalformedAddress = false;
inline constexpr bool kKeepsSeatAfterCancel = false;
inline constexpr bool kUnreadableFrameEndsPlay = false;
inline constexpr bool kCountsReplyWithoutPlayers = true;
inline constexpr int kWatchdogErrorCode = -106;
inline constexpr bool kWatchdogStopsPlay = false;
inline constexpr char kLoginFont[] = "Arial";
inline constexpr char kLoginFormFont[] = "fonts/arial.ttf";
inline constexpr char kDeveloperTableId[] = "9300001";

// ---- Bonus games ----

inline constexpr int kBonusEffectLift = 2;
// The lifts rise in the order effect, boss, prize, seat: 2, 7, 9 and 16. A new value should keep
// that order, or one layer would change places with another.
inline constexpr int kBonusBossLift = 7;
inline constexpr int kBonusPrizeLift = 9;
inline constexpr int kBonusSeatLift = 16;
inline constexpr bool kDetailsWheelOverflow = true;
inline constexpr char kThunderGameName[] = "FeverGameThunderDragonClass";
inline constexpr int kThunderGameFirstWait = 0;
inline constexpr float kPrizeReportDrop = 40;
inline constexpr int kHugePrizeReportTicks = 180;

// ---- Skill messages ----

inline constexpr char kBombCrabKey[] = "bomb_fish_id";
inline constexpr bool kDetailsFailedLaunch = false;

}  // namespace Tessaro::variant
