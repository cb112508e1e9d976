/*
 * Answers requests for settings, the environment and the user, and keeps no state of its own. The
 * URL getters each read one settings tag. The environment and user getters look their component up
 * on every call and fall back to a neutral value when there is none.
 */
#include "Tavrin/bridge/ConfigCross.h"

#include <algorithm>
#include <array>

#include "Kelmar/TextEncoding.h"
#include "Tavrin/core/FindComp.h"
#include "Tavrin/device/DeviceCross.h"
#include "Tavrin/device/Environment.h"
#include "Tavrin/net/NetComp.h"
#include "platform/engine/UserDefault.h"

namespace Tavrin {
namespace {

// The Java side knows each by its position.
constexpr std::array kEnvironments{Environment::ENV_PROGRAM,     Environment::ENV_DEVELOP,
                                   Environment::ENV_TESTING,     Environment::ENV_CLOUDTESTING,
                                   Environment::ENV_IOS_TESTING, Environment::ENV_PRODUCTION};

}  // namespace

int ConfigCross::GetSystemEnvironment() {
    const auto environment = GetComp<Environment>();
    if (!environment) {
        return 0;
    }
    // The answer is the index in kEnvironments, so reordering that array changes its meaning for
    // the receiver. ENV_TESTING gives 2; an environment outside the array gives 0, as ENV_PROGRAM
    // and a missing component do.
    const auto found = std::find(kEnvironments.begin(), kEnvironments.end(), environment->GetEnvironment());
    return found != kEnvironments.end() ? static_cast<int>(found - kEnvironments.begin()) : 0;
}

// A test package reads its Facebook id from a tag of its own.
std::string ConfigCross::GetFacebookApplicationId() {
    return GetSettingTag(IsTestPackage() ? SettingXML::TAG_FB_ID_KAV : SettingXML::TAG_FB_ID);
}

std::string ConfigCross::GetFacebookRegisterUrl() {
    return GetSettingTag(SettingXML::TAG_FB_REGISTER_RUL);
}

std::string ConfigCross::GetFacebookRegisterCountUrl() {
    return GetSettingTag(SettingXML::TAG_FB_REGISTER_COUNT_RUL);
}

std::string ConfigCross::GetFacebookAuthUrl() {
    return GetSettingTag(SettingXML::TAG_FB_AUTH_CHECK);
}

std::string ConfigCross::GetReferUrl() {
    return GetSettingTag(SettingXML::TAG_REFER_URL);
}

std::string ConfigCross::GetPayDataUrl() {
    return GetSettingTag(SettingXML::TAG_PAYD_DATA_RUL);
}

std::string ConfigCross::GetPurchaseTraceUrl() {
    return GetSettingTag(SettingXML::TAG_LOG_PURCHASE_MONEY_TRACE);
}

std::string ConfigCross::GetAPNUrl() {
    return GetSettingTag(SettingXML::TAG_ANDROID_APN);
}

std::string ConfigCross::GetDownloadAppUrl() {
    return GetSettingTag(SettingXML::TAG_APP_ANDROID_OFFICIAL);
}

// Without a user client this is the text "0", not an empty one.
std::string ConfigCross::GetAccountId() {
    const auto user = FindUserClient();
    return std::to_string(user ? user->GetAccountId() : 0);
}

// The nickname is converted to a narrow string; without a user client it is empty.
std::string ConfigCross::GetNickname() {
    const auto user = FindUserClient();
    return user ? Kelmar::NarrowString(user->GetNickname()) : std::string();
}

// Only the exact text "true" counts, so "True" or "1" gives false.
bool ConfigCross::GetBoolByKey(const std::string& key) {
    return morva::UserDefault::getInstance()->getStringForKey(key) == "true";
}

}  // namespace Tavrin
