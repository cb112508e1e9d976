#include "platform/engine/OwnPaths.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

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

// A relative path in lower case, as lexically_normal makes it but without its trailing slash ("" for the folder
// itself), and whether one of its steps is named as a staging folder or a temporary. Split by hand, since a start
// asks it of every path of every module's check file.
struct Normalized {
    std::string path;
    bool hasHalfDoneStep = false;
};
Normalized normalized(std::string_view relative) {
    const std::string lower = folded(relative);
    const std::string_view whole = lower;
    const bool isAbsolute = whole.starts_with('/');
    std::vector<std::string_view> steps;
    for (std::size_t at = 0; at <= whole.size();) {
        const std::size_t end = std::min(whole.find('/', at), whole.size());
        const std::string_view step = whole.substr(at, end - at);
        at = end + 1;
        if (step.empty() || step == ".") {
            continue;
        }
        if (step != "..") {
            steps.push_back(step);
        } else if (!steps.empty() && steps.back() != "..") {
            steps.pop_back();
        } else if (!isAbsolute) {
            steps.push_back(step);  // what lies above the folder, which the root has not
        }
    }
    Normalized made;
    made.path.reserve(whole.size());
    for (const std::string_view step : steps) {
        if (!made.path.empty() || isAbsolute) {
            made.path += '/';
        }
        made.path += step;
        made.hasHalfDoneStep |= isStagingFolderName(step) || isTemporaryName(step);
    }
    return made;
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
    const Normalized path = normalized(relative);
    return path.hasHalfDoneStep || isOwnNormalized(path.path);
}

bool holdsOwnPath(std::string_view relative) {
    const Normalized normal = normalized(relative);
    const std::string& path = normal.path;
    return normal.hasHalfDoneStep || isOwnNormalized(path) || path.empty() || path.starts_with("../") || path == ".." ||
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
