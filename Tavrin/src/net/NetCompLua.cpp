#include <algorithm>

#include "Kelmar/Exception.h"
#include "Kelmar/TextEncoding.h"
#include "Tavrin/bridge/FacebookCross.h"
#include "Tavrin/bridge/LineCross.h"
#include "Tavrin/bridge/NetCross.h"
#include "Tavrin/core/FindComp.h"
#include "Tavrin/device/DeviceCross.h"
#include "Tavrin/net/NetComp.h"
#include "Tavrin/net/SavedLogin.h"
#include "platform/engine/ShownName.h"
#include "platform/java/Java.h"
#include "platform/lua/Binding.h"

namespace Tavrin {
namespace {

using Text = const std::string&;
using TextOrNil = NetComp::TextOrNil;

constexpr char kNoCustomStatus[] = "{}";
constexpr char kWallPostResult[] = "OnFBPostWallResult";

// Nil unless it is a table with all these functions.
lua::Ref IfComplete(const lua::Ref& table, std::initializer_list<const char*> functions) {
    const auto isPresent = [&](std::string_view name) { return table[name].IsFunction(); };
    return table.IsTable() && std::all_of(functions.begin(), functions.end(), isPresent) ? table : lua::Ref();
}

// ---- The user ----

std::int32_t GetMoney(const NetComp& net, std::optional<Brel2::CurrencyType> currency) {
    const auto user = net.GetUserClient();
    return user ? user->GetMoney(currency.value_or(Brel2::CurrencyType::Coin)) : 0;
}

std::string GetNickname(const NetComp& net) {
    const auto user = net.GetUserClient();
    return user ? Kelmar::NarrowString(user->GetNickname()) : "";
}

std::uint32_t GetAccountId(const NetComp& net) {
    const auto user = net.GetUserClient();
    return user ? user->GetAccountId() : 0;
}

std::uint32_t GetCheckKey(const NetComp& net) {
    const auto user = net.GetUserClient();
    return user ? user->GetConnectParameters().checkKey : 0;
}

bool IsAlias(const NetComp& net) {
    const auto user = net.GetUserClient();
    return user && user->IsAlias();
}

lua::Ref GetUserStatus(const NetComp& net) {
    const auto user = net.GetUserClient();
    if (!user) {
        return lua::NewTable();
    }
    const Brel2::UserStatusForClient status = user->GetUserStatus();
    return lua::NewTable()
        .Set("verified", status.verified)
        .Set("bonusPoints", status.bonusPoints)
        .Set("depositTimes", status.depositTimes)
        .Set("depositRepayPoints", status.depositRepayPoints)
        .Set("monthlyFeed", status.monthlyFeed)
        .Set("monthlyFeedExpires", status.monthlyFeedExpires.ToString())
        .Set("vipLevel", status.vipLevel)
        .Set("isMute", status.isMute)
        .Set("muteDeadline", status.muteDeadline.ToString());
}

lua::Ref GetLastLoginInfo(const NetComp&) {
    return lua::NewTable()
        .Set("account", SavedLogin::Account(LoginType::Account))
        .Set("password", SavedLogin::Password(LoginType::Account));
}

void ReqLcCodeForLua(NetComp& net, const lua::Ref& function) {
    net.JoinLcEncodeQuery([function](Text code) { function.CallIfFunction(code); });
}

// ---- Themes ----

std::string CustomStatusOf(const Brel2::ThemeInfo& theme) {
    try {
        return Kelmar::MemoryReader(theme.customStatus.View()).ReadString();
    } catch (const Kelmar::Exception&) {
        return kNoCustomStatus;
    }
}

lua::Ref GetAllThemeInfo(const NetComp& net) {
    lua::Ref themes = lua::NewTable();
    for (const Brel2::ThemeInfo& theme : net.GetThemes()) {
        themes.Append(lua::NewTable()
                          .Set("themeName", theme.name)
                          .Set("themeTitle", morva::ShownName(Kelmar::NarrowString(theme.title)))
                          .Set("themeDesc", Kelmar::NarrowString(theme.description))
                          .Set("maxPlayers", theme.maxPlayers)
                          .Set("numPlayers", theme.numPlayers)
                          .Set("maxRooms", theme.maxRooms)
                          .Set("numPlayingRooms", theme.numPlayingRooms)
                          .Set("gameServerType", theme.gameServerType)
                          .Set("customStatus", CustomStatusOf(theme)));
    }
    return themes;
}

void FindThemesForLua(NetComp& net, const lua::Ref& function) {
    net.FindThemes([&net, function] { function.CallIfFunction(GetAllThemeInfo(net)); });
}

// ---- Registration ----

NetComp::ReplyCallback ReplyTo(const lua::Ref& table, const char* member) {
    return [table, member](Text code, Text text) { table.CallMethodIfPresent(member, code, text); };
}

void RegisterMemberForLua(const NetComp&, Text id, Text password, Text passwordCheck, Text email, Text guid,
                          Text registerCode, const lua::Ref& table) {
    NetComp::RegisterMember({id, password, passwordCheck, email, guid, registerCode},
                            ReplyTo(table, "OnRegisterReponse"));
}

void RegisterNicknameForLua(const NetComp& net, int avatarNumber, Text nickname, const lua::Ref& table) {
    net.RegisterNickname(avatarNumber, nickname, ReplyTo(table, "OnRegisterNicknameReponse"));
}

void RequestRandomNicknameForLua(const NetComp&, const lua::Ref& table) {
    NetComp::RequestRandomNickname(ReplyTo(table, "OnRegisterRandomNicknameReponse"));
}

// ---- Sharing ----

lua::Ref GetFBFriendsForLua(const NetComp& net) {
    lua::Ref friends = lua::NewTable();
    for (const FriendsInfo& person : net.GetFBFriends()) {
        friends.Append(lua::NewTable().Set("name", person.name).Set("picUrl", person.pictureUrl));
    }
    return friends;
}

void SendFBInviteFriends(const NetComp&, const lua::Ref& friends) {
    if (friends.Length() > 0) {
        FacebookCross::SendFBInviteFriends(friends.As<std::vector<std::string>>());
    }
}

void ShareToLine(const NetComp&, TextOrNil first, TextOrNil second) {
    LineCross::ShareMsg(first.value_or(""), second.value_or(""));
}

// ---- The activity ----

void SendPushNotificationToken(const NetComp&, Text topic, int kind) {
    NetCross::SendPushNotification(topic, kind);
}

bool HaveAndroidPermission(const NetComp&) {
    return DeviceCross::IsFolderPermission();
}

auto ActivityMethod(const char* name) {
    return [name](const NetComp&) { java::CallStatic(kAppActivity, name); };
}

}  // namespace

void NetComp::RegiterCallback(const lua::Ref& table) {
    m_callbacks = IfComplete(table, {"OnConnected", "OnConnectFailed", "OnAccessDenied", "OnFacebookLoginError",
                                     "OnYahooLoginStart", "OnGusetLoginFail"});
}

void NetComp::FBFriendsCallback(const lua::Ref& table) {
    m_facebookCallbacks = IfComplete(table, {"OnFBGetFriendsResult", "OnFBInviteFriendsResult"});
}

void NetComp::PostToFBWallWithCb(const lua::Ref& table, TextOrNil first, TextOrNil second, TextOrNil third,
                                 TextOrNil fourth, TextOrNil fifth) {
    if (table[kWallPostResult].IsFunction()) {
        m_wallPostCallbacks = table;
    }
    FacebookCross::PostToFBWall(
        first.value_or(""), second.value_or(""), third.value_or(""), fourth.value_or(""), fifth.value_or(""),
        [target = m_wallPostCallbacks](bool succeeded) { target.CallMethodIfPresent(kWallPostResult, succeeded); });
}

void NetComp::RegisterLua() {
    lua::Table("Tavrin")
        .Function("GetNetComp", &FindComp<NetComp>)
        .Class<NetComp>("NetComp")
        .Method("RegisterCallback", &NetComp::RegiterCallback)
        .Method("IsDirectLogin", &NetComp::IsDirectLogin)
        .Method("StartGuestLogin", &NetComp::StartGuestLogin)
        .Method("StartLoginByAccount", &NetComp::StartLoginByAccount)
        .Method("StartLoginByFB", &NetComp::StartLoginByFB)
        .Method("StartYahooLogin", &NetComp::StartYahooLogin)
        .Method("StartAutoLogin", &NetComp::StartAutoLogin)
        .Method("SaveAccountAndPassward", &NetComp::SaveAccountAndPassward)
        .Method("ClearLastLoginType", &NetComp::ClearLastLoginType)
        .Method("GetMoney", &GetMoney)
        .Method("GetNickname", &GetNickname)
        .Method("GetAccountId", &GetAccountId)
        .Method("StartLoginByLc", &NetComp::StartLoginByLc)
        .Method("StartASETLogin", &NetComp::StartASETLogin)
        .Method("ReStartASETLogin", &NetComp::ReStartASETLogin)
        .Method("RegisterMember", &RegisterMemberForLua)
        .Method("GetLastLoginInfo", &GetLastLoginInfo)
        .Method("RegisterNickname", &RegisterNicknameForLua)
        .Method("RequestRandomNickname", &RequestRandomNicknameForLua)
        .Method("GetAllThemeInfo", &GetAllThemeInfo)
        .Method("GetLoginType", &NetComp::GetLoginType)
        .Method("GetDisconnectReason", &NetComp::GetDisconnectReason)
        .Method("GetCheckKey", &GetCheckKey)
        .Method("ReqLcCode", &ReqLcCodeForLua)
        .Method("OnYahooLoginFailed", &NetComp::OnYahooLoginFailed)
        .Method("FindThemes", &FindThemesForLua)
        .Method("GetUserStatus", &GetUserStatus)
        .Method("GetAccount", &NetComp::GetAccount)
        .Method("IsAlias", &IsAlias)
        .Method("FacebookGetFriends", &NetComp::FacebookGetFriends)
        .Method("GetFBFriendsForLua", &GetFBFriendsForLua)
        .Method("SendFBInviteFriends", &SendFBInviteFriends)
        .Method("FBFriendsCallback", &NetComp::FBFriendsCallback)
        .Method("PostToFBWallWithCb", &NetComp::PostToFBWallWithCb)
        .Method("ShareToLine", &ShareToLine)
        .Method("SendPushNotificationToken", &SendPushNotificationToken)
        .Method("BackUpRequestFbAuthCheck", &NetComp::BackUpRequestFbAuthCheck)
        .Method("StartMobileLogin", &NetComp::StartMobileLogin)
        .Method("HaveAndroidPermission", &HaveAndroidPermission)
        .Method("OpenAppSettings", ActivityMethod("OPEN_APP_SETTINGS"))
        .Method("OpenFiveStarRecommand", ActivityMethod("OpenFiveStarRecommand"));
}

}  // namespace Tavrin
