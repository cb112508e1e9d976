#include <gmock/gmock.h>
#include <sndfile.hh>

#include "platform/engine/AudioEngine.h"
#include "tests/support/EngineTest.h"

namespace morva {
namespace {

class Audio : public test::EngineTest {
protected:
    static constexpr int kTenth = AudioEngine::kSampleRate / 10;

    // A tenth of a second of a mono tone, at half the engine's rate.
    std::string WriteTone(const char* name, int format, float amplitude) {
        std::vector<float> samples(kTenth / 2);
        for (std::size_t index = 0; index < samples.size(); ++index) {
            samples[index] = amplitude * std::sin(static_cast<float>(index) / 8);
        }
        const std::string path = WritableFolder().Path(name);
        SndfileHandle(path, SFM_WRITE, format, 1, AudioEngine::kSampleRate / 2)
            .write(samples.data(), std::ssize(samples));
        return path;
    }

    float PeakOfNext(int frames) {
        std::vector<float> samples(frames * AudioEngine::kChannels);
        audio.mix(samples);
        return std::ranges::max(samples);
    }

    AudioEngine& audio = *AudioEngine::getInstance();
};

TEST_F(Audio, MusicLoopsPausesAndEnds) {
    const std::string track = WriteTone("track.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 0.8F);
    audio.setBackgroundMusicVolume(0.5F);
    audio.playBackgroundMusic(track, true);
    PeakOfNext(10 * kTenth);
    EXPECT_NEAR(PeakOfNext(3 * kTenth), 0.4, 0.08);
    audio.pauseBackgroundMusic();
    EXPECT_EQ(PeakOfNext(kTenth), 0);
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());

    audio.playBackgroundMusic(track, false);
    PeakOfNext(10 * kTenth);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.playBackgroundMusic("absent.mp3", true);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
}

TEST_F(Audio, EffectsAddUpAndAreControlledById) {
    const std::string click = WriteTone("click.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 0.3F);
    const unsigned looping = audio.playEffect(click, true);
    audio.playEffect(click);
    EXPECT_NEAR(PeakOfNext(2 * kTenth), 0.6, 0.08);
    EXPECT_NEAR(PeakOfNext(kTenth), 0.3, 0.04);
    audio.pauseEffect(looping);
    EXPECT_EQ(PeakOfNext(kTenth), 0);
    audio.resumeAllEffects();
    EXPECT_GT(PeakOfNext(kTenth), 0);
    audio.unloadEffect(click);
    EXPECT_EQ(PeakOfNext(kTenth), 0);
    EXPECT_EQ(audio.playEffect(WritableFolder().Write("noise.ogg", "no sound")), 0);
}

}  // namespace
}  // namespace morva
