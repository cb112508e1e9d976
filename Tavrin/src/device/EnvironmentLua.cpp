/*
 * Registers the environment component and its settings class with Lua under the Tavrin table.
 * Scripts find the component with GetEnvironment and reach its settings through GetSetting, which
 * returns a weak handle, so a script that keeps it does not keep the component alive.
 */
#include "Tavrin/core/FindComp.h"
#include "Tavrin/device/Environment.h"
#include "platform/lua/Binding.h"

namespace Tavrin {
namespace {

// A handle that lives as long as the component that holds the settings.
std::weak_ptr<SettingXML> GetSettingForLua(const std::shared_ptr<Environment>& environment) {
    // The aliasing constructor points at the setting but shares ownership with the environment, so
    // the weak handle expires with the component. A null environment is not dereferenced and gives
    // a null handle.
    return std::shared_ptr<SettingXML>(environment, environment ? environment->GetSetting() : nullptr);
}

}  // namespace

void Environment::RegisterLua() {
    lua::Table("Tavrin")
        .Function("GetEnvironment", &FindComp<Environment>)
        .Class<Environment>("Environment")
        .Method("ReloadEnvironment", &Environment::ReloadEnvironment)
        .Method("ReloadSetting", &Environment::ReloadSetting)
        .Method("SetEnvironment", &Environment::SetEnvironment)
        .Method("GetEnvironmentTag", &Environment::GetEnvironmentTag)
        .Method("GetSetting", &GetSettingForLua)
        .Method("IsProgram", &Environment::IsProgram)
        .Method("IsDelvelop", &Environment::IsDelvelop)
        .Method("IsTesting", &Environment::IsTesting)
        .Method("IsProduction", &Environment::IsProduction)
        .Method("IsIOSTesting", &Environment::IsIOSTesting)
        .Method("IsCloudTesting", &Environment::IsCloudTesting);

    lua::Table("Tavrin")
        .Class<SettingXML>("SettingXML")
        .Method("GetTagData", &SettingXML::GetTagData)
        .Method("GetDefaultSetting", &SettingXML::getDefaultSetting);
}

}  // namespace Tavrin
