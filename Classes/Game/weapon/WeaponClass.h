#pragma once

#include <span>

#include "Classes/Action/utils.h"
#include "Classes/Game/fevergame/FeverGameType.h"
#include "Classes/variant.h"

namespace GAME_VARIANT {

class FishClass;
using variant::enumWeaponType;

// What the middle phases mean depends on the kind of weapon.
enum class WeaponState { Free = 0, Flying = 1, Armed = 2, Blasting = 3, Recharging = 4, Ending = 5 };

// A projectile. On its own it is a speed bullet, fireball, laser, drill or thunder.
class WeaponClass {
public:
    virtual ~WeaponClass() = default;

    void Active(enumWeaponType kind, int ownerSeat, bool isOwn, FeverGameType game, ActionVector at, float heading,
                int shotBet);
    void DefaulInit(enumWeaponType kind, int ownerSeat, bool isOwn, FeverGameType game, ActionVector at, float heading,
                    int shotBet);
    void vProcess(float dt);
    void End();

    // Frees what a derived weapon holds beyond its action.
    virtual void ExtraEnd() {}
    virtual void SendServerFireCmd();

    // Nets the fish within the radius (netRadius when it is not positive), or only `fish` when that is not -1.
    // Online the server is asked about them; offline each is caught or missed here.
    void NetFish(float radius, int fish);
    // Turns the action into its explosion.
    void Explore();
    void Move();
    // True when the weapon has bounced off an edge of the screen.
    bool WallReflect();
    // Whether the weapon touches that fish, or any fish for -1.
    [[nodiscard]] bool HitFish(int fish) const;
    void SetRotate(float heading);
    void SetMaxFlyTime(int seconds);
    void Enter(WeaponState next, int firstFrame);
    // Without a server nobody else tells the bonus game that its weapon is done.
    void FinishGameOffline() const;
    [[nodiscard]] bool IsLive() const { return state != WeaponState::Free; }

    enumWeaponType type = enumWeaponType::Speed;
    WeaponState state = WeaponState::Free;
    int id = 0;
    int seat = 0;
    bool own = false;
    FeverGameType feverType{};
    int action = -1;
    ActionVector pos{};
    ActionVector lastPos{};
    ActionVector velocity{};  // per tick
    float angle = 0;          // 0 points along +y
    float hitRadius = 0;
    float netRadius = 0;
    int bet = 0;
    int frame = 0;  // ticks in the current state; negative during a pause before it
    int hitCooldown = 0;
    int maxFlyFrames = 0;
    int loopSound = -1;

private:
    void StepBullet();
    void StepLaser();
    void StepThunder();
    void StepDrill();
    void FlyDrill();
    void ArmDrill();
    void SpinDrill();
    void BlastDrill();
    void FadeDrill();
    bool Bounce();

    [[nodiscard]] bool CanNet(const FishClass& fish) const;
    void SendNet(std::span<const int> netted) const;
    void RollCaptures(std::span<const int> netted) const;
    void Capture(FishClass& fish) const;
    void WakeKing(FishClass& king) const;
};

}  // namespace GAME_VARIANT
