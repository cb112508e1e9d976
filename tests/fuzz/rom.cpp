// Loads the input as an asset group, then plays, prints, hit-tests and draws what loaded.
#include <array>
#include <cstdlib>

#include "Classes/Action/ktaction.h"
#include "platform/engine/Director.h"
#include "platform/engine/Scene.h"
#include "platform/engine/graphics/SpriteFrameCache.h"
#include "platform/engine/graphics/TextureCache.h"
#include "tests/support/TempFolder.h"

namespace {

// Caps the actions started from one group, so that a header that claims many does not slow the
// search.
constexpr int kMostActions = 3;
constexpr int kTicks = 8;
constexpr int kEndTypes = 8;

// The variation chooses the end type and the mirror.
void Start(const ActionGroupClass& group, int action, int variation) {
    // The remainder keeps the cast within 0 to 7. A variation of 12 gives end type 4 with the
    // mirror, since 12 divides by 3, and 13 gives end type 5 without it.
    const auto endType = static_cast<EndType>(variation % kEndTypes);
    const int image = ActionUse(ActionPool::High);
    ActionActive(image, &group, action, variation % 3 == 0, 0, endType, 1);
    ActionSetShadow(image, 1, 1, 100, 1);
    ActionSetLight(image, kTicks / 2, 1, 2, 3);
    ActionObjstrActive(ActionUse(ActionPool::High), 0, 0, 8, &group, action, false, 0, endType, 1, TextAlign::Centre,
                       "01");
    ActionASCIIActive(ActionUse(ActionPool::High), 0, 0, 8, &group, action, false, 0, endType, 1, TextAlign::Right,
                      "! #");
    // The letter z is no hex digit, so the second escape ends at 40 and the text is three bytes
    // long.
    ActionChineseActive(ActionUse(ActionPool::High), 0, 0, &group, action, 0, endType, 1, TextAlign::Left, "\xA1\x40z");
}

// The handle is tested against itself only when the point test misses, and the hit flag is read
// only after one of the two has hit.
void HitTest(int handle) {
    std::array<ActionVector, kMaxHitBlocks> blocks;
    if (ActionGetState(handle) == ActionState::Active && (ActionHit(handle, 0, 0) || ActionHit(handle, handle))) {
        ActionGetBlockData(handle, ActionGetHitFlag(), blocks);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const test::TempFolder folder;
    morva::Director& director = morva::Director::getInstance();
    const auto scene = morva::Scene::create();
    director.runWithScene(scene);
    ActionInit(scene);

    // The header's unused bytes choose how the file is loaded and played.
    constexpr std::size_t kUnusedByte = 8;
    // An input of eight bytes or fewer has no byte at this index and plays as variation 0.
    const int variation = size > kUnusedByte ? data[kUnusedByte] : 0;
    const bool fontMode = variation >= 0x80;
    ActionGroupClass group;
    group.vLoad(folder.Write("input.rom", {reinterpret_cast<const char*>(data), size}), fontMode, 2, 2);
    // Adding the index gives neighbouring actions different end types: from variation 7 they are
    // 7, 0 and 1.
    for (int action = 0; action < std::min(group.GetActionCount(), kMostActions); ++action) {
        Start(group, action, variation + action);
    }
    // A group that did not load gets no ticks.
    for (int tick = 0; tick < kTicks && group.IsLoaded(); ++tick) {
        ActionProcess(0);
        HitTest(kActionSlotCount / 2);
    }
    director.runFrame(0);

    // The unload comes before the counts, which must then all be zero. They are taken ahead of the
    // director's reset, so they show what the unload itself left behind.
    group.vUnload();
    if (ActionGroupGetTotalImage() != 0 || morva::TextureCache::getInstance().size() != 0 ||
        morva::SpriteFrameCache::getInstance().size() != 0) {
        std::abort();
    }
    director.reset();
    return 0;
}
