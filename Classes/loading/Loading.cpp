/*
 * Offers the loader's free functions over one job list, which the loading screen, the release and
 * the asynchronous loader all use. Because they share its entries and position, one job must end
 * before another is queued. LoadingInit opens the session, LoadingProcess or ReleasingProcess is
 * then called until it returns true, and the end of the release closes the session.
 */
#include "Classes/loading.h"

#include <optional>

#include "Classes/Action/utils.h"
#include "Classes/AppGame.h"
#include "Classes/loading/LoadRomAsycClass.h"
#include "Classes/loading/LoadingScreen.h"

namespace GAME_VARIANT {
namespace {

// Stays below the job list's own limit of 87, so a path built here is never refused there for its
// length.
constexpr std::size_t kMaxRomPathLength = 80;
// The rest of the way to 100 is the modules' initialisation.
constexpr int kPercentWhenLoaded = 90;

std::string LoadingRomFileName;
// Declared before the loader, which keeps a reference to it, and therefore destroyed after it.
JobList g_jobs;
std::optional<LoadingScreen> g_screen;
// From LoadingInit to the end of the release; skeletons can be queued only then.
std::optional<LoadRomAsycClass> LoadRomAsyc;

bool HasLoader(const char* operation) {
    if (!LoadRomAsyc) {
        // Callers pass __func__, so the report names the refused operation rather than this
        // helper.
        UtilsAssert(__FILE__, operation, __LINE__, "[Error]");
    }
    return LoadRomAsyc.has_value();
}

}  // namespace

const char* GetRomFilePath(const std::string& name, bool localised) {
    const char* language = GameLanguageFolder();
    if (localised && language == nullptr) {
        REPORT_FAULT("[PCDebug]loading::GetRomFilePath() -> error");
        // The text of the previous call is returned unchanged here, whereas a path that is too
        // long gives an empty text.
        return LoadingRomFileName.c_str();
    }
    std::string path = variant::kResourceRoot + (localised ? std::string(language) + "/rom/" : "rom/") + name;
    // With the root "Varnel/" and "rom/", 11 characters are taken and a name may have up to 69.
    if (path.size() > kMaxRomPathLength) {
        REPORT_FAULT("[Error] the path %s is too long", path.c_str());
        path.clear();
    }
    LoadingRomFileName = std::move(path);
    return LoadingRomFileName.c_str();
}

void LoadingInit() {
    // The screen's constructor calls GetRomFilePath, so a text obtained earlier is no longer valid
    // after this.
    g_screen.emplace();
    LoadRomAsyc.emplace(g_jobs);
    LoadingInfoReset();
}

void LoadingAdd(CActionGroup** target, const std::string& path) {
    if (!g_jobs.AddRom(target, path)) {
        REPORT_FAULT();
    }
}

void LoadingSpineAdd(const std::string& name, const std::string& skeleton, const std::string& atlas) {
    if (HasLoader(__func__)) {
        g_jobs.AddSkeleton({name, skeleton, atlas});
    }
}

bool LoadingProcess() {
    if (g_jobs.StepsDone() >= g_jobs.StepCount()) {
        return true;
    }
    if (const JobList::Entry* entry = g_jobs.Current()) {
        g_jobs.GroupOf(entry->target).vLoad(entry->path);
        g_jobs.Advance();
    } else if (!g_jobs.ReadSkeleton()) {
        g_jobs.Advance();
    }
    // The early return above rules out a division by zero. Three groups and two skeletons make 4
    // steps: the groups give 22, 45 and 67, the skeletons stay at 67, and the call that finds the
    // queue empty gives 90. The call after that returns true.
    const int percent = static_cast<int>(g_jobs.StepsDone() * kPercentWhenLoaded / g_jobs.StepCount());
    if (g_screen) {
        g_screen->Show(percent);
    }
    AppGame::notifyVelt("GAME.LOADING/" + std::to_string(percent));
    return false;
}

void LoadingFinish() {
    g_screen.reset();
    LoadingInfoReset();
}

void LoadingTitleSetShow(bool /*show*/) {}

void LoadingInfoReset() {
    g_jobs.Reset();
}

void LoadingAbort() {
    // The loader must let go of its group before LoadingFinish clears the entries.
    if (LoadRomAsyc) {
        LoadRomAsyc->Abort();
    }
    LoadingFinish();
}

void ReleasingRomAdd(CActionGroup** target, const std::string& path) {
    if (!g_jobs.AddRom(target, path)) {
        REPORT_FAULT();
    }
}

void ReleasingSpineAdd(const std::string& name, const std::string& skeleton, const std::string& atlas) {
    // Without a loader the request is ignored and, unlike in LoadingSpineAdd, not reported.
    if (LoadRomAsyc) {
        g_jobs.AddSkeleton({name, skeleton, atlas});
    }
}

bool ReleasingProcess() {
    if (g_jobs.StepsDone() >= g_jobs.StepCount()) {
        // The loader can hold a plain pointer to a group, so it goes before the groups are
        // destroyed. With nothing queued, the first call already releases everything.
        LoadRomAsyc.reset();
        g_jobs.ReleaseEverything();
        return true;
    }
    if (const JobList::Entry* entry = g_jobs.Current()) {
        g_jobs.ReleaseGroup(entry->target);
        g_jobs.Advance();
    } else if (!g_jobs.RemoveSkeleton()) {
        g_jobs.Advance();
    }
    return false;
}

void Loading_AsyncLoadAddRom(CActionGroup** target, const std::string& path) {
    if (HasLoader(__func__)) {
        LoadRomAsyc->LoadAddRom(target, path);
    }
}

void Loading_AsyncLoadAddSpine(const std::string& name, const std::string& skeleton, const std::string& atlas) {
    if (HasLoader(__func__)) {
        LoadRomAsyc->LoadAddSpine({name, skeleton, atlas});
    }
}

void Loading_AsyncLoadStart() {
    if (HasLoader(__func__)) {
        LoadRomAsyc->LoadStart();
    }
}

bool Loading_AsyncLoadCheckFinish() {
    return HasLoader(__func__) && LoadRomAsyc->LoadCheckFinsih();
}

void Loading_AsyncUnloadAddRom(CActionGroup** target, const std::string& path) {
    if (HasLoader(__func__)) {
        LoadRomAsyc->UnloadAddRom(target, path);
    }
}

void Loading_AsyncUnloadAddSpine(const std::string& name, const std::string& skeleton, const std::string& atlas) {
    if (HasLoader(__func__)) {
        LoadRomAsyc->UnloadAddSpine({name, skeleton, atlas});
    }
}

void Loading_AsyncUnloadStart() {
    if (HasLoader(__func__)) {
        LoadRomAsyc->UnloadStart();
    }
}

void Loading_AsyncProcess() {
    if (HasLoader(__func__)) {
        LoadRomAsyc->Process();
    }
}

bool Loading_AsyncCheckIdle() {
    // Also false when there is no loader, so false alone does not prove that a job is running.
    return HasLoader(__func__) && LoadRomAsyc->CheckIdle();
}

}  // namespace GAME_VARIANT
