#pragma once

#include <memory>
#include <string>

namespace morva {
class Scene;
}

namespace GAME_VARIANT {

// A game's first screen. It starts the hub and shows how far the login and the search for a seat have come.
class LoginScene {
public:
    // For a launch from the lobby; logs in at once.
    [[nodiscard]] static std::shared_ptr<morva::Scene> createScene(const std::string& host, const std::string& port,
                                                                   const std::string& userId, const std::string& token,
                                                                   const std::string& versionCode,
                                                                   const std::string& deviceId,
                                                                   const std::string& address,
                                                                   const std::string& vipLevel);
    // The developer form, which logs in as a guest when it is confirmed.
    [[nodiscard]] static std::shared_ptr<morva::Scene> createScene();
};

}  // namespace GAME_VARIANT
