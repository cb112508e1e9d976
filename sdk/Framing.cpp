#include "sdk/Framing.h"

#include <algorithm>
#include <charconv>

#include "platform/engine/Settings.h"
#include "sdk/OrbekCypto.h"

namespace orbeksdk31 {

Framer::Framer(ProtocolVersion version, int maxFrameSize, std::size_t frameLimit)
    : m_hasHeader(version == ProtocolVersion::LengthHeader),
      m_headerWidth(std::to_string(maxFrameSize).size()),
      m_frameLimit(frameLimit),
      m_incomingHeaderWidth(m_headerWidth) {}

Framer::Framer(ProtocolVersion version, int maxFrameSize)
    : Framer(version, maxFrameSize,
             static_cast<std::size_t>(
                 morva::Settings::number(kFrameLimitSetting, kDefaultFrameLimit, morva::Settings::kMostHeldBytes))) {}

std::optional<std::string> Framer::encode(std::string_view text) const {
    if (!m_hasHeader) {
        return OrbekCypto::base64Encode(text) + '\0';
    }
    const std::string length = std::to_string(text.size());
    if (length.size() > m_headerWidth) {
        return std::nullopt;
    }
    return std::string(m_headerWidth - length.size(), '0').append(length).append(text);
}

std::string Framer::decode(std::string_view frame) const {
    return m_hasHeader ? std::string(frame) : OrbekCypto::base64Decode(frame);
}

void Framer::append(std::string_view bytes) {
    if (isBroken()) {
        return;
    }
    // Moving the rest forward only when more than that has been framed keeps the cost linear.
    if (m_start > unread().size()) {
        m_buffer.erase(0, m_start);
        m_start = 0;
    }
    m_buffer.append(bytes);
}

void Framer::appendMessage(std::string_view message) {
    append(message);
    if (isBroken()) {
        return;
    }
    if (!m_hasHeader) {
        m_buffer.push_back('\0');
    } else if (unread().size() > m_headerWidth) {
        m_incomingHeaderWidth = unread()[m_headerWidth] == '{' ? m_headerWidth : m_headerWidth + 1;
    }
}

std::optional<std::string> Framer::next() {
    return m_hasHeader ? nextWithHeader() : nextTerminated();
}

std::optional<std::string> Framer::nextWithHeader() {
    const std::string_view bytes = unread();
    if (isBroken() || bytes.size() <= m_incomingHeaderWidth) {
        return std::nullopt;
    }
    std::size_t length = 0;
    const char* headerEnd = bytes.data() + m_incomingHeaderWidth;
    if (std::from_chars(bytes.data(), headerEnd, length).ptr != headerEnd) {
        m_fault = "a frame's length header is not digits";
        return std::nullopt;
    }
    if (length > m_frameLimit) {
        breakAt(length, false);
    }
    if (isBroken() || bytes.size() - m_incomingHeaderWidth < length) {
        return std::nullopt;
    }
    m_start += m_incomingHeaderWidth + length;
    return std::string(headerEnd, length);
}

std::optional<std::string> Framer::nextTerminated() {
    while (!isBroken()) {
        const std::string_view bytes = unread();
        const std::size_t end = bytes.find('\0', m_searched);
        const bool isUnfinished = end == std::string_view::npos;
        if (const std::size_t length = isUnfinished ? bytes.size() : end; length > m_frameLimit) {
            breakAt(length, isUnfinished);
        } else if (isUnfinished) {
            m_searched = bytes.size();
            break;
        } else {
            m_start += end + 1;
            m_searched = 0;
            if (end > 0) {
                return std::string(bytes.substr(0, end));
            }
        }
    }
    return std::nullopt;
}

void Framer::breakAt(std::size_t frameLength, bool isUnfinished) {
    m_fault = "a frame of " + std::to_string(frameLength) + (isUnfinished ? " bytes and more" : " bytes") +
              " is longer than the limit of " + std::to_string(m_frameLimit);
    m_buffer = {};
    m_start = 0;
    m_searched = 0;
}

}  // namespace orbeksdk31
