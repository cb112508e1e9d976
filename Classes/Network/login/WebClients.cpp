/*
 * Makes the HTTP clients for the platform and for game servers, and sends single commands through
 * them. The constructor makes the platform client, and each game client made later is handed that
 * client's credentials, so both act under one login. SendWebCommand works with either kind and
 * reduces the client's reply to a status and the command's result.
 */
#include "Classes/Network/login/WebClients.h"

#include <cstdint>
#include <utility>

#include "Classes/Network/WireNumbers.h"
#include "sdk/OrbekClientWeb.h"

namespace GAME_VARIANT {
namespace {

constexpr char kServiceName[] = "corvane";
constexpr int kConnectTimeoutSeconds = 5;
constexpr int kReadTimeoutSeconds = 3;
// A server speaks HTTPS this far above its plain port.
constexpr std::int64_t kSecurePortOffset = 10000;

}  // namespace

// Create uses m_sdk, which is declared before m_platform and so already exists when this
// initializer runs.
WebClients::WebClients(const ServerAddress& platform, bool secure) : m_platform(Create(platform, secure)) {}

std::shared_ptr<orbeksdk31::OrbekClient> WebClients::CreateGameClient(const ServerAddress& server, bool secure) {
    auto client = Create(server, secure);
    client->setCredentials(m_platform->getCredentials());
    return client;
}

std::shared_ptr<orbeksdk31::OrbekClient> WebClients::Create(const ServerAddress& server, bool secure) {
    // A secure client turns port "8080" into "18080"; a plain one passes the text on unchanged.
    const std::string port = secure ? std::to_string(LeadingInt(server.port) + kSecurePortOffset) : server.port;
    return m_sdk.createOrbekClientWeb(server.host, port, kServiceName, kConnectTimeoutSeconds, kReadTimeoutSeconds,
                                      secure);
}

void SendWebCommand(orbeksdk31::OrbekClient& client, const std::string& cmdId, const std::string& cmdName,
                    const json::Document& data, WebReplyHandler onReply) {
    // The client consumes the value that it is given.
    json::Document copy;
    // The caller's document is const and stays whole; the copy allocates from its own allocator.
    copy.CopyFrom(data, copy.GetAllocator());
    client.command(
        [onReply = std::move(onReply)](int status, const std::string& /*kind*/, const json::Value& reply,
                                       const std::string& /*extra*/, const std::string& /*message*/) {
            if (onReply) {
                onReply(status, json::Member(reply, "cmd_data"));
            }
        },
        cmdId, cmdName, copy);
}

}  // namespace GAME_VARIANT
