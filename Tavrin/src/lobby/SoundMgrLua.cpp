/*
 * Publishes the sound manager to Lua under the table "Tavrin", where a script fetches the running
 * component with GetSoundMgr and then calls its methods. The quoted names are what scripts depend
 * on, so a C++ method can be renamed without touching them as long as its string stays.
 */
#include "Tavrin/core/FindComp.h"
#include "Tavrin/lobby/SoundMgr.h"
#include "platform/lua/Binding.h"

namespace Tavrin {

void SoundMgr::RegisterLua() {
    // Taking a method's address needs a single overload of it, since a second one would make these
    // expressions ambiguous. An object that a script constructs itself starts with the unknown
    // system, and so resolves names to mp3 until its OnStart runs.
    lua::Table("Tavrin")
        .Function("GetSoundMgr", &FindComp<SoundMgr>)
        .Class<SoundMgr>("SoundMgr")
        .Constructor<>()
        .Method("PreloadBackgroundMusic", &SoundMgr::PreloadBackgroundMusic)
        .Method("PlayBackgroundMusic", &SoundMgr::PlayBackgroundMusic)
        .Method("StopBackgroundMusic", &SoundMgr::StopBackgroundMusic)
        .Method("PauseBackgroundMusic", &SoundMgr::PauseBackgroundMusic)
        .Method("ResumeBackgroundMusic", &SoundMgr::ResumeBackgroundMusic)
        .Method("RewindBackgroundMusic", &SoundMgr::RewindBackgroundMusic)
        .Method("WillPlayBackgroundMusic", &SoundMgr::WillPlayBackgroundMusic)
        .Method("IsBackgroundMusicPlaying", &SoundMgr::IsBackgroundMusicPlaying)
        .Method("GetBackgroundMusicVolume", &SoundMgr::GetBackgroundMusicVolume)
        .Method("SetBackgroundMusicVolume", &SoundMgr::SetBackgroundMusicVolume)
        .Method("GetEffectsVolume", &SoundMgr::GetEffectsVolume)
        .Method("SetEffectsVolume", &SoundMgr::SetEffectsVolume)
        .Method("PlayEffect", &SoundMgr::PlayEffect)
        .Method("PauseEffect", &SoundMgr::PauseEffect)
        .Method("PauseAllEffects", &SoundMgr::PauseAllEffects)
        .Method("ResumeEffect", &SoundMgr::ResumeEffect)
        .Method("ResumeAllEffects", &SoundMgr::ResumeAllEffects)
        .Method("StopEffect", &SoundMgr::StopEffect)
        .Method("StopAllEffects", &SoundMgr::StopAllEffects)
        .Method("PreloadEffect", &SoundMgr::PreloadEffect)
        .Method("UnloadEffect", &SoundMgr::UnloadEffect)
        .Method("SetMuteEnable", &SoundMgr::SetMuteEnable)
        .Method("IsMuteEnable", &SoundMgr::IsMuteEnable);
}

}  // namespace Tavrin
