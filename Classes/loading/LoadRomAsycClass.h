#pragma once

#include "Classes/loading/JobList.h"

namespace GAME_VARIANT {

// Works off a load or an unload job while the game runs, a small step per tick. A call out of turn is reported and
// carried out all the same.
class LoadRomAsycClass {
public:
    explicit LoadRomAsycClass(JobList& jobs) : m_jobs(jobs) {}

    void LoadAddRom(CActionGroup** target, const std::string& path) { AddRom(State::FillingLoad, target, path); }
    void LoadAddSpine(SpineFileData file) { AddSpine(State::FillingLoad, std::move(file)); }
    void LoadStart() { Start(State::FillingLoad, State::NextRomToLoad); }
    bool LoadCheckFinsih();

    void UnloadAddRom(CActionGroup** target, const std::string& path) { AddRom(State::FillingUnload, target, path); }
    void UnloadAddSpine(SpineFileData file) { AddSpine(State::FillingUnload, std::move(file)); }
    void UnloadStart() { Start(State::FillingUnload, State::NextRomToUnload); }

    void Process();
    [[nodiscard]] bool CheckIdle() const { return m_state == State::Idle; }
    // Gives up the job; the group that it was working on is left empty.
    void Abort();

private:
    enum class State {
        Idle,
        FillingLoad,
        FillingUnload,
        NextRomToLoad,
        LoadingRom,
        LoadingSkeletons,
        LoadFinished,
        NextRomToUnload,
        UnloadingRom,
        UnloadingSkeletons,
        UnloadFinished,
    };

    void ExpectIdleOr(State filling) const;
    void AddRom(State filling, CActionGroup** target, const std::string& path);
    void AddSpine(State filling, SpineFileData file);
    void Start(State filling, State first);
    void StartNextLoad();
    void StartNextUnload();
    void FinishRom(State next);
    void BecomeIdle();

    JobList& m_jobs;
    State m_state = State::Idle;
    CActionGroup* m_group = nullptr;  // being loaded or unloaded
};

}  // namespace GAME_VARIANT
