#include <algorithm>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "platform/engine/Descriptor.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/OwnPaths.h"
#include "platform/engine/Zip.h"
#include "platform/engine/zip/Archive.h"
#include "platform/engine/zip/DiskChanges.h"
#include "platform/engine/zip/Limits.h"
#include "platform/engine/zip/Names.h"
#include "platform/engine/zip/Plan.h"
#include "platform/engine/zip/Staging.h"
#include "platform/engine/zip/Undo.h"

// The unpack itself: the archive's entries into a staging folder, and from there into place by the plan.
namespace morva::unzip {
namespace {

namespace fs = std::filesystem;

// A staging folder of this program's, held as its own (holdStaging) from its making until it is removed, unless it
// waits for an undo. Made under the UnpackLock, which keeps every other program's start from taking it; should another
// take it all the same, as it was made, another is made.
class Staging {
public:
    explicit Staging(const fs::path& place) {
        std::string cause;
        for (int attempt = 0; attempt < kTries; ++attempt) {
            std::string pattern = (place / kStagingPattern).string();
            if (!::mkdtemp(pattern.data())) {
                fail("cannot create a staging folder in " + place.string(), lastError());
            }
            StagingHold hold = holdStaging(pattern);
            if (hold.state == StagingHold::Taken) {
                m_path = pattern;
                m_held = std::move(hold.held);
                return;
            }
            cause = hold.cause;
        }
        throw std::runtime_error("cannot hold a staging folder in " + place.string() +
                                 " as this program's own: " + cause);
    }
    Staging(const Staging&) = delete;
    Staging& operator=(const Staging&) = delete;
    ~Staging() {
        if (m_held.isOpen()) {
            std::error_code ignored;
            fs::remove_all(m_path, ignored);
        }
    }

    [[nodiscard]] const fs::path& path() const { return m_path; }
    // Let go, so that the next undo, of this program too, takes it.
    void waitForUndo() { m_held = Descriptor(-1); }

private:
    static constexpr int kTries = 4;
    fs::path m_path;
    Descriptor m_held{-1};
};

// What the unpack replaces beyond its own files, as the caller names it: the paths, relative to `place`, that it may
// set aside when one stands where a file or a folder of the archive must go. Not one that the program keeps for itself,
// or that holds what it keeps.
class Superseded {
public:
    Superseded(const fs::path& place, const std::vector<std::string>& paths) : m_place(place), m_named(paths) {}

    // Whether what stands at `standing`, below the place, is one of them, lies in one, or is a folder that holds one
    // and nothing else but folders, so that setting it aside takes nothing but what the unpack replaces.
    [[nodiscard]] bool maySetAside(const std::string& standing) {
        if (!m_paths) {
            m_paths = relativeToPlace();
        }
        if (m_paths->empty()) {
            return false;
        }
        const std::string relative = standing.substr(m_place.native().size() + 1);
        if (covers(relative)) {
            return true;
        }
        bool holdsOne = false;
        std::error_code error;
        for (auto entry = fs::recursive_directory_iterator(standing, error);
             !error && entry != fs::recursive_directory_iterator(); entry.increment(error)) {
            const fs::file_status status = entry->symlink_status(error);
            if (error) {
                break;
            }
            if (covers(entry->path().native().substr(m_place.native().size() + 1))) {
                holdsOne = true;
                entry.disable_recursion_pending();
            } else if (!fs::is_directory(status)) {
                return false;
            }
        }
        return holdsOne && !error;
    }

private:
    // Made once something stands in the way, which few unpacks meet.
    [[nodiscard]] std::unordered_set<std::string> relativeToPlace() const {
        std::unordered_set<std::string> paths;
        for (const std::string& each : m_named) {
            std::string relative = fs::path(each).lexically_normal().lexically_relative(m_place).generic_string();
            while (relative.ends_with('/')) {
                relative.pop_back();
            }
            if (isPlainInside(relative) && !isKeptName(m_place, relative) && !blocksKeptName(m_place, relative)) {
                paths.insert(std::move(relative));
            }
        }
        return paths;
    }

    // It, or a folder that it lies in.
    [[nodiscard]] bool covers(std::string_view relative) const {
        for (std::size_t end = relative.size(); end != std::string_view::npos; end = relative.rfind('/', end - 1)) {
            if (m_paths->contains(std::string(relative.substr(0, end)))) {
                return true;
            }
            if (end == 0) {
                break;
            }
        }
        return false;
    }

