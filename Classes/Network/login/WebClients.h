#pragma once

#include <memory>
#include <string>

#include "platform/json/Json.h"
#include "sdk/OrbekClient.h"
#include "sdk/OrbekSDK.h"

namespace GAME_VARIANT {

// A web server, with the port on which it speaks plain HTTP.
struct ServerAddress {
    std::string host;
    std::string port;
};

// The SDK and the HTTP clients that a game makes with it.
class WebClients {
public:
    WebClients(const ServerAddress& platform, bool secure);

    // The client that logs in.
    [[nodiscard]] orbeksdk31::OrbekClient& Platform() const { return *m_platform; }
    // A client of the game's own server, which acts under the platform client's login.
    [[nodiscard]] std::shared_ptr<orbeksdk31::OrbekClient> CreateGameClient(const ServerAddress& server, bool secure);

private:
    [[nodiscard]] std::shared_ptr<orbeksdk31::OrbekClient> Create(const ServerAddress& server, bool secure);

    orbeksdk31::OrbekSDK m_sdk;
    std::shared_ptr<orbeksdk31::OrbekClient> m_platform;
};

// Takes the status, 0 for success, and the command's result.
using WebReplyHandler = std::function<void(int status, const json::Value& cmdData)>;

// With an empty handler the reply is dropped. Any thread.
void SendWebCommand(orbeksdk31::OrbekClient& client, const std::string& cmdId, const std::string& cmdName,
                    const json::Document& data, WebReplyHandler onReply);

}  // namespace GAME_VARIANT
