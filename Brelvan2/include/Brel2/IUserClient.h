#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Brel2/IGameClient.h"
#include "Brel2/IServiceClientForUser.h"
#include "Brel2/Types/GameTypes.h"
#include "Brel2/Types/UserTypes.h"

namespace Brel2 {

struct CareerStats;
class ServiceEvent;
enum class WebPageKind : std::uint32_t;

// OnConnectFailed and OnConnected come on the client's socket thread, the others one at a time on its worker. The
// client holds none of its locks meanwhile.
class IUserClientCallbacks {
public:
    virtual ~IUserClientCallbacks() = default;

    virtual void OnConnectFailed(bool& retry, unsigned& delayMs) = 0;
    // Ends the connection; OnDisconnected does not follow.
    virtual void OnAccessDenied() = 0;
    virtual void OnConnected() = 0;
    // Only after OnConnected.
    virtual void OnDisconnected() = 0;
    virtual void OnFoundThemes(const std::vector<ThemeInfo>& themes) = 0;
    virtual void OnReplyLcEncode(const std::string& code, std::uint8_t gameId, bool flag) = 0;

    // The protocol has no messages for these.
    virtual void OnServiceEvent(const std::shared_ptr<ServiceEvent>&) {}
    virtual void OnReplyCareerStats(const CareerStats&) {}
    virtual void OnReplyWebPage(const std::string& /*url*/, WebPageKind, bool) {}
    virtual void OnTapjoyState(bool) {}
    virtual void OnReceiveDepositValue(unsigned) {}
    virtual void OnReceiveLoginCount(unsigned) {}
};

// A user's connection to the platform. It connects once. Safe on any thread.
class IUserClient {
public:
    // The callbacks are owned only while one of them runs. Releasing the client disconnects it and, except on one of
    // its own threads, waits for those to end: hold no lock then that a callback takes.
    [[nodiscard]] static std::shared_ptr<IUserClient> Create(std::weak_ptr<IUserClientCallbacks> callbacks,
                                                             bool usePool);

    virtual ~IUserClient() = default;

    // With a check key the parameters name a base server, without one the login server. Throws Kelmar::Exception the
    // second time, and for an empty account.
    virtual void Connect(const ConnectParameters& parameters) = 0;
    // Also gives up a connection that is still being made, or retried.
    virtual void Disconnect() = 0;

    [[nodiscard]] virtual bool IsUnconnected() const = 0;
    [[nodiscard]] virtual bool IsConnecting() const = 0;
    [[nodiscard]] virtual bool IsConnected() const = 0;
    [[nodiscard]] virtual bool IsDisconnecting() const = 0;
    [[nodiscard]] virtual bool IsDisconnected() const = 0;
    [[nodiscard]] virtual bool IsActive() const = 0;
    [[nodiscard]] virtual bool CanDelete() const = 0;

    [[nodiscard]] virtual ConnectParameters GetConnectParameters() const = 0;
    [[nodiscard]] virtual AccessDenyReason GetAccessDenyReason() const = 0;
    // A BrelLegacy::DISCNT_STATUS.
    [[nodiscard]] virtual unsigned GetDisconnectReason() const = 0;

    // As the base server last sent them; all are known by OnConnected.
    [[nodiscard]] virtual UserProfile GetUserProfile() const = 0;
    [[nodiscard]] virtual UserStatusForClient GetUserStatus() const = 0;
    [[nodiscard]] virtual UserCurrenciesCredit GetUserCurrenciesCredit() const = 0;

    [[nodiscard]] bool IsAlias() const { return false; }
    [[nodiscard]] std::uint32_t GetAccountId() const { return GetUserProfile().accountId; }
    [[nodiscard]] std::string GetUserName() const { return GetConnectParameters().account; }
    [[nodiscard]] std::wstring GetNickname() const { return GetUserProfile().nickname; }
    [[nodiscard]] std::int32_t GetMoney(CurrencyType type) const { return GetUserCurrenciesCredit().GetBalance(type); }
    [[nodiscard]] std::int32_t GetDiamond() const { return GetMoney(CurrencyType::Diamond); }
    [[nodiscard]] bool IsCurrency(const std::string& code) const { return GetUserCurrenciesCredit().Contains(code); }
    [[nodiscard]] std::int32_t GetVIP() const { return GetUserStatus().vipLevel; }

    // A request waits for the connection to be made. Once that has ended, it goes unanswered.
    virtual void FindThemes(const std::string& gameName) = 0;
    virtual void QueryLcEncode(std::uint8_t gameId, bool flag) = 0;

    // The callbacks are owned only while one of them runs. Releasing a game client leaves its theme.
    [[nodiscard]] virtual std::shared_ptr<IGameClient> CreateGameClient(
        std::weak_ptr<IGameClientCallbacks> callbacks) = 0;
    // The same one for the same service. It and this client own each other until ReleaseAllServiceClients.
    [[nodiscard]] virtual std::shared_ptr<IServiceClientForUser> CreateServiceClient(ServiceType type) = 0;
    virtual void ReleaseAllServiceClients() = 0;
};

}  // namespace Brel2
