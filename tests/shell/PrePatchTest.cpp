/*
 * Runs the pre-patch road from end to end: a launch with patching switched on fetches the base
 * archives, runs the main script that came with them, and that script downloads the content of a
 * scene. The helper launches once and answers which archives were requested. Since all launches of
 * a test share one writable folder, its answer shows what the next launch still finds good and
 * what it fetches again.
 */
#include <gmock/gmock.h>

#include "Tavrin/core/Baal.h"
#include "shell/ShellApplication.h"
#include "tests/support/FrameworkTest.h"

namespace Pelmora {
namespace {

using desktop::Cdn;
using Shelf = Cdn::Shelf;
using testing::ElementsAre;
using testing::IsEmpty;

// It exists only on the server, and downloads a scene's content.
constexpr char kPatchedMain[] = R"(
    local patcher = Tavrin.GetPatchMgr()
    patcher:LoadVersionData()
    patcher:setCDNPathForDownload(Tavrin.GetEnvironment():GetSetting():GetTagData('patch'))
    patcher:AddSceneRequireDataList{{sceneId = 3, files = {'hall.zip'}}}
    patcher:DownloadSceneData(3, {OnProgress = function() end, OnResult = function(_, _, ok) downloaded = ok end})
)";

// Makes each launch's application a local of the helper, so that nothing but the files in the
// writable folder is carried over by it.
class PrePatchTest : public test::FrameworkTest {
protected:
    Cdn& Server() { return Outside().cdn; }

    // Answers the paths of the archives that it fetched.
    std::vector<std::string> Launch() {
        Http().ClearRequests();
        // A true left by the launch before would end the wait below at once.
        Run("downloaded = nil");
        // Written anew each time, so that the script compares with the scenes that the server
        // publishes now.
        WritableFolder().Write("Version.json", Server().VersionList(Shelf::Scenes));
        {
            // The block destroys the application before the requests are read.
            ShellApplication application;
            application.applicationDidFinishLaunching();
            EXPECT_FALSE(Tavrin::Baal::GetInstance()->IsInitialized());
            EXPECT_TRUE(StepWhileWaiting([] { return lua::Global("downloaded").As<bool>(); }));
            EXPECT_FALSE(Tavrin::Baal::GetInstance()->IsPackLocaleAssets());
        }
        std::vector<std::string> archives;
        for (const auto& request : Http().Requests()) {
            if (request.Path().ends_with(".zip")) {
                archives.push_back(request.Path());
            }
        }
        return archives;
    }
};

TEST_F(PrePatchTest, ThreeLaunchesFetchOnlyWhatHasChanged) {
    WriteResource("TavrinLua/ps.file", R"({"PREPATCH_ENABLE": 1, "CDN_SITE": "stand-in"})");
    desktop::ServePackedContent(Server(), Outside().settings);
    Server().PublishModule(Shelf::Base, "scripts", {{"TavrinLua/main.lua", kPatchedMain}});
    Server().PublishModule(Shelf::Base, "art", {{"art/old.png", "old"}});
    Server().PublishModule(Shelf::Base, "extra", {{"extra.txt", "extra"}});
    Server().PublishModule(Shelf::Scenes, "hall", {{"hall.txt", "hall"}});
    // The first site answers these three with a body that is no archive, yet the first launch must
    // still end with the right files.
    for (const char* name : {"scripts.zip", "art.zip", "extra.zip"}) {
        Http().Answer(Cdn::SitePath(0) + Server().EntryOf(Shelf::Base, name), {.body = "corrupt"});
    }
    EXPECT_THAT(Launch(), testing::SizeIs(1 + 3 + 1));
    const auto& folder = WritableFolder();
    EXPECT_EQ(folder.Read("art/old.png") + folder.Read("extra.txt") + folder.Read("hall.txt"), "oldextrahall");

    // Nothing has changed on the server, so not one archive is requested.
    EXPECT_THAT(Launch(), IsEmpty());

    // The module now holds another file and a second module is gone. Only art.zip is fetched, and
    // the files that no module names any longer, art/old.png and extra.txt, must disappear.
    Server().PublishModule(Shelf::Base, "art", {{"art/new.png", "new"}});
    Server().Withdraw(Shelf::Base, "extra.zip");
    EXPECT_THAT(Launch(), ElementsAre(Cdn::SitePath(0) + Server().EntryOf(Shelf::Base, "art.zip")));
    EXPECT_EQ(folder.Read("art/new.png"), "new");
    EXPECT_FALSE(folder.Has("art/old.png") || folder.Has("extra.txt"));
}

}  // namespace
}  // namespace Pelmora
