#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>
#include <vector>

namespace morva {

// The one writer at a time of what unpacks change in a folder, across programs and threads: an exclusive lock (flock)
// of the file ".unpack.lock" in the place where their staging folders lie, which is the writable folder for a folder
// inside it. Every unpack holds it from its first staged file until its staging folder is gone, and so does every undo
// of one that did not end, the start's sweep among them, so that an undo always runs before any later unpack of the
// same paths, and a staging folder that the holder finds is one that no running program is using. A caller that
// records what an unpack brought holds it from before the unpack until that is written; the thread that holds it may
// take it again. Let go, on the thread that took it, when the last of them goes. Each unpack also holds its staging
// folder (flock of the folder) from its making until it is gone, so that a program that took a new lock file once the
// holder's was removed, before the holder put its own back, tells a living unpack from one that did not end: it waits
// for the first as for a holder (up to "unpack.lockMostWaitMilliseconds", since such an unpack marks nothing that the
// waiter sees), and the holder begins no unpack while another program holds what stands at the lock file's path.
class UnpackLock {
public:
    // Of the place where the staging folders lie: the writable folder, or the folder of an unpack outside it. Waits for
    // another program that holds it as long as it shows that it lives (FileLock): up to "unpack.lockWaitMilliseconds"
    // of settings.json from the later of the first try and its last mark, and never past
    // "unpack.lockMostWaitMilliseconds" from the first try; for another thread of this program, up to the latter.
    // Throws std::runtime_error with the cause when it cannot be taken: a holder that did not let go in time, or a lock
    // file that cannot be opened or locked, which is no holder.
    explicit UnpackLock(const std::filesystem::path& place);
    // The same without waiting, for the main thread, which tries again in a later frame: none while another holds it
    // and its wait, counted as if the first try was `waited` ago, lasts; past that, the constructor's throw.
    [[nodiscard]] static std::optional<UnpackLock> tryToTake(const std::filesystem::path& place,
                                                             std::chrono::milliseconds waited);
    UnpackLock(UnpackLock&& other) noexcept;
    UnpackLock(const UnpackLock&) = delete;
    UnpackLock& operator=(const UnpackLock&) = delete;
    UnpackLock& operator=(UnpackLock&&) = delete;
    ~UnpackLock();

    // Absolute and without a trailing "/".
    [[nodiscard]] const std::filesystem::path& place() const { return m_place; }
    // Makes the calling thread the holder of this take, which must be the only one: it may then take the lock again as
    // the thread that took it could, while that thread waits for it as for any other holder. For file work on a thread
    // of its own under a lock that the main thread took, and that passes back to it once the work is done. Throws
    // std::logic_error when the lock has other takes.
    void passToThisThread();

private:
    UnpackLock(const std::filesystem::path& place, std::chrono::steady_clock::time_point firstTry, bool isTry);

