// The decoder must find the same frames however the stream is cut, and they must spell the stream again. Each is then
// read as the message of its type. The first byte gives the size of the pieces.
#include <cstdlib>
#include <vector>

#include "Brel2/Protocol/Messages.h"
#include "Kelmar/Exception.h"

namespace {

using BrelLegacy::Frame;

std::vector<Frame> Frames(std::string_view stream, std::size_t pieceSize) {
    BrelLegacy::FrameDecoder decoder;
    std::vector<Frame> frames;
    try {
        for (std::size_t start = 0; start < stream.size(); start += pieceSize) {
            decoder.Append(stream.substr(start, pieceSize));
            while (auto frame = decoder.Next()) {
                frames.push_back(std::move(*frame));
            }
        }
    } catch (const Kelmar::Exception&) {
    }
    return frames;
}

void ReadMessage(const Frame& frame) {
    using namespace Brel2::Protocol;
    try {
        Dispatch<Permit, Transfer, Profile, Balances, ServiceState, Themes, LoginCode, JoinResult, Left, GameCommand,
                 Exchanged, ServiceCommand>(frame.type, frame.content, [](const auto&) {});
    } catch (const Kelmar::Exception&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string_view stream(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::vector<Frame> frames = Frames(stream, size);
    std::string spelled;
    for (const Frame& frame : frames) {
        spelled += EncodeFrame(frame.channel, frame.type, frame.content);
        ReadMessage(frame);
    }
    if (frames != Frames(stream, data[0] + 1U) || !stream.starts_with(spelled)) {
        std::abort();
    }
    return 0;
}
