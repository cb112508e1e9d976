#pragma once

#include <array>
#include <span>

#include "Classes/Action/utils.h"
#include "Classes/Game/fevergame/FeverGameType.h"
#include "Classes/Game/fish/FishTypes.h"

namespace GAME_VARIANT {

enum enumToolType : int {
    TOOL_NONE = -1,
    TOOL_COIN,
    TOOL_COIN_FG,
    TOOL_MASSIVE_COIN,
    TOOL_FS_MULTIPLY,
    TOOL_FS_TIME,
    TOOL_TITLE_DRILL,
    TOOL_TITLE_LASER,
    TOOL_TITLE_MULTIBOMB,
    TOOL_TITLE_SPARE,  // reserved: it has no pictures
    TOOL_TITLE_VORTEX,
    TOOL_TITLE_FLASH,
    TOOL_TYPE_COUNT,
};

enum class ToolState { Idle = 0, AwaitingReport = 1, Running = 2, Closing = 3, Closed = 4 };

// How coins leave the place where they appear.
enum class CoinMode { Scatter = 0, Shower = 1 };

// One reward on screen. It counts its own age in ticks.
class ToolClass {
public:
    static constexpr int kMaxCoins = 4;

    void Init(int place);
    void Process(float dt);
    // Frees the pictures. Whatever was still on its way is not delivered.
    void End();

    void DropCoin_Active(int seat, ActionVector pos, int shotBet, int win, enumFishKind kind, enumFishSubtype subtype,
                         int coins, int delay, bool report, CoinMode mode);
    void DropCoinFG_Active(int seat, ActionVector from, ActionVector to, int win, int fish, FeverGameType game,
                           int coins);
    void DropMassiveCoin_Active(int seat, ActionVector pos, int shotBet, int win, enumFishKind kind,
                                enumFishSubtype subtype, bool report);
    void DropFlameStormTool_Active(int seat, ActionVector pos, enumToolType kind, int placeInBatch);

    void Title_Active(enumToolType kind, int seat, int shotBet, float x, float y);
    void Title_Move(float x, float y, int ticks);
    void Title_Continue(int won, float x, float y);
    [[nodiscard]] bool Title_CheckFinish();

    [[nodiscard]] bool IsIdle() const { return state == ToolState::Idle; }
    [[nodiscard]] int GetPlayerID() const { return playerID; }
    [[nodiscard]] ToolState GetState() const { return state; }
    [[nodiscard]] enumToolType GetType() const { return type; }

    int index = 0;
    int playerID = 0;
    ToolState state = ToolState::Idle;
    enumToolType type = TOOL_NONE;
    std::array<int, kMaxCoins> handle{-1, -1, -1, -1};  // the coins, a pick-up, or a banner, its bet and its report
    int frame = 0;
    int flyFrame = 0;
    int endFrame = 0;  // for a banner: how long its report stays
    int score = 0;
    int bet = 0;
    int coinNum = 0;  // for a shower: the coins still to come
    bool isReport = false;
    enumFishKind fishKind{};
    enumFishSubtype fishSubtype{};
    int fishId = -1;
    FeverGameType feverType{};
    ActionVector point{};  // where bonus coins fly to, or where a shower springs from

private:
    void Start(enumToolType kind, int seat, ToolState first);
    void SetCoinCount(int coins);
    [[nodiscard]] std::span<int> Coins();
    void JumpBannerTo(int step) const;

    void StepCoins();
    void StepBonusCoins();
    void StepShower();
    void StepPickUp();
    void StepBanner();
};

}  // namespace GAME_VARIANT
