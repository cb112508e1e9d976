/*
 * Plays out the apparitions of a multiplier game's show. Show puts an apparition into a free slot,
 * as an animation-layer picture for a king or as a skeleton on the game layer otherwise, and
 * starts its countdown. Age must then run once per tick: it counts the taken slots down and frees
 * those that reach 0, while Clear empties them all at once.
 */
#include "Classes/Game/fevergame/PrizeShow.h"

#include <algorithm>

#include "Classes/AppGame.h"
#include "Classes/Game/fevergame/Displays.h"
#include "Classes/Game/fish.h"
#include "platform/engine/skeleton/SkeletonAnimation.h"

namespace GAME_VARIANT {
namespace {

constexpr int kApparitionPriority = BossPriority(148);
constexpr float kSkeletonTimeScale = 3;

constexpr Apparition Dragon(int tick, float angle) {
    return {tick, picture::kScreenCentre, angle, "SWIM"};
}

// A dragon stays for 160 ticks, so at tick 340 those of 250 and 310 are still there: 3 + 2 + 5 =
// 10 of the 20 slots.
constexpr std::array kThunderTimeline{
    Dragon(40, 10),   Dragon(40, 190),  Dragon(160, 320), Dragon(160, 140), Dragon(250, 300),
    Dragon(250, 210), Dragon(250, 120), Dragon(310, 45),  Dragon(310, 180), Dragon(340, 10),
    Dragon(340, 130), Dragon(340, 250), Dragon(340, 145), Dragon(340, 75),
};

std::shared_ptr<morva::SkeletonAnimation> ShowSkeleton(enumFishKind kind, const Apparition& apparition) {
    auto skeleton = morva::SkeletonAnimation::createFromCache(FishKind[kind].name);
    if (!skeleton) {
        REPORT_FAULT("[Error]");
        return nullptr;
    }
    // The apparition's y runs down from the top, the skeleton's up from the bottom, hence the
    // flip.
    skeleton->setPosition(apparition.at.x, picture::kScreenHeight - apparition.at.y);
    skeleton->setRotation(apparition.angle);
    skeleton->setScale(apparition.scale);
    skeleton->setSkin("skin_low2");
    skeleton->setAnimation(apparition.animation, false);
    skeleton->setTimeScale(kSkeletonTimeScale);
    GameLayer->addChild(skeleton, kApparitionPriority);
    return skeleton;
}

}  // namespace

constexpr PrizeShow kThunderDragonShow{
    .type = FeverGameType::ThunderDragon,
    .name = variant::kThunderGameName,
    .boss = enumFishKind::ThunderDragon,
    .title = "Title_Thunder",
    .firstWait = variant::kThunderGameFirstWait,
    .timeline = kThunderTimeline,
    .apparitionTicks = 160,
    .strikeTicks = {75, 195, 285, 375},
    .raiseTicks = {110, 230, 320, 410},
    .lastTick = 429,
};

void ApparitionStage::Show(const PrizeShow& show, const Apparition& apparition) {
    const auto slot = std::ranges::find(m_slots, 0, &Slot::ticksLeft);
    if (slot == m_slots.end()) {
        return;
    }
    // Set whether or not a skeleton can be loaded, so a failed one still holds its slot for the
    // full time.
    slot->ticksLeft = show.apparitionTicks;
    if (show.king) {
        const Look look{FishActionGroup[show.boss], apparition.animation, kApparitionPriority, apparition.scale};
        slot->picture = Picture(look, apparition.at, EndType::Hide);
        slot->picture.TurnTo(apparition.angle);
    } else {
        slot->skeleton = ShowSkeleton(show.boss, apparition);
    }
}

void ApparitionStage::Age() {
    for (Slot& slot : m_slots) {
        if (slot.ticksLeft > 0 && --slot.ticksLeft == 0) {
            slot.Free();
        }
    }
}

void ApparitionStage::Clear() {
    std::ranges::for_each(m_slots, &Slot::Free);
}

// Serves both kinds, since the one that is unused is empty. The skeleton has to leave its parent,
// because dropping this pointer alone would not take it off the layer.
void ApparitionStage::Slot::Free() {
    picture.Free();
    if (skeleton) {
        skeleton->removeFromParent();
        skeleton.reset();
    }
    ticksLeft = 0;
}

}  // namespace GAME_VARIANT
