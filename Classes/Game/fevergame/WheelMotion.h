#pragma once

namespace GAME_VARIANT {

// How a prize wheel speeds up, and how it slows down so as to halt at a chosen angle. Angles are degrees, times ticks.
class WheelMotion {
public:
    // Call before each Turn until it answers true, at full speed.
    bool SpeedUp();
    // Starts a stop of two to four turns, after which `angle` of the wheel lies under the pointer. The wheel crawls
    // through the last `crawl` degrees.
    void Brake(float angle, float crawl);
    // Call after each Turn that follows Brake, until it answers true: the wheel has halted.
    bool SlowDown();
    void Turn();

    [[nodiscard]] float Angle() const { return m_wheelAngle; }
    [[nodiscard]] bool IsCrawling() const { return m_slowPhase; }

private:
    float m_wheelAngle = 0;
    float m_spinSpeed = 0;
    float m_spinAccel = 0;
    float m_remainingTurn = 0;
    bool m_slowPhase = false;
};

}  // namespace GAME_VARIANT
