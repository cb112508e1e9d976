#include "platform/engine/OwnPaths.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>

#include "platform/engine/FileUtils.h"
#include "platform/engine/Zip.h"

namespace morva {
namespace {

// At the top of the writable folder, in lower case. The device's identity has a prefix by environment.
constexpr std::array<std::string_view, 12> kOwnNames{
    "install.key",  "uservalues.json",       "localversion.json", "localversionbase.json",
    "version.json", "checkversionfile.json", "checklist",         "checklistbase",
    "sql",          "userdata.db",           "accounts.json",     kUnpackLockFile};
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

bool isOwnTopName(std::string_view name) {
    if (const std::size_t mark = name.find(kSetAsideMark); mark != std::string_view::npos) {
        name = name.substr(0, mark);
    }
    return name.ends_with(kIdentitySuffix) || std::ranges::find(kOwnNames, name) != kOwnNames.end();
}

}  // namespace

bool isOwnPath(std::string_view relative) {
    const std::filesystem::path path = std::filesystem::path(folded(relative)).lexically_normal();
    return (path.begin() != path.end() && isOwnTopName(path.begin()->native())) ||
           std::ranges::any_of(path, [](const std::filesystem::path& step) { return isHalfDoneStep(step.native()); });
}

bool isHalfDoneStep(std::string_view step) {
    const std::string name = folded(step);
    return isStagingFolderName(name) || isTemporaryName(name);
}

bool isUnpackLockName(std::string_view name) {
    return folded(name) == kUnpackLockFile;
}

}  // namespace morva
