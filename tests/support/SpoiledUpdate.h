#pragma once

#include <optional>
#include <string>
#include <vector>

#include "desktop/servers/HttpServer.h"
#include "tests/support/TempFolder.h"

namespace test {

// One way in which an update of the module "ui" can fail. Its new version brings "ui/new.png", holding the name, and
// the old one "ui/old.png".
struct SpoiledStep {
    std::string name;  // of a file in whose place a folder stands, unless the archive is answered or published
    std::optional<desktop::HttpServer::Response> answer;
    bool keepsOldCopy;  // whole, and none of the new one; or else the new one may be in place, though not recorded
    std::optional<std::string> archive = {};  // published, with its own code, as the new version
};

// Each download and each file step of such an update, whose download is "ui.zip" and whose records are kept in these.
std::vector<SpoiledStep> SpoiledSteps(const std::string& checkFolder, const std::string& versionFile);

// A folder in the file's place, and one where it would be renamed to. A record list would set a folder aside, so reads
// of the path fail too while a folder stands there.
void PutObstacle(const TempFolder& disk, const std::string& name);

}  // namespace test
