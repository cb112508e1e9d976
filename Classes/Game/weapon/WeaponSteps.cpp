// The tick of the bullet, the fireball, the laser, the thunder and the drill.
#include "Classes/Game/Pictures.h"
#include "Classes/Game/scene.h"
#include "Classes/Game/sound.h"
#include "Classes/Game/weapon.h"
#include "Classes/Game/weapon/WeaponInfo.h"

namespace GAME_VARIANT {
namespace {

// Steps of the laser's action.
constexpr int kLaserNetStep = 7;
constexpr int kLaserLastStep = 26;

constexpr int kThunderNetFrame = 20;
constexpr int kThunderStrikeFrames = 30;
constexpr int kThunderSparkFrames = 30;
// Bursts come at frames 0, 6, 12, 18, 24 and 30 of the spark phase: six bursts of six sparks.
constexpr int kSparkPeriod = 6;
constexpr int kSparksAtOnce = 6;
// Sparks fall on the inner points of a grid over the screen.
constexpr int kSparkGridLines = 9;
// Column 3 and row 2, for example, give the point (339, 128).
constexpr ActionVector kSparkCell{113, 64};

constexpr int kDrillHitCooldown = 10;
constexpr float kDrillEffectScale = 1.5f;
constexpr int kDrillHitPriority = 118;
constexpr int kDrillTailPriority = 116;
constexpr float kDrillTailSpacing = 15;
constexpr float kDrillSpin = 2;
constexpr int kDrillFuseFrames = 240;
constexpr int kDrillBlastFrames = 9;
constexpr int kDrillQuakeFrame = 30;
constexpr picture::Resize kDrillBlastResize{SizeKind::None, 1.0f, 0.8f, 0.04f};
// Entries of the quake table; the earlier, the harder the shake.
constexpr int kBounceQuakeStart = 104;
// Lies 44 entries before the bounce's start, so the final blast shakes harder than a bounce.
constexpr int kBlastQuakeStart = 60;

void ScatterSparks(const WeaponInfoRow& info) {
    for (int i = 0; i < kSparksAtOnce; ++i) {
        const auto column = static_cast<float>(GetRandomNumber(1, kSparkGridLines));
        const auto row = static_cast<float>(GetRandomNumber(1, kSparkGridLines));
        picture::PlayOnce({kSparkCell.x * column, kSparkCell.y * row},
                          {WeaponActionGroup, info.explosion, info.priority});
    }
}

}  // namespace

// The frame is counted before the step runs, so a state entered with frame 0 sees 1 in its first
// tick, and one entered with -1 sees 0. The steps below choose between the two by whether they
// have work to do on frame 0.
void WeaponClass::vProcess(float /*dt*/) {
    if (!IsLive()) {
        return;
    }
    ++frame;
    switch (type) {
        case enumWeaponType::Speed:
        case enumWeaponType::Fireball:
            return StepBullet();
        case enumWeaponType::Laser:
            return StepLaser();
        case enumWeaponType::Thunder:
            return StepThunder();
        case enumWeaponType::Drill:
            return StepDrill();
        default:
            REPORT_FAULT("[Error]");
    }
}

void WeaponClass::StepBullet() {
    if (state == WeaponState::Flying) {
        Move();
        WallReflect();
        if (HitFish(-1)) {
            NetFish(0, -1);
            Explore();
            // Restarts the count, so that explosionFrames is measured from the hit and not from
            // the shot.
            Enter(WeaponState::Ending, 0);
        }
    } else if (frame >= InfoOf(type).explosionFrames) {
        End();
    }
}

// Follows the steps of the laser's action instead of the frame count. An action can stay on one
// step for several ticks; the change to Armed keeps the net from being cast again while it is
// still on step 7. Ending lasts a single tick, in which the game is finished and the weapon ended.
void WeaponClass::StepLaser() {
    if (state == WeaponState::Ending) {
        FinishGameOffline();
        End();
    } else if (state == WeaponState::Flying && ktaction_sGetNowStep(action) == kLaserNetStep) {
        NetFish(0, -1);
        Enter(WeaponState::Armed, 0);
    } else if (state == WeaponState::Armed && ktaction_sGetNowStep(action) == kLaserLastStep) {
        Enter(WeaponState::Ending, 0);
    }
}

void WeaponClass::StepThunder() {
    if (state == WeaponState::Flying) {
        if (frame == kThunderNetFrame) {
            NetFish(0, -1);
        } else if (frame == kThunderStrikeFrames) {
            ktaction_vSetShow(action, false);
            // Starting at -1 brings the first burst of sparks in the very next tick, at frame 0.
            Enter(WeaponState::Armed, -1);
        }
    } else if (frame > kThunderSparkFrames) {
        GameSoundPlay(sound::ThunderExplodeEnd);
        FinishGameOffline();
        End();
    } else if (frame % kSparkPeriod == 0) {
        ScatterSparks(InfoOf(type));
    }
}

void WeaponClass::StepDrill() {
    switch (state) {
        case WeaponState::Flying:
            return FlyDrill();
        case WeaponState::Armed:
            return SpinDrill();
        case WeaponState::Blasting:
            return BlastDrill();
        default:
            return FadeDrill();
    }
}

void WeaponClass::FlyDrill() {
    // The cooldown is tested first, so HitFish is not even asked while it runs. After a hit it is
    // set to 10 and the tenth tick from then brings it to 0, which allows the next hit. A hit does
    // not stop the drill.
    if (--hitCooldown <= 0 && HitFish(-1)) {
        picture::PlayOnce(pos, {WeaponActionGroup, "Drill_Effect", kDrillHitPriority, kDrillEffectScale, angle});
        GameSoundPlay(sound::DrillHit);
        NetFish(hitRadius, -1);
        hitCooldown = kDrillHitCooldown;
    }
    Move();
    if (WallReflect()) {
        SceneEarthquake(1, kBounceQuakeStart);
        GameSoundPlay(sound::DrillBound);
        // The fuse is lit only at a wall: a drill whose time runs out in mid-screen flies on to
        // its next bounce.
        if (frame >= maxFlyFrames) {
            ArmDrill();
        }
    }
    // Measured from the last puff, not from the last tick, so the spacing of the trail does not
    // depend on the drill's speed while it moves less than 15 per tick.
    if ((pos - lastPos).Length() > kDrillTailSpacing) {
        lastPos = pos;
        picture::PlayOnce(pos, {WeaponActionGroup, "Drill_TailEffect", kDrillTailPriority, kDrillEffectScale, angle});
    }
}

void WeaponClass::ArmDrill() {
    ktaction_vChangeAction(action, "Drill_Prebomb", false);
    velocity = velocity / 2;
    // The flying loop must stop before its handle is overwritten, or nothing here could stop it
    // later.
    GameSoundStopLoop(loopSound);
    loopSound = GameSoundPlay(sound::DrillArmed, true);
    Enter(WeaponState::Armed, 0);
}

void WeaponClass::SpinDrill() {
    Move();
    Bounce();
    // Turns by 2 per tick, 480 in all over the 240 frames of the fuse.
    angle += kDrillSpin;
    if (frame == kDrillFuseFrames) {
        picture::Animate(action, kDrillBlastResize);
        GameSoundStopLoop(loopSound);
        GameSoundPlay(sound::DrillBomb);
        Explore();
        Enter(WeaponState::Blasting, -1);
    }
}

void WeaponClass::BlastDrill() {
    if (frame == 0) {
        // The blast casts its net once, on frame 0, with netRadius; the hits in flight use
        // hitRadius.
        NetFish(netRadius, -1);
    } else if (frame == kDrillBlastFrames) {
        Enter(WeaponState::Ending, 0);
    }
}

void WeaponClass::FadeDrill() {
    // The quake needs explosionFrames above 30. With fewer the weapon ends before it, and with
    // exactly 30 this branch would take the frame on which End is due.
    if (frame == kDrillQuakeFrame) {
        SceneEarthquake(1, kBlastQuakeStart);
    } else if (frame == InfoOf(type).explosionFrames) {
        FinishGameOffline();
        End();
    }
}

}  // namespace GAME_VARIANT
