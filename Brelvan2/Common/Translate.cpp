/*
 * Turns the platform's enum values into text through tables of value and name pairs, one table per
 * enum. Each Translate overload looks its value up with Find, either directly or by way of
 * TextOrNumber, and the two ways differ in what an unlisted value gives: TextOrNumber shows its
 * number, while the overloads for TransferResult and DISCNT_STATUS fall back to the first row of
 * their table. The lookup helpers sit in an unnamed namespace outside Brel2 and BrelLegacy, so
 * both can use them.
 */
#include <algorithm>
#include <optional>

#include "Brel2/Legacy/Types.h"
#include "Brel2/Types/Enums.h"
#include "Kelmar/Sprintf.h"
#include "Kelmar/TextEncoding.h"

namespace {

// One row of a table. The text is a pointer to a literal, so the tables are compile-time constants
// and can be used even while other static objects are being constructed.
template <typename Enum>
struct Name {
    Enum value;
    const char* text;
};

// The scan goes from the top and stops at the first match, so if two enumerators share a number
// the upper row wins. The size is deduced from the array, so a new row needs no count to be
// changed.
template <typename Enum, std::size_t size>
std::optional<std::string> Find(const Name<Enum> (&names)[size], Enum value) {
    const auto found = std::ranges::find(names, value, &Name<Enum>::value);
    // A miss gives nullopt and not a text, which leaves the fallback to the caller.
    return found == std::end(names) ? std::nullopt : std::optional<std::string>(found->text);
}

// Keeps an unlisted value recognisable: 250 without a row gives "250 (unknown value)". The
// fallback is formatted even when a row is found, because value_or takes it as an argument.
template <typename Enum, std::size_t size>
std::string TextOrNumber(const Name<Enum> (&names)[size], Enum value) {
    return Find(names, value).value_or(Kelmar::Sprintf("%u (unknown value)", value));
}

}  // namespace

