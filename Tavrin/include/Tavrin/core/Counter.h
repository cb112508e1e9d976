#pragma once

#include <string>

#include "Tavrin/core/Component.h"

namespace Tavrin {

// Takes the scripts' page-view and event counts. No service collects them, so they go nowhere.
class Counter final : public IComp, public ILuaBridge {
public:
    static constexpr int kId = CompId::Counter;

    static constexpr char VIEW_PATCH[] = "Patch";
    static constexpr char VIEW_LOGIN[] = "Login";
    static constexpr char VIEW_LOBBY[] = "Lobby";
    static constexpr char VIEW_GAME[] = "Game";
    static constexpr char VIEW_TF_GAME_SERVER[] = "Game_TF";
    static constexpr char VIEW_TH_GAME_SERVER[] = "Game_TH";
    static constexpr char VIEW_FPK_GAME_SERVER[] = "Game_FPK";
    static constexpr char VIEW_BJ_GAME_SERVER[] = "Game_BJ";
    static constexpr char VIEW_SLOT_GAME_SERVER[] = "Game_SLOT";

    static constexpr char EVENT_TF_GAME_LOBBY[] = "Game_Lobby_TF";
    static constexpr char EVENT_TH_GAME_LOBBY[] = "Game_Lobby_TH";
    static constexpr char EVENT_FPK_GAME_LOBBY[] = "Game_Lobby_FPK";
    static constexpr char EVENT_BJ_GAME_LOBBY[] = "Game_Lobby_BJ";
    static constexpr char EVENT_SLOT_GAME_LOBBY[] = "Game_Lobby_SLOT";
    static constexpr char EVENT_MONEY_TREE[] = "Money_Tree_Bonus";
    static constexpr char EVENT_RETURN_BONUS[] = "Return_Bonus";
    static constexpr char EVENT_AC_GAME_LOBBY[] = "Game_Lobby_AC";
    static constexpr char EVENT_AC_GAME_1_SERVER[] = "Game_ACGame_1";
    static constexpr char EVENT_AC_GAME_2_SERVER[] = "Game_ACGame_2";

    void SendCounter(const std::string& /*view*/) const {}
    void SendEvent(const std::string& /*category*/, const std::string& /*action*/, const std::string& /*label*/,
                   int /*value*/) const {}

    void OnStart() override {}
    void OnEntry() override {}
    void OnStop() override {}
    void RegisterLua() override;
};

}  // namespace Tavrin
