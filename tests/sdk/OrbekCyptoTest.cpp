/*
 * Pins the SDK's Base64, signing, encryption, JSON helpers and serial numbers to fixed results, so
 * that a change in a stored or sent form shows up. The inputs lean on the edges: embedded NULs,
 * missing padding, wrong keys and numbers too large for a double. The last test freezes and sets
 * the clock that the process shares, and puts it back at its end.
 */
#include <set>

#include <gtest/gtest.h>

#include "platform/engine/Clock.h"
#include "sdk/BackendLogFormat.h"
#include "sdk/Encodings.h"
#include "sdk/OrbekCypto.h"

namespace orbeksdk31 {
namespace {

using namespace std::literals;

TEST(OrbekCypto, TheTwoBase64DecodersDifferOnlyOnBadInput) {
    // Both decoders end at "=", so "AP8=Zm9v" gives two bytes. At a newline one goes on and the
    // other stops. They also differ on a group without padding: the "Yg" of "Zm9vYg" holds 12
    // bits, enough for the "b" that the stopping decoder returns and the skipping one drops.
    const struct {
        std::string text, skipping, stopping;
    } cases[] = {
        {"", "", ""},
        {"Zm9vYmFy", "foobar", "foobar"},
        {"Zm9vYg==", "foob", "foob"},
        {"AP8=Zm9v", "\0\xff"s, "\0\xff"s},
        {"Zm9v\nYmFy", "foobar", "foo"},
        {"Zm9vYg", "foo", "foob"},
        {"Zm9vYmE", "foo", "fooba"},
        {"Zm9vY=", "", "foo"},
    };
    for (const auto& [text, skipping, stopping] : cases) {
        EXPECT_EQ(OrbekCypto::base64Decode(text), skipping) << text;
        EXPECT_EQ(base64_decode(text), stopping) << text;
    }
    EXPECT_EQ(OrbekCypto::base64Encode("\0\xff"s), "AP8=");
}

TEST(OrbekCypto, SignsWithTheKeyUpToItsNul) {
    // The s suffix puts the NUL and what follows into the string; the result is still that of the
    // key "Jefe" alone.
    EXPECT_EQ(OrbekCypto::hmacsha1Code("what do ya want for nothing?", "Jefe\0ignored"s),
              "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79");
    EXPECT_EQ(OrbekCypto::hmacsha1Code("", ""), "fbdb1d1b18aa6c08324b7d64b71fb76370690e1d");
}

TEST(OrbekCypto, XxteaKeepsItsStoredForm) {
    // The text ends at its NUL, and of the key only the first 16 characters count, as the decoding
    // below with just those shows.
    EXPECT_EQ(OrbekCypto::xxteaEncode("hello world\0ignored"s, "0123456789abcdef and more"),
              "hUEqlRtyC250eYvAVbTWsA==");
    EXPECT_EQ(OrbekCypto::xxteaEncode("secret", "store-key\0ignored"s), "dK/0FarVwMFBmlag");
    EXPECT_EQ(OrbekCypto::xxteaEncode("", "any"), "AAAAAA==");
    // The padding may be missing here.
    EXPECT_EQ(OrbekCypto::xxteaDecode("hUEqlRtyC250eYvAVbTWsA", "0123456789abcdef"), "hello world");
    // A text cut short or made with another key gives an empty string, which a caller cannot tell
    // from an empty value.
    for (const char* unreadable : {"", "AAAAAA==", "dK/2QgrTkBAL", "hUEqlRtyC250eYvAVbTWsA=="}) {
        EXPECT_EQ(OrbekCypto::xxteaDecode(unreadable, "store-key"), "") << unreadable;
    }
}

TEST(OrbekCypto, XxteaOfBuffersKeepsTheirNuls) {
    EXPECT_EQ(base64_encode(orbek_xxtea_encrypt("secret", 6, "store-key", 9)), "dK/0FarVwMFBmlag");
    const std::string cipher = orbek_xxtea_encrypt("a\0b", 3, "k\0y", 3);
    EXPECT_EQ(orbek_xxtea_decrypt(cipher.data(), cipher.size(), "k\0y", 3), "a\0b"s);
    // Here a wrong key gives nullopt, distinct from an empty text. The key is "k" without its NUL
    // and "y", so these do count.
    EXPECT_EQ(orbek_xxtea_decrypt(cipher.data(), cipher.size(), "k", 1), std::nullopt);
}

TEST(OrbekCypto, BuildsDocumentsMemberByMember) {
    json::Document inner;
    ASSERT_TRUE(OrbekCypto::body2json(OrbekCypto::base64Encode(R"({"k":[1]})"), inner));
    json::Document list;
    OrbekCypto::jsonPushValue(list, "a\0b"s);
    OrbekCypto::jsonPushValue(list, 2);
    // Pushing copies: inner still has its contents on the next line.
    OrbekCypto::jsonPushValue(list, inner);
    EXPECT_EQ(json::Write(inner), R"({"k":[1]})");

    json::Document object;
    OrbekCypto::jsonAddValue(object, "n", 4'000'000'000U);
    // Adding a name again keeps both members, in the order they were added.
    OrbekCypto::jsonAddValue(object, "n", -9'007'199'254'740'993LL);
    OrbekCypto::jsonAddValue(object, "text", "t");
    OrbekCypto::jsonAddValue(object, "flag", true);
    OrbekCypto::jsonAddValue(object, "list", list);
    OrbekCypto::jsonAddValue(object, "inner", inner);
    const std::string expected =
        R"({"n":4000000000,"n":-9007199254740993,"text":"t","flag":true,"list":["a",2,{"k":[1]}],"inner":{"k":[1]}})";
    EXPECT_EQ(OrbekCypto::json2string(object), expected);
    // Adding the list to the object moved its elements out, and three nulls stay behind.
    EXPECT_EQ(json::Write(list), "[null,null,null]");

    json::Value moved;
    OrbekCypto::jsonDoc2Value(object, moved);
    json::Document back;
    OrbekCypto::jsonValue2Doc(moved, back);
    EXPECT_EQ(json::Write(back), expected);

    // A failed parse also clears the target, which held the whole object until now.
    EXPECT_FALSE(OrbekCypto::string2json("{", back));
    EXPECT_TRUE(back.IsNull());
}

TEST(OrbekCypto, SerialsHoldTheTimeAndCycleThroughEverySeed) {
    morva::Clock::freeze();
    const auto now = morva::Clock::wall();
    morva::Clock::setWall(morva::Clock::WallTime(1'700'000'000s + 1999ns));
    // The result is in microseconds and 28,800 seconds, or 8 hours, ahead of the clock; the 1999
    // ns are cut to 1. The other getDateTime is ten times this.
    EXPECT_EQ(BackendLogFormat::getDateTime(), 1'700'028'800'000'001);
    EXPECT_EQ(OrbekCypto::getDateTime(), 17'000'288'000'000'010);

    std::set<std::uint64_t> serials;
    // The 1025th call repeats a serial, as the low ten bits have run through their 1024 values.
    for (int call = 0; call < 1025; ++call) {
        serials.insert(static_cast<std::uint64_t>(OrbekCypto::getSN(3)));
    }
    EXPECT_EQ(serials.size(), 1024U);
    // The seed 3 sits above those ten bits and the time above bit 20. The shift carries the time's
    // upper bits out of the 64, which unsigned arithmetic allows.
    EXPECT_EQ(*serials.begin(), (17'000'288'000'000'010ULL << 20) + (3 << 10));
    morva::Clock::setWall(now);
    morva::Clock::thaw();
}

}  // namespace
}  // namespace orbeksdk31
