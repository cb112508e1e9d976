#pragma once

#include "Classes/Action/action_group.h"

namespace GAME_VARIANT {

// The picture and the percentage that cover the game while it loads.
class LoadingScreen {
public:
    LoadingScreen();
    ~LoadingScreen();

    void Show(int percent) const;

private:
    [[nodiscard]] int NewPicture(const char* action, int priority, float scale) const;

    CActionGroup m_group;
    int m_mask;
    int m_bar;
    int m_back;
    int m_number;
};

}  // namespace GAME_VARIANT
