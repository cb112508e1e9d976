#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "sdk/analytics/EventRecords.h"

namespace orbeksdk31 {

// What a document holds in place of an account number or a network, until the queue knows better.
inline constexpr int kUnknownUserId = 999999;
inline constexpr int kNoNetworkCode = 999;

using CodeTable = std::map<std::string, int>;

[[nodiscard]] CodeTable genderMapping();
[[nodiscard]] CodeTable sysTypeMapping();
[[nodiscard]] CodeTable networkMapping();
[[nodiscard]] CodeTable intervalsMapping();
// From the enciphered setting file "distributorlist".
[[nodiscard]] CodeTable distributorMapping();

// The formats in which the SDK reports to the back end. Any thread.
class BackendLogFormat {
public:
    BackendLogFormat() = delete;

    // Microseconds since 1970, reading as the local time of UTC+8.
    [[nodiscard]] static std::int64_t getDateTime();
    // The device's local date as yyyymmdd.
    [[nodiscard]] static int getDate();

    // The leading number, or kUnknownUserId for none and for 0.
    [[nodiscard]] static int parseUserID(const std::string& text);
    // 19000101 unless the date has eight digits.
    [[nodiscard]] static int parseBrithdate(int date);
    // On a device without an IMEI, one made of its MAC address or else of `fallback`.
    [[nodiscard]] static std::string getIMEI(const std::string& fallback);
    [[nodiscard]] static std::string getSysVer();
    [[nodiscard]] static std::string getResolution();

    // What a table lacks has the code 0.
    [[nodiscard]] static int getSysTypeCode();
    [[nodiscard]] static int getDistributorCode(const std::string& name);
    [[nodiscard]] static int getNetworkCode();
    [[nodiscard]] static int getGenderCode(const std::string& gender);
    [[nodiscard]] static int getIntervalsCode(int seconds);

    // The events as compact JSON.
    [[nodiscard]] static std::string GetAccountCreateData(const AccountCreateInfo& info);
    // Also measures the time since the previous login, which GetSessionLengthData() reports.
    [[nodiscard]] static std::string GetSessionActiveData(const SessionActiveInfo& info);
    [[nodiscard]] static std::string GetSessionLengthData(const SessionLengthInfo& info);
    [[nodiscard]] static std::string GetStageData(const StageInfo& info);
    [[nodiscard]] static std::string GetCustomEventData(const CustomEventInfo& info);
    // `purchase` is empty, or a text of GetPurchaseData().
    [[nodiscard]] static std::string GetGameConsumeData(const GameConsumeInfo& info, const std::string& purchase);
    [[nodiscard]] static std::string GetGameFailureConsumeData(const GameFailureConsumeInfo& info);
    [[nodiscard]] static std::string GetPurchaseData(const PurchaseInfo& info);
    [[nodiscard]] static std::string GetGameConsumeGetCoinData(const GameConsumeGetCoinInfo& info);
    [[nodiscard]] static std::string GetGameConsumeGetItemData(const GameConsumeGetItemInfo& info);
    [[nodiscard]] static std::string GetCoinBalanceData(const CoinBalanceInfo& info);
    [[nodiscard]] static std::string GetItemBalanceData(const ItemBalanceInfo& info);
    [[nodiscard]] static std::string GetCoinLogData(const CoinLogInfo& info);
    [[nodiscard]] static std::string GetItemLogData(const ItemLogInfo& info);
    [[nodiscard]] static std::string GetItemUpgradeLogData(const ItemUpgradeLogInfo& info);

private:
    // Answers the time of this login.
    static std::int64_t noteLogin();

    static const CodeTable genderMap;
    static const CodeTable SysTypeMap;
    static const CodeTable NetworkMap;
    static const CodeTable IntervalsMap;
    static CodeTable distributorMap;
    static double m_intervals;  // whole seconds between the last two logins
};

}  // namespace orbeksdk31
