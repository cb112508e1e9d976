#include "sdk/OrbekSDK.h"

#include <mutex>

#include "sdk/Callback.h"
#include "sdk/EventPages.h"
#include "sdk/FacebookAgent.h"
#include "sdk/OrbekStorage.h"
#include "sdk/VersionUpdate.h"

namespace orbeksdk31 {
namespace {

// Guards `_instance`, and the members that other threads reach through it.
std::mutex g_mutex;

}  // namespace

OrbekSDK* OrbekSDK::_instance = nullptr;

OrbekSDK::OrbekSDK() {
    const std::lock_guard lock(g_mutex);
    _instance = this;
}

OrbekSDK::~OrbekSDK() {
    release();
    // Outside the lock, because a client's destructor waits for its threads.
    TakeUnder(g_mutex, m_client).reset();
    const std::lock_guard lock(g_mutex);
    if (_instance == this) {
        _instance = nullptr;
    }
}

const char* OrbekSDK::version() {
    return "3.1.100.3.8316";
}

std::shared_ptr<OrbekClientWeb> OrbekSDK::currentClient() {
    const std::lock_guard lock(g_mutex);
    return _instance ? _instance->m_client : nullptr;
}

void OrbekSDK::release() {
    OrbekStorage::release();
}

std::shared_ptr<OrbekClientWeb> OrbekSDK::createOrbekClientWeb(const std::string& host, const std::string& port,
                                                               const std::string& serviceName, int connectTimeout,
                                                               int readTimeout, bool secure) {
    auto client = std::make_shared<OrbekClientWeb>(host, port, serviceName, connectTimeout, readTimeout, secure);
    const std::shared_ptr<OrbekClientWeb> previous = m_client;  // let go of after the lock
    const std::lock_guard lock(g_mutex);
    return m_client = std::move(client);
}

void OrbekSDK::initOrbekStorage(const std::string& key, const std::string& databaseName, float flushPeriodSeconds) {
    OrbekStorage::init(key, databaseName, flushPeriodSeconds);
    if (m_client) {
        m_client->setIdentityUnlessLoggedIn(OrbekStorage::userDefaultLoad("orbek_id"),
                                            OrbekStorage::userDefaultLoad("orbek_token"));
    }
}

std::shared_ptr<VersionUpdate> OrbekSDK::createVersionUpdate(const std::string& currentVersion) {
    return m_versionUpdate = std::make_shared<VersionUpdate>(currentVersion);
}

std::shared_ptr<OrbekWebview> OrbekSDK::createOrbekWebView() {
    return m_webview = std::make_shared<OrbekWebview>();
}

std::shared_ptr<GiftSystem> OrbekSDK::createGiftSystem() {
    return m_giftSystem = std::make_shared<GiftSystem>();
}

std::shared_ptr<TimeLimitedEvent> OrbekSDK::createTimeLimitedEvent() {
    return m_timeLimitedEvent = std::make_shared<TimeLimitedEvent>();
}

std::shared_ptr<SevenDailySignIn> OrbekSDK::createSevenDailySignIn() {
    return m_sevenDailySignIn = std::make_shared<SevenDailySignIn>();
}

std::shared_ptr<FacebookAgent> OrbekSDK::createFacebookAgent(std::weak_ptr<OrbekClient> client) {
    return m_facebookAgent = std::make_shared<FacebookAgent>(std::move(client));
}

}  // namespace orbeksdk31
