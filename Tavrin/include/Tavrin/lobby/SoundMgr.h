#pragma once

#include <string>
#include <vector>

#include "Tavrin/core/Component.h"
#include "platform/engine/AudioEngine.h"

namespace Tavrin {

// The lobby's music and effects, each named by a folder and a sound. Volumes run from 0 to 1. Main thread only.
class SoundMgr final : public IComp, public ILuaBridge, public IPlatFormNotify {
public:
    static constexpr int kId = CompId::SoundMgr;

    SoundMgr();

    // The file that this operating system plays.
    [[nodiscard]] std::string ConvertNameForOS(const std::string& folder, const std::string& name) const;

    void PreloadBackgroundMusic(const std::string& folder, const std::string& name);
    void PlayBackgroundMusic(const std::string& folder, const std::string& name, bool loop);
    void StopBackgroundMusic(bool release) { Audio().stopBackgroundMusic(release); }
    void PauseBackgroundMusic() { Audio().pauseBackgroundMusic(); }
    void ResumeBackgroundMusic() { Audio().resumeBackgroundMusic(); }
    void RewindBackgroundMusic() { Audio().rewindBackgroundMusic(); }
    [[nodiscard]] bool WillPlayBackgroundMusic() const { return Audio().willPlayBackgroundMusic(); }
    [[nodiscard]] bool IsBackgroundMusicPlaying() const { return Audio().isBackgroundMusicPlaying(); }
    [[nodiscard]] float GetBackgroundMusicVolume() const { return Audio().getBackgroundMusicVolume(); }
    void SetBackgroundMusicVolume(float volume) { Audio().setBackgroundMusicVolume(volume); }

    // A preloaded effect is unloaded when the next scene change starts.
    void PreloadEffect(const std::string& folder, const std::string& name);
    void UnloadEffect(const std::string& folder, const std::string& name);
    unsigned PlayEffect(const std::string& folder, const std::string& name, bool loop);
    void PauseEffect(unsigned id) { Audio().pauseEffect(id); }
    void PauseAllEffects() { Audio().pauseAllEffects(); }
    void ResumeEffect(unsigned id) { Audio().resumeEffect(id); }
    void ResumeAllEffects() { Audio().resumeAllEffects(); }
    void StopEffect(unsigned id) { Audio().stopEffect(id); }
    void StopAllEffects() { Audio().stopAllEffects(); }
    [[nodiscard]] float GetEffectsVolume() const { return Audio().getEffectsVolume(); }
    void SetEffectsVolume(float volume) { Audio().setEffectsVolume(volume); }

    // A change moves both volumes to silent or to full; what they were is not remembered.
    void SetMuteEnable(bool mute);
    [[nodiscard]] bool IsMuteEnable() const { return m_muteEnable; }

    bool IsReadyToStart() override;
    void OnStart() override;
    void OnEntry() override {}
    void OnStop() override { morva::AudioEngine::end(); }
    void OnChangeSceneStart(int currentScene, int nextScene) override;
    void RegisterLua() override;

    void OnBackClick() override {}
    void OnAppDidEnterBackgroud() override;
    void OnAppWillEnterForeground() override;

private:
    static morva::AudioEngine& Audio() { return *morva::AudioEngine::getInstance(); }

    std::vector<std::string> m_preloadedEffects;  // a path for each time it was preloaded
    std::string m_os;
    bool m_muteEnable = false;
};

}  // namespace Tavrin
