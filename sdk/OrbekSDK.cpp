/*
 * Creates the SDK's services and keeps the newest of each, so that the static accessors, the
 * network news and the shutdown can reach them. The client and the two log handlers are also read
 * by other threads, which copy the shared pointer under `g_mutex`; the other services stay on the
 * game thread. The client comes first, then a log, whose creation starts the storage and gives the
 * client its stored identity, then billing.
 */
#include "sdk/OrbekSDK.h"

#include <mutex>

#include "sdk/Callback.h"
#include "sdk/EventPages.h"
#include "sdk/FacebookAgent.h"
#include "sdk/OrbekStorage.h"
#include "sdk/VersionUpdate.h"
#include "sdk/billing/OrbekOnlineAsyncBilling.h"
#include "sdk/billing/OrbekOnlineSyncBilling.h"

namespace orbeksdk31 {
namespace {

// Guards `_instance`, and the members that other threads reach through it.
std::mutex g_mutex;

// `previous` is declared before the lock and so destroyed after it; if it held the last reference,
// the destructor may wait for threads that need `g_mutex`. Reading `member` unlocked works because
// only the game thread writes it.
template <typename Service>
std::shared_ptr<Service> Publish(std::shared_ptr<Service>& member, std::shared_ptr<Service> service) {
    const std::shared_ptr<Service> previous = member;  // let go of after the lock
    const std::lock_guard lock(g_mutex);
    return member = std::move(service);
}

template <typename Service>
void ReleaseIfPresent(const std::shared_ptr<Service>& service) {
    if (service) {
        service->release();
    }
}

}  // namespace

OrbekSDK* OrbekSDK::_instance = nullptr;

OrbekSDK::OrbekSDK() {
    const std::lock_guard lock(g_mutex);
    _instance = this;
}

OrbekSDK::~OrbekSDK() {
    // The network callback captures a bare `this`, so it is cut off before anything it uses goes
    // away.
    m_lifeline.cut();
    release();
    // Outside the lock, because a client's destructor waits for its threads.
    TakeUnder(g_mutex, m_client).reset();
    const std::lock_guard lock(g_mutex);
    // With facade A and then B, destroying A leaves B in place, while destroying B first leaves
    // null and not A. The remaining members die after this body, out of the accessors' reach.
    if (_instance == this) {
        _instance = nullptr;
    }
}

const char* OrbekSDK::version() {
    return "3.1.100.3.8316";
}

// The copy is made under the lock, so the caller's client outlives a replacement or the end of the
// facade.
std::shared_ptr<OrbekClientWeb> OrbekSDK::currentClient() {
    const std::lock_guard lock(g_mutex);
    return _instance ? _instance->m_client : nullptr;
}

std::shared_ptr<BackendLogHandler> OrbekSDK::currentBackendLog() {
    const std::lock_guard lock(g_mutex);
    return _instance ? _instance->m_backendLog : nullptr;
}

std::shared_ptr<GameLogHandler> OrbekSDK::currentGameLog() {
    const std::lock_guard lock(g_mutex);
    return _instance ? _instance->m_gameLog : nullptr;
}

// The storage stops last, so that whatever the services save while stopping is still flushed. The
// members stay set, so after an explicit call the destructor releases the same services again.
void OrbekSDK::release() {
    ReleaseIfPresent(m_backendLog);
    ReleaseIfPresent(m_gameLog);
    ReleaseIfPresent(m_syncBilling);
    ReleaseIfPresent(m_asyncBilling);
    OrbekStorage::release();
}

void OrbekSDK::networkStateCallback(bool available) {
    if (!available) {
        return;
    }
    // The copy keeps the handler alive if it is replaced meanwhile. send() runs unlocked, so that
    // it may use the static accessors, which lock the same non-recursive mutex.
    if (const auto backendLog = CopyUnder(g_mutex, m_backendLog)) {
        backendLog->send();
    }
    if (const auto gameLog = CopyUnder(g_mutex, m_gameLog)) {
        gameLog->send();
    }
}

std::shared_ptr<OrbekClientWeb> OrbekSDK::createOrbekClientWeb(const std::string& host, const std::string& port,
                                                               const std::string& serviceName, int connectTimeout,
                                                               int readTimeout, bool secure) {
    auto client = std::make_shared<OrbekClientWeb>(host, port, serviceName, connectTimeout, readTimeout, secure);
    // Registered before the client is published, so no other thread obtains one that does not
    // report its network state yet.
    client->registerSDKNetworkStateCallback(
        m_lifeline.guard([this](bool available) { networkStateCallback(available); }));
    return Publish(m_client, std::move(client));
}

void OrbekSDK::initOrbekStorage(const std::string& key, const std::string& databaseName, float flushPeriodSeconds) {
    OrbekStorage::init(key, databaseName, flushPeriodSeconds);
    // Without a client the stored identity goes to nobody, and a client created later gets it only
    // when this runs again.
    if (m_client) {
        m_client->setIdentityUnlessLoggedIn(OrbekStorage::userDefaultLoad("orbek_id"),
                                            OrbekStorage::userDefaultLoad("orbek_token"));
    }
}

std::shared_ptr<BackendLogHandler> OrbekSDK::createBackendLog(
    std::shared_ptr<OrbekClient> client, const std::string& key, const std::string& databaseName, bool useStorage,
    float intervalSeconds, BackendLogHandler::NET_TYPE networkLevel, const std::string& productSetting,
    const std::string& itemSetting, int maxCount, float flushPeriodSeconds) {
    initOrbekStorage(key, databaseName, flushPeriodSeconds);
    return Publish(m_backendLog,
                   std::make_shared<BackendLogHandler>(std::move(client), useStorage, intervalSeconds, networkLevel,
                                                       key, productSetting, itemSetting, maxCount));
}

std::shared_ptr<GameLogHandler> OrbekSDK::createGameLog(std::shared_ptr<OrbekClient> client, const std::string& key,
                                                        const std::string& databaseName, bool useStorage,
                                                        float intervalSeconds, GameLogHandler::NET_TYPE networkLevel,
                                                        int maxCount, float flushPeriodSeconds) {
    initOrbekStorage(key, databaseName, flushPeriodSeconds);
    return Publish(m_gameLog, std::make_shared<GameLogHandler>(std::move(client), useStorage, intervalSeconds,
                                                               networkLevel, maxCount));
}

std::shared_ptr<OrbekOnlineSyncBilling> OrbekSDK::createOrbekOnlineSyncBilling(float intervalSeconds) {
    return m_syncBilling = std::make_shared<OrbekOnlineSyncBilling>(intervalSeconds);
}

std::shared_ptr<OrbekOnlineAsyncBilling> OrbekSDK::createOrbekOnlineAsyncBilling(float intervalSeconds) {
    return m_asyncBilling = std::make_shared<OrbekOnlineAsyncBilling>(intervalSeconds);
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
