/*
 * Slides action handles to their targets with a fixed pool of tweens. MoveActActive takes the
 * first idle slot, MoveActProcess advances every active tween by one step per call whatever the
 * elapsed time, and a tween leaves the pool when it arrives, is stopped or finds its handle free.
 */
#include <algorithm>
#include <array>

#include "Classes/Game/Pictures.h"
#include "Classes/Game/scene.h"

namespace GAME_VARIANT {
namespace {

constexpr int kTweenCount = 128;

struct Tween {
    bool active = false;
    std::uint8_t owner = 0;
    int handle = kNoAction;
    ActionVector start;
    ActionVector target;
    int frames = 0;
    bool freeAtEnd = false;
    int delay = 0;
    int step = 0;
    int delayCount = 0;

    void TakeStart() { start = picture::PositionOf(handle); }

    void Finish() {
        active = false;
        if (freeAtEnd) {
            ktaction_iFree(handle);
        }
    }

    void Process() {
        if (ActionGetState(handle) == ActionState::Free) {
            active = false;
            return;
        }
        if (++delayCount < delay) {
            return;
        }
        // The handle may have moved while waiting, so the start is read again. A delay of 3 waits
        // two calls and takes its first step on the third.
        if (delayCount == delay) {
            TakeStart();
        }
        // Catches frames of 0 or 1 on the first step, so the division below never has a zero
        // divisor.
        if (++step >= frames) {
            picture::Place(handle, target);
            Finish();
            return;
        }
        picture::Place(handle, picture::EaseOut(start, target, static_cast<float>(step) / frames));
    }
};

std::array<Tween, kTweenCount> MoveActData;

}  // namespace

void MoveActInit() {
    MoveActData = {};
}

int MoveActActive(std::uint8_t owner, int handle, float x, float y, int frames, bool freeAtEnd, int delay) {
    Tween tween{true, owner, handle, {}, {x, y, 0}, frames, freeAtEnd, delay};
    const auto slot = std::ranges::find(MoveActData, false, &Tween::active);
    if (slot == MoveActData.end()) {
        tween.Finish();
        return 0;
    }
    tween.TakeStart();
    // Already there: the tween is stored inactive, so its slot stays available.
    if (tween.start == tween.target) {
        tween.Finish();
    }
    *slot = tween;
    return static_cast<int>(slot - MoveActData.begin());
}

void MoveActStop(std::uint8_t owner, int handle, int slot) {
    // The slot may have passed to another tween since, so owner and handle must both match.
    if (slot >= 0 && slot < kTweenCount && MoveActData[slot].owner == owner && MoveActData[slot].handle == handle) {
        MoveActData[slot].active = false;
    }
}

void MoveActProcess(float /*dt*/) {
    for (Tween& tween : MoveActData) {
        if (tween.active) {
            tween.Process();
        }
    }
}

}  // namespace GAME_VARIANT
