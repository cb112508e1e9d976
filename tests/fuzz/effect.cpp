// Loads the input as a particle effect, and plays and draws it from several frames.
#include "platform/engine/Director.h"
#include "platform/engine/Scene.h"
#include "platform/engine/particles/EffectEmitter.h"
#include "tests/support/TempFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The folder lasts for the whole process, and each input is written to the same name in it.
    static const test::TempFolder folder;
    morva::Director& director = morva::Director::getInstance();
    const auto scene = morva::Scene::create();
    const auto manager = morva::EffectManager::create();
    const auto emitter = morva::EffectEmitter::create(manager);
    emitter->setEffect(morva::Effect::load(folder.Write("input.efk", {reinterpret_cast<const char*>(data), size})));
    manager->scheduleUpdate();
    scene->addChild(manager);
    scene->addChild(emitter);
    director.runWithScene(scene);

    // Each play starts without a stop between, on what the one before it left, and the largest int
    // asks for a start far beyond frame 20.
    for (const int frame : {0, 20, std::numeric_limits<int>::max()}) {
        emitter->play(frame);
        director.runFrame(morva::Director::kDefaultAnimationInterval);
    }
    // The director outlives the input, so it is reset before the next input runs a scene of its
    // own.
    director.reset();
    return 0;
}
