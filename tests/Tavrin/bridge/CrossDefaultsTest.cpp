/*
 * Takes the Java backend away and calls the bridges one after another, expecting a fixed default
 * from each query. Login callbacks are still stored, and the one for an ad is answered at once
 * with false.
 */
#include <gmock/gmock.h>

#include "Tavrin/bridge/AppsFlyerCross.h"
#include "Tavrin/bridge/ConfigCross.h"
#include "Tavrin/bridge/FacebookCross.h"
#include "Tavrin/bridge/GoogleAdCross.h"
#include "platform/java/Java.h"

namespace {

using Tavrin::FacebookCross;
using testing::IsEmpty;

// Without the app's classes nothing is reported, and each answer is its default.
TEST(WithoutJava, TheBridgesAnswerTheirDefaultsAndKeepTheirCallbacks) {
    java::SetBackend(nullptr);
    EXPECT_FALSE(FacebookCross::startLogin([](bool, const std::string&, const std::string&) {},
                                           [](const auto&, const auto&) {}, [](int) {}));
    // These are static members, filled although startLogin returned false.
    EXPECT_TRUE(FacebookCross::s_callback && FacebookCross::OnFBGetFriendsResult &&
                FacebookCross::OnFBInviteFriendSuccess);
    EXPECT_EQ(FacebookCross::getLoginState(), 3);
    for (const std::string& text :
         {FacebookCross::getAccessToken(), FacebookCross::getUserName(), FacebookCross::getUserId(),
          Tavrin::AppsFlyerCross::GetAppsFlyerUID(), Tavrin::ConfigCross::GetFacebookApplicationId()}) {
        EXPECT_EQ(text, "");
    }
    EXPECT_THAT(Tavrin::AppsFlyerCross::GetAppsFlyerInfo(), IsEmpty());
    EXPECT_EQ(Tavrin::ConfigCross::GetSystemEnvironment(), 0);
    EXPECT_EQ(Tavrin::ConfigCross::GetAccountId(), "0");

    // Empty until the callback runs, which tells a missing call from one that passes false.
    std::optional<bool> wasShown;
    Tavrin::GoogleAdCross::ShowAds([&wasShown](bool shown) { wasShown = shown; });
    EXPECT_EQ(wasShown, false);
    // Replaces the static callbacks with empty ones, so that nothing of this test remains for the
    // next.
    FacebookCross::startLogin({}, {}, {});
}

}  // namespace
