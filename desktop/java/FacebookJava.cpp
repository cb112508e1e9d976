/*
 * Plays the Facebook adapter with one made-up user whose login always succeeds. Login fills a
 * session shared by the handlers, logout empties it, and the getters read it under its lock.
 * Outcomes go to the bridge's kept callbacks through Report, on the main thread, while the Java
 * call itself returns nothing.
 */
#include "desktop/java/FacebookJava.h"

#include <mutex>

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
    // `kept` is captured by reference and read only when the task runs, so it must outlive this
    // call: pass one of the bridge's static callbacks, never a local one. The results are copied
    // into the task.
    morva::performOnMainThread([&kept, results...] { FacebookCross::Deliver(kept, results...); });
    return {};
}

// What the adapter knows while its user is logged in; all empty otherwise.
struct Session {
    // Guards the three texts together, so a reader on another thread never sees half a login.
    std::mutex mutex;
    std::string user;
    std::string token;
    std::string name;
};

void DefineSession(JavaStandIn& java, FacebookTokens tokens) {
    const auto session = std::make_shared<Session>();
    java.Define({kAppActivity, "startFacebookLogin", "()V"}, [session, tokens = std::move(tokens)](Arguments) {
        {
            // The inner block ends the lock before Report. A callback that asks for the login
            // state then cannot block on this mutex, which is not recursive. `tokens` does run
            // under the lock, so it must not call these handlers.
            const std::lock_guard lock(session->mutex);
            session->user = kFacebookUserId;
            session->token = tokens(kFacebookUserId);
            session->name = "Marina Reef";
        }
        return Report(FacebookCross::s_callback, true, "", "");
    });
    java.Define({kAppActivity, "FacebookLogout", "()V"}, [session](Arguments) {
        const std::lock_guard lock(session->mutex);
        session->user = session->token = session->name = {};
        return java::Value();
    });
    java.Define({kAppActivity, "getFacebookLoginState", "()I"}, [session](Arguments) {
        const std::lock_guard lock(session->mutex);
        // Gives 1 while a user is set and 0 after a logout or before the first login.
        return static_cast<int>(!session->user.empty());
    });

    constexpr std::pair<const char*, std::string Session::*> kFacts[] = {
        {"getUserId", &Session::user},
        {"getFacebookAccessToken", &Session::token},
        {"getFacebookUserName", &Session::name},
    };
    for (const auto& [method, fact] : kFacts) {
        java.Define({kAppActivity, method, kGivesText}, [session, fact](Arguments) {
            const std::lock_guard lock(session->mutex);
            // The lambda returns by value, so the text is copied while the lock is still held.
            return (*session).*fact;
        });
    }
}

}  // namespace

void DefineFacebook(JavaStandIn& java, FacebookTokens tokens) {
    DefineSession(java, std::move(tokens));
    // The two arrays go together by position: "Coral" has coral.png and "Finn" has finn.png.
    java.Define({kAppActivity, "FacebookGetFriends", "()V"}, [](Arguments) {
        return Report(FacebookCross::OnFBGetFriendsResult, java::TextArray{"Coral", "Finn"},
                      java::TextArray{"https://example.com/coral.png", "https://example.com/finn.png"});
    });
    java.Define({kAppActivity, "SendFBInviteFriends", "([Ljava/lang/String;I)V"}, [](Arguments arguments) {
        // Reports the number it was given as the outcome, so a call with 3 reports 3. The array of
        // texts is not looked at.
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