    std::filesystem::path m_place;  // empty once moved from
};
inline constexpr char kUnpackLockFile[] = ".unpack.lock";

// Unpacks an archive into a folder, or throws std::runtime_error with the cause and leaves the folder as it was. Every
// name is checked, and so are the sizes that the archive declares, against "unpack.maxBytes" and "unpack.maxEntries" of
// settings.json and against the free space of the disk, before anything is written: each step of a name within the
// file system's length of a name, the whole path within its length of a path, its depth within "unpack.maxDepth", and
// none of the names that the program keeps for itself in the writable folder (isOwnPath). Every entry is unpacked
// into a staging folder (".unzip-" and six characters) before the first file moves into place, and a failure while
// they move puts back what they replaced. The staging folder lies in the writable folder when the folder is inside it,
// or else in the folder, and the unpack holds the UnpackLock of that place for its whole life. A plan of the moves,
// its paths relative to the folder, waits there until the last move has been made and synced, so that after a crash
// the next start can put the folder back as it was. `beforeKeeping` is called once every file is in place and on the
// disk, while they can still be taken back: false takes them back. `afterKeeping`, which must not throw, is called
// once the files are kept and that is on the disk, and before the staging folder, which holds all that they replaced,
// is removed. An earlier unpack in the same staging place that is still to be undone is undone first; while it cannot
// be, no other unpack there begins. `supersedes` names, as absolute paths, what the archive replaces beyond its own
// files: where one of them, what lies in one, or a folder that holds nothing but them and folders stands where a file
// or a folder of the archive must go, it is set aside whole in the staging folder, so that an undo puts it back and the
// keep removes it; anything else that stands so, or one of them that is or holds what the program keeps for itself, is
// refused before the first write. `removes` names, as absolute paths, what the change removes besides: each that
// stands there, that no entry is placed at, passes through or lies in, and that lies through no symbolic link, is set
// aside whole in the staging folder once the files are in place, within the same plan, so that an undo puts it back and
// the keep removes it; its files and the archive's entries count against "unpack.maxEntries" together. The folders that
// the names make count against "unpack.maxFolders" and, a block each, against the room of the disk.
// `records`, called once the files are in place and on the disk and before `beforeKeeping`, answers the records of the
// program's own in the writable folder (its own names, isOwnPath, in folders that stand) that the change writes with
// the unpack: each is staged and takes its path's place within the same plan, after the removals, each a step, so that
// an undo puts back what stood there and the keep keeps them with the files.
struct UnpackRecord {
    std::filesystem::path path;  // absolute
    std::string bytes;
};
using UnpackRecords = std::function<std::vector<UnpackRecord>()>;
void extractZip(const std::filesystem::path& archive, const std::filesystem::path& folder,
                const std::function<bool()>& beforeKeeping = {}, const std::function<void()>& afterKeeping = {},
                const std::vector<std::string>& supersedes = {}, const std::vector<std::string>& removes = {},
                const UnpackRecords& records = {});

// Under the folder's UnpackLock: puts back what the unpack of each staging folder in it had moved, as far as its plan
// shows, and removes it, with a line for each; one that a living program holds is left alone. One whose plan is spoiled
// (no regular file, larger than any that an unpack writes, no plan) or names a path outside the folder is renamed aside
// (".left" added) and left as it is, and so is what it moved, which the line says; one whose undo fails stays, with its
// cause in the line, for the next call. Whether none stays; false, with a line, when the folder's names cannot be read,
// or the lock cannot be taken, which leaves them all for a later start.
bool undoUnfinishedUnpacks(const std::filesystem::path& folder);
// Of the unpacks in a folder that undoUnfinishedUnpacks would undo, and has not managed to, and of those that a running
// program is making, from when its plan is made until its moves are on the disk: the paths, relative to the folder and
// sorted, that their moves may have changed, which hold neither their old content nor their new until the undo or the
// moves end. When the folder's names or a plan cannot be read just now, which paths those are cannot be told, and any
// may be changing: the cause, which names what could not be read.
[[nodiscard]] std::variant<std::vector<std::string>, std::string> pathsOfUnpacksUnderWay(
    const std::filesystem::path& folder);

// What an archive declares that it unpacks to, and the folders that it makes, which are known once its names have
// been looked at on the disk.
struct UnpackSize {
    std::uint64_t entries = 0;
    std::uint64_t declaredBytes = 0;
    std::uint64_t folders = 0;
};
struct UnpackLimits {
    std::uint64_t maxEntries;
    std::uint64_t maxBytes;
    std::uint64_t maxFolders;  // "unpack.maxFolders": each takes at least a block of the disk
    [[nodiscard]] static UnpackLimits fromSettings();
};
struct DiskRoom {
    std::uint64_t freeBytes;
    std::uint64_t blockBytes;
};
// Left free on the disk beyond what an archive takes: for its folders, its plan, and whatever else writes meanwhile.
inline constexpr std::uint64_t kUnpackSpareBytes = std::uint64_t{16} << 20;
// Why an archive of that size is not unpacked under the limits onto a disk with that room, which is not asked when
// unknown; empty when it may be. On the disk each entry and each folder that it makes takes whole blocks.
[[nodiscard]] std::string unpackRefusal(const UnpackSize& size, const UnpackLimits& limits,
                                        const std::optional<DiskRoom>& disk);
[[nodiscard]] bool isStagingFolderName(std::string_view name);

// Called with the number of each step before it is made, and before an undo takes it back, and with the number of steps
// once they are kept or taken back, before the staging folder goes; for tests that stop an extraction or its undo
// there. The steps are each file that a folder of the archive takes the place of, which is set aside before the folder
// is made, then each file, which moves into place, then each path that the change removes, which is set aside, and then
// each record that it writes with them, which moves into place.
using ExtractionHook = std::function<void(std::size_t step)>;
void setExtractionHook(ExtractionHook each);

// Called before each change that an unpack or its undo makes on the disk, with the path that it changes (a rename's
// source, and `to`, as a link's), before each read of a plan or of a folder's names in search of staging folders, and
// before the lock file of an UnpackLock is opened, before the folder of a file that FileUtils::writeFile replaced
// is synced, before a download's content (on the network thread) and its folder are synced, and (as Hold) before a
// file or a staging folder is held as its program's own (holdAsOwn); an error that it answers stands for the failure of
// that change or read. For tests of a failing disk, and of the order of the writes and the syncs.
enum class DiskChange { Write, Sync, Rename, Remove, Link, Read, Lock, Hold };
using DiskHook = std::function<std::error_code(DiskChange change, const std::filesystem::path& path,
                                               const std::filesystem::path& to)>;
void setDiskHook(DiskHook each);

}  // namespace morva
