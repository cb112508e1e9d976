/*
 * Plays one piece of music and a limited number of effect voices, mixed as floats in the callback
 * of an SDL device. Callers change the music, voices and volumes under the state's mutex, and mix
 * takes the same mutex for each buffer. Music is read from its file while it plays, whereas
 * effects are decoded whole, kept by name and charged to the shared SoundBudget until they are
 * unloaded or the engine ends. The device is opened at the first playing that has something to
 * play, and only if that is allowed.
 */
#include "platform/engine/AudioEngine.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include <SDL.h>
#include <sys/stat.h>

#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/audio/SoundFile.h"

namespace morva {
namespace {

constexpr Uint16 kDeviceBufferFrames = 1024;
constexpr std::size_t kMaxVoices = 32;

using Samples = std::shared_ptr<const DecodedSound>;

// The engine's own form, in which effects are held and music is read: interleaved floats.
constexpr DecodedForm kEngineForm{
    .rate = AudioEngine::kSampleRate, .channels = AudioEngine::kChannels, .format = AUDIO_F32SYS};

// Looked at only when a device is about to be opened; clearing it later does not close one that is
// running.
bool g_deviceAllowed = false;

// What stands at a sound's name: a refused sound is tried again once it changes.
struct FileStamp {
    std::string path;  // empty when there is no such file
    // With -1, a file that is missing or cannot be examined differs from one that is there but
    // empty.
    std::int64_t size = -1;
    std::int64_t changedNs = -1;

    bool operator==(const FileStamp&) const = default;
};

FileStamp stampOf(const std::string& name) {
    FileStamp stamp{.path = FileUtils::getInstance()->fullPathForFilename(name)};
    struct stat status {};
    if (!stamp.path.empty() && ::stat(stamp.path.c_str(), &status) == 0) {
        constexpr std::int64_t kNsASecond = 1'000'000'000;
        stamp.size = status.st_size;
        stamp.changedNs = std::int64_t{status.st_mtim.tv_sec} * kNsASecond + status.st_mtim.tv_nsec;
    }
    return stamp;
}

// Calls AudioEngine::mix from SDL's audio thread for as long as it lives.
class Device {
public:
    explicit Device(AudioEngine& engine) : m_started(SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        const SDL_AudioSpec format{.freq = AudioEngine::kSampleRate,
                                   .format = AUDIO_F32SYS,
                                   .channels = AudioEngine::kChannels,
                                   .samples = kDeviceBufferFrames,
                                   .callback = &fill,
                                   .userdata = &engine};
        // No format changes are allowed, so SDL converts for the hardware and mix can count on
        // floats at the engine's rate and channels.
        m_id = m_started ? SDL_OpenAudioDevice(nullptr, SDL_FALSE, &format, nullptr, 0) : 0;
        if (m_id == 0) {
            log("playing without sound: %s", SDL_GetError());
            // The object stays in the state even so, and openDevice therefore does not try again,
            // or log again, at every sound.
            return;
        }
        // SDL opens a device paused; from here on the callback may run at any moment.
        SDL_PauseAudioDevice(m_id, SDL_FALSE);
    }

    ~Device() {
        if (m_started) {
            SDL_CloseAudioDevice(m_id);
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }

    Device(const Device&) = delete;

private:
    static void fill(void* engine, Uint8* buffer, int size) {
        // SDL gives the size in bytes, while mix counts floats.
        static_cast<AudioEngine*>(engine)->mix({reinterpret_cast<float*>(buffer), size / sizeof(float)});
    }

    bool m_started;
    SDL_AudioDeviceID m_id = 0;
};

struct Music {
    enum class Phase { Stopped, Playing, Paused };

