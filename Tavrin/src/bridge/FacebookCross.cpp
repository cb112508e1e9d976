/*
 * Passes Facebook operations to static methods of the Java activity. Where an operation has
 * callbacks, they are stored in static members before the Java call, so that they are in place
 * even if an answer comes during it.
 */
#include "Tavrin/bridge/FacebookCross.h"

#include "Tavrin/device/DeviceCross.h"
#include "platform/java/Java.h"

namespace Tavrin {
namespace {

// Reported by getLoginState when the Java call yields no value.
constexpr int kUnknownLoginState = 3;

}  // namespace

// True means that the Java call went through, not that the login succeeded. The three callbacks
// replace the earlier ones even when this returns false.
bool FacebookCross::startLogin(LoginCallback login, FriendsCallback friends, InviteCallback invite) {
    s_callback = std::move(login);
    OnFBGetFriendsResult = std::move(friends);
    OnFBInviteFriendSuccess = std::move(invite);
    return java::TryCallStatic(kAppActivity, "startFacebookLogin").has_value();
}

void FacebookCross::startLogout() {
    java::CallStatic(kAppActivity, "FacebookLogout");
}

int FacebookCross::getLoginState() {
    return java::TryCallStatic<int>(kAppActivity, "getFacebookLoginState").value_or(kUnknownLoginState);
}

std::string FacebookCross::getAccessToken() {
    return java::CallStatic<std::string>(kAppActivity, "getFacebookAccessToken");
}

std::string FacebookCross::getUserName() {
    return java::CallStatic<std::string>(kAppActivity, "getFacebookUserName");
}

std::string FacebookCross::getUserId() {
    return java::CallStatic<std::string>(kAppActivity, "getUserId");
}

// The three texts and the value reach Java in this order, unchecked and unchanged.
void FacebookCross::SendPurchaseEvent(const std::string& first, const std::string& second, const std::string& third,
                                      float value) {
    java::CallStatic(kAppActivity, "SendFBPurchaseEvent", first, second, third, value);
}

void FacebookCross::SendEvent(const std::string& name, float value) {
    java::CallStatic(kAppActivity, "SendFBEvent", name, value);
}

void FacebookCross::openPage(const std::string& page) {
    java::CallStatic(kAppActivity, "OpenFBPage", page);
}

void FacebookCross::FacebookGetFriends() {
    java::CallStatic(kAppActivity, "FacebookGetFriends");
}

void FacebookCross::SendFBInviteFriends(const std::vector<std::string>& friends) {
    // The count travels beside the list as its own argument: three friends send 3, an empty list
    // sends 0.
    java::CallStatic(kAppActivity, "SendFBInviteFriends", friends, static_cast<int>(friends.size()));
}

void FacebookCross::PostToFBWall(const std::string& first, const std::string& second, const std::string& third,
                                 const std::string& fourth, const std::string& fifth, PostCallback done) {
    // There is one slot for all posts, so a second post replaces the callback of a first that is
    // still waiting.
    OnFBPostResult = std::move(done);
    java::CallStatic(kAppActivity, "PostToFBWall", first, second, third, fourth, fifth);
}

}  // namespace Tavrin
