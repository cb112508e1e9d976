/*
 * Runs one map offline as a chain of timed phases: Normal, Boss and Leave at 180 seconds each,
 * then NextMap, which hands the scene to the transition state. Process counts the timer down and
 * calls EndPhase once it is negative. The ends of Normal and Boss move the script on by a chapter,
 * and ResetFishControlIndex turns that chapter into rows for the fish control. Reset starts the
 * chain again when the transition hands back.
 */
#include "Classes/Action/utils.h"
#include "Classes/Game/fish.h"
#include "Classes/Game/scene/SceneMaps.h"
#include "Classes/Game/scene/SceneModule.h"
#include "Classes/Game/scene/SpeciesTables.h"

namespace GAME_VARIANT {
namespace {

constexpr float kPhaseSeconds = 180;
// Any negative value makes the next running tick end the phase, so this skips whatever time was
// left.
constexpr float kTimeUp = -1;

// Middle fish keep to the row of the small ones, and gold fish to that of the big ones.
int RandomRow(SpeciesCategory category, const PerSpeciesCategory<int>& chosen) {
    // Reads rows picked earlier in the same pass: the enum puts Small before Middle and Big before
    // Gold, and that order must hold.
    switch (category) {
        case SpeciesCategory::Middle:
            return chosen[SpeciesCategory::Small];
        case SpeciesCategory::Gold:
            return chosen[SpeciesCategory::Big];
        default:
            return GetRandomNumber(0, static_cast<int>(SceneFCtrl_SpeciesComposeData[category].size()) - 1);
    }
}

}  // namespace

void SceneStateClassMain::Reset() {
    if (m_phase != Phase::Idle) {
        REPORT_FAULT("[Error]");
    }
    Enter(Phase::Normal, kPhaseSeconds);
    m_scene.frameCount = 1;
    const EnumMap map = m_scene.background.GetCurMapID();
    if (!IsMap(map)) {
        REPORT_FAULT("[Error]");
        return;
    }
    SetScript(map);
}

void SceneStateClassMain::Process(float dt) {
    if (m_phase == Phase::Idle || m_paused) {
        return;
    }
    // Tested before the subtraction: with 0.01 left, a tick of 0.02 still runs the fish control in
    // Normal or Boss, and the phase ends on the tick after.
    if (m_phaseTimer < 0) {
        EndPhase();
        return;
    }
    m_phaseTimer -= dt;
    if (m_phase == Phase::Normal || m_phase == Phase::Boss) {
        m_fishControl.Process(m_scene.frameCount);
    }
}

void SceneStateClassMain::Enter(Phase phase, float seconds) {
    m_phase = phase;
    m_phaseTimer = seconds;
}

void SceneStateClassMain::EndPhase() {
    switch (m_phase) {
        case Phase::Normal:
            NextChapter();
            m_scene.background.ToBoss(m_script);
            Enter(Phase::Boss, kPhaseSeconds);
            break;
        case Phase::Boss:
            NextChapter();
            m_scene.background.ToNormal(m_script);
            Enter(Phase::Leave, kPhaseSeconds);
            break;
        case Phase::Leave:
            FishAllFastLeave();
            Enter(Phase::NextMap, kTimeUp);
            break;
        case Phase::NextMap:
            // Wraps after the last map: KingAngler is 3, and (3 + 1) % 4 gives 0, KingCrab.
            SceneClientState =
                static_cast<enumClientState>((static_cast<int>(SceneClientState.load()) + 1) % kMapCount);
            FishKillAll();
            // Has to be Idle before control leaves, as Reset expects that when the transition
            // enters this state again.
            m_phase = Phase::Idle;
            m_scene.Enter(m_scene.transition);
            break;
        case Phase::Idle:
            break;
    }
}

void SceneStateClassMain::Pause() {
    if (HasMusic()) {
        SceneStateClassBase::Pause();
    } else {
        m_paused = true;
        REPORT_FAULT("[Error]");
    }
}

void SceneStateClassMain::Replay() {
    if (HasMusic()) {
        SceneStateClassBase::Replay();
    } else {
        m_paused = false;
        REPORT_FAULT("[Error]");
    }
}

void SceneStateClassMain::MusicOnOff(bool on) {
    if (HasMusic()) {
        SceneStateClassBase::MusicOnOff(on);
    } else {
        REPORT_FAULT("[Error]");
    }
}

void SceneStateClassMain::Next() {
    m_phaseTimer = kTimeUp;
}

void SceneStateClassMain::End() {
    // An Idle map has already handed over, and putting it back into NextMap would upset the next
    // Reset.
    if (m_phase != Phase::Idle) {
        Enter(Phase::NextMap, kTimeUp);
    }
}

void SceneStateClassMain::SetScript(enumScript script) {
    m_script = script;
    m_chapter = 0;
    ResetFishControlIndex();
}

void SceneStateClassMain::NextChapter() {
    m_chapter = (m_chapter + 1) % kChapterCount;
    ResetFishControlIndex();
    m_scene.frameCount = 1;
}

void SceneStateClassMain::NextScript() {
    SetScript(MapAfter(m_script));
}

void SceneStateClassMain::ResetFishControlIndex() {
    const SpeciesChoice& choice = Script[static_cast<int>(m_script)][m_chapter];
    PerSpeciesCategory<int> rows{};
    // KingCroc in chapter 1 yields 0, 1, 1, -1, 1, -1; the -1 is kSpeciesOff and goes to the fish
    // control unchanged.
    for (int category = 0; category < kSpeciesCategoryCount; ++category) {
        const bool isRandom = choice[category] == kSpeciesRandom;
        rows[category] = isRandom ? RandomRow(static_cast<SpeciesCategory>(category), rows) : choice[category];
    }
    m_fishControl.ResetSpeciesComposeInd(rows);
}

}  // namespace GAME_VARIANT
