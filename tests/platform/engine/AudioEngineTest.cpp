#include <gmock/gmock.h>
#include <sndfile.hh>

#include "platform/engine/AudioEngine.h"
#include "platform/engine/Settings.h"
#include "platform/engine/audio/SoundBudget.h"
#include "platform/engine/audio/SoundFile.h"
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

// A header's claims are checked before a sample is decoded: the 1 Hz one would grow 44,100 times.
TEST_F(Audio, ASoundThatClaimsARateChannelsOrALengthOutOfRangeIsRefusedWithItsName) {
    const auto write = [&](const char* name, int channels, int rate, std::size_t frames,
                           int format = SF_FORMAT_WAV | SF_FORMAT_FLOAT) {
        const std::vector<float> samples(frames * channels, 0.25F);
        SndfileHandle(WritableFolder().Path(name), SFM_WRITE, format, channels, rate)
            .write(samples.data(), std::ssize(samples));
        return WritableFolder().Path(name);
    };
    const struct {
        std::string file;
        const char* cause;
    } refused[] = {
        {write("slow.wav", 1, 1, 1000), "it claims 1 frames a second, and a sound has 4000 to 384000"},
        {write("fast.wav", 1, 400'000, 1000), "it claims 400000 frames a second, and a sound has 4000 to 384000"},
        {write("wide.wav", 9, 22'050, 100), "it claims 9 channels, and a sound has 1 to 8"},
        // Kinds that the library reads and no content needs.
        {write("sound.au", 1, 22'050, 100, SF_FORMAT_AU | SF_FORMAT_PCM_16), "it is no WAV, Ogg, MP3 or FLAC sound"},
        {write("sound.paf", 1, 22'050, 100, SF_FORMAT_PAF | SF_FORMAT_PCM_16), "it is no WAV, Ogg, MP3 or FLAC sound"},
    };
    for (const auto& [file, cause] : refused) {
        SCOPED_TRACE(file);
        testing::internal::CaptureStderr();
        EXPECT_EQ(audio.playEffect(file), 0);
        audio.playBackgroundMusic(file);
        EXPECT_FALSE(audio.willPlayBackgroundMusic());
        const std::string logged = testing::internal::GetCapturedStderr();
        EXPECT_THAT(logged, testing::HasSubstr("cannot play " + file + ": " + cause));
    }

    // A tenth of a second at half the rate, in mono: 4,410 frames of two floats once decoded.
    const std::string tone = WriteTone("tone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0.5F);
    constexpr int kDecodedBytes = kTenth * AudioEngine::kChannels * sizeof(float);
    Settings::set(SoundFile::kMaxDecodedBytesSetting, std::to_string(kDecodedBytes - 1));
    testing::internal::CaptureStderr();
    EXPECT_EQ(audio.playEffect(tone), 0);
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                testing::HasSubstr("cannot play " + tone + ": it claims 2205 frames at 22050 a second, more than the " +
                                   std::to_string(kDecodedBytes - 1) + " bytes of sound.maxDecodedBytes once decoded"));
    // Music is decoded as it plays, and holds a piece at a time.
    audio.playBackgroundMusic(tone);
    EXPECT_GT(PeakOfNext(kTenth / 2), 0.4);
    Settings::set(SoundFile::kMaxDecodedBytesSetting, std::to_string(kDecodedBytes));
    audio.unloadEffect(tone);  // a refusal stands until then
    EXPECT_NE(audio.playEffect(tone), 0);

    // What is decoded before it is converted: a thousand frames of eight channels at 384 kHz come to 912 bytes.
    const std::string dense = write("dense.wav", 8, 384'000, 1000);
    Settings::set(SoundFile::kMaxSourceSamplesSetting, "7999");
    testing::internal::CaptureStderr();
    EXPECT_EQ(audio.playEffect(dense), 0);
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                testing::HasSubstr("cannot play " + dense +
                                   ": it claims 1000 frames of 8 channels, more than the 7999 samples of "
                                   "sound.maxSourceSamples to decode"));
    Settings::set(SoundFile::kMaxSourceSamplesSetting, "8000");
    audio.unloadEffect(dense);
    EXPECT_NE(audio.playEffect(dense), 0);
}

// A refused effect is opened and logged once, however often it is played, until its file changes or it is unloaded.
TEST_F(Audio, ARefusedEffectIsRefusedOnceUntilItsFileChangesOrItIsUnloaded) {
    const std::string noise = WritableFolder().Write("noise.ogg", "no sound");
    const auto lines = [&](int plays) {
        testing::internal::CaptureStderr();
        for (int play = 0; play < plays; ++play) {
            EXPECT_EQ(audio.playEffect(noise), 0);
        }
        const std::string said = testing::internal::GetCapturedStderr();
        return std::ranges::count(said, '\n');
    };
    EXPECT_EQ(lines(20), 1);
    EXPECT_EQ(lines(20), 0);
    audio.unloadEffect(noise);
    EXPECT_EQ(lines(20), 1);
    WritableFolder().Write("noise.ogg", "no sound, and longer");
    EXPECT_EQ(lines(20), 1);
    const std::string tone = WriteTone("noise.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 0.5F);
    EXPECT_NE(audio.playEffect(tone), 0);
}

// Each effect is within its own bound; together they are within two more, of the bytes that they hold and of the
// samples decoded for them, which an unloaded effect gives back.
TEST_F(Audio, TheEffectsHeldTogetherAreBoundedAndAnUnloadedOneGivesItsRoomBack) {
    constexpr int kDecodedBytes = kTenth * AudioEngine::kChannels * sizeof(float);
    // A tenth of a second at half the rate, in mono.
    constexpr int kSourceSamples = kTenth / 2;
    const struct {
        const char* setting;
        std::int64_t each;
        std::string cause;
    } budgets[] = {
        {SoundBudget::kMaxHeldBytesSetting, kDecodedBytes,
         "it comes to " + std::to_string(kDecodedBytes) + " bytes once decoded, and the sounds held already take "},
        {SoundBudget::kMaxHeldSourceSamplesSetting, kSourceSamples,
         "it claims " + std::to_string(kSourceSamples) + " samples to decode, and the sounds held already took "},
    };
    for (const auto& [setting, each, cause] : budgets) {
        SCOPED_TRACE(setting);
        Settings::reset();
        const std::string most = std::to_string(2 * each + each / 2);
        Settings::set(setting, most);
        const std::string first = WriteTone("first.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0.5F);
        const std::string second = WriteTone("second.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0.5F);
        const std::string third = WriteTone("third.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0.5F);
        EXPECT_NE(audio.playEffect(first), 0);
        EXPECT_NE(audio.playEffect(second), 0);
        testing::internal::CaptureStderr();
        EXPECT_EQ(audio.playEffect(third), 0);
        // What the two hold is what the headers claim.
        EXPECT_THAT(testing::internal::GetCapturedStderr(),
                    testing::AllOf(testing::HasSubstr("cannot play " + third + ": " + cause + std::to_string(2 * each) +
                                                      " of the " + most + " "),
                                   testing::HasSubstr(std::string(" of ") + setting)));
        audio.unloadEffect(first);
        EXPECT_NE(audio.playEffect(third), 0);
        EXPECT_GT(PeakOfNext(kTenth / 2), 0.4);
        for (const std::string& effect : {second, third}) {
            audio.unloadEffect(effect);
        }
        EXPECT_EQ(SoundBudget::shared().holding().bytes, 0);
        EXPECT_EQ(SoundBudget::shared().holding().sourceSamples, 0);
    }
}

// A sound is converted up to its last frame, whole as an effect and piece by piece as music: the converter held back
// the last frames that its resampler reads and gave them only in part, so that a 4 kHz sound lost its last eighth of a
// second.
TEST_F(Audio, AConvertedEffectOrTrackPlaysToItsLastFrameAndNoFurther) {
    constexpr int kRate = 4'000;
    constexpr int kFrames = kRate / 2;
    constexpr int kConverted = kFrames * AudioEngine::kSampleRate / kRate;
    std::vector<float> samples(kFrames);
    for (std::size_t index = 0; index < samples.size(); ++index) {
        samples[index] = 0.5F * std::sin(static_cast<float>(index));
    }
    const std::string path = WritableFolder().Path("low.wav");
    SndfileHandle(path, SFM_WRITE, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, kRate).write(samples.data(), kFrames);
    constexpr int kEnd = kConverted / 100;
    for (const bool isMusic : {false, true}) {
        SCOPED_TRACE(isMusic ? "music" : "effect");
        if (isMusic) {
            audio.playBackgroundMusic(path);
        } else {
            ASSERT_NE(audio.playEffect(path), 0);
        }
        PeakOfNext(kConverted - kEnd);
        EXPECT_GT(PeakOfNext(kEnd / 2), 0.3);
        PeakOfNext(kEnd / 2);
        EXPECT_EQ(PeakOfNext(kTenth), 0);
    }
}

// A sample that is no number makes whatever it is added to no number, and the device plays that as silence: an effect
// or a track of such samples silenced all the sound for its length. At the engine's rate, and at one that is converted.
TEST_F(Audio, ASoundOfSamplesThatAreNoNumberIsSilentAndTheOthersAreHeard) {
    const std::string tone = WriteTone("tone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0.5F);
    const auto writeOf = [&](float sample, int rate) {
        const std::string name = std::to_string(sample) + "_" + std::to_string(rate) + ".wav";
        const std::vector<float> samples(2 * kTenth, sample);
        SndfileHandle(WritableFolder().Path(name), SFM_WRITE, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, rate)
            .write(samples.data(), std::ssize(samples));
        return WritableFolder().Path(name);
    };
    for (const float sample : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity()}) {
        for (const int rate : {AudioEngine::kSampleRate, 22'050}) {
            for (const bool isMusic : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << sample << " at " << rate << (isMusic ? " as music" : " as an effect"));
                const std::string bad = writeOf(sample, rate);
                audio.playBackgroundMusic(isMusic ? bad : tone, true);
                ASSERT_NE(audio.playEffect(isMusic ? tone : bad, true), 0);
                std::vector<float> mixed(kTenth * AudioEngine::kChannels);
                audio.mix(mixed);
                EXPECT_TRUE(std::ranges::all_of(mixed, [](float mixed) { return std::isfinite(mixed); }));
                EXPECT_NEAR(std::ranges::max(mixed), 0.5, 0.05);
                audio.stopAllEffects();
            }
        }
    }
}

// A volume that is no number, as a script's 0 / 0, silenced all the music or all the effects until it was set again.
TEST_F(Audio, AVolumeThatIsNoNumberIsRefusedWithALineAndTheVolumeStays) {
    const std::string tone = WriteTone("tone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0.5F);
    audio.setBackgroundMusicVolume(0.5F);
    audio.setEffectsVolume(0.5F);
    testing::internal::CaptureStderr();
    audio.setBackgroundMusicVolume(std::numeric_limits<float>::quiet_NaN());
    audio.setEffectsVolume(std::numeric_limits<float>::quiet_NaN());
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                testing::AllOf(testing::HasSubstr("cannot set the music's volume to nan: it is no number"),
                               testing::HasSubstr("cannot set the effects' volume to nan: it is no number")));
    EXPECT_EQ(audio.getBackgroundMusicVolume(), 0.5F);
    EXPECT_EQ(audio.getEffectsVolume(), 0.5F);
    audio.playBackgroundMusic(tone, true);
    EXPECT_NEAR(PeakOfNext(kTenth), 0.25, 0.03);
    audio.stopBackgroundMusic();
    audio.playEffect(tone, true);
    EXPECT_NEAR(PeakOfNext(kTenth), 0.25, 0.03);
}

// Sums near the largest counts, where an int or an unchecked sum would overflow.
TEST(SoundBudgetTest, ASoundIsHeldOnlyWithinTheBudgetAndNoSumOverflows) {
    constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
    const struct {
        std::int64_t held;
        std::int64_t bytes;
        std::int64_t most;
        bool refused;
    } cases[] = {
        {0, 100, 100, false},
        {1, 100, 100, true},
        {2'137'600'000, 66'800'000, 4LL << 30, false},
        {2'137'600'000, 66'800'000, 2'147'483'647, true},
        {kMost - 1, 2, kMost, true},
        {kMost, kMost, kMost, true},
        {0, kMost, kMost, false},
        {0, -1, 100, true},
    };
    for (const auto& [held, bytes, most, refused] : cases) {
        SCOPED_TRACE(testing::Message() << held << " + " << bytes << " within " << most);
        EXPECT_EQ(SoundBudget::refusalOf(held, bytes, most).has_value(), refused);
    }
}

}  // namespace
}  // namespace morva
