/*
 * Tests how an installation gets its identity: two records in the writable folder, one for the
 * device and one for the app, decide which request a check sends. With neither it binds, with one
 * it asks with what is left, and with both it asks for a session token. The token is then needed
 * to ask for the login code. The tests let the queue of requests run dry before they look at the
 * recorded targets, the records and the events.
 */
#include <filesystem>

#include <gmock/gmock.h>

#include "Tavrin/device/DeviceUtility.h"
#include "Tavrin/device/FileManager.h"
#include "desktop/servers/IdentityService.h"
#include "platform/engine/Clock.h"
#include "platform/engine/OwnFile.h"
#include "platform/json/Json.h"
#include "tests/support/FrameworkTest.h"

namespace Tavrin {
namespace {

using desktop::kBindPath;
using desktop::kLoginCodePath;
using desktop::kSessionTokenPath;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;
using testing::StartsWith;

constexpr char kDeviceRecord[] = "device/DeviceUniqueID.json";
constexpr char kAppRecord[] = "app/identity.json";

// The code that the test's own platform server gives its guest account, so tests can compare with
// it without a literal.
std::string GuestCode() {
    return desktop::Accounts::LoginCode(desktop::PlatformServers::kGuest);
}

class IdentityTest : public test::FrameworkTest {
protected:
    static DeviceUtility& Device() { return Comp<DeviceUtility>(); }

    // Method and target of the recorded requests in order, for example "GET
    // /identity/session?...", so one comparison covers both the number of requests and their
    // sequence.
    std::vector<std::string> Targets() {
        std::vector<std::string> targets;
        for (const auto& request : Http().Requests()) {
            targets.push_back(request.method + ' ' + request.target);
        }
        return targets;
    }

    // Empty while the request is unanswered.
    static std::optional<std::string> AskForLoginCode() {
        // An empty string and an empty optional differ here: the first is an answer that gave no
        // code, the second means that GetUserLC has nothing to report yet.
        Device().RequestUserLC();
        DrainHttpQueue();
        std::string code;
        return Device().GetUserLC(code) ? std::optional(code) : std::nullopt;
    }
};

TEST_F(IdentityTest, ANewInstallationBindsAndItsNextLaunchOnlyAsksForAToken) {
    InitializeFramework();
    StepFrames();
    const std::string id =
        json::TextOr(*json::Parse(WritableFolder().Read(kDeviceRecord)), "deviceStorageInstallationID", "");
    // The pattern is that of a random UUID: the third group starts with the version digit 4 and
    // the fourth with 8, 9, a or b.
    EXPECT_THAT(id, testing::MatchesRegex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"));
    // The device record is written before the server answers. The app record has to wait for the
    // answer, which has not been handled yet.
    EXPECT_FALSE(WritableFolder().Has(kAppRecord));

    DrainHttpQueue();
    ASSERT_THAT(Targets(), ElementsAre("POST /identity/installation"));
    const auto bind = Http().Requests()[0];
    EXPECT_EQ(bind.headers.at("content-type"), "application/json; charset=utf-8");
    EXPECT_THAT(bind.body,
                testing::EndsWith(R"(","DeviceInfo":{"MAC":"02:00:00:00:00:00","Model":"Desktop","OS":"ANDROID"},)"
                                  R"("DeviceStorageInstallationID":")" +
                                  id +
                                  R"(","GameID":1019,"OSType":2})"
                                  "\n"));
    // The lock is stored as the text "false", not as a JSON boolean.
    EXPECT_EQ(WritableFolder().Read(kDeviceRecord),
              R"({"deviceLock":"false","deviceStorageInstallationID":")" + id + "\"}\n");
    EXPECT_EQ(Device().GetNewDeviceId(), "device-" + id);
    EXPECT_EQ(Device().GetUUIDFromAppStorage(), "app-" + id);
    EXPECT_EQ(FileManager().LoadGameData("NEW_DEVICE_ID_KEY"), "device-" + id);

    // The records stay on disk over the stop, and the recorded requests are cleared, so the list
    // below holds just what the second launch sends.
    StopFramework();
    Http().ClearRequests();
    StartFramework();
    EXPECT_THAT(Targets(), ElementsAre("GET /identity/session?device-storage-installation=" + id + "&game=1019"));
}

