#include "sdk/Framing.h"

#include <charconv>

#include "sdk/OrbekCypto.h"

namespace orbeksdk31 {

Framer::Framer(ProtocolVersion version, int maxFrameSize)
    : m_hasHeader(version == ProtocolVersion::LengthHeader),
      m_headerWidth(std::to_string(maxFrameSize).size()),
      m_incomingHeaderWidth(m_headerWidth) {}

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
    // Moving the rest forward only when more than that has been framed keeps the cost linear.
    if (m_start > unread().size()) {
        m_buffer.erase(0, m_start);
        m_start = 0;
    }
    m_buffer.append(bytes);
}

void Framer::appendMessage(std::string_view message) {
    append(message);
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
    if (m_broken || bytes.size() <= m_incomingHeaderWidth) {
        return std::nullopt;
    }
    std::size_t length = 0;
    const char* headerEnd = bytes.data() + m_incomingHeaderWidth;
    m_broken = std::from_chars(bytes.data(), headerEnd, length).ptr != headerEnd;
    if (m_broken || bytes.size() - m_incomingHeaderWidth < length) {
        return std::nullopt;
    }
    m_start += m_incomingHeaderWidth + length;
    return std::string(headerEnd, length);
}

std::optional<std::string> Framer::nextTerminated() {
    for (;;) {
        const std::string_view bytes = unread();
        const std::size_t end = bytes.find('\0', m_searched);
        if (end == std::string_view::npos) {
            m_searched = bytes.size();
            return std::nullopt;
        }
        m_start += end + 1;
        m_searched = 0;
        if (end > 0) {
            return std::string(bytes.substr(0, end));
        }
    }
}

}  // namespace orbeksdk31
