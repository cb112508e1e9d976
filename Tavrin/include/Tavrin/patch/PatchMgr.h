#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Kelmar/FiniteState.h"
#include "Tavrin/core/Component.h"

namespace Tavrin {

class DownloadMgr;

// One entry of a scene check.
struct RequireData {
    std::string m_remotePath;
    std::string m_folder;
    bool m_flag = false;
};

// Downloads the content of one scene at a time, with retries, and remembers the app version that each scene was last
// downloaded with. It also asks the servers about the app's version and the platform's status. Main thread only.
class PatchMgr final : public IComp, public IProcess, public ILuaBridge, public std::enable_shared_from_this<PatchMgr> {
public:
    static constexpr int kId = CompId::PatchMgr;
    static constexpr int kNoScene = -1;

    // A run can start in Idle and in Finished. Nothing leaves Failed.
    enum class PATCH_STATE {
        Idle = 0,
        VersionCheck = 1,
        PlatformCheck = 2,
        SceneCheck = 3,
        Downloading = 4,
        Finished = 5,
        Failed = 6,
    };

    // ContentLocked: the lock of the writable folder's unpacks could not be taken. TimedOut: a download ended at one of
    // its times, so that the server would hold each retry as long again. Either ends the run without a retry, and a
    // later run may try again.
    enum class FailReason {
        None = 0,
        NoAnswer = 1,
        OtherVersion = 2,
        PlatformClosed = 3,
        RetriesExhausted = 9,
        ContentLocked = 10,
        TimedOut = 11,
    };

    using CheckCallback = std::function<void(bool succeeded)>;

    struct SceneCallbacks {
        std::function<void(int sceneId, bool succeeded, bool isComparisonVersion)> onResult;
        std::function<void(int sceneId, int percent)> onProgress;
    };

    PatchMgr();
    ~PatchMgr() override;

    // ---- Scene content ----

    void AddSceneRequireDataForPesnok(int sceneId, const std::string& fileName);
    // An empty path is ignored. Earlier ones stay as sites to retry at.
    void setCDNPathForDownload(const std::string& path);
    // 0 restores the default.
    void SetPatchRetryLimit(int limit) { m_patchRetryLimit = limit == 0 ? kDefaultRetryLimit : limit; }
    // Saves and loads the server's version list, as DownloadMgr::LoadVersionData does; without one, loads the saved
    // one.
    bool LoadVersionData(const std::optional<std::string>& list);
    // A PatchState, or 3 for the scene being worked on. Deletes those of its files that the server no longer lists.
    int CheckSceneVersionData(int sceneId);

    // False while busy. The scene is recorded only when there is a result callback.
    bool DownloadSceneData(int sceneId, SceneCallbacks callbacks);
    void SetDownloadCB(SceneCallbacks callbacks) { m_sceneCallbacks = std::move(callbacks); }
    void ClearCallback();

    [[nodiscard]] bool IsFinish() const { return m_state.GetState() == PATCH_STATE::Finished; }
    [[nodiscard]] bool IsSuccess() const { return m_isSuccess; }
    [[nodiscard]] float GetPercentage() const;
    [[nodiscard]] FailReason GetFailReason() const { return m_failReason; }
    [[nodiscard]] int GetCurrentDonwloadSceneId() const { return m_currentSceneId; }
    [[nodiscard]] bool IsDownloadBefore(int sceneId) const { return m_installedVersions.contains(sceneId); }

    // ---- Checks ----

    // These two answer false while busy.
    bool CheckVersion(CheckCallback callback);
    bool CheckPlatformStatus(CheckCallback callback);

    void AddSceneRequireData(int sceneId, const std::string& remotePath, const std::string& folder, bool flag);
    void ClearAllRequireData() { m_requireData.clear(); }
    void StopCheckSceneData();
    // `url` has a place for an entry's remote path.
    void SetTestMode(bool isTest, const std::string& url) { m_testModePathUrl = isTest ? url : ""; }
    // Where the entry's patches lie. Empty, with a log line, when the address pattern is unusable.
    [[nodiscard]] std::optional<std::string> GetPatchAddress(const RequireData& entry) const;

    // ---- An app update, which the Java side downloads ----

    void PrepareDownloadNewApp(std::function<void(int percent)> onProgress, std::function<void()> onCancel);
    void setDownloadApkProgress(int percent);
    void ApkInstallCancel();

    void Process(float seconds) override;
    bool IsReadyToStart() override;
    void OnStart() override;
    void OnEntry() override {}
    void OnStop() override;
    void RegisterLua() override;

private:
    static constexpr int kDefaultRetryLimit = 100;

    [[nodiscard]] bool IsBusy() const;
    void BeginRun(PATCH_STATE state, int sceneId);
    void EndRun(FailReason reason);

    void Enter(PATCH_STATE state);
    void DownloadData();
    // `unretried`: why a retry would fail again, or None.
    void OnDownloadFailed(FailReason unretried, const std::string& message);
    void ReportResult();
    void RecordInstalledVersion();

    bool BeginCheck(PATCH_STATE state, CheckCallback callback);
    void DoCheckVersion();
    void DoCheckPlatform();
    void RequestCheck(const std::string& url, std::string expected, FailReason otherwise);
    void ProcessSceneCheck();
    void DoCheckData(const RequireData& entry) const;

    Kelmar::FiniteState<PATCH_STATE, PATCH_STATE::Idle> m_state;
    std::unique_ptr<DownloadMgr> m_downloadMgr;
    std::string m_cdnPath;
    std::string m_testModePathUrl;  // empty outside the test mode
    int m_patchRetryLimit = kDefaultRetryLimit;

    // By scene.
    std::map<int, std::vector<std::string>> m_sceneFiles;
    std::map<int, std::vector<RequireData>> m_requireData;
    std::map<int, int> m_installedVersions;

    // The current or last run.
    unsigned m_runNumber = 0;
    int m_currentSceneId = kNoScene;
    std::size_t m_requireIndex = 0;
    int m_retryCount = 0;
    FailReason m_failReason = FailReason::None;
    bool m_isSuccess = false;
    bool m_isComparisonVersion = true;

    CheckCallback m_checkResultCB;
    SceneCallbacks m_sceneCallbacks;
    std::function<void(int percent)> m_apkProgressCB;
    std::function<void()> m_apkCancelCB;
};

}  // namespace Tavrin
