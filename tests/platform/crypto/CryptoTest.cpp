/*
 * Checks the crypto helpers against known answers and against input that they must refuse. Refusal
 * shows as an empty optional, so a failed decoding, file read or decryption stays distinct from an
 * empty result.
 */
#include <tuple>

#include <gtest/gtest.h>

#include "platform/crypto/Base64.h"
#include "platform/crypto/Digest.h"
#include "platform/crypto/Xxtea.h"
#include "tests/support/TempFolder.h"

namespace morva {
namespace {

TEST(Crypto, Base64MatchesRfc4648AndItsLeniencies) {
    for (const auto& [bytes, text] : {std::pair{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foobar", "Zm9vYmFy"}}) {
        EXPECT_EQ(base64Encode(bytes), text);
        EXPECT_EQ(base64Decode(text), bytes);
    }
    EXPECT_EQ(base64Decode("Zm\r\n9vYg"), "foo");
    // "Zm9v" is "foo", but the lone "Y" after it carries 6 bits, too few for a byte, so the whole
    // text is refused.
    EXPECT_EQ(base64Decode("Zm9vY==="), std::nullopt);
}

TEST(Crypto, DigestsMatchTheirRfcs) {
    const test::TempFolder disk;
    EXPECT_EQ(md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(md5HexOfFile(disk.Write("million", std::string(1'000'000, 'a'))), "7707d6ae4e027c70eea2a935c2296f21");
    EXPECT_EQ(md5HexOfFile(disk.Path("absent")), std::nullopt);
    // A folder is refused like an absent file.
    EXPECT_EQ(md5HexOfFile(disk.Path()), std::nullopt);
    // The message goes first and the key second.
    EXPECT_EQ(hmacSha1Hex("what do ya want for nothing?", "Jefe"), "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79");
    EXPECT_EQ(toHex(hmacSha256("what do ya want for nothing?", "Jefe")),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
}

TEST(Crypto, ConstantTimeEqualityIsEquality) {
    // Checks results, not timing. A shared beginning must not hide a difference in length.
    for (const auto& [first, second, equal] : {std::tuple{"", "", true},
                                               {"secret", "secret", true},
                                               {"secret", "secreT", false},
                                               {"secret", "secret!", false},
                                               {"", "x", false}}) {
        EXPECT_EQ(equalInConstantTime(first, second), equal) << first << " " << second;
    }
}

TEST(Crypto, XxteaIsLittleEndianWithALengthWord) {
    // The text has 31 bytes, padded to 32; the length word makes 36, which are the 48 Base64
    // characters below.
    const std::string cipher = xxteaEncrypt("Hello World! 你好，中国！", "1234567890");
    EXPECT_EQ(base64Encode(cipher), "QncB1C0rHQoZ1eRiPM4dsZtRi9pNrp7sqvX76cFXvrrIHXL6");
    EXPECT_EQ(xxteaDecrypt(cipher, "1234567890"), "Hello World! 你好，中国！");
    EXPECT_EQ(xxteaDecrypt(cipher, "another key"), std::nullopt);
    // Four bytes are a single word, and XXTEA needs at least two.
    EXPECT_EQ(xxteaDecrypt("four", "1234567890"), std::nullopt);
}

}  // namespace
}  // namespace morva
