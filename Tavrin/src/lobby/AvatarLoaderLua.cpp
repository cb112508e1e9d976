#include "Tavrin/core/FindComp.h"
#include "Tavrin/lobby/AvatarLoader.h"
#include "platform/lua/Binding.h"

namespace Tavrin {
namespace {

// A script may leave out the callback of a later result. An answer at once calls whatever it passed, which reports the
// mistake.
template <auto kLoad, typename... Account>
int LoadFromLua(AvatarLoader& loader, Account... accountId, const lua::Ref& callback) {
    if (callback.As<bool>()) {
        return (loader.*kLoad)(accountId..., callback);
    }
    const int callbackId = (loader.*kLoad)(accountId..., nullptr);
    if (callbackId == AvatarLoader::kSucceededAtOnce || callbackId == AvatarLoader::kFailedAtOnce) {
        callback();
    }
    return callbackId;
}

}  // namespace

void AvatarLoader::RegisterLua() {
    lua::Table("Tavrin")
        .Function("GetAvatarLoader", &FindComp<AvatarLoader>)
        .Class<AvatarLoader>("AvatarLoader")
        .Method("LoadDefAvatar", &LoadFromLua<&AvatarLoader::LoadDefAvatar, int>)
        .Method("LoadAvatar", &LoadFromLua<&AvatarLoader::LoadAvatar, int>)
        .Method("LoadFBAvatar", &LoadFromLua<&AvatarLoader::LoadFBAvatar>)
        .Method("LoadCostomerAvatar", &LoadFromLua<&AvatarLoader::LoadCostomerAvatar>)
        .Method("CancelLoadAvatar", &AvatarLoader::CancelLoadAvatar);
}

}  // namespace Tavrin
