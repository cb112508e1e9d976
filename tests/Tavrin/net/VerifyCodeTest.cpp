/*
 * Tests the login step that asks for a picture code, by running login scripts against emulated
 * platform servers and comparing the lines that the script side hears. A typed code goes from the
 * script to the verify server; the reply is a denial, with or without a picture file, or a verdict
 * that travels on to the login server. Steps within a test build on each other, since the answer
 * to a code depends on what was typed before.
 */
#include <gmock/gmock.h>

#include "platform/engine/FileUtils.h"
#include "tests/support/LobbyTest.h"

namespace Tavrin {
namespace {

using desktop::PlatformServers;
using desktop::VerifyServer;
using testing::ElementsAre;

class VerifyCodeTest : public test::LobbyTest {
protected:
    VerifyCodeTest() {
        StartLobby();
        Platform().login.RequireVerification(true);
    }

    [[nodiscard]] Lines Type(const std::string& code) {
        return HeardAfter(LoginScript(PlatformServers::kPassword, code));
    }

    // Picture(34) is the single line "OnAccessDenied 34 true " followed by the path of the saved
    // picture.
    [[nodiscard]] Lines Picture(int reason) const {
        return {"OnAccessDenied " + std::to_string(reason) + " true " + m_picturePath};
    }

    // Read once, before the constructor body starts the lobby, so a later change of the writable
    // path would not be followed.
    const std::string m_picturePath = morva::FileUtils::getInstance()->getWritablePath() + "verifyCode.png";
};

TEST(VerifyPictureTest, TheLastStripIsTheLeftmost) {
    VerifyPicture picture;
    picture.fill(254);
    // A strip is 16 by 24 pixels, 384 values, and strip s starts at x = (3 - s) * 16. So 1152
    // opens strip 3 at (0, 0), 383 ends strip 0 at (63, 23), and the third lies in strip 2 at x =
    // 16 + 5, y = 2. Only 255 turns black; the 254 around it must not.
    picture[1152] = picture[383] = picture[768 + 2 * 16 + 5] = 255;

    const morva::Image image = ToImage(picture);

    constexpr morva::Color4B kBlack{0, 0, 0, 255};
    EXPECT_EQ(std::count(image.pixels().begin(), image.pixels().end(), kBlack), 3);
    EXPECT_EQ(image.at(0, 0), kBlack);
    EXPECT_EQ(image.at(63, 23), kBlack);
    EXPECT_EQ(image.at(21, 2), kBlack);
}

TEST_F(VerifyCodeTest, WrongCodesAreDenialsAndTheRightOneCarriesTheVerdictToTheLoginServer) {
    EXPECT_EQ(Type("0"), Picture(34));
    EXPECT_EQ(morva::Image::load(m_picturePath).value().getWidth(), 64);

    EXPECT_THAT(Type("1111"), ElementsAre("OnAccessDenied 29 false"));
    EXPECT_EQ(Type("0"), Picture(34));
    EXPECT_EQ(Type("1111"), Picture(29));
    // Text that is no number is denied as a wrong code is; read as 0, it would bring reason 34.
    EXPECT_EQ(Type("no number"), Picture(29));
    EXPECT_THAT(Type("2468"), ElementsAre("OnConnected"));

    const auto transfer = Platform().login.Attempts().back().transfer.value();
    EXPECT_EQ(transfer.verifyFlag, VerifyServer::kVerdictFlag);
    EXPECT_THAT(transfer.verifyData, testing::Each(VerifyServer::kVerdictFill));
}

TEST_F(VerifyCodeTest, ALongAccountIsCut) {
    ASSERT_EQ(Type("0"), Picture(34));
    // 25 letters go in and 19 arrive, while the code keeps its sign.
    std::ignore = HeardAfter("net:StartLoginByAccount(('a'):rep(25), 'password', '-7')");
    EXPECT_EQ(Platform().verify.Answers().at(0).account, std::string(19, 'a'));
    EXPECT_EQ(Platform().verify.Answers().at(0).code, -7);
}

TEST_F(VerifyCodeTest, ACodeForALostConnectionBringsANewPicture) {
    ASSERT_EQ(Type("0"), Picture(34));

    Platform().verify.DropConnections();  // noticed only after the code has been sent
    EXPECT_EQ(Type("2468"), Picture(34));

    Platform().verify.DropConnections();
    // This time the loss is noticed before the code is typed: the server side closes first, then a
    // few frames run on the client.
    ASSERT_TRUE(test::WaitUntil([&] { return Platform().verify.ConnectionCount() == 0; }));
    StepFrames(3);
    EXPECT_EQ(Type("2468"), Picture(34));

    EXPECT_THAT(Type("2468"), ElementsAre("OnConnected"));
}

TEST_F(VerifyCodeTest, OneServerIsEnough) {
    for (const char* broken : {"verifyIp1", "verifyIp2"}) {
        SetSetting(broken, "127.0.0.2");  // nothing listens there
        EXPECT_EQ(Type("0"), Picture(34)) << broken;
        SetSetting(broken, PlatformServers::kAddress);
        Run("net:ClearLastLoginType()");
        StepFrames();
    }
}

TEST_F(VerifyCodeTest, WithoutAPictureTheLoginFails) {
    Platform().verify.SetFault(desktop::FrameServer::Fault::HangUp);
    EXPECT_THAT(Type("0"), ElementsAre("OnConnectFailed"));

    SetSetting("verifyPort", "");
    EXPECT_THAT(Type("0"), ElementsAre("OnConnectFailed"));
}

}  // namespace
}  // namespace Tavrin
