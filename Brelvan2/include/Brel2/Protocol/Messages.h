// The messages of the login and base servers. docs/platform-protocol.md tells who sends which, and when.
#pragma once

#include "Brel2/Legacy/Types.h"
#include "Brel2/Protocol/Codec.h"

namespace Brel2::Protocol {

inline constexpr short kVersion = 1;
inline constexpr std::size_t kMaxAccountLength = 16;
inline constexpr std::size_t kMaxPasswordLength = 14;
inline constexpr std::size_t kLoginCodeBytes = 32;

// ---- Login server ----

struct Login {
    static constexpr std::uint8_t kType = 1;
    bool byLoginCode = false;
    std::uint32_t accountKind = 0;
    std::string account;
    std::string password;
    std::uint32_t verifyKey = 0;
    std::uint32_t baseId = 0;

    auto Fields() { return std::tie(byLoginCode, accountKind, account, password, verifyKey, baseId); }
};

struct Permit {
    static constexpr std::uint8_t kType = 2;
    std::string account;
    std::string loginCode;

    auto Fields() { return std::tie(account, loginCode); }
};

struct TransferRequest {
    static constexpr std::uint8_t kType = 3;
    BrelLegacy::LOGIN_TRANSFER_REQUEST request;

    auto Fields() { return std::tie(request); }
};

struct Transfer {
    static constexpr std::uint8_t kType = 4;
    TransferResult result{};
    std::uint32_t address = 0;
    std::uint16_t port = 0;
    std::uint32_t checkKey = 0;

    auto Fields() { return std::tie(result, address, port, checkKey); }
};

// ---- Base server ----

struct Register {
    static constexpr std::uint8_t kType = 20;
    std::string account;
    std::uint32_t checkKey = 0;
    std::int16_t gameId = 0;
    std::uint32_t clientType = 0;

    auto Fields() { return std::tie(account, checkKey, gameId, clientType); }
};

struct Profile {
    static constexpr std::uint8_t kType = 21;
    UserProfile profile;
    UserStatusForClient status;

    auto Fields() { return std::tie(profile, status); }
};

struct Balances {
    static constexpr std::uint8_t kType = 22;
    std::vector<Currency> currencies;

    auto Fields() { return std::tie(currencies); }
};

struct ServiceState {
    static constexpr std::uint8_t kType = 23;
    ServiceType service{};
    ServiceUserState state{};

    auto Fields() { return std::tie(service, state); }
};

struct Registered {
    static constexpr std::uint8_t kType = 24;

    auto Fields() { return std::tie(); }
};

struct FindThemes {
    static constexpr std::uint8_t kType = 30;
    std::string gameName;

    auto Fields() { return std::tie(gameName); }
};

struct Themes {
    static constexpr std::uint8_t kType = 31;
    std::vector<ThemeInfo> themes;

    auto Fields() { return std::tie(themes); }
};

struct QueryLoginCode {
    static constexpr std::uint8_t kType = 32;
    std::uint8_t gameId = 0;
    bool flag = false;

    auto Fields() { return std::tie(gameId, flag); }
};

struct LoginCode {
    static constexpr std::uint8_t kType = 33;
    std::string code;
    std::uint8_t gameId = 0;
    bool flag = false;

    auto Fields() { return std::tie(code, gameId, flag); }
};

// ---- Games and services, through the base server ----

struct Join {
    static constexpr std::uint8_t kType = 40;
    std::uint32_t gameIndex = 0;
    std::string themeName;
    ReleaseVersion version;

    auto Fields() { return std::tie(gameIndex, themeName, version); }
};

struct JoinResult {
    static constexpr std::uint8_t kType = 41;
    std::uint32_t gameIndex = 0;
    UserJoinGameResult result{};
    std::uint16_t gameId = 0;
    std::uint32_t themeId = 0;
    std::wstring themeTitle;

    auto Fields() { return std::tie(gameIndex, result, gameId, themeId, themeTitle); }
};

struct Leave {
    static constexpr std::uint8_t kType = 42;
    std::uint32_t gameIndex = 0;

    auto Fields() { return std::tie(gameIndex); }
};

struct Left {
    static constexpr std::uint8_t kType = 43;
    std::uint32_t gameIndex = 0;
    LeaveGameReason reason{};

    auto Fields() { return std::tie(gameIndex, reason); }
};

struct GameCommand {
    static constexpr std::uint8_t kType = 44;
    std::uint32_t gameIndex = 0;
    Command command;

    auto Fields() { return std::tie(gameIndex, command); }
};

struct Exchanged {
    static constexpr std::uint8_t kType = 45;
    std::uint32_t gameIndex = 0;
    ExchangeReply reply;

    auto Fields() { return std::tie(gameIndex, reply); }
};

struct ServiceCommand {
    static constexpr std::uint8_t kType = 50;
    ServiceType service{};
    Command command;

    auto Fields() { return std::tie(service, command); }
};

}  // namespace Brel2::Protocol
