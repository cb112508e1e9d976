#include <cmath>
#include <cstdlib>
#include <limits>

#include <SDL.h>
#include <SDL_mixer.h>
#include <malloc.h>
#include <sndfile.hh>

#include "Classes/Game/sound.h"
#include "Classes/Game/sound/Channels.h"
#include "Classes/Game/weapon.h"
#include "platform/engine/AudioEngine.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/ReadBounds.h"
#include "platform/engine/Settings.h"
#include "platform/engine/audio/SoundBudget.h"
#include "platform/engine/audio/SoundFile.h"
#include "tests/support/BoundedMemory.h"
#include "tests/support/game/SeatTest.h"

namespace GAME_VARIANT {
namespace {

// Whole sounds of the sample, copied to where a case wants them.
constexpr morva::ReadBound kSampleSound{64 << 20, "a sound"};

using testing::ElementsAre;
using testing::HasSubstr;

// The mixer plays into a device that discards the sound. Only looping effects are sure to be playing still.
class SoundTest : public SeatTest {
protected:
    void SetUp() override {
        SeatTest::SetUp();
        OpenMixer("dummy");
    }

    static void OpenMixer(const char* driver) {
        GameSoundEnd();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        setenv("SDL_AUDIODRIVER", driver, 1);
        morva::AudioEngine::setDeviceAllowed(true);
        GameSoundInit();
        morva::AudioEngine::setDeviceAllowed(false);
    }

    // A resource of a tone, at a rate that the mixer converts.
    std::string WriteTone(const std::string& name, int format, int channels, int rate, std::size_t frames) const {
        std::vector<float> samples(frames * channels);
        for (std::size_t index = 0; index < samples.size(); ++index) {
            samples[index] = 0.5F * std::sin(static_cast<float>(index) / 7);
        }
        const std::string path = WritableFolder().Path(name);
        SndfileHandle(path, SFM_WRITE, format, channels, rate).write(samples.data(), std::ssize(samples));
        WriteResource(name, morva::FileUtils::getInstance()->getStringFromFile(path, kSampleSound));
        return name;
    }

    // Of the sample that plays on the channel.
    static std::span<const Uint8> ChunkOn(int channel) {
        const Mix_Chunk* chunk = Mix_GetChunk(channel);
        return chunk == nullptr ? std::span<const Uint8>() : std::span<const Uint8>(chunk->abuf, chunk->alen);
    }

