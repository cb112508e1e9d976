#include "Tavrin/core/CompFactory.h"

#include "Tavrin/bridge/GlobalFuncComp.h"
#include "Tavrin/bridge/WebComp.h"
#include "Tavrin/core/Counter.h"
#include "Tavrin/core/LuaBridgeRegister.h"
#include "Tavrin/core/TaskQueue.h"
#include "Tavrin/device/DeviceUtility.h"
#include "Tavrin/device/Environment.h"
#include "Tavrin/device/FileManager.h"
#include "Tavrin/device/SqliteComp.h"
#include "Tavrin/http/ResourceManager.h"
#include "Tavrin/lobby/AvatarLoader.h"
#include "Tavrin/lobby/LocaleMgr.h"
#include "Tavrin/lobby/SoundMgr.h"
#include "Tavrin/money/DepositComp.h"
#include "Tavrin/money/FinanceComp.h"
#include "Tavrin/net/GameComp.h"
#include "Tavrin/net/NetComp.h"
#include "Tavrin/net/ServiceComp.h"
#include "Tavrin/patch/PatchMgr.h"

namespace Tavrin {
namespace {

struct BuiltIn {
    int id;
    CompKind kind;
    std::shared_ptr<IComp> (*create)();
};

template <typename Comp>
constexpr BuiltIn Row(CompKind kind) {
    return {Comp::kId, kind, []() -> std::shared_ptr<IComp> { return std::make_shared<Comp>(); }};
}

constexpr BuiltIn kBuiltIns[] = {
    // clang-format off
    Row<TaskQueue>(CompKind::System),
    Row<DeviceUtility>(CompKind::System),
    Row<ResourceManager>(CompKind::System),
    Row<Environment>(CompKind::System),
    Row<NetComp>(CompKind::Scene),
    Row<FileManager>(CompKind::System),
    Row<LocaleMgr>(CompKind::System),
    Row<SoundMgr>(CompKind::System),
    Row<Counter>(CompKind::Scene),
    Row<PatchMgr>(CompKind::Scene),
    Row<AvatarLoader>(CompKind::Scene),
    Row<GlobalFuncComp>(CompKind::Scene),
    Row<GameComp>(CompKind::Other),
    Row<DepositComp>(CompKind::Scene),
    Row<FinanceComp>(CompKind::Scene),
    Row<ServiceComp>(CompKind::Scene),
    Row<SqliteComp>(CompKind::System),
    Row<WebComp>(CompKind::System),
    Row<LuaBridgeRegister>(CompKind::Other),
    // clang-format on
};

}  // namespace

CompFactory::Product CompFactory::GetCompById(int id) {
    if (Product custom = CreateCompById(id); custom.component) {
        return custom;
    }
    for (const BuiltIn& builtIn : kBuiltIns) {
        if (builtIn.id == id) {
            return {builtIn.create(), builtIn.kind};
        }
    }
    return {};
}

}  // namespace Tavrin
