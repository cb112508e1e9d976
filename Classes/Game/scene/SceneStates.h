// The two states of the scene: playing a map offline, and changing the map.
#pragma once

#include <vector>

#include "Classes/Game/scene/SceneFishControlClass.h"
#include "Classes/Game/scene/SceneTypes.h"

namespace GAME_VARIANT {

struct SceneModule;

// Each map has the script of its name.
using enumScript = EnumMap;

class SceneStateClassBase {
public:
    explicit SceneStateClassBase(SceneModule& scene) : m_scene(scene) {}
    virtual ~SceneStateClassBase() = default;

    virtual void Reset() = 0;
    virtual void Process(float dt) = 0;
    virtual void Pause();
    virtual void Replay();
    virtual void Next() = 0;
    virtual void End() = 0;
    virtual void MusicOnOff(bool on);
    void MusicSetVolume(float volume);

protected:
    SceneModule& m_scene;
    bool m_paused = false;
};

// Offline only: takes a map through its timed phases and spawns its fish.
class SceneStateClassMain final : public SceneStateClassBase {
public:
    using SceneStateClassBase::SceneStateClassBase;

    void Reset() override;
    void Process(float dt) override;
    void Pause() override;
    void Replay() override;
    // Ends the phase on the next tick.
    void Next() override;
    // Ends the map on the next tick.
    void End() override;
    void MusicOnOff(bool on) override;

    void SetScript(enumScript script);
    void NextChapter();
    void NextScript();

private:
    enum class Phase { Idle, Normal, Boss, Leave, NextMap };

    [[nodiscard]] bool HasMusic() const { return m_phase != Phase::Idle && m_phase != Phase::Leave; }
    void Enter(Phase phase, float seconds);
    void EndPhase();
    void ResetFishControlIndex();

    Phase m_phase = Phase::Idle;
    float m_phaseTimer = 0;  // seconds left
    enumScript m_script = enumScript::KingCrab;
    int m_chapter = 0;
    SceneFishControlClass m_fishControl;
};

// Covers the screen, swaps the map's artwork and fish behind the cover, and uncovers it. Online it is always the
// current state, and idle between changes.
class SceneStateClassTransition final : public SceneStateClassBase {
public:
    using SceneStateClassBase::SceneStateClassBase;

    void Reset() override;
    void Process(float dt) override;
    // Lets the change finish.
    void Next() override { m_finishAllowed = true; }
    void End() override;

private:
    enum class Step { Idle, Cover, Unload, Load, Build, Uncover, Finish };

    void RunStep();
    void Cover();
    void Unload();
    void Load();
    void Build();
    void Uncover();
    void ScrollStrips();
    void FreeCover();

    Step m_step = Step::Idle;
    int m_waitTicks = 0;
    bool m_finishAllowed = false;
    // Action handles; empty while the screen is not covered.
    std::vector<int> m_strips;
    std::vector<int> m_titles;
};

}  // namespace GAME_VARIANT
