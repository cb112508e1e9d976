/*
 * Changes the map behind a cover, one Step at a time: fade the cover in, unload the old artwork,
 * load the new, build the map, fade the cover out and clean up. Process runs at most one step per
 * tick and counts m_waitTicks down while a fade plays. A step that must wait for the loader or for
 * m_finishAllowed leaves m_step as it is and is tried again on the next tick. Reset stops fish
 * launches, holds the players and disables the Home button; End undoes all three.
 */
#include <algorithm>
#include <utility>

#include "Classes/Game/GameUI.h"
#include "Classes/Game/Pictures.h"
#include "Classes/Game/fish.h"
#include "Classes/Game/player.h"
#include "Classes/Game/scene.h"
#include "Classes/Game/scene/SceneMaps.h"
#include "Classes/Game/scene/SceneModule.h"
#include "Classes/Game/sound.h"
#include "Classes/loading.h"

namespace GAME_VARIANT {
namespace {

constexpr int kFadeTicks = 30;

constexpr int kStripCount = 3;
constexpr float kStripWidth = 640;
constexpr float kStripScale = 1.25f;
constexpr float kStripSpeed = 2;
constexpr int kStripPriority = 97;

struct Title {
    float x;
    float scale;
    int picture;
};

// The side titles mirror each other about the middle one: 568 - 344 = 224 and 568 + 344 = 912.
constexpr Title kTitles[] = {{568, 0.9f, 0}, {224, 0.75f, 1}, {912, 0.75f, 1}};
constexpr int kTitlePriority = 99;

int FadeIn(CActionGroup* const& group, const char* action, float x, int priority, float scale) {
    const int handle = picture::Start({x, picture::kScreenCentre.y}, {group, action, priority, scale});
    ktaction_vAlphaFade(handle, FadeMode::In, kFadeTicks, 0, picture::kOpaque, true);
    return handle;
}

void FadeOut(int handle) {
    ktaction_vAlphaFade(handle, FadeMode::Out, kFadeTicks, picture::kOpaque, 0, true);
}

}  // namespace

void SceneStateClassTransition::Reset() {
    if (m_step != Step::Idle) {
        REPORT_FAULT("[Error]");
    }
    FreeCover();
    // Offline the change may finish by itself; online, Uncover holds the cover until Next is
    // called.
    m_finishAllowed = !SceneOnline;
    FishSetLaunch(false);
    PlayerAllAskHold(true);
    GameUIMenuSetButtonEnabled(MenuButton::Home, false);
    m_step = Step::Cover;
    m_waitTicks = 0;
}

void SceneStateClassTransition::Process(float /*dt*/) {
    if (m_step == Step::Idle || m_paused) {
        return;
    }
    // A wait of 30 uses up the next 30 ticks and the step runs on the 31st, which gives a fade of
    // kFadeTicks its full length.
    if (m_waitTicks > 0) {
        --m_waitTicks;
    } else {
        RunStep();
    }
    ScrollStrips();
}

void SceneStateClassTransition::RunStep() {
    switch (m_step) {
        case Step::Cover:
            return Cover();
        case Step::Unload:
            return Unload();
        case Step::Load:
            return Load();
        case Step::Build:
            return Build();
        case Step::Uncover:
            return Uncover();
        case Step::Finish:
            return End();
        case Step::Idle:
            return;
    }
}

void SceneStateClassTransition::Cover() {
    // The load of an interrupted change keeps the loader busy until someone has seen it finish.
    if (!Loading_AsyncCheckIdle() && !Loading_AsyncLoadCheckFinish()) {
        return;
    }
    m_scene.background.FadeOutMap(kFadeTicks);
    GameMusicPlay(music::MapChange, false);
    for (int i = 0; i < kStripCount; ++i) {
        // Centres at 320, 960 and 1600. ScrollStrips relies on this left-to-right order and on all
        // three being present.
        const float x = kStripWidth / 2 + i * kStripWidth;
        m_strips.push_back(FadeIn(SceneObjGroup_Trans, "BackGround_00", x, kStripPriority, kStripScale));
    }
    for (const Title& title : kTitles) {
        m_titles.push_back(FadeIn(LanguageActionGroup, "Trans_Title", title.x, kTitlePriority, title.scale));
        ktaction_vChangeBasePicIndex(m_titles.back(), title.picture);
        ktaction_vSetRotate(m_titles.back(), MainPlayerAngle);
    }
    m_step = Step::Unload;
    m_waitTicks = kFadeTicks;
}

void SceneStateClassTransition::Unload() {
    // The old map is taken down before the loader starts to release its artwork.
    m_scene.background.SetIdle();
    m_scene.background.CleanMap();
    ActionResetActiveSprite();
    SceneDataReleaseAsycPrepare();
    Loading_AsyncUnloadStart();
    m_step = Step::Load;
}

void SceneStateClassTransition::Load() {
    // Idle here means that the unload has ended, so the two jobs never overlap in the loader.
    if (Loading_AsyncCheckIdle()) {
        SceneDataLoadAsycPrepare();
        Loading_AsyncLoadStart();
        m_step = Step::Build;
    }
}

void SceneStateClassTransition::Build() {
    if (Loading_AsyncLoadCheckFinish()) {
        // Opaque at once, because the cover still hides the map.
        m_scene.background.SetMap(SceneGetMapFromState(), picture::kOpaque);
        m_step = Step::Uncover;
    }
}

void SceneStateClassTransition::Uncover() {
    if (m_finishAllowed) {
        std::ranges::for_each(m_strips, FadeOut);
        std::ranges::for_each(m_titles, FadeOut);
        m_step = Step::Finish;
        m_waitTicks = kFadeTicks;
    }
}

void SceneStateClassTransition::End() {
    m_step = Step::Idle;
    // Process goes on to ScrollStrips after this step, which must then find no handles.
    FreeCover();
    FishSetLaunch(true);
    PlayerAllAskHold(false);
    PlayerAllResetRewardPosi();
    GameUIMenuSetButtonEnabled(MenuButton::Home, true);
    if (!SceneOnline) {
        m_scene.Enter(m_scene.main);
    }
}

void SceneStateClassTransition::ScrollStrips() {
    for (std::size_t i = 0; i < m_strips.size(); ++i) {
        // A strip centred below -320 has left the screen on the left and rejoins behind the strip
        // before it in the ring. When strip 0 reaches -322, strip 2 is at 958, so strip 0 goes to
        // 1598. Returning at once keeps strip 2 at 958 for this tick; moving it too would open a
        // gap of 2.
        if (picture::PositionOf(m_strips[i]).x < -kStripWidth / 2) {
            const ActionVector ahead = picture::PositionOf(m_strips[(i + kStripCount - 1) % kStripCount]);
            ktaction_vSetXY(m_strips[i], ahead.x + kStripWidth, ahead.y);
            return;
        }
        ktaction_vMoveXY(m_strips[i], -kStripSpeed, 0);
    }
}

void SceneStateClassTransition::FreeCover() {
    // The members are emptied as their handles are freed, so calling this from both End and the
    // next Reset frees nothing twice.
    std::ranges::for_each(std::exchange(m_strips, {}), ktaction_iFree);
    std::ranges::for_each(std::exchange(m_titles, {}), ktaction_iFree);
}

}  // namespace GAME_VARIANT
