#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Tavrin/patch/DownloadQueue.h"
#include "Tavrin/patch/LockedChange.h"
#include "Tavrin/patch/PatchStore.h"
#include "platform/engine/net/Downloader.h"

namespace Pembry {

// In the writable folder, for the lobby's scripts.
inline constexpr char kCheckVersionFile[] = "CheckVersionFile.json";

// Installs the base content before the framework exists, and deletes the modules that are no longer listed. It
// downloads one archive at a time without the lock of the writable folder's unpacks, and changes the content only once
// all have arrived, under that lock, which it tries to take once a frame, installing each on a thread of its own that
// holds it meanwhile, while the frames go on: while another program holds it past its
// wait, the run fails with a line (ContentLocked), what had arrived is removed and the content stays as it is. It does
// not retry: a failure leaves the run open until the next begins. Main thread only.
class BaseDownloadMgr {
public:
    // ContentLocked: the lock could not be taken, and what had arrived is removed; the content is left for a later
    // start. FaultyCode: the run listed an archive with a code that is no archive's, which another try cannot mend;
    // that archive is not fetched, and what is installed of it stays.
    enum class ErrorType { None = 0, Download = 9, BadArchive = 10, ContentLocked = 11, FaultyCode = 12 };
    // It must not start a run before it has returned.
    using FailCallback = std::function<void(const std::string& message)>;

    BaseDownloadMgr();
    BaseDownloadMgr(const BaseDownloadMgr&) = delete;

    // An entry is a code followed by an archive's path, or the bare path of one that is to be deleted. The run
    // supersedes an open one, and installs what the one before downloaded of the same codes as it is. An empty callback
    // keeps the previous one. `faulty`, by path, are the archives that the server lists with a code that is no
    // archive's: the others are installed, and then the run fails.
    void DownloadData(const std::string& url, const std::vector<std::string>& entries, FailCallback onFailure,
                      const Tavrin::PatchStore::Codes& faulty = {});
    // A run that offers nothing.
    void ClearAllPatch(FailCallback onFailure) { DownloadData("", {}, std::move(onFailure)); }
    [[nodiscard]] Tavrin::PatchState GetPatchState(const std::vector<std::string>& entries) const;
    // Of the last run's modules. False when one lacks a file; the next run then installs that one again.
    bool CheckEssentialFiles();

    [[nodiscard]] bool IsFinish() const { return !m_isDownloading; }
    [[nodiscard]] float GetPercentage() const;
    // Such as "42.5%".
    [[nodiscard]] std::string GetProgressState() const { return ProgressText(GetPercentage()); }
    // A percentage as the scene's text shows it, from the start to the end.
    [[nodiscard]] static std::string ProgressText(float percent);
    // Of the archives that the run has to fetch.
    [[nodiscard]] int GetTotalFiles() const { return m_queue.GetTotalCount(); }
    [[nodiscard]] int GetFileDownloadCount() const { return m_queue.GetDoneCount(); }

    // The run keeps its first error, and with one it cannot finish.
    void SetErrorType(ErrorType type);
    [[nodiscard]] ErrorType GetErrorType() const { return m_errorType; }
    // Sets these members of the saved check-version document.
    static void WriteCheckVersionFile(const std::map<std::string, std::string>& members);

private:
    void StartRequestFile();
    void LogPlan(const std::vector<std::string>& changed);
    void Fetch(const std::vector<std::string>& names);
    void RequestFileNew();
    void Change();
    void onProgress(const morva::DownloadTask& task, std::int64_t received, std::int64_t total);
    void onSuccess(const morva::DownloadTask& task, morva::Descriptor held);
    void onError(const morva::DownloadTask& task, const std::string& message);
    void ShowFailedMsg(const std::string& message) const;
    void CheckAllFile();
    void Finish();

    Tavrin::PatchStore m_store;

    // The current run.
    bool m_isDownloading = false;
    std::string m_baseUrl;
    Tavrin::PatchStore::Codes m_offered;
    Tavrin::PatchStore::Codes m_faulty;
    Tavrin::DownloadQueue m_queue;
    // The verified downloads, which wait to be installed, and the lock, held from the look at what is installed to the
    // last record of the run.
    Tavrin::LockedChange m_change;
    ErrorType m_errorType = ErrorType::None;
    FailCallback m_failCB;

    // What a run was offered, and which of it it fetches.
    using Plan = std::pair<Tavrin::PatchStore::Codes, std::vector<std::string>>;
    // The plan and the downloads last logged: a run that tries the same plan again logs only what is new.
    std::optional<Plan> m_loggedPlan;
    std::set<std::string> m_loggedDownloads;

    // Of this program's downloads, beside each archive's path: another program on the same folder has its own.
    const std::string m_downloadMark = morva::Downloader::ownPath("");
    morva::Downloader m_downloader;
};

}  // namespace Pembry