    fs::path m_place;
    const std::vector<std::string>& m_named;
    std::optional<std::unordered_set<std::string>> m_paths;
};

// The folders that an unpack needs and that are missing, parents first, each looked at once. A step below the top one
// that is a symbolic link is refused, as the unpack, and an undo after it, would write where it leads. Each folder is
// kept as its last step below its parent, so that many deep ones take the room of the archive's names.
// What of the superseded stands in the way is set aside: a file where a folder must go, as the made folder's, under a
// staged name numbered from `firstAside` up, and a folder where a file must go, as the move's. Anything else that does
// is refused.
class MissingFolders {
public:
    // The top one, which exists, and may itself be reached through a link.
    MissingFolders(const fs::path& place, Superseded& superseded, std::size_t firstAside)
        : m_top(place.native()), m_superseded(superseded), m_nextAside(firstAside) {}

    // Of an entry whose target is `target`, a file unless it ends in "/". The archive's entries may not use one name
    // as a file and as a folder, which could not both be placed: refused here, before anything is written.
    void add(const fs::path& target, const std::string& entry) {
        const std::size_t folder =
            m_tree.walk(m_top, target.parent_path().lexically_relative(m_top),
                        [&](const std::string& standing, std::size_t parent, const std::string& step) {
                            if (m_files.contains({parent, step})) {
                                throw std::runtime_error("the entry \"" + entry + "\" needs the folder " + standing +
                                                         ", which an earlier entry names as a file");
                            }
                            m_madeOf.push_back(madeFolder(standing, m_madeOf[parent], step, entry));
                            return true;
                        });
        if (target.has_filename()) {
            if (m_tree.holds(folder, target.filename().native())) {
                throw std::runtime_error("the entry \"" + entry + "\" names the file " + target.string() +
                                         ", which an earlier entry needs as a folder");
            }
            if (m_files.insert({folder, target.filename().native()}).second && m_madeOf[folder] == MadeFolder::kTop) {
                lookAtFile(target.native());
            }
        }
    }

    [[nodiscard]] const std::vector<MadeFolder>& missing() const { return m_missing; }
    // Whether a folder that the unpack supersedes stands where it places this file, absolute.
    [[nodiscard]] bool replacesFolder(const std::string& target) const { return m_foldersInTheWay.contains(target); }

private:
    // The number of the made folder at `standing`, whose parent's is `parent`; kTop when it exists.
    std::size_t madeFolder(const std::string& standing, std::size_t parent, const std::string& step,
                           const std::string& entry) {
        if (parent == MadeFolder::kTop) {
            std::error_code unknown;
            const fs::file_status status = fs::symlink_status(standing, unknown);
            if (fs::is_symlink(status)) {
                throw std::runtime_error("the entry \"" + entry + "\" would be written through the symbolic link " +
                                         standing);
            }
            if (fs::is_directory(status)) {
                return MadeFolder::kTop;
            }
            if (fs::exists(status)) {
                if (!m_superseded.maySetAside(standing)) {
                    throw std::runtime_error("a file stands where the folder " + standing + " must go");
                }
                m_missing.push_back(
                    {.name = standing.substr(m_top.size() + 1), .aside = std::to_string(m_nextAside++)});
                return m_missing.size() - 1;
            }
            m_missing.push_back({.name = standing.substr(m_top.size() + 1)});
        } else {
            m_missing.push_back({.parent = parent, .name = step});  // below a missing one, so missing too
        }
        return m_missing.size() - 1;
    }

    // Of a file target in a folder that is there: a folder that stands in its place.
    void lookAtFile(const std::string& target) {
        std::error_code unknown;
        const fs::file_status status = fs::symlink_status(target, unknown);
        if (!fs::is_directory(status)) {
            return;
        }
        if (!m_superseded.maySetAside(target)) {
            throw std::runtime_error("a folder stands where the file " + target + " must go");
        }
        m_foldersInTheWay.insert(target);
    }

