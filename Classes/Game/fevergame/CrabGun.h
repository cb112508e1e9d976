#pragma once

#include "Classes/Game/fevergame/ScriptedGame.h"

namespace GAME_VARIANT {

class NetworkSystem_Skill;

// What sets one crab gun's arrival apart.
struct CrabGunStyle {
    FeverGameType type;
    const char* popOutAction;
    const char* mountedAction;
    float landingY;  // in the seat's frame
    sound::Id approachSound;
    enumToolType banner;
    int mountTicks;
};

// A crab that takes the place of the seat's gun and fires once: when the local player lets go of the screen, or when
// another seat's shot is signalled. What the shot is and how it is paid is up to the derived game.
class CrabGunGame : public ScriptedGame {
public:
    void SetPipeAngle(int player, float x, float y) final;

protected:
    enum class State {
        Approach = 1,
        Mount,
        Arm,
        CountDown,
        Aim,
        AwaitShot,
        Trigger,
        Fire,
        AwaitFinish,
        AwaitCoins,
        Report,
        Pay,
        Done
    };

    explicit CrabGunGame(const CrabGunStyle& style) : ScriptedGame(style.type), m_style(style) {}

    void Begin(const FeverGameEntry& entry) override;
    void Release() override;

    virtual void Mount();
    virtual void Arm();
    virtual void TurnGun(float degrees) { m_crabAction.TurnTo(degrees); }
    virtual void SendShot(const NetworkSystem_Skill& skills, ActionVector muzzle) const = 0;
    // The states from Trigger on, but for Done.
    virtual void StepShot(State state) = 0;

    [[nodiscard]] ActionVector Muzzle() const;
    void ReportAndReturnGun(int score);

    Picture m_crabAction;

private:
    void Step() final;
    void Approach();
    void CountDown();
    void Aim();

    const CrabGunStyle& m_style;
    TimeLimit m_timeLimit;
};

}  // namespace GAME_VARIANT
