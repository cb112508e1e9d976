/*
 * Checks the settings that the bridge hands out: the environment number, the Facebook application
 * and the signed-in player. Each test changes the source of a value and asks the bridge again, so
 * an answer kept from an earlier call would show.
 */
#include "Tavrin/bridge/ConfigCross.h"
#include "Tavrin/device/Environment.h"
#include "tests/support/LobbyTest.h"

namespace {

using Tavrin::ConfigCross;
using Configuration = test::LobbyTest;

TEST_F(Configuration, EachEnvironmentHasItsNumber) {
    EXPECT_EQ(ConfigCross::GetSystemEnvironment(), 0);

    InitializeFramework();
    constexpr std::pair<const char*, int> kNumbers[] = {
        {"program", 0}, {"development", 1}, {"testing", 2}, {"cloudTesting", 3}, {"production", 5}, {"other", 0},
    };
    for (const auto& [name, number] : kNumbers) {
        // Builds a settings document whose one entry bears the name, then selects that entry. The
        // unknown name comes after production, so its 0 cannot be a leftover of 5.
        Comp<Tavrin::Environment>().GetSetting()->LoadSetting(std::string("<settings><") + name + "/></settings>",
                                                              name);
        EXPECT_EQ(ConfigCross::GetSystemEnvironment(), number) << name;
    }
}

TEST_F(Configuration, OnePackageHasItsOwnFacebookApplication) {
    SetSetting("FBID", "main");
    SetSetting("FBIDkav", "");
    InitializeFramework();
    EXPECT_EQ(ConfigCross::GetFacebookApplicationId(), "main");
    AnswerText("getPackageString", "com.kav.QWZ");
    // An empty value for this package counts as its answer; it does not fall back to "main".
    EXPECT_EQ(ConfigCross::GetFacebookApplicationId(), "");
    SetSetting("FBIDkav", "kav");
    EXPECT_EQ(ConfigCross::GetFacebookApplicationId(), "kav");
}

TEST_F(Configuration, ThePlayerIsKnownOnceSignedIn) {
    EXPECT_EQ(ConfigCross::GetAccountId(), "0");
    EXPECT_EQ(ConfigCross::GetNickname(), "");

    Platform().accounts.Update(desktop::PlatformServers::kPlayer, [](desktop::Account& account) {
        // Above 2,147,483,647, so a signed 32-bit id would show up as a wrong number.
        account.profile.accountId = 4'000'000'000;
        account.profile.nickname = L"小魚";
    });
    SignIn();
    EXPECT_EQ(ConfigCross::GetAccountId(), "4000000000");
    EXPECT_EQ(ConfigCross::GetNickname(), "小魚");
}

}  // namespace