    std::string m_top;
    Superseded& m_superseded;
    FolderTree m_tree;
    std::vector<std::size_t> m_madeOf{MadeFolder::kTop};  // of each folder in the tree: its made folder, or kTop
    std::vector<MadeFolder> m_missing;
    std::size_t m_nextAside;
    std::unordered_set<std::string> m_foldersInTheWay;
    // Each file of the archive as its folder's number in the tree and its name.
    std::unordered_set<std::pair<std::size_t, std::string>, FolderTree::Hash> m_files;
};

// The folder, and those above it, that an unpack into a folder outside the writable folder makes before its staging
// folder; removed again when it fails.
class OuterFolders {
public:
    explicit OuterFolders(const fs::path& folder) {
        std::vector<fs::path> missing;
        std::error_code unknown;
        for (fs::path standing = folder;
             standing.has_relative_path() && !fs::exists(fs::symlink_status(standing, unknown));
             standing = standing.parent_path()) {
            missing.push_back(standing);
        }
        for (auto each = missing.rbegin(); each != missing.rend(); ++each) {
            std::error_code error;
            if (!fs::create_directory(*each, error) && error) {
                fail("cannot create the folder " + each->string(), error);
            }
            m_made.push_back(*each);
        }
        if (!fs::is_directory(folder, unknown)) {
            throw std::runtime_error("a file stands where the folder " + folder.string() + " must go");
        }
    }
    OuterFolders(const OuterFolders&) = delete;
    OuterFolders& operator=(const OuterFolders&) = delete;
    ~OuterFolders() {
        if (!m_isKept) {
            // The lock file too, in a folder that this unpack made, so that it leaves none.
            if (!m_made.empty()) {
                ::unlink((m_made.back() / kUnpackLockFile).c_str());
            }
            for (auto made = m_made.rbegin(); made != m_made.rend(); ++made) {
                ::rmdir(made->c_str());
            }
        }
    }
    void keep() { m_isKept = true; }

private:
    std::vector<fs::path> m_made;
    bool m_isKept = false;
};

// Of what the caller removes, relative to `place`: each that stands there, through no symbolic link, that no entry is
// placed at, passes through or lies in, and that lies in no other, as a removal staged under a name numbered from
// `firstStaged` up. Parents before what they hold, so that one set aside whole takes what it holds along.
std::vector<Removal> removalsOf(const fs::path& place, const std::vector<std::string>& removes,
                                const std::vector<Move>& moves, const fs::path& destination, std::size_t firstStaged) {
    if (removes.empty()) {
        return {};
    }
    std::unordered_set<std::string> targets;
    std::unordered_set<std::string> passed;  // the targets and the folders that hold them
    for (const Move& move : moves) {
        fs::path target = (destination / move.target).lexically_normal().lexically_relative(place);
        targets.insert(target.native());
        for (; !target.empty(); target = target.parent_path()) {
            if (!passed.insert(target.native()).second) {
                break;
            }
        }
    }
    // Asked once, and each folder looked at once: a module's thousands of files share a few.
    const bool isWritable = isWritableFolder(place);
    const auto isKept = [&](std::string_view relative) {
        return isWritable ? holdsOwnPath(relative) : isKeptName(place, relative);
    };
    std::unordered_map<std::string, bool> isLink;
    const auto isLinkAt = [&](const fs::path& folder) {
        const auto [known, isNew] = isLink.try_emplace(folder.native());
        if (isNew) {
            std::error_code unknown;
            known->second = fs::is_symlink(fs::symlink_status(place / folder, unknown));
        }
        return known->second;
    };
    std::vector<std::string> named;
    for (const std::string& each : removes) {
        std::string relative = fs::path(each).lexically_normal().lexically_relative(place).generic_string();
        while (relative.ends_with('/')) {
            relative.pop_back();
        }
        if (isPlainInside(relative) && !isKept(relative) && !passed.contains(relative)) {
            named.push_back(std::move(relative));
        }
    }
    std::ranges::sort(named);
    std::unordered_set<std::string> chosen;
    std::vector<Removal> removals;
    for (const std::string& relative : named) {
        bool isCovered = chosen.contains(relative);
        bool isThroughLink = false;
        for (fs::path folder = fs::path(relative).parent_path(); !folder.empty() && !isCovered && !isThroughLink;
             folder = folder.parent_path()) {
            isCovered = targets.contains(folder.native()) || chosen.contains(folder.native());
            isThroughLink = isLinkAt(folder);
        }
        std::error_code unknown;
        if (isCovered || isThroughLink || !fs::exists(fs::symlink_status(place / relative, unknown))) {
            continue;
        }
        chosen.insert(relative);
        removals.push_back({.path = relative, .staged = std::to_string(firstStaged + removals.size())});
    }
    return removals;
}

// The file that stood there waits in the staging folder under `aside`, linked there first, so that the target names a
// whole file at every moment, also for another program that reads it or replaces it meanwhile. A folder that stood
// there, which the unpack supersedes, moves there whole.
void placeFile(const fs::path& staged, const fs::path& target, const fs::path& aside, bool replacesFolder) {
    std::error_code unknown;
    const fs::file_status standing = fs::symlink_status(target, unknown);
    if (fs::is_directory(standing) && replacesFolder) {
        check(renamed(target, aside), "cannot set aside " + target.string());
    } else if (fs::is_directory(standing)) {
        throw std::runtime_error("a folder stands where the file " + target.string() + " must go");
    } else if (fs::exists(standing)) {
        check(linked(target, aside), "cannot set aside " + target.string());
    }
    check(renamed(staged, target), "cannot move " + staged.string() + " to " + target.string());
}

// Of the records that the change writes with the unpack: each checked to be one of the program's own in the writable
// folder, as moves whose staged names are numbered from `firstStaged` up, written and synced into the staging folder.
std::vector<Move> stagedRecords(const fs::path& staging, const fs::path& place,
                                const std::vector<UnpackRecord>& records, std::size_t firstStaged) {
    std::vector<Move> moves;
    for (const UnpackRecord& record : records) {
        const std::string relative = record.path.lexically_normal().lexically_relative(place).generic_string();
        if (!isPlainInside(relative) || !isRecordName(place, relative)) {
            throw std::runtime_error("cannot write " + record.path.string() +
                                     " with the unpack: it is no record that "
                                     "the program keeps for itself in " +
                                     place.string());
        }
        moves.push_back({.target = relative, .staged = std::to_string(firstStaged + moves.size())});
        const fs::path staged = staging / moves.back().staged;
        const std::string what = "cannot write " + staged.string() + ", the new " + record.path.string();
        check(injected(DiskChange::Write, staged), what);
        const Descriptor file(::open(staged.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
        if (!file.isOpen()) {
            fail(what, lastError());
        }
        check(writeAll(file.get(), record.bytes.data(), record.bytes.size(), staged), what);
    }
    return moves;
}

}  // namespace
}  // namespace morva::unzip

namespace morva {

void extractZip(const std::filesystem::path& archive, const std::filesystem::path& folder,
                const std::function<bool()>& beforeKeeping, const std::function<void()>& afterKeeping,
                const std::vector<std::string>& supersedes, const std::vector<std::string>& removes,
                const UnpackRecords& records) {
    using namespace unzip;
    const Archive opened = openArchive(archive);
    const Contents contents = checkedContents(opened.get());
    const fs::path destination = folderPath(folder);
    const fs::path place = stagingPlace(destination);
    OuterFolders outer(place);
    const UnpackLock lock(place);
    if (const std::string left = unpacksLeftIn(place); !left.empty()) {
        throw std::runtime_error(left);
    }
    // Every name is looked at before the first write, so that one that can never be made leaves nothing to undo, and
    // so are the folders that they make, which count against the limits as they are found.
    const UnpackLimits unpackLimits = UnpackLimits::fromSettings();
    UnpackSize size = contents.size;
    const PathLimits limits = PathLimits::of(place);
    Superseded superseded(place, supersedes);
    MissingFolders folders(place, superseded, contents.names.size());
    std::vector<Move> moves;
    std::vector<std::size_t> entries;                 // of each move
    const bool isWritable = isWritableFolder(place);  // asked once for all the entries
    for (std::size_t index = 0; index < contents.names.size(); ++index) {
        const std::string& name = contents.names[index];
        const fs::path target = (destination / name).lexically_normal();
        if (const std::string refusal =
                pathRefusal(name, target.lexically_relative(destination), destination.native().size(), limits);
            !refusal.empty()) {
            throw std::runtime_error(refusal);
        }
        if (const std::string relative = target.lexically_relative(place).native();
            isWritable ? isOwnPath(relative) || (target.has_filename() && holdsOwnPath(relative))
                       : isKeptName(place, relative)) {
            throw std::runtime_error("the entry \"" + name + "\" names what the program keeps for itself in " +
                                     place.string());
        }
        folders.add(target, name);
        size.folders = folders.missing().size();
        if (const std::string refusal = unpackRefusal(size, unpackLimits, {}); !refusal.empty()) {
            throw std::runtime_error(refusal);
        }
        if (target.has_filename()) {
            moves.push_back(
                {.target = target.lexically_relative(destination).native(), .staged = std::to_string(index)});
            entries.push_back(index);
        }
    }
    if (const std::string refusal = unpackRefusal(size, unpackLimits, roomOf(place)); !refusal.empty()) {
        throw std::runtime_error(refusal);
    }
    const std::size_t asides = setAsideCount(folders.missing());
    const std::vector<Removal> removals =
        removalsOf(place, removes, moves, destination, contents.names.size() + asides);
    // So that its plan stays within its bound.
    if (moves.size() + removals.size() > unpackLimits.maxEntries) {
        throw std::runtime_error("it places " + std::to_string(moves.size()) + " files and removes " +
                                 std::to_string(removals.size()) + " paths, more than the limit of " +
                                 std::to_string(unpackLimits.maxEntries) + " entries together");
    }
    Staging staging(place);
    if (const std::string lost = lockTakenElsewhere(place); !lost.empty()) {
        throw std::runtime_error(lost);
    }
    for (std::size_t each = 0; each < moves.size(); ++each) {
        copyEntry(opened.get(), entries[each], contents.names[entries[each]], contents.sizes[entries[each]],
                  staging.path() / moves[each].staged);
    }
    check(syncedDisk(staging.path()), "cannot sync " + staging.path().string());
    writePlan(staging.path(), place, destination, folders.missing(), moves, removals);
    std::vector<Move> recordMoves;
    try {
        for (std::size_t made = 0, aside = 0; made < folders.missing().size(); ++made) {
            const std::string missing = madePath(folders.missing(), made, place.native()).value_or("");
            if (const std::string& staged = folders.missing()[made].aside; !staged.empty()) {
                reachStep(aside++);
                check(renamed(missing, staging.path() / staged), "cannot set aside " + missing);
            }
            std::error_code error;
            if (!fs::create_directory(missing, error) && error) {
                fail("cannot create the folder " + missing, error);
            }
        }
        for (std::size_t step = 0; step < moves.size(); ++step) {
            reachStep(asides + step);
            const auto& [target, staged] = moves[step];
            const fs::path path = destination / target;
            placeFile(staging.path() / staged, path, staging.path() / (staged + kAsideSuffix),
                      folders.replacesFolder(path.lexically_normal().native()));
        }
        for (std::size_t step = 0; step < removals.size(); ++step) {
            reachStep(asides + moves.size() + step);
            const fs::path path = place / removals[step].path;
            check(renamed(path, staging.path() / removals[step].staged), "cannot set aside " + path.string());
        }
        check(syncedDisk(staging.path()), "cannot sync " + staging.path().string());
        if (records) {
            recordMoves =
                stagedRecords(staging.path(), place, records(), contents.names.size() + asides + removals.size());
        }
        if (!recordMoves.empty()) {
            if (moves.size() + removals.size() + recordMoves.size() > unpackLimits.maxEntries) {
                throw std::runtime_error("it places " + std::to_string(moves.size()) + " files, removes " +
                                         std::to_string(removals.size()) + " paths and writes " +
                                         std::to_string(recordMoves.size()) + " records, more than the limit of " +
                                         std::to_string(unpackLimits.maxEntries) + " entries together");
            }
            check(syncedDisk(staging.path()), "cannot sync " + staging.path().string());
            writePlan(staging.path(), place, destination, folders.missing(), moves, removals, recordMoves);
            for (std::size_t step = 0; step < recordMoves.size(); ++step) {
                reachStep(asides + moves.size() + removals.size() + step);
                placeFile(staging.path() / recordMoves[step].staged, place / recordMoves[step].target,
                          staging.path() / (recordMoves[step].staged + kAsideSuffix), false);
            }
            check(syncedDisk(staging.path()), "cannot sync " + staging.path().string());
        }
        if (beforeKeeping && !beforeKeeping()) {
            throw std::runtime_error("the unpacked files cannot be kept");
        }
        // Once the plan is gone, a later start leaves the files in place.
        check(removed(staging.path() / kPlanFile), "cannot keep the unpack of " + staging.path().string());
        check(synced(staging.path()), "cannot keep the unpack of " + staging.path().string());
    } catch (const std::runtime_error& error) {
        const UndoOutcome undo = undoStaging(staging.path(), place);
        if (undo.kind == Undo::Unplanned) {
            throw std::runtime_error(std::string(error.what()) +
                                     "; and its plan was gone, for another program had undone it or it had been kept, "
                                     "so what it moved stays as it is");
        }
        if (undo.kind != Undo::Undone) {
            staging.waitForUndo();
            throw std::runtime_error(std::string(error.what()) + "; and what it had moved cannot be put back (" +
                                     undo.cause + "), and waits in " + staging.path().string() + " for the next start");
        }
        throw;
    }
    outer.keep();
    if (afterKeeping) {
        afterKeeping();
    }
    reachStep(asides + moves.size() + removals.size() + recordMoves.size());
}

}  // namespace morva