TEST_F(IdentityTest, TheLaunchStepWaitsForThePermissionAndGoesThroughTheJavaSide) {
    int questions = 0;
    // The first question is answered with false and the second with true, so a count of two shows
    // that the call asks again until it may go on.
    Java().Define({kAppActivity, "IS_ASK_FOLDER_PERMISSION", "()Z"}, [&](auto) { return ++questions == 2; });
    morva::Clock::thaw();
    DeviceUtility().CreateUserUUID();
    EXPECT_EQ(questions, 2);
    EXPECT_THAT(DeviceUtility().GetUserUUID(), SizeIs(36));
    EXPECT_THAT(EventValues("70001"), ElementsAre("0"));
    ASSERT_TRUE(StepWhileWaiting([&] { return WritableFolder().Has(kAppRecord); }));
    EXPECT_THAT(FileManager().LoadGameData("NEW_DEVICE_ID_KEY"), StartsWith("device-"));
    ASSERT_THAT(Http().RequestsTo(kBindPath), SizeIs(1));
    EXPECT_EQ(Http().RequestsTo(kBindPath)[0].headers.at("content-type"), "application/json; charset=utf-8");

    // The first call finds both records and asks for a session token. The second runs without the
    // app record and takes the way for a lost identity.
    DeviceUtility().RequestDeviceID();
    std::filesystem::remove(WritableFolder().Path(kAppRecord));
    DeviceUtility().RequestDeviceID();
    // The binding and the two checks save game data once each, which makes three calls.
    ASSERT_TRUE(StepWhileWaiting([&] { return Java().CallsTo("SAVE_GAME_DATA").size() == 3; }));
    for (const char* method : {"HTTP_REQ_BIND_ID", "HTTP_REQ_SESSION_TOKEN", "HTTP_REQ_LOST_DEVICE_UNIQUE_ID"}) {
        EXPECT_THAT(Java().CallsTo(method), SizeIs(1)) << method;
    }
}

TEST_F(IdentityTest, WhatIsLeftOfTheRecordsIsSentEscaped) {
    struct Case {
        std::string deviceRecord, appRecord, target;
    };
    const std::string device = R"({"deviceStorageInstallationID":"a&b c"})";
    const std::string app = R"({"appStorageInstallationID":"x#y","deviceID":17})";
    // An empty or broken record counts as missing. With one record left, its values and the old
    // device number 7 are sent; with both, a token is asked for and the 7 is left out. Values are
    // escaped, so "a&b c" becomes a%26b%20c, and the numeric deviceID 17 is sent like text.
    const Case cases[] = {
        {device, "", "/identity/installation?game=1019&device-storage-installation=a%26b%20c&old-device=7"},
        {"{broken", app, "/identity/installation?game=1019&app-storage-installation=x%23y&device=17&old-device=7"},
        {device, app, "/identity/session?device-storage-installation=a%26b%20c&game=1019"},
    };
    StartFramework();
    for (const Case& each : cases) {
        WritableFolder().Write(kDeviceRecord, each.deviceRecord);
        WritableFolder().Write(kAppRecord, each.appRecord);
        Http().ClearRequests();
        Device().CheckAllIdentifiers(7);
        DrainHttpQueue();
        EXPECT_THAT(Targets(), ElementsAre("GET " + each.target));
    }
}

// A record past its limit is set aside whole, not held, and the check goes on as if it were missing.
TEST_F(IdentityTest, ARecordPastItsLimitIsSetAsideAndTheCheckGoesOn) {
    struct Case {
        const char* record;
        std::string target;
    };
    const std::string device = R"({"deviceStorageInstallationID":"d1"})";
    const std::string app = R"({"appStorageInstallationID":"a1","deviceID":"v1"})";
    // The record named in a case is the one made too long, so the target holds the values of the
    // other one alone.
    const Case cases[] = {
        {kDeviceRecord, "/identity/installation?game=1019&app-storage-installation=a1&device=v1"},
        {kAppRecord, "/identity/installation?game=1019&device-storage-installation=d1"},
    };
    StartFramework();
    for (const Case& each : cases) {
        // Both records are written afresh, because the round before moved one of them aside.
        WritableFolder().Write(kDeviceRecord, device);
        WritableFolder().Write(kAppRecord, app);
        // Still a record that parses, so that only its size tells it apart.
        const std::string padded = WritableFolder().Read(each.record) + std::string(morva::kSmallRecordLimit, ' ');
        WritableFolder().Write(each.record, padded);
        Http().ClearRequests();
        // An old device number of 0 adds no old-device parameter, unlike the 7 in the test above.
        Device().CheckAllIdentifiers(0);
        DrainHttpQueue();
        EXPECT_THAT(Targets(), ElementsAre("GET " + each.target)) << each.record;
        EXPECT_TRUE(WritableFolder().Read(std::string(each.record) + ".damaged") == padded) << each.record;
        std::filesystem::remove(WritableFolder().Path(std::string(each.record) + ".damaged"));
    }
}

TEST_F(IdentityTest, ARefusalStoresNothingAndLeavesTheCallbackForTheNextSuccess) {
    StartFramework();
    // With both records the check would ask for a token. Removing this one sends it to the bind
    // path, where the refusals are waiting.
    std::filesystem::remove(WritableFolder().Path(kAppRecord));
    int calls = 0;
    // The first refusal carries a deviceID, but its status is error, so the id must not be stored.
    // The second is no JSON at all.
    for (const char* refusal : {R"({"status":"error","data":{"deviceID":"x"}})", "<html>"}) {
        Http().AnswerOnce(kBindPath, {.body = refusal});
        Device().RequestDeviceIDAndCB([&] { ++calls; });
        DrainHttpQueue();
    }
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(WritableFolder().Has(kAppRecord));

    for (int check = 0; check < 2; ++check) {
        // An empty callback does not displace the one still waiting. The first success calls that
        // one and lets it go, so the count is still 1 after the second.
        Device().RequestDeviceIDAndCB({});
        DrainHttpQueue();
        EXPECT_EQ(calls, 1);
    }
}

