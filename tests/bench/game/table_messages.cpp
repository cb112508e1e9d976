// A burst of shots and verdicts, from the bytes of the socket to the applied records. It should stay within four times
// the bare Base64 decode and JSON parse of the same frames.
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Classes/Game/player.h"
#include "Classes/Game/weapon.h"
#include "Classes/Network/NetworkTool.h"
#include "platform/crypto/Base64.h"
#include "platform/engine/Log.h"
#include "sdk/Framing.h"
#include "tests/support/game/FedGame.h"

namespace GAME_VARIANT {
namespace {

// Few enough that every shot gets a bullet.
constexpr int kShotsPerBurst = 24;
// Far above the longest frame made here: a verdict of 95 bytes of JSON becomes 128 Base64
// characters.
constexpr int kMaxFrameSize = 1024;

std::vector<std::string> BurstFrames() {
    std::vector<std::string> frames;
    for (int shot = 0; shot < kShotsPerBurst; ++shot) {
        // Seat 0 never fires: with four seats, shots 0 to 3 come from seats 1, 2, 3 and 1.
        const int seat = 1 + shot % (kSeatCount - 1);
        frames.push_back(morva::base64Encode(morva::formatText(
            R"({"sys":"weapon","cmd":"w1","data":{"1":"%d","2":%d,"9":1,"4":%d,"5":300}})", shot, seat, 40 * shot)));
        // Each verdict directly follows its seat's shot and has a key of its own, 1000 to 1023, so
        // a burst is 48 frames.
        frames.push_back(morva::base64Encode(morva::formatText(
            R"({"sys":"weapon","cmd":"w2","data":{"2":%d,"9":1,"3":99990,"8":{"%d":{"10":2,"11":2,"13":{}}}}})", seat,
            1000 + shot)));
    }
    return frames;
}

void BareDecodeAndParse(benchmark::State& state) {
    const std::vector<std::string> frames = BurstFrames();
    for (auto _ : state) {
        for (const std::string& frame : frames) {
            json::Document message;
            // The decoded text is a temporary that ends with this statement; Parse copies the
            // strings it keeps, so the document outlives it.
            message.Parse(morva::base64Decode(frame)->c_str());
            benchmark::DoNotOptimize(message);
        }
    }
    // An item is one frame in both benchmarks, so their rates compare directly.
    state.SetItemsProcessed(state.iterations() * std::ssize(frames));
}
BENCHMARK(BareDecodeAndParse);

void FrameToAppliedRecord(benchmark::State& state) {
    const FedGame game;
    const std::vector<std::string> frames = BurstFrames();
    std::string bytes;
    for (const std::string& frame : frames) {
        // The zero byte ends a frame in the stream, which is appended below as one block.
        bytes += frame + '\0';
    }

    orbeksdk31::Framer framer(orbeksdk31::ProtocolVersion::Base64, kMaxFrameSize);
    for (auto _ : state) {
        framer.append(bytes);
        // Draining the framer leaves no whole frame over for the next iteration.
        while (const auto frame = framer.next()) {
            FedGame::Feed(framer.decode(*frame));
        }
        NetworkTool::getInstance()->checkeDataBuffer();

        // Every iteration replays the same shots, so the bullets are cleared, off the clock, to
        // leave room for the next burst.
        state.PauseTiming();
        for (int seat = 0; seat < kSeatCount; ++seat) {
            WeaponPlayerCelar(seat);
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * std::ssize(frames));
}
BENCHMARK(FrameToAppliedRecord);

}  // namespace
}  // namespace GAME_VARIANT
