// An update of 20 and of 200 archives from the loopback CDN. The larger should cost about ten times the smaller.

#include <benchmark/benchmark.h>

#include "Tavrin/patch/DownloadMgr.h"
#include "desktop/servers/Cdn.h"
#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "tests/support/TempFolder.h"

namespace {

using desktop::Cdn;

constexpr std::size_t kFileBytes = 16 * 1024;

void InstallArchives(benchmark::State& state) {
    desktop::HttpServer server;
    Cdn cdn(server);
    std::vector<std::string> names;
    for (int number = 0; number < state.range(); ++number) {
        const std::string module = "module" + std::to_string(number);
        cdn.PublishModule(Cdn::Shelf::Scenes, module, {{module + "/picture", std::string(kFileBytes, 'x')}});
        names.push_back(module + ".zip");
    }
    for (auto _ : state) {
        const test::TempFolder folder;
        morva::FileUtils::getInstance()->setWritablePath(folder.Path());
        folder.Write("Version.json", cdn.VersionList(Cdn::Shelf::Scenes));
        Tavrin::DownloadMgr manager;
        manager.LoadVersionData();
        std::string failure;
        manager.UpdateVersion(
            cdn.SiteUrl(0), names, [&](auto, const std::string& text) { failure = text; }, 0);
        while (!manager.IsFinish() && failure.empty()) {
            morva::Director::getInstance().runFrame();
        }
        if (!failure.empty()) {
            state.SkipWithError(failure.c_str());
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range());
    server.Stop();
}

BENCHMARK(InstallArchives)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
