#include "Tavrin/bridge/AppsFlyerCross.h"
#include "Tavrin/core/FindComp.h"
#include "Tavrin/device/DeviceUtility.h"
#include "platform/lua/Binding.h"

namespace Tavrin {
namespace {

lua::Ref GetAppsFlyerInfoForLua(const DeviceUtility&) {
    lua::Ref entries = lua::NewTable();
    for (const auto& [key, value] : AppsFlyerCross::GetAppsFlyerInfo()) {
        entries.Append(lua::NewTable().Set("attr", key).Set("val", value));
    }
    return entries;
}

}  // namespace

void DeviceUtility::RegisterLua() {
    lua::Table("Tavrin")
        .Function("GetDeviceUtiliy", &FindComp<DeviceUtility>)
        .Class<DeviceUtility>("DeviceUtility")
        .Method("GetVersion", &DeviceUtility::GetVersion)
        .Method("GetVersionCode", &DeviceUtility::GetVersionCode)
        .Method("IsAndroidOfficial", &DeviceUtility::IsAndroidOfficial)
        .Method("IsAndroid", &DeviceUtility::IsAndroid)
        .Method("IsiOS", &DeviceUtility::IsiOS)
        .Method("GetIOSDeviceType", &DeviceUtility::GetIOSDeviceType)
        .Method("GetiOSIDFV", &DeviceUtility::GetiOSIDFV)
        .Method("GetiOSADID", &DeviceUtility::GetiOSADID)
        .Method("GetPackageName", &DeviceUtility::GetPackageName)
        .Method("GetMacAddress", &DeviceUtility::GetMacAddress)
        .Method("GetUserClientType", &DeviceUtility::GetUserClientType)
        .Method("Share", &DeviceUtility::Share)
        .Method("CheckAppIsInstalled", &DeviceUtility::CheckAppIsInstalled)
        .Method("LaunchApp", &DeviceUtility::LaunchApp)
        .Method("LaunchAppByUri", &DeviceUtility::LaunchAppByUri)
        .Method("LaunchAppByUriWithBundleID", &DeviceUtility::LaunchAppByUriWithBundleID)
        .Method("GetOSVersion", &DeviceUtility::GetOSVersion)
        .Method("GetDeviceModel", &DeviceUtility::GetDeviceModel)
        .Method("GetDeviceId", &DeviceUtility::GetDeviceId)
        .Method("IsWindows", &DeviceUtility::IsWindows)
        .Method("GetNewDeviceId", &DeviceUtility::GetNewDeviceId)
        .Method("RequestMail", &DeviceUtility::RequestMail)
        .Method("GetDeviceLocale", &DeviceUtility::GetDeviceLocale)
        .Method("GetDeviceCountryCode", &DeviceUtility::GetDeviceCountryCode)
        .Method("GetIMEIFromDevice", &DeviceUtility::GetIMEIFromDevice)
        .Method("GetAdvertisingId", &DeviceUtility::GetAdvertisingId)
        .Method("GetMediaPath", &DeviceUtility::GetMediaPath)
        .Method("GetUUIDFromAppStorage", &DeviceUtility::GetUUIDFromAppStorage)
        .Method("GetUUIDFromDeviceStorage", &DeviceUtility::GetUUIDFromDeviceStorage)
        .Method("GetDeviceLockFromDeviceStorage", &DeviceUtility::GetDeviceLockFromDeviceStorage)
        .Method("SetDeviceLock", &DeviceUtility::SetDeviceLock)
        .Method("MakePhoneCall", &DeviceUtility::MakePhoneCall)
        .Method("CopyToClipboard", &DeviceUtility::CopyToClipboard)
        .Method("GetClipboard", &DeviceUtility::GetClipboard)
        .Method("CustomerServiceUrl", &DeviceUtility::CustomerServiceUrl)
        .Method("SetTavrinVersion", &DeviceUtility::SetTavrinVersion)
        .Method("GetUserUUID", &DeviceUtility::GetUserUUID)
        .Method("RestartApp", &DeviceUtility::RestartApp)
        .Method("GetAPPName", &DeviceUtility::GetAPPName)
        .Method("GetDeviceOrientation", &DeviceUtility::GetDeviceOrientation)
        .Method("GetAppsFlyerInfo", &GetAppsFlyerInfoForLua)
        .Method("SendCustomEvent", &DeviceUtility::SendCustomEvent)
        .Method("RequestBindID", &DeviceUtility::RequestBindID);
}

}  // namespace Tavrin
