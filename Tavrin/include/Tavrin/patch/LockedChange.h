#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Descriptor.h"
#include "platform/engine/Zip.h"
#include "platform/engine/net/Downloader.h"

namespace Tavrin {

// A change of the writable folder's content that downloads without the lock of its unpacks and makes its change under
// it: the verified downloads wait, held as this program's own, and the lock is tried once a frame without waiting, so
// that the frames go on while another program holds it. Main thread only.
class LockedChange {
public:
    // Told the cause.
    using Refused = std::function<void(const std::string& cause)>;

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
    // Removes each but those named.
    void Drop(const std::vector<std::string>& kept = {});
    // Gives each arrival in turn to `install`, until it answers false; each given is used up.
    void Install(const std::function<bool(const morva::DownloadTask&)>& install);

    // Tries to take the lock now, and then once a frame; once it holds it, calls `change`, under it, which ends with
    // LetGo. Past "unpack.lockWaitMilliseconds" since the first try, or when the lock cannot be taken for another cause
    // than a holder, it calls `refused` instead, with a line: the content then stays as it is for a later start.
    void Take(std::function<void()> change, Refused refused);
    // Stops trying, or lets the lock go.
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
    std::map<std::string, Arrival> m_arrivals;
    std::function<void()> m_change;
    Refused m_refused;
    std::optional<std::chrono::steady_clock::time_point> m_awaitedSince;
    std::optional<morva::UnpackLock> m_lock;
};

}  // namespace Tavrin
