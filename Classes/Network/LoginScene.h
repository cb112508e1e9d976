#pragma once

#include <memory>
#include <string>

#include "platform/engine/Label.h"
#include "platform/engine/Layer.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ui/Widgets.h"

namespace GAME_VARIANT {

// A game's first screen. It starts the hub and shows how far the login and the search for a seat have come.
class LoginScene : public morva::Layer {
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

    // Takes the screen away and ends the game.
    void end();

private:
    // The hub's results come on any thread, and may come when the layer has gone.
    using Handle = std::weak_ptr<LoginScene>;

    static void OnVeltLoginResult(const Handle& layer, const std::string& result);
    static void OnLoginResult(const Handle& layer, const std::string& result);
    static void OnConnectTableResult(const Handle& layer, const std::string& result);
    static void postStatus(const Handle& layer, const char* text);

    [[nodiscard]] static std::shared_ptr<LoginScene> addLayerTo(morva::Scene& scene);
    [[nodiscard]] Handle handle() { return std::static_pointer_cast<LoginScene>(shared_from_this()); }

    void buildForm(morva::Scene& scene);
    void onClickLogin(morva::TouchPhase phase);
    void FastLogin_1(morva::TouchPhase phase);
    void FastLogin_2(morva::TouchPhase phase);
    void quickFill(const std::string& preset, const std::string& seat);
    [[nodiscard]] morva::ui::TextField& field(const char* name) const;

    std::shared_ptr<morva::Label> m_status;
};

}  // namespace GAME_VARIANT
