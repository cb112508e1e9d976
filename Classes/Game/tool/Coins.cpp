// The rewards that fly: coins to a seat or a scoreboard, the coin shower, and the flame storm's pick-ups.
#include <algorithm>

#include "Classes/Game/Pictures.h"
#include "Classes/Game/fevergame.h"
#include "Classes/Game/player.h"
#include "Classes/Game/sound.h"
#include "Classes/Game/tool.h"

namespace GAME_VARIANT {
namespace {

constexpr int kBonusCoinPriority = variant::kCoinPriority + 1;
constexpr int kLandingCoinPriority = variant::kCoinPriority + 2;

// Coins drift apart, lie still, and then fly.
constexpr int kDriftTicks = 60;
// The drift ends at 60, so coins lie still for 30 ticks and then have 60 to fly.
constexpr int kCoinFlyFrame = 90;
constexpr int kCoinEndFrame = 150;
// Lengthens the flight, not the wait: coins from a fish still leave at 90 but end at 160 or a
// little later.
constexpr int kFishCoinDelay = 10;
constexpr int kLandingTicks = 10;
constexpr int kMostPaceSteps = 5;
// Up to 5 steps of 2 ticks make a coin at most 10 ticks early, which is also kLandingTicks, so the
// landing priority is set by the time the first one arrives.
constexpr int kTicksPerPaceStep = 2;
constexpr float kLandedScale = 0.5f;

constexpr int kDriftSteps = 6;
constexpr ActionVector kDriftPerStep{0.2f, 0.15f};

constexpr int kShowerCoins = 30;
constexpr int kShowerBatch = 2;
constexpr int kShowerPeriod = 10;
constexpr float kShowerSpreadPerStep = 10;
constexpr int kShowerRiseSteps = 8;
constexpr float kShowerRisePerStep = 0.25f;

constexpr int kPickUpFlyFrame = 70;
constexpr int kPickUpEndFrame = 130;
constexpr int kPickUpStagger = 10;
constexpr float kPickUpFanSpeed = -1.2f;

struct DropSize {
    int leastRatio;  // of the win to the bet
    int coins;
    sound::Id effect;
};

// Searched from the top, so the ratios must fall from row to row. A ratio of 120 gives 6 coins,
// and anything below 10 falls through to kSmallestDrop.
constexpr DropSize kDropSizes[] = {
    {200, 10, sound::CoinJumpC}, {150, 7, sound::CoinJumpC}, {100, 6, sound::CoinJumpC},
    {50, 5, sound::CoinJumpC},   {20, 4, sound::CoinJumpB},  {10, 2, sound::CoinJumpB},
};
constexpr DropSize kSmallestDrop{0, 1, sound::CoinJumpA};

// Sounds a drop and starts as many tools as its coins need. False when not even the first could be started.
template <typename StartTool>
bool Drop(int bet, int win, StartTool start) {
    // Whole division: a win of 1999 on a bet of 100 counts as 19 and gives 2 coins. A bet of 0
    // counts as ratio 0. The 64 bits keep the lowest int divided by -1 from overflowing.
    const std::int64_t ratio = bet == 0 ? 0 : std::int64_t{win} / bet;
    const auto row = std::ranges::find_if(kDropSizes, [ratio](const DropSize& at) { return ratio >= at.leastRatio; });
    const DropSize& size = row == std::end(kDropSizes) ? kSmallestDrop : *row;
    GameSoundPlay(size.effect);
    // A tool holds 4 coins, so 10 coins become 4, 4 and 2 at places 0, 1 and 2.
    for (int place = 0, left = size.coins; left > 0; ++place, left -= ToolClass::kMaxCoins) {
        const int tool = ToolUse();
        if (tool < 0) {
            // Place 0 carries the whole win, so once it has started the drop counts as delivered,
            // though later coins are missing. Giving false here would make the caller pay a second
            // time.
            return place > 0;
        }
        start(Tool[tool], place, std::min(left, ToolClass::kMaxCoins));
    }
    return true;
}

float RandomSteps(int least, int most) {
    return static_cast<float>(GetRandomNumber(least, most));
}

ActionVector WholeUnits(ActionVector point) {
    return {std::trunc(point.x), std::trunc(point.y)};
}

int StartCoin(ActionVector at, int priority) {
    return picture::Start(at, {PlayerGeneralActionGroup, "DropCoin", priority, 1, UprightAngle()});
}

// The offsets are at most 1.2 across and 0.9 down or up, handed over with the 60 drift ticks.
int ScatterCoin(ActionVector at, int priority) {
    const int coin = StartCoin(at, priority);
    const float dx = RandomSteps(-kDriftSteps, kDriftSteps) * kDriftPerStep.x;
    const float dy = RandomSteps(-kDriftSteps, kDriftSteps) * kDriftPerStep.y;
    ktaction_vSetAutoMove(coin, dx, dy, kDriftTicks);
    return coin;
}

// Spreads the starting points by up to 60 to either side, then moves the coin straight along y by
// a value from -2 to 0.
int ShowerCoin(ActionVector at) {
    at.x += RandomSteps(-kDriftSteps, kDriftSteps) * kShowerSpreadPerStep;
    const int coin = StartCoin(at, variant::kCoinPriority);
    ktaction_vSetAutoMove(coin, 0, RandomSteps(-kShowerRiseSteps, 0) * kShowerRisePerStep, kDriftTicks);
    return coin;
}

// Starts from where the picture is now, since the drift has moved it. `ticks` must be above 0, as
// the shrinking to half size is divided over it.
void FlyTo(int handle, ActionVector target, int ticks) {
    const ActionVector start = picture::PositionOf(handle);
    const ActionVector middle = (start + target) / 2;
    // Bends the path by the main player's side. From (0, 0) to (100, 200) the control point is
    // (100, 100) at angle 0 or 180, and (50, 200) at 90.
    const ActionVector control =
        MainPlayerAngle % 180 == 0 ? ActionVector{target.x, middle.y} : ActionVector{middle.x, target.y};
    ktaction_vSetAutoBezier(handle, start, control, target, ticks, 0);
    picture::Animate(handle, {SizeKind::Shrink, 1, kLandedScale, (1 - kLandedScale) / static_cast<float>(ticks)});
}

// Each arrives a little early, so that a handful does not land as one.
void FlyAtOwnPace(int handle, ActionVector target, int ticks) {
    // Takes off up to 10 ticks, so `ticks` must be greater than that.
    FlyTo(handle, target, ticks - kTicksPerPaceStep * GetRandomNumber(0, kMostPaceSteps));
}

void PaySeat(int seat, int win) {
    Player[seat]->AddCredit(enumCreditFrom::Coins, win);
}

void PayGame(int seat, FeverGameType game, int fish, int score) {
    // Later tools of a drop carry a score of 0, and they end here without touching the game.
    if (score < 1) {
        return;
    }
    if constexpr (variant::kHasAuxRocket) {
        if (game == FeverGameType::AuxRocket) {
            Player[seat]->AuxRocketAddScore(fish, score);
            return;
        }
    }
    FeverGameAddScore(seat, game, score);
}

bool IsPickUp(enumToolType kind) {
    return kind == TOOL_FS_MULTIPLY || kind == TOOL_FS_TIME;
}

void ApplyPickUp(int seat, enumToolType kind) {
    FeverGameAssignSpecificData(seat, FeverGameType::FlameStorm,
                                kind == TOOL_FS_MULTIPLY ? kFlameStormAddMultiply : kFlameStormAddTime, 1);
}

}  // namespace

void ToolActive_DropCoin(int seat, ActionVector pos, int bet, int win, enumFishKind fishKind,
                         enumFishSubtype fishSubtype, bool report) {
    // Only place 0 gets the win and the report; the rest are for show, with a win of 0. Each
    // further place ends one tick later.
    const bool started = Drop(bet, win, [&](ToolClass& tool, int place, int coins) {
        tool.DropCoin_Active(seat, pos, bet, place == 0 ? win : 0, fishKind, fishSubtype, coins, kFishCoinDelay + place,
                             report && place == 0, CoinMode::Scatter);
    });
    // With no tool to carry it, the win is credited now. Without `report` nothing is credited,
    // just as when the coins land.
    if (!started && report) {
        PaySeat(seat, win);
    }
}

void ToolActive_DropCoinFG(int seat, ActionVector from, ActionVector to, int bet, int score, int fishId,
                           enumFishKind /*fishKind*/, FeverGameType feverType) {
    const bool started = Drop(bet, score, [&](ToolClass& tool, int place, int coins) {
        tool.DropCoinFG_Active(seat, from, to, place == 0 ? score : 0, fishId, feverType, coins);
    });
    // There is no `report` here: the score is delivered on landing or, with no tool free, at once.
    if (!started) {
        PayGame(seat, feverType, fishId, score);
    }
}

void ToolActive_DropMassiveCoin(int seat, ActionVector pos, int bet, int win, enumFishKind fishKind,
                                enumFishSubtype fishSubtype, bool report) {
    if (const int tool = ToolUse(); tool >= 0) {
        Tool[tool].DropMassiveCoin_Active(seat, pos, bet, win, fishKind, fishSubtype, report);
    } else {
        PaySeat(seat, win);
    }
}

void ToolActive_DropFlameStormTool(int seat, enumToolType kind, ActionVector pos, int count) {
    if (!IsPickUp(kind)) {
        REPORT_FAULT("[Error]");
        return;
    }
    // The count is the server's; no storm can use more than a poolful.
    for (int place = 0; place < std::min<int>(count, Tool.size()); ++place) {
        // Asked anew for each pick-up, because the one just started has taken its tool. Those that
        // find none take effect immediately. A count of 0 or less skips the loop.
        if (const int tool = ToolUse(); tool >= 0) {
            Tool[tool].DropFlameStormTool_Active(seat, pos, kind, place);
        } else {
            ApplyPickUp(seat, kind);
        }
    }
}

void ToolClass::SetCoinCount(int coins) {
    if (coins > kMaxCoins) {
        REPORT_FAULT("[Error]");
    }
    // Coins() spans `handle`, which has room for 4, so a larger count is reported and cut.
    coinNum = std::clamp(coins, 0, kMaxCoins);
}

// Not for a shower: its coinNum starts at 30, far beyond the 4 handles.
std::span<int> ToolClass::Coins() {
    return std::span(handle).first(coinNum);
}

void ToolClass::DropCoin_Active(int seat, ActionVector pos, int shotBet, int win, enumFishKind kind,
                                enumFishSubtype subtype, int coins, int delay, bool report, CoinMode mode) {
    Start(TOOL_COIN, seat, ToolState::Running);
    flyFrame = kCoinFlyFrame;
    endFrame = kCoinEndFrame + delay;
    score = win;
    bet = shotBet;
    fishKind = kind;
    fishSubtype = subtype;
    isReport = report;
    // Must come before the loop, as Coins() takes its length from coinNum.
    SetCoinCount(coins);
    for (int& coin : Coins()) {
        coin = mode == CoinMode::Shower ? ShowerCoin(pos) : ScatterCoin(pos, variant::kCoinPriority);
    }
}

void ToolClass::StepCoins() {
    // The frames are compared for equality, so each step happens on one tick only. With a delay of
    // 10 the coins leave at 90, change priority at 150 and pay at 160. The seat's home is read on
    // departure, not when the coins appear.
    if (frame == flyFrame) {
        const PlayerClass& seat = *Player[playerID];
        for (const int coin : Coins()) {
            FlyAtOwnPace(coin, {seat.homeX, seat.homeY}, endFrame - flyFrame);
        }
    } else if (frame == endFrame - kLandingTicks) {
        for (const int coin : Coins()) {
            ktaction_vSetPriority(coin, kLandingCoinPriority);
        }
    } else if (frame == endFrame) {
        if (isReport) {
            PaySeat(playerID, score);
        }
        End();
    }
}

void ToolClass::DropCoinFG_Active(int seat, ActionVector from, ActionVector to, int win, int fish, FeverGameType game,
                                  int coins) {
    Start(TOOL_COIN_FG, seat, ToolState::Running);
    flyFrame = kCoinFlyFrame;
    endFrame = kCoinEndFrame;
    score = win;
    fishId = fish;
    feverType = game;
    point = WholeUnits(to);
    SetCoinCount(coins);
    for (int& coin : Coins()) {
        coin = ScatterCoin(from, kBonusCoinPriority);
    }
}

void ToolClass::StepBonusCoins() {
    if (frame == flyFrame) {
        for (const int coin : Coins()) {
            // Without a pace of their own, the coins of a tool land together on the tick that adds
            // the score.
            FlyTo(coin, point, endFrame - flyFrame);
        }
    } else if (frame == endFrame) {
        PayGame(playerID, feverType, fishId, score);
        End();
    }
}

void ToolClass::DropMassiveCoin_Active(int seat, ActionVector pos, int shotBet, int win, enumFishKind kind,
                                       enumFishSubtype subtype, bool report) {
    Start(TOOL_MASSIVE_COIN, seat, ToolState::Running);
    point = WholeUnits(pos);
    score = win;
    bet = shotBet;
    fishKind = kind;
    fishSubtype = subtype;
    isReport = report;
    // A shower has no pictures itself; it starts a DropCoin tool for each batch. This is its stock
    // of coins, 15 batches of 2, and is set directly because SetCoinCount would cut it to 4.
    coinNum = kShowerCoins;
}

// The first batch carries the whole win.
void ToolClass::StepShower() {
    if (coinNum <= 0) {
        End();
        return;
    }
    if (frame != 0) {
        return;
    }
    const int coins = std::min(kShowerBatch, coinNum);
    if (const int tool = ToolUse(); tool >= 0) {
        // Passes true for the report, because this batch must credit whatever score is left in the
        // shower.
        Tool[tool].DropCoin_Active(playerID, point, bet, score, fishKind, fishSubtype, coins, 0, true,
                                   CoinMode::Shower);
    } else {
        // Only the coins of this batch are lost to a full pool. The shower goes on, and the score
        // is cleared below just as if a tool had taken it.
        PaySeat(playerID, score);
    }
    coinNum -= coins;
    // Without this the next batch would pay the win again.
    score = 0;
    // Counts back up to 0, so the next batch comes 10 ticks later. After the last one coinNum is
    // 0, and the shower ends on the next tick without that wait.
    frame = -kShowerPeriod;
}

void ToolClass::DropFlameStormTool_Active(int seat, ActionVector pos, enumToolType kind, int placeInBatch) {
    if (!IsPickUp(kind)) {
        REPORT_FAULT("[Error]");
        return;
    }
    Start(kind, seat, ToolState::Running);
    // Both frames shift by the same amount, so the flight keeps its 60 ticks: place 2 leaves at 90
    // and ends at 150.
    flyFrame = kPickUpFlyFrame + kPickUpStagger * placeInBatch;
    endFrame = kPickUpEndFrame + kPickUpStagger * placeInBatch;
    handle[0] = picture::Start(pos, {LanguageActionGroup, kind == TOOL_FS_MULTIPLY ? "FS_AddMultiply" : "FS_AddTime",
                                     variant::kCoinPriority, 1, UprightAngle()});
    // The first pick-up stays where it appeared and later ones move off faster, at -1.2, -2.4 and
    // so on, which fans the batch out.
    ktaction_vSetAutoMove(handle[0], kPickUpFanSpeed * static_cast<float>(placeInBatch), 0, kDriftTicks);
}

void ToolClass::StepPickUp() {
    if (frame == flyFrame) {
        FlyAtOwnPace(handle[0], FeverGameGetBoardPosi(playerID, FeverGameType::FlameStorm), endFrame - flyFrame);
    } else if (frame == endFrame) {
        // Takes effect at endFrame, though the picture may have arrived up to 10 ticks before. A
        // tool ended earlier gives nothing.
        ApplyPickUp(playerID, type);
        End();
    }
}

}  // namespace GAME_VARIANT
