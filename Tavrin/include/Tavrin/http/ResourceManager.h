#pragma once

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "Kelmar/FiniteState.h"
#include "Tavrin/core/Component.h"
#include "Tavrin/http/HttpReqElement.h"
#include "Tavrin/patch/LockedChange.h"

namespace Tavrin {

enum class RESOURCE_STATE { Idle = 0, InFlight = 1, Finished = 2 };

// The client's HTTP queue: one request at a time, by priority, each with a bounded number of attempts. Callbacks may
// queue and stop requests. Main thread only.
class ResourceManager final : public IComp,
                              public IProcess,
                              public ILuaBridge,
                              public std::enable_shared_from_this<ResourceManager> {
public:
    static constexpr int kId = CompId::ResourceManager;
    using DownloadCallback = std::function<void(bool succeeded, const std::string& path)>;

    // The archives that still wait for the lock go with it, unreported.
    ~ResourceManager() override;

    void LoadHttpRequest(HttpReqElement element);
    void LoadHttpRequest(std::string url, HttpReqElement::Variables variables, std::vector<std::string> headers,
                         HttpReqElement::Type type, HttpReqElement::Callback callback,
                         HttpReqElement::ProgressCallback progress = {},
                         int loadAmount = HttpReqElement::kDefaultAttempts,
                         int priority = HttpReqElement::kDefaultPriority,
                         unsigned netBlockTimeout = HttpReqElement::kDefaultBlockTimeout);
    // Those requests end without their callback.
    void StopLoadingByURL(const std::string& url);
    [[nodiscard]] bool IsEmpty() const { return m_requestQueue.empty(); }

    // Into a folder of the image cache. Unless forced, a file that is there is reported at once.
    void LoadImageFromURL(const std::string& url, const std::string& folder, const std::string& fileName, bool force,
                          DownloadCallback callback);
    // Unpacks into the writable folder an archive that holds `folder`. If that exists, it is reported at once. The
    // archive waits for the lock of the writable folder's unpacks, which is tried once a frame: while another program
    // holds it past its wait, the archive is reported failed, with a line.
    void LoadZipFromURL(const std::string& url, const std::string& folder, const std::string& fileName,
                        DownloadCallback callback);

    void Process(float seconds) override;
    bool IsReadyToStart() override;
    void OnStart() override;
    void OnEntry() override {}
    void OnStop() override {}
    void RegisterLua() override;

private:
    void ExecuteRequest();
    void WatchRequest();
    void OnHttpResponseHandler(const morva::HttpResponse& response);
    void UnpackWhenLocked(const std::string& bytes, const std::string& archive, const std::string& target,
                          DownloadCallback callback);
    void TakeUnpackLock();
    void UnpackArchives();
    void RefuseArchives(const std::string& cause);

    bool m_isRequestDone = false;
    Kelmar::FiniteState<RESOURCE_STATE, RESOURCE_STATE::Idle> m_state;
    // The first is being served. A list, so that it stays in place while its callback queues more.
    std::list<HttpReqElement> m_requestQueue;
    std::string m_imagePath;
    // Downloaded archives that wait for the lock, each under a temporary's name, held as this program's own.
    struct Archive {
        std::string path;
        std::string target;
        DownloadCallback callback;
    };
    std::vector<Archive> m_archives;  // waiting for the lock, or for the unpacks under way
    bool m_isUnpacking = false;
    LockedChange m_unpacks;
};

// Hands the request to the queue, if there is one.
void QueueHttpRequest(HttpReqElement element);

}  // namespace Tavrin
