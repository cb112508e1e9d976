#pragma once

#include <array>
#include <vector>

#include "Classes/Action/ActionTypes.h"
#include "Classes/Game/scene/QuakeTable.h"
#include "Classes/Game/scene/SceneTypes.h"

namespace GAME_VARIANT {

// The layers of the current map, their animations around the boss phase, and the screen quake that shakes them.
class SceneBackGroundClass {
public:
    void Init(EnumMap map);
    // Frees the current map's layers, builds those of the given map and starts its music.
    void SetMap(EnumMap map, int alpha);
    void NextMap(int alpha);
    // Frees the layers; the map stays current.
    void CleanMap();
    void Process(float dt);

    // A wrong map or phase is reported, and the change is made all the same.
    void ToBoss(EnumMap map);
    void ToNormal(EnumMap map);
    void SetIdle() { m_state = State::Idle; }
    void SpecialOnOff(bool on);
    void SetMusicVolume(float volume);

    // False without a map.
    bool FadeOutMap(int frames);
    bool FadeInMap(int frames, int from, int to);

    void StartQuake(float strength, int startStep);

    [[nodiscard]] float GetRotateDegree() const { return m_rotateDegree; }
    [[nodiscard]] EnumMap GetCurMapID() const { return m_curMap; }
    [[nodiscard]] EnumMap GetPreMapID() const { return m_preMap; }

private:
    enum class State { Idle, Normal, ToBoss, Boss, ToNormal };

    struct Part {
        int handle = kNoAction;
        ActionVector home;  // where it lies when nothing shakes

        void TakeHome();
        void MoveHome(float x, float y);
        void Free();
    };

    [[nodiscard]] Part NewPart(const char* action, bool face, int priority) const;
    void Enter(State state);
    void ProcessQuake();

    // What each map does of its own, in SceneBackGroundMaps.cpp.
    void StartMap();
    void StartOctopusMap();
    void StartAnglerMap();
    void ProcessMap();
    void ProcessCrabMap();
    void ProcessCrocMap();
    void ProcessOctopusMap();
    void ProcessAnglerMap();
    void RevealOctopus();
    void TurnOctopusParts(float degrees);
    void ScrollAnglerMap();

    State m_state = State::Idle;
    float m_seconds = 0;
    int m_frame = 0;  // since the last change of state that Process made
    EnumMap m_curMap = EnumMap::None;
    EnumMap m_preMap = EnumMap::None;
    std::vector<Part> m_layers;
    std::array<Part, 3> m_extras;
    float m_rotateDegree = 0;

    int m_quakeStep = SceneQuakeTotal;
    ActionVector m_quakeOffset;
    float m_quakeStrength = 1;
};

}  // namespace GAME_VARIANT
