/*
 * Lists ways an update can fail and sets up those that need a blocked path. A row carries a faulty
 * answer, a damaged archive or neither; one with neither names the path to block.
 */
#include "tests/support/SpoiledUpdate.h"

#include <filesystem>

#include "tests/support/FailingReads.h"
#include "tests/support/ZipArchive.h"

namespace test {

using Fault = desktop::HttpServer::Fault;

namespace {

// The check file comes first, so that the entry that fails is a later one.
std::string NewVersion() {
    return MakeZip({{"ui.json", R"({"ui/new.png":""})"}, {"ui/new.png", kStoredAsItIs}});
}

}  // namespace

std::vector<SpoiledStep> SpoiledSteps(const std::string& checkFolder, const std::string& versionFile) {
    // Without its last byte, the archive's end record is incomplete.
    return {
        {"404", {{.status = 404}}, true},
        {"dropped", {{.fault = Fault::Drop}}, true},
        {"cut", {{.body = "abcdef", .fault = Fault::Truncate}}, true},
        {"corrupt", {{.body = MakeZip({{"ui/new.png", "forged"}})}}, true},
        {kStoredAsItIs, {}, true, WithBadChecksum(NewVersion(), kStoredAsItIs)},
        {"cut short", {}, true, NewVersion().substr(0, NewVersion().size() - 1)},
        {"ui/new.png", {}, true},
        {checkFolder + "/ui.json", {}, false},
        {checkFolder + "/ui_folder.json", {}, false},
        {checkFolder + "/checkList.json", {}, false},
        {versionFile, {}, false},
    };
}

void PutObstacle(const TempFolder& disk, const std::string& name) {
    // The file has to go first, since no folder can be created at a path that a file holds. The
    // file inside keeps each folder from being removed as an empty one.
    std::filesystem::remove(disk.Path(name));
    disk.Write(name + "/obstacle", "");
    disk.Write(name + "_/obstacle", "");
    FailReadsWhileItStands(disk.Path(name));
}

}  // namespace test
