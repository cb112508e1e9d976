#include "Classes/Network/NetworkSystem_Base.h"

#include <utility>

#include "Classes/Network/NetworkTool.h"

namespace GAME_VARIANT {

NetworkSystem_Base::NetworkSystem_Base(std::string systemName) : m_systemName(std::move(systemName)) {
    if (NetworkTool* hub = NetworkTool::getInstance()) {
        hub->registSystem(m_systemName, *this);
    }
}

void NetworkSystem_Base::registCmd(std::string command, const varnelCmdCallback& handler) {
    m_commandTable.try_emplace(std::move(command), handler);
}

void NetworkSystem_Base::onMessage(const json::Document& message) const {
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

}  // namespace GAME_VARIANT
