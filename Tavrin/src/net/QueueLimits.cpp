#include "Tavrin/net/QueueLimits.h"

#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"

namespace Tavrin {

std::size_t CommandQueueLimit() {
    return static_cast<std::size_t>(morva::Settings::number(kCommandQueueLimitSetting, kDefaultCommandQueueLimit));
}

std::size_t ListLimit() {
    return static_cast<std::size_t>(morva::Settings::number(kListLimitSetting, kDefaultListLimit));
}

void FloodGuard::Close(const std::shared_ptr<Brel2::IUserClient>& user, const std::string& cause) {
    if (m_closed.exchange(true)) {
        return;
    }
    morva::log("cannot take more from the platform: %s; the connection closes", cause.c_str());
    if (user) {
        user->Disconnect();
    }
}

}  // namespace Tavrin
