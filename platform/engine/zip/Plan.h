#pragma once

#include <filesystem>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

#include "platform/json/Json.h"

// The plan of an unpack's moves, which its staging folder holds while they are made, so that an undo can follow it.
namespace morva::unzip {

struct Move {
    std::filesystem::path target;  // relative to the unpack's folder
    std::string staged;            // a plain name in the staging folder
};

// With every path absolute, and checked to lie inside the folder that holds the staging folder.
struct Plan {
    std::filesystem::path folder;
    // As text, which a deep folder takes far less room as than as a path of steps.
    std::vector<std::string> made;
    std::vector<Move> moves;
};

// Into the staging folder, which lies in `place`, with every path relative: written and synced under a draft's name
// before it takes the plan's, so that a plan that is there is whole.
void writePlan(const std::filesystem::path& staging, const std::filesystem::path& place,
               const std::filesystem::path& destination, const std::vector<std::string>& made,
               const std::vector<Move>& moves);

// Trusts nothing: each path must lie inside the folder that holds the staging folder, through no staging folder or
// temporary, and each staged name must be a plain one. A plan of the earlier form, whose paths are absolute, is
// followed when they all lie inside that folder. The cause when the plan cannot be followed.
std::variant<Plan, std::string> readPlan(const json::Value& plan, const std::filesystem::path& place);

// Looked at on the disk just before an undo follows the plan: the cause when a path that it names would be reached
// through a symbolic link below `place`, where the undo would move, overwrite or remove what the link leads to. The
// folder `place` itself may be reached through one. With the cause in `cause` when a step cannot be looked at.
std::string linkRefusal(const Plan& plan, const std::filesystem::path& place, std::error_code& cause);

}  // namespace morva::unzip
