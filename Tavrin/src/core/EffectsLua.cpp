// The break effect and the particle effects as scripts see them.

#include "Tavrin/core/BreakEffectLayer.h"
#include "Tavrin/core/LuaBridgeRegister.h"
#include "platform/engine/particles/EffectEmitter.h"
#include "platform/lua/Binding.h"

namespace Tavrin {

void LuaBridgeRegister::RegisterLua() {
    BreakEffectLayer::RegisterLua();
    efk::EffekseerRegister::RegisterLua();
}

void BreakEffectLayer::RegisterLua() {
    lua::Table("Tavrin")
        .Class<BreakEffectLayer, morva::Node>("BreakEffectLayer")
        .Function("create", &BreakEffectLayer::create)
        .Method("StartBreakWinodw", &BreakEffectLayer::StartBreakWinodw)
        .Method("SetParent", &BreakEffectLayer::SetParentFromLua)
        .Method("AddChild", &BreakEffectLayer::AddChildFromLua)
        .Method("SetDisplayNode", &BreakEffectLayer::SetDisplayNodeFromLua)
        .Method("SetBreakDuration", &BreakEffectLayer::SetBreakDuration)
        .Method("SetDft_ay", &BreakEffectLayer::SetDft_ay);
}

}  // namespace Tavrin

namespace efk {
namespace {

using morva::EffectEmitter;
using morva::EffectManager;
using morva::Node;
using Channel = std::uint8_t;

constexpr char kTable[] = "efk";
constexpr int kDefaultPriority = 0;

std::shared_ptr<EffectManager> CreateManager(Node& parent, int priority) {
    auto manager = EffectManager::create();
    manager->scheduleUpdate(priority);
    parent.addChild(manager);
    return manager;
}

// The emitter of a file that cannot be loaded never plays.
std::shared_ptr<EffectEmitter> CreateEmitter(std::shared_ptr<EffectManager> manager, const std::string& file) {
    auto emitter = EffectEmitter::create(std::move(manager));
    emitter->setEffect(morva::Effect::load(file));
    emitter->setPlayOnEnter(true);
    return emitter;
}

void BindManager() {
    lua::Table(kTable)
        .Class<EffectManager, Node>("EffectManager")
        .Function("create", [](Node& parent) { return CreateManager(parent, kDefaultPriority); })
        .Function("createWithPriority", &CreateManager)
        .Method("createEffekseer", &CreateEmitter)
        .Method("setCamera", &EffectManager::setCamera)
        .Method("stopAllEffects", &EffectManager::stopAllEffects)
        .Method("setEnable", &EffectManager::setEnable)
        .Method("setFramePerSecond", &EffectManager::setFramePerSecond);
}

void BindEmitter() {
    lua::Table(kTable)
        .Class<EffectEmitter, Node>("EffectEmitter")
        .Constructor<std::shared_ptr<EffectManager>>()
        .Method("setPlayOnEnter", &EffectEmitter::setPlayOnEnter)
        .Method("setParent", [](std::shared_ptr<Node> emitter, Node& parent) { parent.addChild(std::move(emitter)); })
        .Method("setIsLooping", &EffectEmitter::setIsLooping)
        .Method("gotoFrameAndPlay", &EffectEmitter::play)
        .Method("stop", &EffectEmitter::stop)
        .Method("stopRoot", &EffectEmitter::stopRoot)
        .Method("setPosition",
                [](EffectEmitter& emitter, float x, float y, float z) {
                    emitter.setPosition3D({x, y, z});
                })
        .Method("setRotation",
                [](EffectEmitter& emitter, float x, float y, float z) {
                    emitter.setRotation3D({x, y, z});
                })
        .Method("setSpeed", &EffectEmitter::setSpeed)
        .Method("setRemoveOnStop", &EffectEmitter::setRemoveOnStop)
        .Method("setIsForceShow", &EffectEmitter::setIsForceShow)
        .Method("setEndCallback",
                [](EffectEmitter& emitter, const lua::Ref& callback) { emitter.setEndCallback(callback); })
        .Method("clearEndCallback", [](EffectEmitter& emitter) { emitter.setEndCallback({}); })
        .Method("setColor4B", [](EffectEmitter& emitter, Channel red, Channel green, Channel blue, Channel alpha) {
            emitter.setColor({red, green, blue});
            emitter.setOpacity(alpha);
        });
}

}  // namespace

void EffekseerRegister::RegisterLua() {
    BindManager();
    BindEmitter();
}

}  // namespace efk
