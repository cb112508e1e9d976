// The core, its four managers and the counter as scripts see them.

#include "Tavrin/core/Baal.h"
#include "Tavrin/core/CompMgr.h"
#include "Tavrin/core/CoreStrategy.h"
#include "Tavrin/core/Counter.h"
#include "Tavrin/core/ModuleMgr.h"
#include "Tavrin/core/Processor.h"
#include "platform/lua/Binding.h"

namespace Tavrin {

void Baal::RegisterLua() {
    lua::Table("Tavrin")
        .Class<Baal>("Baal")
        .Constructor<>()
        .Function("GetInstance", &Baal::GetInstance)
        .Method("GetCompMgr", [](const Baal& core) { return std::weak_ptr(core.GetCompMgr()); })
        .Method("Vibrate", &Baal::Vibrate)
        .Method("IsPackLocaleAssets", &Baal::IsPackLocaleAssets)
        .Method("IsDebugMode", &Baal::IsDebugMode)
        .Method("GetMorva2dVersion", &Baal::GetMorva2dVersion)
        .Method("GetMD5", &Baal::GetMD5)
        .Method("setTurnRotation", &Baal::setTurnRotation);
}

void Processor::RegisterLua() {
    lua::Table("Tavrin")
        .Class<Processor>("Processor")
        .Constructor<>()
        .Method("AddProcessorModule", &Processor::AddProcessorModule)
        .Method("RemoveProcessorModule", &Processor::RemoveProcessorModule);
}

std::weak_ptr<CompMgr> CompMgr::GetCompMgrForLua() {
    return Baal::GetInstance()->GetCompMgr();
}

void CompMgr::RegisterLua() {
    lua::Table("Tavrin")
        .Function("GetCompMgr", &GetCompMgrForLua)
        .Class<CompMgr>("CompMgr")
        .Constructor<>()
        .Method("IsContain", &CompMgr::IsContain);
}

std::weak_ptr<ModuleMgr> ModuleMgr::GetModuleMgrForLua() {
    return Baal::GetInstance()->GetModuleMgr();
}

void ModuleMgr::RegisterLua() {
    lua::Table("Tavrin")
        .Function("GetModuleMgr", &GetModuleMgrForLua)
        .Class<ModuleMgr>("ModuleMgr")
        .Constructor<>()
        .Method("RegisterCallback", &ModuleMgr::RegisterCallbackFromLua);
}

std::weak_ptr<CoreStrategy> CoreStrategy::GetCoreForLua() {
    return Baal::GetInstance()->GetCoreStrategy();
}

void CoreStrategy::RegisterLua() {
    lua::Table("Tavrin")
        .Function("GetCore", &GetCoreForLua)
        .Class<CoreStrategy>("CoreStrategy")
        .Factory(
            [] { return std::make_shared<CoreStrategy>(std::make_shared<CompMgr>(), std::make_shared<ModuleMgr>()); })
        .Method("AddSceneModules", &CoreStrategy::AddSceneModules)
        .Method("ChangeScene", &CoreStrategy::ChangeScene)
        .Method("GetCurrentSceneId", &CoreStrategy::GetCurrentSceneId)
        .Method("GetPreviousSceneId", &CoreStrategy::GetPreviousSceneId);
}

void Counter::RegisterLua() {
    lua::Table("Tavrin")
        .Class<Counter>("Counter")
        .Constructor<>()
        .Method("SendCounter", &Counter::SendCounter)
        .Method("SendEvent", &Counter::SendEvent);
}

}  // namespace Tavrin
