/*
 * Moves, turns, scales, fades and tints a fish through whichever drawing it has: an action slot is
 * tried first, then a skeleton, and with neither, Position and Heading fall back on the body. The
 * game counts in ticks with y downwards and the skeleton's engine in seconds with y upwards, so
 * values are converted here on the way in and out. Body and drawing are placed separately:
 * FollowBody takes the body's place to the drawing, and CraftResetPosi takes the drawing's place
 * to the body. Timed changes are handed to the slot or the skeleton to carry out.
 */
#include "Classes/Game/fish/Drawing.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "Classes/Game/fish.h"
#include "Classes/Game/fish/Geometry.h"
#include "Classes/Game/scene.h"
#include "platform/engine/actions/Actions.h"
#include "platform/engine/skeleton/SkeletonAnimation.h"

namespace GAME_VARIANT {
namespace {

constexpr float kSecondsPerTick = 0.016F;

// Turns game ticks into the engine's seconds: 60 ticks become 0.96 seconds.
float Seconds(int ticks) {
    return static_cast<float>(ticks) * kSecondsPerTick;
}

// The engine's y points up.
ActionVector FromNodeSpace(morva::Vec2 point) {
    // The flip is its own inverse, so SetPosition uses the same subtraction for the way back.
    return {point.x, geometry::kHeight - point.y};
}

// Leaves fish.scale alone, so OffsetScale can show a passing change while AdjustScale stores its
// own first.
void ShowScale(FishClass& fish, float scale) {
    if (drawing::IsAction(fish)) {
        ktaction_vSetRate(fish.actHandle, scale);
    } else if (fish.skeleton) {
        fish.skeleton->setScale(scale);
    }
}

// The slot wants a direction and a change per tick instead of a duration: from 1 to 1.5 in 50
// ticks is growth by 0.01 a tick. `ticks` must be above 0, as it divides.
void ResizeSlot(int handle, float from, float to, int ticks) {
    const float step = std::abs(to - from) / static_cast<float>(ticks);
    ktaction_AutoSize(handle, to > from ? SizeKind::Grow : SizeKind::Shrink, from, to, step);
}

}  // namespace

namespace drawing {

ActionVector Position(const FishClass& fish) {
    if (IsAction(fish)) {
        return picture::PositionOf(fish.actHandle);
    }
    return fish.skeleton ? FromNodeSpace(fish.skeleton->getPosition()) : geometry::Flat(fish.body.position);
}

// A skeleton's rotation lies a quarter turn behind the game's heading. SetRotation takes off what
// is added here, so the two must change together.
float Heading(const FishClass& fish) {
    if (IsAction(fish)) {
        return ktaction_fGetDegree(fish.actHandle);
    }
    return fish.skeleton ? fish.skeleton->getRotation() + geometry::kQuarterTurn : fish.body.orientation;
}

// The fish must have a skeleton, which is used here without a test. A missing bone is reported and
// the fish's own position stands in for it, so the caller still gets a point.
ActionVector BonePosition(const FishClass& fish, const char* bone) {
    const std::optional<morva::Vec2> found = fish.skeleton->getBonePositionInParent(bone);
    if (!found) {
        REPORT_FAULT("[Error]the skeleton of %s has no bone %s", FishKind[fish.kind].name, bone);
        return Position(fish);
    }
    return FromNodeSpace(*found);
}

std::vector<ActionVector> HitPoints(const FishClass& fish) {
    std::vector<ActionVector> points;
    if (IsAction(fish)) {
        std::array<ActionVector, kMaxHitBlocks> blocks;
        // The returned count says how many entries from the front are kept; it must not exceed
        // kMaxHitBlocks.
        points.assign(blocks.begin(), blocks.begin() + ktaction_iGetBlockData(fish.actHandle, 0, blocks));
    } else if (fish.skeleton) {
        for (const HitBone& bone : spineData[fish.spineIndex].hitBones) {
            // The added vector has only z set, so the sum keeps the bone's x and y and carries the
            // radius in z.
            points.push_back(BonePosition(fish, bone.name) + ActionVector{.z = static_cast<float>(bone.radius)});
        }
    }
    return points;
}

void FollowBody(FishClass& fish) {
    fish.SetPosition(fish.body.position.x, fish.body.position.y);
    fish.SetRotation(fish.body.orientation);
}

// Leaves the effects showing; they need HideEffects as well.
void Hide(FishClass& fish) {
    if (IsAction(fish)) {
        ktaction_vSetShow(fish.actHandle, false);
    } else if (fish.skeleton) {
        fish.skeleton->setVisible(false);
    }
}

void HideEffects(const FishClass& fish) {
    ForEachEffect(fish, [](int handle) { ktaction_vSetShow(handle, false); });
}

void Tint(FishClass& fish, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    if (IsAction(fish)) {
        ktaction_vSetColorUV(fish.actHandle, 0, red, green, blue);
    } else if (fish.skeleton) {
        fish.skeleton->setColor({red, green, blue});
    }
}

void PlayStruggle(FishClass& fish) {
    if (IsAction(fish)) {
        ktaction_vChangeAction(fish.actHandle, "getted", false);
    } else if (fish.skeleton) {
        fish.skeleton->setAnimation("CATCH", true);
    }
}

void SetPace(FishClass& fish, int extraTicks, float timeScale) {
    if (IsAction(fish)) {
        ktaction_vSetPlaySpeed(fish.actHandle, extraTicks);
    } else if (fish.skeleton) {
        fish.skeleton->setTimeScale(timeScale);
    }
}

void Freeze(FishClass& fish) {
    if (IsAction(fish)) {
        ktaction_vPause(fish.actHandle, true);
    } else if (fish.skeleton) {
        // Pausing the node would also hold back the fade that follows.
        fish.skeleton->setTimeScale(0);
    }
}

// Fades only the fish itself, whereas AutoFade takes its effects along.
void FadeOut(FishClass& fish, int ticks, float seconds) {
    if (IsAction(fish)) {
        picture::FadeOut(fish.actHandle, ticks);
    } else if (fish.skeleton) {
        fish.skeleton->runAction(morva::actions::fadeOut(seconds));
    }
}

void RaisePriority(FishClass& fish, int priority) {
    if (fish.GetPicPrioirty() < priority) {
        fish.SetPriority(priority);
    }
}

// The node has to leave its parent before the reset, since that call goes through the pointer.
// Once the pointer is null, later calls no longer take the skeleton branch.
void Remove(FishClass& fish) {
    for (int* handle : {&fish.actHandle, &fish.scoreHandle, &fish.effectHandle, &fish.effectHandle2}) {
        picture::Free(*handle);
    }
    if (fish.skeleton) {
        fish.skeleton->removeFromParent();
        fish.skeleton.reset();
    }
}

}  // namespace drawing

// Asking a free record is reported, but its handle is returned all the same.
int FishClass::GatActHandle() const {
    if (state == FishState::Free) {
        REPORT_FAULT("[Error]");
    }
    return actHandle;
}

void FishClass::SetPosition(float x, float y) {
    if (drawing::IsAction(*this)) {
        ktaction_vSetXY(actHandle, x, y);
    } else if (skeleton) {
        skeleton->setPosition({x, geometry::kHeight - y});
    }
}

// For a drawing that has moved on its own: without this, the next FollowBody would pull it back to
// the body's old place.
void FishClass::CraftResetPosi() {
    const ActionVector drawn = drawing::Position(*this);
    body.position.x = drawn.x;
    body.position.y = drawn.y;
}

// Unlike SetPosition this writes the body as well, so a later FollowBody keeps the new heading.
void FishClass::SetRotation(float heading) {
    body.orientation = heading;
    if (drawing::IsAction(*this)) {
        ktaction_vSetRotate(actHandle, heading);
    } else if (skeleton) {
        skeleton->setRotation(heading - geometry::kQuarterTurn);
    }
}

// A skeleton takes this move and the next in the engine's own space, with y upwards; its paths are drawn for that.
void FishClass::AutoMove(float dx, float dy, int ticks) {
    if (drawing::IsAction(*this)) {
        ktaction_vSetAutoMove(actHandle, dx, dy, ticks);
    } else if (skeleton) {
        const auto count = static_cast<float>(ticks);
        // The engine takes the whole distance where the slot takes a step per tick: a dx of 2 over
        // 30 ticks becomes 60 in 0.48 seconds.
        skeleton->runAction(morva::actions::moveBy(Seconds(ticks), {count * dx, count * dy}));
    }
}

void FishClass::StartMoveAct(float x, float y, int ticks) {
    if (drawing::IsAction(*this)) {
        // StopMoveAct needs this handle to name the move it ends.
        moveActHandle = MoveActActive(kMoveActOwner, actHandle, x, y, ticks, false, 1);
    } else if (skeleton) {
        skeleton->runAction(morva::actions::moveTo(Seconds(ticks), {x, y}));
    }
}

void FishClass::StopMoveAct() {
    if (drawing::IsAction(*this)) {
        MoveActStop(kMoveActOwner, actHandle, moveActHandle);
    }
}

// Works on a slot only, which takes `via` before `to`, the reverse of the order here.
void FishClass::StartAutoBezier(ActionVector to, ActionVector via, int ticks) {
    if (drawing::IsAction(*this)) {
        ktaction_vSetAutoBezier(actHandle, via, to, ticks, 0);
    }
}

void FishClass::AutoRotate(float degrees, float step) {
    if (drawing::IsAction(*this)) {
        ktaction_AutoRotate(actHandle, enumRotateType::TurnNextTick, degrees, step);
    } else if (skeleton) {
        skeleton->runAction(morva::actions::rotateBy(degrees / step, degrees));
    }
}

void FishClass::AutoFade(unsigned char from, unsigned char to, int ticks) {
    const auto fade = [&](int handle) {
        ktaction_vAlphaFade(handle, to > from ? FadeMode::In : FadeMode::Out, ticks, from, to, true);
    };
    if (drawing::IsAction(*this)) {
        fade(actHandle);
    } else if (skeleton) {
        // A fade starts from the opacity the node has at that time, so `from` is set first.
        skeleton->setOpacity(from);
        skeleton->runAction(morva::actions::fadeTo(Seconds(ticks), to));
    }
    drawing::ForEachEffect(*this, fade);
}

void FishClass::SetScale(float value) {
    scale = value;
    if (drawing::IsAction(*this)) {
        ktaction_vSetRate(actHandle, value);
    }
}

void FishClass::OffsetScale(float offset) {
    ShowScale(*this, scale + offset);
}

void FishClass::AdjustScale(float offset) {
    scale += offset;
    ShowScale(*this, scale);
}

void FishClass::AutoScaleTo(float target, int ticks) {
    if (drawing::IsAction(*this)) {
        ResizeSlot(actHandle, scale, target, ticks);
    } else if (skeleton) {
        skeleton->runAction(morva::actions::scaleTo(Seconds(ticks), target));
    }
    // Stored last because ResizeSlot needs the old scale as its start. From here on `scale` holds
    // the goal, even while the drawing is still on its way there.
    scale = target;
}

void FishClass::AutoScaleBy(float offset, int ticks) {
    if (drawing::IsAction(*this)) {
        ResizeSlot(actHandle, scale, scale + offset, ticks);
    } else if (skeleton) {
        skeleton->runAction(morva::actions::scaleTo(Seconds(ticks), skeleton->getScaleX() * offset));
    }
    scale += offset;
}

void FishClass::ScaleDown(int ticks) {
    // A second call finds the scale already changed and does nothing, so the fish is not shrunk
    // twice: 1.2 goes to 0.8 and stays there.
    if (scale != FishType[type].scale) {
        return;
    }
    const float target = scale * 2 / 3;
    if (drawing::IsAction(*this)) {
        ktaction_AutoSize(actHandle, SizeKind::Shrink, scale, target, target / 3 / static_cast<float>(ticks));
        scale = target;
    } else {
        AutoScaleTo(target, ticks);
    }
}

void FishClass::SetPriority(int priority) {
    if (drawing::IsAction(*this)) {
        ktaction_vSetPriority(actHandle, priority);
    } else if (skeleton) {
        skeleton->setLocalZOrder(priority);
    }
}

int FishClass::GetPicPrioirty() const {
    if (drawing::IsAction(*this)) {
        return ktaction_iGetPriority(actHandle);
    }
    return skeleton ? skeleton->getLocalZOrder() : 0;
}

void FishClass::SetFaceTo(bool right) {
    if (drawing::IsAction(*this)) {
        // The slot's flag has the opposite sense, so it is set for a fish that does not face
        // right.
        ktaction_vSetFace(actHandle, !right);
    }
}

// The time scale matches an action whose steps last two ticks.
void FishClass::SetPlaySpeed(short extraTicks) {
    // No extra ticks give a time scale of 1, two give 0.5 and -1 gives 2. The floor of 1 keeps
    // values of -2 and below from dividing by zero or turning the scale negative.
    drawing::SetPace(*this, extraTicks, 2 / static_cast<float>(std::max(extraTicks + 2, 1)));
}

// `rate` and the priority, one above the type's own, count only when a new effect is started; an
// effect that exists just switches to the named action.
void FishClass::ChangeEffect(const char* name, float rate) {
    if (effectHandle != kNoAction) {
        ktaction_vChangeAction(effectHandle, name, false);
    } else {
        effectHandle = picture::Start(body.position, {FishEffectActionGroup, name, FishType[type].priority + 1, rate});
    }
}

}  // namespace GAME_VARIANT