    // Writes over the start of the buffer.
    void play(std::span<float> out) {
        bool justRewound = false;
        // A short read means the end of the file. With room for 2048 floats and 500 left in the
        // file, a looping piece writes 500, rewinds and fills the other 1548 from its start; one
        // that does not loop stops, and the rest stays silent.
        while (phase == Phase::Playing && !out.empty()) {
            const std::size_t count = file->read(std::as_writable_bytes(out)) / sizeof(float);
            std::ranges::for_each(out.first(count), [this](float& sample) { sample *= volume; });
            out = out.subspan(count);
            if (!out.empty()) {
                // Reading nothing straight after a rewind means that the file holds no sound, and
                // looping on would never fill the buffer. Reading nothing before a rewind is
                // normal: the last buffer may have ended exactly at the end of the file.
                const bool isEmptyFile = justRewound && count == 0;
                phase = loops && !isEmptyFile ? Phase::Playing : Phase::Stopped;
                file->rewind();
                justRewound = true;
            }
        }
    }

    std::string name;
    std::unique_ptr<SoundFile> file;
    Phase phase = Phase::Stopped;
    bool loops = false;
    float volume = 1;
};

// One playing of an effect.
struct Voice {
    void addTo(std::span<float> out, float volume) {
        for (float& sample : out) {
            // Tested before each sample, so an effect with no samples is never indexed.
            if (paused || hasEnded()) {
                return;
            }
            sample += samples->samples<float>()[position++] * volume;
            // Goes back right after the last sample, so a looping voice with samples never counts
            // as ended between buffers and is not swept out by playEffect.
            if (loops && hasEnded()) {
                position = 0;
            }
        }
    }

    [[nodiscard]] bool hasEnded() const { return position == samples->samples<float>().size(); }

    unsigned id = 0;
    Samples samples;
    bool loops = false;
    bool paused = false;
    std::size_t position = 0;
};

// Within 0 and 1; nothing, with a line, for one that is no number, which std::clamp lets through and which would make
// all that it scales no number.
std::optional<float> volumeOf(float volume, const char* of) {
    if (std::isnan(volume)) {
        log("cannot set the %s volume to %g: it is no number", of, static_cast<double>(volume));
        return std::nullopt;
    }
    return std::clamp(volume, 0.0F, 1.0F);
}

std::unique_ptr<AudioEngine>& instance() {
    static std::unique_ptr<AudioEngine> engine;
    return engine;
}

}  // namespace

struct AudioEngine::State {
    void openDevice(AudioEngine& engine) {
        if (g_deviceAllowed && !device) {
            device = std::make_unique<Device>(engine);
        }
    }

    // Every voice when no id is given.
    void setPaused(std::optional<unsigned> id, bool paused) {
        const std::lock_guard lock(mutex);
        for (Voice& voice : voices) {
            if (!id || voice.id == id) {
                voice.paused = paused;
            }
        }
    }

    // Moves only out of the expected phase: resuming leaves stopped music stopped, and pausing it
    // does not make it resumable.
    void changePhase(Music::Phase from, Music::Phase to) {
        const std::lock_guard lock(mutex);
        if (music.phase == from) {
            music.phase = to;
        }
    }

    std::map<std::string, Samples> effects;  // held within SoundBudget::shared()
    // The effects that could not be loaded, with what stood at their names and what the sounds held then: each is
    // refused, and logged, once until its file changes or the sounds of the engine and the games hold less, whose room
    // may let it in.
    struct Refusal {
        FileStamp stamp;
        SoundCost held;
    };
    std::map<std::string, Refusal> refused;
    unsigned lastId = 0;

    // The effects, refusals and last id are used outside it, since the device's thread reaches
    // samples only through the voices, which share their ownership.
    std::mutex mutex;  // guards what the device's thread reads: the next three
    Music music;
    std::vector<Voice> voices;
    float effectsVolume = 1;

