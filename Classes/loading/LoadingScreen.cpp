/*
 * Shows a black-tinted mask, a background and a percentage from a group of its own, for as long as
 * the object lives. The constructor loads and activates the pictures, Show rewrites the number,
 * and the destructor takes everything down.
 */
#include "Classes/loading/LoadingScreen.h"

#include "Classes/Action/ktaction.h"
#include "Classes/loading.h"

namespace GAME_VARIANT {
namespace {

constexpr int kMaskPriority = 6;
constexpr int kBarPriority = 7;
constexpr int kBackPriority = 8;
constexpr int kNumberPriority = 7;
constexpr float kMaskScale = 10.5f;

constexpr ActionVector kNumberPosition{568, 320, 0};
constexpr int kGlyphSpacing = 32;
// The font draws a percent sign for the letter a.
constexpr char kPercentFormat[] = "%da";

constexpr float kRefreshStep = 0.016f;

}  // namespace

LoadingScreen::LoadingScreen() {
    m_group.vLoad(GetRomFilePath("Loading_UI.rom", false));
    m_mask = NewPicture("Loading_WhiteMask", kMaskPriority, kMaskScale);
    ActionSetColor(m_mask, 0, 0, 0);
    m_bar = NewPicture("loading_bar", kBarPriority, 1);
    // Nothing here shows the bar again; progress appears only in the number.
    ktaction_vSetShow(m_bar, false);
    m_back = NewPicture("loading_back", kBackPriority, 1);
    m_number = ktaction_iUse(ActionPool::High);
    ktaction_iObjstrActive(m_number, kNumberPosition.x, kNumberPosition.y, kGlyphSpacing, &m_group, "loading_number",
                           false, kNumberPriority, EndType::Loop, 1, TextAlign::Left, kPercentFormat, 0);
    // The actions are advanced here and in Show, so a change does not wait for a tick from
    // elsewhere.
    ActionProcess(kRefreshStep);
}

LoadingScreen::~LoadingScreen() {
    // The actions were activated with a pointer to m_group, so they are freed before it is
    // unloaded.
    for (const int handle : {m_number, m_back, m_bar, m_mask}) {
        ktaction_iFree(handle);
    }
    m_group.vUnload();
}

void LoadingScreen::Show(int percent) const {
    // A value of 45 is written as "45a", which appears as 45%.
    ktaction_vPrintf(m_number, kPercentFormat, percent);
    ActionProcess(kRefreshStep);
}

int LoadingScreen::NewPicture(const char* action, int priority, float scale) const {
    const int handle = ktaction_iUse(ActionPool::Low);
    ktaction_iActive(handle, &m_group, action, false, priority, EndType::Loop, scale);
    return handle;
}

}  // namespace GAME_VARIANT
