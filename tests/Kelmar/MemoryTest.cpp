/*
 * Pins the wire form byte by byte, in both directions, then checks the limits of reader, writer
 * and shared buffer. A value that does not fit throws before the position moves past it.
 */
#include <gmock/gmock.h>

#include "Kelmar/DateTime.h"
#include "Kelmar/Exception.h"
#include "Kelmar/Memory.h"

namespace Kelmar {
namespace {

using namespace std::literals;
using testing::EndsWith;
using testing::ThrowsMessage;

TEST(Memory, WritesAndReadsTheWireForm) {
    // Numbers go low byte first, and texts follow a 16-bit length. The fish is one character but
    // two UTF-16 units, D83D and DC1F, so its length is 2. The year 2024 is 0x07E8, written E8 07.
    constexpr auto kWire =
        "\x01"
        "\x03\x02"
        "\x07\x06\x05\x04"
        "\x02\x00hi"
        "\x02\x00\x3D\xD8\x1F\xDC"
        "\xE8\x07\x01\x1F\x0D\x2D\x07"sv;
    const SharedBuffer buffer(kWire.size());
    MemoryWriter writer(buffer.Bytes());
    writer.WriteUint8(1);
    writer.WriteUint16(0x0203);
    writer.WriteUint32(0x04050607);
    writer.WriteString("hi");
    writer.WriteWstring(L"🐟");
    Serialize(writer, DateTime(2024, 1, 31, 13, 45, 7));
    EXPECT_EQ(buffer.View(), kWire);

    MemoryReader reader(kWire);
    EXPECT_EQ(reader.PeekUint8(), 1);
    EXPECT_EQ(reader.ReadUint8(), 1);
    EXPECT_EQ(reader.ReadUint16(), 0x0203);
    EXPECT_EQ(reader.ReadUint32(), 0x04050607);
    EXPECT_EQ(reader.ReadString(), "hi");
    EXPECT_EQ(reader.ReadWstring(), L"🐟");
    DateTime time;
    Deserialize(reader, time);
    EXPECT_EQ(time.ToString(), "2024-01-31 13:45:07");
}

TEST(Memory, WhatDoesNotFitThrowsAndMovesNothing) {
    MemoryReader reader(
        "\x05\x00"
        "abc"sv);
    EXPECT_THAT([&] { reader.ReadString(); }, ThrowsMessage<Exception>(EndsWith("Read out of range")));
    EXPECT_THAT([&] { reader.ReadUint32(); },
                ThrowsMessage<Exception>(EndsWith(R"x(Check failed "m_end >= m_current + sizeof( Uint32 )")x")));
    // The length of 5 was consumed but the text was not, as 3 bytes remain; that is also too few
    // for a Uint32.
    EXPECT_EQ(reader.GetPosition(), 2);

    std::vector<std::uint8_t> room(70'000);
    MemoryWriter writer(room);
    // There is room for the text, but 65,536 is one more than a 16-bit length can hold.
    EXPECT_THROW(writer.WriteString(std::string(65'536, 'x')), Exception);
    EXPECT_THROW(writer.Write(room.data(), room.size() + 1), Exception);
    EXPECT_EQ(writer.GetPosition(), 0);
}

TEST(SharedBuffer, SharesAndRecyclesItsChunk) {
    EXPECT_THROW(SharedBuffer(SharedBuffer::kMaxSize + 1), Exception);

    std::optional<SharedBuffer> first(SharedBuffer::kMaxSize);
    std::optional<SharedBuffer> copy = first;
    const std::uint8_t* storage = first->Bytes().data();
    first.reset();
    const SharedBuffer other;
    // The copy still holds the first chunk, so a new buffer must get another.
    EXPECT_NE(other.Bytes().data(), storage);
    EXPECT_EQ(copy->Bytes().data(), storage);
    copy.reset();
    // With its last owner gone, the chunk is handed out again.
    EXPECT_EQ(SharedBuffer().Bytes().data(), storage);
}

}  // namespace
}  // namespace Kelmar
