#include "tests/support/SpoiledUpdate.h"

#include <filesystem>

#include "desktop/servers/ZipArchive.h"

namespace test {

using Fault = desktop::HttpServer::Fault;

std::vector<SpoiledStep> SpoiledSteps(const std::string& checkFolder, const std::string& versionFile) {
    return {
        {"404", {{.status = 404}}, true},
        {"dropped", {{.fault = Fault::Drop}}, true},
        {"cut", {{.body = "abcdef", .fault = Fault::Truncate}}, true},
        {"corrupt", {{.body = desktop::MakeZip({{"ui/new.png", "forged"}})}}, true},
        {"ui.zip.tmp", {}, true},
        {"ui.zip", {}, true},
        {"ui/new.png", {}, false},
        {checkFolder + "/ui.json", {}, false},
        {checkFolder + "/ui_folder.json", {}, false},
        {checkFolder + "/checkList.json", {}, false},
        {versionFile, {}, false},
    };
}

void PutObstacle(const TempFolder& disk, const std::string& name) {
    std::filesystem::remove(disk.Path(name));
    disk.Write(name + "/obstacle", "");
    disk.Write(name + "_/obstacle", "");
}

}  // namespace test
