/*
 * Runs one load or unload job as a state machine over the shared JobList. Adding groups moves it
 * from idle to filling, a start call hands the list to Process, and Process then alternates
 * between choosing a group and polling it until the entries run out and the skeletons follow. A
 * finished load waits to be collected by LoadCheckFinsih, while a finished unload returns to idle
 * by itself.
 */
#include "Classes/loading/LoadRomAsycClass.h"

#include <utility>

#include "Classes/Action/utils.h"

namespace GAME_VARIANT {

void LoadRomAsycClass::ExpectIdleOr(State filling) const {
    if (m_state != State::Idle && m_state != filling) {
        REPORT_FAULT("[Error]");
    }
}

void LoadRomAsycClass::AddRom(State filling, CActionGroup** target, const std::string& path) {
    ExpectIdleOr(filling);
    if (m_jobs.AddRom(target, path)) {
        m_state = filling;
    } else {
        REPORT_FAULT("[Error]");
    }
}

void LoadRomAsycClass::AddSpine(State filling, SpineFileData file) {
    ExpectIdleOr(filling);
    m_jobs.AddSkeleton(std::move(file));
}

void LoadRomAsycClass::Start(State filling, State first) {
    if (m_state != filling) {
        REPORT_FAULT("[Error]");
    }
    m_jobs.Rewind();
    m_state = first;
}

bool LoadRomAsycClass::LoadCheckFinsih() {
    if (m_state != State::LoadFinished) {
        return false;
    }
    BecomeIdle();
    return true;
}

void LoadRomAsycClass::Process() {
    // A call makes at most one transition. One group that is ready at its first poll and one
    // skeleton take five calls: start the group, finish it, find no more entries, read the
    // skeleton, find the queue empty.
    switch (m_state) {
        case State::NextRomToLoad:
            StartNextLoad();
            break;
        case State::LoadingRom:
            if (m_group->vLoadAsyncProcess()) {
                FinishRom(State::NextRomToLoad);
            }
            break;
        case State::LoadingSkeletons:
            if (!m_jobs.ReadSkeleton()) {
                m_state = State::LoadFinished;
            }
            break;
        case State::NextRomToUnload:
            StartNextUnload();
            break;
        case State::UnloadingRom:
            if (m_group->vUnloadAsyncProcess()) {
                FinishRom(State::NextRomToUnload);
            }
            break;
        case State::UnloadingSkeletons:
            if (!m_jobs.RemoveSkeleton()) {
                m_state = State::UnloadFinished;
            }
            break;
        case State::UnloadFinished:
            BecomeIdle();
            break;
        case State::Idle:
        case State::FillingLoad:
        case State::FillingUnload:
        case State::LoadFinished:
            break;
    }
}

void LoadRomAsycClass::StartNextLoad() {
    for (; const JobList::Entry* entry = m_jobs.Current(); m_jobs.Advance()) {
        // GroupOf fills the module's pointer before any data is loaded, so a non-null pointer does
        // not mean that the group is ready. Entries already loaded are passed over within the same
        // tick.
        if (CActionGroup& group = m_jobs.GroupOf(entry->target); !group.IsLoaded()) {
            m_group = &group;
            m_group->vLoadAsyncActive(entry->path);
            m_state = State::LoadingRom;
            return;
        }
    }
    m_state = State::LoadingSkeletons;
}

void LoadRomAsycClass::StartNextUnload() {
    for (; const JobList::Entry* entry = m_jobs.Current(); m_jobs.Advance()) {
        // An empty pointer means that there is nothing to unload, so the entry is skipped.
        if (*entry->target != nullptr) {
            m_group = *entry->target;
            m_group->vUnLoadAsyncActive();
            m_state = State::UnloadingRom;
            return;
        }
    }
    m_state = State::UnloadingSkeletons;
}

void LoadRomAsycClass::FinishRom(State next) {
    // Abort unloads whatever m_group points to, so a finished group must be forgotten here.
    m_group = nullptr;
    m_jobs.Advance();
    m_state = next;
}

void LoadRomAsycClass::BecomeIdle() {
    m_jobs.Reset();
    m_state = State::Idle;
}

void LoadRomAsycClass::Abort() {
    // The job list still owns the group, so only its content goes and the module's pointer stays
    // valid.
    if (m_group != nullptr) {
        std::exchange(m_group, nullptr)->vUnload();
    }
    BecomeIdle();
}

}  // namespace GAME_VARIANT
