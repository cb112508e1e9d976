#include "Classes/Game/sound/Channels.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

#include <SDL_mixer.h>

#include "Classes/Action/utils.h"
#include "platform/engine/AudioEngine.h"
#include "platform/engine/Log.h"
#include "platform/engine/audio/SoundBudget.h"
#include "platform/engine/audio/SoundFile.h"

namespace GAME_VARIANT {
namespace {

constexpr int kSampleRate = 44100;
constexpr int kStereo = 2;
constexpr int kBufferSize = 48;
constexpr int kAllChannels = -1;
constexpr int kAnyChannel = -1;
constexpr int kForEver = -1;
constexpr std::int64_t kKilobyte = 1024;

enum SlotState { RS_IDLE, RS_IN_USE };

// A chunk over samples that we hold: the mixer frees the chunk, halting every channel that plays it, before the samples
// go.
struct Sample {
    morva::DecodedSound sound;
    std::unique_ptr<Mix_Chunk, decltype(&Mix_FreeChunk)> chunk{nullptr, Mix_FreeChunk};
};

struct Slot {
    SlotState state = RS_IDLE;
    int channel = -1;
    std::optional<Sample> sample;
};

std::array<Slot, MAXSOUND> g_slots;
bool g_open = false;
std::int64_t g_loadedBytes = 0;  // of the slots' samples, which are held within morva::SoundBudget::shared()
void (*g_progress)(float) = nullptr;

bool IsHandle(int handle) {
    return handle >= 0 && handle < MAXSOUND;
}

bool IsChannel(int channel) {
    if (channel == kAllChannels) {
        REPORT_FAULT("[Error]");
    }
    return g_open && IsHandle(channel);
}

// The mixer does not check its channel numbers.
bool IsChannelOrAll(int channel) {
    return g_open && (channel == kAllChannels || IsHandle(channel));
}

void PrintFormat() {
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    main_iPrintf("Opened audio at %d Hz %d bit %s, %d bytes audio buffer\n", rate, SDL_AUDIO_BITSIZE(format),
                 channels > 1 ? "stereo" : "mono", kBufferSize);
}

// What the mixer makes of a sound that it loads.
morva::DecodedForm MixerForm() {
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    return {.rate = rate, .channels = channels, .format = format};
}

}  // namespace

void SoundInit() {
    SoundEnd();
    if (!morva::AudioEngine::isDeviceAllowed()) {
        return;
    }
    if (Mix_OpenAudio(kSampleRate, AUDIO_S16LSB, kStereo, kBufferSize) != 0) {
        morva::log("Couldn't open audio: %s", SDL_GetError());
        return;
    }
    g_open = true;
    PrintFormat();
    if (Mix_AllocateChannels(MAXSOUND) != MAXSOUND) {
        // "Cannot allocate %d channels": the games' fault texts are sent as they stand.
        REPORT_FAULT("無法配置 %d channels\n", MAXSOUND);
        SoundEnd();
    }
}

void SoundEnd() {
    SoundFreeAll();
    if (g_open) {
        Mix_CloseAudio();
        g_open = false;
    }
}

void SoundSetLoadingProcess(void (*progress)(float)) {
    g_progress = progress;
}

int SoundUse() {
    const auto slot = std::ranges::find(g_slots, RS_IDLE, &Slot::state);
    if (slot == g_slots.end()) {
        // "Out of resources".
        REPORT_FAULT("資源不足(SoundUse)");
        return -1;
    }
    slot->state = RS_IN_USE;
    return static_cast<int>(slot - g_slots.begin());
}

int SoundLoad(const std::string& path) {
    const int handle = g_open ? SoundUse() : -1;
    if (handle < 0) {
        return handle;
    }
    Slot& slot = g_slots[handle];
    // The mixer would decode whatever frames it finds, past what the header counts, and convert a sound in a buffer of
    // many times its size, which it keeps: the engine decodes no more than the header counts, and converts it into the
    // mixer's form in a buffer of just the bytes that it is counted for.
    std::string refusal;
    std::optional<morva::DecodedSound> sound =
        morva::SoundFile::decodeWhole(path, MixerForm(), morva::SoundBudget::shared(), refusal);
    if (!sound) {
        REPORT_FAULT("Couldn't load %s: %s\n", path.c_str(), refusal.c_str());
        slot = {};
        return -1;
    }
    const morva::SoundCost cost = sound->cost();
    const std::int64_t bytes = cost.bytes;
    slot.sample = Sample{.sound = std::move(*sound)};
    // Its bytes are within an int, as sound.maxDecodedBytes is.
    slot.sample->chunk.reset(
        Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(slot.sample->sound.bytes().data()), static_cast<Uint32>(bytes)));
    if (!slot.sample->chunk) {
        REPORT_FAULT("Couldn't load %s: %s\n", path.c_str(), SDL_GetError());
        slot = {};
        return -1;
    }
    morva::SoundBudget::shared().take(cost);
    g_loadedBytes += bytes;
    main_iPrintf("* loading %-32s : %4lld / %5lld KBytes", path.c_str(), static_cast<long long>(bytes / kKilobyte),
                 static_cast<long long>(g_loadedBytes / kKilobyte));
    if (g_progress != nullptr) {
        g_progress(static_cast<float>(bytes) / kKilobyte);
    }
    return handle;
}

