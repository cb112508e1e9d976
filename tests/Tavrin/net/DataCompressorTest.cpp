/*
 * Checks that compressed text is restored exactly, that text which is not a complete compact form
 * comes back unchanged, and that a compact command accepts restored text only up to its capacity.
 */
#include <random>

#include <gtest/gtest.h>

#include "Kelmar/Exception.h"
#include "Tavrin/net/DataCompressor.h"

namespace {

using Tavrin::DataCompressor;
using namespace std::string_literals;

TEST(DataCompressor, RestoresAnyText) {
    std::string noise(30'000, '\0');
    // The generator has its default seed, so each run tests the same bytes.
    std::ranges::generate(noise, std::minstd_rand());
    for (const std::string& text : {""s, "a\0b"s, std::string(8192, 'x'), noise}) {
        const std::string compact = DataCompressor::Compress(text);
        EXPECT_TRUE(compact.starts_with("c0mPr1$s\x78\xDA"));
        EXPECT_EQ(DataCompressor::Decompress(compact + "trailing"), text);
    }
    // The marker takes 8 bytes, the empty zlib stream the other 8: 2 of header, 2 of block and 4
    // of checksum.
    EXPECT_EQ(DataCompressor::Compress("").size(), 16U);
}

TEST(DataCompressor, PassesOnWhatIsNotCompact) {
    const std::string compact = DataCompressor::Compress("some text");
    for (const std::string& text : {"{}"s, "c0mPr1$s"s, "c0mPr1$snot zlib"s, compact.substr(0, compact.size() - 1)}) {
        EXPECT_EQ(DataCompressor::Decompress(text), text);
    }
}

TEST(CompactCommand, HoldsTheRestoredTextUpToItsCapacity) {
    const auto compact = [](std::size_t length) {
        return Brel2::Command(9, DataCompressor::Compress(std::string(length, 'x')));
    };
    // With its two-byte length, a string of 4094 characters fills 4096 bytes; one more is too
    // many.
    const Tavrin::CompactCommand restored(compact(4094));
    EXPECT_EQ(restored.GetType(), 9);
    EXPECT_EQ(restored.ReadContent<std::string>(), std::string(4094, 'x'));
    EXPECT_THROW(Tavrin::CompactCommand{compact(4095)}, Kelmar::Exception);
}

}  // namespace
