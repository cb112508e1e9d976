#include "desktop/servers/IdentityService.h"

#include "Kelmar/TextEncoding.h"
#include "Tavrin/device/SettingXML.h"
#include "desktop/servers/platform/PlatformServers.h"
#include "platform/json/ObjectBuilder.h"

namespace desktop {
namespace {

using json::ObjectBuilder;
using Request = HttpServer::Request;
using Response = HttpServer::Response;

// Each of these, followed by the device-storage id, is another id of the installation.
constexpr char kAppPrefix[] = "app-";
constexpr char kDevicePrefix[] = "device-";
constexpr char kTokenPrefix[] = "session-";

constexpr char kInstallationField[] = "device-storage-installation";
constexpr int kTokenExpired = 2012;

Response Reply(const json::Value& body) {
    return {.body = json::Write(body), .headers = {{"Content-Type", "application/json"}}};
}

// Empty when the id is not of that kind.
std::string InstallationOf(const std::string& id, std::string_view prefix) {
    return id.starts_with(prefix) ? id.substr(prefix.size()) : std::string();
}

// Its ids are the reply's texts, so one that is no UTF-8 is none.
Response Identify(const std::string& installation, std::int64_t oldDeviceId = 0) {
    if (installation.empty() || !Kelmar::TryWidenString(installation)) {
        return Reply(ObjectBuilder().Add("status", "error").Add("message", "unknown installation"));
    }
    ObjectBuilder identity;
    identity.Add("deviceID", kDevicePrefix + installation)
        .Add("appStorageInstallationID", kAppPrefix + installation)
        .Add("deviceStorageInstallationID", installation)
        .Add("sessionToken", kTokenPrefix + installation)
        .Add("oldDeviceID", oldDeviceId);
    return Reply(ObjectBuilder().Add("status", "success").Add("data", identity));
}

Response Bind(const Request& request) {
    const json::Document body = json::Parse(request.body).value_or(json::Document());
    return Identify(json::TextOr(body, "DeviceStorageInstallationID", ""), json::Int64Or(body, "OldDeviceID", 0));
}

Response Recover(const Request& request) {
    const std::string installation = request.Field(kInstallationField);
    return Identify(installation.empty() ? InstallationOf(request.Field("device"), kDevicePrefix) : installation);
}

Response IssueLoginCode(const Request& request) {
    const json::Document body = json::Parse(request.body).value_or(json::Document());
    const std::string installation = InstallationOf(json::TextOr(body, "S_TOKEN", ""), kTokenPrefix);
    if (installation.empty() || !Kelmar::TryWidenString(installation)) {
        return Reply(ObjectBuilder().Add("WI", "Failed").Add("ErrorCode", kTokenExpired));
    }
    return Reply(ObjectBuilder().Add("WI", "Succeed").Add("RD", Accounts::LoginCode(PlatformServers::kGuest)));
}

}  // namespace

void ServeIdentity(HttpServer& server, ClientSettings& settings) {
    server.Route(kBindPath,
                 [](const Request& request) { return (request.method == "POST" ? Bind : Recover)(request); });
    server.Route(kSessionTokenPath, [](const Request& request) { return Identify(request.Field(kInstallationField)); });
    server.Route(kLoginCodePath, IssueLoginCode);

    using Tavrin::SettingXML;
    settings.Supply(SettingXML::TAG_GUEST_BIND_ID_URL, server.Url(kBindPath));
    settings.Supply(SettingXML::TAG_SESSION_TOKEN_URL,
                    server.Url(kSessionTokenPath) + '?' + kInstallationField + "=%s&game=%s");
    settings.Supply(SettingXML::TAG_GUEST_LC_RUL, server.Url(kLoginCodePath));
}

}  // namespace desktop
