#include "Tavrin/core/FindComp.h"
#include "Tavrin/patch/PatchMgr.h"
#include "platform/lua/Binding.h"

namespace Tavrin {
namespace {

// Calls whatever function the table holds under the name at that time.
auto MethodOf(const lua::Ref& table, const char* name) {
    return [table, name](auto... arguments) { table.CallMethodIfPresent(name, arguments...); };
}

// Both or neither.
PatchMgr::SceneCallbacks ReadSceneCallbacks(const lua::Ref& table) {
    if (!table["OnResult"].IsFunction() || !table["OnProgress"].IsFunction()) {
        return {};
    }
    return {MethodOf(table, "OnResult"), MethodOf(table, "OnProgress")};
}

// The table needs an "OnResult", although a check answers under another name.
PatchMgr::CheckCallback ReadCheckCallback(const lua::Ref& table, const char* name) {
    return table.IsTable() && table["OnResult"].IsFunction() ? PatchMgr::CheckCallback(MethodOf(table, name)) : nullptr;
}

bool CheckVersion(PatchMgr& patcher, const lua::Ref& callbacks) {
    return patcher.CheckVersion(ReadCheckCallback(callbacks, "OnVersionResoult"));
}

bool CheckPlatformStatus(PatchMgr& patcher, const lua::Ref& callbacks) {
    return patcher.CheckPlatformStatus(ReadCheckCallback(callbacks, "OnPlatformResoult"));
}

void SetDownloadCB(PatchMgr& patcher, const lua::Ref& table) {
    if (auto callbacks = ReadSceneCallbacks(table); callbacks.onResult) {
        patcher.SetDownloadCB(std::move(callbacks));
    }
}

bool DownloadSceneData(PatchMgr& patcher, int sceneId, const lua::Ref& callbacks) {
    return patcher.DownloadSceneData(sceneId, ReadSceneCallbacks(callbacks));
}

void SetTestMode(PatchMgr& patcher, const lua::Ref& mode) {
    if (!mode.IsNil()) {
        patcher.SetTestMode(mode["IS_TEST"].Or(false), mode["URL"].Or(std::string()));
    }
}

// From {{sceneId = 3, files = {"a.zip", ...}}, ...}.
void AddSceneRequireDataList(PatchMgr& patcher, const lua::Ref& scenes) {
    for (int position = 1; position <= scenes.Length(); ++position) {
        const lua::Ref scene = scenes[position];
        const lua::Ref files = scene["files"];
        for (int file = 1; file <= files.Length(); ++file) {
            patcher.AddSceneRequireDataForPesnok(scene["sceneId"].As<int>(), files[file].As<std::string>());
        }
    }
}

void PrepareDownloadNewApp(PatchMgr& patcher, const lua::Ref& callbacks) {
    patcher.PrepareDownloadNewApp(MethodOf(callbacks, "OnProgressDownloadApk"),
                                  MethodOf(callbacks, "OnApkInstallCancel"));
}

}  // namespace

void PatchMgr::RegisterLua() {
    lua::Table("Tavrin")
        .Function("GetPatchMgr", &FindComp<PatchMgr>)
        .Class<PatchMgr>("PatchMgr")
        .Method("IsFinish", &PatchMgr::IsFinish)
        .Method("IsSuccess", &PatchMgr::IsSuccess)
        .Method("IsExistGameData", &PatchMgr::IsDownloadBefore)
        .Method("IsDownloadBefore", &PatchMgr::IsDownloadBefore)
        .Method("CheckVersion", &Tavrin::CheckVersion)
        .Method("CheckPlatformStatus", &Tavrin::CheckPlatformStatus)
        .Method("CheckSceneVersionData", &PatchMgr::CheckSceneVersionData)
        .Method("ClearCallback", &PatchMgr::ClearCallback)
        .Method("ClearAllRequireData", &PatchMgr::ClearAllRequireData)
        .Method("GetPercentage", &PatchMgr::GetPercentage)
        .Method("GetFailReason", &PatchMgr::GetFailReason)
        .Method("GetCurrentDonwloadSceneId", &PatchMgr::GetCurrentDonwloadSceneId)
        .Method("SetDownloadCB", &Tavrin::SetDownloadCB)
        .Method("StopCheckSceneData", &PatchMgr::StopCheckSceneData)
        .Method("DownloadSceneData", &Tavrin::DownloadSceneData)
        .Method("AddSceneRequireData", &PatchMgr::AddSceneRequireData)
        .Method("SetTestMode", &Tavrin::SetTestMode)
        .Method("AddSceneRequireDataList", &AddSceneRequireDataList)
        .Method("setCDNPathForDownload", &PatchMgr::setCDNPathForDownload)
        .Method("PrepareDownloadNewApp", &Tavrin::PrepareDownloadNewApp)
        .Method("SetPatchRetryLimit", &PatchMgr::SetPatchRetryLimit)
        .Method("LoadVersionData", &PatchMgr::LoadVersionData);
}

}  // namespace Tavrin
