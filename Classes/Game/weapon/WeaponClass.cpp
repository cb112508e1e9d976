// What all weapons share: start, flight, explosion and end.
#include "Classes/Game/weapon/WeaponClass.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Classes/Game/Pictures.h"
#include "Classes/Game/fevergame.h"
#include "Classes/Game/sound.h"
#include "Classes/Game/weapon.h"
#include "Classes/Game/weapon/WeaponInfo.h"
#include "Classes/Network/NetworkTool.h"

namespace GAME_VARIANT {
namespace {

constexpr int kTicksPerSecond = 60;
constexpr int kExplosionPriority = 104;
constexpr int kDrillExplosionPriority = 118;

// An additive copy above an explosion.
struct Glow {
    picture::Tint tint;
    int priority;
    sound::Id effect;
};

constexpr Glow kBulletGlow{{255, 231, 137}, kExplosionPriority, sound::Boom};
constexpr Glow kRocketGlow{{138, 43, 226}, 153, sound::BombBlast1};

// The glow starts at the weapon's own pos, angle and explosion scale so that it covers the
// explosion exactly. Both pictures are painted, but only the copy is additive.
void AddGlow(const WeaponClass& weapon, const Glow& glow) {
    const WeaponInfoRow& info = InfoOf(weapon.type);
    const int copy = picture::PlayOnce(
        weapon.pos, {WeaponActionGroup, info.explosion, glow.priority, info.explosionScale, weapon.angle});
    picture::Paint(weapon.action, glow.tint);
    picture::Paint(copy, glow.tint);
    ktaction_vSetTgaMode(copy, ActionBlend::Additive);
    GameSoundPlay(glow.effect);
}

// Points the speed back inside [0, limit] when the position has reached either end.
bool Reflect(float position, float limit, float& speed) {
    if (position > 0 && position < limit) {
        return false;
    }
    // The sign is set by the end that was reached, not flipped. At x = -20 with speed -12 the
    // speed becomes 12; the next tick is still outside at -8, and a flip would send the weapon out
    // again.
    speed = position <= 0 ? std::abs(speed) : -std::abs(speed);
    return true;
}

}  // namespace

// The drill's loop sound may start before DefaulInit because that leaves loopSound alone. The fire
// command must follow it, since it reads the type, pos, velocity and bet set there.
void WeaponClass::Active(enumWeaponType kind, int ownerSeat, bool isOwn, FeverGameType game, ActionVector at,
                         float heading, int shotBet) {
    using enum enumWeaponType;
    if (kind == Drill) {
        loopSound = GameSoundPlay(sound::DrillFly, true);
    } else if (kind == Thunder) {
        GameSoundPlay(sound::ThunderExplode);
    } else if (kind != Speed && kind != Laser && kind != Fireball && kind != Spare) {
        REPORT_FAULT("[Error]");
    }
    DefaulInit(kind, ownerSeat, isOwn, game, at, heading, shotBet);
    SendServerFireCmd();
}

// Expects a free slot: it counts the weapon for the seat, and End takes it off once. The id,
// loopSound and maxFlyFrames are not touched here.
void WeaponClass::DefaulInit(enumWeaponType kind, int ownerSeat, bool isOwn, FeverGameType game, ActionVector at,
                             float heading, int shotBet) {
    const WeaponInfoRow& info = InfoOf(kind);
    type = kind;
    seat = ownerSeat;
    own = isOwn;
    feverType = game;
    pos = at;
    lastPos = at;
    angle = heading;
    bet = shotBet;
    hitCooldown = 0;
    velocity = VRotate2D(heading, {0, info.speed});
    // The two radii grow with different scales. A speed bullet touches fish within 18 * 0.6 = 10.8
    // but nets them within 25 * 1.5 = 37.5.
    hitRadius = info.hitRadius * info.scale;
    netRadius = info.netRadius * info.explosionScale;
    action = info.action == nullptr
                 ? kNoAction
                 : picture::Start(at, {WeaponActionGroup, info.action, info.priority, info.scale, heading});
    Enter(WeaponState::Flying, 0);
    WeaponStatsAdd(seat, kind);
}

// Does nothing on a free slot, so a second call cannot lower the count again. ExtraEnd runs while
// the weapon is still live and its type and seat are intact.
void WeaponClass::End() {
    if (!IsLive()) {
        return;
    }
    picture::Free(action);
    GameSoundStopLoop(loopSound);
    ExtraEnd();
    state = WeaponState::Free;
    WeaponStatsSub(seat, type);
}

void WeaponClass::Enter(WeaponState next, int firstFrame) {
    state = next;
    frame = firstFrame;
}

void WeaponClass::FinishGameOffline() const {
    if (NetworkTool::getInstance() == nullptr) {
        FeverGameToFisnish(seat, feverType);
    }
}

void WeaponClass::SetRotate(float heading) {
    angle = heading;
    ktaction_vSetRotate(action, angle);
}

void WeaponClass::SetMaxFlyTime(int seconds) {
    // The clamp keeps the product within an int: at most 35791394 seconds are taken. Ten seconds
    // become 600 ticks.
    constexpr int kMostSeconds = std::numeric_limits<int>::max() / kTicksPerSecond;
    maxFlyFrames = std::clamp(seconds, -kMostSeconds, kMostSeconds) * kTicksPerSecond;
}

void WeaponClass::Move() {
    pos += velocity;
    picture::Place(action, pos);
    ktaction_vSetRotate(action, angle);
}

bool WeaponClass::Bounce() {
    // Both axes are tested before they are joined. Calling Reflect inside the || would skip the
    // second axis in a corner, and the weapon would leave the screen there.
    const bool offSide = Reflect(pos.x, picture::kScreenWidth, velocity.x);
    const bool offTopOrBottom = Reflect(pos.y, picture::kScreenHeight, velocity.y);
    return offSide || offTopOrBottom;
}

bool WeaponClass::WallReflect() {
    if (!Bounce()) {
        return false;
    }
    // An angle of 0 points along +y, whose direction is 90 degrees, hence the quarter turn back.
    angle = picture::DirectionOf(velocity) - 90;
    return true;
}

void WeaponClass::Explore() {
    const WeaponInfoRow& info = InfoOf(type);
    // The flying picture itself becomes the explosion, so the handle stays in action and End frees
    // it as usual.
    ktaction_vSetPriority(action, type == enumWeaponType::Drill ? kDrillExplosionPriority : kExplosionPriority);
    ktaction_vChangeAction(action, info.explosion, false);
    ktaction_vSetRate(action, info.explosionScale);
    if (type == enumWeaponType::Speed) {
        AddGlow(*this, kBulletGlow);
    } else if (type == enumWeaponType::AuxRocket) {
        // AddGlow starts its copy at the weapon's angle, so the rocket first takes over the angle
        // its picture really has.
        angle = ktaction_fGetDegree(action);
        AddGlow(*this, kRocketGlow);
    }
}

}  // namespace GAME_VARIANT
