/*
 * Finds the staging folders that unpacks left in a folder, undoes those that no running program
 * holds, and lists the paths that their plans name. undoUnfinishedUnpacks looks first without a
 * lock, then takes the UnpackLock and hands over to unpacksLeftIn, which locks each staging
 * folder, undoes it and logs the outcome. The UnpackLock covers the whole folder, and a caller of
 * unpacksLeftIn must already hold it; the lock on a staging folder tells a living unpack from an
 * abandoned one. pathsOfUnpacksUnderWay takes neither and only reads.
 */
#include <algorithm>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

#include <fcntl.h>

#include "platform/engine/Descriptor.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/Zip.h"
#include "platform/engine/zip/DiskChanges.h"
#include "platform/engine/zip/Names.h"
#include "platform/engine/zip/Plan.h"
#include "platform/engine/zip/Staging.h"
#include "platform/engine/zip/Undo.h"
#include "platform/json/Json.h"

// The sweep of the staging folders, under the lock of their unpacks, and the paths that the plans of all of them name.
namespace morva::unzip {

namespace fs = std::filesystem;

// A missing folder gives an empty list, but one that cannot be read gives nullopt and the reason
// in `cause`. undoUnfinishedUnpacks relies on the difference: only an empty list lets it skip the
// lock.
std::optional<std::vector<fs::path>> stagingFoldersIn(const fs::path& folder, std::error_code& cause) {
    const auto isGone = [](const std::error_code& error) { return error == std::errc::no_such_file_or_directory; };
    std::vector<fs::path> found;
    cause = injected(DiskChange::Read, folder);
    auto entry = cause ? fs::directory_iterator() : fs::directory_iterator(folder, cause);
    while (!cause && entry != fs::directory_iterator()) {
        if (isStagingFolderName(entry->path().filename().native())) {
            // The status is that of the entry itself, so a symbolic link with a staging name is
            // passed over. If the entry has vanished since it was listed, increment overwrites
            // that cause and the walk goes on.
            const fs::file_status status = entry->symlink_status(cause);
            if (fs::is_directory(status)) {
                found.push_back(entry->path());
            }
            if (cause && !isGone(cause)) {
                break;
            }
        }
        entry.increment(cause);
    }
    // A failed increment ends the loop and lands here too. The names found so far are dropped, so
    // that no caller takes part of the list for the whole.
    if (cause && !isGone(cause)) {
        return std::nullopt;
    }
    cause.clear();
    return found;
}

StagingHold holdStaging(const fs::path& staging) {
    // O_DIRECTORY and O_NOFOLLOW make the open fail if a file or a link has taken the name since
    // the listing; O_CLOEXEC keeps the descriptor out of programs started by exec.
    Descriptor held(::open(staging.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!held.isOpen()) {
        const std::error_code error = lastError();
        return error == std::errc::no_such_file_or_directory
                   ? StagingHold{.state = StagingHold::Gone, .held = Descriptor(-1), .cause = {}}
                   : StagingHold{.state = StagingHold::Failed, .held = Descriptor(-1), .cause = error.message()};
    }
    std::string cause;
    if (holdAsOwn(held.get(), staging, cause)) {
        return {.state = StagingHold::Taken, .held = std::move(held), .cause = {}};
    }
    // The causes that holdAsOwn tells: another holder, a folder that went meanwhile, or a lock that fails.
    std::error_code unknown;
    // This text has to match the one holdAsOwn gives for another holder, word for word: otherwise
    // a living unpack whose folder is still there would come out as Failed.
    const StagingHold::State state = cause == "another program holds it"                 ? StagingHold::Living
                                     : !fs::exists(fs::symlink_status(staging, unknown)) ? StagingHold::Gone
                                                                                         : StagingHold::Failed;
    return {.state = state, .held = Descriptor(-1), .cause = std::move(cause)};
}

// A hold that succeeds is only a probe and ends with the condition. The answer is also nullopt
// when the folder cannot be listed, so it does not prove that no unpack runs.
std::optional<fs::path> livingUnpackIn(const fs::path& place) {
    std::error_code cause;
    const std::optional<std::vector<fs::path>> stagings = stagingFoldersIn(place, cause);
    for (const fs::path& staging : stagings.value_or(std::vector<fs::path>())) {
        if (holdStaging(staging).state == StagingHold::Living) {
            return staging;
        }
    }
    return std::nullopt;
}

namespace {

std::string unlistable(const fs::path& folder, const std::error_code& cause) {
    return "cannot read the names in " + folder.string() + ": " + cause.message();
}

void logUndo(const fs::path& staging, const UndoOutcome& outcome, bool isSetAside) {
    switch (outcome.kind) {
        case Undo::Unplanned:
            log("removed %s, the staging folder of an unpack that did not end", staging.c_str());
            break;
        case Undo::Undone:
            log("removed %s, the staging folder of an unpack that did not end, and put back what it had moved",
                staging.c_str());
            break;
        // Nothing of it is undone: what it moved into the folder, if anything, stays there.
        case Undo::Unfollowable:
            log("cannot undo the unpack of %s: %s; what it may have moved stays in place, and what that replaced "
                "stays in %s",
                staging.c_str(), outcome.cause.c_str(),
                isSetAside ? (staging.string() + kLeftSuffix).c_str() : staging.c_str());
            break;
        case Undo::Failed:
            log("cannot undo the unpack of %s: %s; it stays for the next start to undo", staging.c_str(),
                outcome.cause.c_str());
            break;
    }
}

}  // namespace

std::string unpacksLeftIn(const fs::path& folder) {
    const fs::path place = folderPath(folder);
    std::error_code cause;
    const std::optional<std::vector<fs::path>> stagings = stagingFoldersIn(folder, cause);
    if (!stagings) {
        std::string refusal = unlistable(folder, cause) + "; no unpack there is undone or begun until they can be read";
        log("%s", refusal.c_str());
        return refusal;
    }
    // Keeps the latest failure only. The loop goes on after one, so that a stuck staging folder
    // does not keep the others from being undone.
    std::string left;
    for (const fs::path& staging : *stagings) {
        // Held until it is undone, so that no other program's look takes it meanwhile.
        const StagingHold hold = holdStaging(staging);
        if (hold.state == StagingHold::Living) {
            // Its program began it under a lock file that was removed or replaced since, and ends it before it
            // begins another (lockTakenElsewhere).
            log("left %s alone: another program is unpacking there now", staging.c_str());
            // `left` is not touched, so a living unpack does not by itself bar a new one.
            continue;
        }
        if (hold.state == StagingHold::Gone) {
            continue;
        }
        if (hold.state == StagingHold::Failed) {
            log("cannot undo the unpack of %s: cannot lock it: %s; it stays for the next start to undo",
                staging.c_str(), hold.cause.c_str());
            left = "an earlier unpack, " + staging.string() + ", is still to be undone";
            continue;
        }
        const UndoOutcome outcome = undoStaging(staging, place);
        bool isSetAside = false;
        if (outcome.kind == Undo::Unfollowable) {
            isSetAside = !renamed(staging, staging.string() + kLeftSuffix);
        }
        // An unfollowable unpack that was set aside bars nothing, as its files are kept under the
        // new name. If the rename failed, it still counts as left.
        if (outcome.kind == Undo::Failed || (outcome.kind == Undo::Unfollowable && !isSetAside)) {
            left = "an earlier unpack, " + staging.string() + ", is still to be undone";
        }
        logUndo(staging, outcome, isSetAside);
    }
    return left;
}

}  // namespace morva::unzip

namespace morva {

// True when nothing bars a new unpack, even if a living one was left alone or an unfollowable one
// set aside. False when the lock is held elsewhere, the names cannot be read or an undo failed.
bool undoUnfinishedUnpacks(const std::filesystem::path& folder) {
    // A folder that holds none needs no lock, and gets no lock file: one that an unpack makes meanwhile is its own.
    std::error_code cause;
    // A folder that cannot be listed does not return here but goes on to the lock, under which
    // unpacksLeftIn lists it again and logs the cause.
    if (const auto stagings = unzip::stagingFoldersIn(folder, cause); stagings && stagings->empty()) {
        return true;
    }
    // Without waiting: a holder is changing the content now, and every change undoes what unpacks left before it
    // begins.
    try {
        const std::optional<UnpackLock> lock = UnpackLock::tryToTake(folder, std::chrono::milliseconds::zero());
        if (!lock) {
            log("another program changes the content of %s now; what unpacks left there is undone before the next "
                "change",
                folder.c_str());
            return false;
        }
        return unzip::unpacksLeftIn(lock->place()).empty();
    } catch (const std::runtime_error& error) {
        log("%s; what unpacks left in %s stays for a later start", error.what(), folder.c_str());
        return false;
    }
}

// Gives the sorted paths relative to the folder, or else the reason why they cannot all be told.
// No lock is tried, so plans of abandoned unpacks count as well.
std::variant<std::vector<std::string>, std::string> pathsOfUnpacksUnderWay(const std::filesystem::path& folder) {
    using namespace unzip;
    const fs::path place = folderPath(folder);
    std::error_code cause;
    const std::optional<std::vector<fs::path>> stagings = stagingFoldersIn(folder, cause);
    if (!stagings) {
        return unlistable(folder, cause);
    }
    std::vector<std::string> paths;
    for (const fs::path& staging : *stagings) {
        const fs::path planFile = staging / kPlanFile;
        const OwnFile read = readWhole(planFile, planBound(place));
        if (read.state == OwnFileState::Failed) {
            return "cannot read " + planFile.string() + ": " + read.cause;
        }
        const std::optional<json::Document> parsed =
            read.state == OwnFileState::Whole ? json::Parse(read.bytes) : std::nullopt;
        // A staging folder without a whole plan that can be followed adds no paths: the variant
        // then holds a string, which get_if passes over.
        const std::variant<Plan, std::string> plan = parsed ? readPlan(*parsed, place) : std::string();
        if (const Plan* followed = std::get_if<Plan>(&plan)) {
            for (const Move& move : followed->moves) {
                // Move targets are relative to the plan's own folder, not to `place`. With place
                // /c, folder /c/maps and target x/../a.png, the joined path normalizes to
                // /c/maps/a.png and is listed as maps/a.png.
                paths.push_back(
                    (followed->folder / move.target).lexically_normal().lexically_relative(place).generic_string());
            }
            for (const MadeFolder& made : followed->made) {
                // A made folder has an `aside` only if it took the place of a file; one made where
                // nothing stood is left out.
                if (!made.aside.empty()) {
                    paths.push_back(made.name);
                }
            }
            for (const Removal& removal : followed->removed) {
                paths.push_back(removal.path);
            }
            for (const Move& record : followed->records) {
                paths.push_back(record.target);
            }
        }
    }
    // Duplicates stay: a path that two entries name is listed twice.
    std::ranges::sort(paths);
    return paths;
}

}  // namespace morva
