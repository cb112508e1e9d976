// 2048 moving, rotating sprites of one texture, from the scene graph and from the animation slots to the vertex batch,
// beside a bare loop that fills the same vertices.
#include <benchmark/benchmark.h>

#include "Classes/Action/ktaction.h"
#include "desktop/sample/Group.h"
#include "platform/engine/Director.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Sprite.h"
#include "tests/bench/AllocationCount.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace morva;

// Drives the same number of sprites in three ways and reports the time of each frame. The two
// engine cases build their scene and run one frame untimed, then hand MeasureFrames a callback
// that moves the sprites before each drawn frame. The bare loop takes its positions and angles
// from the same MotionOf as the scene graph, but touches no engine object, so it serves as the
// floor for the other two.
constexpr int kSpriteCount = 2048;
constexpr int kSide = 32;

struct Motion {
    Vec2 position;
    float degrees = 0;
};

// Depends on nothing but its arguments, so runs repeat exactly. Sprite 200 at frame 0 gets x =
// 1400 % 1136 = 264, y = 2600 % 640 = 40 and 200.5 degrees; the half keeps the angle from ever
// being 0.
Motion MotionOf(int sprite, int frame) {
    return {{static_cast<float>((sprite * 7 + frame) % 1136), static_cast<float>((sprite * 13 + frame) % 640)},
            static_cast<float>((sprite + frame) % 360) + 0.5F};
}

// Times the update and the drawing of each frame, then resets the engine.
template <typename Update>
void MeasureFrames(benchmark::State& state, Update update) {
    Director& director = Director::getInstance();
    const long allocationsBefore = g_allocations;
    int frame = 0;
    for ([[maybe_unused]] auto iteration : state) {
        update(frame++);
        director.runFrame(Director::kDefaultAnimationInterval);
    }
    const auto allocations = static_cast<double>(g_allocations - allocationsBefore);
    state.counters["allocations"] = {allocations, benchmark::Counter::kAvgIterations};
    // Describes the last frame drawn, so it must be read before the reset below.
    state.counters["draw_calls"] = static_cast<double>(director.getDrawList().batches().size());
    // The library may call a benchmark function several times to settle its iteration count, and
    // each call sets up its scene anew.
    director.reset();
}

void SceneGraph(benchmark::State& state) {
    Director& director = Director::getInstance();
    const auto scene = Scene::create();
    const auto texture = Texture::create(Image(kSide, kSide));
    for (int index = 0; index < kSpriteCount; ++index) {
        scene->addChild(Sprite::createWithTexture(texture));
    }
    director.runWithScene(scene);
    director.runFrame();

    MeasureFrames(state, [&](int frame) {
        int index = 0;
        for (const auto& sprite : scene->getChildren()) {
            const Motion motion = MotionOf(index++, frame);
            sprite->setPosition(motion.position);
            sprite->setRotation(motion.degrees);
        }
    });
}

// Each slot swims to and fro by its steps, and spins.
void ActionSlots(benchmark::State& state) {
    sample::Group art;
    // The steps cancel out, 30 × 1 and 30 × -1, so a looping slot returns to its start instead of
    // drifting.
    art.At(0).Picture(sample::Canvas(kSide, kSide)).Then({.repeat = 30, .dx = 1}).Then({.repeat = 30, .dx = -1});
    const sample::Bytes rom = art.Build();
    const test::TempFolder folder;
    ActionGroupClass group;
    group.vLoad(folder.Write("Bench.rom", std::string(rom.begin(), rom.end())));

    const auto scene = Scene::create();
    Director::getInstance().runWithScene(scene);
    ActionInit(scene);
    for (int index = 0; index < kSpriteCount; ++index) {
        const Motion motion = MotionOf(index, 0);
        const int handle = ActionUse(index < kSpriteCount / 2 ? ActionPool::Low : ActionPool::High);
        ActionActiveXY(handle, motion.position.x, motion.position.y, &group, 0, false, 0, EndType::Loop, 1);
        ActionSetRotateVector(handle, false);
        ActionAutoRotate(handle, enumRotateType::Spin, motion.degrees, 1);
    }
    ActionProcess(0);
    Director::getInstance().runFrame();

    MeasureFrames(state, [](int frame) {
        // Keeps the angles as small as the other two cases', for which the sine is quicker.
        if (frame % 360 == 0) {
            // Counts handles from 0 instead of keeping those that ActionUse returned, so it relies
            // on the two pools together numbering 0 to 2047.
            for (int handle = 0; handle < kSpriteCount; ++handle) {
                ActionSetRotate(handle, -180);
            }
        }
        ActionProcess(Director::kDefaultAnimationInterval);
    });
    state.counters["nodes"] = ActionGetTotalSprite();
    // The slots were given a pointer to the local group, so this comes before its unloading.
    ActionInit(nullptr);
    group.vUnload();
}

void BareLoop(benchmark::State& state) {
    constexpr float kHalf = kSide / 2.0F;
    std::vector<Quad> quads(kSpriteCount);
    int frame = 0;
    for ([[maybe_unused]] auto iteration : state) {
        for (int index = 0; index < kSpriteCount; ++index) {
            const Motion motion = MotionOf(index, frame);
            // Positions count y upwards and the vertices downwards, hence the flip.
            const Vec2 center{motion.position.x, kDefaultFrameSize.height - motion.position.y};
            const float sine = std::sin(motion.degrees * kRadiansPerDegree) * kHalf;
            const float cosine = std::cos(motion.degrees * kRadiansPerDegree) * kHalf;
            // Both vectors are half a side long. At 0 degrees across is (16, 0) and up is (0,
            // -16), so the first corner is the lower left, 16 left of and 16 below the center.
            const Vec2 across{cosine, sine};
            const Vec2 up{sine, -cosine};
            quads[index] = {{{center - across - up, kUntinted, {0, 1}},
                             {center + across - up, kUntinted, {1, 1}},
                             {center + across + up, kUntinted, {1, 0}},
                             {center - across + up, kUntinted, {0, 0}}}};
        }
        // Together with the clobber, this makes the compiler really store the vertices, which
        // nothing else reads.
        benchmark::DoNotOptimize(quads.data());
        benchmark::ClobberMemory();
        ++frame;
    }
}

BENCHMARK(SceneGraph)->Unit(benchmark::kMicrosecond);
BENCHMARK(ActionSlots)->Unit(benchmark::kMicrosecond);
BENCHMARK(BareLoop)->Unit(benchmark::kMicrosecond);

}  // namespace
