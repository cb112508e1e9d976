/*
 * Packs and unpacks frames of a channel byte, a type byte, a two-byte length and the content.
 * FrameDecoder collects bytes through Append in pieces of whatever size, and Next hands out one
 * complete frame per call until it gives nullopt.
 */
#include "Brel2/Legacy/Frame.h"

#include "Kelmar/Exception.h"
#include "Kelmar/Memory.h"

namespace BrelLegacy {
namespace {

std::string LittleEndian(std::uint16_t value) {
    // The low byte goes first, so 0x1234 becomes 0x34, then 0x12.
    return {static_cast<char>(value), static_cast<char>(value >> 8)};
}

}  // namespace

std::string EncodeFrame(Channel channel, std::uint8_t type, std::string_view content) {
    std::string frame{static_cast<char>(channel), static_cast<char>(type)};
    frame += LittleEndian(static_cast<std::uint16_t>(content.size()));
    frame += content;
    return frame;
}

std::string EncodeStatus(StatusType type) {
    return EncodeFrame(Channel::Status, static_cast<std::uint8_t>(type), {});
}

std::string EncodeStatus(StatusType type, std::uint16_t value) {
    return EncodeFrame(Channel::Status, static_cast<std::uint8_t>(type), LittleEndian(value));
}

void FrameDecoder::Append(std::string_view bytes) {
    // Dropping used bytes here spares Next from shifting the rest for each frame.
    m_bytes.erase(0, m_consumed);
    m_consumed = 0;
    m_bytes += bytes;
}

std::optional<Frame> FrameDecoder::Next() {
    Kelmar::MemoryReader reader(std::string_view(m_bytes).substr(m_consumed));
    if (reader.GetRemaining() < Frame::kHeaderSize) {
        return std::nullopt;
    }
    const auto channel = static_cast<Channel>(reader.ReadUint8());
    if (channel != Channel::Status && channel != Channel::Data) {
        throw Kelmar::Exception("Next", "Frame of an unknown channel");
    }
    const std::uint8_t type = reader.ReadUint8();
    const std::size_t length = reader.ReadUint16();
    if (reader.GetRemaining() < length) {
        // m_consumed hasn't moved, so the next call starts over at the same header once more bytes
        // are in.
        return std::nullopt;
    }
    Frame frame{channel, type, m_bytes.substr(m_consumed + Frame::kHeaderSize, length)};
    m_consumed += Frame::kHeaderSize + length;
    return frame;
}

}  // namespace BrelLegacy
