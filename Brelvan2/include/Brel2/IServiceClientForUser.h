#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Brel2/Command.h"
#include "Brel2/Types/Enums.h"

namespace Brel2 {

class IUserClient;

// The user's client of one service. Safe on any thread; handlers run on the user client's worker. A handler may still
// be running when its removal returns, so it should hold what it uses weakly.
class IServiceClientForUser {
public:
    using CommandHandler = std::function<void(const Command&)>;
    using StateHandler = std::function<void(ServiceUserState)>;

    virtual ~IServiceClientForUser() = default;

    [[nodiscard]] virtual ServiceType GetType() const = 0;
    [[nodiscard]] virtual std::shared_ptr<IUserClient> GetUserClient() const = 0;
    [[nodiscard]] virtual ServiceUserState GetState() const = 0;

    // Dropped unless the service is available.
    virtual void SendCommand(const Command& command) = 0;
    // Each handler gets its own copy of a command, in the order of the names. A name in use throws Kelmar::Exception.
    virtual void AddCommandHandler(const std::string& name, CommandHandler handler) = 0;
    virtual void RemoveCommandHandler(const std::string& name) = 0;
    virtual void SetChangeStateHandler(StateHandler handler) = 0;
};

}  // namespace Brel2
