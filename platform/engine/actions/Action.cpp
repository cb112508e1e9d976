/*
 * Turns frame time into progress from 0 to 1 and returns the time past the end.
 */
#include "platform/engine/actions/Action.h"

namespace morva {

void TimedAction::start(Node& target) {
    m_target = &target;
    m_elapsed = 0;
    m_done = false;
}

float TimedAction::step(float seconds) {
    if (m_done || m_target == nullptr) {
        return seconds;
    }
    m_elapsed += seconds;
    m_done = m_elapsed >= m_duration;
    const float leftOver = m_done ? m_elapsed - m_duration : 0;
    // A length of 0 is done on its first step, so it is not divided by.
    apply(*m_target, m_done ? 1 : m_elapsed / m_duration);
    return leftOver;
}

}  // namespace morva
