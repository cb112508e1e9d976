// What sets the first game variant apart. second_variant/Classes/variant.h defines the same names.
#pragma once

namespace Varnel::variant {

// ---- Shell ----

// The folder below which the variant's resource files lie.
inline constexpr char kResourceRoot[] = "Varnel/";
// Below the writable folder; searched first, so that patched files win.
inline constexpr char kPatchFolder[] = "Varnel";

// The two ids of the game, as the launch URL and the account server name them: real play, then fun play.
inline constexpr int kLaunchGameIds[] = {21121101, 21121102};
inline constexpr int kServerGameIds[] = {7702, 9702};

// A start without the lobby opens the SDK's storage and goes straight to loading, not to the developer's login form.
inline constexpr bool kSkipsLoginWithoutLobby = false;
// Leaving ends the network hub before the game modules, not after them.
inline constexpr bool kEndsHubBeforeModules = false;
inline constexpr bool kHasCheatMode = true;
inline constexpr int kGameUIDepth = 274;

// ---- Scenes ----

inline constexpr int kOfflineStartMap = 1;
inline constexpr bool kHasQuakeKey = true;
// The octopus's map shows the body alone until the boss phase, then cross-fades to the full picture.
inline constexpr bool kOctopusRevealedByBoss = false;
inline constexpr int kSceneTitlePriority = 273;

// ---- Fish ----

// Drawing priorities. A number's plate lies just below it, and so does a caught king's title below its picture.
inline constexpr int kFishScorePriority = 127;
inline constexpr int kKingScorePriority = 156;
inline constexpr int kKingPicturePriority = 150;
inline constexpr int kCrocBitePriority = 174;
// Glyph spacing of a small fish's score: when its coins go to the seat, and when they go to a bonus game.
inline constexpr int kFishScoreSpacing = 22;
inline constexpr int kBonusFishScoreSpacing = 30;
// How far below its place on the screen a caught king's picture and title are shown.
inline constexpr float kKingPictureOffset = -30;
inline constexpr float kKingTitleOffset = 30;
// Whether the turtle dragon's bounce shakes the background, rather than jolting every slot.
inline constexpr bool kTurtleBounceQuakes = false;
// From a woken king's icon to its bonus game.
inline constexpr int kKingWakeTicks = 0;
// Whether every king has a bonus game of its own, rather than only the dragons.
inline constexpr bool kEveryKingHasBonusGame = false;
// Whether the report of a fish whose content is not loaded names its kind.
inline constexpr bool kDetailsMissingFish = true;
inline constexpr char kFlameDragonSkeleton[] = "FlameDragon/Dragon_fire_spine";

// ---- Seats ----

inline constexpr int kOfflineCredit = 10000;
// Whether the server can grant a seat rocket strikes, and how many of them run at once.
inline constexpr bool kHasAuxRocket = false;
inline constexpr int kAuxRocketsPerSeat = 0;
// Whether the system's fire lock is a counter, rather than a flag.
inline constexpr bool kSystemFireLockNests = false;
// From a reward slot that holds a big display to the next slot.
inline constexpr float kBigRewardGap = 230;
// Drawing priorities. The seat's pictures are ordered within these groups.
inline constexpr int kFortPriority = 146;
inline constexpr int kMagazinePriority = 147;
inline constexpr int kGunPriority = 151;
inline constexpr int kSeatPanelPriority = 204;
inline constexpr int kNamePlatePriority = 266;
inline constexpr int kGatheredFishPriority = 120;

// ---- Weapons ----

enum class enumWeaponType {
    Speed,
    Lock,
    Bomb,
    Laser,
    Drill,
    Fireball,
    Thunder,
    Spare,  // has a counter, and is never fired
    Count,

    // Never fired here; named so that the shared source compiles.
    AuxRocket,
    DragonTurtleBomb,
    FlameDragonBomb,
    KingLanternBomb,
    KingCrocBomb,
    KingBomb,
};
inline constexpr int kFireballPriority = 197;
// Whether the nets of the other seats make fish flash.
inline constexpr bool kRemoteNetsFlashFish = true;
// Whether bosses have bombs, and may wake, for bonus games of their own.
inline constexpr bool kHasBossWeapons = false;

// ---- Rewards, sound and menu ----

inline constexpr int kCoinPriority = 129;
// The lowest banner; the others lie at fixed distances above it.
inline constexpr int kBannerPriority = 158;
// How long the report of a win of 100 to 199 times the bet stays.
inline constexpr int kBigWinReportTicks = 180;
inline constexpr int kSoundCount = 105;
// The help pages are the layouts "Page<first>" and onward.
inline constexpr int kFirstHelpPage = 2;
inline constexpr int kHelpPageCount = 6;

// ---- Network ----

// The game's numbers at the platform, until a launch names others.
inline constexpr int kDefaultGameId = 91;
inline constexpr int kDefaultInternalGameId = 21121101;
// Whether fault reports, of either variant, are uploaded as error logs while this variant is online.
inline constexpr bool kUploadsFaultReports = true;
// Which of several game servers listed for this game is taken: the first, or else the last.
inline constexpr bool kFirstGameServerWins = true;
// Whether a fast game's address that is no text counts as a failed connection rather than as a missing address.
inline constexpr bool kConnectsToMalformedAddress = true;
// Whether the chosen seat is still asked for after an old reservation was cancelled; seat 1 is otherwise.
inline constexpr bool kKeepsSeatAfterCancel = true;
// Whether a frame that is no JSON fails the connection even after the join.
inline constexpr bool kUnreadableFrameEndsPlay = true;
// Whether an "update_player" reply that lists no players is still the awaited one.
inline constexpr bool kCountsReplyWithoutPlayers = false;
// What the packet watchdog shows, and whether it also stops the hub and the main seat's gun.
inline constexpr int kWatchdogErrorCode = -917;
inline constexpr bool kWatchdogStopsPlay = true;
// The login scene's system font, the developer form's font, and the table that its quick-fill buttons choose.
inline constexpr char kLoginFont[] = "arial";
inline constexpr char kLoginFormFont[] = "arial";
inline constexpr char kDeveloperTableId[] = "9100001";

// ---- Bonus games ----

// What is added to the drawing priorities of the bonus games, from low to high: to the effects among the fish, the
// bosses, the crabs and prizes, and the pictures that cover a seat.
inline constexpr int kBonusEffectLift = 0;
inline constexpr int kBonusBossLift = 0;
inline constexpr int kBonusPrizeLift = 0;
inline constexpr int kBonusSeatLift = 0;
// Whether the report of a surplus wheel value names the wheel, the state and the seat.
inline constexpr bool kDetailsWheelOverflow = false;
inline constexpr char kThunderGameName[] = "FeverGameMultiplyPrizeClass";
inline constexpr int kThunderGameFirstWait = 30;
// How far below its title a multiplier game shows its report.
inline constexpr float kPrizeReportDrop = 50;
// How long a multiplier game shows a win of 200 times the bet or more.
inline constexpr int kHugePrizeReportTicks = 360;

// ---- Skill messages ----

// The member of a bomb crab's grant that names the crab.
inline constexpr char kBombCrabKey[] = "crab";
// Whether the report of a flash fish that cannot be launched gives the spawner's answer.
inline constexpr bool kDetailsFailedLaunch = true;

}  // namespace Varnel::variant

// The first variant's names are also reachable globally.
using namespace Varnel;
