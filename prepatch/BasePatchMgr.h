#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Kelmar/FiniteState.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Scene.h"
#include "prepatch/BaseDownloadMgr.h"
#include "prepatch/Documents.h"

namespace Pembry {

class PatchView;

// How long the scene waits before it tries again, after this many failures in a row (at least one): a second, doubled
// at each failure up to half a minute.
[[nodiscard]] std::chrono::milliseconds RetryWait(int failures);

// The scene that brings the base content up to date before the framework starts. It learns the sites, saves the
// check-version document, fetches the base version list and installs it. A step that fails is tried again without end,
// at the next site where there are several, after a wait (RetryWait, on morva::Clock) while the loading animation runs.
// The wait starts again at a second once the step that failed succeeds. A cause is logged once, not at each try, and
// so is a download's plan; while a download waits, the text counts the wait down in place of a figure.
class BasePatchMgr final : public morva::Scene {
public:
    [[nodiscard]] static std::shared_ptr<BasePatchMgr> create() { return morva::createNode<BasePatchMgr>(); }
    ~BasePatchMgr() override;

    // Called once, when the content is up to date or the launch settings name no site.
    void SetPatchFinishCB(std::function<void()> callback) { m_finishCB = std::move(callback); }
    void ClearCallback() { m_finishCB = nullptr; }

    // 0 unless it is downloading.
    [[nodiscard]] float GetPercentage() const;
    // Whether it waits to try a failed step again.
    [[nodiscard]] bool IsWaiting() const { return m_retryAt.has_value(); }

    bool init() override;
    void update(float seconds) override;

private:
    enum class PATCH_STATE {
        ReadingSettings = 0,
        FetchingCheckVersion = 1,
        FetchingSites = 2,
        FetchingVersionList = 3,
        Downloading = 4,
        Finished = 5,
    };

    // The body of an answer with the status 200, or why there is none.
    struct Reply {
        std::optional<std::string> body;
        std::string cause;
    };

    void InitPatchView();
    void Enter(PATCH_STATE state);
    void LoadCdnSiteURL();
    void Fetch(const std::string& url, void (BasePatchMgr::*onReply)(const Reply&), const char* event);
    void GetCdnSite();
    void OnCdnSiteResponse(const Reply& reply);
    void SaveSites();
    void GetCheckVersion();
    void OnCheckVersionResponse(const Reply& reply);
    void GetVersionJson();
    void OnVersionResponse(const Reply& reply);
    void DownloadData();
    void OnDownloadFailed(const std::string& cause);
    // The step has failed: `next` is entered once the wait is over.
    void RetryLater(PATCH_STATE failed, PATCH_STATE next, const std::string& cause);
    void Succeeded(PATCH_STATE step);
    void Finish();

    Kelmar::FiniteState<PATCH_STATE, PATCH_STATE::ReadingSettings> m_patchState;
    std::shared_ptr<PatchView> m_view;
    std::function<void()> m_finishCB;

    std::string m_appVersion;
    std::string m_cdnSiteUrl;
    Sites m_sites;
    // These count the failures, and so choose the site.
    std::size_t m_cdnSiteIndex = 0;
    std::size_t m_versionSiteIndex = 0;
    bool m_isCdnSiteFailSent = false;

    // Failures in a row, since the step that failed last last succeeded.
    int m_failures = 0;
    std::optional<PATCH_STATE> m_failedStep;
    std::string m_loggedCause;
    std::optional<morva::Clock::SteadyTime> m_retryAt;
    PATCH_STATE m_retryState = PATCH_STATE::ReadingSettings;

    DownloadList m_downloadList;
    BaseDownloadMgr m_downloadMgr;
    // Of the sites' addresses, which the scripts read, saved under the lock of the writable folder's unpacks.
    Tavrin::LockedChange m_sitesSaving;
};

}  // namespace Pembry
