// Both framers must find the same frames however the stream is cut. The first byte seeds the cuts.
#include <cstdlib>
#include <random>
#include <vector>

#include "sdk/Framing.h"

namespace {

using orbeksdk31::Framer;
using orbeksdk31::ProtocolVersion;
using Append = void (Framer::*)(std::string_view);

constexpr int kFrameSize = 1024;

// The generator is taken by value, so each call replays the same cuts from the same seed. Without
// one, the stream goes in as a single piece.
std::vector<std::string> Texts(ProtocolVersion version, Append append, std::string_view stream,
                               std::optional<std::minstd_rand> cuts) {
    constexpr std::size_t kLargestPiece = 24;
    Framer framer(version, kFrameSize);
    std::vector<std::string> texts;
    while (!stream.empty()) {
        // A piece is 1 to 24 bytes and never empty, so the loop always advances: a draw of 47
        // gives 24, and 48 gives 1. At the end substr shortens it to what is left.
        const std::string_view piece = stream.substr(0, cuts ? 1 + (*cuts)() % kLargestPiece : stream.size());
        stream.remove_prefix(piece.size());
        (framer.*append)(piece);
        // One piece may complete several frames, so the framer is emptied before the next piece.
        while (const auto frame = framer.next()) {
            texts.push_back(framer.decode(*frame));
        }
    }
    return texts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const std::minstd_rand cuts(data[0]);
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    for (const ProtocolVersion version : {ProtocolVersion::Base64, ProtocolVersion::LengthHeader}) {
        if (Texts(version, &Framer::append, bytes, cuts) != Texts(version, &Framer::append, bytes, std::nullopt)) {
            std::abort();
        }
        // Encoding may give no frame, which is accepted. A frame that it does give must come back
        // as exactly one text.
        const auto frame = Framer(version, kFrameSize).encode(bytes);
        if (frame && Texts(version, &Framer::append, *frame, cuts) != std::vector{std::string(bytes)}) {
            std::abort();
        }
        Texts(version, &Framer::appendMessage, bytes, cuts);
    }
    return 0;
}
