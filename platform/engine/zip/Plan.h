#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "platform/json/Json.h"

// The plan of an unpack's moves, which its staging folder holds while they are made, so that an undo can follow it.
namespace morva::unzip {

struct Move {
    std::string target;  // relative to the unpack's folder
    std::string staged;  // a plain name in the staging folder
};

// A folder that an unpack made, parents first: the path `name` relative to the folder that holds the staging folder
// when it is the top one of what the unpack made there, and else the one step `name` below the made folder numbered
// `parent`. So the made folders take the room of their last names, however deep they lie. A top one may take the place
// of a file that the unpack supersedes, which it sets aside, before it makes the folder, under the plain name `aside`
// in the staging folder, where the file waits until the staging folder goes. (A folder that the unpack supersedes and
// that stands where a file goes waits where a file that it replaces would: beside the move's staged name.)
struct MadeFolder {
    static constexpr std::size_t kTop = SIZE_MAX;
    std::size_t parent = kTop;
    std::string name;
    std::string aside;
};
// What the change removes beyond what stands in the way, the path relative to the folder that holds the staging folder:
// set aside whole, after the moves, under the plain name `staged` in the staging folder, where it waits until the
// staging folder goes. Each is a step of the unpack, after those of the moves.
struct Removal {
    std::string path;
    std::string staged;
};

// Of those that set a file aside: made before the moves, each is a step of the unpack (setExtractionHook).
std::size_t setAsideCount(const std::vector<MadeFolder>& made);

// Absolute, below `place`: nullopt when it is longer than any path can be, so that nothing can stand there. Built one
// at a time, in steps that grow with its depth.
std::optional<std::string> madePath(const std::vector<MadeFolder>& made, std::size_t index, const std::string& place);

// Folders each kept once, as a step below its parent, which many deep ones take far less room as than as paths.
class FolderTree {
public:
    static constexpr std::size_t kRoot = 0;
    // Down the steps of `relative` below `top`, the root: `each(path, parent, step)` for each folder that is new, with
    // its path and its parent's number, while it answers true. New folders are numbered from 1 up, in that order. The
    // number of the last step, when it answered true throughout.
    std::size_t walk(const std::string& top, const std::filesystem::path& relative,
                     const std::function<bool(const std::string&, std::size_t, const std::string&)>& each);
    // Whether the folder numbered `parent` holds one named `step`.
    [[nodiscard]] bool holds(std::size_t parent, const std::string& step) const;

    // Of a step below a folder's number.
    struct Hash {
        std::size_t operator()(const std::pair<std::size_t, std::string>& key) const;
    };

private:
    std::unordered_map<std::pair<std::size_t, std::string>, std::size_t, Hash> m_children;
};

// With every path absolute, and checked to lie inside the folder that holds the staging folder. `records`, the
// program's own records that the change writes with the unpack, move after the removals, each a step, their targets
// relative to that folder, which is the writable folder.
struct Plan {
    std::filesystem::path folder;
    std::vector<MadeFolder> made;
    std::vector<Move> moves;
    std::vector<Removal> removed;
    std::vector<Move> records;
};

// The most that the plan of an unpack in `place` holds, from "unpack.maxEntries" and "unpack.maxDepth" of
// settings.json and the longest path of that disk: for each entry, its target and the folders that it makes, within
// two of the longest paths, and 32 bytes for each of its steps and its move, for the marks around their names and
// the staged name of a file set aside; and the unpack's folder. A removal takes no more than an entry, and the entries
// and removals of an unpack are within "unpack.maxEntries" together. No plan is written past it, and a read of a plan
// takes none past it.
std::uint64_t planBound(const std::filesystem::path& place);

// Into the staging folder, which lies in `place`, with every path relative: written and synced under a draft's name
// before it takes the plan's, so that a plan that is there is whole. One that would run past planBound, as names that
// JSON escapes can make it, is refused before a file moves.
void writePlan(const std::filesystem::path& staging, const std::filesystem::path& place,
               const std::filesystem::path& destination, const std::vector<MadeFolder>& made,
               const std::vector<Move>& moves, const std::vector<Removal>& removed,
               const std::vector<Move>& records = {});

// Trusts nothing: each path must lie inside the folder that holds the staging folder, through no staging folder or
// temporary, and each staged name must be a plain one. Plans of the earlier forms, which name each made folder by
// its whole path, relative or absolute, are followed too, the absolute form when all its paths lie inside that folder,
// and so are those that name no removals or records. A record must name what the program keeps for itself in the
// writable folder, and nothing else, and neither the lock of its unpacks.
// The cause when the plan cannot be followed.
std::variant<Plan, std::string> readPlan(const json::Value& plan, const std::filesystem::path& place);

// Looked at on the disk just before an undo follows the plan: the cause when a path that it names would be reached
// through a symbolic link below `place`, where the undo would move, overwrite or remove what the link leads to. The
// folder `place` itself may be reached through one. With the cause in `cause` when a step cannot be looked at.
std::string linkRefusal(const Plan& plan, const std::filesystem::path& place, std::error_code& cause);

}  // namespace morva::unzip
