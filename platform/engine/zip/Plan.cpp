#include "platform/engine/zip/Plan.h"

#include <map>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/engine/Descriptor.h"
#include "platform/engine/zip/DiskChanges.h"
#include "platform/engine/zip/Names.h"

namespace morva::unzip {
namespace {

namespace fs = std::filesystem;

constexpr char kPlanDraft[] = "plan.draft";
// The plan's member that, in this form, gives the unpack's folder relative to the folder that holds the staging folder.
constexpr char kFolderMember[] = "folder";
constexpr char kSameFolder[] = ".";

// Of a path that a plan of the earlier form names absolutely: relative to the folder, when it lies inside it.
std::optional<std::string> insideOf(const fs::path& place, const std::string& absolute) {
    const fs::path path(absolute);
    if (!path.is_absolute()) {
        return std::nullopt;
    }
    const std::string relative = path.lexically_normal().lexically_relative(place).generic_string();
    return isPlainInside(relative) ? std::optional(relative) : std::nullopt;
}

}  // namespace

void writePlan(const fs::path& staging, const fs::path& place, const fs::path& destination,
               const std::vector<fs::path>& made, const std::vector<Move>& moves) {
    json::Document plan(rapidjson::kObjectType);
    auto& allocator = plan.GetAllocator();
    const auto text = [&](const fs::path& path) { return json::Value(path.generic_string().c_str(), allocator); };
    json::Value folders(rapidjson::kArrayType);
    for (const fs::path& folder : made) {
        folders.PushBack(text(folder.lexically_relative(place)), allocator);
    }
    json::Value placed(rapidjson::kArrayType);
    for (const auto& [target, staged] : moves) {
        json::Value move(rapidjson::kArrayType);
        move.PushBack(text(target), allocator);
        move.PushBack(json::Value(staged.c_str(), allocator), allocator);
        placed.PushBack(move, allocator);
    }
    plan.AddMember(kFolderMember, text(destination.lexically_relative(place)), allocator);
    plan.AddMember("made", folders, allocator);
    plan.AddMember("moves", placed, allocator);
    const std::string bytes = json::Write(plan);
    const fs::path draft = staging / kPlanDraft;
    const std::string what = "cannot write the plan " + draft.string();
    check(injected(DiskChange::Write, draft), what);
    {
        const Descriptor file(::open(draft.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
        if (!file.isOpen()) {
            fail(what, lastError());
        }
        check(writeAll(file.get(), bytes.data(), bytes.size()), what);
    }
    check(synced(draft), what);
    check(renamed(draft, staging / kPlanFile), what);
    check(synced(staging), what);
}

std::variant<Plan, std::string> readPlan(const json::Value& plan, const fs::path& place) {
    const json::Value& made = json::Member(plan, "made");
    const json::Value& moves = json::Member(plan, "moves");
    if (!plan.IsObject() || !made.IsArray() || !moves.IsArray()) {
        return "it is not a plan of this program's";
    }
    const json::Value* folderMember = json::Find(plan, kFolderMember);
    const bool isRelative = folderMember != nullptr;
    // Of the earlier form, the staging folder lay in the unpack's folder.
    Plan followed{.folder = place};
    if (isRelative) {
        const std::string folder = json::TextOr(*folderMember, "");
        if (folder != kSameFolder && !isPlainInside(folder)) {
            return "its folder \"" + folder + "\" lies outside " + place.string();
        }
        followed.folder = (place / folder).lexically_normal();
    }
    const auto inside = [&](const std::string& text) {
        return isRelative ? (isPlainInside(text) ? std::optional(text) : std::nullopt) : insideOf(place, text);
    };
    for (const json::Value& folder : json::Elements(made)) {
        const std::string text = json::TextOr(folder, "");
        if (!isRelative && fs::path(text).lexically_normal() == place) {
            continue;  // the one that held the staging folder, which stays
        }
        const std::optional<std::string> relative = inside(text);
        if (!relative) {
            return "it names the folder \"" + text + "\", which lies outside " + place.string();
        }
        followed.made.push_back((place / *relative).lexically_normal());
    }
    for (const json::Value& move : json::Elements(moves)) {
        const std::string target = json::TextOr(json::Element(move, 0), "");
        const std::string staged = json::TextOr(json::Element(move, 1), "");
        const std::optional<std::string> relative = inside(target);
        if (!relative) {
            return "it names the file \"" + target + "\", which lies outside " + place.string();
        }
        if (!isStagedName(staged)) {
            return "it names the staged file \"" + staged + "\", which is no plain name";
        }
        followed.moves.push_back({.target = *relative, .staged = staged});
    }
    return followed;
}

std::string linkRefusal(const Plan& plan, const fs::path& place, std::error_code& cause) {
    // Each folder a plan names, and each that holds a target, whose own step may be a link: a move takes or replaces
    // that as it is.
    std::vector<std::pair<fs::path, fs::path>> named;  // the folder to look at, and the path named
    for (const fs::path& folder : plan.made) {
        named.emplace_back(folder, folder);
    }
    for (const Move& move : plan.moves) {
        const fs::path target = (plan.folder / move.target).lexically_normal();
        named.emplace_back(target.parent_path(), target);
    }
    // Each step below the folder is looked at once, however many folders lie below it, so that the look takes a time
    // that grows with the steps that the plan names: whether something that is no link stands there.
    std::map<fs::path, bool> looked;
    for (const auto& [folder, path] : named) {
        fs::path standing = place;
        for (const fs::path& step : folder.lexically_relative(place)) {
            standing /= step;
            auto [known, isNew] = looked.try_emplace(standing, false);
            if (isNew) {
                struct stat status {};
                const bool isThere = ::lstat(standing.c_str(), &status) == 0;
                if (!isThere && !cannotExist(errno)) {
                    cause = lastError();
                    return {};
                }
                if (isThere && S_ISLNK(status.st_mode)) {
                    return "it names \"" + path.lexically_relative(place).generic_string() +
                           "\", which lies through the symbolic link " + standing.string();
                }
                known->second = isThere;
            }
            if (!known->second) {
                break;  // nothing stands below what is missing
            }
        }
    }
    return {};
}

}  // namespace morva::unzip
