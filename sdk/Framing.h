// The two wire forms of the table socket.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orbeksdk31 {

// Any other value is framed as Base64; a client with a value above LengthHeader never closes.
enum class ProtocolVersion : std::int32_t {
    Base64 = 0,        // Base64 of the text, then a NUL
    LengthHeader = 1,  // the text's length in zero-padded decimal digits, then the text
};

// The longest frame that a table may send, in bytes without header or terminator, whichever the form.
inline constexpr char kFrameLimitSetting[] = "table.maxFrameBytes";
inline constexpr std::int64_t kDefaultFrameLimit = std::int64_t{16} << 20;

// Turns texts into frames, and a byte stream that was cut anywhere back into frames, in time linear in the bytes.
class Framer {
public:
    // The length header has as many digits as `maxFrameSize`. A frame that would be longer than `frameLimit` breaks
    // the stream, so that what a peer sends is held only up to that.
    Framer(ProtocolVersion version, int maxFrameSize, std::size_t frameLimit);
    // With the frame limit of settings.json.
    Framer(ProtocolVersion version, int maxFrameSize);

    // Nothing when the text is too long for the header. Like decode(), safe beside the thread that receives.
    [[nodiscard]] std::optional<std::string> encode(std::string_view text) const;
    // The text that a frame from next() carries.
    [[nodiscard]] std::string decode(std::string_view frame) const;

    void append(std::string_view bytes);
    // Neither takes bytes once the stream is broken. A WebSocket message is a whole Base64 frame, or length-header
    // frames whose headers may have one more digit.
    void appendMessage(std::string_view message);
    // The next whole frame, without its header or terminator.
    [[nodiscard]] std::optional<std::string> next();
    // A header was not digits, or a frame is too long; nothing after it can be framed. fault() says which.
    [[nodiscard]] bool isBroken() const { return !m_fault.empty(); }
    [[nodiscard]] const std::string& fault() const { return m_fault; }

private:
    [[nodiscard]] std::string_view unread() const { return std::string_view(m_buffer).substr(m_start); }
    std::optional<std::string> nextWithHeader();
    std::optional<std::string> nextTerminated();

    void breakAt(std::size_t frameLength, bool isUnfinished);

    const bool m_hasHeader;
    const std::size_t m_headerWidth;
    const std::size_t m_frameLimit;
    std::size_t m_incomingHeaderWidth;
    std::string m_buffer;
    std::size_t m_start = 0;     // of the first byte that is not yet framed
    std::size_t m_searched = 0;  // unread bytes that are known to hold no NUL
    std::string m_fault;
};

}  // namespace orbeksdk31
