#include "platform/engine/OwnPaths.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>

#include "platform/engine/FileUtils.h"
#include "platform/engine/Zip.h"

namespace morva {
namespace {

// At the top of the writable folder. The device's identity has a prefix by environment.
constexpr std::array<std::string_view, 12> kOwnNames{
    "install.key",  "UserValues.json",       "LocalVersion.json", "LocalVersionBase.json",
    "Version.json", "CheckVersionFile.json", "checkList",         "checkListBase",
    "sql",          "userdata.db",           "accounts.json",     kUnpackLockFile};
constexpr std::string_view kIdentitySuffix = "DeviceUniqueID.json";
constexpr std::string_view kSetAsideMark = ".damaged";

bool isOwnTopName(std::string_view name) {
    if (const std::size_t mark = name.find(kSetAsideMark); mark != std::string_view::npos) {
        name = name.substr(0, mark);
    }
    return name.ends_with(kIdentitySuffix) || std::ranges::find(kOwnNames, name) != kOwnNames.end();
}

}  // namespace

bool isOwnPath(std::string_view relative) {
    const std::filesystem::path path = std::filesystem::path(relative).lexically_normal();
    const auto isHalfDone = [](const std::filesystem::path& step) {
        return isStagingFolderName(step.native()) || isTemporaryName(step.native());
    };
    return (path.begin() != path.end() && isOwnTopName(path.begin()->native())) ||
           std::ranges::any_of(path, isHalfDone);
}

}  // namespace morva
