#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "Tavrin/core/Component.h"
#include "Tavrin/device/DeviceCross.h"
#include "platform/engine/net/HttpClient.h"
#include "platform/json/Json.h"

namespace Brel2 {
class JsonValue;
}

namespace Tavrin {

inline constexpr char kLaunchSettingsFile[] = "TavrinLua/ps.file";

// The launch settings file as the search paths find it, with this process's own values over its members; nullopt when
// it is no JSON.
[[nodiscard]] std::optional<json::Document> ReadLaunchSettings();
// Text members that stand over the launch settings file's in this process. They belong to the process, not to the
// folder: the desktop host gives its stand-in content server's address so, whose port is its own.
void SetProcessLaunchSettings(std::map<std::string, std::string> values);

// The installation's identity towards the servers, the guest login code, analytics events and the device's services.
// A temporary object serves for whatever needs no identity, even before the framework starts. Main thread only.
class DeviceUtility final : public IComp, public ILuaBridge {
public:
    static constexpr int kId = CompId::DeviceUtility;

    static constexpr char KEY_DEVICE_ID[] = "deviceID";
    static constexpr char KEY_DEVICE_LOCK[] = "deviceLock";
    static constexpr char KEY_DEVICE_UUID[] = "deviceStorageInstallationID";
    static constexpr char KEY_APP_UUID[] = "appStorageInstallationID";
    static constexpr char KEY_SESSION_TOKEN[] = "sessionToken";

    static constexpr char OS_ANDROID[] = "Android";
    static constexpr char OS_IOS[] = "IOS";
    static constexpr char OS_WINDOWS[] = "Windows";
    static constexpr char OS_UNKNOW[] = "UNKNOW";
    static constexpr char DEV_UNKNOW[] = "DevUnknow";
    static constexpr char DEV_IPHONE[] = "iPhone";
    static constexpr char DEV_IPAD[] = "iPad";

    // The game's identifier and its codes per platform. Every constructor refreshes them from the launch settings.
    static inline std::string GD = "1019";
    static inline std::string DOST_IOS = "21019";
    static inline std::string DOST_ANDROID = "22019";

    DeviceUtility() { SetAPPInfo(); }

    // ---- Identity ----

    // The launch step. It blocks until the Java side has asked for the storage permission.
    void CreateUserUUID();
    // Of this run of the process.
    [[nodiscard]] std::string GetUserUUID() const { return USER_UUID; }

    // Asks for a binding, a recovery or a session token, by what the two stored records hold. 0 is no old device.
    void CheckAllIdentifiers(unsigned oldDeviceId);
    void RequestDeviceID() { CheckAllIdentifiers(0); }
    // The callback runs once, when the identifiers are settled.
    void RequestDeviceIDAndCB(std::function<void()> callback);
    static void OnRequsetDeviceIDCB();

    void RequestBindID(unsigned oldDeviceId);
    void RequestLostDeviceUniqueID(const std::string& deviceStorageId, const std::string& appStorageId,
                                   const std::string& deviceId, unsigned oldDeviceId);
    void RequestSessionToken(const std::string& deviceStorageId);
    void ClearSessionToken() { m_sessionToken.clear(); }

    void OnUUIDResponse(const morva::HttpResponse& response);
    void OnUUIDResponseFromJava(unsigned kind, const std::string& body, unsigned httpStatus);
    void OnUUIDResponseFromIOS(unsigned /*kind*/, const std::string& /*body*/, unsigned /*httpStatus*/) {}
    void OnFailed() { m_isLoginCodeAnswered = false; }

    // These two are the id that the server assigned.
    [[nodiscard]] std::string GetUUIDFromDevice() const { return m_deviceId; }
    [[nodiscard]] std::string GetNewDeviceId() const { return m_deviceId; }
    // The installation's earlier, numeric id.
    [[nodiscard]] std::string GetDeviceId() const { return m_oldDeviceId; }
    [[nodiscard]] std::string GetUUIDFromAppStorage() const { return m_appStorageId; }
    [[nodiscard]] std::string GetUUIDFromDeviceStorage() const { return m_deviceStorageId; }
    [[nodiscard]] bool GetDeviceLockFromDeviceStorage() const;
    void SetDeviceLock(bool isLocked);

    // ---- The guest login code ----

    void RequestUserLC();
    void DoRequestUserLC();
    // False until the last request has been answered. The code is empty after a failure.
    bool GetUserLC(std::string& code) const;

    // ---- The app ----

    static void SetAPPInfo();
    // An event with everything but its own code, value, key and step.
    [[nodiscard]] CustomEvent GetEventContext() const;
    void SendCustomEvent(const std::string& code, const std::string& value, const std::string& key) const;

