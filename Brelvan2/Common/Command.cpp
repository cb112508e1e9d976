/*
 * Carries a type byte and a counted run of bytes, written as one byte of type, two of length, then
 * the content.
 */
#include "Brel2/Command.h"

#include <algorithm>

namespace Brel2 {

Command::Command(const Command& other)
    : m_type(other.m_type),
      m_buffer(other.m_buffer.Size()),
      m_length(other.m_length),
      m_readPosition(other.m_readPosition) {
    std::ranges::copy(other.m_buffer.Bytes().first(m_length), m_buffer.Bytes().begin());
}

// Everything is read into locals before the members change, so a read that throws leaves the
// command as it was.
void Command::ReadFromStream(Kelmar::MemoryReader& reader) {
    const std::uint8_t type = reader.ReadUint8();
    Kelmar::SharedBuffer content(reader.ReadUint16());
    reader.Read(content.Bytes().data(), content.Size());
    m_type = type;
    m_length = content.Size();
    m_readPosition = 0;
    m_buffer = std::move(content);
}

void Command::WriteToStream(Kelmar::MemoryWriter& writer) const {
    writer.WriteUint8(m_type);
    writer.WriteUint16(static_cast<std::uint16_t>(m_length));
    writer.Write(m_buffer.Bytes().data(), m_length);
}

}  // namespace Brel2