TEST_F(IdentityTest, TheLockOutlivesACheckAndARebinding) {
    StartFramework();
    Run("device = Tavrin.GetDeviceUtiliy() device:SetDeviceLock(true)");
    // This check and the rebinding below both handle the device record after the lock was set, and
    // neither may reset it.
    Device().RequestDeviceID();
    Run("device:RequestBindID(7)");
    DrainHttpQueue();
    EXPECT_EQ(Show("device:GetDeviceLockFromDeviceStorage(), device:GetDeviceId()"), "true 7");
}

TEST_F(IdentityTest, ABadTokenAddressSendsNothing) {
    StartFramework();
    Http().ClearRequests();
    // One address is empty, one has a single placeholder, and one has two followed by a stray
    // percent sign.
    for (const std::string& format : {std::string(), Http().Url("/%s"), Http().Url("/%s/%s/%")}) {
        SetSetting("sessionTokenUrl", format);
        // The launch has already fetched a token. Unless it is cleared, the login code could be
        // asked for without using the bad address.
        Device().ClearSessionToken();
        EXPECT_EQ(AskForLoginCode(), std::nullopt);
    }
    EXPECT_THAT(Targets(), IsEmpty());
}

TEST_F(IdentityTest, TheLoginCodeIsAskedForWithTheTokenAndNeverReported) {
    StartFramework();
    EXPECT_THAT(Http().RequestsTo(kLoginCodePath), IsEmpty());
    const std::string id = Device().GetUUIDFromDeviceStorage();
    EXPECT_EQ(AskForLoginCode(), GuestCode());
    EXPECT_EQ(Http().RequestsTo(kLoginCodePath).at(0).body,
              R"({"S_TOKEN":"session-)" + id +
                  R"(","ad":22019,"av":"1.0.0","dip":"192.168.0.1","dl":"zh-TW",)"
                  R"("dost":"Android","dosv":"13","dtz":"-8","gn":0,"sn":1})"
                  "\n");

    // Without a token the request for the code has to fetch one first. The events show the
    // difference: the first request went out directly, the second by way of RequestDeviceID.
    Device().ClearSessionToken();
    EXPECT_EQ(AskForLoginCode(), GuestCode());
    EXPECT_THAT(EventValues("90020"), ElementsAre("DoRequestUserLC", "RequestDeviceID"));
    EXPECT_THAT(EventValues("90021"), testing::Each(R"(Response Msg({"WI":"Succeed","RD":"***"}))"));
}

TEST_F(IdentityTest, LoginCodeAnswers) {
    struct Case {
        desktop::HttpServer::Response answer;
        std::optional<std::string> code;
        std::string event;
    };
    // Success without a code and a clear failure both end with an empty code, whereas a cut or
    // unknown answer leaves the request open. The event hides the code even if it is a number,
    // contains an escaped quote or is cut short before its closing quote.
    const Case cases[] = {
        {{.body = R"({"WI":"Succeed"})"}, "", R"(Response Msg({"WI":"Succeed"}))"},
        {{.body = R"({"RD" : "a\"b","WI":"Succeed"})"}, "a\"b", R"(Response Msg({"RD" : "***","WI":"Succeed"}))"},
        {{.body = R"({"WI":"Succeed","RD":42})"}, "42", R"(Response Msg({"WI":"Succeed","RD":"***"}))"},
        {{.body = R"({"WI":"Failed","ErrorCode":5})"}, "", "Response Msg("},
        {{.body = R"({"WI":"Succeed","RD":"secr)"}, std::nullopt, R"(Response Msg({"WI":"Succeed","RD":"***"))"},
        {{.body = R"({"WI":"Maybe"})"}, std::nullopt, "Response Msg("},
        {{.status = 500}, "", "Error Msg("},
    };
    StartFramework();
    for (const Case& each : cases) {
        SCOPED_TRACE(each.answer.body);
        Http().Answer(kLoginCodePath, each.answer);
        EXPECT_EQ(AskForLoginCode(), each.code);
        // Events pile up over the cases, so the last one belongs to this answer.
        EXPECT_THAT(EventValues("90021").back(), StartsWith(each.event));
    }
}

TEST_F(IdentityTest, AnExpiredTokenIsRenewed) {
    StartFramework();
    // The failure is given once, so the second request for the code meets the server's normal
    // answer.
    Http().AnswerOnce(kLoginCodePath, {.body = R"({"WI":"Failed","ErrorCode":2012})"});
    EXPECT_THAT(AskForLoginCode(), testing::Optional(GuestCode()));
    // A new installation binds at launch and asks for no token, so the single token request is the
    // renewal.
    EXPECT_THAT(Http().RequestsTo(kSessionTokenPath), SizeIs(1));
    EXPECT_THAT(Http().RequestsTo(kLoginCodePath), SizeIs(2));
}

}  // namespace
}  // namespace Tavrin
