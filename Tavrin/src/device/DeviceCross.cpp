#include "Tavrin/device/DeviceCross.h"

#include "Brel2/Types/JsonValue.h"
#include "Tavrin/core/Baal.h"
#include "Tavrin/core/FindComp.h"
#include "Tavrin/device/DeviceUtility.h"
#include "Tavrin/device/Environment.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/OwnFile.h"
#include "platform/engine/Scheduler.h"
#include "platform/engine/graphics/SpriteFrameCache.h"
#include "platform/engine/graphics/TextureCache.h"
#include "platform/java/Java.h"
#include "platform/lua/Ref.h"

namespace Tavrin {
namespace {

template <typename Result = void, typename... Arguments>
Result Call(std::string_view method, const Arguments&... arguments) {
    return java::CallStatic<Result>(kAppActivity, method, arguments...);
}

std::string DeviceStorageFileName() {
    return GetEnvironmentPrefix() + "DeviceUniqueID.json";
}

}  // namespace

bool IsTestPackage() {
    return DeviceCross::GetPackageName() == "com.kav.QWZ";
}

std::string GetEnvironmentPrefix() {
    const auto environment = GetComp<Environment>();
    if (!environment) {
        return {};
    }
    if (environment->IsProgram() || environment->IsDelvelop()) {
        return "Develop_";
    }
    if (environment->IsIOSTesting() || environment->IsTesting()) {
        return "Test_";
    }
    return environment->IsCloudTesting() ? "Verify_" : "";
}

std::string GetDevicePath() {
    return Call<std::string>("GetDevicePath");
}

std::string GetAppPath() {
    return Call<std::string>("GetAppPath");
}

std::string GetDeviceUUID() {
    return Call<std::string>("GetDeviceUUID");
}

std::string DeviceCross::UUID::GetUUIDFromAppStorage() {
    return Call<std::string>("GetUUIDFromAppStorage");
}

std::string DeviceCross::UUID::GetUUIDFromDeviceStorage() {
    const std::string path = GetDevicePath() + DeviceStorageFileName();
    const std::string uuid = GetDeviceUUID();
    return morva::readOwnRecord(path, morva::kSmallRecordLimit).value_or(uuid == "NULL" ? "" : uuid);
}

void DeviceCross::UUID::SaveUUIDAppStorage(const std::string& installationId, const std::string& deviceId) {
    Call("SaveUUIDAppStorage", installationId, deviceId);
}

void DeviceCross::UUID::SaveUUIDDeviceStorage(const std::string& installationId, const std::string& lock) {
    Brel2::JsonValue record;
    record.SetString(DeviceUtility::KEY_DEVICE_UUID, installationId);
    record.SetString(DeviceUtility::KEY_DEVICE_LOCK, lock);
    Call("SaveUUIDDeviceStorage", DeviceStorageFileName(), record.ToString());
}

void DeviceCross::UUID::SaveGameDataJava(const std::string& key, const std::string& value) {
    Call("SAVE_GAME_DATA", key, value);
}

void DeviceCross::UUID::HttpRequestBindID(const std::string& body, unsigned oldDeviceId) {
    Call("HTTP_REQ_BIND_ID", body, static_cast<int>(oldDeviceId));
}

void DeviceCross::UUID::HttpRequestSessionToken(const std::string& installationId, const std::string& gameId) {
    Call("HTTP_REQ_SESSION_TOKEN", installationId, gameId);
}

void DeviceCross::UUID::HttpLostDeviceUniqueID(const std::string& query, unsigned oldDeviceId) {
    Call("HTTP_REQ_LOST_DEVICE_UNIQUE_ID", query, static_cast<int>(oldDeviceId));
}

std::string DeviceCross::UUID::GetIMEIFromDevice() {
    return Call<std::string>("GetIMEIromDevice");
}

std::string DeviceCross::UUID::GetMediaPath() {
    return Call<std::string>("getMediaPath");
}

std::string DeviceCross::UUID::GetAdvertisingId() {
    return Call<std::string>("GetAdvertisingId");
}

std::string DeviceCross::GetAPPName() {
    return Call<std::string>("GetAPPName");
}

std::string DeviceCross::GetVersion() {
    return Call<std::string>("getVersion");
}

std::string DeviceCross::GetPackageName() {
    return Call<std::string>("getPackageString");
}

std::string DeviceCross::GetMacAddress() {
    return Call<std::string>("getMacAddress");
}

std::string DeviceCross::GetOSVersion() {
    return Call<std::string>("getOSVersion");
}

std::string DeviceCross::GetDeviceModel() {
    return Call<std::string>("getDeviceModel");
}

std::string DeviceCross::GetDeviceLocale() {
    return Call<std::string>("GetDeviceLocale");
}

std::string DeviceCross::GetDeviceCountryCode() {
    return Call<std::string>("GetDeviceCountryCode");
}

bool DeviceCross::IsFolderPermission() {
    return Call<bool>("IS_FOLDER_PERMISSION");
}

bool DeviceCross::IsAskFolderPermission() {
    return Call<bool>("IS_ASK_FOLDER_PERMISSION");
}

bool DeviceCross::CheckAppIsInstalled(const std::string& packageName) {
    return Call<bool>("CheckAppIsInstalled", packageName);
}

void DeviceCross::LaunchApp(const std::string& first, const std::string& second, const std::string& third) {
    Call("LaunchApp", first, second, third);
}

bool DeviceCross::LaunchAppByUri(const std::string& uri) {
    return Call<bool>("LaunchAppByUri", uri);
}

bool DeviceCross::LaunchAppByUriWithBundleID(const std::string& uri, const std::string& bundleId) {
    return Call<bool>("LaunchAppByUriWithBundleID", uri, bundleId);
}

bool DeviceCross::MakePhoneCall(const std::string& number) {
    return Call<bool>("CALL_PHONENUM", number);
}

bool DeviceCross::CopyToClipboard(const std::string& text) {
    return Call<bool>("COPY_TO_CLIPBOARD", text);
}

std::string DeviceCross::GetClipboard() {
    return Call<std::string>("GetClipboard");
}

void DeviceCross::CustomerServiceUrl(const std::string& url) {
    Call("CUSTOMER_SERVICE_URL", url);
}

void DeviceCross::Share() {
    Call("Share");
}

void DeviceCross::RequestMail() {
    Call("RequestMail");
}

void DeviceCross::RestartApp() {
    Call("RESTART_APP");
}

void DeviceCross::SendCustomEvent(const CustomEvent& event) {
    Call("SEND_CUSTOM_EVENT", event.code, event.value, event.key, event.userUuid, event.frameworkVersion, event.locale,
         event.time, event.attributionId, event.step, event.clientType, static_cast<int>(event.accountId),
         event.loginType, int{event.isNewPlayer}, int{event.hasLoggedInBefore});
}

void DeviceCross::OnRequestMail(std::string address) {
    morva::performOnMainThread([address = std::move(address)] { lua::Global("OnRequestEmail")(address); });
}

void DeviceCross::OnLowMemery() {
    morva::SpriteFrameCache::getInstance().removeUnusedSpriteFrames();
    morva::TextureCache::getInstance().removeUnusedTextures();
    morva::FileUtils::getInstance()->purgeCachedEntries();
}

void DeviceCross::onWindowInteractive() {
    if (Baal::GetInstance()->GetModuleMgr()) {
        lua::Global("OnWindowChange")();
    }
}

void DeviceCross::onUUIDResponse(int kind, const std::string& body, int httpStatus) {
    DeviceUtility().OnUUIDResponseFromJava(static_cast<unsigned>(kind), body, static_cast<unsigned>(httpStatus));
}

}  // namespace Tavrin
