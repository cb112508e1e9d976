// Any bytes as a sound file are refused with a cause, or decode within the budgets, whole and piece by piece.
#include <cstdlib>
#include <span>
#include <string>

#include "platform/engine/Settings.h"
#include "platform/engine/audio/SoundFile.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr std::int64_t kBudget = 1 << 20;
// What the converter may give past a header's claim.
constexpr std::size_t kSlack = 1 << 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const test::TempFolder folder;
    static const bool kSet = [] {
        morva::Settings::set(morva::SoundFile::kMaxDecodedBytesSetting, std::to_string(kBudget));
        return true;
    }();
    static_cast<void>(kSet);
    const std::string path = folder.Write("sound", {reinterpret_cast<const char*>(data), size});

    std::string refusal;
    const morva::DecodedForm form{.rate = 44'100, .channels = 2, .sampleBytes = 2};
    const morva::SoundBudget held;
    if (const auto wave = morva::SoundFile::decodeWholeToWave(path, form, held, refusal)) {
        if (wave->size() > static_cast<std::size_t>(kBudget) + 44) {
            std::abort();
        }
    } else if (refusal.empty()) {
        std::abort();
    }
    if (const auto file = morva::SoundFile::open(path)) {
        if (const auto samples = file->readAll(held); samples && samples->size() * sizeof(float) > kBudget + kSlack) {
            std::abort();
        }
        file->rewind();
        std::array<float, 512> piece{};
        static_cast<void>(file->read(piece));
    }
    return 0;
}
