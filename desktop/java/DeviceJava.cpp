/*
 * Plays the device for the app's activity: fixed facts, two folders of identity records, identity
 * requests over HTTP, a clipboard and a few services. Some answers are settled at registration,
 * while the handlers that read or change something work anew at each call. Identity requests give
 * their caller no result; the server's reply comes back through DeviceCross::onUUIDResponse with
 * the kind of request it belongs to. State between calls lives in the record files, in UserDefault
 * and in the shared clipboard text.
 */
#include "desktop/java/DeviceJava.h"

#include "Tavrin/device/DeviceCross.h"
#include "desktop/servers/IdentityService.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/OwnFile.h"
#include "platform/engine/UserDefault.h"
#include "platform/engine/net/HttpClient.h"
#include "platform/engine/net/Url.h"
#include "platform/json/ObjectBuilder.h"

namespace desktop {
namespace {

using Arguments = JavaStandIn::Arguments;
using Tavrin::kAppActivity;

constexpr char kGivesText[] = "()Ljava/lang/String;";
constexpr char kTakesText[] = "(Ljava/lang/String;)V";
constexpr char kTakesTwoTexts[] = "(Ljava/lang/String;Ljava/lang/String;)V";
constexpr char kTakesTextAndNumber[] = "(Ljava/lang/String;I)V";
constexpr char kJudgesText[] = "(Ljava/lang/String;)Z";
// SaveUUIDAppStorage writes this file and GetUUIDFromAppStorage reads it, both in the app folder.
constexpr char kAppRecord[] = "identity.json";

// The order matters: onUUIDResponse receives the value as a number, so Bind is 0, SessionToken 1
// and Recovery 2.
enum class IdentityRequest { Bind, SessionToken, Recovery };

// The folder must end in a slash, since the name is appended to it as it is. When the folder
// cannot be made, nothing is written.
void SaveRecord(const std::string& folder, const std::string& name, const std::string& text) {
    morva::FileUtils& files = *morva::FileUtils::getInstance();
    if (files.createDirectory(folder)) {
        files.writeFile(folder + name, text);
    }
}

void DefineFacts(JavaStandIn& java) {
    // Every method here takes nothing and gives a text, so one signature serves the whole table. A
    // fact of another type needs its own Answer, as the two permissions below have. The UUID is
    // the four letters NULL, not an empty text.
    constexpr std::pair<const char*, const char*> kFacts[] = {
        {"GetAPPName", "Pelmora"},
        {"getVersion", "1.0.0"},
        {"getPackageString", "com.halvo.pelmora"},
        {"getMacAddress", "02:00:00:00:00:00"},
        {"getOSVersion", "13"},
        {"getDeviceModel", "Desktop"},
        {"GetDeviceLocale", "en"},
        {"GetDeviceCountryCode", "US"},
        {"GetDeviceUUID", "NULL"},
        {"GetIMEIromDevice", ""},
        {"GetAdvertisingId", "00000000-0000-0000-0000-000000000000"},
    };
    for (const auto& [method, answer] : kFacts) {
        java.Answer({kAppActivity, method, kGivesText}, std::string(answer));
    }
    java.Answer({kAppActivity, "IS_FOLDER_PERMISSION", "()Z"}, true);
    java.Answer({kAppActivity, "IS_ASK_FOLDER_PERMISSION", "()Z"}, true);
}

void DefineStorage(JavaStandIn& java) {
    // Read once, at registration: the handlers keep copies of the folders made from it, so a
    // writable path set later would not reach them.
    const std::string writable = morva::FileUtils::getInstance()->getWritablePath();
    const std::string deviceFolder = writable + "device/";
    const std::string appFolder = writable + "app/";
    java.Answer({kAppActivity, "GetDevicePath", kGivesText}, deviceFolder);
    java.Answer({kAppActivity, "GetAppPath", kGivesText}, appFolder);
    java.Answer({kAppActivity, "getMediaPath", kGivesText}, writable + "media/");

    // Reads the file at each call, so a record saved earlier in the same run is found. When there
    // is no record to give, the answer is an empty text.
    java.Define({kAppActivity, "GetUUIDFromAppStorage", kGivesText}, [appFolder](Arguments) {
        return morva::readOwnRecord(appFolder + kAppRecord, morva::kSmallRecordLimit).value_or("");
    });
    // The two texts become the fields of one JSON object: "a" and "b" are stored as
    // appStorageInstallationID "a" and deviceID "b".
    java.DefineAction({kAppActivity, "SaveUUIDAppStorage", kTakesTwoTexts}, [appFolder](Arguments arguments) {
        json::ObjectBuilder record;
        record.Add("appStorageInstallationID", TextArgument(arguments, 0)).Add("deviceID", TextArgument(arguments, 1));
        SaveRecord(appFolder, kAppRecord, json::Write(record));
    });
    // Unlike in the app's storage, the first text is the file's name and the second its whole
    // content, written unchanged.
    java.DefineAction({kAppActivity, "SaveUUIDDeviceStorage", kTakesTwoTexts}, [deviceFolder](Arguments arguments) {
        SaveRecord(deviceFolder, TextArgument(arguments, 0), TextArgument(arguments, 1));
    });
    java.DefineAction({kAppActivity, "SAVE_GAME_DATA", kTakesTwoTexts}, [](Arguments arguments) {
        morva::UserDefault::getInstance()->setStringForKey(TextArgument(arguments, 0), TextArgument(arguments, 1));
    });
}

// Only Bind is a POST with a body and a content type. The other two are GETs that carry all they
// have to say in the URL, so they leave `body` empty.
void SendIdentityRequest(IdentityRequest kind, const std::string& url, const std::string& body = {}) {
    const auto request = std::make_shared<morva::HttpRequest>();
    request->type = kind == IdentityRequest::Bind ? morva::HttpRequest::Type::Post : morva::HttpRequest::Type::Get;
    request->url = url;
    if (kind == IdentityRequest::Bind) {
        request->headers = {"Content-Type: application/json; charset=utf-8"};
    }
    request->body = body;
    // Captures the kind by value, because the response arrives after this function has returned.
    // The body and status are passed on whatever the status is, so judging a failure is left to
    // the receiver.
    request->onResponse = [kind](const morva::HttpResponse& response) {
        Tavrin::DeviceCross::onUUIDResponse(static_cast<int>(kind), response.body, response.status);
    };
    morva::HttpClient::getInstance()->send(request);
}

void DefineIdentityRequests(JavaStandIn& java, const std::string& serverUrl) {
    // The signature has a number after the text because the caller looks the method up with it,
    // but only the text, which is the JSON body, is used.
    java.DefineAction({kAppActivity, "HTTP_REQ_BIND_ID", kTakesTextAndNumber}, [serverUrl](Arguments arguments) {
        SendIdentityRequest(IdentityRequest::Bind, serverUrl + kBindPath, TextArgument(arguments, 0));
    });
    java.DefineAction(
        {kAppActivity, "HTTP_REQ_LOST_DEVICE_UNIQUE_ID", kTakesTextAndNumber}, [serverUrl](Arguments arguments) {
            SendIdentityRequest(IdentityRequest::Recovery, serverUrl + kBindPath + TextArgument(arguments, 0));
        });
    java.DefineAction({kAppActivity, "HTTP_REQ_SESSION_TOKEN", kTakesTwoTexts}, [serverUrl](Arguments arguments) {
        // For the texts "ab" and "7" the query is "?device-storage-installation=ab&game=7".
        // Encoding keeps an "&" or "=" within a text from being read as part of the query's
        // structure.
        const std::string query = "?device-storage-installation=" + morva::percentEncode(TextArgument(arguments, 0)) +
                                  "&game=" + morva::percentEncode(TextArgument(arguments, 1));
        SendIdentityRequest(IdentityRequest::SessionToken, serverUrl + kSessionTokenPath + query);
    });
}

// The clipboard is the app's own. Main thread only.
void DefineClipboard(JavaStandIn& java) {
    // Shared by the two handlers below, and empty until the first copy. It has no lock, hence the
    // rule about the thread.
    const auto clipboard = std::make_shared<std::string>();
    java.Define({kAppActivity, "GetClipboard", kGivesText}, [clipboard](Arguments) { return *clipboard; });
    java.Define({kAppActivity, "COPY_TO_CLIPBOARD", kJudgesText}, [clipboard](Arguments arguments) {
        *clipboard = TextArgument(arguments, 0);
        return true;
    });
}

void DefineServices(JavaStandIn& java) {
    // False says that no other app is installed and that nothing was launched or dialled.
    for (const char* method : {"CheckAppIsInstalled", "LaunchAppByUri", "CALL_PHONENUM"}) {
        java.Answer({kAppActivity, method, kJudgesText}, false);
    }
    java.Answer({kAppActivity, "LaunchAppByUriWithBundleID", "(Ljava/lang/String;Ljava/lang/String;)Z"}, false);
    java.DefineAction({kAppActivity, "LaunchApp", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"},
                      [](Arguments arguments) { morva::log("open app: %s", TextArgument(arguments, 0).c_str()); });
    java.DefineAction({kAppActivity, "CUSTOMER_SERVICE_URL", kTakesText}, [](Arguments arguments) {
        morva::log("customer service: %s", TextArgument(arguments, 0).c_str());
    });
    java.DefineAction({kAppActivity, "Share", "()V"}, [](Arguments) { morva::log("share the app"); });
    java.DefineAction({kAppActivity, "RESTART_APP", "()V"},
                      [](Arguments) { morva::log("the app asks to be started again"); });
    // Delivers the address from within the call itself, so the receiver runs before RequestMail
    // returns.
    java.DefineAction({kAppActivity, "RequestMail", "()V"},
                      [](Arguments) { Tavrin::DeviceCross::OnRequestMail("player@example.com"); });
    // Eight texts and six numbers, in that order. The event is accepted and goes nowhere.
    java.Answer({kAppActivity, "SEND_CUSTOM_EVENT",
                 "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;"
                 "Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;IIIIII)V"});
}

}  // namespace

void DefineDevice(JavaStandIn& java, const std::string& serverUrl) {
    DefineFacts(java);
    DefineStorage(java);
    DefineIdentityRequests(java, serverUrl);
    DefineClipboard(java);
    DefineServices(java);
}

}  // namespace desktop
