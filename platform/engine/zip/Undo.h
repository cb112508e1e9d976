#pragma once

#include <filesystem>
#include <string>

// The undo of an unpack that did not end, as its staging folder and plan show it.
namespace morva::unzip {

enum class Undo { Undone, Unplanned, Unfollowable, Failed };

struct UndoOutcome {
    Undo kind;
    std::string cause;
};

// Of a staging folder in the folder `place`, whose UnpackLock the caller holds. Once the moves are taken back, the
// folders that the unpack made go while the plan still names them, and then the plan, and last the staging folder.
UndoOutcome undoStaging(const std::filesystem::path& staging, const std::filesystem::path& place);

// What undoUnfinishedUnpacks does once it holds the UnpackLock of the folder, with a line for each: nothing when none
// stays, and else why, for a refusal to begin another unpack there.
std::string unpacksLeftIn(const std::filesystem::path& folder);

}  // namespace morva::unzip
