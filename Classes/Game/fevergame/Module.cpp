/*
 * Puts free functions in front of one fever-game manager and handles the loading and release of
 * the animation group that the games draw from. FeverGameAllocate creates the manager and
 * FeverGameEnd destroys it. Init and Start need only its existence, while the calls that drive or
 * query a game also need it to be working and otherwise do nothing or return a zero value.
 */
#include <memory>

#include "Classes/Game/fevergame.h"
#include "Classes/Game/fevergame/Displays.h"
#include "Classes/Game/fevergame/FeverGameClass.h"
#include "Classes/loading.h"

namespace GAME_VARIANT {
namespace {

constexpr char kRomFile[] = "FeverGame.rom";

// Gives the result's zero value while there is no manager at work.
template <typename Result, typename... Parameters>
Result IfWorking(Result (FeverGameClass::*operation)(Parameters...), std::type_identity_t<Parameters>... arguments) {
    // Result() is valid for void too, so one line serves operations that return nothing. Parameter
    // types come from the member pointer alone, which lets FeverGameActive pass a braced list.
    return FeverGameIsWorking() ? (*FeverGame().*operation)(arguments...) : Result();
}

}  // namespace

// The loader and the releaser both get this variable's address. The constant looks name it before
// anything is loaded, so they depend on the variable and not on its value at that time.
ActionGroupClass* FevergameActionGroup = nullptr;

// Made on first use, so that at exit the games' pictures go before the animation layer does.
std::unique_ptr<FeverGameClass>& FeverGame() {
    static std::unique_ptr<FeverGameClass> manager;
    return manager;
}

void FeverGameAllocate() {
    // A second call replaces the manager; the new one is built before the old one is destroyed.
    FeverGame() = std::make_unique<FeverGameClass>();
}

void FeverGameLoadResource() {
    LoadingAdd(&FevergameActionGroup, GetRomFilePath(kRomFile, false));
}

void FeverGameInit() {
    if (FeverGame()) {
        FeverGame()->Init();
    }
    // Both flags are set even if there is no manager.
    FeverLimitTimeShift = true;
    FeverLimitTimeSpacing = true;
}

void FeverGameStart() {
    if (FeverGame()) {
        FeverGame()->Start();
    }
}

bool FeverGameIsWorking() {
    return FeverGame() && FeverGame()->IsWorking();
}

void FeverGameProcess(float dt) {
    IfWorking(&FeverGameClass::Process, dt);
}

void FeverGameEnd() {
    // The games go first, while the group behind their pictures is still loaded.
    FeverGame().reset();
    if (FevergameActionGroup) {
        ReleasingRomAdd(&FevergameActionGroup, GetRomFilePath(kRomFile, false));
    }
}

bool FeverGameActive(int seat, FeverGameType type, ActionVector posi, int fish, int bet, int odds, int extra,
                     float angle) {
    // False also when no manager is working, in which case nothing was started.
    return IfWorking(&FeverGameClass::Active, type, {seat, posi, fish, bet, odds, extra, angle});
}

void FeverGamePlayerClear(int seat, FeverGameType type) {
    if (FeverGameIsWorking()) {
        // PlayerClear is called with two different argument lists, which one member pointer could
        // not serve, so the check is written out in both overloads.
        FeverGame()->PlayerClear(seat, type);
    }
}

void FeverGamePlayerClear(int seat) {
    if (FeverGameIsWorking()) {
        FeverGame()->PlayerClear(seat);
    }
}

void FeverGameResetPreAssignData(int seat, FeverGameType type) {
    IfWorking(&FeverGameClass::ResetPreAssignData, seat, type);
}

bool FeverGameCheckBusy(int seat, FeverGameType type) {
    return IfWorking(&FeverGameClass::CheckFeverGameState, seat, type);
}

void FeverGameAssignFish(int seat, FeverGameType type, int fish, int score) {
    IfWorking(&FeverGameClass::AssignFish, seat, type, fish, score);
}

void FeverGameAssignSystemScore(int seat, FeverGameType type, int score, bool add) {
    IfWorking(&FeverGameClass::AssignSystemScore, seat, type, score, add);
}

void FeverGameAssignSpecificData(int seat, FeverGameType type, int a, int b) {
    IfWorking(&FeverGameClass::AssignSpecificData, seat, type, a, b);
}

void FeverGameAddScore(int seat, FeverGameType type, int score) {
    IfWorking(&FeverGameClass::AddScore, seat, type, score);
}

void FeverGameToFisnish(int seat, FeverGameType type) {
    IfWorking(&FeverGameClass::ToFisnish, seat, type);
}

void FeverGameSetPipeAngle(int seat, FeverGameType type, float x, float y) {
    IfWorking(&FeverGameClass::SetPipeAngle, seat, type, x, y);
}

void FeverGameOtherFire(int seat, FeverGameType type) {
    IfWorking(&FeverGameClass::OtherFire, seat, type);
}

ActionVector FeverGameGetBoardPosi(int seat, FeverGameType type) {
    return IfWorking(&FeverGameClass::GetBoardPosi, seat, type);
}

}  // namespace GAME_VARIANT
