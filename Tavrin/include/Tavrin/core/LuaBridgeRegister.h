#pragma once

#include "Tavrin/core/Component.h"

namespace efk {

// Gives the scripts the particle effects, as the table "efk".
class EffekseerRegister {
public:
    static void RegisterLua();
};

}  // namespace efk

namespace Tavrin {

// Binds the classes that belong to no component: the break effect and the particle effects.
class LuaBridgeRegister final : public ILuaBridge, public IComp {
public:
    static constexpr int kId = CompId::LuaBridgeRegister;

    void RegisterLua() override;
    void OnStart() override {}
    void OnEntry() override {}
    void OnStop() override {}
};

}  // namespace Tavrin
