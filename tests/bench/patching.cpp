// An update of 20 and of 200 archives from the loopback CDN. The larger should cost about ten times the smaller. A
// start whose record files hold 20,000 modules that the server no longer lists, against one whose files hold none. A
// start with one module of 12,001 files that is up to date, with the sizes of its files compared and without. The
// server's list of 1,100,000 archives, 67 MB, loaded and followed by an update that downloads nothing: the peak of the
// process's memory, "peak_MiB", is its figure. An update whose files all move to another folder, of 5,000 and of 20,000
// files: the larger should cost about four times the smaller. And the frames while a module of 12,001 and of 40,001
// files installs: the longest should be a few of the others.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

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

bool Update(Tavrin::DownloadMgr& manager, const std::string& site, const std::vector<std::string>& names) {
    std::string failure;
    manager.UpdateVersion(
        site, names, [&](auto, const std::string& text) { failure = text; }, 0);
    while (!manager.IsFinish() && failure.empty()) {
        morva::Director::getInstance().runFrame();
    }
    return failure.empty();
}

// The installed module is up to date; each stale one has its two records, as after a server has withdrawn it.
void StartWithStaleRecords(benchmark::State& state) {
    desktop::HttpServer server;
    Cdn cdn(server);
    cdn.PublishModule(Cdn::Shelf::Scenes, "lobby", {{"lobby/picture", std::string(kFileBytes, 'x')}});
    const test::TempFolder folder;
    morva::FileUtils::getInstance()->setWritablePath(folder.Path());
    folder.Write("Version.json", cdn.VersionList(Cdn::Shelf::Scenes));
    std::optional<Tavrin::DownloadMgr> manager(std::in_place);
    manager->LoadVersionData();
    if (!Update(*manager, cdn.SiteUrl(0), {"lobby.zip"})) {
        state.SkipWithError("cannot install the module");
        return;
    }
    std::string records = folder.Read("LocalVersion.json");
    records.pop_back();
    for (int number = 0; number < state.range(); ++number) {
        records += ",\"/stale" + std::to_string(number) + ".zip\":\"0123456789abcdef0123456789abcdef\"";
    }
    records += '}';
    for (auto _ : state) {
        state.PauseTiming();
        folder.Write("LocalVersion.json", records);
        folder.Write("checkList/checkList.json", records);
        manager.emplace();
        manager->LoadVersionData();
        state.ResumeTiming();
        if (!Update(*manager, cdn.SiteUrl(0), {"lobby.zip"})) {
            state.SkipWithError("cannot start");
            break;
        }
    }
    manager.reset();
    server.Stop();
}

BENCHMARK(StartWithStaleRecords)->Arg(0)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The second argument is 1 when the sizes are compared: without their record, as for a module that an earlier version
// installed, they are not.
void StartWithLargeModule(benchmark::State& state) {
    desktop::HttpServer server;
    Cdn cdn(server);
    desktop::ZipEntries files;
    for (int number = 0; number < state.range(0); ++number) {
        files.emplace_back("lobby/" + std::to_string(number), std::to_string(number));
    }
    cdn.PublishModule(Cdn::Shelf::Scenes, "lobby", std::move(files));
    const test::TempFolder folder;
    morva::FileUtils::getInstance()->setWritablePath(folder.Path());
    folder.Write("Version.json", cdn.VersionList(Cdn::Shelf::Scenes));
    std::optional<Tavrin::DownloadMgr> manager(std::in_place);
    manager->LoadVersionData();
    if (!Update(*manager, cdn.SiteUrl(0), {"lobby.zip"})) {
        state.SkipWithError("cannot install the module");
        return;
    }
    if (state.range(1) == 0) {
        std::filesystem::remove(folder.Path("checkList/lobby_sizes.json"));
    }
    for (auto _ : state) {
        state.PauseTiming();
        manager.emplace();
        manager->LoadVersionData();
        state.ResumeTiming();
        if (!Update(*manager, cdn.SiteUrl(0), {"lobby.zip"})) {
            state.SkipWithError("cannot start");
            break;
        }
    }
    manager.reset();
    server.Stop();
}

