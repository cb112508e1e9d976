// The analytics events as plain values. A field is named after the document member that it feeds, a time is a reading
// of BackendLogFormat::getDateTime(), and `extraJson` may hold an object whose members open the document.
#pragma once

#include <cstdint>
#include <string>

namespace orbeksdk31 {

struct AccountCreateInfo {
    std::string UserID;
    std::string OpenID;
    std::string Channel;
    std::string Distributor;
    std::string PublishVer;
    std::string Nickname;
    std::string OpenNickname;
    std::string Gender;
    int Birthdate = 0;
    int OpenType = 0;
    std::string extraJson;
};

struct SessionActiveInfo {
    std::string UserID;
    std::string Channel;
    std::string Distributor;
    std::string PublishVer;
    int Stage = 0;
    int LV = 0;
    int VipLV = 0;
    int RoleID = 0;
    std::string extraJson;
};

struct SessionLengthInfo {
    std::string UserID;
    std::int64_t StartTime = 0;  // 0 when no session was started
    std::string Channel;
    std::string Distributor;
    std::string PublishVer;
    int Stage = 0;
    int LV = 0;
    int VipLV = 0;
    int RoleID = 0;
    int EndStage = 0;
    int EndLV = 0;
    int EndVipLV = 0;
    int EndRoleID = 0;
    std::string extraJson;
};

struct StageInfo {
    std::string UserID;
    std::int64_t StartTime = 0;
    int StageCode = 0;
    std::string Channel;
    std::string Distributor;
    std::string PublishVer;
    int Result = 0;
    double Grades = 0;
    double ConsumeAmount = 0;
    int ContinueType = 0;
    int LV = 0;
    int VipLV = 0;
    int RoleID = 0;
    int EndLV = 0;
    int EndVipLV = 0;
    int EndRoleID = 0;
    std::string extraJson;
};

struct CustomEventInfo {
    int EventKey = 0;
    std::string UserID;
    std::int64_t StartTime = 0;
    std::string Channel;
    std::string Distributor;
    std::string PublishVer;
    double StatValue = 0;
    std::string DiffValue;
    std::string extraJson;
};

struct GameConsumeInfo {
    std::string UserID;
    int ChargePoint = 0;
    std::string OrderID;
    std::string VenderOrderID;
    std::string Channel;
    std::string Distributor;
    std::string PublishVer;
    int Stage = 0;
    int LV = 0;
    int VipLV = 0;
    int RoleID = 0;
    std::string SaleCode;
    double BuyNumberActual = 0;
    std::string CurrencyName;
    std::string UserMemo;
    std::string extraJson;
};

struct GameFailureConsumeInfo {
    std::string UserID;
    int ChargePoint = 0;
    std::string Channel;
    std::string Distributor;
    std::string PublishVer;
    int Stage = 0;
    int LV = 0;
    int VipLV = 0;
    int RoleID = 0;
    std::string SaleCode;
    double BuyNumberActual = 0;
    std::string CurrencyName;
    std::string UserMemo;
    std::string ErrorCode;
    std::string ErrorMsg;
};

struct GameConsumeGetCoinInfo {
    int UserID = 0;
    int CoinCode = 0;
    double Num = 0;
    double Balance = 0;
    std::string OrderID;
    std::string CreateTime;
    int distributor = 0;
    int backend_id = 0;
    std::string extraJson;
};

struct GameConsumeGetItemInfo {
    int UserID = 0;
    int ItemCode = 0;
    double Num = 0;
    double Balance = 0;
    std::string OrderID;
    std::string CreateTime;
    int distributor = 0;
    int backend_id = 0;
    std::string extraJson;
};

struct CoinBalanceInfo {
    std::string UserID;
    std::string PublishVer;
    int CoinCode = 0;
    double Num = 0;
    std::string extraJson;
};

struct ItemBalanceInfo {
    std::string UserID;
    std::string PublishVer;
    int ItemCode = 0;
    double Num = 0;
    std::string extraJson;
};

struct CoinLogInfo {
    std::string UserID;
    int CoinCode = 0;
    std::string PublishVer;
    int SetType = 0;
    double Num = 0;
    double Balance = 0;
    int Reason = 0;
    std::string extraJson;
};

struct ItemLogInfo {
    std::string UserID;
    int ItemCode = 0;
    std::string PublishVer;
    int SetType = 0;
    double Num = 0;
    double Balance = 0;
    int Reason = 0;
    int Stage = 0;
    int LV = 0;
    int VipLV = 0;
    int RoleID = 0;
    int CoinCode = 0;
    double CoinNum = 0;
    int ExtendID = 0;
    std::string UserMemo;
    std::string extraJson;
};

struct ItemUpgradeLogInfo {
    std::string UserID;
    int ItemCode = 0;
    std::string PublishVer;
    int ItemSN = 0;
    int ItemLV = 0;
    int Stage = 0;
    int LV = 0;
    int VipLV = 0;
    int RoleID = 0;
    std::string extraJson;
};

struct PurchaseInfo {
    std::string orbek_id;
    bool give = false;
    std::string pay_type;
    std::string purchase_id;
    std::string receipt;
    std::string receipt_id;
    std::string status;
    std::string verify;
    bool card = false;
    bool client_give = false;
};

}  // namespace orbeksdk31
