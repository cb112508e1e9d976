#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace Tavrin {

// The settings file: for each environment a section, and in it the server addresses, pages and ids by tag.
// Safe on any thread.
class SettingXML {
public:
    static constexpr char TAG_LOGIN_IP[] = "loginIP";
    static constexpr char TAG_LOGIN_PORT[] = "loginPort";
    static constexpr char TAG_PATCH[] = "patch";
    static constexpr char TAG_PATCH_WITH_CDN[] = "patchWithCDN";
    static constexpr char TAG_AVATAR[] = "avatar";
    static constexpr char TAG_IMAGE[] = "image";
    static constexpr char TAG_UPLOAD_AVATAR[] = "uploadAvatar";
    static constexpr char TAG_UPLOAD_PICTURE[] = "uploadPicture";
    static constexpr char TAG_UPLOAD_APPSFLYER_INFO[] = "uploadAppsFlyerInfo";
    static constexpr char TAG_LOG_PURCHASE_MONEY_TRACE[] = "LogPurchaseMoneyTrace";
    static constexpr char TAG_APP_ANDROID[] = "appAndroid";
    static constexpr char TAG_APP_IOS[] = "appiOS";
    static constexpr char TAG_APP_ANDROID_OFFICIAL[] = "appAndroidOfficial";
    static constexpr char TAG_FB_ID[] = "FBID";
    static constexpr char TAG_FB_ID_KAV[] = "FBIDkav";
    static constexpr char TAG_FB_AVATAR[] = "FBAvatar";
    static constexpr char TAG_FB_REGISTER_RUL[] = "facebookRegisterUrl";
    static constexpr char TAG_FB_REGISTER_COUNT_RUL[] = "facebookRegisterCountUrl";
    static constexpr char TAG_FB_FAN_CLUB[] = "fbFanClub";
    static constexpr char TAG_ANDROID_APN[] = "androidAPNS";
    static constexpr char TAG_IOS_APN[] = "iosAPNS";
    static constexpr char TAG_FB_AUTH_CHECK[] = "facebookAuthCheck";
    static constexpr char TAG_PLATFORM_STATUS[] = "platformStatus";
    static constexpr char TAG_CURRENT_VERSION[] = "currentVersionCheck";
    static constexpr char TAG_INIT_GAME_NAME[] = "initGameName";
    static constexpr char TAG_REFER_URL[] = "referUrl";
    static constexpr char TAG_REGISTER_URL[] = "registerUrl";
    static constexpr char TAG_GAME_ID[] = "gameId";
    static constexpr char TAG_NICKNAME_REFER_URL[] = "nicknameReferer";
    static constexpr char TAG_NICKNAME_REGISTER_URL[] = "nicknameRegister";
    static constexpr char TAG_RANDOM_NICKNAME_URL[] = "randomNickname";
    static constexpr char TAG_VERIFY_IP_1[] = "verifyIp1";
    static constexpr char TAG_VERIFY_IP_2[] = "verifyIp2";
    static constexpr char TAG_VERIFY_PORT[] = "verifyPort";
    static constexpr char TAG_GUEST_DEVICE_RUL[] = "guestDeviceUrl";
    static constexpr char TAG_GUEST_LC_RUL[] = "guestLcUrl";
    static constexpr char TAG_GUEST_BIND_ID_URL[] = "guestBindIDUrl";
    static constexpr char TAG_SESSION_TOKEN_URL[] = "sessionTokenUrl";
    static constexpr char TAG_COUNTER_SERVICE[] = "counterService";
    static constexpr char TAG_PAYD_DATA_RUL[] = "payDataUrl";
    static constexpr char TAG_ANDROID_PRODUCT_LIST[] = "androidProductListUrl";
    static constexpr char TAG_ANDROID_BUY_PRODUCT[] = "androidBuyProductUrl";
    static constexpr char TAG_ANDROID_BUY_PRODUCT_REFER[] = "androidBuyProductReferUrl";
    static constexpr char TAG_NEWS_ANDROID[] = "androidNews";
    static constexpr char TAG_NEWS_IOS[] = "iosNews";
    static constexpr char TAG_GOLD_STORE[] = "goldStore";
    static constexpr char TAG_REAL_AWARD[] = "realAward";
    static constexpr char TAG_CHECK_VERIFY[] = "checkPhoneVerify";
    static constexpr char TAG_PHONE_VERIFY[] = "phoneVerify";
    static constexpr char TAG_NAME_AREA[] = "nameArea";

    // The edition ID file, in the scripts' folder. It holds its values directly, without sections.
    static constexpr char QVRT_ID_FILE_NAME[] = "/QVRTIDFile.xml";

    // Why the text is no settings file, as a cut can leave one: empty, or no XML document with a root element, cut
    // short say; or, for a named environment, one without its section. Empty when it is one.
    [[nodiscard]] static std::string FaultOf(std::string_view text, std::string_view environment = {});
    // Replaces every value, with this process's own values of the section over the text's (SetProcessSettings).
    // Without a section of that name none remain, but the environment keeps its former name.
    void LoadSetting(std::string_view text, const std::string& environment);
    // Empty until a section has been selected.
    [[nodiscard]] std::string GetEnvironment() const;
    // Exactly as written; empty when absent.
    [[nodiscard]] std::string GetTagData(std::string_view tag) const;

    // From the edition ID file, whose writable copy wins. Empty when absent.
    [[nodiscard]] std::string getDefaultSetting(std::string_view tag) const;
    // Writes that copy, with its folder. False also when the text is no XML.
    bool copyDefaultSetting(std::optional<std::string_view> text) const;

private:
    mutable std::mutex m_mutex;
    std::map<std::string, std::string, std::less<>> m_values;
    std::string m_environment;
};

// Values, by section and tag, that stand over those of any settings file that this process reads, whichever copy it
// is. They belong to the process, not to the folder: the desktop host gives its stand-in servers' addresses so, whose
// ports are its own, while another host may run on the same writable folder. Takes effect at the next LoadSetting.
using SettingSections = std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>>;
void SetProcessSettings(SettingSections sections);

}  // namespace Tavrin
