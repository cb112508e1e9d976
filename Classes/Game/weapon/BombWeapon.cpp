// The chain that all bombs share, and the bomb crab, which hops across the screen between its blasts.
#include "Classes/Game/weapon/BombWeapon.h"

#include "Classes/Game/Pictures.h"
#include "Classes/Game/player.h"
#include "Classes/Game/scene.h"
#include "Classes/Game/sound.h"
#include "Classes/Game/weapon.h"
#include "Classes/Game/weapon/BossWeapons.h"
#include "Classes/Game/weapon/WeaponInfo.h"
#include "Classes/Network/NetworkTool.h"

namespace GAME_VARIANT {
namespace {

// The crab's chain counts from 0, so offline the blasts at 0, 1, 2 and 3 let it go on and the one
// at 4 ends it: five blasts in all.
constexpr int kOfflineLastChain = 4;
constexpr int kGlideFrames = 60;
// The chain's font holds the icon after its digits.
constexpr int kChainIconPicture = 10;
constexpr int kChainGlyphSpacing = 16;

constexpr int kCrabChainPriority = 114;
constexpr int kCrabBlastPriority = 113;
constexpr float kCrabBlastScale = 1.5f;
constexpr float kCrabSpin = 5;
constexpr int kCrabSpinFrames = 60;
constexpr int kRangeFadeFrames = 10;
constexpr picture::Resize kHopSwell{SizeKind::PulseOnce, 1, 2, 0.05f};
// Picked by the chain modulo 4 after the count has gone up, so the first hop goes to {870, 490}
// and the fourth to {235, 160}.
constexpr std::array<ActionVector, 4> kHopSpots{{{235, 160}, {870, 490}, {220, 510}, {890, 150}}};

}  // namespace

// DefaulInit must come before StartCrab, which reads pos, type and seat. The chain, flags and
// march are reset because a pool slot still holds what its last bomb left there.
void BombWeaponClass::Active(enumWeaponType kind, int ownerSeat, bool isOwn, FeverGameType game, ActionVector at,
                             float heading, int shotBet) {
    DefaulInit(kind, ownerSeat, isOwn, game, at, heading, shotBet);
    chain = 0;
    chainContinue = true;
    ClearResult();
    AssignFishArray(-1, -1);
    if (kind == enumWeaponType::Bomb) {
        return StartCrab();
    }
    if constexpr (variant::kHasBossWeapons) {
        if (BossBombStart(*this)) {
            return;
        }
    }
    REPORT_FAULT("[Error]");
}

void BombWeaponClass::AssignFishArray(int index, int value) {
    marchIndex = index;
    marchValue = value;
}

void BombWeaponClass::vProcess(float /*dt*/) {
    if (!IsLive()) {
        return;
    }
    // Counts up before the step runs, so a state entered with frame -1 sees 0 on its first tick.
    // The crab's spin and blast do their one-time work at that 0.
    ++frame;
    bool stepped = type == enumWeaponType::Bomb;
    if (stepped) {
        StepCrab();
    } else if constexpr (variant::kHasBossWeapons) {
        stepped = BossBombStep(*this);
    }
    if (!stepped) {
        REPORT_FAULT("[Error]");
    } else if (chainIcon != kNoAction) {
        const ActionVector at = picture::PositionOf(action);
        picture::Place(chainIcon, at);
        picture::Place(chainNumber, at);
    }
}

void BombWeaponClass::ExtraEnd() {
    for (int* handle : {&chainIcon, &chainNumber, &range, &readyPic}) {
        picture::Free(*handle);
    }
    if constexpr (variant::kHasBossWeapons) {
        BossBombEnd(*this);
    }
}

void BombWeaponClass::ShowChain(const char* actionName, int iconPriority) {
    picture::Look look{PlayerGeneralActionGroup, actionName, iconPriority, 1, UprightAngle()};
    chainIcon = picture::Start(pos, look);
    ktaction_vChangeBasePicIndex(chainIcon, kChainIconPicture);
    ++look.priority;
    chainNumber = picture::StartText(pos, look, kChainGlyphSpacing);
    PrintChain();
}

void BombWeaponClass::PrintChain() const {
    ktaction_vPrintf(chainNumber, "%d", chain + 1);
}

void BombWeaponClass::ClearResult() {
    netSent = false;
    resultArrived = false;
}

// A radius of 0 makes NetFish fall back to netRadius, which is 105 * 3 = 315 for the crab,
// measured around pos. Callers must therefore bring pos up to date first. Online, resultArrived
// stays down until the bonus game raises it.
void BombWeaponClass::Blast() {
    netSent = true;
    NetFish(0, -1);
    // Offline the net is its own result, also when it has caught nothing.
    if (NetworkTool::getInstance() == nullptr) {
        resultArrived = true;
    }
}

bool BombWeaponClass::DecideChain() {
    if (NetworkTool::getInstance() == nullptr) {
        chainContinue = chain < kOfflineLastChain;
        if (!chainContinue) {
            FinishGameOffline();
        }
    }
    return chainContinue;
}

void BombWeaponClass::Glide(int handle, ActionVector target) {
    MoveActActive(kMoveActOwner, handle, target.x, target.y, kGlideFrames, false, 1);
}

void BombWeaponClass::StartCrab() {
    ShowChain("ChainNumber", kCrabChainPriority);
    range = picture::Start(
        pos, {WeaponActionGroup, "BombCrab_Range", kCrabChainPriority, InfoOf(type).explosionScale, UprightAngle()});
    ktaction_vSetShow(range, false);
    PlayerSetActHandleColor(seat, range);
}

// Flying glides to the centre once; then Armed, Blasting and Recharging repeat until DecideChain
// refuses. Ending has no case of its own: it reaches the default, which ends the bomb on the next
// tick.
void BombWeaponClass::StepCrab() {
    switch (state) {
        case WeaponState::Flying:
            if (frame == 1) {
                Glide(action, picture::kScreenCentre);
                picture::Spin(action, kCrabSpin);
            } else if (frame > kGlideFrames) {
                Enter(WeaponState::Armed, -1);
            }
            return;
        case WeaponState::Armed:
            return SpinCrab();
        case WeaponState::Blasting:
            return ExplodeCrab();
        case WeaponState::Recharging:
            return HopCrab();
        default:
            return End();
    }
}

void BombWeaponClass::StartSpin() {
    ktaction_vChangeAction(action, "BombCrab_Spin", false);
    ktaction_vSetShow(range, true);
    ktaction_vAlphaFade(range, FadeMode::In, kRangeFadeFrames, 0, picture::kOpaque, false);
    loopSound = GameSoundPlay(sound::BombSpin, true);
    // The march is shifted by the bomb's offset from the screen's centre, so that it forms around
    // the bomb. Clearing marchIndex keeps one assignment from being released again at the next
    // spin.
    if (marchIndex >= 0) {
        const ActionVector shift = picture::PositionOf(action) - picture::kScreenCentre;
        SceneFishMarchActvie(marchIndex, marchValue, 0, shift.x, shift.y);
        marchIndex = -1;
    }
    ClearResult();
}

// After a hop, frame climbs from -59 to 0 while the crab glides, and nothing starts before 0. From
// frame 61 an own bomb nets once. Then own and remote bombs alike wait here for resultArrived,
// which offline is raised within the same tick.
void BombWeaponClass::SpinCrab() {
    picture::Place(range, picture::PositionOf(action));
    if (frame == 0) {
        StartSpin();
    }
    if (frame <= kCrabSpinFrames) {
        return;
    }
    if (own && !netSent) {
        // Glide moves only the picture, so pos still names the old place and NetFish would search
        // there.
        pos = picture::PositionOf(action);
        Blast();
    }
    if (resultArrived) {
        ktaction_vSetShow(range, false);
        ClearResult();
        GameSoundStopLoop(loopSound);
        Enter(WeaponState::Blasting, -1);
    }
}

// The blast is shown at frame 0 and the choice falls one tick later, so DecideChain, which offline
// also finishes the bonus game, runs once for each blast.
void BombWeaponClass::ExplodeCrab() {
    if (frame == 0) {
        picture::PlayOnce(picture::PositionOf(action),
                          {WeaponActionGroup, "BombCrab_Bomb", kCrabBlastPriority, kCrabBlastScale});
        GameSoundPlay(GetRandomNumber(sound::BombBlast1, sound::BombBlast3));
    } else {
        Enter(DecideChain() ? WeaponState::Recharging : WeaponState::Ending, -1);
    }
}

void BombWeaponClass::HopCrab() {
    ++chain;
    PrintChain();
    ktaction_vChangeAction(action, "BombCrab_Fly", false);
    picture::Animate(action, kHopSwell);
    Glide(action, kHopSpots[chain % kHopSpots.size()]);
    // The pause is as long as the glide that was just started; a shorter one would begin the spin
    // before the crab has landed.
    Enter(WeaponState::Armed, -kGlideFrames);
}

}  // namespace GAME_VARIANT
