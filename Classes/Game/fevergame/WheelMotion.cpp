/*
 * Turns a wheel tick by tick: the speed climbs through gears, then falls along two ramps computed
 * from the degrees still to go.
 */
#include "Classes/Game/fevergame/WheelMotion.h"

#include <algorithm>
#include <array>

namespace GAME_VARIANT {
namespace {

constexpr float kFullTurn = 360;
constexpr float kExtraTurns = 3;
constexpr float kFullSpeed = 5;
constexpr float kCrawlSpeed = 0.8F;
constexpr float kFinalSpeed = 0.2F;

struct Gear {
    float belowSpeed;
    float acceleration;
};
constexpr auto kGears = std::to_array<Gear>({{1, 0.1F}, {2, 0.2F}, {3, 0.3F}, {kFullSpeed, 0.4F}});

constexpr float AccelerationBetween(float fromSpeed, float toSpeed, float distance) {
    // From v² = u² + 2as: going from 5 to 0.8 over 1260 degrees gives about -0.0097 a tick.
    return (toSpeed * toSpeed - fromSpeed * fromSpeed) / (2 * distance);
}

}  // namespace

bool WheelMotion::SpeedUp() {
    const auto gear = std::ranges::find_if(kGears, [this](const Gear& each) { return m_spinSpeed < each.belowSpeed; });
    if (gear == kGears.end()) {
        return true;
    }
    m_spinAccel = gear->acceleration;
    return false;
}

void WheelMotion::Brake(float angle, float crawl) {
    // With the wheel at 90 and an angle of 45 this is 270 - 45 + 1080 = 1305 degrees, which halts
    // it at 315, 45 short of a full turn.
    m_remainingTurn = (kFullTurn - m_wheelAngle) - angle + kExtraTurns * kFullTurn;
    m_spinAccel = AccelerationBetween(m_spinSpeed, kCrawlSpeed, m_remainingTurn - crawl);
    m_slowPhase = false;
}

bool WheelMotion::SlowDown() {
    m_remainingTurn -= m_spinSpeed;
    if (m_remainingTurn <= 0) {
        m_spinSpeed = m_spinAccel = 0;
        return true;
    }
    if (m_spinSpeed < kCrawlSpeed && !m_slowPhase) {
        m_spinAccel = AccelerationBetween(m_spinSpeed, kFinalSpeed, m_remainingTurn);
        m_slowPhase = true;
    } else if (m_spinSpeed < kFinalSpeed) {
        // The floor keeps the wheel moving until the remaining degrees run out; a speed of zero
        // would never reach the halt above.
        m_spinSpeed = kFinalSpeed;
        m_spinAccel = 0;
    }
    return false;
}

void WheelMotion::Turn() {
    m_spinSpeed = std::clamp(m_spinSpeed + m_spinAccel, 0.0F, kFullSpeed);
    m_wheelAngle += m_spinSpeed;
    if (m_wheelAngle > kFullTurn) {
        m_wheelAngle -= kFullTurn;
    }
}

}  // namespace GAME_VARIANT
