/*
 * Keeps the books of one bonus game. AssignFish counts a catch when its result comes and AddScore
 * counts it again when its coins land, so the gap between FishNum and AddedNum is what is still
 * flying.
 */
#include "Classes/Game/fevergame/FeverGameBaseClass.h"

#include "Classes/Game/fevergame/Scores.h"
#include "Classes/Game/player.h"

namespace GAME_VARIANT {

void FeverGameBaseClass::AssignSystemScore(int player, int score, bool add) {
    if (player != PlayerID) {
        REPORT_FAULT("[Error]");
    }
    SystemScore = add ? ScoreSum(SystemScore, score) : score;
}

void FeverGameBaseClass::AssignFish(int player, int, int score) {
    if (player != PlayerID) {
        REPORT_FAULT("[Error]");
    }
    // AddScore passes over a zero score too, so counting such a fish here would keep AwaitsCoins
    // true for good.
    if (score > 0) {
        FishScore = ScoreSum(FishScore, score);
        ++FishNum;
    }
}

void FeverGameBaseClass::AddScore(int player, int score) {
    if (player != PlayerID) {
        REPORT_FAULT("[Error]");
    }
    if (score > 0) {
        AddedScore = ScoreSum(AddedScore, score);
        ++AddedNum;
    }
}

void FeverGameBaseClass::ToFisnish(int player) {
    if (player != PlayerID || FinishFlag) {
        REPORT_FAULT("[Error]");
    }
    FinishFlag = true;
}

void FeverGameBaseClass::OtherFire(int player) {
    // A signalled shot belongs to another seat and comes once; anything else is reported.
    if (player != PlayerID || PlayerID == MainPlayerID || OtherFireFlag) {
        REPORT_FAULT("[Error]");
    }
    OtherFireFlag = true;
}

void FeverGameBaseClass::SetPipeAngle(int, float, float) {
    REPORT_FAULT("[Error]");
}

void FeverGameBaseClass::ResetPreAssignData(int) {
    REPORT_FAULT("[Error]");
}

ActionVector FeverGameBaseClass::GetBoardPosi(int player) const {
    if (player != PlayerID) {
        REPORT_FAULT("[Error]");
    }
    return BoardPosi;
}

void FeverGameBaseClass::ResetVariable(int score) {
    FishNum = AddedNum = 0;
    // The totals start from the given score but the counts from 0: after a start at 500, a catch
    // of 20 makes FishScore 520 with FishNum 1.
    SystemScore = FishScore = AddedScore = score;
    FinishFlag = OtherFireFlag = false;
}

ActionVector FeverGameBaseClass::GetOffsetPosi(float x, float y, float dx, float dy) const {
    return Player[PlayerID]->OffsetPoint(x, y) + VRotate2D(static_cast<float>(MainPlayerAngle), {dx, dy});
}

}  // namespace GAME_VARIANT
