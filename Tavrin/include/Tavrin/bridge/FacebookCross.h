#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Tavrin {

// The calls to the activity's Facebook adapter. A method that the activity lacks does nothing, or gives an empty text.
class FacebookCross {
public:
    using LoginCallback =
        std::function<void(bool succeeded, const std::string& errorCode, const std::string& errorDescription)>;
    using FriendsCallback =
        std::function<void(const std::vector<std::string>& names, const std::vector<std::string>& pictureUrls)>;
    using InviteCallback = std::function<void(int count)>;
    using PostCallback = std::function<void(bool succeeded)>;

    // Where the adapter's results go, each until the next request of its kind. Main thread only.
    static inline LoginCallback s_callback;
    static inline FriendsCallback OnFBGetFriendsResult;
    static inline InviteCallback OnFBInviteFriendSuccess;
    static inline PostCallback OnFBPostResult;

    // Hands a result to one of those, if it is set. It is called as a copy, because it may replace itself.
    template <typename Callback, typename... Results>
    static void Deliver(const Callback& kept, const Results&... results) {
        if (const Callback callback = kept) {
            callback(results...);
        }
    }

    // False when the activity has no Facebook login. The callbacks are kept all the same.
    static bool startLogin(LoginCallback login, FriendsCallback friends, InviteCallback invite);
    static void startLogout();
    // The Java side's own number; 3 without one.
    [[nodiscard]] static int getLoginState();
    [[nodiscard]] static std::string getAccessToken();
    [[nodiscard]] static std::string getUserName();
    [[nodiscard]] static std::string getUserId();

    static void SendPurchaseEvent(const std::string& first, const std::string& second, const std::string& third,
                                  float value);
    static void SendEvent(const std::string& name, float value);
    static void openPage(const std::string& page);

    static void FacebookGetFriends();
    static void SendFBInviteFriends(const std::vector<std::string>& friends);
    static void PostToFBWall(const std::string& first, const std::string& second, const std::string& third,
                             const std::string& fourth, const std::string& fifth, PostCallback done);
};

}  // namespace Tavrin
