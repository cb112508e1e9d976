#include <gmock/gmock.h>

#include "Tavrin/core/BreakEffectLayer.h"
#include "tests/support/EnginePrinters.h"
#include "tests/support/FrameworkTest.h"

namespace Tavrin {
namespace {

using morva::Color4B;
using test::kRed;

constexpr Color4B kNothing = Color4B::of(morva::kBlack);

class EffectsTest : public test::FrameworkTest {
protected:
    EffectsTest() {
        // One square that moves 10 to the right a frame, and an endless trickle.
        WriteResource("dart.efk", R"({"streams": [{"life": 10, "velocity": [10, 0, 0], "size": 8}]})");
        WriteResource("trickle.efk", R"({"streams": [{"endless": true, "interval": 2, "life": 10, "burst": 3}]})");
        StartFramework();
        RunEmptyScene();
        Run(R"(scene = morva.getRunningScene()
               manager = efk.EffectManager.create(scene)
               ends = 0
               function Emitter(file)
                   emitter = manager:createEffekseer(file)
                   emitter:setPosition(100, 320, 0)
                   emitter:setEndCallback(function() ends = ends + 1 end)
                   return emitter
               end)");
    }

    // y counts upwards.
    static Color4B PixelAt(int x, int y) { return Screenshot().at(x, 639 - y); }
    static std::size_t Particles() { return director().getDrawList().quads().size(); }
    static morva::Vec2 DartCentre() {
        const morva::Quad& quad = director().getDrawList().quads().front();
        const morva::Vec2 pixel = (quad[0].position + quad[2].position) * 0.5F;
        return {std::round(pixel.x), std::round(640 - pixel.y)};
    }
};

TEST_F(EffectsTest, AnEmitterPlaysOnEnteringAndRemovesItselfAfterOneCallback) {
    Run("Emitter('dart.efk') collectgarbage() emitter:setColor4B(255, 0, 0, 255) emitter:setRemoveOnStop(true) "
        "emitter:setParent(scene)");
    StepFrames(5);
    EXPECT_EQ(PixelAt(150, 320), kRed);
    EXPECT_EQ(PixelAt(140, 320), kNothing);
    StepFrames(4);
    EXPECT_EQ(Show("ends, #scene:getChildren()"), "0 2");
    StepFrames(10);
    EXPECT_EQ(Show("ends, #scene:getChildren()"), "1 1");
}

TEST_F(EffectsTest, PaceTurnAndCameraPlaceTheParticles) {
    const std::pair<const char*, morva::Vec2> cases[] = {
        {"", {110, 320}},
        {"emitter:gotoFrameAndPlay(4)", {150, 320}},
        {"emitter:setSpeed(3)", {130, 320}},
        {"emitter:setRotation(0, 0, 90)", {100, 310}},
        {"emitter:setRotation(0, 180, 0)", {90, 320}},
        {"manager:setFramePerSecond(60)", {120, 320}},
        // From twice the distance at which a unit is a pixel.
        {"manager:setCamera(morva.Camera.create(0, 320, 640, 0, 320, 0, 90))", {568 + 55, 320}},
    };
    for (const auto& [script, centre] : cases) {
        Run("scene:removeAllChildren() manager = efk.EffectManager.createWithPriority(scene, -1) "
            "Emitter('dart.efk'):setParent(scene) " +
            std::string(script));
        StepFrames(1, 1.0F / 30);
        ASSERT_EQ(Particles(), 1U) << script;
        EXPECT_EQ(DartCentre(), centre) << script;
    }
    Run("emitter:setPosition(0, 320, 700)");  // behind the camera
    StepFrames();
    EXPECT_EQ(Particles(), 0U);
}

TEST_F(EffectsTest, EveryWayOfEndingCallsBackOnce) {
    const std::pair<const char*, const char*> cases[] = {
        {"emitter:stop()", "1"},
        {"manager:stopAllEffects()", "1"},
        {"manager:setEnable(false)", "1"},
        {"emitter:setIsForceShow(false) emitter:gotoFrameAndPlay(0)", "1"},  // the manager is still disabled
        {"emitter:clearEndCallback() emitter:stop()", "0"},
    };
    for (const auto& [script, ends] : cases) {
        Run("ends = 0 Emitter('trickle.efk'):setParent(scene)");
        StepFrames(30);
        EXPECT_EQ(Particles(), 5U);
        Run(script);
        StepFrames(3);
        EXPECT_EQ(Particles(), 0U) << script;
        EXPECT_EQ(Show("ends"), ends) << script;
    }
}

TEST_F(EffectsTest, AStoppedRootLetsItsParticlesFinish) {
    Run("Emitter('trickle.efk'):setParent(scene)");
    StepFrames(30);
    Run("emitter:stopRoot()");
    StepFrames(6);
    EXPECT_EQ(Particles(), 2U);
    EXPECT_EQ(Show("ends"), "0");
    StepFrames(4);
    EXPECT_EQ(Show("ends"), "1");
}

TEST_F(EffectsTest, ALoopCallsBackEachTimeAndACallbackMayReplayOrRemoveTheEmitter) {
    Run("Emitter('dart.efk'):setIsLooping(true) emitter:setParent(scene)");
    StepFrames(35);
    EXPECT_EQ(Show("ends"), "3");
    Run(R"(emitter:setEndCallback(function()
               emitter:setEndCallback(function() emitter:removeFromParent() emitter = nil collectgarbage() end)
               emitter:gotoFrameAndPlay(8)
           end))");
    StepFrames(7);
    EXPECT_EQ(Show("emitter, #scene:getChildren()"), "nil 1");
}

TEST_F(EffectsTest, AnEmitterWithoutAGoodEffectShowsNothing) {
    WriteResource("flood.efk", R"({"streams": [{"endless": true}]})");
    Run(R"(Emitter('missing.efk'):setParent(scene)
           Emitter('flood.efk'):setParent(scene)
           Emitter('dart.efk'):setPlayOnEnter(false) emitter:setParent(scene)
           bare = efk.EffectEmitter(manager) bare:setParent(scene) bare:gotoFrameAndPlay(0))");
    StepFrames(3);
    EXPECT_EQ(Particles(), 0U);
    EXPECT_EQ(Show("ends"), "0");
}

TEST_F(EffectsTest, ABreakShowsThePictureLetsItFallAndShowsTheNodesAgain) {
    Run(R"(top = morva.LayerColor.create(255, 0, 0) top:setPosition(0, 320) scene:addChild(top)
           glass = Tavrin.BreakEffectLayer.create() glass:SetParent(scene) glass:AddChild(morva.Node.create())
           glass:SetDisplayNode(top) glass:SetBreakDuration(1.5) glass:SetDft_ay(-4000) glass:StartBreakWinodw())");
    const auto glass = lua::Global("glass").As<std::shared_ptr<BreakEffectLayer>>();
    StepFrames();
    Run("top:setVisible(false)");
    StepFrames(1, 0);
    const morva::Image whole = Screenshot();
    for (int x = 3; x < whole.getWidth(); x += 10) {
        ASSERT_EQ(whole.at(x, 2), kRed) << x;
        ASSERT_EQ(whole.at(x, 330), kNothing) << x;
    }

    Run("glass:StartBreakWinodw()");  // ignored
    StepFrames(1, 1);
    EXPECT_EQ(PixelAt(568, 600), kNothing);
    StepFrames(1, 0.9F);
    EXPECT_EQ(Show("top:isVisible()"), "false");
    StepFrames(1, 0.2F);
    EXPECT_EQ(Show("top:isVisible()"), "true");
    EXPECT_FALSE(glass->isScreenEffectRunning());

    // The second picture is drawn over the first, and may be of the layer's own parent.
    Run(R"(top:setPosition(0, -600) glass:SetDisplayNode(scene) glass:StartBreakWinodw())");
    StepFrames();
    Run("top:setVisible(false)");
    StepFrames(1, 0);
    EXPECT_EQ(PixelAt(300, 600), kRed);
    EXPECT_EQ(PixelAt(300, 20), kRed);
    EXPECT_EQ(Show("#glass:getChildren()"), "2");
    glass->removeFromParent();
}

}  // namespace
}  // namespace Tavrin
