#pragma once

#include <string>

namespace GAME_VARIANT {

// What the login needs from the lobby. It lasts for the process: a launch overwrites only what it brings.
struct LaunchTexts {
    std::string uid;
    std::string token;
    std::string host;
    std::string port;
    std::string versionCode;
    std::string imei;
    std::string ip;
    std::string vipLv;
};

extern LaunchTexts g_launchTexts;

}  // namespace GAME_VARIANT