namespace Brel2 {
namespace {

// The text isn't always the enumerator's spelling: Second gives 2nd, IOS gives iOS and
// AndroidHalvo gives Android_Halvo. An enumerator added without a row still compiles and then
// shows as its number.
constexpr Name<UserClientType> kClientTypes[] = {
    {UserClientType::Win32, "Win32"},
    {UserClientType::Web, "Web"},
    {UserClientType::Flash, "Flash"},
    {UserClientType::Unity, "Unity"},
    {UserClientType::Html5, "Html5"},
    {UserClientType::Mobile, "Mobile"},
    {UserClientType::IOS, "iOS"},
    {UserClientType::IPad, "iPad"},
    {UserClientType::IPhone, "iPhone"},
    {UserClientType::Android, "Android"},
    {UserClientType::AndroidHalvo, "Android_Halvo"},
    {UserClientType::Win8, "Win8"},
    {UserClientType::Second, "2nd"},
    {UserClientType::Win32Second, "Win32_2nd"},
    {UserClientType::IPadSecond, "iPad_2nd"},
    {UserClientType::IPhoneSecond, "iPhone_2nd"},
    {UserClientType::AndroidSecond, "Android_2nd"},
    {UserClientType::AndroidHalvoSecond, "Android_Halvo_2nd"},
    {UserClientType::Win32Robot, "Win32Robot"},
    {UserClientType::Win32Puppet, "Win32Puppet"},
    {UserClientType::Win32Master, "Win32Master"},
};

// Empty is a service with a row of its own, so its text is the word Empty and not a blank string.
// The rows can stand in another order, since the lookup compares values and doesn't index.
constexpr Name<ServiceType> kServices[] = {
    {ServiceType::Message, "Message"},
    {ServiceType::Admin, "Admin"},
    {ServiceType::CommonJp, "CommonJp"},
    {ServiceType::Jackpot, "Jackpot"},
    {ServiceType::Finance, "Finance"},
    {ServiceType::Inventory, "Inventory"},
    {ServiceType::Empty, "Empty"},
    {ServiceType::Weibo, "Weibo"},
    {ServiceType::Pillar, "Pillar"},
    {ServiceType::Poker, "Poker"},
    {ServiceType::PokerOperation, "PokerOperation"},
    {ServiceType::GoldRush, "GoldRush"},
    {ServiceType::Bingo, "Bingo"},
    {ServiceType::PokerRanking, "PokerRanking"},
    {ServiceType::PokerClub, "PokerClub"},
    {ServiceType::PokerAgent, "PokerAgent"},
    {ServiceType::Chat, "Chat"},
    {ServiceType::GoldBank, "GoldBank"},
    {ServiceType::MoneyAnalysis, "MoneyAnalysis"},
    {ServiceType::ScratchTicket, "ScratchTicket"},
    {ServiceType::Mechanism, "Mechanism"},
    {ServiceType::QWZScratchTicket, "QWZScratchTicket"},
    {ServiceType::QWZAgent, "QWZAgent"},
    {ServiceType::QWZApi, "QWZApi"},
    {ServiceType::QWZOperation, "QWZOperation"},
};

// The names are narrow literals that Translate widens, so they have to reach WidenString as UTF-8.
constexpr Name<CurrencyType> kCurrencies[] = {
    {CurrencyType::Coin, "金幣"},        {CurrencyType::Diamond, "鑽石"},    {CurrencyType::GoldSand, "金沙"},
    {CurrencyType::GoldPig, "金豬"},     {CurrencyType::RedDiamond, "紅鑽"}, {CurrencyType::DragonGateCoin, "龍門幣"},
    {CurrencyType::PokerCoin, "撲克幣"}, {CurrencyType::FreeCoin, "免費幣"}, {CurrencyType::AsetCoin, "ASET幣"},
};

// The texts follow the enumerators in capitals, but the words aren't always split alike:
// GameServerIsShuttingDown ends in SHUTTINGDOWN, as one word. Whatever matches on these strings
// depends on that.
constexpr Name<UserJoinGameResult> kJoinResults[] = {
    {UserJoinGameResult::Success, "USER_JOIN_GAME_SUCCESS"},
    {UserJoinGameResult::InvalidThemeName, "USER_JOIN_GAME_INVALID_THEME_NAME"},
    {UserJoinGameResult::ThemeNotActive, "USER_JOIN_GAME_THEME_NOT_ACTIVE"},
    {UserJoinGameResult::GameServerTimeout, "USER_JOIN_GAME_GAME_SERVER_TIMEOUT"},
    {UserJoinGameResult::UserIpNotAllowed, "USER_JOIN_GAME_USER_IP_NOT_ALLOWED"},
    {UserJoinGameResult::VersionNotMatched, "USER_JOIN_GAME_VERSION_NOT_MATCHED"},
    {UserJoinGameResult::UserAlreadyJoined, "USER_JOIN_GAME_USER_ALREADY_JOINED"},
    {UserJoinGameResult::CannotJoinMoreGames, "USER_JOIN_GAME_CANNOT_JOIN_MORE_GAMES"},
    {UserJoinGameResult::TemporaryNotAllow, "USER_JOIN_GAME_TEMPORARY_NOT_ALLOW"},
    {UserJoinGameResult::PreparingShutdown, "USER_JOIN_GAME_PREPARING_SHUTDOWN"},
    {UserJoinGameResult::InvalidThemeIp, "USER_JOIN_GAME_INVALID_THEME_IP"},
    {UserJoinGameResult::ThemeIsFull, "USER_JOIN_GAME_THEME_IS_FULL"},
    {UserJoinGameResult::UserIsDuplicate, "USER_JOIN_GAME_USER_IS_DUPLICATE"},
    {UserJoinGameResult::GameServerIsShuttingDown, "USER_JOIN_GAME_GAME_SERVER_IS_SHUTTINGDOWN"},
    {UserJoinGameResult::GameServerHasException, "USER_JOIN_GAME_GAME_SERVER_HAS_EXCEPTION"},
    {UserJoinGameResult::GameServerBadRejection, "USER_JOIN_GAME_GAME_SERVER_BAD_REJECTION"},
    {UserJoinGameResult::ValidationTimeout, "USER_JOIN_GAME_VALIDATION_TIMEOUT"},
    {UserJoinGameResult::Rejected, "USER_JOIN_GAME_REJECTED"},
    {UserJoinGameResult::MoneyIsBelowMinimum, "USER_JOIN_GAME_MONEY_IS_BELOW_MINIMUM"},
    {UserJoinGameResult::MoneyIsAboveMaximum, "USER_JOIN_GAME_MONEY_IS_ABOVE_MAXIMUM"},
    {UserJoinGameResult::LevelIsBelowMinimum, "USER_JOIN_GAME_LEVEL_IS_BELOW_MINIMUM"},
    {UserJoinGameResult::LevelIsAboveMaximum, "USER_JOIN_GAME_LEVEL_IS_ABOVE_MAXIMUM"},
    {UserJoinGameResult::RepeatedDisconnect, "USER_JOIN_GAME_REPEATED_DISCONNECT"},
    {UserJoinGameResult::GuildContestHasNoGuild, "USER_JOIN_GAME_GUILD_CONTEST_HAS_NO_GUILD"},
    {UserJoinGameResult::GuildContestAudit, "USER_JOIN_GAME_GUILD_CONTEST_AUDIT"},
    {UserJoinGameResult::Unjoined, "USER_JOIN_GAME_UNJOINED"},
    {UserJoinGameResult::Undef, "USER_JOIN_GAME_UNDEF"},
};

// Undef has to stay the first row, because Translate uses row 0 for a value it can't find. The
// other rows may move freely.
constexpr Name<TransferResult> kTransferResults[] = {
    {TransferResult::Undef, "TRANSFER_RESULT_UNDEF"},
    {TransferResult::Allowed, "TRANSFER_RESULT_ALLOWED"},
    {TransferResult::DeniedBusy, "TRANSFER_RESULT_DENIED_BUSY"},
    {TransferResult::DeniedFull, "TRANSFER_RESULT_DENIED_FULL"},
    {TransferResult::DeniedDuplicate, "TRANSFER_RESULT_DENIED_DUPLICATE"},
    {TransferResult::DeniedNoBase, "TRANSFER_RESULT_DENIED_NO_BASE"},
    {TransferResult::DeniedTimeout, "TRANSFER_RESULT_DENIED_TIMEOUT"},
    {TransferResult::AlreadyTransfering, "TRANSFER_RESULT_ALREADY_TRANSFERING"},
    {TransferResult::AlreadyTransfered, "TRANSFER_RESULT_ALREADY_TRANSFERED"},
};

}  // namespace

std::string Translate(UserClientType type) {
    return TextOrNumber(kClientTypes, type);
}

std::string Translate(ServiceType type) {
    return TextOrNumber(kServices, type);
}

// Widening comes last so that it covers the number text as well as the names. The result is a wide
// string, unlike that of the other overloads.
std::wstring Translate(CurrencyType type) {
    return Kelmar::WidenString(TextOrNumber(kCurrencies, type));
}

std::string Translate(UserJoinGameResult result) {
    return TextOrNumber(kJoinResults, result);
}

// An unlisted value reads as TRANSFER_RESULT_UNDEF, so the text can't tell it from a real Undef
// and its number is lost.
std::string Translate(TransferResult result) {
    return Find(kTransferResults, result).value_or(kTransferResults[0].text);
}

}  // namespace Brel2

