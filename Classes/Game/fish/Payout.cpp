/*
 * Shows the score of a caught fish and pays it out as coins. FixScore has to run before anything
 * that reads the score. The number and its plate are kept in scoreHandle and effectHandle of the
 * fish, so that they can be replaced or moved later. Pay picks the route by the capture's game
 * type and then ends the fish.
 */
#include "Classes/Game/fish/Payout.h"

#include "Classes/Game/fevergame.h"
#include "Classes/Game/fish.h"
#include "Classes/Game/fish/Drawing.h"
#include "Classes/Game/fish/Saturate.h"
#include "Classes/Game/player.h"
#include "Classes/Game/tool.h"

namespace GAME_VARIANT {
namespace payout {
namespace {

constexpr int kBigNumberSpacing = 55;

// A systemScore above zero replaces the fish's own score and also sets the last argument.
// reportSystem sets that argument too, but leaves the amount as it is.
void PayToSeat(const FishClass& fish) {
    const bool bySystem = fish.systemScore > 0;
    ToolActive_DropCoin(fish.seat, fish.body.position, fish.bet, bySystem ? fish.systemScore : fish.score, fish.kind,
                        fish.subtype, bySystem || fish.reportSystem);
}

}  // namespace

// WheelCrab is in neither this list nor that of GoesToSeat, so Pay reports it and drops no coins.
bool GoesToBoard(FeverGameType type) {
    return type == FeverGameType::AuxRocket ||
           (IsFeverGame(type) && type != FeverGameType::VortexFish && type != FeverGameType::WheelCrab);
}

bool GoesToSeat(FeverGameType type) {
    return type == FeverGameType::None || type == FeverGameType::VortexFish;
}

// The product saturates, so large odds and bets end at a limit and do not wrap round.
void FixScore(FishClass& fish) {
    fish.score = SaturatedProduct(fish.odds, fish.bet);
}

void ShowNumber(FishClass& fish, std::string_view font, int spacing, int priority, int value) {
    // Frees the old number first, as its handle is about to be overwritten and the slot could not
    // be given back afterwards.
    picture::Free(fish.scoreHandle);
    fish.scoreHandle = ktaction_iUse(ActionPool::High);
    ktaction_iObjstrActive(fish.scoreHandle, fish.body.position.x, fish.body.position.y, spacing,
                           PlayerGeneralActionGroup, font, false, priority, EndType::Hold, 1, TextAlign::Centre, "%d",
                           value);
    // A priority set before the number existed wins over the argument; -1 means none was set.
    if (fish.scorePriority != -1) {
        ktaction_vSetPriority(fish.scoreHandle, fish.scorePriority);
    }
    ktaction_vSetRotate(fish.scoreHandle, static_cast<float>(MainPlayerAngle));
}

void ShowBigNumber(FishClass& fish, int priority, int value) {
    const char* font = fish.gameType == FeverGameType::AuxRocket ? "ARScore_Rand" : "RandomScore";
    ShowNumber(fish, font, kBigNumberSpacing, priority, value);
}

// Uses effectHandle, so whatever effect the fish had there is freed. The plate lies one priority
// below kFishScorePriority.
void ShowPlate(FishClass& fish) {
    picture::Free(fish.effectHandle);
    fish.effectHandle =
        picture::Start(fish.body.position, {PlayerGeneralActionGroup, "RandomBack", variant::kFishScorePriority - 1});
    ktaction_vSetRotate(fish.effectHandle, static_cast<float>(MainPlayerAngle));
    PlayerSetActHandleColor(fish.seat, fish.effectHandle);
}

int SprayCoins(ActionVector at) {
    return picture::PlayOnce(at, {FishEffectActionGroup, "SprayCoin_Eff", kSprayPriority});
}

void PayToBoard(const FishClass& fish) {
    const PlayerClass& player = *Player[fish.seat];
    // A rocket's coins fly to the seat's own position, those of the other games to their board.
    const ActionVector board = fish.gameType == FeverGameType::AuxRocket
                                   ? ActionVector{player.posX, player.posY}
                                   : FeverGameGetBoardPosi(fish.seat, fish.gameType);
    ToolActive_DropCoinFG(fish.seat, fish.body.position, board, fish.bet, fish.score, fish.id, fish.kind,
                          fish.gameType);
}

void Pay(FishClass& fish) {
    if (GoesToBoard(fish.gameType)) {
        PayToBoard(fish);
    } else if (GoesToSeat(fish.gameType)) {
        PayToSeat(fish);
    } else {
        REPORT_FAULT("[Error]");
    }
    fish.ToEnd();
}

}  // namespace payout

void FishClass::SetDieStayTime(int ticks) {
    if (ticks <= 1) {
        REPORT_FAULT("[Error]");
    }
    dieStayTime = ticks;
}

// Without a number yet, the priority is stored and ShowNumber applies it later.
void FishClass::SetScorePriority(int priority) {
    if (scoreHandle != kNoAction) {
        ktaction_vSetPriority(scoreHandle, priority);
    } else {
        scorePriority = priority;
    }
}

// Ignored while scoreBinding is set. Otherwise number and plate move to the same point, so they
// stay together.
void FishClass::SetScorePosition(float x, float y) {
    if (scoreBinding) {
        return;
    }
    for (const int handle : {scoreHandle, effectHandle}) {
        if (handle != kNoAction) {
            ktaction_vSetXY(handle, x, y);
        }
    }
}

}  // namespace GAME_VARIANT
