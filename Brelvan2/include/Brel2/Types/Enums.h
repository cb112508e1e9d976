// The platform's enumerations. A server may send values that have no name here.
#pragma once

#include <cstdint>
#include <string>

namespace Brel2 {

// Values combine bits: AndroidSecond, 3105, is Android, 1057, plus Second, 2048, and Win32Robot,
// 4353, is Win32, 257, plus 4096. ConnectParameters carries the type as a plain 32-bit number.
enum class UserClientType : std::uint32_t {
    Win32 = 257,
    Web = 512,
    Flash = 513,
    Unity = 514,
    Html5 = 516,
    Mobile = 1024,
    IOS = 1040,
    IPad = 1041,
    IPhone = 1042,
    Android = 1057,
    AndroidHalvo = 1058,
    Win8 = 1089,
    Second = 2048,
    Win32Second = 2305,
    IPadSecond = 3089,
    IPhoneSecond = 3090,
    AndroidSecond = 3105,
    AndroidHalvoSecond = 3106,
    Win32Robot = 4353,
    Win32Puppet = 8449,
    Win32Master = 16441,
};

// The numbers have gaps, with 21 followed by 26 and 28 by 101, so a value cannot index a dense
// table.
enum class ServiceType : std::uint32_t {
    Message = 1,
    Admin = 2,
    CommonJp = 3,
    Jackpot = 4,
    Finance = 5,
    Inventory = 6,
    Empty = 7,
    Weibo = 8,
    Pillar = 9,
    Poker = 10,
    PokerOperation = 11,
    GoldRush = 12,
    Bingo = 13,
    PokerRanking = 14,
    PokerClub = 15,
    PokerAgent = 16,
    Chat = 17,
    GoldBank = 18,
    MoneyAnalysis = 19,
    ScratchTicket = 20,
    Mechanism = 21,
    QWZScratchTicket = 26,
    QWZAgent = 28,
    QWZApi = 101,
    QWZOperation = 102,
};

enum class ServiceUserState : std::uint8_t {
    Unavailable = 0,
    Available = 1,
    Changing = 2,  // announced, but never taken
};

// No currency has the value 0, so records that hold one start from Coin instead of a zeroed value.
enum class CurrencyType : std::uint32_t {
    Coin = 1,
    Diamond = 2,
    GoldSand = 5,
    GoldPig = 6,
    RedDiamond = 7,
    DragonGateCoin = 9,
    PokerCoin = 10,
    FreeCoin = 3001,
    AsetCoin = 3005,
};

// Success is 0, so a zero-initialised result reads as a join that worked. Undef is 255 here, while
// in TransferResult it is 0.
enum class UserJoinGameResult : std::uint32_t {
    Success = 0,
    InvalidThemeName = 10,
    ThemeNotActive = 11,
    GameServerTimeout = 12,
    UserIpNotAllowed = 13,
    VersionNotMatched = 14,
    UserAlreadyJoined = 15,
    CannotJoinMoreGames = 16,
    TemporaryNotAllow = 17,
    PreparingShutdown = 18,
    InvalidThemeIp = 20,
    ThemeIsFull = 30,
    UserIsDuplicate = 31,
    GameServerIsShuttingDown = 32,
    GameServerHasException = 33,
    GameServerBadRejection = 34,
    ValidationTimeout = 35,
    Rejected = 80,
    MoneyIsBelowMinimum = 81,
    MoneyIsAboveMaximum = 82,
    LevelIsBelowMinimum = 83,
    LevelIsAboveMaximum = 84,
    RepeatedDisconnect = 85,
    GuildContestHasNoGuild = 89,
    GuildContestAudit = 90,
    Unjoined = 254,
    Undef = 255,
};

enum class LeaveGameReason : std::uint32_t {
    None = 0,
    UserRequest = 1,
    Kicked = 2,
    ConnectionLost = 3,
};

// Values 7 and 8 are neither Allowed nor one of the denials 2 to 6, so a test for the denials
// alone does not cover them.
enum class TransferResult : std::uint8_t {
    Undef = 0,
    Allowed = 1,
    DeniedBusy = 2,
    DeniedFull = 3,
    DeniedDuplicate = 4,
    DeniedNoBase = 5,
    DeniedTimeout = 6,
    AlreadyTransfering = 7,
    AlreadyTransfered = 8,
};

// A BrelLegacy::PERMISSION_TYPE, or one of these.
using AccessDenyReason = std::uint32_t;
// The type is a plain integer, so the compiler does not keep these apart from the PERMISSION_TYPE
// values; a new constant must not reuse one of those numbers.
inline constexpr AccessDenyReason kDroppedWhileRegistering = 28;
inline constexpr AccessDenyReason kWrongVerifyCode = 29;
inline constexpr AccessDenyReason kVerifyCodeRequired = 34;

// The enum type picks the overload. Scoped enums take no implicit conversion, so a raw number such
// as ConnectParameters::clientType must be cast first.
[[nodiscard]] std::string Translate(UserClientType type);
[[nodiscard]] std::string Translate(ServiceType type);
// Wide, as Currency::name is, while the other translations are narrow.
[[nodiscard]] std::wstring Translate(CurrencyType type);
[[nodiscard]] std::string Translate(UserJoinGameResult result);
[[nodiscard]] std::string Translate(TransferResult result);

}  // namespace Brel2
