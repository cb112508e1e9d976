/*
 * A hold's state is told by an flock on a file named after its number. Take creates and locks the
 * file and keeps its descriptor in m_held until LetGo; EndedHold opens the file anew and tries the
 * same lock, which succeeds only when nobody holds it.
 */
#include "desktop/servers/platform/HoldLocks.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "desktop/servers/platform/StoreFile.h"
#include "platform/engine/Log.h"

namespace desktop {
namespace {

constexpr mode_t kOwnersFolder = 0700;

std::string Cause(int error) {
    return std::strerror(error);
}

}  // namespace

std::string HoldLocks::PathOf(std::uint64_t hold) const {
    return m_folder + "/" + std::to_string(hold);
}

void HoldLocks::Take(std::uint64_t hold) {
    const std::string path = PathOf(hold);
    if (::mkdir(m_folder.c_str(), kOwnersFolder) != 0 && errno != EEXIST) {
        throw StoreError("cannot make the folder of the holds' locks " + m_folder + ": " + Cause(errno));
    }
    // O_EXCL refuses a number whose file already exists. The open then fails, and the cleanup
    // below leaves that file alone.
    morva::Descriptor file(::open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!file.isOpen() || ::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
        // Saved first, since unlink may overwrite errno.
        const int error = errno;
        if (file.isOpen()) {
            ::unlink(path.c_str());
        }
        throw StoreError("cannot lock the hold " + path + ": " + Cause(error));
    }
    const std::lock_guard lock(m_mutex);
    m_held.insert_or_assign(hold, std::move(file));
}

void HoldLocks::LetGo(std::uint64_t hold) {
    const std::lock_guard lock(m_mutex);
    if (const auto held = m_held.find(hold); held != m_held.end()) {
        ::unlink(PathOf(hold).c_str());  // while it is held, so that no program takes its file for an ended one's
        m_held.erase(held);
    }
}

std::optional<HoldLocks::Ended> HoldLocks::EndedHold(std::uint64_t hold) const {
    const std::string path = PathOf(hold);
    morva::Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    int error = errno;
    if (!file.isOpen() && error == ENOENT) {
        // The empty path makes Remove do nothing.
        return Ended({}, morva::Descriptor(-1));
    }
    if (file.isOpen()) {
        int locked = 0;
        do {
            // An flock belongs to the opened file, not to the process, so a hold of this very
            // program also shows as held here.
            locked = ::flock(file.get(), LOCK_EX | LOCK_NB);
        } while (locked != 0 && errno == EINTR);
        if (locked == 0) {
            return Ended(path, std::move(file));
        }
        if (errno == EWOULDBLOCK) {
            return std::nullopt;
        }
        error = errno;
    }
    // Any doubt counts as still running, so a hold is not given back by mistake.
    morva::log("cannot tell whether the program of the hold %s still runs: %s; the hold stays", path.c_str(),
               Cause(error).c_str());
    return std::nullopt;
}

void HoldLocks::Ended::Remove() {
    if (!m_path.empty()) {
        ::unlink(m_path.c_str());
    }
}

}  // namespace desktop
