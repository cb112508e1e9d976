/*
 * Follows event records from the moment they are made to their upload, and checks the step counter
 * and the ids they carry. Records made before the framework runs are kept, survive a stop and a
 * restart, and leave in one request once the identity is settled. The test server's request list
 * shows what was sent.
 */
#include <gmock/gmock.h>

#include "Tavrin/bridge/GlobalFuncComp.h"
#include "Tavrin/core/Baal.h"
#include "Tavrin/device/DeviceUtility.h"
#include "Tavrin/device/FileManager.h"
#include "platform/engine/Log.h"
#include "tests/support/FrameworkTest.h"

namespace {

using Tavrin::DeviceUtility;
using Tavrin::GlobalFuncComp;
using EventTrace = test::FrameworkTest;

TEST_F(EventTrace, RecordsWaitForTheClientsIdentityAndAreUploadedOnce) {
    Http().Answer("/trace", {});
    SetSetting("U2S_EVENT_URL_KYE", Http().Url("/trace"));
    // While this flag is set the event leaves no record; the upload below does not contain it.
    Tavrin::Baal::GetInstance()->SetPackLocaleAssetsFlag(true);
    GlobalFuncComp::setEventTrace("without the pre-patch scene", "");
    Tavrin::Baal::GetInstance()->SetPackLocaleAssetsFlag(false);

    // Read here as the base: the two records that count are expected with this step plus 1 and
    // plus 2.
    const int step = GlobalFuncComp::GetEvnetSetp();
    const std::string time = Tavrin::GetEventTime();
    GlobalFuncComp::setEventTrace("10", "");
    // A repeated id and an empty one are dropped and use up no step.
    GlobalFuncComp::setEventTrace("10", "repeated");
    GlobalFuncComp::setEventTrace("", "unnamed");
    GlobalFuncComp::setEventTrace("20", "timeout");
    GlobalFuncComp::sendEventTrace();  // before the framework

    // With version "0" and no saved account, the first start uploads nothing.
    DeviceUtility().SetTavrinVersion("0");
    StartFramework();
    EXPECT_THAT(Http().RequestsTo("/trace"), testing::IsEmpty());

    // The next launch of the framework sends them, as soon as the identity is settled, before there is a locale.
    Comp<Tavrin::FileManager>().SaveGameData("LOGIN_ACCOUNT", "ann");
    StopFramework();
    DeviceUtility().SetTavrinVersion("3.1");
    StartFramework();
    // Asks again after the automatic upload; the request count of 1 shows that nothing is sent
    // twice.
    GlobalFuncComp::sendEventTrace();
    DrainHttpQueue();

    const DeviceUtility& device = Comp<DeviceUtility>();
    const auto record = [&](const char* id, const char* error, int number) {
        return morva::formatText(
            R"({"AccountID":0,"AppsFlyerUID":"desktop","DeviceID":"%s","EventCorrelationID":"%s","EventError":"%s",)"
            R"("EventID":"%s","EventStep":"%d","FirstLoginSuccess":0,"GameLocale":"","GameVersion":"1.0.0",)"
            R"("LoginMethod":0,"TavrinVersion":"3.1","TimeStamp":"%s","UserClientType":1057,"isNewMember":0})",
            device.GetUUIDFromDevice().c_str(), device.GetUserUUID().c_str(), error, id, number, time.c_str());
    };
    auto uploads = Http().RequestsTo("/trace");
    ASSERT_EQ(uploads.size(), 1);
    EXPECT_EQ(uploads[0].headers["content-type"], "application/json; charset=utf-8");
    // An empty error is sent as "0".
    EXPECT_EQ(uploads[0].body, '[' + record("10", "0", step + 1) + ',' + record("20", "timeout", step + 2) + "]\n");
}

TEST_F(EventTrace, ScriptsAndAnalyticsEventsDrawFromOneCounter) {
    StartFramework();
    // The script call returns the number it drew, and the next event must carry the one after it.
    const int step = Eval("Tavrin.GetGlobalFuncComp():AddEventSetp()").As<int>();
    Tavrin::SendGameEvent("1");
    const auto event = Java().CallsTo("SEND_CUSTOM_EVENT").back().arguments;
    EXPECT_EQ(event[7], java::Value("desktop"));
    EXPECT_EQ(event[8], java::Value(step + 1));
}

TEST(EventIds, AreRandomVersionFourUuidsInLowerCase) {
    const std::string first = GlobalFuncComp::getRadomUUID();
    // The third group starts with the version digit 4; the variant bits limit the start of the
    // fourth to 8, 9, a or b.
    EXPECT_THAT(first, testing::MatchesRegex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"));
    EXPECT_NE(GlobalFuncComp::getRadomUUID(), first);
}

}  // namespace
