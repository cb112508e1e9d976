/*
 * Links one system of the table protocol to the hub: incoming messages are routed by their "cmd"
 * to the handlers registered here, and outgoing commands leave under the system's name. The hub is
 * looked up anew at each use, so a system can exist without one. The queue limit is read once, at
 * construction, and hasRoom holds the derived systems' queues to it.
 */
#include "Classes/Network/NetworkSystem_Base.h"

#include <utility>

#include "Classes/Network/NetworkSettings.h"
#include "Classes/Network/NetworkTool.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"

namespace GAME_VARIANT {

NetworkSystem_Base::NetworkSystem_Base(std::string systemName)
    : m_systemName(std::move(systemName)),
      m_queueLimit(static_cast<std::size_t>(morva::Settings::number(kQueueLimitSetting, kDefaultQueueLimit))) {
    if (NetworkTool* hub = NetworkTool::getInstance()) {
        hub->registSystem(m_systemName, *this);
    }
}

void NetworkSystem_Base::registCmd(std::string command, const varnelCmdCallback& handler) {
    m_commandTable.try_emplace(std::move(command), handler);
}

void NetworkSystem_Base::onMessage(const json::Document& message) const {
    // A message without "cmd" is looked up as an empty name, and one that no handler matches is
    // dropped silently.
    if (const auto entry = m_commandTable.find(json::TextOr(message, "cmd", "")); entry != m_commandTable.end()) {
        entry->second(message);
    }
}

void NetworkSystem_Base::sendCmd(const std::string& command, const json::Document& data) const {
    if (const NetworkTool* hub = NetworkTool::getInstance()) {
        hub->SendCmd(command, data, m_systemName);
    }
}

void NetworkSystem_Base::sendHTTPCmd(const std::string& command, const json::Document& data) const {
    if (const NetworkTool* hub = NetworkTool::getInstance()) {
        hub->SendHTTPCmd(command, data, m_systemName);
    }
}

// Judges by length alone: 42 counts as null too, while a JSON null, written with four characters,
// does not.
bool NetworkSystem_Base::ValueIsNull(const json::Value& value) {
    return GetJsonString(value).size() == std::string_view("{}").size();
}

std::string NetworkSystem_Base::GetJsonString(const json::Value& value) {
    return json::Write(value);
}

const json::Value& NetworkSystem_Base::dataOf(const json::Document& message) {
    return json::Member(message, "data");
}

int NetworkSystem_Base::localSeat() {
    const NetworkTool* hub = NetworkTool::getInstance();
    return hub != nullptr ? hub->playerSystem().mainSeat() : 0;
}

void NetworkSystem_Base::postToGameThread(std::function<void()> task) {
    if (const NetworkTool* hub = NetworkTool::getInstance()) {
        hub->postToGameThread(std::move(task));
    }
}

bool NetworkSystem_Base::hasRoom(std::size_t queued, std::size_t adding, const char* queue) const {
    NetworkTool* hub = NetworkTool::getInstance();
    if (hub != nullptr && hub->isTableFlooded()) {
        return false;
    }
    // The first test keeps the unsigned subtraction from wrapping, and subtracting instead of
    // adding avoids overflow. With a limit of 10000 and 9998 queued, two more fit; three are
    // refused as a whole.
    if (queued <= m_queueLimit && adding <= m_queueLimit - queued) {
        return true;
    }
    if (hub != nullptr) {
        hub->closeFloodedTable(morva::formatText("%zu %s wait for the game, and %zu more are past the limit of %zu",
                                                 queued, queue, adding, m_queueLimit));
    }
    return false;
}

}  // namespace GAME_VARIANT
