#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/json/Json.h"

namespace GAME_VARIANT {

// Takes the whole message: the envelope with "sys", "cmd" and "data".
using varnelCmdCallback = std::function<void(const json::Document&)>;

// A named share of the table protocol. Its handlers run on the socket's receive thread, where they only decode and
// queue; checkDataBuffer applies what they queued on the game thread.
class NetworkSystem_Base {
public:
    NetworkSystem_Base(const NetworkSystem_Base&) = delete;
    NetworkSystem_Base& operator=(const NetworkSystem_Base&) = delete;

    // Registers the commands. A system's constructor ends with it.
    virtual void init() {}
    virtual void process() {}
    virtual void checkDataBuffer() {}

    // The first handler of a command stays. Only before the first message: the table is read without a lock.
    void registCmd(std::string command, const varnelCmdCallback& handler);
    void onMessage(const json::Document& message) const;

    // Neither awaits a reply, and both do nothing without a hub. Game thread or a handler.
    void sendCmd(const std::string& command, const json::Document& data) const;
    void sendHTTPCmd(const std::string& command, const json::Document& data) const;

    // Whether the value is written with two characters, as an empty object, array or text is.
    [[nodiscard]] static bool ValueIsNull(const json::Value& value);
    [[nodiscard]] static std::string GetJsonString(const json::Value& value);

protected:
    // Registers the system with the hub, when there is one.
    explicit NetworkSystem_Base(std::string systemName);
    ~NetworkSystem_Base() = default;

    [[nodiscard]] static const json::Value& dataOf(const json::Document& message);
    // This client's seat: -1 until the server has named it, and 0 without a hub.
    [[nodiscard]] static int localSeat();
    // For what the game awaits during login, when nothing drains the queues. Tasks keep their order, and those still
    // waiting when the hub ends are dropped.
    static void postToGameThread(std::function<void()> task);
    // Whether `adding` records fit beside the `queued` ones of the named queue. When they do not, the caller drops
    // them, and the table's connection closes with a line; nothing fits from then on. Receive thread.
    [[nodiscard]] bool hasRoom(std::size_t queued, std::size_t adding, const char* queue) const;

private:
    std::string m_systemName;
    const std::size_t m_queueLimit;
    std::map<std::string, varnelCmdCallback, std::less<>> m_commandTable;
};

}  // namespace GAME_VARIANT
