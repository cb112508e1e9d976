// How each of the four backgrounds moves.
#include <cmath>

#include "Classes/Game/Pictures.h"
#include "Classes/Game/scene/SceneBackGroundClass.h"
#include "Classes/Game/scene/SceneMaps.h"
#include "Classes/variant.h"

namespace GAME_VARIANT {
namespace {

// The crab's map: a body that breathes, and shrinks for the boss phase.
namespace crab {
constexpr int kBody = 1;
constexpr float kBreathDepth = 0.05f;
// At this step the depth of 0.05 takes 0.05 * 2400 = 120 steps from one end of a breath to the
// other.
constexpr float kBreathStep = 1.0f / 2400;
constexpr float kBossScale = 0.6f;
constexpr int kShrinkTicks = 240;
constexpr int kGrowTicks = 60;
}  // namespace crab

// The crocodile's map: two layers that part for the boss phase.
namespace croc {
constexpr int kFirstGate = 3;
constexpr int kSecondGate = 4;
constexpr int kMoveTicks = 290;
}  // namespace croc

// The octopus's map: everything turns with the first layer, and the head circles the centre.
namespace octopus {
// Slots in m_extras. The old body has one so that it can fade out beside its successor.
constexpr int kHead = 0;
constexpr int kEye = 1;
constexpr int kOldBody = 2;
constexpr int kBodyAlonePicture = 1;
constexpr float kDriftSpeed = 0.05f;  // degrees per tick
constexpr float kQuarterTurn = 90;
constexpr int kSquareUpTicks = 30;
// A turn of 90 degrees at speed 1 takes 90 ticks, so the body then rests for 630 of the 720.
constexpr int kTurnPeriod = 720;
constexpr float kTurnSpeed = 1;
constexpr int kEyeFadeTicks = 60;
constexpr float kHeadOrbit = 20;

constexpr int kOldBodyFadeTicks = 30;
constexpr int kOldBodyTurnTicks = 60;
constexpr int kRevealHeadTicks = 120;
constexpr int kRevealLayerTicks = 60;
constexpr int kRevealTurnTicks = 90;
}  // namespace octopus

// The angler's map: during the boss phase it darkens and scrolls, followed by a mirrored copy.
namespace angler {
// The first two serve both as slots in m_extras and as indices into the map's parts, so each copy
// matches the layer with its number.
constexpr int kFarBack = 0;
constexpr int kFarFront = 1;
constexpr int kMask = 2;
constexpr int kFarPriority = 2;
constexpr int kMaskPriority = 93;
constexpr int kMaskAlpha = 180;
constexpr int kMaskFadeTicks = 30;
constexpr float kScrollSpeed = 0.5f;
constexpr float kWrapBelow = -636;
constexpr float kLayerWrapX = 1843;
constexpr float kFarWrapX = 1839;
}  // namespace angler

float ScaleOf(int handle) {
    return ktaction_fGetRate(handle, RateKind::Plain);
}

void StartBreathing(int handle) {
    // The present scale becomes the low end of the breath: after the shrink to 0.6 it runs between
    // 0.6 and 0.65.
    const float scale = ScaleOf(handle);
    ktaction_AutoSize(handle, SizeKind::Pulse, scale, scale + crab::kBreathDepth, crab::kBreathStep);
}

void StartDrifting(int handle) {
    picture::Spin(handle, octopus::kDriftSpeed);
}

void TurnToNextQuarter(int handle, float angle, int ticks) {
    // Rounding up makes the turn go forwards: from 100 degrees the next quarter is 180, a turn of
    // 80, or about 2.67 per tick over 30 ticks. Exactly 90 gives a turn of 0.
    const float turn = std::ceil(angle / octopus::kQuarterTurn) * octopus::kQuarterTurn - angle;
    ktaction_AutoRotate(handle, enumRotateType::TurnBy, turn, turn / ticks);
}

void Appear(int handle, int ticks) {
    ktaction_vAlphaFade(handle, FadeMode::In, ticks, 0, picture::kOpaque, true);
}

void Vanish(int handle, int ticks) {
    ktaction_vAlphaFade(handle, FadeMode::Out, ticks, picture::kOpaque, 0, true);
}

}  // namespace

// The crocodile's map has nothing to start; its gates wait for the boss phase.
void SceneBackGroundClass::StartMap() {
    if (m_curMap == EnumMap::KingCrab) {
        StartBreathing(m_layers[crab::kBody].handle);
    } else if (m_curMap == EnumMap::KingOctop) {
        StartOctopusMap();
    } else if (m_curMap == EnumMap::KingAngler) {
        StartAnglerMap();
    }
}

void SceneBackGroundClass::ProcessMap() {
    // The entries follow the order of EnumMap. Indexing by m_curMap needs a real map, which holds
    // because Process comes here only while there are layers.
    static constexpr EnumArray<EnumMap, void (SceneBackGroundClass::*)(), kMapCount> kProcesses = {
        {&SceneBackGroundClass::ProcessCrabMap, &SceneBackGroundClass::ProcessCrocMap,
         &SceneBackGroundClass::ProcessOctopusMap, &SceneBackGroundClass::ProcessAnglerMap}};
    (this->*kProcesses[m_curMap])();

    // The passing states last for one call: the map's function has just seen them, and Enter
    // restarts m_frame for the phase that follows.
    if (m_state == State::ToBoss) {
        Enter(State::Boss);
    } else if (m_state == State::ToNormal) {
        Enter(State::Normal);
    }
}

void SceneBackGroundClass::ProcessCrabMap() {
    using namespace crab;
    const int body = m_layers[kBody].handle;
    const float scale = ScaleOf(body);
    if (m_state == State::ToBoss) {
        // The step is worked out from the present scale, so the shrink takes 240 ticks wherever
        // the breath stood: from 1.02 it is 0.42 / 240 = 0.00175.
        ktaction_AutoSize(body, SizeKind::Shrink, scale, kBossScale, (scale - kBossScale) / kShrinkTicks);
    } else if (m_state == State::Boss && m_frame == kShrinkTicks) {
        StartBreathing(body);
    } else if (m_state == State::ToNormal) {
        ktaction_AutoSize(body, SizeKind::Grow, scale, 1, (1 - scale) / kGrowTicks);
    }
}

void SceneBackGroundClass::ProcessCrocMap() {
    Part& first = m_layers[croc::kFirstGate];
    Part& second = m_layers[croc::kSecondGate];
    // The gates move by their actions, which do not touch home, so home has to be read again once
    // m_frame shows that the move is over.
    if (m_state == State::ToBoss) {
        ktaction_vChangeAction(first.handle, "BackGround_03_Move", false);
        ktaction_vChangeAction(second.handle, "BackGround_04_Move", false);
    } else if (m_state == State::ToNormal) {
        ktaction_vChangeAction(first.handle, "BackGround_03_Back", false);
        ktaction_vChangeAction(second.handle, "BackGround_04_Back", false);
    } else if (m_frame == croc::kMoveTicks) {
        // They have come to rest, open or closed, and that is where a quake must shake them.
        first.TakeHome();
        second.TakeHome();
    }
}

void SceneBackGroundClass::StartOctopusMap() {
    using namespace octopus;
    m_extras[kHead] = NewPart("TacoHead", false, 0);
    m_extras[kEye] = NewPart("TacoEye", false, 1);
    ktaction_vSetShow(m_extras[kEye].handle, false);
    // Only the first layer spins on its own; TurnOctopusParts copies its angle to the rest.
    StartDrifting(m_layers.front().handle);

    // In this variant the body lies alone, with another base picture, until RevealOctopus replaces
    // it and fades the rest in.
    if constexpr (variant::kOctopusRevealedByBoss) {
        ktaction_vChangeBasePicIndex(m_layers.front().handle, kBodyAlonePicture);
        for (const Part& layer : std::span(m_layers).subspan(1)) {
            ktaction_vSetShow(layer.handle, false);
        }
        ktaction_vSetShow(m_extras[kHead].handle, false);
    }
}

void SceneBackGroundClass::ProcessOctopusMap() {
    using namespace octopus;
    const int body = m_layers.front().handle;
    const float angle = ktaction_fGetDegree(body);
    switch (m_state) {
        case State::Idle:
            return;
        case State::Normal:
            TurnOctopusParts(angle);
            break;
        case State::ToBoss:
            if constexpr (variant::kOctopusRevealedByBoss) {
                RevealOctopus();
            } else {
                Appear(m_extras[kEye].handle, kEyeFadeTicks);
                TurnToNextQuarter(body, angle, kSquareUpTicks);
            }
            break;
        case State::Boss:
            if (m_frame == kTurnPeriod) {
                ktaction_AutoRotate(body, enumRotateType::TurnBy, kQuarterTurn, kTurnSpeed);
                m_frame = 0;
            }
            // m_rotateDegree is the angle last passed on, so the parts follow in whole degrees:
            // nothing happens from 90.2 to 90.9, but 91 turns them.
            if (std::trunc(angle) != std::trunc(m_rotateDegree)) {
                TurnOctopusParts(angle);
            }
            break;
        case State::ToNormal:
            Vanish(m_extras[kEye].handle, kEyeFadeTicks);
            StartDrifting(body);
            break;
    }
    for (const int extra : {kHead, kEye}) {
        // m_seconds serves as the angle in radians, so one round takes about 6.28 of it. Moving
        // home as well lets a quake shake the head around its present place.
        m_extras[extra].MoveHome(picture::kScreenCentre.x + kHeadOrbit * std::cos(m_seconds),
                                 picture::kScreenCentre.y + kHeadOrbit * std::sin(m_seconds));
    }
}

void SceneBackGroundClass::TurnOctopusParts(float degrees) {
    m_rotateDegree = degrees;
    for (const Part& layer : std::span(m_layers).subspan(1)) {
        ktaction_vSetRotate(layer.handle, degrees);
    }
    ktaction_vSetRotate(m_extras[octopus::kHead].handle, degrees);
    ktaction_vSetRotate(m_extras[octopus::kEye].handle, degrees);
}

void SceneBackGroundClass::RevealOctopus() {
    using namespace octopus;
    Part& body = m_layers.front();
    Part& oldBody = m_extras[kOldBody];
    const float angle = ktaction_fGetDegree(body.handle);

    // An earlier boss phase on this map has left its hidden copy here.
    oldBody.Free();
    // The extras slot now owns the old picture; the layer must get a new handle below, or both
    // would free the same one.
    oldBody.handle = body.handle;
    oldBody.TakeHome();
    Vanish(oldBody.handle, kOldBodyFadeTicks);

    const SceneInfo& info = SceneMapTable[m_curMap].parts.front();
    // Only the handle is taken, so the layer keeps its own home; the new picture is then put where
    // the old one stands, at the same angle.
    body.handle = NewPart(info.action, false, info.priority).handle;
    ktaction_vSetXY(body.handle, oldBody.home.x, oldBody.home.y);
    ktaction_vSetRotate(body.handle, angle);

    Appear(m_extras[kHead].handle, kRevealHeadTicks);
    Appear(m_extras[kEye].handle, kRevealHeadTicks);
    for (const Part& layer : m_layers) {
        Appear(layer.handle, kRevealLayerTicks);
    }
    // Both turn by the same amount at different speeds: from 45 degrees the new body moves 0.5 per
    // tick and the old one 0.75.
    TurnToNextQuarter(body.handle, angle, kRevealTurnTicks);
    TurnToNextQuarter(oldBody.handle, angle, kOldBodyTurnTicks);
}

void SceneBackGroundClass::StartAnglerMap() {
    using namespace angler;
    for (const int far : {kFarBack, kFarFront}) {
        m_extras[far] = NewPart(SceneMapTable[m_curMap].parts[far].action, true, kFarPriority);
        m_extras[far].MoveHome(kFarWrapX, picture::kScreenCentre.y);
    }
    m_extras[kMask] = NewPart("BackGround_Mask", true, kMaskPriority);
    // Sets home without moving the picture, so that a quake shakes the mask around the screen
    // centre.
    m_extras[kMask].home = picture::kScreenCentre;
    ktaction_vSetShow(m_extras[kMask].handle, false);
}

void SceneBackGroundClass::ProcessAnglerMap() {
    using namespace angler;
    const int mask = m_extras[kMask].handle;
    if (m_state == State::ToBoss) {
        ktaction_vSetShow(mask, true);
        ktaction_vAlphaFade(mask, FadeMode::In, kMaskFadeTicks, 0, kMaskAlpha, false);
    } else if (m_state == State::Boss) {
        ScrollAnglerMap();
    } else if (m_state == State::ToNormal) {
        // SpecialOnOff may have hidden the mask during the boss phase, and it has to show for its
        // fade to be seen.
        ktaction_vSetShow(mask, true);
        ktaction_vAlphaFade(mask, FadeMode::Out, kMaskFadeTicks, kMaskAlpha, 0, false);
    }
}

void SceneBackGroundClass::ScrollAnglerMap() {
    using namespace angler;
    const auto scroll = [](Part& part, float wrapX) {
        // The test comes before the step: at -636 a part still moves to -636.5, and the next tick
        // puts it at wrapX. Going through MoveHome keeps the quake in step with the scroll.
        part.MoveHome(part.home.x < kWrapBelow ? wrapX : part.home.x - kScrollSpeed, part.home.y);
    };
    for (Part& layer : m_layers) {
        scroll(layer, kLayerWrapX);
    }
    scroll(m_extras[kFarBack], kFarWrapX);
    scroll(m_extras[kFarFront], kFarWrapX);
}

void SceneBackGroundClass::SpecialOnOff(bool on) {
    if (m_curMap != EnumMap::None && m_curMap != EnumMap::KingAngler) {
        REPORT_FAULT("[Error]scene::SceneBackGroundClass::SpecialOnOff() -> ");
    } else if (!m_layers.empty()) {
        // CleanMap frees the mask but leaves its handle in the slot, so the layers tell whether it
        // still exists.
        ktaction_vSetShow(m_extras[angler::kMask].handle, on);
    }
}

}  // namespace GAME_VARIANT
