/*
 * Holds one requested banner until the next Process, which starts it at the screen edge, turned to
 * the player's angle, and forgets it. No handle is kept, since the action frees itself after one
 * run.
 */
#include "Classes/Game/scene/SceneTitleClass.h"

#include "Classes/Game/Pictures.h"
#include "Classes/Game/player.h"
#include "Classes/variant.h"

namespace GAME_VARIANT {
namespace {

// Just off the screen, on the player's right in either case.
constexpr float kUprightStartX = 1506;
// The mirror image of the upright start about x = 568: each lies 938 from it.
constexpr float kTurnedStartX = -370;
constexpr float kTurnedAngle = 180;

}  // namespace

void SceneTitleClass::Play(enumSceneTitleIndex index) {
    if (m_titleIndex != enumSceneTitleIndex::None) {
        REPORT_FAULT("[Error]");
    }
    m_titleIndex = index;
}

void SceneTitleClass::Process() {
    if (m_titleIndex == enumSceneTitleIndex::None) {
        return;
    }
    const int banner = ktaction_iUse(ActionPool::Low);
    ktaction_iActive(banner, LanguageActionGroup, "GameTitle_In", false, variant::kSceneTitlePriority, EndType::Free,
                     1);
    ktaction_vSetRotate(banner, MainPlayerAngle);
    if (MainPlayerAngle == kTurnedAngle) {
        ktaction_vSetXY(banner, kTurnedStartX, picture::kScreenCentre.y);
    } else if (MainPlayerAngle == 0) {
        ktaction_vSetXY(banner, kUprightStartX, picture::kScreenCentre.y);
    }
    ktaction_vChangeBasePicIndex(banner, static_cast<int>(m_titleIndex));
    // Without this the next tick would start the banner again, and Play would report a fault.
    m_titleIndex = enumSceneTitleIndex::None;
}

}  // namespace GAME_VARIANT
