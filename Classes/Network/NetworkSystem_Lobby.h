#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "Classes/Network/NetworkSystem_Base.h"

namespace GAME_VARIANT {

// What concerns the connection as a whole: kick-outs, the upload of error logs, and the packet watchdog.
class NetworkSystem_Lobby final : public NetworkSystem_Base {
public:
    explicit NetworkSystem_Lobby(std::string systemName);

    void init() override;

    // Says whose the later error logs are. Any thread.
    void setLogInfo(std::string userId, std::string deviceId, std::string publishVersion, std::string vipLevel);
    // Any thread.
    void sendErrorLog(int code, std::optional<std::string_view> text = std::nullopt) const;
    // Shows the code in the error box and uploads it. Any thread.
    void reportError(int code) const;
    // The same, with the server's own words, which the box shows and the log carries; none are as reportError(code).
    void reportError(int code, const std::string& serverWords) const;

    // The watchdog; once per tick of the running game.
    void update(float seconds);
    // Takes effect at the next update. Any thread.
    void resetPacketTimer();

private:
    struct LogInfo {
        std::string userId;
        std::string deviceId;
        std::string publishVersion;
        std::string vipLevel;
    };

    static void onKickOut(const json::Document& message);
    void reportConnectionLost() const;

    // Seconds of play since the server was last heard. Game thread.
    float m_packetTimer = 0;
    std::atomic<bool> m_resetRequested = false;

    mutable std::mutex m_logInfoMutex;
    LogInfo m_logInfo;
};

}  // namespace GAME_VARIANT
