// The event documents. The order of the members and the forms of the numbers are what the back end reads.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <mutex>

#include "platform/json/ObjectBuilder.h"
#include "sdk/BackendLogFormat.h"
#include "sdk/Callback.h"
#include "sdk/DeviceInfoUtil.h"
#include "sdk/Encodings.h"
#include "sdk/OrbekStorage.h"

namespace orbeksdk31 {
namespace {

using Format = BackendLogFormat;

constexpr std::int64_t kReadingsPerSecond = 1'000'000;
constexpr int kTicksPerReading = 10;
constexpr char kPreviousLoginKey[] = "pre_LoginTime";

std::mutex g_loginMutex;  // guards m_intervals and the stored login time

// The reading in ticks of 100 ns. Appending the digit cannot overflow, as multiplying could.
std::string TimeText(std::int64_t reading) {
    return reading == 0 ? "0" : std::to_string(reading) + "0";
}

// A document in the making, with the runs of members that several kinds share. `info` is any record with those fields.
class Event {
public:
    explicit Event(const std::string& extraJson = {}) {
        if (const auto extra = extraJson.empty() ? std::nullopt : json::Parse(extraJson)) {
            for (const auto& member : json::Members(*extra)) {
                m_object.Add(json::TextOr(member.name, ""), member.value);
            }
        }
    }

    Event& Add(const char* name, std::integral auto number) {
        m_object.Add(name, number);
        return *this;
    }

    Event& Add(const char* name, double number) {
        m_object.Add(name, number == 0 ? 0.0 : number);  // never a negative zero
        return *this;
    }

    Event& Add(const char* name, const std::string& text) {
        m_object.Add(name, UpToNul(text));
        return *this;
    }

    Event& Day(const char* name) { return Add(name, Format::getDate()); }
    Event& Time(const char* name, std::int64_t reading = Format::getDateTime()) { return Add(name, TimeText(reading)); }
    Event& Collection(const char* kind) { return Add("Collection", kind); }
    Event& System() { return Add("SysType", Format::getSysTypeCode()); }
    Event& User(const auto& info) { return Add("UserID", Format::parseUserID(info.UserID)); }
    Event& Distributor(const auto& info) { return Add("Distributor", Format::getDistributorCode(info.Distributor)); }
    Event& Level(const auto& info) { return Add("LV", info.LV).Add("VipLV", info.VipLV).Add("RoleID", info.RoleID); }
    Event& Progress(const auto& info) { return Add("Stage", info.Stage).Level(info); }
    Event& Release(const auto& info) { return Add("Channel", info.Channel).Add("PublishVer", info.PublishVer); }
    Event& Amounts(const auto& info) { return Add("Num", info.Num).Add("Balance", info.Balance); }
    Event& Change(const auto& info) { return Add("SetType", info.SetType).Amounts(info).Add("Reason", info.Reason); }
    Event& Holder(const auto& info) { return User(info).Day("UpdateDate"); }
    Event& Update(const auto& info) { return Time("UpdateTime").Add("PublishVer", info.PublishVer); }
    Event& Order(const auto& info) { return Add("CreateTime", info.CreateTime).Add("OrderID", info.OrderID); }

    Event& Origin(const auto& info) {
        return User(info).System().Distributor(info).Add("Network", Format::getNetworkCode());
    }

    Event& EndLevel(const auto& info) {
        return Add("EndLV", info.EndLV).Add("EndVipLV", info.EndVipLV).Add("EndRoleID", info.EndRoleID);
    }

    Event& Seller(const auto& info) { return Add("distributor", info.distributor).Add("backend_id", info.backend_id); }

    Event& Installation(const auto& info) {
        Release(info).Add("DEV", DeviceInfoUtil::getBuild("MODEL"));
        return Add("SysVer", Format::getSysVer()).Add("Resolution", Format::getResolution());
    }

    Event& Charge(const auto& info) {
        Day("CreateDate").Origin(info).Add("ChargePoint", info.ChargePoint).Progress(info);
        return Add("BuyNumberActual", info.BuyNumberActual);
    }

