// The installation's identity. Before the framework runs, its requests go through the Java side; afterwards, through
// the HTTP queue.
#include <utility>

#include <boost/lexical_cast/try_lexical_convert.hpp>

#include "Brel2/Types/JsonValue.h"
#include "Kelmar/Sprintf.h"
#include "Tavrin/core/FindComp.h"
#include "Tavrin/device/DeviceUtility.h"
#include "Tavrin/device/Environment.h"
#include "Tavrin/device/FileManager.h"
#include "Tavrin/device/Uuid.h"
#include "Tavrin/http/ResourceManager.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"
#include "platform/engine/net/Url.h"

namespace Tavrin {
namespace {

using Brel2::JsonValue;
using Storage = DeviceCross::UUID;

constexpr std::chrono::milliseconds kPermissionPollInterval{100};
constexpr char kUserUuidMadeEvent[] = "70001";
constexpr char kSavedDeviceIdKey[] = "NEW_DEVICE_ID_KEY";
constexpr int kAndroidOsType = 2;
constexpr unsigned kFirstSuccessStatus = 200;
constexpr unsigned kLastSuccessStatus = 299;

std::string TextOf(const JsonValue& object, const std::string& name) {
    std::string text;
    object.QueryString(name, text);
    return text;
}

// The answer's "data"; empty for a refusal.
std::optional<JsonValue> IdentityIn(const std::string& body) {
    JsonValue answer;
    if (!answer.TryParse(body) || TextOf(answer, "status") != "success") {
        return std::nullopt;
    }
    JsonValue identity;
    answer.QueryValue("data", identity);
    return identity;
}

JsonValue DeviceInfo() {
    JsonValue info;
    info.SetString("MAC", DeviceCross::GetMacAddress());
    info.SetString("OS", "ANDROID");
    info.SetString("Model", DeviceCross::GetDeviceModel());
    return info;
}

std::string QueryField(const std::string& name, const std::string& value) {
    return value.empty() ? std::string() : '&' + name + '=' + morva::percentEncode(value);
}

bool HasSettings() {
    return GetComp<Environment>() != nullptr;
}

// The component gets the answer, because the asker may be a temporary.
void QueueIdentityRequest(HttpReqElement request) {
    request.m_callback = [](const morva::HttpResponse& response) {
        if (const auto device = GetComp<DeviceUtility>()) {
            device->OnUUIDResponse(response);
        }
    };
    QueueHttpRequest(std::move(request));
}

}  // namespace

void DeviceUtility::CreateUserUUID() {
    USER_UUID = MakeRandomUuid();
    while (!DeviceCross::IsAskFolderPermission()) {
        morva::Clock::sleepUntil(morva::Clock::steady() + kPermissionPollInterval, {});
    }
    CheckAllIdentifiers(0);
    SendCustomEvent(kUserUuidMadeEvent, "0", GD);
}

void DeviceUtility::RequestDeviceIDAndCB(std::function<void()> callback) {
    if (callback) {
        m_requestDeviceIDCB = std::move(callback);
    }
    CheckAllIdentifiers(0);
}

void DeviceUtility::OnRequsetDeviceIDCB() {
    if (const auto callback = std::exchange(m_requestDeviceIDCB, {})) {
        callback();
    }
}

// Takes over the record's lock, and answers its installation id; empty when there is no readable record.
std::optional<std::string> DeviceUtility::ReadDeviceRecord() {
    JsonValue record;
    if (!record.TryParse(Storage::GetUUIDFromDeviceStorage())) {
        return std::nullopt;
    }
    if (const std::string lock = TextOf(record, KEY_DEVICE_LOCK); !lock.empty()) {
        m_deviceLock = lock;
    }
    return TextOf(record, KEY_DEVICE_UUID);
}

void DeviceUtility::CheckAllIdentifiers(unsigned oldDeviceId) {
    std::string deviceStorageId;
    std::string appStorageId;
    std::string deviceId;
    m_deviceLock = "false";
    if (const auto stored = ReadDeviceRecord()) {
        m_deviceStorageId = deviceStorageId = *stored;
    }
    if (JsonValue record; record.TryParse(Storage::GetUUIDFromAppStorage())) {
        m_appStorageId = appStorageId = TextOf(record, KEY_APP_UUID);
        m_deviceId = deviceId = TextOf(record, KEY_DEVICE_ID);
    }

    if (!deviceStorageId.empty() && !appStorageId.empty() && !deviceId.empty()) {
        OnRequsetDeviceIDCB();
        RequestSessionToken(deviceStorageId);
    } else if (deviceStorageId.empty() && appStorageId.empty() && deviceId.empty()) {
        RequestBindID(oldDeviceId);
    } else {
        RequestLostDeviceUniqueID(deviceStorageId, appStorageId, deviceId, oldDeviceId);
    }
}

void DeviceUtility::RequestBindID(unsigned oldDeviceId) {
    int gameId = 0;
    if (!boost::conversion::try_lexical_convert(GD, gameId)) {
        morva::log("cannot bind the device: the game identifier \"%s\" is no number", GD.c_str());
        return OnFailed();
    }
    const std::string deviceStorageId = MakeRandomUuid();
    Storage::SaveUUIDDeviceStorage(deviceStorageId, m_deviceLock);

    JsonValue body;
    body.SetString("AppStorageInstallationID", MakeRandomUuid());
    body.SetString("DeviceStorageInstallationID", deviceStorageId);
    body.SetInt("OSType", kAndroidOsType);
    body.SetInt("GameID", gameId);
    if (oldDeviceId != 0) {
        body.SetUint("OldDeviceID", oldDeviceId);
    }
    body.SetValue("DeviceInfo", DeviceInfo());

    if (!HasSettings()) {
        return Storage::HttpRequestBindID(body.ToString(), oldDeviceId);
    }
    QueueIdentityRequest({
        .m_url = GetSettingTag(SettingXML::TAG_GUEST_BIND_ID_URL),
        .m_type = HttpReqElement::Type::Post,
        .m_headers = {"Content-Type: application/json; charset=utf-8"},
        .m_isRawBody = true,
        .m_postBody = body.ToString(),
    });
}

void DeviceUtility::RequestLostDeviceUniqueID(const std::string& deviceStorageId, const std::string& appStorageId,
                                              const std::string& deviceId, unsigned oldDeviceId) {
    const std::string query = "?game=" + morva::percentEncode(GD) +
                              QueryField("device-storage-installation", deviceStorageId) +
                              QueryField("app-storage-installation", appStorageId) + QueryField("device", deviceId) +
                              QueryField("old-device", oldDeviceId == 0 ? "" : std::to_string(oldDeviceId));
    if (!HasSettings()) {
        return Storage::HttpLostDeviceUniqueID(query, oldDeviceId);
    }
    QueueIdentityRequest({.m_url = GetSettingTag(SettingXML::TAG_GUEST_BIND_ID_URL) + query});
}

void DeviceUtility::RequestSessionToken(const std::string& deviceStorageId) {
    if (!HasSettings()) {
        return Storage::HttpRequestSessionToken(deviceStorageId, GD);
    }
    const std::string format = GetSettingTag(SettingXML::TAG_SESSION_TOKEN_URL);
    try {
        QueueIdentityRequest(
            {.m_url = Kelmar::Sprintf(format, morva::percentEncode(deviceStorageId), morva::percentEncode(GD))});
    } catch (const std::runtime_error&) {
        morva::log("cannot ask for a session token: \"%s\" is no format for two texts", format.c_str());
        OnFailed();
    }
}

void DeviceUtility::StoreIdentity(const JsonValue& identity) {
    ReadDeviceRecord();
    unsigned oldDeviceId = 0;
    identity.QueryUint("oldDeviceID", oldDeviceId);
    m_oldDeviceId = std::to_string(oldDeviceId);
    m_appStorageId = TextOf(identity, KEY_APP_UUID);
    m_deviceStorageId = TextOf(identity, KEY_DEVICE_UUID);
    Storage::SaveUUIDDeviceStorage(m_deviceStorageId, m_deviceLock);
    Storage::SaveUUIDAppStorage(m_appStorageId, TextOf(identity, KEY_DEVICE_ID));
}

void DeviceUtility::OnUUIDResponse(const morva::HttpResponse& response) {
    const auto identity = response.succeeded ? IdentityIn(response.body) : std::nullopt;
    if (!identity) {
        return OnFailed();
    }
    StoreIdentity(*identity);
    m_deviceId = TextOf(*identity, KEY_DEVICE_ID);
    if (!m_deviceId.empty()) {
        FileManager().SaveGameData(kSavedDeviceIdKey, m_deviceId);
    }
    OnRequsetDeviceIDCB();
    if (std::string token = TextOf(*identity, KEY_SESSION_TOKEN); !token.empty()) {
        m_sessionToken = std::move(token);
        DoRequestUserLC();
    }
}

void DeviceUtility::OnUUIDResponseFromJava(unsigned, const std::string& body, unsigned httpStatus) {
    const bool succeeded = httpStatus >= kFirstSuccessStatus && httpStatus <= kLastSuccessStatus;
    const auto identity = succeeded ? IdentityIn(body) : std::nullopt;
    if (!identity) {
        return OnFailed();
    }
    StoreIdentity(*identity);
    Storage::SaveGameDataJava(kSavedDeviceIdKey, TextOf(*identity, KEY_DEVICE_ID));
}

bool DeviceUtility::GetDeviceLockFromDeviceStorage() const {
    return m_deviceLock == "true";
}

void DeviceUtility::SetDeviceLock(bool isLocked) {
    m_deviceLock = isLocked ? "true" : "false";
    Storage::SaveUUIDDeviceStorage(m_deviceStorageId, m_deviceLock);
}

}  // namespace Tavrin