namespace BrelLegacy {
namespace {

// DISCNT_NETWORK_FAILED has to stay on top: it is what Translate gives for a status without a row.
constexpr Name<DISCNT_STATUS> kEndings[] = {
    {DISCNT_NETWORK_FAILED, "DISCNT_NETWORK_FAILED"},
    {DISCNT_ACCESS_DENIED, "DISCNT_ACCESS_DENIED"},
    {DISCNT_WRONG_PROTOCOL, "DISCNT_WRONG_PROTOCOL"},
    {DISCNT_BASE_CLIENT_LOGOUT, "DISCNT_BASE_CLIENT_LOGOUT"},
    {DISCNT_TIMEOUT, "DISCNT_TIMEOUT"},
    {DISCNT_NETWORK_SHUTDOWN, "DISCNT_NETWORK_SHUTDOWN"},
    {DISCNT_RESET_BY_PEER, "DISCNT_RESET_BY_PEER"},
};

// PERMISSION_TYPE_UNDEFINED and PERMISSION_TYPE_UNKNOWN_USER are listed values like the rest; a
// value outside the table shows as a number instead.
constexpr Name<PERMISSION_TYPE> kPermissions[] = {
    {PERMISSION_TYPE_NOT_READY, "PERMISSION_TYPE_NOT_READY"},
    {PERMISSION_TYPE_OK, "PERMISSION_TYPE_OK"},
    {PERMISSION_TYPE_UNKNOWN_USER, "PERMISSION_TYPE_UNKNOWN_USER"},
    {PERMISSION_TYPE_DUPLICATE, "PERMISSION_TYPE_DUPLICATE"},
    {PERMISSION_TYPE_INVALID_ACCOUNT, "PERMISSION_TYPE_INVALID_ACCOUNT"},
    {PERMISSION_TYPE_ACCESS_DENIED, "PERMISSION_TYPE_ACCESS_DENIED"},
    {PERMISSION_TYPE_CONNECTION_FAILED, "PERMISSION_TYPE_CONNECTION_FAILED"},
    {PERMISSION_TYPE_CREDIT_UNSUCCESS, "PERMISSION_TYPE_CREDIT_UNSUCCESS"},
    {PERMISSION_TYPE_USER_FULL, "PERMISSION_TYPE_USER_FULL"},
    {PERMISSION_TYPE_VERSION_FAILED, "PERMISSION_TYPE_VERSION_FAILED"},
    {PERMISSION_TYPE_ACCOUNT_DISABLE, "PERMISSION_TYPE_ACCOUNT_DISABLE"},
    {PERMISSION_TYPE_UNDEFINED, "PERMISSION_TYPE_UNDEFINED"},
    {PERMISSION_TYPE_USER_NAME_IS_EMPTY, "PERMISSION_TYPE_USER_NAME_IS_EMPTY"},
    {PERMISSION_TYPE_USER_IP_IS_NOT_ALLOWED, "PERMISSION_TYPE_USER_IP_IS_NOT_ALLOWED"},
    {PERMISSION_TYPE_CHECK_KEY_IS_ZERO, "PERMISSION_TYPE_CHECK_KEY_IS_ZERO"},
    {PERMISSION_TYPE_L1_ACCESS_DENIED, "PERMISSION_TYPE_L1_ACCESS_DENIED"},
    {PERMISSION_TYPE_NOT_SOBER, "PERMISSION_TYPE_NOT_SOBER"},
    {PERMISSION_TYPE_RECONNECT_ERROR, "PERMISSION_TYPE_RECONNECT_ERROR"},
    {PERMISSION_TYPE_NO_BASE, "PERMISSION_TYPE_NO_BASE"},
    {PERMISSION_TYPE_CENTRAL_NOT_FOUND, "PERMISSION_TYPE_CENTRAL_NOT_FOUND"},
    {PERMISSION_TYPE_TIMEOUT, "PERMISSION_TYPE_TIMEOUT"},
    {PERMISSION_TYPE_RELOGIN_TOO_FAST, "PERMISSION_TYPE_RELOGIN_TOO_FAST"},
    {PERMISSION_TYPE_FROM_BASE_RECONNECT_SUCCESSFUL, "PERMISSION_TYPE_FROM_BASE_RECONNECT_SUCCESSFUL"},
    {PERMISSION_TYPE_ENCRYPTION_DISAGREED, "PERMISSION_TYPE_ENCRYPTION_DISAGREED"},
};

}  // namespace

// A status without a row thus reads just like a network failure.
std::string Translate(DISCNT_STATUS status) {
    return Find(kEndings, status).value_or(kEndings[0].text);
}

// Unlike a DISCNT_STATUS, an unlisted permission keeps its number in the text.
std::string Translate(PERMISSION_TYPE permission) {
    return TextOrNumber(kPermissions, permission);
}

}  // namespace BrelLegacy