    Event& Sale(const auto& info) {
        Time("CreateTime").Installation(info).Add("SaleCode", info.SaleCode).Add("CurrencyName", info.CurrencyName);
        return Add("UserMemo", std::string(UpToNul(info.UserMemo)) + " IMSI:" + DeviceInfoUtil::GetIMSI());
    }

    [[nodiscard]] std::string Text() const { return json::Write(m_object); }

private:
    json::ObjectBuilder m_object;
};

}  // namespace

double BackendLogFormat::m_intervals = 0;

std::int64_t BackendLogFormat::noteLogin() {
    const std::lock_guard lock(g_loginMutex);
    const std::int64_t now = getDateTime();
    if (const std::string stored = OrbekStorage::userDefaultLoad(kPreviousLoginKey); !stored.empty()) {
        const std::int64_t previous = std::strtoll(stored.c_str(), nullptr, 10) / kTicksPerReading;
        m_intervals = static_cast<double>(std::max<std::int64_t>((now - previous) / kReadingsPerSecond, 0));
    }
    OrbekStorage::userDefaultSave(kPreviousLoginKey, TimeText(now));
    return now;
}

std::string BackendLogFormat::GetAccountCreateData(const AccountCreateInfo& info) {
    Event event(info.extraJson);
    event.Day("CreateDate").Origin(info).Add("Gender", getGenderCode(info.Gender));
    event.Add("Birthdate", parseBrithdate(info.Birthdate)).Add("OpenType", std::max(info.OpenType, 0));
    event.Time("CreateTime").Add("IMEI", getIMEI(info.UserID)).Installation(info);
    event.Add("MAC", DeviceInfoUtil::getMacAddr()).Add("Languages", DeviceInfoUtil::getLang());
    event.Add("Nickname", info.Nickname).Add("OpenID", info.OpenID).Add("OpenNickname", info.OpenNickname);
    return event.Collection("AccountCreate").Text();
}

std::string BackendLogFormat::GetSessionActiveData(const SessionActiveInfo& info) {
    const std::int64_t login = noteLogin();
    Event event(info.extraJson);
    event.Day("LoginDate").Origin(info).Progress(info);
    event.Time("LoginTime", login).Add("IMEI", getIMEI(info.UserID)).Installation(info);
    return event.Collection("SessionActive").Text();
}

std::string BackendLogFormat::GetSessionLengthData(const SessionLengthInfo& info) {
    const std::int64_t end = getDateTime();
    const std::int64_t start = info.StartTime != 0 ? info.StartTime : getDateTime();
    const std::int64_t seconds = (end - start) / kReadingsPerSecond;
    const int secondsAway = static_cast<int>(std::min<double>(CopyUnder(g_loginMutex, m_intervals), INT_MAX));
    Event event(info.extraJson);
    event.Day("PlayDate").User(info).Add("TimeLength", static_cast<double>(seconds));
    event.Add("Intervals", getIntervalsCode(secondsAway)).System().Distributor(info);
    event.Progress(info).Add("EndStage", info.EndStage).EndLevel(info);
    event.Time("StartTime", start).Time("EndTime", end).Release(info);
    return event.Collection("SessionLength").Text();
}

std::string BackendLogFormat::GetStageData(const StageInfo& info) {
    Event event(info.extraJson);
    event.Day("PlayDate").User(info).Add("StageCode", info.StageCode).Distributor(info);
    event.Add("Result", info.Result).Add("Grades", info.Grades).Add("ConsumeAmount", info.ConsumeAmount);
    event.Add("ContinueType", info.ContinueType).Level(info).EndLevel(info);
    event.Time("StartTime", info.StartTime).Time("EndTime").Release(info);
    return event.Collection("Stage").Text();
}

std::string BackendLogFormat::GetCustomEventData(const CustomEventInfo& info) {
    Event event(info.extraJson);
    event.User(info).Day("EventDate").Add("EventKey", info.EventKey).Distributor(info);
    event.Add("StatValue", info.StatValue).Collection("CustomEvent");
    event.Time("StartTime", info.StartTime).Time("EndTime").Release(info);
    return event.Add("DiffValue", info.DiffValue).Text();
}

std::string BackendLogFormat::GetGameConsumeData(const GameConsumeInfo& info, const std::string& purchase) {
    Event event(info.extraJson);
    event.Charge(info).Add("OrderID", info.OrderID).Add("VenderOrderID", info.VenderOrderID).Sale(info);
    if (!purchase.empty()) {
        event.Add("purchase_data", purchase);
    }
    return event.Collection("GameConsume").Text();
}

std::string BackendLogFormat::GetGameFailureConsumeData(const GameFailureConsumeInfo& info) {
    Event event;
    event.Charge(info).Sale(info).Add("ErrorCode", info.ErrorCode).Add("ErrorMsg", info.ErrorMsg);
    return event.Collection("GameFailureConsume").Text();
}

std::string BackendLogFormat::GetPurchaseData(const PurchaseInfo& info) {
    Event event;
    event.Add("orbek_id", parseUserID(info.orbek_id)).Add("create_time", getDateTime());
    event.Add("give", info.give).Add("card", info.card).Add("client_give", info.client_give);
    event.Add("pay_type", info.pay_type).Add("purchase_id", info.purchase_id);
    event.Add("receipt", info.receipt).Add("receipt_id", info.receipt_id);
    return event.Add("status", info.status).Add("verify", info.verify).Text();
}

std::string BackendLogFormat::GetGameConsumeGetCoinData(const GameConsumeGetCoinInfo& info) {
    Event event(info.extraJson);
    event.Seller(info).Add("UserID", info.UserID).Add("CoinCode", info.CoinCode).Amounts(info).Order(info);
    return event.Collection("GameConsumeGetCoin").Text();
}

std::string BackendLogFormat::GetGameConsumeGetItemData(const GameConsumeGetItemInfo& info) {
    Event event(info.extraJson);
    event.Add("UserID", info.UserID).Add("ItemCode", info.ItemCode).Amounts(info).Seller(info).Order(info);
    return event.Collection("GameConsumeGetItem").Text();
}

std::string BackendLogFormat::GetCoinBalanceData(const CoinBalanceInfo& info) {
    Event event(info.extraJson);
    event.Holder(info).Add("CoinCode", info.CoinCode).Add("Num", info.Num).Update(info);
    return event.Collection("CoinBalance").Text();
}

std::string BackendLogFormat::GetItemBalanceData(const ItemBalanceInfo& info) {
    Event event(info.extraJson);
    event.Holder(info).Add("ItemCode", info.ItemCode).Add("Num", info.Num).Update(info);
    return event.Collection("ItemBalance").Text();
}

std::string BackendLogFormat::GetCoinLogData(const CoinLogInfo& info) {
    Event event(info.extraJson);
    event.Holder(info).Add("CoinCode", info.CoinCode).Change(info).Update(info);
    return event.Collection("CoinLog").Text();
}

std::string BackendLogFormat::GetItemLogData(const ItemLogInfo& info) {
    Event event(info.extraJson);
    event.Holder(info).Add("ItemCode", info.ItemCode).Change(info).Progress(info);
    event.Add("CoinCode", info.CoinCode).Add("CoinNum", info.CoinNum).Add("ExtendID", info.ExtendID);
    event.Update(info).Add("UserMemo", info.UserMemo);
    return event.Collection("ItemLog").Text();
}

std::string BackendLogFormat::GetItemUpgradeLogData(const ItemUpgradeLogInfo& info) {
    Event event(info.extraJson);
    event.Holder(info).Add("ItemCode", info.ItemCode).Add("ItemSN", info.ItemSN).Add("ItemLV", info.ItemLV);
    event.Progress(info).Update(info);
    return event.Collection("ItemUpgradeLog").Text();
}

}  // namespace orbeksdk31
