/*
 * Keeps the one hub of online play and routes traffic through it. Active builds the message
 * systems, then the web clients, then the login road and the table road, which both use the lobby
 * system. Commands go out to the table socket or the platform, while a text from the socket is
 * parsed and handed to the system it names; checkeDataBuffer later applies what the systems have
 * queued. Callbacks hang on m_lifeline, so End can cut them off before the parts they refer to are
 * destroyed. A login comes first, because the table road takes the game server's address from the
 * login road.
 */
#include "Classes/Network/NetworkTool.h"

#include <utility>

#include "Classes/Action/utils.h"
#include "Classes/AppGame.h"
#include "Classes/MsgBox.h"
#include "Classes/Network/NetworkErrors.h"
#include "Classes/Network/NetworkSettings.h"
#include "Classes/Network/login/LoginRoad.h"
#include "Classes/Network/login/TableRoad.h"
#include "Classes/Network/login/WebClients.h"
#include "Classes/variant.h"
#include "platform/engine/Scheduler.h"
#include "platform/engine/Settings.h"

namespace GAME_VARIANT {

int GAME_ID = variant::kDefaultGameId;
int INTERNAL_GAME_ID = variant::kDefaultInternalGameId;
bool SECUREMODE = false;

namespace {

// Written only while no callback of a hub can run.
std::unique_ptr<NetworkTool> g_hub;

// The pair is taken whole: a host given without a port is dropped, and both values come from the
// settings.
ServerAddress PlatformAddress(const std::string& host, const std::string& port) {
    if (host.empty() || port.empty()) {
        return {morva::Settings::text(kDefaultServerHostSetting), morva::Settings::text(kDefaultServerPortSetting)};
    }
    return {host, port};
}

}  // namespace

void NetworkTool::Active(const std::string& host, const std::string& port) {
    if (!g_hub) {
        // The systems that init makes look the hub up, to register with it.
        g_hub = std::make_unique<NetworkTool>();
        g_hub->init(host, port);
    }
}

// Null before Active and after End. While End waits in cut, the hub is still returned, so a
// callback that is running can go on using it.
NetworkTool* NetworkTool::getInstance() {
    return g_hub.get();
}

void NetworkTool::End() {
    if (g_hub) {
        // The flag falls first, so commands and texts that turn up while cut waits are dropped.
        // The hub goes last, because a running callback may still use it.
        g_hub->m_working = false;
        g_hub->m_lifeline.cut();
        g_hub.reset();
    }
}

// The roads read these globals as they build each request. Set both before a login starts, or the
// login and the search of the games list could use different numbers.
void NetworkTool::SetGameServerInfo(int gameId, int internalGameId) {
    GAME_ID = gameId;
    INTERNAL_GAME_ID = internalGameId;
}

void NetworkTool::SetSecureMode(bool secure) {
    SECUREMODE = secure;
}

NetworkTool::NetworkTool() = default;

NetworkTool::~NetworkTool() {
    // Covers a hub that is destroyed without End, as at program exit. The members must not go
    // while a guarded callback can still reach them.
    m_lifeline.cut();
    if constexpr (variant::kUploadsFaultReports) {
        UtilsSetReportSink({});
    }
}

void NetworkTool::init(const std::string& host, const std::string& port) {
    // The systems come first because both roads are given the lobby system. Members are destroyed
    // in reverse order of declaration, so the roads also go before it.
    m_gameSystem = std::make_unique<NetworkSystem_Game>(kTableType);
    m_fishSystem = std::make_unique<NetworkSystem_Fish>("fish");
    m_playerSystem = std::make_unique<NetworkSystem_Player>("fish_player");
    m_skillSystem = std::make_unique<NetworkSystem_Skill>("skill");
    m_weaponSystem = std::make_unique<NetworkSystem_Weapon>("weapon");
    m_lobbySystem = std::make_unique<NetworkSystem_Lobby>("game");

    m_webClients = std::make_unique<WebClients>(PlatformAddress(host, port), SECUREMODE);
    m_loginRoad = std::make_unique<LoginRoad>(m_webClients->Platform(), *m_lobbySystem, m_lifeline);
    m_tableRoad = std::make_unique<TableRoad>(*m_webClients, *m_lobbySystem, m_lifeline,
                                              std::bind_front(&NetworkTool::onSocketMessage, this));

    if constexpr (variant::kUploadsFaultReports) {
        UtilsSetReportSink(m_lifeline.guard(
            [this](const std::string& report) { m_lobbySystem->sendErrorLog(kErrorFaultReport, report); }));
    }
    // Set last: SendCmd tests this flag before it follows m_tableRoad, which is null until the
    // lines above have run.
    m_working = true;
}

void NetworkTool::SetUserInfo(const std::string& versionCode, const std::string& deviceId,
                              const std::string& /*address*/, const std::string& vipLevel) {
    m_loginRoad->setUserInfo({versionCode, deviceId, vipLevel});
}

void NetworkTool::doVeltLogin(RoadCallback callback, const std::string& userId, const std::string& token) {
    m_loginRoad->doVeltLogin(std::move(callback), userId, token);
}

void NetworkTool::doVeltFastGame(RoadCallback callback) {
    m_tableRoad->doVeltFastGame(std::move(callback), m_loginRoad->gameServer());
}

void NetworkTool::doFastLogin(RoadCallback callback) {
    m_loginRoad->doFastLogin(std::move(callback));
}

void NetworkTool::doConnectTable(RoadCallback callback) {
    m_tableRoad->doConnectTable(std::move(callback), m_loginRoad->gameServer());
}

void NetworkTool::onTablesList(const std::vector<orbeksdk31::TableInfo>& tables) {
    // There is no table system until a table road has begun, and the road uses it without a check
    // of its own. A list that comes earlier is dropped.
    if (m_tableRoad->tableSystem() != nullptr) {
        m_tableRoad->onTablesList(tables);
    }
}

bool NetworkTool::lostTable() const {
    return m_tableRoad->lostTable();
}

void NetworkTool::registSystem(const std::string& name, const NetworkSystem_Base& system) {
    m_systemTable.try_emplace(name, &system);
}

void NetworkTool::SendCmd(const std::string& command, const json::Document& data, const std::string& systemName) const {
    const orbeksdk31::SocketTableSystem* tableSystem = m_working ? m_tableRoad->tableSystem() : nullptr;
    // While a reply is awaited, or the start of play, the shell shows a closed table under its own code.
    if (tableSystem == nullptr || (lostTable() && (!m_playing || AppGameGetNetworkLock() != 0))) {
        return;
    }
    // A table that closed its socket has let go of the socket's client as well.
    const auto socket = tableSystem->getSocketClient();
    if (socket && socket->isConnected()) {
        socket->sendCmd(command, data, systemName);
    } else {
        // A client that is present but not connected, or a table the server closed, gives
        // kErrorSocketNotConnected. Only a missing client without a lost table gives
        // kErrorNoSocket.
        MsgBoxSetErrCode(socket || lostTable() ? kErrorSocketNotConnected : kErrorNoSocket);
    }
}

void NetworkTool::SendHTTPCmd(const std::string& command, const json::Document& data,
                              const std::string& systemName) const {
    if (m_working) {
        SendWebCommand(m_webClients->Platform(), systemName, command, data, {});
    }
}

void NetworkTool::onSocketMessage(std::string_view text) {
    // One message is dispatched at a time, even if two connections deliver at once. The mutex is
    // not recursive, so a system's onMessage must not call back into this method.
    const std::scoped_lock lock(m_dispatchLock);
    if (!m_working) {
        return;
    }
    const auto message = json::Parse(text);
    if (!message) {
        m_tableRoad->onUnreadableFrame();
        return;
    }
    // A message for a name that nobody registered is passed over, yet it still resets the packet
    // timer below; an unreadable text does not.
    if (const auto entry = m_systemTable.find(json::TextOr(*message, "sys", "")); entry != m_systemTable.end()) {
        entry->second->onMessage(*message);
    }
    m_lobbySystem->resetPacketTimer();
}

void NetworkTool::closeFloodedTable(const std::string& cause) const {
    m_tableRoad->closeFlooded(cause);
}

bool NetworkTool::isTableFlooded() const {
    return m_tableRoad->isFlooded();
}

// Fish must exist and players be seated before the shots that concern them, and a seat is emptied only after those.
void NetworkTool::checkeDataBuffer() const {
    m_fishSystem->checkDataBuffer();
    m_playerSystem->checkDataBuffer();
    m_skillSystem->checkDataBuffer();
    m_weaponSystem->checkDataBuffer();
    m_gameSystem->checkDataBuffer();
}

void NetworkTool::postToGameThread(std::function<void()> task) const {
    morva::performOnMainThread(m_lifeline.guard(std::move(task)));
}

}  // namespace GAME_VARIANT
