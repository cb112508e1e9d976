#include "Tavrin/core/FindComp.h"

#include <algorithm>

#include "Tavrin/core/Baal.h"
#include "Tavrin/core/CompMgr.h"

namespace Tavrin {
namespace {

std::shared_ptr<CompMgr> CurrentManager() {
    const Baal* core = Baal::GetInstance();
    return core ? core->GetCompMgr() : nullptr;
}

}  // namespace

std::shared_ptr<IComp> GetCompById(int id) {
    const auto manager = CurrentManager();
    return manager ? manager->GetComp(id) : nullptr;
}

bool AreStarted(std::initializer_list<int> ids) {
    const auto manager = CurrentManager();
    return manager && std::ranges::all_of(ids, [&](int id) { return manager->IsStartUp(id); });
}

}  // namespace Tavrin