    // The mixer's 16-bit samples.
    static std::vector<int> SamplesOf(std::span<const Uint8> bytes) {
        std::vector<int> samples(bytes.size() / 2);
        for (std::size_t index = 0; index < samples.size(); ++index) {
            samples[index] = static_cast<std::int16_t>(bytes[2 * index] | bytes[2 * index + 1] << 8);
        }
        return samples;
    }
};

// The mixer's own loader converts in a buffer of its own, 96 times the size of an 8-bit 4 kHz mono source, and keeps
// it: here 76 MB, and the 17.6 MB that the sound comes to once converted was all that was counted.
TEST_F(SoundTest, ASoundThatTheMixerConvertsHoldsWhatIsCountedWhileItLoadsAndAfter) {
    if (!test::CanBoundMemory()) {
        GTEST_SKIP() << "the sanitizers reserve more address space than a bound leaves";
    }
    constexpr std::size_t kFrames = 400'000;
    const std::string name = WriteTone("low.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, 4'000, kFrames);
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    const std::int64_t converted =
        static_cast<std::int64_t>(kFrames) * rate / 4'000 * channels * SDL_AUDIO_BITSIZE(format) / 8;
    const std::int64_t before = SoundHeldBytes();
    constexpr std::size_t kRoom = 8 << 20;

    morva::Settings::set(morva::SoundBudget::kMaxHeldBytesSetting, std::to_string(before + converted));
    // The child leaves the mixer's lock alone, which its audio thread may have held as it forked.
    EXPECT_TRUE(test::HoldsWithin(converted + kRoom,
                                  [&] { return SoundLoad(name) >= 0 && SoundHeldBytes() == before + converted; }));
    const int handle = SoundLoad(name);
    const std::span<const Uint8> held = ChunkOn(SoundPlay(handle, 255, 255, true));
    EXPECT_EQ(std::ssize(held), converted);
    EXPECT_LT(malloc_usable_size(const_cast<Uint8*>(held.data())), held.size() + 4096);
    SoundFree(handle);
    // Refused before anything of its size is held.
    morva::Settings::set(morva::SoundBudget::kMaxHeldBytesSetting, std::to_string(before + converted - 1));
    EXPECT_TRUE(test::HoldsWithin(kRoom, [&] { return SoundLoad(name) == -1 && SoundHeldBytes() == before; }));
    EXPECT_EQ(SoundLoad(name), -1);
    EXPECT_THAT(TakeFaults(), ElementsAre(HasSubstr("Couldn't load low.wav: it comes to " + std::to_string(converted) +
                                                    " bytes once decoded")));
}

// What is counted for each sample is the buffer that the mixer plays, whole, and no more; and a sound that the mixer
// converts has the length, form and samples that the mixer's own conversion of it whole gave it, also where the rates
// meet seldom (44,099 and 44,100 meet every second) or the channels are many.
TEST_F(SoundTest, TheSoundsHeldAreWhatIsCountedAndSoundAsTheMixerConvertedThem) {
    const struct {
        const char* name;
        int format;
        int channels;
        int rate;
        std::size_t frames;
    } sounds[] = {
        {"byte.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, 4'000, 12'345},
        {"mono.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22'050, 30'001},
        {"stereo.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44'100, 20'000},
        {"low.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 11'025, 5'001},
        {"fast.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 48'000, 9'999},
        {"wide.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 96'000, 77'777},
        {"odd.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44'099, 100'001},
        {"eight.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8, 384'000, 50'001},
    };
    const std::int64_t before = SoundHeldBytes();
    std::int64_t chunks = 0;
    for (const auto& [name, format, channels, rate, frames] : sounds) {
        SCOPED_TRACE(name);
        WriteTone(name, format, channels, rate, frames);
        const int channel = SoundPlay(SoundLoad(name), 255, 255, true);
        const std::span<const Uint8> held = ChunkOn(channel);
        ASSERT_FALSE(held.empty());
        chunks += std::ssize(held);
        EXPECT_LT(malloc_usable_size(const_cast<Uint8*>(held.data())), held.size() + 4096);

        const std::unique_ptr<Mix_Chunk, decltype(&Mix_FreeChunk)> mixers(
            Mix_LoadWAV(morva::FileUtils::getInstance()->fullPathForFilename(name).c_str()), &Mix_FreeChunk);
        ASSERT_NE(mixers, nullptr);
        EXPECT_EQ(held.size(), mixers->alen);
        const auto ours = SamplesOf(held);
        const auto theirs = SamplesOf({mixers->abuf, mixers->alen});
        EXPECT_TRUE(std::ranges::equal(ours, theirs, [](int one, int other) { return std::abs(one - other) <= 1; }));
    }
    EXPECT_EQ(SoundHeldBytes() - before, chunks);
}

TEST_F(SoundTest, EveryEffectOfTheVariantPlaysAndNoOther) {
    for (int id = 0; id < variant::kSoundCount; ++id) {
        EXPECT_GE(GameSoundPlay(id), 0) << id;
    }
    EXPECT_EQ(GameSoundPlay(-1), -1);
    EXPECT_EQ(GameSoundPlay(variant::kSoundCount), -1);
    EXPECT_GE(GameSoundPlay("03_shoot", false), 0);
    EXPECT_EQ(GameSoundPlay("03", false), -1);
}

TEST_F(SoundTest, AnEffectDoesNotRestartBeforeTheThirdTick) {
    EXPECT_GE(GameSoundPlay(sound::CoinJumpA), 0);
    EXPECT_EQ(TicksUntil([] { return GameSoundPlay(sound::CoinJumpA) >= 0; }), 3);
}

TEST_F(SoundTest, ADelayedEffectStartsWhenItsDelayHasRunOut) {
    GameSoundStackAdd(sound::Go, 2);
    GameSoundStackAdd(sound::Ready, 3);
    StepTicks();
    EXPECT_EQ(GameSoundPlay(sound::Go), -1);
    EXPECT_GE(GameSoundPlay(sound::Ready), 0);
}

TEST_F(SoundTest, AWeaponStopsItsOwnLoopAndNoOtherEvenWhenItsPlayWasRefused) {
    WeaponFire(0, false, enumWeaponType::Drill, {100, 100}, 0, 1, -1, -1, 10);
    WeaponFire(2, false, enumWeaponType::Drill, {100, 100}, 0, 1, -1, -1, 10);
    const int channel = Weapon[0].loopSound;
    ASSERT_EQ(Weapon[1].loopSound, -1);
    WeaponPlayerCelar(2);
    EXPECT_TRUE(Mix_Playing(channel));
    WeaponPlayerCelar(0);
    EXPECT_FALSE(Mix_Playing(channel));
}

TEST_F(SoundTest, MutedSoundStaysSilentWhateverTheVolume) {
    const morva::AudioEngine& audio = *morva::AudioEngine::getInstance();
    AppGame::setMute(true);
    GameMusicPlay(music::Boss, true);
    GameMusicSetVolume(0.5F);
    EXPECT_TRUE(GameMusicIsPlaying());
    EXPECT_EQ(audio.getBackgroundMusicVolume(), 0);
    EXPECT_EQ(Mix_Volume(GameSoundPlay(sound::Go, true), -1), 0);

    AppGame::setMute(false);
    EXPECT_EQ(audio.getBackgroundMusicVolume(), 1);
    EXPECT_EQ(Mix_Volume(GameSoundPlay(sound::Ready, true), -1), 128);
}

TEST_F(SoundTest, ABrokenFileIsReportedOnceAndTheOthersPlay) {
    WriteResource(std::string(variant::kResourceRoot) + "sound/ogg/03_shoot.ogg", "not a sound");
    OpenMixer("dummy");
    EXPECT_EQ(GameSoundPlay(sound::Shoot), -1);
    EXPECT_GE(GameSoundPlay(sound::Boom), 0);
    EXPECT_THAT(TakeFaults(), ElementsAre(HasSubstr("03_shoot.ogg")));
}

// The mixer converts a sound whole as it loads it: a thousand frames that claim 1 Hz would take 176 MB.
TEST_F(SoundTest, ASoundWhoseHeaderClaimsTooMuchIsRefusedBeforeTheMixerDecodesIt) {
    const std::string root = std::string(variant::kResourceRoot) + "sound/ogg/";
    const auto write = [&](const char* name, int channels, int rate, std::size_t frames) {
        const std::vector<float> samples(frames * channels, 0.25F);
        const std::string path = WritableFolder().Path(name);
        SndfileHandle(path, SFM_WRITE, SF_FORMAT_WAV | SF_FORMAT_PCM_16, channels, rate)
            .write(samples.data(), std::ssize(samples));
        WriteResource(root + name, morva::FileUtils::getInstance()->getStringFromFile(path, kSampleSound));
    };
    write("03_shoot.ogg", 1, 1, 1000);
    write("04_boom.ogg", 2, 44'100, 44'100);
    morva::Settings::set(morva::SoundFile::kMaxDecodedBytesSetting, std::to_string(44'100 * 4 - 1));
    OpenMixer("dummy");
    EXPECT_EQ(GameSoundPlay(sound::Shoot), -1);
    EXPECT_EQ(GameSoundPlay(sound::Boom), -1);
    EXPECT_THAT(TakeFaults(),
                ElementsAre(HasSubstr("03_shoot.ogg: it claims 1 frames a second, and a sound has 4000 to 384000"),
                            HasSubstr("04_boom.ogg: it claims 44100 frames at 44100 a second, more than the 176399 "
                                      "bytes of sound.maxDecodedBytes once decoded")));

    morva::Settings::set(morva::SoundFile::kMaxDecodedBytesSetting, std::to_string(44'100 * 4));
    OpenMixer("dummy");
    EXPECT_GE(GameSoundPlay(sound::Boom), 0);
    EXPECT_THAT(TakeFaults(), ElementsAre(HasSubstr("03_shoot.ogg")));
}

// Each sound is within its own bound, and together they are within one more: a sound past it is named and silent, and
// a new game has the whole budget again.
TEST_F(SoundTest, TheSoundsOfAGameAreHeldWithinOneBudgetAndASoundPastItIsNamedAndSilent) {
    // A second of the mixer's stereo 16-bit sound at its own rate.
    constexpr std::int64_t kSecondBytes = 44'100 * 2 * 2;
    const std::string root = std::string(variant::kResourceRoot) + "sound/ogg/";
    const std::vector<float> second(2 * 44'100, 0.25F);
    const std::string path = WritableFolder().Path("second.wav");
    SndfileHandle(path, SFM_WRITE, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44'100)
        .write(second.data(), std::ssize(second));
    const std::string bytes = morva::FileUtils::getInstance()->getStringFromFile(path, kSampleSound);
    const int last = variant::kSoundCount - 1;
    for (const int id : {last - 2, last - 1, last}) {
        WriteResource(root + sound::kFileNames[id] + ".ogg", bytes);
    }
    OpenMixer("dummy");
    const std::int64_t whole = SoundHeldBytes();
    ASSERT_GT(whole, 3 * kSecondBytes);

    morva::Settings::set(morva::SoundBudget::kMaxHeldBytesSetting, std::to_string(whole - kSecondBytes - 1));
    OpenMixer("dummy");
    EXPECT_GE(GameSoundPlay(last - 2), 0);
    EXPECT_EQ(GameSoundPlay(last - 1), -1);
    EXPECT_EQ(GameSoundPlay(last), -1);
    EXPECT_GE(GameSoundPlay(0), 0);
    EXPECT_THAT(TakeFaults(),
                ElementsAre(HasSubstr(std::string(sound::kFileNames[last - 1]) + ".ogg: it comes to " +
                                      std::to_string(kSecondBytes) +
                                      " bytes once decoded, and the sounds held already "
                                      "take " +
                                      std::to_string(whole - 2 * kSecondBytes) + " of the " +
                                      std::to_string(whole - kSecondBytes - 1) + " bytes of sound.maxHeldBytes"),
                            HasSubstr(std::string(sound::kFileNames[last]) + ".ogg: it comes to")));
    EXPECT_EQ(SoundHeldBytes(), whole - 2 * kSecondBytes);

    morva::Settings::set(morva::SoundBudget::kMaxHeldBytesSetting, std::to_string(whole));
    OpenMixer("dummy");
    EXPECT_GE(GameSoundPlay(last), 0);
    EXPECT_EQ(SoundHeldBytes(), whole);
    GameSoundEnd();
    EXPECT_EQ(SoundHeldBytes(), 0);
}

// The engine's effects, which the lobby holds while a game plays, and a game's sounds are held within one budget: what
// the one holds the other has not, until it is released.
TEST_F(SoundTest, TheEngineEffectsAndTheSoundsOfAGameAreHeldWithinOneBudget) {
    const std::int64_t whole = SoundHeldBytes();
    GameSoundEnd();
    // A second of the engine's stereo floats.
    constexpr std::int64_t kEffectBytes = 44'100 * 2 * 4;
    const std::string effect = WriteTone("effect.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44'100, 44'100);
    morva::Settings::set(morva::SoundBudget::kMaxHeldBytesSetting, std::to_string(whole + kEffectBytes - 1));
    morva::AudioEngine::getInstance()->preloadEffect(effect);
    ASSERT_EQ(morva::SoundBudget::shared().held(), kEffectBytes);

    OpenMixer("dummy");
    EXPECT_LT(SoundHeldBytes(), whole);
    EXPECT_LE(morva::SoundBudget::shared().held(), whole + kEffectBytes - 1);
    EXPECT_THAT(TakeFaults(), testing::Contains(HasSubstr(" bytes of sound.maxHeldBytes")));

    morva::AudioEngine::end();
    OpenMixer("dummy");
    EXPECT_EQ(SoundHeldBytes(), whole);
    EXPECT_THAT(TakeFaults(), testing::IsEmpty());

    // The other way round, and a refused effect is tried again once the room that refused it has grown.
    morva::AudioEngine& audio = *morva::AudioEngine::getInstance();
    EXPECT_EQ(audio.playEffect(effect), 0);
    EXPECT_EQ(audio.playEffect(effect), 0);
    GameSoundEnd();
    EXPECT_NE(audio.playEffect(effect), 0);
}

// Decoding takes time by the samples decoded, and a small file may hold many: each within its own bound, a game's
// sounds of 35 KB of FLAC each took a minute to load. Together they are within one more bound, from their headers
// before they are decoded, which a new game has whole again.
TEST_F(SoundTest, TheSamplesDecodedForTheSoundsHeldAreBoundedTogether) {
    // A thousand frames of eight channels at 384 kHz, which come to 456 bytes.
    constexpr std::int64_t kDenseSamples = 1000 * 8;
    const std::string root = std::string(variant::kResourceRoot) + "sound/ogg/";
    const std::vector<short> silence(kDenseSamples);
    const std::string path = WritableFolder().Path("dense.flac");
    SndfileHandle(path, SFM_WRITE, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 8, 384'000)
        .write(silence.data(), std::ssize(silence));
    const std::string bytes = morva::FileUtils::getInstance()->getStringFromFile(path, kSampleSound);
    const int last = variant::kSoundCount - 1;
    for (const int id : {last - 2, last - 1, last}) {
        WriteResource(root + sound::kFileNames[id] + ".ogg", bytes);
    }
    const morva::SoundBudget& budget = morva::SoundBudget::shared();
    OpenMixer("dummy");
    const std::int64_t whole = budget.holding().sourceSamples;
    ASSERT_GT(whole, 3 * kDenseSamples);

    morva::Settings::set(morva::SoundBudget::kMaxHeldSourceSamplesSetting, std::to_string(whole - kDenseSamples - 1));
    OpenMixer("dummy");
    EXPECT_GE(GameSoundPlay(last - 2), 0);
    EXPECT_EQ(GameSoundPlay(last - 1), -1);
    EXPECT_EQ(GameSoundPlay(last), -1);
    EXPECT_THAT(
        TakeFaults(),
        ElementsAre(HasSubstr(std::string(sound::kFileNames[last - 1]) + ".ogg: it claims " +
                              std::to_string(kDenseSamples) + " samples to decode, and the sounds held already took " +
                              std::to_string(whole - 2 * kDenseSamples) + " of the " +
                              std::to_string(whole - kDenseSamples - 1) + " samples of sound.maxHeldSourceSamples"),
                    HasSubstr(std::string(sound::kFileNames[last]) + ".ogg: it claims")));
    EXPECT_EQ(budget.holding().sourceSamples, whole - 2 * kDenseSamples);

    morva::Settings::set(morva::SoundBudget::kMaxHeldSourceSamplesSetting, std::to_string(whole));
    OpenMixer("dummy");
    EXPECT_GE(GameSoundPlay(last), 0);
    EXPECT_EQ(budget.holding().sourceSamples, whole);
    GameSoundEnd();
    EXPECT_EQ(budget.holding().sourceSamples, 0);
    EXPECT_EQ(budget.held(), 0);
}

// The library gives a WAV file's floats, read as 16-bit samples, unscaled: every sample within -1 and 1 was 0, and the
// sound silent. Floats and doubles, at the mixer's rate and at one that it converts; a sample that is no number, or
// infinite, is silence, where SDL's conversion would make it the loudest.
TEST_F(SoundTest, ASoundOfFloatsOrDoublesSoundsAsLoudAsItIsAndWhatIsNoNumberInItIsSilence) {
    constexpr float kAmplitude = 0.4F;
    constexpr std::size_t kBadAt[] = {1'000, 2'001, 3'000};
    constexpr float kBad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity()};
    const std::string name = std::string(variant::kResourceRoot) + "sound/ogg/" + sound::kFileNames[0] + ".ogg";
    for (const int coding : {SF_FORMAT_FLOAT, SF_FORMAT_DOUBLE}) {
        for (const int rate : {44'100, 22'050}) {
            SCOPED_TRACE(testing::Message() << (coding == SF_FORMAT_FLOAT ? "floats" : "doubles") << " at " << rate);
            std::vector<double> samples(2 * 11'025);
            for (std::size_t index = 0; index < samples.size(); ++index) {
                samples[index] = kAmplitude * std::sin(static_cast<double>(index / 2) / 7);
            }
            for (std::size_t bad = 0; bad < std::size(kBadAt); ++bad) {
                samples[kBadAt[bad]] = kBad[bad];
            }
            const std::string path = WritableFolder().Path("tone.wav");
            SndfileHandle(path, SFM_WRITE, SF_FORMAT_WAV | coding, 2, rate).write(samples.data(), std::ssize(samples));
            WriteResource(name, morva::FileUtils::getInstance()->getStringFromFile(path, kSampleSound));
            OpenMixer("dummy");
            const auto played = SamplesOf(ChunkOn(GameSoundPlay(0, true)));
            ASSERT_FALSE(played.empty());
            const int peak = std::abs(std::ranges::max(played, {}, [](int sample) { return std::abs(sample); }));
            // The resampler rings a little where a silenced sample breaks the tone.
            EXPECT_GT(peak, 0.95F * kAmplitude * 32'767);
            EXPECT_LT(peak, 1.25F * kAmplitude * 32'767);
            if (rate == 44'100) {
                for (const std::size_t bad : kBadAt) {
                    EXPECT_EQ(played[bad], 0) << bad;
                }
            }
        }
    }
}

// A FLAC header that counts one second of ten: the mixer alone would decode all ten, whatever the header claims.
TEST_F(SoundTest, TheMixerGetsNoMoreFramesThanTheHeaderCounts) {
    constexpr int kRate = 48'000;
    constexpr int kSecondsHeld = 10;
    const std::string path = WritableFolder().Path("lying.flac");
    {
        const std::vector<float> second(kRate, 0.25F);
        SndfileHandle flac(path, SFM_WRITE, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, kRate);
        for (int count = 0; count < kSecondsHeld; ++count) {
            flac.writef(second.data(), kRate);
        }
    }
    std::string bytes = morva::FileUtils::getInstance()->getStringFromFile(path, kSampleSound);
    // The low 32 bits of the stream's count of frames, in its first metadata block.
    constexpr std::size_t kFrameCountAt = 8 + 14;
    for (int index = 0; index < 4; ++index) {
        bytes[kFrameCountAt + index] = static_cast<char>(kRate >> (8 * (3 - index)) & 0xFF);
    }
    WriteResource("lying.flac", bytes);
    ASSERT_EQ(SndfileHandle(path).frames(), kSecondsHeld * kRate);
    ASSERT_EQ(SndfileHandle(morva::FileUtils::getInstance()->fullPathForFilename("lying.flac")).frames(), kRate);

    static float loadedKilobytes = 0;
    SoundSetLoadingProcess([](float kilobytes) { loadedKilobytes = kilobytes; });
    const int handle = SoundLoad("lying.flac");
    SoundSetLoadingProcess(nullptr);
    ASSERT_GE(handle, 0);
    SoundFree(handle);
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    const float secondKilobytes = static_cast<float>(rate * channels * SDL_AUDIO_BITSIZE(format) / 8) / 1024;
    EXPECT_NEAR(loadedKilobytes, secondKilobytes, secondKilobytes / 10);
}

TEST_F(SoundTest, WithoutADeviceTheGameGoesOnInSilence) {
    OpenMixer("no such driver");
    TapAt({500, 250});
    EXPECT_EQ(Me().credit, kStartCredit - 1);
    EXPECT_EQ(GameSoundPlay(sound::Go), -1);
}

}  // namespace
}  // namespace GAME_VARIANT
