#pragma once

#include <memory>
#include <string>

#include "sdk/Lifeline.h"
#include "sdk/OrbekClientWeb.h"
#include "sdk/analytics/BackendLogHandler.h"
#include "sdk/analytics/GameLogHandler.h"

namespace orbeksdk31 {

class FacebookAgent;
class GiftSystem;
class OrbekOnlineAsyncBilling;
class OrbekOnlineSyncBilling;
class OrbekWebview;
class SevenDailySignIn;
class TimeLimitedEvent;
class VersionUpdate;

// The SDK's entry object, used on the game thread. It shares the newest service of each kind with the caller that
// asked for it; an earlier one is left to its caller.
class OrbekSDK {
public:
    OrbekSDK();
    ~OrbekSDK();
    OrbekSDK(const OrbekSDK&) = delete;
    OrbekSDK& operator=(const OrbekSDK&) = delete;

    [[nodiscard]] static const char* version();
    // The services of the facade that was constructed last; null without either. Any thread.
    [[nodiscard]] static std::shared_ptr<OrbekClientWeb> currentClient();
    [[nodiscard]] static std::shared_ptr<BackendLogHandler> currentBackendLog();
    [[nodiscard]] static std::shared_ptr<GameLogHandler> currentGameLog();

    // Stops the log queues and the billing services, then flushes and stops the storage, whoever started it.
    void release();
    // Lets the log queues send when the network comes up. Any thread.
    void networkStateCallback(bool available);

    // The time-outs are in seconds.
    std::shared_ptr<OrbekClientWeb> createOrbekClientWeb(const std::string& host, const std::string& port,
                                                         const std::string& serviceName, int connectTimeout,
                                                         int readTimeout, bool secure);
    // Also gives the stored id and token to a client that is not logged in.
    void initOrbekStorage(const std::string& key, const std::string& databaseName, float flushPeriodSeconds);
    // These two also start the storage.
    std::shared_ptr<BackendLogHandler> createBackendLog(std::shared_ptr<OrbekClient> client, const std::string& key,
                                                        const std::string& databaseName, bool useStorage,
                                                        float intervalSeconds, BackendLogHandler::NET_TYPE networkLevel,
                                                        const std::string& productSetting,
                                                        const std::string& itemSetting, int maxCount,
                                                        float flushPeriodSeconds);
    std::shared_ptr<GameLogHandler> createGameLog(std::shared_ptr<OrbekClient> client, const std::string& key,
                                                  const std::string& databaseName, bool useStorage,
                                                  float intervalSeconds, GameLogHandler::NET_TYPE networkLevel,
                                                  int maxCount, float flushPeriodSeconds);
    // Billing finds its receipts in the storage and describes its orders with the backend log, so create that first.
    std::shared_ptr<OrbekOnlineSyncBilling> createOrbekOnlineSyncBilling(float intervalSeconds);
    std::shared_ptr<OrbekOnlineAsyncBilling> createOrbekOnlineAsyncBilling(float intervalSeconds);
    std::shared_ptr<VersionUpdate> createVersionUpdate(const std::string& currentVersion);
    std::shared_ptr<OrbekWebview> createOrbekWebView();
    std::shared_ptr<GiftSystem> createGiftSystem();
    std::shared_ptr<TimeLimitedEvent> createTimeLimitedEvent();
    std::shared_ptr<SevenDailySignIn> createSevenDailySignIn();
    std::shared_ptr<FacebookAgent> createFacebookAgent(std::weak_ptr<OrbekClient> client);

private:
    static OrbekSDK* _instance;

    std::shared_ptr<OrbekClientWeb> m_client;
    std::shared_ptr<BackendLogHandler> m_backendLog;
    std::shared_ptr<GameLogHandler> m_gameLog;
    std::shared_ptr<VersionUpdate> m_versionUpdate;
    std::shared_ptr<OrbekWebview> m_webview;
    std::shared_ptr<GiftSystem> m_giftSystem;
    std::shared_ptr<TimeLimitedEvent> m_timeLimitedEvent;
    std::shared_ptr<SevenDailySignIn> m_sevenDailySignIn;
    std::shared_ptr<OrbekOnlineSyncBilling> m_syncBilling;
    std::shared_ptr<OrbekOnlineAsyncBilling> m_asyncBilling;
    std::shared_ptr<FacebookAgent> m_facebookAgent;
    Lifeline m_lifeline;  // for the network news of every client made here
};

}  // namespace orbeksdk31
