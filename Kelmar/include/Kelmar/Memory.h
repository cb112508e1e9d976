// Little-endian cursors over a caller's bytes. A read or write that does not fit throws Kelmar::Exception and moves
// nothing; a text, list or buffer is a 16-bit count followed by its content.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Kelmar/SharedBuffer.h"

namespace Kelmar {

class MemoryReader {
public:
    explicit MemoryReader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
    explicit MemoryReader(std::string_view bytes)
        : m_bytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()) {}

    std::uint8_t ReadUint8();
    std::uint16_t ReadUint16();
    std::uint32_t ReadUint32();
    std::uint64_t ReadUint64();
    [[nodiscard]] std::uint8_t PeekUint8() const;
    std::string ReadString();
    // Counted in UTF-16 units.
    std::wstring ReadWstring();
    void Read(void* destination, std::size_t size);

    [[nodiscard]] std::size_t GetPosition() const { return m_position; }
    [[nodiscard]] std::size_t GetRemaining() const { return m_bytes.size() - m_position; }

private:
    template <typename Number>
    Number ReadNumber(const char* function);
    std::string ReadBytes(std::size_t size);

    std::span<const std::uint8_t> m_bytes;
    std::size_t m_position = 0;
};

class MemoryWriter {
public:
    explicit MemoryWriter(std::span<std::uint8_t> bytes) : m_bytes(bytes) {}

    void WriteUint8(std::uint8_t value);
    void WriteUint16(std::uint16_t value);
    void WriteUint32(std::uint32_t value);
    void WriteUint64(std::uint64_t value);
    // These two also throw when the count does not fit its 16 bits.
    void WriteString(std::string_view text);
    void WriteWstring(std::wstring_view text);
    void Write(const void* source, std::size_t size);

    [[nodiscard]] std::size_t GetPosition() const { return m_position; }
    [[nodiscard]] std::size_t GetRemaining() const { return m_bytes.size() - m_position; }

private:
    template <typename Number>
    void WriteNumber(Number value, const char* function);
    void WriteCounted(std::size_t count, std::string_view bytes, const char* function);

    std::span<std::uint8_t> m_bytes;
    std::size_t m_position = 0;
};

// The title of a sequence that has none.
struct EmptyType {
    void WriteToStream(MemoryWriter&) const {}
    void ReadFromStream(MemoryReader&) {}
};

template <typename T>
void Serialize(MemoryWriter& writer, const T& value) {
    value.WriteToStream(writer);
}

template <typename T>
void Deserialize(MemoryReader& reader, T& value) {
    value.ReadFromStream(reader);
}

void Deserialize(MemoryReader& reader, SharedBuffer& buffer);

template <typename T>
void Deserialize(MemoryReader& reader, std::vector<T>& list) {
    list.resize(reader.ReadUint16());
    for (T& element : list) {
        Deserialize(reader, element);
    }
}

}  // namespace Kelmar
