#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "sdk/analytics/EventRecords.h"
#include "sdk/analytics/ItemTables.h"
#include "sdk/analytics/LogQueue.h"

namespace orbeksdk31 {

// Replaces every occurrence, never looking into what it has put in, and answers how many there were.
int str_replace(std::string& subject, const std::string& pattern, const std::string& replacement);

// The queue of analytics events, and the operations with which a game records them. Events about accounts and money
// are all kept and go first; of the others, only the newest are kept.
class BackendLogHandler final : public LogQueue {
public:
    // Each level admits its own kind of network and those after it.
    enum NET_TYPE : int { NET_ANY = 0, NET_LAN, NET_WIFI, NET_4G, NET_3G, NET_2G };

    struct InitialInfo {
        std::string channel;
        std::string distributor;
        std::string publishVer;
    };

    // `key` deciphers the two setting files. The capped list keeps one event more than `maxCount`, and all of them
    // when that is negative.
    BackendLogHandler(std::shared_ptr<OrbekClient> client, bool useStorage, float intervalSeconds,
                      NET_TYPE networkLevel, const std::string& key, const std::string& productSetting,
                      const std::string& itemSetting, int maxCount);
    ~BackendLogHandler() override;

    // Any thread, up to the recording operations.
    [[nodiscard]] bool checkAllowLevel() const override;
    [[nodiscard]] int queryItemTypebyItemCode(int code) const { return m_tables.itemType(code); }
    [[nodiscard]] std::string queryItemListbyProductID(const std::string& productId, const std::string& variant) const;
    void setInitialInfo(const std::string& channel, const std::string& distributor, const std::string& publishVer);
    [[nodiscard]] InitialInfo getInitialInfo() const;

    void storeBackendLog(const std::string& document) { store(document, false); }
    void storeBackendLogUnlimit(const std::string& document) { store(document, true); }
    void directSendBackendLog(const std::string& document, bool uncapped) { sendDirectly(document, uncapped); }

    // These store a finished document in the list of its kind, and send. An account is created only once.
    void storeAccountCreate(const std::string& document);
    void storeGameConsume(const std::string& document) { enqueueUncapped(document); }
    void storeGameFailureConsume(const std::string& document) { enqueueUncapped(document); }
    void storeGCGC(const std::string& document) { enqueueUncapped(document); }
    void storeGCGI(const std::string& document) { enqueueUncapped(document); }
    void storeSessionActive(const std::string& document) { enqueueCapped(document); }
    void storeSessionLength(const std::string& document) { enqueueCapped(document); }
    void storeCoinBalance(const std::string& document) { enqueueCapped(document); }
    void storeItemBalance(const std::string& document) { enqueueCapped(document); }
    void storeStage(const std::string& document) { enqueueCapped(document); }
    void storeCoinLog(const std::string& document) { enqueueCapped(document); }
    void storeItemLog(const std::string& document) { enqueueCapped(document); }
    void storeItemUpgradeLog(const std::string& document) { enqueueCapped(document); }
    void storeCustomEvent(const std::string& document) { enqueueCapped(document); }

    // The recording operations: one thread at a time. Those named api... follow the player's progress by themselves;
    // their send... counterparts report from the current values to the end values that the game has set.
    void setStage(int stage) { m_current.stage = stage; }
    void setLv(int lv) { m_current.lv = lv; }
    void setVipLv(int vipLv) { m_current.vipLv = vipLv; }
    void setRoleId(int roleId) { m_current.roleId = roleId; }
    void setEndStage(int stage) { m_end.stage = stage; }
    void setEndLv(int lv) { m_end.lv = lv; }
    void setEndVipLv(int vipLv) { m_end.vipLv = vipLv; }
    void setEndRoleId(int roleId) { m_end.roleId = roleId; }

    void apiGameStart(const std::string& nickname, const std::string& openNickname, const std::string& gender,
                      int birthdate, int openType, int vipLv, int lv, int stage, int roleId);
    void apiGameEnter() { setSessionStartTime(); }
    void apiGamePause() { recordSession(m_sessionStart, m_current); }
    void apiGameResume();
    void apiGameExit() { recordSession(m_sessionStart, m_current); }
    void setSessionStartTime();
    void sendAccountCreate(const std::string& nickname, const std::string& openNickname, const std::string& gender,
                           int birthdate, int openType);
    void sendSessionActive();
    void sendSessionLength() { recordSession(m_current, m_end); }

    void apiStageStart(int stageCode);
    // The result 1 clears the stage, and so may raise the current one.
    void apiStageEnd(int result, double grades, int continueType);
    void setStageCode(int stageCode);
    void sendStage(int result, double grades, int continueType);

    void apiEventStart(int eventId);
    // Measures from the event's start or its previous checkpoint.
    void apiEventCheckpoint(int eventId, double statValue, const std::string& diffValue);
    void setEventKey(int eventKey);
    void sendCustomEvent(double statValue, const std::string& diffValue);

    // Counts the price towards the stage and answers the document, without storing it.
    std::string GetGameConsume(const std::string& venderOrderId, const std::string& distributor, int chargePoint,
                               const std::string& saleCode, double buyNumberActual, const std::string& currencyName,
                               const std::string& userMemo);
    // `productData` is the product as JSON. Answers the document, which sendGCGet() takes as `orderData`.
    std::string sendGameConsume(const std::string& venderOrderId, const std::string& distributor,
                                const std::string& saleCode, const std::string& userMemo,
                                const std::string& productData);
    void sendGameFailureConsume(const std::string& distributor, const std::string& saleCode,
                                const std::string& userMemo, const std::string& errorCode, const std::string& errorMsg,
                                const std::string& productData);
    void storeGameConsume(const GameConsumeInfo& consume, const PurchaseInfo& purchase);
    // What an order has granted: a coin or an item, as the item table says.
    void sendGCGet(const std::string& orderData, int code, double num, double balance);

    void sendCoinBalance(int coinCode, double num);
    void sendItemBalance(int itemCode, double num);
    void sendCoinLog(int coinCode, int setType, double num, double balance, int reason);
    void sendItemLog(int itemCode, int setType, double num, double balance, int reason, int coinCode, double coinNum,
                     int extendId, const std::string& userMemo);
    void sendItemUpgradeLog(int itemCode, int itemSN, int itemLV);

private:
    struct Progress {
        int stage = 0;
        int lv = 0;
        int vipLv = 0;
        int roleId = 0;
    };

    [[nodiscard]] std::optional<Command> prepare(json::Value& document) const override;
    [[nodiscard]] std::string accountId() const;
    void enqueueCapped(const std::string& document);
    void enqueueUncapped(const std::string& document);

    // Fills in whichever the record has of the account, the initial info, the stage code and the current levels.
    template <typename Info>
    [[nodiscard]] Info stamped(Info info) const;
    void recordSession(const Progress& from, const Progress& to);
    void recordStage(StageInfo outcome, const Progress& from, const Progress& to);
    void recordCustomEvent(int eventKey, std::int64_t startTime, double statValue, const std::string& diffValue);

    const ItemTables m_tables;
    InitialInfo m_initialInfo;  // under the mutex, because billing reads it on its own threads

    Progress m_current;
    Progress m_end;
    Progress m_sessionStart;
    Progress m_stageStart;
    std::int64_t m_sessionStartTime = 0;
    std::int64_t m_stageStartTime = 0;
    int m_stageCode = 0;
    double m_stageConsumption = 0;
    int m_eventKey = 0;
    std::int64_t m_eventKeyTime = 0;
    std::map<int, std::int64_t> m_eventStartTimes;
};

}  // namespace orbeksdk31
