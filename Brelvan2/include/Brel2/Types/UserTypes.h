#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Brel2/Types/Enums.h"
#include "Kelmar/DateTime.h"
#include "Kelmar/IpAddress.h"

namespace Brel2 {

struct ConnectParameters {
    static constexpr std::int16_t kNoGame = -3;
    static constexpr std::uint32_t kPlatformAccount = 1;

    std::string account;  // a name, or the bytes of a login code
    std::string password;
    // The login server; once that has given a check key, the base server.
    Kelmar::IpAddress serverAddress;
    std::uint16_t serverPort = 0;
    std::string initGameName;
    std::int16_t gameId = kNoGame;
    std::uint32_t clientType = 0;  // a UserClientType
    std::uint8_t testPackage = 0;
    std::uint32_t checkKey = 0;
    std::uint32_t reconnectInterval = 0;  // milliseconds
    std::uint32_t reconnectCount = 0;     // further attempts to reach the login server
    std::uint32_t accountKind = kPlatformAccount;
};

struct UserProfile {
    std::uint32_t accountId = 0;
    std::wstring nickname;
};

struct UserStatusForClient {
    bool verified = false;
    std::uint32_t bonusPoints = 0;
    std::uint32_t depositTimes = 0;
    std::uint32_t depositRepayPoints = 0;
    bool monthlyFeed = false;
    Kelmar::DateTime monthlyFeedExpires;
    std::int32_t vipLevel = 0;
    bool isMute = false;
    Kelmar::DateTime muteDeadline;
};

struct Currency {
    CurrencyType type = CurrencyType::Coin;
    std::wstring name;
    std::string code;  // the text of a PrizeCode
    std::int32_t balance = 0;
};

struct UserCurrenciesCredit {
    std::vector<Currency> currencies;

    [[nodiscard]] bool Contains(std::string_view code) const;
    // Throws Kelmar::Exception when there is none.
    [[nodiscard]] Currency Find(std::string_view code) const;
    // 0 for a currency that the user does not have.
    [[nodiscard]] std::int32_t GetBalance(CurrencyType type) const;
};

}  // namespace Brel2
