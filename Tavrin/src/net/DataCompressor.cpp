#include "Tavrin/net/DataCompressor.h"

#include <array>
#include <optional>

#define ZLIB_CONST
#include <zlib.h>

namespace Tavrin {
namespace {

constexpr std::size_t kWindowSize = 8192;

// Runs an initialised stream over the whole input and ends it. Empty unless the stream came to its proper end.
std::optional<std::string> Convert(z_stream& stream, std::string_view input, int (*convert)(z_streamp, int), int flush,
                                   int (*end)(z_streamp)) {
    stream.next_in = reinterpret_cast<const Bytef*>(input.data());
    stream.avail_in = static_cast<uInt>(input.size());
    std::string output;
    std::array<char, kWindowSize> window;
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(window.data());
        stream.avail_out = kWindowSize;
        result = convert(&stream, flush);
        output.append(window.data(), kWindowSize - stream.avail_out);
    }
    end(&stream);
    return result == Z_STREAM_END ? std::optional(std::move(output)) : std::nullopt;
}

}  // namespace

std::string DataCompressor::Compress(const std::string& text) {
    z_stream stream{};
    if (deflateInit(&stream, Z_BEST_COMPRESSION) != Z_OK) {
        return text;
    }
    const std::optional<std::string> compressed = Convert(stream, text, &deflate, Z_FINISH, &deflateEnd);
    return compressed ? std::string(COMPACT_MARKER) + *compressed : text;
}

std::string DataCompressor::Decompress(const std::string& text) {
    z_stream stream{};
    if (text.size() <= COMPACT_MARKER.size() || !text.starts_with(COMPACT_MARKER) || inflateInit(&stream) != Z_OK) {
        return text;
    }
    const std::string_view compressed = std::string_view(text).substr(COMPACT_MARKER.size());
    return Convert(stream, compressed, &inflate, Z_NO_FLUSH, &inflateEnd).value_or(text);
}

CompactCommand::CompactCommand(const Brel2::Command& received)
    : Command(Kelmar::SharedBuffer(Kelmar::SharedBuffer::kMaxSize), received.GetType()) {
    WriteContent(DataCompressor::Decompress(received.ReadContent<std::string>()));
}

}  // namespace Tavrin
