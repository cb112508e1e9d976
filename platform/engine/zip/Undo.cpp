#include "platform/engine/zip/Undo.h"

#include <optional>
#include <system_error>
#include <utility>
#include <variant>

#include <unistd.h>

#include "platform/engine/zip/DiskChanges.h"
#include "platform/engine/zip/Names.h"
#include "platform/engine/zip/Plan.h"
#include "platform/json/Json.h"

namespace morva::unzip {
namespace {

namespace fs = std::filesystem;

// Each move's state shows in the staging folder: its staged file is still there until it has moved in, and what it
// replaced waits beside it. A move is taken back in the same steps, the placed file back to its staged name and then
// what it replaced into place, so that an undo cut short leaves each move in a state that the next undo reads alike.
// Taken back last first, so that a target that two entries name ends as it was. The cause of the step that failed, at
// which it stops, so that what it has not taken back stays for the next undo.
std::string undoneMove(const fs::path& staging, const fs::path& target, const std::string& stagedName) {
    const fs::path staged = staging / stagedName;
    const fs::path aside = staging / (stagedName + kAsideSuffix);
    std::error_code cause;
    const std::optional<bool> isStaged = isPresent(staged, cause);
    const std::optional<bool> isPlaced = isStaged == false ? isPresent(target, cause) : false;
    if (isPlaced == true) {
        cause = renamed(target, staged);
    }
    const std::optional<bool> isAside = cause ? std::nullopt : isPresent(aside, cause);
    if (isAside == true) {
        cause = renamed(aside, target);
    }
    return cause ? "cannot put back " + target.string() + ": " + cause.message() : std::string();
}

std::string undoneMoves(const fs::path& staging, const Plan& plan) {
    for (std::size_t step = plan.moves.size(); step-- > 0;) {
        reachStep(setAsideCount(plan.made) + step);
        const fs::path target = (plan.folder / plan.moves[step].target).lexically_normal();
        if (std::string failed = undoneMove(staging, target, plan.moves[step].staged); !failed.empty()) {
            return failed;
        }
    }
    return {};
}

// Made after the removals, so taken back before them, last first, as the moves are.
std::string undoneRecords(const fs::path& staging, const fs::path& place, const Plan& plan) {
    const std::size_t first = setAsideCount(plan.made) + plan.moves.size() + plan.removed.size();
    for (std::size_t step = plan.records.size(); step-- > 0;) {
        reachStep(first + step);
        const fs::path target = (place / plan.records[step].target).lexically_normal();
        if (std::string failed = undoneMove(staging, target, plan.records[step].staged); !failed.empty()) {
            return failed;
        }
    }
    return {};
}

// Made after the moves, so taken back before them, last first: what a removal set aside is still in the staging folder
// until it is back in its place.
std::string undoneRemovals(const fs::path& staging, const fs::path& place, const Plan& plan) {
    const std::size_t first = setAsideCount(plan.made) + plan.moves.size();
    for (std::size_t step = plan.removed.size(); step-- > 0;) {
        reachStep(first + step);
        const fs::path path = place / plan.removed[step].path;
        const fs::path staged = staging / plan.removed[step].staged;
        std::error_code cause;
        if (isPresent(staged, cause) == true) {
            cause = renamed(staged, path);
        }
        if (cause) {
            return "cannot put back " + path.string() + ": " + cause.message();
        }
    }
    return {};
}

// Once the made folders are gone: a file that one took the place of is still in the staging folder until it is back in
// its place. Last first, as they were set aside.
std::string undoneAsides(const fs::path& staging, const fs::path& place, const Plan& plan) {
    for (std::size_t folder = plan.made.size(), step = setAsideCount(plan.made); folder-- > 0;) {
        if (plan.made[folder].aside.empty()) {
            continue;
        }
        reachStep(--step);
        const fs::path target = place / plan.made[folder].name;
        const fs::path staged = staging / plan.made[folder].aside;
        std::error_code cause;
        if (isPresent(staged, cause) == true) {
            cause = renamed(staged, target);
        }
        if (cause) {
            return "cannot put back " + target.string() + ": " + cause.message();
        }
    }
    return {};
}

}  // namespace

UndoOutcome undoStaging(const fs::path& staging, const fs::path& place) {
    const fs::path planFile = staging / kPlanFile;
    const OwnFile read = readWhole(planFile, planBound(place));
    if (read.state == OwnFileState::Failed) {
        return {Undo::Failed, "cannot read " + planFile.string() + ": " + read.cause};
    }
    if (isSpoiled(read.state)) {
        return {Undo::Unfollowable, "its plan is none that an unpack wrote: " + read.cause};
    }
    const bool isPlanned = read.state == OwnFileState::Whole;
    if (isPlanned) {
        std::error_code cause;
        const std::optional<json::Document> parsed = json::Parse(read.bytes);
        if (!parsed) {
            return {Undo::Unfollowable, "its plan is not JSON"};
        }
        const std::variant<Plan, std::string> plan = readPlan(*parsed, place);
        if (const std::string* refusal = std::get_if<std::string>(&plan)) {
            return {Undo::Unfollowable, "its plan cannot be followed: " + *refusal};
        }
        const Plan& followed = std::get<Plan>(plan);
        if (const std::string refusal = linkRefusal(followed, place, cause); !refusal.empty()) {
            return {Undo::Unfollowable, "its plan cannot be followed: " + refusal};
        }
        if (cause) {
            return {Undo::Failed, "cannot look at the paths that " + planFile.string() + " names: " + cause.message()};
        }
        if (std::string failed = undoneRecords(staging, place, followed); !failed.empty()) {
            return {Undo::Failed, std::move(failed)};
        }
        if (std::string failed = undoneRemovals(staging, place, followed); !failed.empty()) {
            return {Undo::Failed, std::move(failed)};
        }
        if (std::string failed = undoneMoves(staging, followed); !failed.empty()) {
            return {Undo::Failed, std::move(failed)};
        }
        if (const std::error_code error = syncedDisk(staging)) {
            return {Undo::Failed, "cannot sync " + staging.string() + ": " + error.message()};
        }
        for (std::size_t folder = followed.made.size(); folder-- > 0;) {
            if (const std::optional<std::string> path = madePath(followed.made, folder, place.native())) {
                ::rmdir(path->c_str());  // only while it is empty
            }
        }
        if (std::string failed = undoneAsides(staging, place, followed); !failed.empty()) {
            return {Undo::Failed, std::move(failed)};
        }
        if (setAsideCount(followed.made) > 0) {
            if (const std::error_code error = syncedDisk(staging)) {
                return {Undo::Failed, "cannot sync " + staging.string() + ": " + error.message()};
            }
        }
        if (const std::error_code error = removed(planFile)) {
            return {Undo::Failed, "cannot remove " + planFile.string() + ": " + error.message()};
        }
        reachStep(setAsideCount(followed.made) + followed.moves.size() + followed.removed.size() +
                  followed.records.size());
    }
    std::error_code ignored;  // without its plan, what stays goes at the next start
    fs::remove_all(staging, ignored);
    return {isPlanned ? Undo::Undone : Undo::Unplanned, {}};
}

}  // namespace morva::unzip
