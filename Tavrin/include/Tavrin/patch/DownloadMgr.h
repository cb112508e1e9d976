#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Tavrin/patch/DownloadQueue.h"
#include "Tavrin/patch/LockedChange.h"
#include "Tavrin/patch/PatchStore.h"
#include "platform/engine/Zip.h"
#include "platform/engine/net/Downloader.h"

namespace Tavrin {

// Counts the archives that an update has installed, and its retries.
class DownloadFiles {
public:
    void AddNum() { ++m_size; }
    void SetSize(int size) { m_size = size; }
    [[nodiscard]] int GetSize() const { return m_size; }

private:
    int m_size = 0;
};

// Brings the archives of one scene up to the versions that the server lists: downloads those that differ, verifies and
// installs them, deletes what is no longer listed, and checks that no file is missing. Main thread only.
class DownloadMgr {
public:
    enum class ErrorType {
        ERR_NONE = 0,
        ERR_LOCAL_VERSION_WRITE = 7,
        ERR_DOWNLOAD = 9,
        ERR_REMOTE_CODE_MISSING = 11,
        ERR_VERSION_FILE = 13,
        // Another program held the lock of the unpacks past its wait, or it could not be taken: the update is left for
        // a later start, not tried again.
        ERR_CONTENT_LOCKED = 15,
        // A download ended at one of its times: a server that sends too slowly, or not at all, would hold each retry
        // as long again. The file is not tried again in this update, which is reported at once.
        ERR_TIMED_OUT = 16,
    };
    // It must not start or stop an update before it has returned.
    using ErrorCallback = std::function<void(ErrorType, const std::string& message)>;

    // It keeps the shared thread pool running while it lives.
    DownloadMgr();
    ~DownloadMgr();
    DownloadMgr(const DownloadMgr&) = delete;

    // Retries go through the sites in turn. An empty address is ignored.
    void InsertCDNSite(const std::string& url);
    // Adds the server's list to the version table, where an archive keeps its first code, and keeps it as the list of
    // what stays installed. Given the list, it saves it as "Version.json" first, whole or not at all, and loads what it
    // saved, so that another program's list saved meanwhile is never taken for this one; given none, it loads the saved
    // one. A list that is no list of versions, is longer than "files.maxRecordListBytes", or cannot be saved, loads
    // nothing. Until this has succeeded, nothing is deleted for being unlisted. A code that is no code of an archive
    // (32 lower-case hexadecimal digits), empty too, is the server's fault: that archive is not downloaded, an update
    // that requests it fails, and its installed copy stays.
    bool LoadVersionData(const std::optional<std::string>& list = std::nullopt);
    // Also deletes those of the files that the server no longer lists.
    PatchState GetPatchState(const std::vector<std::string>& files);

    // Supersedes a running update, and ends the install under way once its archive is in. After a reported download
    // failure or a missing code, it does not finish by itself. An empty callback keeps the previous one. What it
    // downloads it installs only once every download has arrived, under the lock of the writable folder's unpacks,
    // which it tries to take once a frame, each on a thread of its own that holds it meanwhile, while the frames go
    // on: while another program holds it past its wait, it reports ERR_CONTENT_LOCKED, with a line, removes what had
    // arrived and leaves the content as it is.
    void UpdateVersion(const std::string& baseUrl, const std::vector<std::string>& files, ErrorCallback callback,
                       int sceneId);
    void StopDownload() { Finish(); }

    [[nodiscard]] bool IsFinish() const { return !m_isDownloading; }
    [[nodiscard]] bool IsComparisonVersion() const { return true; }
    [[nodiscard]] float GetPercentage() const { return IsFinish() ? kFullPercentage : m_queue.GetPercentage(); }
    // Whether content with a version file of its own lies under this prefix.
    [[nodiscard]] static bool HasDownload(const std::string& prefix);
    [[nodiscard]] const DownloadFiles& GetDownloadFiles() const { return m_downloadFiles; }

    // For the final check to report.
    void SetErrorType(ErrorType type) { m_errorType = type; }
    // Sets one member of the version file: a text for an archive, a number for anything else.
    void SaveFileNameToLocalversion(const std::string& name, const std::string& value);
    // The one that the file lies in.
    static bool CreateFolder(const std::string& path);

private:
    // Empty, with an error noted for the final check, when the table has none that is a code of an archive.
    [[nodiscard]] std::string GetVersionCode(const std::string& name);
    // Whether the table has the name with a code that is no code of an archive.
    [[nodiscard]] bool HasFaultyCode(const std::string& name) const;
    void RemoveStale(const std::vector<std::string>& names);

    void StartRequestFile();
    void Fetch(const std::vector<std::string>& names);
    void RequestFileNew();
    void Change();
    // Of an install under way, on the main thread but `unwritten`, which its thread fills before it posts.
    struct Installing {
        std::vector<std::string> failed;
        bool isGivenUp = false;
        std::vector<std::string> unwritten;
    };
    void Installed(const Installing& install, bool hasArrivals);
    void onProgress(const morva::DownloadTask& task, std::int64_t received, std::int64_t total);
    void onDataSuccess(const morva::DownloadTask& task, morva::Descriptor held);
    void onError(const morva::DownloadTask& task, const std::string& cause);
    void onTimedOut(const morva::DownloadTask& task, const std::string& cause);
    // Whether that file has failed fewer times than the limit, and did not end at one of its times; once it may not be
    // tried again, the failure is reported.
    bool IsRetried(const morva::DownloadTask& task, const std::string& cause, bool isTimedOut = false);
    void HandleFailure(const morva::DownloadTask& task, const std::string& cause, bool isTimedOut = false);
    void SwitchSite(const std::string& name);
    void CheckAllFile();
    void RemoveUnlisted();
    void Finish();

    void OnParseError(const std::string& file);
    void ShowFailedMsg(ErrorType type, const std::string& message);
    void SendTrackedEvent(const std::string& code, const std::string& value) const;

    PatchStore m_store;
    // The version table of the list that loaded last, by archive name: the code that the first list to name it gave, so
    // that a code never changes once it is loaded, and the number of the last list that named it, by which those that
    // only earlier lists named go as a list loads. One copy, since a list may be large.
    struct Offer {
        std::string code;
        unsigned list = 0;
    };
    std::map<std::string, Offer, std::less<>> m_offers;
    unsigned m_loadedLists = 0;
    std::vector<std::string> m_cdnSites;

    // The running update.
    bool m_isDownloading = false;
    int m_downloadSceneId = 0;
    std::vector<std::string> m_requestList;
    std::string m_baseUrl;
    DownloadQueue m_queue;
    DownloadFiles m_downloadFiles;
    int m_finishedCount = 0;  // arrivals, usable or not
    int m_retryCount = 0;     // since the last report of a failure
    ErrorType m_errorType = ErrorType::ERR_NONE;
    std::string m_errorMessage;
    ErrorCallback m_errorCallback;
    // The verified downloads, which wait for the lock to be installed, also by an update that supersedes this one, and
    // the lock, held from the look at what is installed, before the first install, to the record that names the
    // result: the content is this program's alone to change meanwhile.
    LockedChange m_change;

    // Of this program's downloads, beside each archive's path: another program on the same folder has its own.
    const std::string m_downloadMark = morva::Downloader::ownPath("");
    morva::Downloader m_downloader;
};

}  // namespace Tavrin
