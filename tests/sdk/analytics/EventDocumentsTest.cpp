#include <climits>
#include <cmath>

#include <gmock/gmock.h>

#include "platform/engine/Settings.h"
#include "sdk/BackendLogFormat.h"
#include "sdk/SdkSettings.h"
#include "tests/support/SdkAppTest.h"

namespace orbeksdk31 {
namespace {

using namespace std::literals;
using Format = BackendLogFormat;
using testing::HasSubstr;
using testing::StartsWith;

using EventDocumentsTest = test::SdkAppTest;

TEST_F(EventDocumentsTest, EveryKindHasItsExactText) {
    m_java->Answer({kDeviceInfoJavaClass, "getIMSI", "()Ljava/lang/String;"}, "466"s);
    WriteResource("assets/distributorlist.cfg", "damaged");
    EXPECT_EQ(Format::getDistributorCode("shop"), 0);
    // Enciphered under the key of the app's settings, whatever the sample's key is.
    morva::Settings::set(kSdkKeySetting, "deployment-key");
    WriteResource(
        "assets/distributorlist.cfg",
        OrbekCypto::xxteaEncode(R"({"distributorList":[{"Code":"shop","Key":7},5,{"Key":1},{"Code":"shop","Key":9}]})",
                                "deployment-key"));
    OrbekStorage::userDefaultSave("pre_LoginTime", "16999883990000000");  // an hour and a second ago
    constexpr std::int64_t kStart = 1'699'991'997'500'000;
    const GameConsumeInfo consume{"7", 5, "o", "v", "c", "shop", "p", 1, 2, 3, 4, "s", 3, "USD", "m"};

    const std::pair<std::string, const char*> documents[] = {
        {Format::GetAccountCreateData({"7", "open", "c", "shop", "p", "N\"", "ON", "Male", 19991231, -1}),
         R"({"CreateDate":20231114,"UserID":7,"SysType":1,"Distributor":9,"Network":2,"Gender":2,)"
         R"("Birthdate":19991231,"OpenType":0,"CreateTime":"16999920000000000","IMEI":"020000000000000",)"
         R"("Channel":"c","PublishVer":"p","DEV":"Desktop","SysVer":"13","Resolution":"640x1136",)"
         R"("MAC":"02:00:00:00:00:00","Languages":"","Nickname":"N\"","OpenID":"open","OpenNickname":"ON",)"
         R"("Collection":"AccountCreate"})"},
        {Format::GetSessionActiveData({"7", "c", "shop", "p", 1, 2, 3, 4}),
         R"({"LoginDate":20231114,"UserID":7,"SysType":1,"Distributor":9,"Network":2,"Stage":1,"LV":2,"VipLV":3,)"
         R"("RoleID":4,"LoginTime":"16999920000000000","IMEI":"020000000000000","Channel":"c","PublishVer":"p",)"
         R"("DEV":"Desktop","SysVer":"13","Resolution":"640x1136","Collection":"SessionActive"})"},
        {Format::GetSessionLengthData({"7", kStart, "c", "shop", "p", 1, 2, 3, 4, 5, 6, 7, 8}),
         R"({"PlayDate":20231114,"UserID":7,"TimeLength":2.0,"Intervals":2,"SysType":1,"Distributor":9,"Stage":1,)"
         R"("LV":2,"VipLV":3,"RoleID":4,"EndStage":5,"EndLV":6,"EndVipLV":7,"EndRoleID":8,)"
         R"("StartTime":"16999919975000000","EndTime":"16999920000000000","Channel":"c","PublishVer":"p",)"
         R"("Collection":"SessionLength"})"},
        {Format::GetStageData({"7", kStart, 11, "c", "shop", "p", 1, 2.5, -0.0, 2, 3, 4, 5, 6, 7, 8}),
         R"({"PlayDate":20231114,"UserID":7,"StageCode":11,"Distributor":9,"Result":1,"Grades":2.5,)"
         R"("ConsumeAmount":0.0,"ContinueType":2,"LV":3,"VipLV":4,"RoleID":5,"EndLV":6,"EndVipLV":7,"EndRoleID":8,)"
         R"("StartTime":"16999919975000000","EndTime":"16999920000000000","Channel":"c","PublishVer":"p",)"
         R"("Collection":"Stage"})"},
        {Format::GetCustomEventData({3, "", 0, "c", "nobody", "p", NAN, "cut\0off"s}),
         R"({"UserID":999999,"EventDate":20231114,"EventKey":3,"Distributor":0,"StatValue":0.0,)"
         R"("Collection":"CustomEvent","StartTime":"0","EndTime":"16999920000000000","Channel":"c",)"
         R"("PublishVer":"p","DiffValue":"cut"})"},
        {Format::GetGameConsumeData(consume, R"({"a":1})"),
         R"({"CreateDate":20231114,"UserID":7,"SysType":1,"Distributor":9,"Network":2,"ChargePoint":5,"Stage":1,)"
         R"("LV":2,"VipLV":3,"RoleID":4,"BuyNumberActual":3.0,"OrderID":"o","VenderOrderID":"v",)"
         R"("CreateTime":"16999920000000000","Channel":"c","PublishVer":"p","DEV":"Desktop","SysVer":"13",)"
         R"("Resolution":"640x1136","SaleCode":"s","CurrencyName":"USD","UserMemo":"m IMSI:466",)"
         R"("purchase_data":"{\"a\":1}","Collection":"GameConsume"})"},
        {Format::GetGameFailureConsumeData({"7", 5, "c", "shop", "p", 1, 2, 3, 4, "s", 0.5, "USD", "", "e", "why"}),
         R"({"CreateDate":20231114,"UserID":7,"SysType":1,"Distributor":9,"Network":2,"ChargePoint":5,"Stage":1,)"
         R"("LV":2,"VipLV":3,"RoleID":4,"BuyNumberActual":0.5,"CreateTime":"16999920000000000","Channel":"c",)"
         R"("PublishVer":"p","DEV":"Desktop","SysVer":"13","Resolution":"640x1136","SaleCode":"s",)"
         R"("CurrencyName":"USD","UserMemo":" IMSI:466","ErrorCode":"e","ErrorMsg":"why",)"
         R"("Collection":"GameFailureConsume"})"},
        {Format::GetPurchaseData({"7", true, "t", "i", "r", "ri", "s", "v", false, true}),
         R"({"orbek_id":7,"create_time":1699992000000000,"give":true,"card":false,"client_give":true,)"
         R"("pay_type":"t","purchase_id":"i","receipt":"r","receipt_id":"ri","status":"s","verify":"v"})"},
        {Format::GetGameConsumeGetCoinData({7, 1, 2, 3, "o", "t", 4, 5}),
         R"({"distributor":4,"backend_id":5,"UserID":7,"CoinCode":1,"Num":2.0,"Balance":3.0,"CreateTime":"t",)"
         R"("OrderID":"o","Collection":"GameConsumeGetCoin"})"},
        {Format::GetGameConsumeGetItemData({7, 1, 2, 3, "o", "t", 4, 5}),
         R"({"UserID":7,"ItemCode":1,"Num":2.0,"Balance":3.0,"distributor":4,"backend_id":5,"CreateTime":"t",)"
         R"("OrderID":"o","Collection":"GameConsumeGetItem"})"},
        {Format::GetCoinBalanceData({"7", "p", 1, 2}),
         R"({"UserID":7,"UpdateDate":20231114,"CoinCode":1,"Num":2.0,"UpdateTime":"16999920000000000",)"
         R"("PublishVer":"p","Collection":"CoinBalance"})"},
        {Format::GetItemBalanceData({"7", "p", 1, 2}),
         R"({"UserID":7,"UpdateDate":20231114,"ItemCode":1,"Num":2.0,"UpdateTime":"16999920000000000",)"
         R"("PublishVer":"p","Collection":"ItemBalance"})"},
        {Format::GetCoinLogData({"7", 1, "p", 2, 3, 4, 5}),
         R"({"UserID":7,"UpdateDate":20231114,"CoinCode":1,"SetType":2,"Num":3.0,"Balance":4.0,"Reason":5,)"
         R"("UpdateTime":"16999920000000000","PublishVer":"p","Collection":"CoinLog"})"},
        {Format::GetItemLogData({"7", 1, "p", 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, "m"}),
         R"({"UserID":7,"UpdateDate":20231114,"ItemCode":1,"SetType":2,"Num":3.0,"Balance":4.0,"Reason":5,)"
         R"("Stage":6,"LV":7,"VipLV":8,"RoleID":9,"CoinCode":10,"CoinNum":11.0,"ExtendID":12,)"
         R"("UpdateTime":"16999920000000000","PublishVer":"p","UserMemo":"m","Collection":"ItemLog"})"},
        {Format::GetItemUpgradeLogData({"7", 1, "p", 2, 3, 4, 5, 6, 7}),
         R"({"UserID":7,"UpdateDate":20231114,"ItemCode":1,"ItemSN":2,"ItemLV":3,"Stage":4,"LV":5,"VipLV":6,)"
         R"("RoleID":7,"UpdateTime":"16999920000000000","PublishVer":"p","Collection":"ItemUpgradeLog"})"},
    };
    for (const auto& [actual, expected] : documents) {
        EXPECT_EQ(actual, expected);
    }
    EXPECT_THAT(Format::GetGameConsumeData(consume, ""), HasSubstr(R"(IMSI:466","Collection")"));
    EXPECT_EQ(OrbekStorage::userDefaultLoad("pre_LoginTime"), "16999920000000000");
}

TEST_F(EventDocumentsTest, OnlyAnExtraObjectOpensTheDocument) {
    const auto with = [](const char* extra) { return Format::GetCoinBalanceData({.UserID = "7", .extraJson = extra}); };
    EXPECT_THAT(with(R"({"a":[1], "UserID":2})"), StartsWith(R"({"a":[1],"UserID":2,"UserID":7,)"));
    for (const char* dropped : {"{", R"({"a":1}x)", "[1]", "null"}) {
        EXPECT_EQ(with(dropped), with(""));
    }
}

TEST_F(EventDocumentsTest, OddClocksGiveSoundDurations) {
    OrbekStorage::userDefaultSave("pre_LoginTime", "no number");
    std::ignore = Format::GetSessionActiveData({});
    EXPECT_THAT(Format::GetSessionLengthData({}), HasSubstr(R"("TimeLength":0.0,"Intervals":14,)"));
    morva::Clock::setWall(morva::Clock::wall() - 1h);
    std::ignore = Format::GetSessionActiveData({});
    EXPECT_THAT(Format::GetSessionLengthData({.StartTime = Format::getDateTime() + 2'500'000}),
                HasSubstr(R"("TimeLength":-2.0,"Intervals":0,)"));
}

TEST(EventValuesTest, ValuesBecomeTheBackEndsNumbers) {
    for (const auto& [seconds, code] : std::map<int, int>{
             {-1, 0}, {0, 0}, {1, 1}, {3600, 1}, {3601, 2}, {86400, 8}, {86401, 9}, {2419200, 13}, {2419201, 14}}) {
        EXPECT_EQ(Format::getIntervalsCode(seconds), code) << seconds;
    }
    for (const auto& [text, id] : std::map<std::string, int>{{"", 999999},
                                                             {"0", 999999},
                                                             {"a1", 999999},
                                                             {" 12ab", 12},
                                                             {"-3", -3},
                                                             {"99999999999999999999", INT_MAX}}) {
        EXPECT_EQ(Format::parseUserID(text), id) << text;
    }
    for (const int date : {10000000, 99999999, -19991231}) {
        EXPECT_EQ(Format::parseBrithdate(date), date);
    }
    for (const int date : {0, 9999999, 100000000, INT_MIN}) {
        EXPECT_EQ(Format::parseBrithdate(date), 19000101);
    }
    EXPECT_EQ(Format::getGenderCode("female"), 0);
}

TEST(EventValuesTest, AReplacementIsNotReplacedAgain) {
    std::string text = "a-a";
    EXPECT_EQ(str_replace(text, "a", "aa"), 2);
    EXPECT_EQ(str_replace(text, "", "x"), 0);
    EXPECT_EQ(text, "aa-aa");
}

}  // namespace
}  // namespace orbeksdk31
