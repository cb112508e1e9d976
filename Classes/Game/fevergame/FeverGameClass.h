#pragma once

#include <array>
#include <memory>
#include <vector>

#include "Classes/Game/fevergame/FeverGameBaseClass.h"
#include "Classes/Game/fevergame/FeverGameType.h"

namespace GAME_VARIANT {

// The manager: owns a fixed pool of games for each type, ticks the busy ones and routes results to the right one.
// fevergame.h says what each operation does.
class FeverGameClass {
public:
    FeverGameClass();

    void Init();
    void Start() { m_working = true; }
    [[nodiscard]] bool IsWorking() const { return m_working; }
    void Process(float dt);

    bool Active(FeverGameType type, const FeverGameEntry& entry);
    void PlayerClear(int seat, FeverGameType type);
    void PlayerClear(int seat);
    void ResetPreAssignData(int seat, FeverGameType type);
    [[nodiscard]] bool CheckFeverGameState(int seat, FeverGameType type);
    // That of the seat's first game of the type; 0 when it has none.
    [[nodiscard]] int StateNumber(int seat, FeverGameType type);

    void AssignFish(int seat, FeverGameType type, int fish, int score);
    void AssignSystemScore(int seat, FeverGameType type, int score, bool add);
    void AssignSpecificData(int seat, FeverGameType type, int a, int b);
    void AddScore(int seat, FeverGameType type, int score);
    void ToFisnish(int seat, FeverGameType type);
    void SetPipeAngle(int seat, FeverGameType type, float x, float y);
    void OtherFire(int seat, FeverGameType type);
    [[nodiscard]] ActionVector GetBoardPosi(int seat, FeverGameType type);

private:
    // Owned and busy are separate: a reserved instance has an owner and does not run yet.
    struct Instance {
        std::unique_ptr<FeverGameBaseClass> game;
        bool busy = false;
    };
    using Test = bool (*)(const Instance& instance, int seat);

    static bool IsOwned(const Instance& instance, int seat);
    static bool IsUnused(const Instance& instance, int seat);
    static bool IsReserved(const Instance& instance, int seat);
    static bool IsReservable(const Instance& instance, int seat);
    static bool TakesFish(const Instance& instance, int seat);
    static bool TakesResults(const Instance& instance, int seat);
    static bool TakesCoins(const Instance& instance, int seat);

    // The first instance of the type that passes the test, or null.
    Instance* Find(int seat, FeverGameType type, Test test);
    template <typename Game>
    Game* FindOrReport(int seat, FeverGameType type, Test test);
    // The seat's game of the type; of two, the one that passes the test. Reports in the operation's name.
    FeverGameBaseClass* Route(const char* operation, int seat, FeverGameType type, Test preferred);
    // Whether there was anything to end.
    bool Clear(int seat, FeverGameType type);

    bool m_working = false;
    std::array<std::vector<Instance>, kFeverGameTypeCount> m_pools;
};

// Null before FeverGameAllocate and after FeverGameEnd.
[[nodiscard]] std::unique_ptr<FeverGameClass>& FeverGame();

}  // namespace GAME_VARIANT
