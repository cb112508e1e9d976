/*
 * Gives the scene's states a shared pause, which sets the flag their Process checks and mutes the
 * music, and a switch that stops or restarts the current map's track.
 */
#include "Classes/Game/scene/SceneMaps.h"
#include "Classes/Game/scene/SceneModule.h"
#include "Classes/Game/sound.h"

namespace GAME_VARIANT {

void SceneStateClassBase::Pause() {
    m_paused = true;
    MusicSetVolume(0);
}

void SceneStateClassBase::Replay() {
    m_paused = false;
    MusicSetVolume(1);
}

void SceneStateClassBase::MusicOnOff(bool on) {
    if (!on) {
        GameMusicStop();
    } else if (const EnumMap map = m_scene.background.GetCurMapID(); IsMap(map)) {
        // Only 0 to 3 index the table; None is -1.
        GameMusicPlay(SceneMapTable[map].musicTrack, true);
    }
}

void SceneStateClassBase::MusicSetVolume(float volume) {
    GameMusicSetVolume(volume);
}

}  // namespace GAME_VARIANT