void LoadLargeVersionList(benchmark::State& state) {
    constexpr double kKilobytesPerMebibyte = 1024;
    // As the scripts hand it over.
    std::optional<std::string> list = "{";
    for (int number = 0; number < state.range(); ++number) {
        *list += (number == 0 ? "\"/scene/module" : ",\"/scene/module") + std::to_string(number) +
                 ".zip\":\"0123456789abcdef0123456789abcdef\"";
    }
    *list += '}';
    for (auto _ : state) {
        const test::TempFolder folder;
        morva::FileUtils::getInstance()->setWritablePath(folder.Path());
        Tavrin::DownloadMgr manager;
        if (!manager.LoadVersionData(list) || !Update(manager, "http://127.0.0.1/", {})) {
            state.SkipWithError("cannot load the list");
            break;
        }
    }
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    state.counters["list_MiB"] = static_cast<double>(list->size()) / kKilobytesPerMebibyte / kKilobytesPerMebibyte;
    state.counters["peak_MiB"] = static_cast<double>(usage.ru_maxrss) / kKilobytesPerMebibyte;
}

BENCHMARK(LoadLargeVersionList)->Arg(1'100'000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK(StartWithLargeModule)->Args({12001, 0})->Args({12001, 1})->Unit(benchmark::kMillisecond)->UseRealTime();

desktop::ZipEntries FilesIn(const std::string& folder, std::int64_t count) {
    desktop::ZipEntries files;
    for (std::int64_t number = 0; number < count; ++number) {
        files.emplace_back(folder + std::to_string(number), std::to_string(number));
    }
    return files;
}

// Each iteration installs the module with its files in one folder, untimed, and then times the update that moves them
// all to another, which removes every file of the old copy.
void ReplaceMovedModule(benchmark::State& state) {
    desktop::HttpServer server;
    Cdn cdn(server);
    for (auto _ : state) {
        state.PauseTiming();
        const test::TempFolder folder;
        morva::FileUtils::getInstance()->setWritablePath(folder.Path());
        cdn.PublishModule(Cdn::Shelf::Scenes, "lobby", FilesIn("lobby/before/", state.range()));
        folder.Write("Version.json", cdn.VersionList(Cdn::Shelf::Scenes));
        std::optional<Tavrin::DownloadMgr> manager(std::in_place);
        manager->LoadVersionData();
        const bool isInstalled = Update(*manager, cdn.SiteUrl(0), {"lobby.zip"});
        cdn.PublishModule(Cdn::Shelf::Scenes, "lobby", FilesIn("lobby/after/", state.range()));
        folder.Write("Version.json", cdn.VersionList(Cdn::Shelf::Scenes));
        manager.emplace();
        manager->LoadVersionData();
        state.ResumeTiming();
        if (!isInstalled || !Update(*manager, cdn.SiteUrl(0), {"lobby.zip"}) ||
            std::filesystem::exists(folder.Path("lobby/before/0"))) {
            state.SkipWithError("cannot replace the module");
            break;
        }
        state.PauseTiming();
        manager.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range());
    server.Stop();
}

BENCHMARK(ReplaceMovedModule)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The frames from the first download to the end of the update, as a host runs them: the longest, the median and how
// many, in milliseconds.
void FramesDuringALargeInstall(benchmark::State& state) {
    desktop::HttpServer server;
    Cdn cdn(server);
    cdn.PublishModule(Cdn::Shelf::Scenes, "lobby", FilesIn("lobby/", state.range()));
    std::vector<double> frames;
    for (auto _ : state) {
        const test::TempFolder folder;
        morva::FileUtils::getInstance()->setWritablePath(folder.Path());
        folder.Write("Version.json", cdn.VersionList(Cdn::Shelf::Scenes));
        Tavrin::DownloadMgr manager;
        manager.LoadVersionData();
        std::string failure;
        manager.UpdateVersion(
            cdn.SiteUrl(0), {"lobby.zip"}, [&](auto, const std::string& text) { failure = text; }, 0);
        frames.clear();
        while (!manager.IsFinish() && failure.empty()) {
            const auto start = std::chrono::steady_clock::now();
            morva::Director::getInstance().runFrame();
            frames.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        if (!failure.empty() || frames.empty()) {
            state.SkipWithError(failure.c_str());
            break;
        }
    }
    if (!frames.empty()) {
        std::ranges::sort(frames);
        state.counters["longest_ms"] = frames.back();
        state.counters["median_ms"] = frames[frames.size() / 2];
        state.counters["frames"] = static_cast<double>(frames.size());
    }
    server.Stop();
}

BENCHMARK(FramesDuringALargeInstall)
    ->Arg(12001)
    ->Arg(40001)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace
