#include "platform/engine/OwnPaths.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>

#include "platform/engine/FileUtils.h"
#include "platform/engine/Zip.h"

namespace morva {
namespace {

// What the program, its host and the stand-ins of its servers keep in the writable folder, in lower case: a folder
// with all that lies in it, and a file (and what lies below a file of that name). The device's identity at the top
// has a prefix by environment.
struct Own {
    std::string_view path;
    bool isFolder = false;
};
constexpr std::array kOwn{
    // The installation key, the user's values, the records of what patches installed, their check lists, the
    // databases and the lock of the unpacks.
    Own{"install.key"}, Own{"uservalues.json"}, Own{"localversion.json"}, Own{"localversionbase.json"},
    Own{"version.json"}, Own{"checkversionfile.json"}, Own{"checklist", true}, Own{"checklistbase", true},
    Own{"sql", true}, Own{"userdata.db"}, Own{"accounts.json"}, Own{kUnpackLockFile},
    // The environment's settings and the edition's identity, saved beside the lobby's scripts.
    Own{"tavrinlua/setting.xml"}, Own{"tavrinlua/qvrtidfile.xml"},
    // The cache of pictures from the web, the avatars, and the pictures of a picked photo and of a login's code.
    Own{"image", true}, Own{"avatar", true}, Own{"picked.png"}, Own{"verifycode.png"},
    // The device's and the app's storage, the store of the stand-in platform server with its lock and the locks of its
    // holds, and the host's picture of a round.
    Own{"device", true}, Own{"app", true}, Own{"platform/accounts.json"}, Own{"platform/accounts.json.lock"},
    Own{"platform/accounts.json.holds", true}, Own{"round.png"}};
constexpr std::string_view kIdentitySuffix = "deviceuniqueid.json";
constexpr std::string_view kSetAsideMark = ".damaged";

// The names are ASCII, and a disk that ignores case (as many phones' and desktops' do) takes a name in any case for
// the program's own.
std::string folded(std::string_view name) {
    std::string lower(name);
    std::ranges::transform(lower, lower.begin(), [](char each) {
        return each >= 'A' && each <= 'Z' ? static_cast<char>(each - 'A' + 'a') : each;
    });
    return lower;
}

// The path in lower case, each step as it is written, with no trailing slash: "" for the folder itself.
std::string normalized(std::string_view relative) {
    std::string path = std::filesystem::path(folded(relative)).lexically_normal().generic_string();
    while (path.ends_with('/')) {
        path.pop_back();
    }
    return path == "." ? "" : path;
}

bool isOrLiesIn(std::string_view path, std::string_view own) {
    return path.starts_with(own) && (path.size() == own.size() || path[own.size()] == '/');
}

// Whether the path, or the same path set aside as damaged, names or lies in what the program keeps.
bool isOwnNormalized(std::string_view path) {
    std::string_view unmarked = path;
    if (const std::size_t mark = path.find(kSetAsideMark); mark != std::string_view::npos) {
        unmarked = path.substr(0, mark);
    }
    const std::string_view top = unmarked.substr(0, unmarked.find('/'));
    return top.ends_with(kIdentitySuffix) ||
           std::ranges::any_of(kOwn, [unmarked](const Own& own) { return isOrLiesIn(unmarked, own.path); });
}

}  // namespace

bool isOwnPath(std::string_view relative) {
    const std::filesystem::path path = std::filesystem::path(folded(relative)).lexically_normal();
    return isOwnNormalized(normalized(relative)) ||
           std::ranges::any_of(path, [](const std::filesystem::path& step) { return isHalfDoneStep(step.native()); });
}

bool holdsOwnPath(std::string_view relative) {
    const std::string path = normalized(relative);
    return isOwnPath(relative) || path.empty() || path.starts_with("../") || path == ".." ||
           std::ranges::any_of(kOwn, [&path](const Own& own) { return isOrLiesIn(own.path, path); });
}

bool isHalfDoneStep(std::string_view step) {
    const std::string name = folded(step);
    return isStagingFolderName(name) || isTemporaryName(name);
}

bool isUnpackLockName(std::string_view name) {
    return folded(name) == kUnpackLockFile;
}

}  // namespace morva
