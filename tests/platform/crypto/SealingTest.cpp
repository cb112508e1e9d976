#include <filesystem>

#include <gtest/gtest.h>

#include "platform/crypto/Base64.h"
#include "platform/crypto/Sealing.h"
#include "platform/engine/FileUtils.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace morva;

class SealingTest : public testing::Test {
protected:
    SealingTest() { FileUtils::getInstance()->setWritablePath(m_folder.Path()); }

    test::TempFolder m_folder;
};

TEST_F(SealingTest, OpensWhatItSealedUnderAPrivateKey) {
    const std::string sealed = sealSecret("open sesame", "password").value();
    EXPECT_EQ(base64Decode(sealed)->find("sesame"), std::string::npos);
    EXPECT_NE(sealSecret("open sesame", "password"), sealed);
    EXPECT_EQ(unsealSecret(sealed, "password"), "open sesame");
    EXPECT_EQ(unsealSecret(sealSecret("", "").value(), ""), "");

    using std::filesystem::perms;
    EXPECT_EQ(std::filesystem::status(m_folder.Path("install.key")).permissions(),
              perms::owner_read | perms::owner_write);
}

TEST_F(SealingTest, OpensNothingElse) {
    const std::string sealed = sealSecret("secret", "password").value();
    EXPECT_FALSE(unsealSecret(sealed, "another purpose"));
    EXPECT_FALSE(unsealSecret("secret", "password"));
    const std::string bytes = base64Decode(sealed).value();
    for (std::size_t index = 0; index < bytes.size(); ++index) {
        std::string altered = bytes;
        altered[index] ^= 1;
        EXPECT_FALSE(unsealSecret(base64Encode(altered), "password")) << index;
    }

    m_folder.Write("install.key", "damaged");
    EXPECT_EQ(unsealSecret(sealSecret("new", "password").value(), "password"), "new");
    EXPECT_FALSE(unsealSecret(sealed, "password"));
}

TEST_F(SealingTest, AMacBelongsToItsInstallationAndPurpose) {
    const std::string mac = installationMac("player1", "login code").value();
    EXPECT_EQ(mac.size(), 32U);
    EXPECT_EQ(installationMac("player1", "login code"), mac);
    EXPECT_NE(installationMac("player2", "login code"), mac);
    EXPECT_NE(installationMac("player1", "another purpose"), mac);

    const test::TempFolder another;
    FileUtils::getInstance()->setWritablePath(another.Path());
    EXPECT_NE(installationMac("player1", "login code"), mac) << "another installation tells it";
}

TEST_F(SealingTest, FailsWhereNoKeyCanBeKept) {
    std::filesystem::remove(m_folder.Path());
    EXPECT_FALSE(sealSecret("secret", "password"));
    EXPECT_FALSE(installationMac("player1", "login code"));
}

}  // namespace
