// The operations with which a game records what its player does.
#include <algorithm>

#include "sdk/BackendLogFormat.h"
#include "sdk/analytics/BackendLogHandler.h"

namespace orbeksdk31 {
namespace {

using Format = BackendLogFormat;

// The result and the item types below steer the code here: only this result can raise the player's
// stage, and an item type other than these two records no grant.
constexpr int kStageCleared = 1;
constexpr int kCoinItemType = 1;
constexpr int kGoodsItemType = 2;

// The defaults stand for product data that cannot be parsed: charge point 0, amount 0, in CNY.
struct Price {
    int chargePoint = 0;
    double amount = 0;
    std::string currency = "CNY";
};

// A product of the app's own tables, with what it lacks taken from `fallback`.
Price AppPrice(const json::Value& product, const Price& fallback) {
    // Each field falls back on its own. With an empty fallback currency, {"Cost": 6} gives charge
    // point 0, amount 6 and no currency, not CNY.
    return {json::IntOr(product, "Backend_ID", fallback.chargePoint), json::DoubleOr(product, "Cost", fallback.amount),
            json::TextOr(product, "CurrencyName", fallback.currency)};
}

// A product of the server's list.
Price ServerPrice(const json::Value& product) {
    // The same three values under the server's own keys; what is missing becomes 0 or empty.
    return {json::IntOr(product, "backend_id", 0), json::DoubleOr(product, "price", 0),
            json::TextOr(product, "currency_id", "")};
}

// Account, time and distributor come from the order and not from stamped(), so the grant matches
// its purchase even if the current values have changed since. The values are given by position, so
// both grant records must declare their fields in this order.
template <typename Grant>
Grant GrantOf(const json::Value& order, int code, double num, double balance) {
    return {json::IntOr(order, "UserID", 0),
            code,
            num,
            balance,
            json::TextOr(order, "OrderID", ""),
            json::TextOr(order, "CreateTime", ""),
            json::IntOr(order, "Distributor", 0),
            json::IntOr(order, "ChargePoint", 0)};
}

// Takes `auto` because Progress is private to the handler and cannot be named here. The stage is
// left out, since the records do not agree on what theirs means.
void SetLevels(auto& info, const auto& progress) {
    info.LV = progress.lv;
    info.VipLV = progress.vipLv;
    info.RoleID = progress.roleId;
}

void SetEndLevels(auto& info, const auto& progress) {
    info.EndLV = progress.lv;
    info.EndVipLV = progress.vipLv;
    info.EndRoleID = progress.roleId;
}

}  // namespace

template <typename Info>
Info BackendLogHandler::stamped(Info info) const {
    // One copy, so that channel, distributor and version come from the same setInitialInfo() call.
    const InitialInfo initial = getInitialInfo();
    info.UserID = accountId();
    info.PublishVer = initial.publishVer;
    // Decided at compile time for each record type. A record with a Channel must have a
    // Distributor too, and one with a Stage must have the three levels.
    if constexpr (requires { info.Channel; }) {
        info.Channel = initial.channel;
        info.Distributor = initial.distributor;
    }
    if constexpr (requires { info.Stage; }) {
        // This is the stage being played, 0 outside one, and not the player's progress. The
        // session records replace it afterwards.
        info.Stage = m_stageCode;
        SetLevels(info, m_current);
    }
    return info;
}

void BackendLogHandler::apiGameStart(const std::string& nickname, const std::string& openNickname,
                                     const std::string& gender, int birthdate, int openType, int vipLv, int lv,
                                     int stage, int roleId) {
    sendAccountCreate(nickname, openNickname, gender, birthdate, openType);
    // The fields go by position as stage, lv, vipLv, roleId, unlike the parameters. All are int,
    // so a swap would still compile. This must come before sendSessionActive(), which reports the
    // current stage.
    m_sessionStart = m_current = {stage, lv, vipLv, roleId};
    sendSessionActive();
    setSessionStartTime();
}

void BackendLogHandler::apiGameResume() {
    // A new session starts here, with its own time and starting levels; the pause has already
    // recorded the one before.
    setSessionStartTime();
    m_sessionStart = m_current;
}

void BackendLogHandler::setSessionStartTime() {
    m_sessionStartTime = Format::getDateTime();
}

void BackendLogHandler::sendAccountCreate(const std::string& nickname, const std::string& openNickname,
                                          const std::string& gender, int birthdate, int openType) {
    // The document is built on every call, and storeAccountCreate() decides whether it is kept.
    // Without a client the OpenID is empty.
    storeAccountCreate(Format::GetAccountCreateData(stamped<AccountCreateInfo>({
        .OpenID = m_client ? m_client->getOpenId() : "",
        .Nickname = nickname,
        .OpenNickname = openNickname,
        .Gender = gender,
        .Birthdate = birthdate,
        .OpenType = openType,
    })));
}

void BackendLogHandler::sendSessionActive() {
    auto info = stamped<SessionActiveInfo>({});
    // Replaces the stage code from stamped() with the stage the player has reached.
    info.Stage = m_current.stage;
    storeSessionActive(Format::GetSessionActiveData(info));
}

// Both styles of call meet here: pause and exit pass the session's start and the current values,
// sendSessionLength() the current and the end values. A session from stage 3 to 5 gets Stage 3 and
// EndStage 5.
void BackendLogHandler::recordSession(const Progress& from, const Progress& to) {
    auto info = stamped<SessionLengthInfo>({.StartTime = m_sessionStartTime, .EndStage = to.stage});
    // After stamped(), which has filled in the stage code and the current levels; set earlier, the
    // starting values would be lost.
    info.Stage = from.stage;
    SetLevels(info, from);
    SetEndLevels(info, to);
    storeSessionLength(Format::GetSessionLengthData(info));
}

void BackendLogHandler::apiStageStart(int stageCode) {
    setStageCode(stageCode);
    // A copy, so that levels gained during the stage show as the difference between start and end.
    m_stageStart = m_current;
}

void BackendLogHandler::apiStageEnd(int result, double grades, int continueType) {
    // Recorded while m_stageCode still holds the stage; it is reset only at the end.
    recordStage({.Result = result, .Grades = grades, .ContinueType = continueType}, m_stageStart, m_current);
    if (result == kStageCleared) {
        // Clearing stage 6 at progress 5 raises it to 6, while replaying stage 3 leaves it at 5.
        m_current.stage = std::max(m_current.stage, m_stageCode);
    }
    // Logs recorded between stages then carry stage 0.
    m_stageCode = 0;
}

void BackendLogHandler::setStageCode(int stageCode) {
    m_stageStartTime = Format::getDateTime();
    m_stageCode = stageCode;
    // What was bought since the previous stage does not count towards this one.
    m_stageConsumption = 0;
}

// Unlike apiStageEnd(), this leaves the current progress alone, whatever the result; the game
// moves it with the setters.
void BackendLogHandler::sendStage(int result, double grades, int continueType) {
    recordStage({.Result = result, .Grades = grades, .ContinueType = continueType}, m_current, m_end);
    m_stageCode = 0;
}

// Time, code and consumption come from the last setStageCode() and the purchases since, so this
// has to run before the code is reset.
void BackendLogHandler::recordStage(StageInfo outcome, const Progress& from, const Progress& to) {
    outcome.StartTime = m_stageStartTime;
    outcome.StageCode = m_stageCode;
    outcome.ConsumeAmount = m_stageConsumption;
    SetLevels(outcome, from);
    SetEndLevels(outcome, to);
    storeStage(Format::GetStageData(stamped(outcome)));
}

void BackendLogHandler::apiEventStart(int eventId) {
    // Starting an event again discards its earlier time.
    m_eventStartTimes[eventId] = Format::getDateTime();
}

void BackendLogHandler::apiEventCheckpoint(int eventId, double statValue, const std::string& diffValue) {
    const auto started = m_eventStartTimes.find(eventId);
    if (started == m_eventStartTimes.end()) {
        // An event that was never started is recorded as starting now. It is not entered in the
        // map, so its next checkpoint has no earlier time either.
        return recordCustomEvent(eventId, Format::getDateTime(), statValue, diffValue);
    }
    recordCustomEvent(eventId, started->second, statValue, diffValue);
    // Moved only after the record has used it. With a start at 100 and checkpoints at 160 and 200,
    // the records start at 100 and 160.
    started->second = Format::getDateTime();
}

void BackendLogHandler::setEventKey(int eventKey) {
    m_eventKey = eventKey;
    m_eventKeyTime = Format::getDateTime();
}

void BackendLogHandler::sendCustomEvent(double statValue, const std::string& diffValue) {
    // The time stays as setEventKey() left it, so several sends for one key all measure from the
    // same start.
    recordCustomEvent(m_eventKey, m_eventKeyTime, statValue, diffValue);
}

void BackendLogHandler::recordCustomEvent(int eventKey, std::int64_t startTime, double statValue,
                                          const std::string& diffValue) {
    storeCustomEvent(Format::GetCustomEventData(stamped<CustomEventInfo>(
        {.EventKey = eventKey, .StartTime = startTime, .StatValue = statValue, .DiffValue = diffValue})));
}

// Changes state although it only answers a document: each call adds its amount to the stage,
// whether or not the document is stored later.
std::string BackendLogHandler::GetGameConsume(const std::string& venderOrderId, const std::string& distributor,
                                              int chargePoint, const std::string& saleCode, double buyNumberActual,
                                              const std::string& currencyName, const std::string& userMemo) {
    auto info = stamped<GameConsumeInfo>({
        .ChargePoint = chargePoint,
        .VenderOrderID = venderOrderId,
        .SaleCode = saleCode,
        .BuyNumberActual = buyNumberActual,
        .CurrencyName = currencyName,
        .UserMemo = userMemo,
    });
    // The order's own distributor replaces the one that stamped() took from the initial info.
    info.Distributor = distributor;
    // Purchases of 6 and 30 within a stage make recordStage() report 36.
    m_stageConsumption += buyNumberActual;
    return Format::GetGameConsumeData(info, "");
}

std::string BackendLogHandler::sendGameConsume(const std::string& venderOrderId, const std::string& distributor,
                                               const std::string& saleCode, const std::string& userMemo,
                                               const std::string& productData) {
    const std::optional<json::Document> product = json::Parse(productData);
    // Parsed data without a currency leaves it empty; only unreadable data gets the default price
    // in CNY. The purchase is stored either way.
    const Price price = product ? AppPrice(*product, {.currency = ""}) : Price();
    std::string document =
        GetGameConsume(venderOrderId, distributor, price.chargePoint, saleCode, price.amount, price.currency, userMemo);
    storeGameConsume(document);
    return document;
}

void BackendLogHandler::sendGameFailureConsume(const std::string& distributor, const std::string& saleCode,
                                               const std::string& userMemo, const std::string& errorCode,
                                               const std::string& errorMsg, const std::string& productData) {
    const std::optional<json::Document> product = json::Parse(productData);
    // The app's keys win, and the server's fill the gaps: {"price": 6, "currency_id": "USD"} gives
    // amount 6 in USD and charge point 0. Nothing is added to the stage, as the purchase failed.
    const Price price = product ? AppPrice(*product, ServerPrice(*product)) : Price();
    auto info = stamped<GameFailureConsumeInfo>({
        .ChargePoint = price.chargePoint,
        .SaleCode = saleCode,
        .BuyNumberActual = price.amount,
        .CurrencyName = price.currency,
        .UserMemo = userMemo,
        .ErrorCode = errorCode,
        .ErrorMsg = errorMsg,
    });
    info.Distributor = distributor;
    storeGameFailureConsume(Format::GetGameFailureConsumeData(info));
}

// Stores the records as the caller filled them. Nothing is stamped here, and the amount is not
// added to the stage.
void BackendLogHandler::storeGameConsume(const GameConsumeInfo& consume, const PurchaseInfo& purchase) {
    storeGameConsume(Format::GetGameConsumeData(consume, Format::GetPurchaseData(purchase)));
}

void BackendLogHandler::sendGCGet(const std::string& orderData, int code, double num, double balance) {
    const std::optional<json::Document> order = json::Parse(orderData);
    // Without a readable order there is no account or order id to attach the grant to, so nothing
    // is recorded.
    if (!order) {
        return;
    }
    // The item table alone decides between the two records; a code of another type is dropped
    // silently.
    const int type = queryItemTypebyItemCode(code);
    if (type == kCoinItemType) {
        storeGCGC(Format::GetGameConsumeGetCoinData(GrantOf<GameConsumeGetCoinInfo>(*order, code, num, balance)));
    } else if (type == kGoodsItemType) {
        storeGCGI(Format::GetGameConsumeGetItemData(GrantOf<GameConsumeGetItemInfo>(*order, code, num, balance)));
    }
}

void BackendLogHandler::sendCoinBalance(int coinCode, double num) {
    storeCoinBalance(Format::GetCoinBalanceData(stamped<CoinBalanceInfo>({.CoinCode = coinCode, .Num = num})));
}

void BackendLogHandler::sendItemBalance(int itemCode, double num) {
    storeItemBalance(Format::GetItemBalanceData(stamped<ItemBalanceInfo>({.ItemCode = itemCode, .Num = num})));
}

void BackendLogHandler::sendCoinLog(int coinCode, int setType, double num, double balance, int reason) {
    storeCoinLog(Format::GetCoinLogData(stamped<CoinLogInfo>(
        {.CoinCode = coinCode, .SetType = setType, .Num = num, .Balance = balance, .Reason = reason})));
}

void BackendLogHandler::sendItemLog(int itemCode, int setType, double num, double balance, int reason, int coinCode,
                                    double coinNum, int extendId, const std::string& userMemo) {
    // Named fields keep the many numbers apart, but they must stand in the order in which
    // ItemLogInfo declares them. The stage code and the current levels come from stamped(), where
    // the record has them.
    storeItemLog(Format::GetItemLogData(stamped<ItemLogInfo>({
        .ItemCode = itemCode,
        .SetType = setType,
        .Num = num,
        .Balance = balance,
        .Reason = reason,
        .CoinCode = coinCode,
        .CoinNum = coinNum,
        .ExtendID = extendId,
        .UserMemo = userMemo,
    })));
}

// Goes to the capped list like the logs and balances above, so newer events can push it out before
// it is sent.
void BackendLogHandler::sendItemUpgradeLog(int itemCode, int itemSN, int itemLV) {
    storeItemUpgradeLog(Format::GetItemUpgradeLogData(
        stamped<ItemUpgradeLogInfo>({.ItemCode = itemCode, .ItemSN = itemSN, .ItemLV = itemLV})));
}

}  // namespace orbeksdk31
