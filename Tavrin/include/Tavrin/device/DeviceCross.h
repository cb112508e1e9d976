#pragma once

#include <string>

namespace Tavrin {

// The Java class of the app's activity.
inline constexpr char kAppActivity[] = "org/morva2dx/cpp/AppActivity";

// One analytics event with its context.
struct CustomEvent {
    std::string code;
    std::string value;
    std::string key;
    int step = 0;
    std::string userUuid;
    std::string frameworkVersion;
    int clientType = 0;
    unsigned accountId = 0;
    int loginType = 0;
    bool isNewPlayer = true;
    std::string locale;
    std::string time;  // seconds since 1970 UTC
    std::string attributionId;
    bool hasLoggedInBefore = false;
};

// The calls between the device side and the activity. A method that the activity lacks gives an empty text or false.
class DeviceCross {
public:
    // The stored identity, and the identity requests that the Java side performs before the framework runs.
    class UUID {
    public:
        // These two answer a record's JSON text, or an empty one.
        [[nodiscard]] static std::string GetUUIDFromAppStorage();
        // Without a record, the Java side's own device UUID if it has one.
        [[nodiscard]] static std::string GetUUIDFromDeviceStorage();
        static void SaveUUIDAppStorage(const std::string& installationId, const std::string& deviceId);
        static void SaveUUIDDeviceStorage(const std::string& installationId, const std::string& lock);
        static void SaveGameDataJava(const std::string& key, const std::string& value);

        // Each is answered through onUUIDResponse.
        static void HttpRequestBindID(const std::string& body, unsigned oldDeviceId);
        static void HttpRequestSessionToken(const std::string& installationId, const std::string& gameId);
        static void HttpLostDeviceUniqueID(const std::string& query, unsigned oldDeviceId);

        [[nodiscard]] static std::string GetIMEIFromDevice();
        [[nodiscard]] static std::string GetMediaPath();
        [[nodiscard]] static std::string GetAdvertisingId();
    };

    [[nodiscard]] static std::string GetAPPName();
    [[nodiscard]] static std::string GetVersion();
    [[nodiscard]] static std::string GetPackageName();
    [[nodiscard]] static std::string GetMacAddress();
    [[nodiscard]] static std::string GetOSVersion();
    [[nodiscard]] static std::string GetDeviceModel();
    [[nodiscard]] static std::string GetDeviceLocale();
    [[nodiscard]] static std::string GetDeviceCountryCode();
    [[nodiscard]] static bool IsFolderPermission();
    [[nodiscard]] static bool IsAskFolderPermission();

    [[nodiscard]] static bool CheckAppIsInstalled(const std::string& packageName);
    static void LaunchApp(const std::string& first, const std::string& second, const std::string& third);
    static bool LaunchAppByUri(const std::string& uri);
    static bool LaunchAppByUriWithBundleID(const std::string& uri, const std::string& bundleId);
    static bool MakePhoneCall(const std::string& number);
    static bool CopyToClipboard(const std::string& text);
    [[nodiscard]] static std::string GetClipboard();
    static void CustomerServiceUrl(const std::string& url);
    static void Share();
    // Answered through OnRequestMail.
    static void RequestMail();
    static void RestartApp();
    static void SendCustomEvent(const CustomEvent& event);

    // These have no counterpart on Android.
    [[nodiscard]] static bool IsDeviceIsPad() { return false; }
    [[nodiscard]] static std::string GetiOSIDFV() { return {}; }
    [[nodiscard]] static std::string GetiOSADID() { return {}; }
    [[nodiscard]] static int GetDeviceOrientation() { return 0; }
    static void SetOrientation(int /*orientation*/) {}

    // What the activity's native methods do. The first may be called on any thread, the others on the main thread.
    static void OnRequestMail(std::string address);
    static void OnLowMemery();
    static void onWindowInteractive();
    static void onUUIDResponse(int kind, const std::string& body, int httpStatus);
};

// Whether this is the package that has its own Facebook application and tells the servers that it is for testing.
[[nodiscard]] bool IsTestPackage();
// Keeps the device storage files of the environments apart. Empty for production.
[[nodiscard]] std::string GetEnvironmentPrefix();
// The folder of the device storage file, which outlives a reinstallation.
[[nodiscard]] std::string GetDevicePath();
[[nodiscard]] std::string GetAppPath();
// "NULL" when the Java side knows none.
[[nodiscard]] std::string GetDeviceUUID();

}  // namespace Tavrin
