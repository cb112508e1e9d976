/*
 * Tells the player about trouble with the connection, uploads error logs, and notices when the
 * server has gone silent. What passes through reportError appears in the error box and is then
 * uploaded with the stored account details, whereas a kick-out only sets the box. The watchdog
 * adds up tick time in update. A reset from another thread reaches it through an atomic flag, so
 * the timer itself stays with the game thread.
 */
#include "Classes/Network/NetworkSystem_Lobby.h"

#include <utility>

#include "Classes/Game/GameUI.h"
#include "Classes/Game/player.h"
#include "Classes/MsgBox.h"
#include "Classes/Network/NetworkErrors.h"
#include "Classes/Network/NetworkTool.h"
#include "Classes/variant.h"
#include "platform/engine/ShownName.h"
#include "platform/json/ObjectBuilder.h"

namespace GAME_VARIANT {
namespace {

// Seconds of play without a message from the server.
constexpr float kHintSeconds = 8;
// Must stay above kHintSeconds, so that the hint comes before the error box.
constexpr float kLostSeconds = 15;

}  // namespace

NetworkSystem_Lobby::NetworkSystem_Lobby(std::string systemName) : NetworkSystem_Base(std::move(systemName)) {
    init();
}

void NetworkSystem_Lobby::init() {
    registCmd("KICK_OUT", &NetworkSystem_Lobby::onKickOut);
}

void NetworkSystem_Lobby::onKickOut(const json::Document& message) {
    MsgBoxSetErrCode(json::IntOr(json::Member(dataOf(message), "status"), "id", kErrorKickedOut));
}

void NetworkSystem_Lobby::setLogInfo(std::string userId, std::string deviceId, std::string publishVersion,
                                     std::string vipLevel) {
    // One lock for all four, so that a log never mixes the details of two calls.
    const std::scoped_lock lock(m_logInfoMutex);
    m_logInfo = {std::move(userId), std::move(deviceId), std::move(publishVersion), std::move(vipLevel)};
}

void NetworkSystem_Lobby::sendErrorLog(int code, std::optional<std::string_view> text) const {
    json::ObjectBuilder entry;
    {
        // The lock ends with this block, so setLogInfo does not wait while the log is sent.
        const std::scoped_lock lock(m_logInfoMutex);
        entry.Add("UserID", m_logInfo.userId)
            .Add("EEventID", code)
            .Add("GameID", GAME_ID)
            .Add("UDID", m_logInfo.deviceId)
            .Add("PublishVer", m_logInfo.publishVersion)
            .Add("VipLV", m_logInfo.vipLevel);
    }
    if (text) {
        entry.Add("OptionData", *text);
    }
    sendHTTPCmd("SET_PLAYER_E_LOG", json::ObjectBuilder().Add("log_data", entry));
}

void NetworkSystem_Lobby::reportError(int code) const {
    MsgBoxSetErrCode(code);
    sendErrorLog(code);
}

void NetworkSystem_Lobby::reportError(int code, const std::string& serverWords) const {
    if (serverWords.empty()) {
        return reportError(code);
    }
    // Taken within a length of their own, since a frame bounds them only by its size.
    const std::string shown = morva::ShownMessage(serverWords);
    MsgBoxSetErrWords(code, shown);
    sendErrorLog(code, shown);
}

void NetworkSystem_Lobby::update(float seconds) {
    // Reading and clearing in one step keeps a reset that arrives just afterwards for the next
    // tick.
    if (m_resetRequested.exchange(false)) {
        m_packetTimer = 0;
        GameUIHintSetShow(false);
    }
    m_packetTimer += seconds;
    // At 7.9 seconds a tick of 0.2 makes 8.1 and shows the hint; exactly 8 does not.
    if (m_packetTimer > kHintSeconds) {
        GameUIHintSetShow(true);
    }
    // The box stays until its confirm ends the game, so this happens once.
    if (m_packetTimer > kLostSeconds && !MsgBoxIsErrVisble()) {
        reportConnectionLost();
    }
}

void NetworkSystem_Lobby::reportConnectionLost() const {
    reportError(variant::kWatchdogErrorCode);
    if constexpr (variant::kWatchdogStopsPlay) {
        if (NetworkTool* hub = NetworkTool::getInstance()) {
            hub->SetWorking(false);
        }
        PlayerMainLockFireSys(true);
    }
}

void NetworkSystem_Lobby::resetPacketTimer() {
    m_resetRequested = true;
}

}  // namespace GAME_VARIANT
