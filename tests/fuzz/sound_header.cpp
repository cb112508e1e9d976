// Any bytes as a sound file are refused with a cause, or decode within the budgets, whole and piece by piece.
#include <array>
#include <cstdlib>
#include <span>
#include <string>

#include <SDL.h>

#include "platform/engine/Settings.h"
#include "platform/engine/audio/SoundFile.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr std::int64_t kBudget = 1 << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const test::TempFolder folder;
    static const bool kSet = [] {
        morva::Settings::set(morva::SoundFile::kMaxDecodedBytesSetting, std::to_string(kBudget));
        morva::Settings::set(morva::SoundFile::kMaxSourceSamplesSetting, std::to_string(kBudget));
        return true;
    }();
    static_cast<void>(kSet);
    const std::string path = folder.Write("sound", {reinterpret_cast<const char*>(data), size});

    const morva::SoundBudget held;
    const morva::DecodedForm engine{.rate = 44'100, .channels = 2, .format = AUDIO_F32SYS};
    // As the games' mixer and the engine's effects hold a sound.
    for (const morva::DecodedForm& form :
         {morva::DecodedForm{.rate = 44'100, .channels = 2, .format = AUDIO_S16LSB}, engine}) {
        std::string refusal;
        if (const auto sound = morva::SoundFile::decodeWhole(path, form, held, refusal)) {
            if (sound->size() > kBudget) {
                std::abort();
            }
        } else if (refusal.empty()) {
            std::abort();
        }
    }
    if (const auto file = morva::SoundFile::open(path, engine)) {
        std::array<std::byte, 4096> piece{};
        static_cast<void>(file->read(piece));
        file->rewind();
        static_cast<void>(file->read(piece));
    }
    return 0;
}
