/*
 * Keeps a running sum of credit in a text that closes 180 ticks after the last gain. AddCredit
 * starts a new sum once the text has run out and otherwise adds to it, so 50 and then 30 within
 * that time show 80.
 */
#include "Classes/Game/player/OpenPoint.h"

#include "Classes/Game/player.h"
#include "Classes/Game/player/SeatLooks.h"

namespace GAME_VARIANT {
namespace {

constexpr int kPriority = 215;
constexpr int kGlyphSpacing = 12;
constexpr int kFadeInTicks = 5;
constexpr int kShowTicks = 180;
constexpr int kCloseStep = 20;

}  // namespace

void OpenPointClass::Active(int amount) {
    picture::Free(m_text);
    m_text = picture::StartText(m_at, {PlayerGeneralActionGroup, "OpenPoint", kPriority, 1, UprightAngle()},
                                kGlyphSpacing, TextAlign::Centre, EndType::Hide);
    ktaction_vAlphaFade(m_text, FadeMode::In, kFadeInTicks, 0, picture::kOpaque, false);
    m_amount = 0;
    Add(amount);
}

void OpenPointClass::Add(int amount) {
    // The sum is made in 64 bits, so it cannot overflow before ClampCredit sees it.
    m_amount = ClampCredit(std::int64_t{m_amount} + amount);
    ktaction_vPrintf(m_text, "a%d", m_amount);
    m_ticksLeft = kShowTicks;
}

void OpenPointClass::AddCredit(int amount) {
    if (IsIdle()) {
        Active(amount);
    } else {
        Add(amount);
    }
}

void OpenPointClass::Process() {
    if (!IsIdle() && --m_ticksLeft == 0) {
        ktaction_vSetNowStep(m_text, kCloseStep);
    }
}

}  // namespace GAME_VARIANT