    std::unique_ptr<Device> device;
};

AudioEngine::AudioEngine() : m_state(std::make_unique<State>()) {}

AudioEngine::~AudioEngine() {
    // The device goes first, so that no callback enters mix while the state is being taken down.
    m_state->device.reset();
    for (const auto& [name, effect] : m_state->effects) {
        // The budget is shared beyond this engine, so what preloadEffect took has to be given
        // back.
        SoundBudget::shared().give(effect->cost());
    }
}

AudioEngine* AudioEngine::getInstance() {
    if (!instance()) {
        instance().reset(new AudioEngine);
    }
    return instance().get();
}

void AudioEngine::end() {
    instance().reset();
}

void AudioEngine::setDeviceAllowed(bool allowed) {
    g_deviceAllowed = allowed;
}

bool AudioEngine::isDeviceAllowed() {
    return g_deviceAllowed;
}

void AudioEngine::preloadBackgroundMusic(const std::string& name) {
    // Does nothing while music plays, or when this piece is already open. Paused music counts as
    // not playing, so another name replaces it.
    if (!isBackgroundMusicPlaying() && (name != m_state->music.name || !willPlayBackgroundMusic())) {
        // Opened before the lock is taken, so the device's thread does not wait for it.
        auto file = SoundFile::open(name, kEngineForm);
        const std::lock_guard lock(m_state->mutex);
        // Everything but the volume starts afresh: the phase is Stopped and looping is off. If the
        // file could not be opened, the name is kept without a file, and the next call tries
        // again.
        m_state->music = {.name = name, .file = std::move(file), .volume = m_state->music.volume};
    }
}

void AudioEngine::playBackgroundMusic(const std::string& name, bool loop) {
    // Has to come first, because preloading does nothing while music plays.
    stopBackgroundMusic();
    preloadBackgroundMusic(name);
    // Set after preloading, which may have cleared it. The music is stopped here, and Music::play
    // reads this only while Playing.
    m_state->music.loops = loop;
    rewindBackgroundMusic();
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    const std::lock_guard lock(m_state->mutex);
    m_state->music.phase = Music::Phase::Stopped;
    if (releaseData) {
        // The name remains, but without a file willPlayBackgroundMusic is false, so preloading the
        // same name opens it again.
        m_state->music.file.reset();
    }
}

void AudioEngine::pauseBackgroundMusic() {
    m_state->changePhase(Music::Phase::Playing, Music::Phase::Paused);
}

void AudioEngine::resumeBackgroundMusic() {
    m_state->changePhase(Music::Phase::Paused, Music::Phase::Playing);
}

void AudioEngine::rewindBackgroundMusic() {
    if (willPlayBackgroundMusic()) {
        // Before the lock, since the new device's thread may call mix at once, and that takes the
        // same mutex.
        m_state->openDevice(*this);
        const std::lock_guard lock(m_state->mutex);
        m_state->music.file->rewind();
        m_state->music.phase = Music::Phase::Playing;
    }
}

bool AudioEngine::willPlayBackgroundMusic() const {
    return m_state->music.file != nullptr;
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    const std::lock_guard lock(m_state->mutex);
    return m_state->music.phase == Music::Phase::Playing;
}

float AudioEngine::getBackgroundMusicVolume() const {
    return m_state->music.volume;
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    if (const auto checked = volumeOf(volume, "music's")) {
        const std::lock_guard lock(m_state->mutex);
        m_state->music.volume = *checked;
    }
}

void AudioEngine::preloadEffect(const std::string& name) {
    if (m_state->effects.contains(name)) {
        return;
    }
    // Taken before decoding, so a file that changes meanwhile no longer matches its stamp and gets
    // another try.
    FileStamp stamp = stampOf(name);
    SoundBudget& held = SoundBudget::shared();
    if (const auto refused = m_state->refused.find(name); refused != m_state->refused.end()) {
        const SoundCost& then = refused->second.held;
        // Refused quietly only while the file is the same and neither measure has dropped. If 10
        // MB were held at the refusal, 12 MB now returns here, while 8 MB leads to a new attempt.
        if (refused->second.stamp == stamp && held.holding().bytes >= then.bytes &&
            held.holding().sourceSamples >= then.sourceSamples) {
            return;
        }
        m_state->refused.erase(refused);
    }
    std::string refusal;
    auto sound = SoundFile::decodeWhole(name, kEngineForm, held, refusal);
    if (!sound) {
        log("cannot play %s: %s", name.c_str(), refusal.c_str());
        m_state->refused[name] = {.stamp = std::move(stamp), .held = held.holding()};
        return;
    }
    // Each take is matched by one give, in unloadEffect or the destructor; the early return for a
    // loaded name prevents a second charge.
    held.take(sound->cost());
    m_state->effects[name] = std::make_shared<const DecodedSound>(std::move(*sound));
}

void AudioEngine::unloadEffect(const std::string& name) {
    // Forgetting the refusal lets the next playing try again even if nothing has changed.
    m_state->refused.erase(name);
    // The extracted node keeps the samples alive while the voices that use them are found. It
    // outlives the lock below, so its hold on the samples is dropped after the mutex is free.
    if (const auto effect = m_state->effects.extract(name)) {
        SoundBudget::shared().give(effect.mapped()->cost());
        const std::lock_guard lock(m_state->mutex);
        std::erase_if(m_state->voices, [&](const Voice& voice) { return voice.samples == effect.mapped(); });
    }
}

unsigned AudioEngine::playEffect(const std::string& name, bool loop) {
    preloadEffect(name);
    const auto effect = m_state->effects.find(name);
    if (effect == m_state->effects.end()) {
        // Stands for no voice; the ids count up from 1.
        return 0;
    }
    m_state->openDevice(*this);

    const std::lock_guard lock(m_state->mutex);
    // Ended voices are removed only here, so that they do not use up places under the limit. Until
    // then they add nothing to the mix.
    std::erase_if(m_state->voices, std::mem_fn(&Voice::hasEnded));
    if (m_state->voices.size() == kMaxVoices) {
        // New voices go to the back and removals keep the order, so the first is the oldest. It is
        // cut off even if it loops or is paused.
        m_state->voices.erase(m_state->voices.begin());
    }
    m_state->voices.push_back({.id = ++m_state->lastId, .samples = effect->second, .loops = loop});
    return m_state->lastId;
}

void AudioEngine::pauseEffect(unsigned id) {
    m_state->setPaused(id, true);
}

void AudioEngine::resumeEffect(unsigned id) {
    m_state->setPaused(id, false);
}

void AudioEngine::stopEffect(unsigned id) {
    const std::lock_guard lock(m_state->mutex);
    // An id whose voice has already gone matches nothing, so stopping it again has no effect.
    std::erase_if(m_state->voices, [id](const Voice& voice) { return voice.id == id; });
}

void AudioEngine::pauseAllEffects() {
    m_state->setPaused(std::nullopt, true);
}

void AudioEngine::resumeAllEffects() {
    m_state->setPaused(std::nullopt, false);
}

void AudioEngine::stopAllEffects() {
    const std::lock_guard lock(m_state->mutex);
    m_state->voices.clear();
}

float AudioEngine::getEffectsVolume() const {
    return m_state->effectsVolume;
}

void AudioEngine::setEffectsVolume(float volume) {
    if (const auto checked = volumeOf(volume, "effects'")) {
        const std::lock_guard lock(m_state->mutex);
        m_state->effectsVolume = *checked;
    }
}

void AudioEngine::mix(std::span<float> samples) {
    // The music may fill only part of the buffer, and the voices add to what is there, so it has
    // to start as silence.
    std::ranges::fill(samples, 0.0F);
    // Held for the whole buffer, including the reading of the music file, so callers that change
    // the sound may wait that long.
    const std::lock_guard lock(m_state->mutex);
    // Before the voices, because music writes over the buffer where they add to it.
    m_state->music.play(samples);
    for (Voice& voice : m_state->voices) {
        voice.addTo(samples, m_state->effectsVolume);
    }
    // Sums can leave the range: 0.8 and 0.7 make 1.5, which is cut to 1. It is done once, after
    // all voices, so that opposite samples can cancel out first.
    std::ranges::for_each(samples, [](float& sample) { sample = std::clamp(sample, -1.0F, 1.0F); });
}

}  // namespace morva
