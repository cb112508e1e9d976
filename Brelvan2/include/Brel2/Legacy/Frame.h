// The transport's framing, as docs/platform-protocol.md describes it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace BrelLegacy {

enum class Channel : std::uint8_t { Status = 0, Data = 1 };

enum class StatusType : std::uint8_t { Hello = 1, Ready = 2, Denied = 3, Logout = 4, KeepAlive = 5 };

struct Frame {
    static constexpr std::size_t kHeaderSize = 4;
    static constexpr std::size_t kMaxContentLength = 0xFFFF;

    Channel channel = Channel::Data;
    std::uint8_t type = 0;
    std::string content;

    bool operator==(const Frame&) const = default;
};

// The content is at most Frame::kMaxContentLength long.
[[nodiscard]] std::string EncodeFrame(Channel channel, std::uint8_t type, std::string_view content);
[[nodiscard]] std::string EncodeStatus(StatusType type);
[[nodiscard]] std::string EncodeStatus(StatusType type, std::uint16_t value);

// Finds the frames in a stream, however that is cut.
class FrameDecoder {
public:
    void Append(std::string_view bytes);
    // Empty until the next frame is complete. Throws Kelmar::Exception at bytes that begin no frame.
    [[nodiscard]] std::optional<Frame> Next();

private:
    std::string m_bytes;
    std::size_t m_consumed = 0;
};

}  // namespace BrelLegacy
