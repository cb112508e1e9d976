#include "Tavrin/core/FindComp.h"
#include "Tavrin/net/GameComp.h"
#include "Tavrin/net/ServiceComp.h"
#include "platform/lua/Binding.h"

namespace Tavrin {
namespace {

template <typename Owner, typename... Parameters>
auto OfDispatcher(void (CommandDispatcher::*method)(Parameters...)) {
    return [method](Owner& owner, Parameters... arguments) { (owner.GetDispatcher().*method)(arguments...); };
}

// What game and service clients have in common.
template <typename Owner>
void AddCommandMethods(lua::ClassTable<Owner> table) {
    table.Method("SendCommand", &Owner::SendCommandForLua)
        .Method("SendCompactCommand", &Owner::SendCompactCommandFromLua)
        .Method("AddCallbackForLuaObserver", OfDispatcher<Owner>(&CommandDispatcher::AddCallbackForLuaObserver))
        .Method("RemoveCallbackForLuaObserver", OfDispatcher<Owner>(&CommandDispatcher::RemoveCallbackForLuaObserver))
        .Method("AddCallbackForLuaSequenceJsonCommand",
                OfDispatcher<Owner>(&CommandDispatcher::AddCallbackForLuaSequenceJsonCommand))
        .Method("RemoveCallbackForLuaSequenceJsonCommand",
                OfDispatcher<Owner>(&CommandDispatcher::RemoveCallbackForLuaSequenceJsonCommand));
}

}  // namespace

void GameComp::RegisterLua() {
    AddCommandMethods(lua::Table("Tavrin")
                          .Function("GetGameComp", &FindComp<GameComp>)
                          .Class<GameComp>("GameComp")
                          .Constructor<>()
                          .Method("RegisterCallback", &GameComp::RegisterCallback)
                          .Method("ClearCallback", &GameComp::ClearCallback)
                          .Method("Join", &GameComp::Join)
                          .Method("Leave", &GameComp::Leave));
}

void ServiceComp::RegisterLua() {
    lua::Table("Tavrin")
        .Function("GetServiceComp", &FindComp<ServiceComp>)
        .Class<ServiceComp>("ServiceComp")
        .Constructor<>()
        .Method("CreateServiceClient", &ServiceComp::CreateServiceClient)
        .Method("RemoveServiceClient", &ServiceComp::RemoveServiceClient)
        .Method("GetServiceClient", &ServiceComp::GetServiceClient);

    AddCommandMethods(lua::Table("Tavrin")
                          .Class<ServiceClientHandler>("ServiceClientHandler")
                          .Method("GetState", &ServiceClientHandler::GetState));
}

}  // namespace Tavrin
