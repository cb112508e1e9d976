/*
 * Reads and writes numbers, and strings preceded by a 16-bit count, at a moving position in a
 * block of bytes. The copying ends up in Read and Write, which check the room first and move the
 * position last. Number calls make a check of their own beforehand, so that the exception names
 * the method that was called.
 */
#include "Kelmar/Memory.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "Kelmar/Exception.h"
#include "Kelmar/Sprintf.h"
#include "Kelmar/TextEncoding.h"

namespace Kelmar {
namespace {

// Numbers are copied just as they lie in memory, and this is what makes the stored form
// little-endian.
static_assert(std::endian::native == std::endian::little);

constexpr std::size_t kUtf16UnitSize = 2;

// The default location is taken at the call, so the exception carries the caller's line and not
// this one.
[[noreturn]] void ThrowNoRoomFor(const char* function, std::string_view size,
                                 std::source_location where = std::source_location::current()) {
    throw Exception(function, Sprintf("Check failed \"m_end >= m_current + %s\"", size), where);
}

template <typename Number>
void CheckRoom(std::size_t remaining, const char* function) {
    if (remaining < sizeof(Number)) {
        // For unsigned types, digits is the width in bits, so two bytes are reported as "sizeof(
        // Uint16 )".
        ThrowNoRoomFor(function, Sprintf("sizeof( Uint%u )", std::numeric_limits<Number>::digits));
    }
}

}  // namespace

template <typename Number>
Number MemoryReader::ReadNumber(const char* function) {
    CheckRoom<Number>(GetRemaining(), function);
    Number value = 0;
    Read(&value, sizeof value);
    return value;
}

std::uint8_t MemoryReader::ReadUint8() {
    return ReadNumber<std::uint8_t>("ReadUint8");
}

std::uint16_t MemoryReader::ReadUint16() {
    return ReadNumber<std::uint16_t>("ReadUint16");
}

std::uint32_t MemoryReader::ReadUint32() {
    return ReadNumber<std::uint32_t>("ReadUint32");
}

std::uint64_t MemoryReader::ReadUint64() {
    return ReadNumber<std::uint64_t>("ReadUint64");
}

std::uint8_t MemoryReader::PeekUint8() const {
    // Reads through a temporary copy, so this reader's position stays where it was.
    return MemoryReader(*this).ReadNumber<std::uint8_t>("PeekUint8");
}

std::string MemoryReader::ReadString() {
    // The count is consumed first; if fewer bytes follow, Read throws with the position already
    // behind the count.
    return ReadBytes(ReadUint16());
}

std::wstring MemoryReader::ReadWstring() {
    // The count is in UTF-16 units, not bytes: 3 means six bytes.
    return WidenString(ReadBytes(ReadUint16() * kUtf16UnitSize), TextEncodingType::Utf16);
}

std::string MemoryReader::ReadBytes(std::size_t size) {
    std::string bytes(size, '\0');
    Read(bytes.data(), size);
    return bytes;
}

void MemoryReader::Read(void* destination, std::size_t size) {
    // Comparing with what remains avoids adding size to the position, a sum that could overflow.
    if (GetRemaining() < size) {
        throw Exception("Read", "Read out of range");
    }
    std::ranges::copy(m_bytes.subspan(m_position, size), static_cast<std::uint8_t*>(destination));
    m_position += size;
}

template <typename Number>
void MemoryWriter::WriteNumber(Number value, const char* function) {
    CheckRoom<Number>(GetRemaining(), function);
    Write(&value, sizeof value);
}

void MemoryWriter::WriteUint8(std::uint8_t value) {
    WriteNumber(value, "WriteUint8");
}

void MemoryWriter::WriteUint16(std::uint16_t value) {
    WriteNumber(value, "WriteUint16");
}

void MemoryWriter::WriteUint32(std::uint32_t value) {
    WriteNumber(value, "WriteUint32");
}

void MemoryWriter::WriteUint64(std::uint64_t value) {
    WriteNumber(value, "WriteUint64");
}

void MemoryWriter::WriteString(std::string_view text) {
    WriteCounted(text.size(), text, "WriteString");
}

void MemoryWriter::WriteWstring(std::wstring_view text) {
    const std::string units = NarrowString(text, TextEncodingType::Utf16);
    // Counts units, so a character that needs a surrogate pair counts as two.
    WriteCounted(units.size() / kUtf16UnitSize, units, "WriteWstring");
}

void MemoryWriter::WriteCounted(std::size_t count, std::string_view bytes, const char* function) {
    // Refused before anything is written, for a larger count would be cut to 16 bits.
    if (count > std::numeric_limits<std::uint16_t>::max()) {
        throw Exception(function, Exception::kInvalidArgument);
    }
    WriteUint16(static_cast<std::uint16_t>(count));
    // The count is already written here, so a failure leaves the position two bytes further on.
    if (GetRemaining() < bytes.size()) {
        ThrowNoRoomFor(function, "s.length()");
    }
    Write(bytes.data(), bytes.size());
}

void MemoryWriter::Write(const void* source, std::size_t size) {
    if (GetRemaining() < size) {
        ThrowNoRoomFor("Write", "size");
    }
    std::copy_n(static_cast<const std::uint8_t*>(source), size, m_bytes.data() + m_position);
    m_position += size;
}

void Deserialize(MemoryReader& reader, SharedBuffer& buffer) {
    // The old content is replaced before the bytes are read, so it is gone even if the read
    // throws.
    buffer = SharedBuffer(reader.ReadUint16());
    reader.Read(buffer.Bytes().data(), buffer.Size());
}

}  // namespace Kelmar