    [[nodiscard]] std::string GetAPPName() const { return DeviceCross::GetAPPName(); }
    [[nodiscard]] std::string GetPackageName() const { return DeviceCross::GetPackageName(); }
    [[nodiscard]] std::string GetVersion() const { return DeviceCross::GetVersion(); }
    // 1002003 for "1.2.3"; 0 for what is no such version.
    [[nodiscard]] int GetVersionCode() const;
    [[nodiscard]] int GetUserClientType(bool unused = false) const;
    [[nodiscard]] bool IsAndroidOfficial() const { return false; }
    [[nodiscard]] std::string GetTavrinVersion() const { return TAVRIN_VERSION; }
    // An empty text is ignored.
    void SetTavrinVersion(const std::string& version) const;

    // ---- The device ----

    [[nodiscard]] std::string GetOS() const { return OS_ANDROID; }
    [[nodiscard]] bool IsAndroid() const { return GetOS() == OS_ANDROID; }
    [[nodiscard]] bool IsiOS() const { return GetOS() == OS_IOS; }
    [[nodiscard]] bool IsWindows() const { return GetOS() == OS_WINDOWS; }
    [[nodiscard]] std::string GetIOSDeviceType() const { return DEV_UNKNOW; }
    [[nodiscard]] std::string GetiOSIDFV() const { return DeviceCross::GetiOSIDFV(); }
    [[nodiscard]] std::string GetiOSADID() const { return DeviceCross::GetiOSADID(); }
    [[nodiscard]] std::string GetMacAddress() const { return DeviceCross::GetMacAddress(); }
    [[nodiscard]] std::string GetOSVersion() const { return DeviceCross::GetOSVersion(); }
    [[nodiscard]] std::string GetDeviceModel() const { return DeviceCross::GetDeviceModel(); }
    [[nodiscard]] std::string GetDeviceLocale() const { return DeviceCross::GetDeviceLocale(); }
    [[nodiscard]] std::string GetDeviceCountryCode() const { return DeviceCross::GetDeviceCountryCode(); }
    [[nodiscard]] std::string GetIMEIFromDevice() const { return DeviceCross::UUID::GetIMEIFromDevice(); }
    [[nodiscard]] std::string GetAdvertisingId() const { return DeviceCross::UUID::GetAdvertisingId(); }
    [[nodiscard]] std::string GetMediaPath() const { return DeviceCross::UUID::GetMediaPath(); }
    [[nodiscard]] std::string GetClipboard() const { return DeviceCross::GetClipboard(); }

    // These three ignore an empty text.
    bool CopyToClipboard(const std::string& text) const;
    bool MakePhoneCall(const std::string& number) const;
    void CustomerServiceUrl(const std::string& url) const;

    void Share() const { DeviceCross::Share(); }
    void RequestMail() const { DeviceCross::RequestMail(); }
    void RestartApp() const { DeviceCross::RestartApp(); }
    [[nodiscard]] bool CheckAppIsInstalled(const std::string& packageName) const;
    void LaunchApp(const std::string& first, const std::string& second, const std::string& third) const;
    bool LaunchAppByUri(const std::string& uri) const { return DeviceCross::LaunchAppByUri(uri); }
    bool LaunchAppByUriWithBundleID(const std::string& uri, const std::string& bundleId) const;

    // ---- Orientation, in morva::Application's numbers ----

    [[nodiscard]] int GetDeviceOrientation() const;
    static void SetOrientation(int orientation);
    // Turns to the layout that the scripts name for the scene.
    void setTurnRotation(int sceneId);
    // The first request is only noted.
    void TurnRotation(int layout);

    bool IsReadyToStart() override;
    void OnStart() override;
    void OnEntry() override {}
    void OnStop() override {}
    void RegisterLua() override;

private:
    static constexpr int kNoLayout = -1;

    std::optional<std::string> ReadDeviceRecord();
    void StoreIdentity(const Brel2::JsonValue& identity);
    void OnUserLCResponse(const morva::HttpResponse& response);
    void ApplyUserLCAnswer(const Brel2::JsonValue& answer);

    static inline std::string USER_UUID;
    static inline std::string TAVRIN_VERSION = "0";
    static inline std::function<void()> m_requestDeviceIDCB;

    // The token and the code are never stored or logged.
    std::string m_sessionToken;
    bool m_isLoginCodeWanted = false;
    bool m_isLoginCodeAnswered = false;
    std::string m_loginCode;

    std::string m_deviceId;
    std::string m_oldDeviceId;
    std::string m_deviceLock;
    std::string m_appStorageId;
    std::string m_deviceStorageId;
    int m_lastLayout = kNoLayout;
};

// Now, as analytics events have it: whole seconds since 1970 UTC.
[[nodiscard]] std::string GetEventTime();

// Sends an analytics event under the game's identifier, through a temporary device utility.
void SendGameEvent(const std::string& code, const std::string& value = {});

}  // namespace Tavrin
