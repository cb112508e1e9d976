// Framing must cost the same per byte for one huge frame as for many small ones.
#include <benchmark/benchmark.h>

#include "sdk/Framing.h"

namespace {

using orbeksdk31::Framer;
using orbeksdk31::ProtocolVersion;

// Encodes a stream of equal frames once, untimed, then times a fresh Framer taking it in pieces
// and handing every frame back, over shapes that pair one huge frame with many small ones of the
// same total.
constexpr std::size_t kReceiveSize = 1024;
constexpr int kWideHeader = 1'000'000;

void Frame(benchmark::State& state, ProtocolVersion version, std::size_t receiveSize) {
    const std::string frame = *Framer(version, kWideHeader).encode(std::string(state.range(1), 'x'));
    std::string stream;
    for (int count = 0; count < state.range(0); ++count) {
        stream += frame;
    }
    for ([[maybe_unused]] auto iteration : state) {
        Framer framer(version, kWideHeader);
        // With SIZE_MAX, substr clamps the piece to the whole stream and the step ends the loop
        // after one pass.
        for (std::size_t start = 0; start < stream.size(); start += receiveSize) {
            framer.append(std::string_view(stream).substr(start, receiveSize));
            while (auto text = framer.next()) {
                benchmark::DoNotOptimize(text);
            }
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(stream.size()));
}

void Shapes(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgNames({"frames", "bytes"});
    // Rows pair up by payload: 2'500 frames of 100 bytes make 250'000, so growth in the first row
    // alone points to rescanning unfinished frames.
    benchmark->Args({1, 250'000})->Args({1, 1'000'000})->Args({1, 4'000'000});
    benchmark->Args({2'500, 100})->Args({10'000, 100})->Args({40'000, 100});
}

BENCHMARK_CAPTURE(Frame, base64, ProtocolVersion::Base64, kReceiveSize)->Apply(Shapes);
BENCHMARK_CAPTURE(Frame, header, ProtocolVersion::LengthHeader, kReceiveSize)->Apply(Shapes);
BENCHMARK_CAPTURE(Frame, header_at_once, ProtocolVersion::LengthHeader, SIZE_MAX)->Apply(Shapes);

}  // namespace
