#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "Kelmar/Memory.h"

namespace BrelLegacy {

// Why a connection ended.
enum DISCNT_STATUS : std::uint32_t {
    DISCNT_NETWORK_FAILED = 0,
    DISCNT_ACCESS_DENIED = 1,
    DISCNT_WRONG_PROTOCOL = 2,
    DISCNT_BASE_CLIENT_LOGOUT = 3,
    DISCNT_TIMEOUT = 4,
    DISCNT_NETWORK_SHUTDOWN = 5,
    DISCNT_RESET_BY_PEER = 6,
};

// Why a server refused access.
enum PERMISSION_TYPE : std::uint32_t {
    PERMISSION_TYPE_NOT_READY = 0,
    PERMISSION_TYPE_OK = 1,
    PERMISSION_TYPE_UNKNOWN_USER = 2,
    PERMISSION_TYPE_DUPLICATE = 3,
    PERMISSION_TYPE_INVALID_ACCOUNT = 4,
    PERMISSION_TYPE_ACCESS_DENIED = 5,
    PERMISSION_TYPE_CONNECTION_FAILED = 6,
    PERMISSION_TYPE_CREDIT_UNSUCCESS = 7,
    PERMISSION_TYPE_USER_FULL = 8,
    PERMISSION_TYPE_VERSION_FAILED = 9,
    PERMISSION_TYPE_ACCOUNT_DISABLE = 10,
    PERMISSION_TYPE_UNDEFINED = 11,
    PERMISSION_TYPE_USER_NAME_IS_EMPTY = 20,
    PERMISSION_TYPE_USER_IP_IS_NOT_ALLOWED = 21,
    PERMISSION_TYPE_CHECK_KEY_IS_ZERO = 22,
    PERMISSION_TYPE_L1_ACCESS_DENIED = 24,
    PERMISSION_TYPE_NOT_SOBER = 25,
    PERMISSION_TYPE_RECONNECT_ERROR = 26,
    PERMISSION_TYPE_NO_BASE = 27,
    PERMISSION_TYPE_CENTRAL_NOT_FOUND = 31,
    PERMISSION_TYPE_TIMEOUT = 32,
    PERMISSION_TYPE_RELOGIN_TOO_FAST = 33,
    PERMISSION_TYPE_FROM_BASE_RECONNECT_SUCCESSFUL = 40,
    PERMISSION_TYPE_ENCRYPTION_DISAGREED = 247,
};

[[nodiscard]] std::string Translate(DISCNT_STATUS status);
[[nodiscard]] std::string Translate(PERMISSION_TYPE permission);

// What the client says of itself when it asks for a base server: 112 bytes on the wire.
struct LOGIN_TRANSFER_REQUEST {
    std::uint32_t transferKind = 0;
    std::uint8_t verifyFlag = 0;
    std::array<std::uint8_t, 67> verifyData{};
    std::int16_t gameId = 0;
    std::uint16_t clientType = 0;
    std::uint8_t testPackage = 0;
    std::array<char, 16> appVersion{};
    std::array<char, 19> deviceId{};

    // These cut the text to leave room for its NUL.
    void SetAppVersion(std::string_view text);
    void SetDeviceId(std::string_view text);

    void ReadFromStream(Kelmar::MemoryReader& reader);
    void WriteToStream(Kelmar::MemoryWriter& writer) const;
};

}  // namespace BrelLegacy
