#pragma once

#include "Classes/Action/ActionTypes.h"

namespace GAME_VARIANT {

// A pop-up at a seat that sums up the credit gained in quick succession.
class OpenPointClass {
public:
    explicit OpenPointClass(ActionVector at) : m_at(at) {}

    // Shows the amount afresh.
    void Active(int amount);
    // Adds to the amount shown.
    void Add(int amount);
    // Whichever of the two fits.
    void AddCredit(int amount);
    void Process();
    [[nodiscard]] bool IsIdle() const { return m_ticksLeft == 0; }
    [[nodiscard]] int GetAmount() const { return m_amount; }

private:
    ActionVector m_at;
    int m_text = kNoAction;
    int m_amount = 0;
    int m_ticksLeft = 0;
};

}  // namespace GAME_VARIANT
