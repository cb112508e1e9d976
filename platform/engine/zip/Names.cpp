/*
 * Judges paths and names by their text: where an unpack stages, which names the program keeps, and
 * which strings pass as staged names or staging folders. Comparisons with the writable folder rely
 * on folderPath giving one spelling, so a folder passed in must already have that form. The
 * writable path is asked for anew at each call, and an empty one matches no folder.
 */
#include "platform/engine/zip/Names.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <string>

#include "platform/engine/FileUtils.h"
#include "platform/engine/OwnPaths.h"
#include "platform/engine/Zip.h"

namespace morva::unzip {
namespace {

namespace fs = std::filesystem;

// Of a staged file's name, which is the number of its entry.
constexpr std::size_t kLongestStagedName = 20;

bool isWithin(const fs::path& path, const fs::path& folder) {
    // Compares whole steps: "/data/app" is "../app" from "/data/ap", so outside. A folder lies
    // within itself, as ".".
    const fs::path relative = path.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

fs::path folderPath(const fs::path& folder) {
    fs::path path = fs::absolute(folder).lexically_normal();
    // "/data/files/" ends in an empty filename, and its parent path is "/data/files"; a bare root
    // keeps its slash.
    if (!path.has_filename() && path != path.root_path()) {
        path = path.parent_path();
    }
    return path;
}

fs::path stagingPlace(const fs::path& destination) {
    const std::string writable = FileUtils::getInstance()->getWritablePath();
    if (writable.empty()) {
        return destination;
    }
    const fs::path root = folderPath(writable);
    return isWithin(destination, root) ? root : destination;
}

bool isWritableFolder(const fs::path& folder) {
    const std::string writable = FileUtils::getInstance()->getWritablePath();
    return !writable.empty() && folderPath(writable) == folder;
}

bool isKeptName(const fs::path& place, std::string_view relative) {
    if (isWritableFolder(place)) {
        return isOwnPath(relative);
    }
    const fs::path path = fs::path(relative).lexically_normal();
    // Only the first step counts, after "a/../b" has become "b"; an empty path has none to
    // dereference.
    return path.begin() != path.end() && isUnpackLockName(path.begin()->native());
}

bool isRecordName(const fs::path& place, std::string_view relative) {
    const fs::path path = fs::path(relative).lexically_normal();
    return isWritableFolder(place) && isOwnPath(relative) && path.begin() != path.end() &&
           !isUnpackLockName(path.begin()->native());
}

bool blocksKeptName(const fs::path& place, std::string_view relative) {
    return isWritableFolder(place) && holdsOwnPath(relative);
}

bool hasReservedStep(const fs::path& name) {
    return std::ranges::any_of(name, [](const fs::path& step) { return isHalfDoneStep(step.native()); });
}

bool isPlainInside(std::string_view relative) {
    return staysInsideFolder(relative) && !hasReservedStep(relative);
}

bool isStagedName(std::string_view name) {
    // An empty name would pass all_of, so it is refused first.
    return !name.empty() && name.size() <= kLongestStagedName &&
           std::ranges::all_of(name, [](unsigned char each) { return std::isdigit(each) != 0; });
}

}  // namespace morva::unzip

namespace morva {

bool isStagingFolderName(std::string_view name) {
    constexpr std::string_view pattern = unzip::kStagingPattern;
    const std::size_t prefix = pattern.find('X');
    // Equal sizes are checked first, which keeps substr in range. The prefix is 7 characters, so
    // ".unzip-a1B2c3" matches.
    return name.size() == pattern.size() && name.substr(0, prefix) == pattern.substr(0, prefix) &&
           std::ranges::all_of(name.substr(prefix), [](unsigned char each) { return std::isalnum(each) != 0; });
}

}  // namespace morva
