#include "desktop/java/FacebookJava.h"

#include <atomic>

#include "Tavrin/bridge/FacebookCross.h"
#include "Tavrin/device/DeviceCross.h"
#include "platform/engine/Scheduler.h"

namespace desktop {
namespace {

using Arguments = JavaStandIn::Arguments;
using Tavrin::FacebookCross;
using Tavrin::kAppActivity;

constexpr char kGivesText[] = "()Ljava/lang/String;";
constexpr char kTakesFiveTexts[] =
    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";

// `kept` is one of the bridge's kept callbacks.
template <typename Callback, typename... Results>
java::Value Report(const Callback& kept, Results... results) {
    morva::performOnMainThread([&kept, results...] { FacebookCross::Deliver(kept, results...); });
    return {};
}

void DefineSession(JavaStandIn& java) {
    const auto isLoggedIn = std::make_shared<std::atomic<bool>>(false);
    java.Define({kAppActivity, "startFacebookLogin", "()V"}, [isLoggedIn](Arguments) {
        *isLoggedIn = true;
        return Report(FacebookCross::s_callback, true, "", "");
    });
    java.Define({kAppActivity, "FacebookLogout", "()V"}, [isLoggedIn](Arguments) {
        *isLoggedIn = false;
        return java::Value();
    });
    java.Define({kAppActivity, "getFacebookLoginState", "()I"},
                [isLoggedIn](Arguments) { return static_cast<int>(*isLoggedIn); });

    constexpr std::pair<const char*, const char*> kFacts[] = {
        {"getUserId", kFacebookUserId},
        {"getFacebookAccessToken", kFacebookAccessToken},
        {"getFacebookUserName", "Marina Reef"},
    };
    for (const auto& [method, fact] : kFacts) {
        java.Define({kAppActivity, method, kGivesText},
                    [isLoggedIn, answer = fact](Arguments) { return std::string(*isLoggedIn ? answer : ""); });
    }
}

}  // namespace

void DefineFacebook(JavaStandIn& java) {
    DefineSession(java);
    java.Define({kAppActivity, "FacebookGetFriends", "()V"}, [](Arguments) {
        return Report(FacebookCross::OnFBGetFriendsResult, java::TextArray{"Coral", "Finn"},
                      java::TextArray{"https://example.com/coral.png", "https://example.com/finn.png"});
    });
    java.Define({kAppActivity, "SendFBInviteFriends", "([Ljava/lang/String;I)V"}, [](Arguments arguments) {
        return Report(FacebookCross::OnFBInviteFriendSuccess, std::get<int>(arguments[1]));
    });
    java.Define({kAppActivity, "PostToFBWall", kTakesFiveTexts},
                [](Arguments) { return Report(FacebookCross::OnFBPostResult, true); });

    java.Answer({kAppActivity, "SendFBPurchaseEvent", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;F)V"});
    java.Answer({kAppActivity, "SendFBEvent", "(Ljava/lang/String;F)V"});
    java.Answer({kAppActivity, "OpenFBPage", "(Ljava/lang/String;)V"});
}

void DefineConnectionNotices(JavaStandIn& java) {
    for (const char* method : {"OnConnected", "OnDisconnected", "OPEN_APP_SETTINGS", "OpenFiveStarRecommand"}) {
        java.Answer({kAppActivity, method, "()V"});
    }
    java.Answer({kAppActivity, "SendPushNotification", "(Ljava/lang/String;I)V"});
    java.Answer({"org/morva2dx/cpp/LineAdapter", "ShareMsg", "(Ljava/lang/String;Ljava/lang/String;)V"});
}

}  // namespace desktop
