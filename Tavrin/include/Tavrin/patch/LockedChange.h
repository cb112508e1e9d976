#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Descriptor.h"
#include "platform/engine/Zip.h"
#include "platform/engine/net/Downloader.h"

namespace Tavrin {

// A change of the writable folder's content that downloads without the lock of its unpacks and makes its change under
// it: the verified downloads wait, held as this program's own, and the lock is tried once a frame without waiting, so
// that the frames go on while another program holds it. The install of each runs on a thread of its own, which holds
// the lock meanwhile, so that the frames go on while it does. Main thread only, but the work of an install.
class LockedChange {
public:
    // Told the cause.
    using Refused = std::function<void(const std::string& cause)>;
    // The install of an arrival, on a thread of its own: file work only, touching nothing that the main thread uses
    // meanwhile. Whether it was installed.
    using Work = std::function<bool(const morva::DownloadTask&)>;
    // On the main thread, told whether the work installed it: whether the next is to be installed.
    using Then = std::function<bool(const morva::DownloadTask&, bool isInstalled)>;

    LockedChange() = default;
    ~LockedChange();
    LockedChange(const LockedChange&) = delete;
    LockedChange& operator=(const LockedChange&) = delete;

    // A verified download, by its identifier, with the descriptor that the downloader held it by, which keeps it held
    // as this program's own (morva::holdAsOwn) without a gap, so that another program's start does not sweep it as a
    // temporary that a run left. One that is not held at its path is dropped with a line, and so is, once the lock is
    // taken, one whose path no longer names the file held; the change then finds it not arrived.
    void Arrive(const morva::DownloadTask& task, morva::Descriptor held);
    [[nodiscard]] bool HasArrived(const std::string& name) const { return m_arrivals.contains(name); }
    [[nodiscard]] bool HasArrivals() const { return !m_arrivals.empty(); }
    // Removes each but those named, and not the one that is being installed, which its install uses up.
    void Drop(const std::vector<std::string>& kept = {});
    // Under the lock, from the change: gives each arrival in turn to `work` on a thread of its own, which holds the
    // lock meanwhile while the frames go on, and then to `then` on the main thread, until `then` answers false or none
    // is left, and then calls `done`; each given is used up. LetGo meanwhile, in `then` too, ends it: nothing more is
    // called, and the lock goes once the work under way has returned, which it does before this dies.
    void Install(Work work, Then then, std::function<void()> done);
    // Under the lock, from the change: runs `work`, file work only, on a thread of its own that holds the lock
    // meanwhile while the frames go on, and then `then` on the main thread with its answer. LetGo meanwhile ends it:
    // `then` is not called, and the lock goes once `work` has returned, which it does before this dies.
    void Run(std::function<bool()> work, std::function<void(bool)> then);

    // Tries to take the lock now, and then once a frame; once it holds it, undoes what unpacks that did not end left
    // (morva::undoUnfinishedUnpacks), and then calls `change`, under it, which ends with LetGo. Past
    // "unpack.lockWaitMilliseconds" since the first try, when the lock cannot be taken for another cause than a holder,
    // or when what unpacks left cannot be undone, it calls `refused` instead, with a line: the content then stays as it
    // is for a later start.
    void Take(std::function<void()> change, Refused refused);
    // Stops trying, or lets the lock go, or ends an install.
    void LetGo();

    // For a call that answers at once and so cannot wait: the lock, or none, with a line that says that it could not
    // `operation` and why, and that it is left for a later call, while another program holds it or it cannot be taken.
    // Held already by this program's main thread, it is taken again.
    [[nodiscard]] static std::optional<morva::UnpackLock> TakeAtOnce(const std::string& operation);

private:
    void Try();
    // Drops each arrival whose path no longer names the file held.
    void DropReplaced();

    struct Arrival {
        morva::DownloadTask task;
        morva::Descriptor held;
    };
    // The work of one Run, which holds the lock while its thread works, and the arrival that it installs, if any, which
    // it uses up. What the thread writes the main thread reads only once the thread has posted it; the thread touches
    // nothing else of it.
    struct Job {
        LockedChange* owner;
        std::function<bool()> work;
        std::function<void(bool)> then;
        morva::UnpackLock lock;
        std::optional<Arrival> arrival;
        bool answer = false;
        bool isEnded = false;  // by LetGo
    };
    void Start(std::shared_ptr<Job> job);
    void Finished(const std::shared_ptr<Job>& job);
    void InstallNext();
    void Installed(const morva::DownloadTask& task, bool isInstalled);
    void EndInstall();

    std::map<std::string, Arrival> m_arrivals;
    std::function<void()> m_change;
    Refused m_refused;
    std::optional<std::chrono::steady_clock::time_point> m_awaitedSince;
    std::optional<morva::UnpackLock> m_lock;
    // The install under way, and the job of a Run and its thread while one works.
    Work m_work;
    Then m_then;
    std::function<void()> m_done;
    std::shared_ptr<Job> m_job;
    std::thread m_worker;
};

}  // namespace Tavrin
