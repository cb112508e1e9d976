// What the SDK's client sends to its account and command server: a POST whose content is signed.
#pragma once

#include <cstdint>
#include <string>

#include "desktop/servers/CommandServer.h"
#include "platform/crypto/Base64.h"
#include "platform/crypto/Digest.h"
#include "platform/json/ObjectBuilder.h"
#include "tests/support/RawHttp.h"

namespace test {

// The reply's body is as it travels: Base64 of JSON.
inline RawReply SendSigned(std::uint16_t port, const std::string& path, const json::ObjectBuilder& content) {
    const std::string data = morva::base64Encode(json::Write(content));
    const std::string body = morva::base64Encode(
        json::Write(json::ObjectBuilder()
                        .Add("orbek_data", data)
                        .Add("orbek_sign", morva::hmacSha1Hex(data, desktop::CommandServer::kSigningKey))));
    return SendHttp(port, "POST", path, body);
}

}  // namespace test
