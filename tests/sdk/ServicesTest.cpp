// The facade and the small services that it makes.
#include <gmock/gmock.h>

#include "platform/engine/Application.h"
#include "sdk/EventPages.h"
#include "sdk/MiscellaneousTools.h"
#include "sdk/OrbekCypto.h"
#include "sdk/OrbekFile.h"
#include "sdk/OrbekSDK.h"
#include "sdk/VersionUpdate.h"
#include "tests/support/SdkTest.h"

namespace orbeksdk31 {
namespace {

using namespace std::literals;
using testing::ElementsAre;

class SdkServicesTest : public test::SdkTest {
protected:
    void DeviceSays(const char* method, std::string answer) {
        m_java->Answer({kDeviceInfoJavaClass, method, "()Ljava/lang/String;"}, std::move(answer));
    }

    void Open(EventPage& page) {
        page.load("http://event/?p=", "7", "t",
                  [this](const json::Value& result) { m_journal.Add(json::Write(result)); });
    }

    static void PageSays(const std::string& message) { OrbekWebview::JsCallback(OrbekCypto::base64Encode(message)); }
};

TEST_F(SdkServicesTest, TheNewestFacadeAndItsNewestClientAreCurrent) {
    auto older = std::make_unique<OrbekSDK>();
    auto newer = std::make_unique<OrbekSDK>();
    const auto first = newer->createOrbekClientWeb(m_server.Url(), "", "test", 30, 30, false);
    const std::weak_ptr<OrbekClientWeb> second = newer->createOrbekClientWeb("host", "1", "test", 5, 3, false);
    older.reset();
    EXPECT_EQ(OrbekSDK::currentClient()->getBaseAddress(), "http://host:1");
    newer.reset();
    EXPECT_EQ(OrbekSDK::currentClient(), nullptr);
    EXPECT_TRUE(second.expired());
    first->getKey(NoteResult());
    EXPECT_THAT(Await(), ElementsAre("true"));
}

TEST_F(SdkServicesTest, TheStoredIdentityGoesOnlyToAClientThatIsNotLoggedIn) {
    {
        OrbekSDK previousRun;
        previousRun.initOrbekStorage("key", "test.db", 0);
        OrbekStorage::userDefaultSave("orbek_id", "stored");
    }
    OrbekSDK sdk;
    const auto client = sdk.createOrbekClientWeb(m_server.Url(), "", "test", 30, 30, false);
    sdk.initOrbekStorage("key", "test.db", 0);
    EXPECT_EQ(client->getCredentials().orbekId, "stored");
    client->deviceLogin(NoteResult());
    ASSERT_THAT(Await(), ElementsAre("Success"));
    sdk.initOrbekStorage("key", "test.db", 0);
    EXPECT_EQ(client->getCredentials().orbekId, kPlayer);
}

TEST_F(SdkServicesTest, TheDeviceIdReplacesOnlyThePlaceholderAddress) {
    const auto identify = [this](const std::string& bytes) {
        return DeviceInfoUtil::identifierFromFile(WritableFolder().Write("mac", bytes));
    };
    const std::string placeholder = "\x00\x12\xd8\x00\x00\x01"s;
    EXPECT_EQ(DeviceInfoUtil::identifierFromFile(WritableFolder().Path("none")), "000000000000");
    EXPECT_EQ(identify("\xab\xcd"), "abcd00000000");
    OrbekStorage::userDefaultSave("from_id", "No Data");
    EXPECT_THAT(identify(placeholder), testing::MatchesRegex("ff[0-9a-f]{10}"));
    OrbekStorage::userDefaultSave("from_id", "alice");
    EXPECT_EQ(identify(placeholder), "alice");
}

// What is learnt here stays for the process, so it is what the stand-in tells the other tests.
TEST_F(SdkServicesTest, DeviceFactsAreAskedForUntilTheyAreKnown) {
    constexpr char kAddress[] = "02:00:00:00:00:00";
    m_java->Remove("getWLANMACAddress");
    EXPECT_EQ(DeviceInfoUtil::getMacAddr(), "");
    for (const char* answer : {kAddress, "changed"}) {
        DeviceSays("getWLANMACAddress", answer);
        EXPECT_EQ(DeviceInfoUtil::getMacAddr(), kAddress);
    }
    for (const auto& [answer, known] : {std::pair{"NoNetwork", "NoNetwork"}, {"WIFI", "WIFI"}, {"4G", "WIFI"}}) {
        DeviceSays("getNetWorkType", answer);
        EXPECT_EQ(DeviceInfoUtil::getNetworkType(), answer);
        EXPECT_EQ(DeviceInfoUtil::getNetworkType_Rough(), known);
    }
    EXPECT_EQ(DeviceInfoUtil::getBuild("MODEL"), "Desktop");
}

TEST_F(SdkServicesTest, NamesTheScreenAndTheLanguage) {
    EXPECT_EQ(DeviceInfoUtil::GetResolution(), "640x1136");
    director().setView(nullptr);
    EXPECT_EQ(DeviceInfoUtil::GetResolution(), "Unknown");

    struct Speaker : morva::Application {
        morva::Language getCurrentLanguage() const override { return morva::Language{code}; }
        int code = 0;
    } application;
    for (const auto& [code, name] : {std::pair{1, "CHINESE"}, {2, ""}, {15, "POLISH"}, {16, ""}, {-1, ""}}) {
        application.code = code;
        EXPECT_EQ(DeviceInfoUtil::getLang(), name);
    }
}

TEST_F(SdkServicesTest, ReadsSettingFiles) {
    WriteResource("assets/items.cfg", "a\0b"s);
    EXPECT_TRUE(OrbekFile::detectSetting("items"));
    EXPECT_EQ(OrbekFile::readSetting("items"), "a\0b"s);
    EXPECT_FALSE(OrbekFile::detectSetting("none"));
}

TEST_F(SdkServicesTest, AGiftPageOpensWithTheCredentialsAndAnswersWhileItLives) {
    auto page = std::make_unique<GiftSystem>();
    Open(*page);
    EXPECT_THAT(m_java->CallsTo("LoadURL").back().arguments,
                ElementsAre(java::Value("http://event/?p=eyJvcmJla19pZCI6IjciLCJvcmJla190b2tlbiI6InQifQ=="s)));
    PageSays("OrbekClose");
    EXPECT_THAT(m_java->CallsTo("LoadURL").back().arguments, ElementsAre(java::Value("about:blank"s)));
    EXPECT_THAT(m_java->CallsTo("SetVisibility").back().arguments, ElementsAre(java::Value(false)));
    PageSays(R"({"data":{"itemlist":[1,2]}})");
    PageSays(R"({"data":7})");
    page.reset();
    PageSays("{}");
    EXPECT_THAT(m_journal.Read(), ElementsAre("[1,2]", "null"));
}

TEST_F(SdkServicesTest, ASignInPageAnswersWithTheLatestItemCollected) {
    SevenDailySignIn page;
    Open(page);
    PageSays(R"({"data":{"item":[{"get":"1","n":"a"},{"get":"1","n":"b","count":2},{"n":"c"}]}})");
    PageSays(R"({"data":{"item":[{"n":"a"},{"get":"1","n":"b"}]}})");
    PageSays(R"({"data":{"item":[]}})");
    EXPECT_THAT(m_journal.Read(), ElementsAre(R"({"n":"b","count":2})", R"({"n":"a"})", "null"));
}

TEST(VersionUpdate, ComparesAsManyComponentsAsTheSecondVersionHas) {
    const std::tuple<const char*, const char*, int> cases[] = {
        {"1.10", "1.9", 1}, {"2", "1.5", 1}, {"1.2", "1.2.0", -1},   {"1.2.5", "1.2", 0},
        {"1.2", "", 0},     {"", "0", -1},   {"1.2b.x", "1.2.0", 0},
    };
    for (const auto& [a, b, expected] : cases) {
        EXPECT_EQ(VersionUpdate::versionCompare(a, b), expected) << a << " against " << b;
    }
    using enum VersionUpdate::Verdict;
    const VersionUpdate app("1.5");
    EXPECT_EQ(app.updatelogic("1.5", "9", true, true), None);
    EXPECT_EQ(app.updatelogic("2", "1", true, true), Required);
    EXPECT_EQ(app.updatelogic("2", "1.6", false, true), Required);
    EXPECT_EQ(app.updatelogic("2", "1", false, true), Offered);
    EXPECT_EQ(app.updatelogic("2", "1", false, false), None);
}

TEST_F(SdkServicesTest, AnUpdateOfTheAppIsNoticedOnce) {
    OrbekStorage::init("key", "test.db", 0);
    for (const auto& [version, updated] :
         {std::pair{"1.0", false}, {"1.1", true}, {"1.1", false}, {"0.9", false}, {"1.1", false}}) {
        DeviceSays("readVersionName", version);
        EXPECT_EQ(VersionUpdate::isTriggeredVersionUpdate(), updated) << version;
    }
    m_java->Remove("readVersionName");
    EXPECT_EQ(MiscellaneousTools::readVersionName(), "1.1");
}

}  // namespace
}  // namespace orbeksdk31
