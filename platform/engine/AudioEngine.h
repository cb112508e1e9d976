#pragma once

#include <memory>
#include <span>
#include <string>

namespace morva {

// One music stream and any number of effects, mixed into an audio device of the engine's own. File names go through
// the search paths. A file that cannot be played is logged and stays silent; having no device is no error.
// Volumes run from 0 to 1, and one that is no number is refused with a line. Main thread only, apart from mix().
class AudioEngine {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;

    static AudioEngine* getInstance();
    // Stops and releases every sound and closes the device. The next use starts afresh.
    static void end();
    // Whether sound may go to a real device. It may not until the host says so.
    static void setDeviceAllowed(bool allowed);
    [[nodiscard]] static bool isDeviceAllowed();

    ~AudioEngine();

    void preloadBackgroundMusic(const std::string& name);
    void playBackgroundMusic(const std::string& name, bool loop = false);
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    // Whether a track is loaded.
    [[nodiscard]] bool willPlayBackgroundMusic() const;
    [[nodiscard]] bool isBackgroundMusicPlaying() const;
    [[nodiscard]] float getBackgroundMusicVolume() const;
    void setBackgroundMusicVolume(float volume);

    void preloadEffect(const std::string& name);
    // Also stops the effect where it plays.
    void unloadEffect(const std::string& name);
    // The id of this playing, or 0 when the file cannot be played.
    unsigned playEffect(const std::string& name, bool loop = false);
    void pauseEffect(unsigned id);
    void resumeEffect(unsigned id);
    void stopEffect(unsigned id);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    [[nodiscard]] float getEffectsVolume() const;
    void setEffectsVolume(float volume);

    // Fills the buffer with the next interleaved stereo samples. The device's thread calls this; without a device, a
    // test can.
    void mix(std::span<float> samples);

private:
    AudioEngine();

    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace morva