// The mixer halts every channel that plays a sample when it frees it.
void SoundFree(int handle) {
    if (!IsHandle(handle) || g_slots[handle].state == RS_IDLE) {
        REPORT_FAULT("Resource Use Error(SoundFree) h=%d ", handle);
        return;
    }
    if (const auto& sample = g_slots[handle].sample) {
        morva::SoundBudget::shared().give(sample->sound.cost());
        g_loadedBytes -= sample->sound.size();
    }
    g_slots[handle] = {};
}

void SoundFreeAll() {
    for (int handle = 0; handle < MAXSOUND; ++handle) {
        if (g_slots[handle].state != RS_IDLE) {
            SoundFree(handle);
        }
    }
}

std::int64_t SoundHeldBytes() {
    return g_loadedBytes;
}

int SoundPlay(int handle, std::uint8_t left, std::uint8_t right, bool loop) {
    if (!g_open) {
        return -1;
    }
    if (!IsHandle(handle) || g_slots[handle].state == RS_IDLE) {
        main_iPrintf("h=%d", handle);
        // "Resource use error".
        REPORT_FAULT("資源使用錯誤(SoundPlay:%s)", IsHandle(handle) ? "state==RS_IDLE" : "h<0 || h>=MAXSOUND");
        return -1;
    }
    Slot& slot = g_slots[handle];
    slot.channel = Mix_PlayChannelTimed(kAnyChannel, slot.sample ? slot.sample->chunk.get() : nullptr,
                                        loop ? kForEver : 0, kForEver);
    if (slot.channel >= 0) {
        Mix_SetPanning(slot.channel, left, right);
    }
    return slot.channel;
}

bool SoundPlaying(int handle) {
    return IsHandle(handle) && g_slots[handle].channel >= 0 && Mix_Playing(g_slots[handle].channel) != 0;
}

void SoundStop(int channel, int fadeMs) {
    if (!IsChannelOrAll(channel)) {
        return;
    }
    if (fadeMs > 0) {
        Mix_FadeOutChannel(channel, fadeMs);
    } else {
        Mix_HaltChannel(channel);
    }
}

void SoundStopAll(int fadeMs) {
    SoundStop(kAllChannels, fadeMs);
}

void SoundPause(int channel) {
    if (IsChannelOrAll(channel)) {
        Mix_Pause(channel);
    }
}

void SoundPauseAll() {
    SoundPause(kAllChannels);
}

void SoundResume(int channel) {
    if (IsChannelOrAll(channel)) {
        Mix_Resume(channel);
    }
}

void SoundResumeAll() {
    SoundResume(kAllChannels);
}

void SoundVolume(int channel, std::uint8_t left, std::uint8_t right) {
    if (IsChannel(channel)) {
        Mix_SetPanning(channel, left, right);
    }
}

void SoundVolume(int channel, std::uint8_t volume) {
    if (IsChannel(channel)) {
        Mix_Volume(channel, volume);
    }
}

void SoundVolumeAll(std::uint8_t volume) {
    if (g_open) {
        Mix_Volume(kAllChannels, volume);
    }
}

}  // namespace GAME_VARIANT
