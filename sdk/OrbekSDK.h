#pragma once

#include <memory>
#include <string>

#include "sdk/OrbekClientWeb.h"

namespace orbeksdk31 {

class FacebookAgent;
class GiftSystem;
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
    // The client of the facade that was constructed last; null without either. Any thread.
    [[nodiscard]] static std::shared_ptr<OrbekClientWeb> currentClient();

    // Flushes and stops the storage, whoever started it.
    void release();

    // The time-outs are in seconds.
    std::shared_ptr<OrbekClientWeb> createOrbekClientWeb(const std::string& host, const std::string& port,
                                                         const std::string& serviceName, int connectTimeout,
                                                         int readTimeout, bool secure);
    // Also gives the stored id and token to a client that is not logged in.
    void initOrbekStorage(const std::string& key, const std::string& databaseName, float flushPeriodSeconds);
    std::shared_ptr<VersionUpdate> createVersionUpdate(const std::string& currentVersion);
    std::shared_ptr<OrbekWebview> createOrbekWebView();
    std::shared_ptr<GiftSystem> createGiftSystem();
    std::shared_ptr<TimeLimitedEvent> createTimeLimitedEvent();
    std::shared_ptr<SevenDailySignIn> createSevenDailySignIn();
    std::shared_ptr<FacebookAgent> createFacebookAgent(std::weak_ptr<OrbekClient> client);

private:
    static OrbekSDK* _instance;

    std::shared_ptr<OrbekClientWeb> m_client;
    std::shared_ptr<VersionUpdate> m_versionUpdate;
    std::shared_ptr<OrbekWebview> m_webview;
    std::shared_ptr<GiftSystem> m_giftSystem;
    std::shared_ptr<TimeLimitedEvent> m_timeLimitedEvent;
    std::shared_ptr<SevenDailySignIn> m_sevenDailySignIn;
    std::shared_ptr<FacebookAgent> m_facebookAgent;
};

}  // namespace orbeksdk31
