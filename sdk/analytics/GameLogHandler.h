#pragma once

#include <memory>
#include <string>

#include "sdk/analytics/LogQueue.h"

namespace orbeksdk31 {

// The queue of a game's free-form logs. Any thread.
class GameLogHandler final : public LogQueue {
public:
    // Each level admits its own kind of network and those after it.
    enum NET_TYPE : int { NET_ANY = 0, NET_ETHERNET, NET_WIFI, NET_BLUETOOTH, NET_WIMAX, NET_MOBILE };

    // Keeps the newest `maxCount` logs and at least one; all of them when it is negative.
    GameLogHandler(std::shared_ptr<OrbekClient> client, bool useStorage, float intervalSeconds, NET_TYPE networkLevel,
                   int maxCount);
    ~GameLogHandler() override;

    // Sends the log at once if it would overtake none, and else stores it. `doc` is null afterwards.
    void sendLog(const std::string& coll, json::Value& doc);
    void storeLog(const std::string& document) { store(document, false); }
    void directSendLog(const std::string& document) { sendDirectly(document, false); }

    [[nodiscard]] bool checkAllowLevel() const override;

private:
    [[nodiscard]] std::optional<Command> prepare(json::Value& document) const override;
};

}  // namespace orbeksdk31
