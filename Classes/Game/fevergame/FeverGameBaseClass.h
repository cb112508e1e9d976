#pragma once

#include "Classes/Action/ActionTypes.h"

namespace GAME_VARIANT {

inline constexpr int kNoOwner = -1;

// What a game is started with; see FeverGameActive.
struct FeverGameEntry {
    int seat;
    ActionVector posi;
    int fish;
    int bet;
    int odds;
    int extra;
    float angle;
};

// One pooled bonus game as its manager sees it, with the tally of the results that have been handed in.
// A call for a seat that is not the owner is reported and carried out all the same.
class FeverGameBaseClass {
public:
    FeverGameBaseClass() = default;
    FeverGameBaseClass(const FeverGameBaseClass&) = delete;
    FeverGameBaseClass& operator=(const FeverGameBaseClass&) = delete;
    virtual ~FeverGameBaseClass() = default;

    void Init() { PlayerID = kNoOwner; }
    virtual void Active(const FeverGameEntry&) {}
    // One tick. False once the game has ended.
    virtual bool Process(float) { return false; }
    virtual void End() {}

    virtual void AssignSystemScore(int player, int score, bool add);
    virtual void AssignFish(int player, int fish, int score);
    virtual void AddScore(int player, int score);
    virtual void ToFisnish(int player);
    virtual void OtherFire(int player);
    // Whether the game takes caught fish now.
    [[nodiscard]] virtual bool IsWaitServer() const { return false; }
    // 0 while idle. A running game numbers its states from 1.
    [[nodiscard]] virtual int StateNumber() const { return 0; }

    // For the games that have a gun, and those that take data before they start. The others report the call.
    virtual void SetPipeAngle(int player, float x, float y);
    virtual void ResetPreAssignData(int player);

    [[nodiscard]] ActionVector GetBoardPosi(int player) const;
    [[nodiscard]] bool AwaitsCoins() const { return AddedNum < FishNum; }

    int PlayerID = kNoOwner;  // also set while the instance is reserved by pre-assigned data
    bool FinishFlag = false;  // the last result has come

protected:
    void ResetVariable(int score);
    // The point (x, y) of the owner's frame, moved by (dx, dy) as the local player sees it.
    [[nodiscard]] ActionVector GetOffsetPosi(float x, float y, float dx = 0, float dy = 0) const;

    int PlayerAngle = 0;
    int FishID = -1;  // the carrier
    int Bet = 0;
    bool OtherFireFlag = false;
    int SystemScore = 0;  // the total to pay
    int FishScore = 0;    // of the fish handed in
    int FishNum = 0;
    int AddedScore = 0;  // of the fish whose coins have reached the board
    int AddedNum = 0;
    ActionVector BoardPosi;
};

// The game of the flame and turtle dragons where they have none: it is over as soon as it starts.
class FeverGameMultipleAttackClass final : public FeverGameBaseClass {};

}  // namespace GAME_VARIANT
