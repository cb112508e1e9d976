#include "Classes/Game/sound/Channels.h"

#include <algorithm>
#include <array>
#include <climits>
#include <limits>
#include <memory>

#include <SDL_mixer.h>

#include "Classes/Action/utils.h"
#include "platform/engine/AudioEngine.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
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

struct Slot {
    SlotState state = RS_IDLE;
    int channel = -1;
    std::unique_ptr<Mix_Chunk, decltype(&Mix_FreeChunk)> sample{nullptr, Mix_FreeChunk};
};

std::array<Slot, MAXSOUND> g_slots;
bool g_open = false;
morva::SoundBudget g_held;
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
    return {.rate = rate, .channels = channels, .sampleBytes = SDL_AUDIO_BITSIZE(format) / CHAR_BIT};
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
    const std::string fullPath = morva::FileUtils::getInstance()->fullPathForFilename(path);
    const std::string readable = fullPath.empty() ? path : fullPath;
    // The mixer would decode whatever frames it finds, past what the header counts: this library decodes no more than
    // the header counts, within the budget, and the mixer only converts.
    std::string refusal;
    const std::optional<std::string> wave = morva::SoundFile::decodeWholeToWave(readable, MixerForm(), g_held, refusal);
    if (!wave || wave->size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        REPORT_FAULT("Couldn't load %s: %s\n", path.c_str(), wave ? "it comes to more than 2 GiB" : refusal.c_str());
        slot = {};
        return -1;
    }
    const std::unique_ptr<SDL_RWops, decltype(&SDL_RWclose)> file(
        SDL_RWFromConstMem(wave->data(), static_cast<int>(wave->size())), &SDL_RWclose);
    slot.sample.reset(Mix_LoadWAV_RW(file.get(), SDL_FALSE));
    if (!slot.sample) {
        REPORT_FAULT("Couldn't load %s: %s\n", path.c_str(), SDL_GetError());
        slot = {};
        return -1;
    }
    // The mixer's conversion may come to a frame or two past the header's claim.
    const auto bytes = static_cast<std::int64_t>(slot.sample->alen);
    if (const auto refused = g_held.refusalOf(bytes)) {
        REPORT_FAULT("Couldn't load %s: %s\n", path.c_str(), refused->c_str());
        slot = {};
        return -1;
    }
    g_held.take(bytes);
    main_iPrintf("* loading %-32s : %4lld / %5lld KBytes", path.c_str(), static_cast<long long>(bytes / kKilobyte),
                 static_cast<long long>(g_held.held() / kKilobyte));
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
        g_held.give(static_cast<std::int64_t>(sample->alen));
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
    return g_held.held();
}

int SoundPlay(int handle, std::uint8_t left, std::uint8_t right, bool loop) {
    if (!g_open) {
        return -1;
    }
    if (!IsHandle(handle) || g_slots[handle].state == RS_IDLE) {
        main_iPrintf("h=%d", handle);
        REPORT_FAULT("資源使用錯誤(SoundPlay:%s)", IsHandle(handle) ? "state==RS_IDLE" : "h<0 || h>=MAXSOUND");
        return -1;
    }
    Slot& slot = g_slots[handle];
    slot.channel = Mix_PlayChannelTimed(kAnyChannel, slot.sample.get(), loop ? kForEver : 0, kForEver);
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
