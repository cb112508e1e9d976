#include "platform/engine/zip/Plan.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>

#include <fcntl.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sys/stat.h>

#include "platform/engine/Descriptor.h"
#include "platform/engine/Zip.h"
#include "platform/engine/zip/DiskChanges.h"
#include "platform/engine/zip/Limits.h"
#include "platform/engine/zip/Names.h"

namespace morva::unzip {
namespace {

namespace fs = std::filesystem;

constexpr char kPlanDraft[] = "plan.draft";
// The plan's member that, in this form, gives the unpack's folder relative to the folder that holds the staging folder.
constexpr char kFolderMember[] = "folder";
constexpr char kSameFolder[] = ".";
// Of this form: what the change removes beyond what stands in the way. Earlier plans have none.
constexpr char kRemovedMember[] = "removed";
// Of this form: the records that the change writes with the unpack. Earlier plans have none.
constexpr char kRecordsMember[] = "records";
// Of a plan's step or move, beside its names: the brackets, quotes and commas, and a made folder's number of its
// parent.
constexpr std::uint64_t kMarkBytes = 32;

// Of a path that a plan of the earlier form names absolutely: relative to the folder, when it lies inside it.
std::optional<std::string> insideOf(const fs::path& place, const std::string& absolute) {
    const fs::path path(absolute);
    if (!path.is_absolute()) {
        return std::nullopt;
    }
    const std::string relative = path.lexically_normal().lexically_relative(place).generic_string();
    return isPlainInside(relative) ? std::optional(relative) : std::nullopt;
}

// Of a made folder that a plan of this form names as a step below an earlier one.
bool isOneStep(const std::string& name) {
    return name.find('/') == std::string::npos && name != "." && isPlainInside(name);
}

}  // namespace

std::size_t setAsideCount(const std::vector<MadeFolder>& made) {
    return static_cast<std::size_t>(
        std::ranges::count_if(made, [](const MadeFolder& folder) { return !folder.aside.empty(); }));
}

std::optional<std::string> madePath(const std::vector<MadeFolder>& made, std::size_t index, const std::string& place) {
    std::vector<std::size_t> chain;
    std::size_t bytes = place.size();
    for (std::size_t each = index; each != MadeFolder::kTop; each = made[each].parent) {
        bytes += 1 + made[each].name.size();
        if (bytes >= PATH_MAX) {
            return std::nullopt;
        }
        chain.push_back(each);
    }
    std::string path;
    path.reserve(bytes);
    path = place;
    for (auto each = chain.rbegin(); each != chain.rend(); ++each) {
        path += '/';
        path += made[*each].name;
    }
    return path;
}

std::size_t FolderTree::Hash::operator()(const std::pair<std::size_t, std::string>& key) const {
    return std::hash<std::string>{}(key.second) ^ (std::hash<std::size_t>{}(key.first) * 0x9E3779B97F4A7C15ULL);
}

std::size_t FolderTree::walk(const std::string& top, const fs::path& relative,
                             const std::function<bool(const std::string&, std::size_t, const std::string&)>& each) {
    std::string standing = top;
    std::size_t node = kRoot;
    for (const fs::path& step : relative) {
        if (step.empty() || step == ".") {
            continue;
        }
        standing += '/';
        standing += step.native();
        const auto [found, isNew] = m_children.try_emplace({node, step.native()}, m_children.size() + 1);
        if (isNew && !each(standing, node, step.native())) {
            return node;
        }
        node = found->second;
    }
    return node;
}

bool FolderTree::holds(std::size_t parent, const std::string& step) const {
    return m_children.contains({parent, step});
}

std::uint64_t planBound(const fs::path& place) {
    const PathLimits limits = PathLimits::of(place);
    const std::uint64_t entryBytes = 2 * std::uint64_t{limits.longestPath} + kMarkBytes * (limits.deepest + 1);
    std::uint64_t bound = 0;
    if (__builtin_mul_overflow(UnpackLimits::fromSettings().maxEntries, entryBytes, &bound) ||
        __builtin_add_overflow(bound, limits.longestPath + kMarkBytes, &bound)) {
        return UINT64_MAX;
    }
    return bound;
}

void writePlan(const fs::path& staging, const fs::path& place, const fs::path& destination,
               const std::vector<MadeFolder>& made, const std::vector<Move>& moves, const std::vector<Removal>& removed,
               const std::vector<Move>& records) {
    const fs::path draft = staging / kPlanDraft;
    const std::string what = "cannot write the plan " + draft.string();
    check(injected(DiskChange::Write, draft), what);
    {
        const Descriptor file(::open(draft.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
        if (!file.isOpen()) {
            fail(what, lastError());
        }
        // Written as it is made, a piece at a time, so that a plan of many entries takes no room beside them.
        constexpr std::size_t kPiece = 1 << 16;
        const std::uint64_t bound = planBound(place);
        std::uint64_t bytes = 0;
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> plan(buffer);
        const auto flush = [&](std::size_t least) {
            if (buffer.GetSize() >= least) {
                bytes += buffer.GetSize();
                if (bytes > bound) {
                    throw std::runtime_error(what + ": it runs past the " + std::to_string(bound) +
                                             " bytes that a plan may hold, for its names hold many that JSON escapes");
                }
                check(writeAll(file.get(), buffer.GetString(), buffer.GetSize(), draft), what);
                buffer.Clear();
            }
        };
        const auto text = [&](const std::string& value) {
            plan.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
        };
        plan.StartObject();
        plan.Key(kFolderMember);
        text(destination.lexically_relative(place).generic_string());
        // The top one of a chain of made folders by its path, or as its path and the staged name of the file that it
        // set aside, and each below it as its parent's number and its name.
        plan.Key("made");
        plan.StartArray();
        for (const auto& [parent, name, aside] : made) {
            const bool isPair = parent != MadeFolder::kTop || !aside.empty();
            if (isPair) {
                plan.StartArray();
            }
            if (parent != MadeFolder::kTop) {
                plan.Uint64(parent);
            }
            text(name);
            if (!aside.empty()) {
                text(aside);
            }
            if (isPair) {
                plan.EndArray();
            }
            flush(kPiece);
        }
        plan.EndArray();
        plan.Key("moves");
        plan.StartArray();
        for (const auto& [target, staged] : moves) {
            plan.StartArray();
            text(target);
            text(staged);
            plan.EndArray();
            flush(kPiece);
        }
        plan.EndArray();
        plan.Key(kRemovedMember);
        plan.StartArray();
        for (const auto& [path, staged] : removed) {
            plan.StartArray();
            text(path);
            text(staged);
            plan.EndArray();
            flush(kPiece);
        }
        plan.EndArray();
        plan.Key(kRecordsMember);
        plan.StartArray();
        for (const auto& [target, staged] : records) {
            plan.StartArray();
            text(target);
            text(staged);
            plan.EndArray();
        }
        plan.EndArray();
        plan.EndObject();
        flush(0);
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
    // Nor does an undo replace, move or remove what the program keeps for itself there, as its key or the lock of its
    // unpacks: no unpack of its own named one.
    const auto isKept = [&](const fs::path& from, const std::string& relative) {
        return isKeptName(place, (from / relative).lexically_normal().lexically_relative(place).native());
    };
    const std::string ownLine = ", which the program keeps for itself in " + place.string();
    for (const json::Value& folder : json::Elements(made)) {
        // The top one of a chain that took the place of a file, which waits in the staging folder.
        std::string aside;
        const bool isTopWithAside = isRelative && folder.IsArray() && json::Element(folder, 0).IsString();
        if (isTopWithAside) {
            aside = json::TextOr(json::Element(folder, 1), "");
            if (!isStagedName(aside)) {
                return "it names the staged file \"" + aside + "\", which is no plain name";
            }
        }
        if (isRelative && folder.IsArray() && !isTopWithAside) {
            const json::Value& parent = json::Element(folder, 0);
            const std::string name = json::TextOr(json::Element(folder, 1), "");
            if (!parent.IsUint64() || parent.GetUint64() >= followed.made.size() || !isOneStep(name)) {
                return "it names a made folder \"" + name + "\" that is no step below an earlier one";
            }
            followed.made.push_back({.parent = parent.GetUint64(), .name = name});
            continue;
        }
        const std::string text = json::TextOr(isTopWithAside ? json::Element(folder, 0) : folder, "");
        if (!isRelative && fs::path(text).lexically_normal() == place) {
            continue;  // the one that held the staging folder, which stays
        }
        const std::optional<std::string> relative = inside(text);
        if (!relative) {
            return "it names the folder \"" + text + "\", which lies outside " + place.string();
        }
        if (isKept(place, *relative) || (!aside.empty() && blocksKeptName(place, *relative))) {
            return "it names the folder \"" + text + "\"" + ownLine;
        }
        followed.made.push_back({.name = fs::path(*relative).lexically_normal().generic_string(), .aside = aside});
    }
    for (const json::Value& move : json::Elements(moves)) {
        const std::string target = json::TextOr(json::Element(move, 0), "");
        const std::string staged = json::TextOr(json::Element(move, 1), "");
        const std::optional<std::string> relative = inside(target);
        if (!relative) {
            return "it names the file \"" + target + "\", which lies outside " + place.string();
        }
        if (isKept(isRelative ? followed.folder : place, *relative)) {
            return "it names the file \"" + target + "\"" + ownLine;
        }
        if (!isStagedName(staged)) {
            return "it names the staged file \"" + staged + "\", which is no plain name";
        }
        followed.moves.push_back({.target = *relative, .staged = staged});
    }
    const json::Value* removed = isRelative ? json::Find(plan, kRemovedMember) : nullptr;
    if (removed && !removed->IsArray()) {
        return "its removals are no list";
    }
    for (const json::Value& removal : removed ? json::Elements(*removed) : std::span<const json::Value>()) {
        const std::string path = json::TextOr(json::Element(removal, 0), "");
        const std::string staged = json::TextOr(json::Element(removal, 1), "");
        if (!isPlainInside(path)) {
            return "it removes \"" + path + "\", which lies outside " + place.string();
        }
        if (isKept(place, path) || blocksKeptName(place, path)) {
            return "it removes \"" + path + "\"" + ownLine;
        }
        if (!isStagedName(staged)) {
            return "it names the staged file \"" + staged + "\", which is no plain name";
        }
        followed.removed.push_back({.path = fs::path(path).lexically_normal().generic_string(), .staged = staged});
    }
    const json::Value* records = isRelative ? json::Find(plan, kRecordsMember) : nullptr;
    if (records && !records->IsArray()) {
        return "its records are no list";
    }
    for (const json::Value& record : records ? json::Elements(*records) : std::span<const json::Value>()) {
        const std::string target = json::TextOr(json::Element(record, 0), "");
        const std::string staged = json::TextOr(json::Element(record, 1), "");
        if (!isPlainInside(target)) {
            return "it writes the record \"" + target + "\", which lies outside " + place.string();
        }
        if (!isRecordName(place, target)) {
            return "it writes the record \"" + target + "\", which is none that the program keeps in " + place.string();
        }
        if (!isStagedName(staged)) {
            return "it names the staged file \"" + staged + "\", which is no plain name";
        }
        followed.records.push_back({.target = fs::path(target).lexically_normal().generic_string(), .staged = staged});
    }
    return followed;
}

std::string linkRefusal(const Plan& plan, const fs::path& place, std::error_code& cause) {
    // Each folder below `place` is looked at once, however many paths lie below it, and kept as a step below its parent
    // with whether something that is no link stands there, so that the look takes a time and a room that grow with
    // what the plan names. Nothing stands below what is missing.
    const std::string& top = place.native();
    FolderTree tree;
    std::vector<bool> isThere{true};
    // The folder, relative to `place`, and the path named, for the line.
    const auto lookAt = [&](const std::string& folder, const std::string& named) {
        std::string refusal;
        tree.walk(top, folder, [&](const std::string& standing, std::size_t parent, const std::string&) {
            bool isStanding = isThere[parent];
            if (isStanding) {
                struct stat status {};
                isStanding = ::lstat(standing.c_str(), &status) == 0;
                if (!isStanding && !cannotExist(errno)) {
                    cause = lastError();
                    return false;
                }
                if (isStanding && S_ISLNK(status.st_mode)) {
                    refusal = "it names \"" + named + "\", which lies through the symbolic link " + standing;
                    return false;
                }
            }
            isThere.push_back(isStanding);
            return true;
        });
        return refusal;
    };
    // Each folder a plan names, and each that holds a target, whose own step may be a link: a move takes or replaces
    // that as it is.
    for (std::size_t index = 0; index < plan.made.size() && !cause; ++index) {
        const std::optional<std::string> path = madePath(plan.made, index, top);
        if (!path) {
            continue;  // too long to stand anywhere
        }
        const std::string relative = path->substr(top.size() + 1);
        if (std::string refusal = lookAt(relative, relative); !refusal.empty()) {
            return refusal;
        }
    }
    for (std::size_t index = 0; index < plan.moves.size() && !cause; ++index) {
        const fs::path target = (plan.folder / plan.moves[index].target).lexically_normal().lexically_relative(place);
        if (std::string refusal = lookAt(target.parent_path().native(), target.generic_string()); !refusal.empty()) {
            return refusal;
        }
    }
    // What a removal set aside is put back whole, as it was: only the folders that hold it may not be links.
    for (std::size_t index = 0; index < plan.removed.size() && !cause; ++index) {
        const fs::path path(plan.removed[index].path);
        if (std::string refusal = lookAt(path.parent_path().native(), path.generic_string()); !refusal.empty()) {
            return refusal;
        }
    }
    for (std::size_t index = 0; index < plan.records.size() && !cause; ++index) {
        const fs::path path(plan.records[index].target);
        if (std::string refusal = lookAt(path.parent_path().native(), path.generic_string()); !refusal.empty()) {
            return refusal;
        }
    }
    return {};
}

}  // namespace morva::unzip
