#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Brel2/Command.h"
#include "Brel2/Types/GameTypes.h"

namespace Brel2 {

class IUserClient;

// All come on the user client's worker. A lost connection fails a join under way and leaves a joined theme.
class IGameClientCallbacks {
public:
    virtual ~IGameClientCallbacks() = default;

    virtual void OnJoined() = 0;
    virtual void OnJoinFailed() = 0;
    virtual void OnLeft() = 0;
    virtual void OnCurrencyExchanged(const ExchangeReply& reply) = 0;
    virtual void OnCommand(const Command& command) = 0;
};

// One visit to one theme. Safe on any thread.
class IGameClient {
public:
    static constexpr std::size_t kMaxContentLength = 2048;

    virtual ~IGameClient() = default;

    // Empty once the user client is gone.
    [[nodiscard]] virtual std::shared_ptr<IUserClient> GetParent() const = 0;
    [[nodiscard]] virtual std::uint16_t GetGameId() const = 0;
    [[nodiscard]] virtual std::uint32_t GetThemeId() const = 0;
    [[nodiscard]] virtual std::string GetThemeName() const = 0;
    [[nodiscard]] virtual std::wstring GetThemeTitle() const = 0;
    [[nodiscard]] virtual bool IsJoined() const = 0;
    [[nodiscard]] virtual bool IsLeft() const = 0;
    // Tells the game clients of one user client apart.
    [[nodiscard]] virtual std::uint32_t GetGameIndex() const = 0;
    [[nodiscard]] virtual UserJoinGameResult GetJoinResult() const = 0;
    [[nodiscard]] virtual LeaveGameReason GetLeaveReason() const = 0;

    // Throws Kelmar::Exception the second time.
    virtual void Join(const std::string& themeName, const ReleaseVersion& version) = 0;
    virtual void Leave() = 0;
    // Dropped unless joined. Throws Kelmar::Exception for a content above kMaxContentLength.
    virtual void SendCommand(const Command& command) = 0;
};

}  // namespace Brel2
