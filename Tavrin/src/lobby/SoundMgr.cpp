/*
 * Builds platform-specific sound paths from a folder and a bare name and passes them to the audio
 * engine. The path depends on m_os, which OnStart reads from the device component, so a name
 * resolved earlier gets the mp3 form. Preloaded effects are remembered by path so that a scene
 * change can unload them, while muting and app switches act on music and effects together.
 */
#include "Tavrin/lobby/SoundMgr.h"

#include <algorithm>
#include <utility>

#include "Tavrin/core/FindComp.h"
#include "Tavrin/device/DeviceUtility.h"

namespace Tavrin {

SoundMgr::SoundMgr() : m_os(DeviceUtility::OS_UNKNOW) {}

std::string SoundMgr::ConvertNameForOS(const std::string& folder, const std::string& name) const {
    // Any system other than Android and iOS, the initial unknown one included, takes mp3. On
    // Android, folder "Lobby" and name "click" give "Lobby/Sound/ogg/click.ogg".
    const char* format = m_os == DeviceUtility::OS_ANDROID ? "ogg" : m_os == DeviceUtility::OS_IOS ? "m4a" : "mp3";
    return folder + "/Sound/" + format + "/" + name + "." + format;
}

void SoundMgr::PreloadBackgroundMusic(const std::string& folder, const std::string& name) {
    Audio().preloadBackgroundMusic(ConvertNameForOS(folder, name));
}

void SoundMgr::PlayBackgroundMusic(const std::string& folder, const std::string& name, bool loop) {
    Audio().playBackgroundMusic(ConvertNameForOS(folder, name), loop);
}

void SoundMgr::PreloadEffect(const std::string& folder, const std::string& name) {
    Audio().preloadEffect(m_preloadedEffects.emplace_back(ConvertNameForOS(folder, name)));
}

void SoundMgr::UnloadEffect(const std::string& folder, const std::string& name) {
    const std::string path = ConvertNameForOS(folder, name);
    Audio().unloadEffect(path);
    // An effect that was not preloaded through here has no entry, and erasing end() would be
    // undefined.
    if (const auto listed = std::ranges::find(m_preloadedEffects, path); listed != m_preloadedEffects.end()) {
        m_preloadedEffects.erase(listed);
    }
}

unsigned SoundMgr::PlayEffect(const std::string& folder, const std::string& name, bool loop) {
    return Audio().playEffect(ConvertNameForOS(folder, name), loop);
}

void SoundMgr::SetMuteEnable(bool mute) {
    // Setting the flag it already has leaves the volumes alone. Unmuting sets both to 1.0,
    // whatever they were before muting.
    if (std::exchange(m_muteEnable, mute) != mute) {
        const float volume = mute ? 0.0F : 1.0F;
        SetBackgroundMusicVolume(volume);
        SetEffectsVolume(volume);
    }
}

bool SoundMgr::IsReadyToStart() {
    return AreStarted({CompId::DeviceUtility});
}

void SoundMgr::OnStart() {
    m_os = DeviceUtility().GetOS();
}

void SoundMgr::OnChangeSceneStart(int /*currentScene*/, int /*nextScene*/) {
    // The list is emptied before the unloading starts, so the new scene begins with none of the
    // old paths.
    for (const std::string& path : std::exchange(m_preloadedEffects, {})) {
        Audio().unloadEffect(path);
    }
}

void SoundMgr::OnAppDidEnterBackgroud() {
    PauseAllEffects();
    PauseBackgroundMusic();
}

void SoundMgr::OnAppWillEnterForeground() {
    ResumeAllEffects();
    ResumeBackgroundMusic();
}

}  // namespace Tavrin
