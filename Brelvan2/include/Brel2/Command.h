/*
 * Packs values into a bounded byte buffer and reads them back in the order they were written. The
 * encoding is chosen at compile time from the value's type, so a reader must ask for matching
 * types in the same sequence. Command adds the type byte and tracks how much is written and how
 * much is read, moving either mark only after a whole value has succeeded.
 */
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "Kelmar/Memory.h"
#include "Kelmar/SharedBuffer.h"

namespace Brel2 {
namespace Detail {

template <typename T>
void WriteValue(Kelmar::MemoryWriter& writer, const T& value) {
    // The text tests must come first, for std::string and std::wstring are classes too and would
    // otherwise go to Serialize.
    if constexpr (std::is_convertible_v<T, std::string_view>) {
        writer.WriteString(value);
    } else if constexpr (std::is_same_v<T, std::wstring>) {
        writer.WriteWstring(value);
    } else if constexpr (std::is_class_v<T>) {
        Kelmar::Serialize(writer, value);
    } else if constexpr (sizeof(T) == sizeof(std::uint8_t)) {
        // From here on only the size decides, so enums and bools work as well. Signed values
        // survive the trip: a std::int16_t of -2 is written as 65534, and the cast in ReadValue
        // makes it -2 again.
        writer.WriteUint8(static_cast<std::uint8_t>(value));
    } else if constexpr (sizeof(T) == sizeof(std::uint16_t)) {
        writer.WriteUint16(static_cast<std::uint16_t>(value));
    } else if constexpr (sizeof(T) == sizeof(std::uint32_t)) {
        writer.WriteUint32(static_cast<std::uint32_t>(value));
    } else {
        writer.WriteUint64(static_cast<std::uint64_t>(value));
    }
}

template <typename T, std::size_t size>
void WriteValue(Kelmar::MemoryWriter& writer, const std::array<T, size>& values) {
    // No count is written, so the reader must use an array of the same size.
    for (const T& value : values) {
        WriteValue(writer, value);
    }
}

template <typename T>
void ReadValue(Kelmar::MemoryReader& reader, T& value) {
    // Narrower than the test for writing, which also takes literals and string views: read those
    // back as std::string.
    if constexpr (std::is_same_v<T, std::string>) {
        value = reader.ReadString();
    } else if constexpr (std::is_same_v<T, std::wstring>) {
        value = reader.ReadWstring();
    } else if constexpr (std::is_class_v<T>) {
        Kelmar::Deserialize(reader, value);
    } else if constexpr (sizeof(T) == sizeof(std::uint8_t)) {
        value = static_cast<T>(reader.ReadUint8());
    } else if constexpr (sizeof(T) == sizeof(std::uint16_t)) {
        value = static_cast<T>(reader.ReadUint16());
    } else if constexpr (sizeof(T) == sizeof(std::uint32_t)) {
        value = static_cast<T>(reader.ReadUint32());
    } else {
        value = static_cast<T>(reader.ReadUint64());
    }
}

template <typename T, std::size_t size>
void ReadValue(Kelmar::MemoryReader& reader, std::array<T, size>& values) {
    for (T& value : values) {
        ReadValue(reader, value);
    }
}

}  // namespace Detail

// A type byte and a content of values, one after another: texts, whole numbers, nested commands, records that know
// their encoding, and std::arrays of those. Copies share nothing.
class Command {
public:
    // Limits the content alone, without type and length, and fits the 16-bit length of the wire
    // form.
    static constexpr std::size_t kCapacity = 2056;

    explicit Command(std::uint8_t type = 0) : m_type(type), m_buffer(kCapacity) {}

    template <typename T>
    Command(std::uint8_t type, const T& value) : Command(type) {
        WriteContent(value);
    }

    Command(const Command& other);
    Command(Command&&) noexcept = default;
    // The copy is complete before it is moved in, so a copy that throws leaves this command as it
    // was.
    Command& operator=(const Command& other) { return *this = Command(other); }
    Command& operator=(Command&&) noexcept = default;

    [[nodiscard]] Command Clone() const { return *this; }

    [[nodiscard]] std::uint8_t GetType() const { return m_type; }
    [[nodiscard]] std::size_t GetContentLength() const { return m_length; }
    [[nodiscard]] std::string_view GetContent() const { return m_buffer.View().substr(0, m_length); }
    [[nodiscard]] bool HasUnreadContent() const { return m_readPosition < m_length; }

    // Throws Kelmar::Exception when the value does not fit; the content stays as it was.
    template <typename T>
    void WriteContent(const T& value) {
        // The writer sees only the free rest: with 2050 of 2056 bytes used, 6 remain.
        Kelmar::MemoryWriter writer(m_buffer.Bytes().subspan(m_length));
        Detail::WriteValue(writer, value);
        // Reached only when the whole value is written. Bytes of a failed write lie beyond
        // m_length and are overwritten by the next.
        m_length += writer.GetPosition();
    }

    // The next value. Throws Kelmar::Exception when the content ends before it does; nothing is consumed then.
    template <typename T>
    [[nodiscard]] T ReadContent() const {
        Kelmar::MemoryReader reader(GetContent().substr(m_readPosition));
        T value{};
        Detail::ReadValue(reader, value);
        m_readPosition += reader.GetPosition();
        return value;
    }

    // The wire form: the type, a 16-bit length, the content.
    void ReadFromStream(Kelmar::MemoryReader& reader);
    void WriteToStream(Kelmar::MemoryWriter& writer) const;

protected:
    // The given buffer sets the capacity, and the content starts out empty whatever the buffer
    // holds.
    Command(Kelmar::SharedBuffer buffer, std::uint8_t type) : m_type(type), m_buffer(std::move(buffer)) {}

private:
    std::uint8_t m_type;
    Kelmar::SharedBuffer m_buffer;
    std::size_t m_length = 0;
    // Mutable so that a const command can be read. All readers of one command share this position,
    // so independent readers need clones.
    mutable std::size_t m_readPosition = 0;
};

}  // namespace Brel2
