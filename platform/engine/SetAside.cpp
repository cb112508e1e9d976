/*
 * Renames a file that could not be read to a free name beside it, logging the cause first. If
 * "a.json.damaged" is taken, "a.json" becomes "a.json.damaged.2".
 */
#include "platform/engine/SetAside.h"

#include <filesystem>

#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"

namespace morva {
namespace {

constexpr char kSuffix[] = ".damaged";

bool isFree(const std::string& path) {
    std::error_code error;
    // The link itself is looked at, so a dangling one counts as taken, and so does a path whose
    // state cannot be told.
    return std::filesystem::symlink_status(path, error).type() == std::filesystem::file_type::not_found;
}

}  // namespace

std::string setAsideName(const std::string& path) {
    std::string name = path + kSuffix;
    for (int number = 2; !isFree(name); ++number) {
        name = path + kSuffix + "." + std::to_string(number);
    }
    return name;
}

bool setAside(const std::string& path, const std::string& cause) {
    const std::string name = setAsideName(path);
    log("cannot read %s: %s; it is set aside as %s", path.c_str(), cause.c_str(), name.c_str());
    return FileUtils::getInstance()->renameFile(path, name);
}

}  // namespace morva
