/*
 * Builds and frees the layers of a map, keeps the state of the boss phase and shakes the picture
 * in a quake. Each Process call counts as one tick: it lets the map animate first and adds the
 * quake afterwards, so a shake starts from the homes that the animation has just set. ToBoss and
 * ToNormal change the music and set a passing state, which the next Process that finds layers acts
 * on and turns into Boss or Normal.
 */
#include "Classes/Game/scene/SceneBackGroundClass.h"

#include <algorithm>
#include <utility>

#include "Classes/Game/Pictures.h"
#include "Classes/Game/scene/SceneMaps.h"
#include "Classes/Game/sound.h"

namespace GAME_VARIANT {
namespace {

// The quake plays every second table entry: started at step 0, it uses 0, 2, 4 and so on.
constexpr int kQuakeStride = 2;

}  // namespace

void SceneBackGroundClass::Part::TakeHome() {
    home = picture::PositionOf(handle);
}

void SceneBackGroundClass::Part::MoveHome(float x, float y) {
    home = {x, y, 0};
    ktaction_vSetXY(handle, x, y);
}

void SceneBackGroundClass::Part::Free() {
    picture::Free(handle);
}

SceneBackGroundClass::Part SceneBackGroundClass::NewPart(const char* action, bool face, int priority) const {
    Part part{ktaction_iUse(ActionPool::Low), {}};
    ktaction_iActive(part.handle, *SceneMapTable[m_curMap].group, action, face, priority, EndType::Loop, 1);
    part.TakeHome();
    return part;
}

void SceneBackGroundClass::Init(EnumMap map) {
    m_seconds = 0;
    m_quakeStep = SceneQuakeTotal;
    SetMap(map, picture::kOpaque);
}

void SceneBackGroundClass::SetMap(EnumMap map, int alpha) {
    // None is let through because it clears the background; an unknown map leaves the current one
    // as it is.
    if (map != EnumMap::None && !IsMap(map)) {
        REPORT_FAULT("[Error]");
        return;
    }
    CleanMap();
    m_rotateDegree = 0;
    m_preMap = std::exchange(m_curMap, map);
    if (map == EnumMap::None) {
        return;
    }
    for (const SceneInfo& info : SceneMapTable[map].parts) {
        m_layers.push_back(NewPart(info.action, false, info.priority));
        ktaction_vSetAlpha(m_layers.back().handle, alpha, 1, false);
    }
    GameMusicPlay(SceneMapTable[map].musicTrack, true);
    m_state = State::Normal;
    // Has to come last, because it works on the finished m_layers and on m_curMap.
    StartMap();
}

void SceneBackGroundClass::NextMap(int alpha) {
    SetMap(MapAfter(m_curMap), alpha);
}

void SceneBackGroundClass::CleanMap() {
    std::ranges::for_each(m_layers, &Part::Free);
    std::ranges::for_each(m_extras, &Part::Free);
    m_layers.clear();
}

void SceneBackGroundClass::Process(float dt) {
    m_seconds += dt;
    // Raised before ProcessMap, so the first tick after Enter sees 1, not 0.
    ++m_frame;
    // The server's boss events may also come between two maps, when there is nothing to animate.
    if (!m_layers.empty()) {
        ProcessMap();
    }
    ProcessQuake();
}

void SceneBackGroundClass::Enter(State state) {
    m_state = state;
    m_frame = 0;
}

void SceneBackGroundClass::ToBoss(EnumMap map) {
    if (map != m_curMap) {
        REPORT_FAULT("[Error]");
    }
    if (m_state != State::Normal) {
        REPORT_FAULT("[Error]");
    }
    GameMusicPlay(music::Boss, true);
    // Set without Enter, so m_frame runs on until ProcessMap has handled this state once.
    m_state = State::ToBoss;
}

void SceneBackGroundClass::ToNormal(EnumMap map) {
    if (map != m_curMap) {
        REPORT_FAULT("[Error]");
    }
    if (m_state != State::Boss) {
        REPORT_FAULT("[Error]");
    }
    GameMusicStop();
    m_state = State::ToNormal;
}

void SceneBackGroundClass::SetMusicVolume(float volume) {
    GameMusicSetVolume(volume);
}

bool SceneBackGroundClass::FadeOutMap(int frames) {
    for (const Part& layer : m_layers) {
        ktaction_vAlphaFade(layer.handle, FadeMode::Out, frames, picture::kOpaque, 0, false);
    }
    return m_curMap != EnumMap::None;
}

bool SceneBackGroundClass::FadeInMap(int frames, int from, int to) {
    for (const Part& layer : m_layers) {
        ktaction_vAlphaFade(layer.handle, FadeMode::In, frames, from, to, false);
    }
    return m_curMap != EnumMap::None;
}

void SceneBackGroundClass::StartQuake(float strength, int startStep) {
    m_quakeStrength = strength;
    if (m_quakeStep != SceneQuakeTotal) {
        // A quake cut short leaves part of its sum behind; the new one must add up from zero.
        m_quakeOffset = {};
    }
    if (startStep < 0) {
        REPORT_FAULT("[Error]");
        return;
    }
    m_quakeStep = startStep;
}

void SceneBackGroundClass::ProcessQuake() {
    if (m_quakeStep >= SceneQuakeTotal) {
        return;
    }
    // The table holds steps, not places, so they are summed; the strength is applied only when
    // placing and leaves the sum unscaled.
    m_quakeOffset.x += SceneQuakePos[m_quakeStep].x;
    m_quakeOffset.y += SceneQuakePos[m_quakeStep].y;
    m_quakeStep += kQuakeStride;

    const auto shake = [this](const Part& part) {
        if (part.handle != kNoAction) {
            // The shaken place is turned around the screen centre, so a map turned by
            // m_rotateDegree shakes along its own axes. At 0 degrees, an offset of 3 with strength
            // 2 puts a part 6 from its home.
            const ActionVector fromCentre = part.home + m_quakeOffset * m_quakeStrength - picture::kScreenCentre;
            picture::Place(part.handle, VRotate2D(m_rotateDegree, fromCentre) + picture::kScreenCentre);
        }
    };
    std::ranges::for_each(m_layers, shake);
    std::ranges::for_each(m_extras, shake);
}

}  // namespace GAME_VARIANT
