#include "platform/engine/zip/Plan.h"

#include <optional>
#include <unordered_map>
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
               const std::vector<std::string>& made, const std::vector<Move>& moves) {
    json::Document plan(rapidjson::kObjectType);
    auto& allocator = plan.GetAllocator();
    const auto text = [&](const fs::path& path) { return json::Value(path.generic_string().c_str(), allocator); };
    json::Value folders(rapidjson::kArrayType);
    for (const std::string& folder : made) {
        folders.PushBack(text(fs::path(folder).lexically_relative(place)), allocator);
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
        followed.made.push_back((place / *relative).lexically_normal().native());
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
    std::vector<std::pair<std::string, std::string>> named;  // the folder to look at, and the path named
    for (const std::string& folder : plan.made) {
        named.emplace_back(folder, folder);
    }
    for (const Move& move : plan.moves) {
        const fs::path target = (plan.folder / move.target).lexically_normal();
        named.emplace_back(target.parent_path().native(), target.native());
    }
    // Each folder below `place` is looked at once, however many lie below it: from the folder up to the first that has
    // been looked at, and then down again, so that the look takes a time and a room that grow with what the plan names.
    // Whether something that is no link stands there.
    const std::string& top = place.native();
    std::unordered_map<std::string, bool> looked{{top, true}};
    for (const auto& [folder, path] : named) {
        std::vector<std::string> unlooked;
        std::string standing = folder;
        while (standing.size() > top.size() && !looked.contains(standing)) {
            unlooked.push_back(standing);
            standing.resize(standing.rfind('/'));
        }
        bool isThere = standing.size() <= top.size() || looked.at(standing);
        for (auto each = unlooked.rbegin(); each != unlooked.rend(); ++each) {
            if (isThere) {
                struct stat status {};
                isThere = ::lstat(each->c_str(), &status) == 0;
                if (!isThere && !cannotExist(errno)) {
                    cause = lastError();
                    return {};
                }
                if (isThere && S_ISLNK(status.st_mode)) {
                    return "it names \"" + fs::path(path).lexically_relative(place).generic_string() +
                           "\", which lies through the symbolic link " + *each;
                }
            }
            looked.emplace(std::move(*each), isThere);  // nothing stands below what is missing
        }
    }
    return {};
}

}  // namespace morva::unzip
