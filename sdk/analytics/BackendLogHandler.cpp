// The queue's side of the analytics events. The recording operations are in BackendLogRecording.cpp.
#include "sdk/analytics/BackendLogHandler.h"

#include <algorithm>
#include <utility>

#include "sdk/BackendLogFormat.h"
#include "sdk/Callback.h"
#include "sdk/DeviceInfoUtil.h"
#include "sdk/OrbekStorage.h"

namespace orbeksdk31 {
namespace {

// Holds the id of the account whose creation was last recorded, not a flag.
constexpr char kCreatedAccountKey[] = "BackendLogHandler.FirstOpen";
// In the order of NET_TYPE from NET_LAN to NET_2G; the two must change together.
constexpr std::string_view kNetworkRanking[] = {"LAN", "WIFI", "4G", "3G", "2G"};

// The command under which the events of one collection are sent.
struct EventKind {
    std::string_view collection;
    const char* commandId;
    const char* commandName;
};

// Looked up by the exact "Collection" of a document. A new kind of event needs a row here, or
// prepare() has no command for it.
constexpr EventKind kEventKinds[] = {
    {"AccountCreate", "log", "send_account_create"},
    {"SessionActive", "player", "send_session_active"},
    {"SessionLength", "player", "send_session_length"},
    {"GameFailureConsume", "store", "send_game_failure_consume"},
    {"GameConsume", "store", "send_game_consume"},
    {"GameConsumeGetCoin", "store", "send_game_consume_get_coin"},
    {"GameConsumeGetItem", "store", "send_game_consume_get_item"},
    {"CoinBalance", "log", "send_coin_balance"},
    {"ItemBalance", "log", "send_item_balance"},
    {"Stage", "log", "send_stage"},
    {"CoinLog", "log", "send_coin_log"},
    {"ItemLog", "log", "send_item_log"},
    {"ItemUpgradeLog", "log", "send_item_upgrade_log"},
    {"CustomEvent", "log", "send_custom_event"},
};

// A `maxCount` of 100 gives 101, 0 gives 1, and -1 gives no limit. The cast comes before the
// addition, so the largest int does not overflow.
std::optional<std::size_t> Capacity(int maxCount) {
    return maxCount < 0 ? std::nullopt : std::make_optional(static_cast<std::size_t>(maxCount) + 1);
}

}  // namespace

int str_replace(std::string& subject, const std::string& pattern, const std::string& replacement) {
    // An empty pattern would be found at every position, and the loop would not end.
    if (pattern.empty()) {
        return 0;
    }
    int count = 0;
    // The search goes on behind the replacement: "a" to "aa" in "aba" gives "aabaa" and 2, where
    // looking into it would never finish.
    for (auto at = subject.find(pattern); at != std::string::npos;
         at = subject.find(pattern, at + replacement.size())) {
        subject.replace(at, pattern.size(), replacement);
        ++count;
    }
    return count;
}

BackendLogHandler::BackendLogHandler(std::shared_ptr<OrbekClient> client, bool useStorage, float intervalSeconds,
                                     NET_TYPE networkLevel, const std::string& key, const std::string& productSetting,
                                     const std::string& itemSetting, int maxCount)
    : LogQueue(std::move(client), {useStorage, intervalSeconds, networkLevel, Capacity(maxCount),
                                   "BackendLogHandler.StorageKeyList", "BackendLogHandler.StorageKeyListEx"}),
      m_tables(key, productSetting, itemSetting) {
    // Last, since the queue's work relies on the overrides and the tables of this class, which
    // must be complete by then.
    startThread();
}

BackendLogHandler::~BackendLogHandler() {
    // Called here and not left to the base destructor, which runs when the tables are gone and the
    // overrides no longer apply.
    release();
}

bool BackendLogHandler::checkAllowLevel() const {
    return admits(DeviceInfoUtil::getNetworkType_Rough, kNetworkRanking);
}

std::string BackendLogHandler::queryItemListbyProductID(const std::string& productId,
                                                        const std::string& variant) const {
    return m_tables.itemList(productId, variant);
}

void BackendLogHandler::setInitialInfo(const std::string& channel, const std::string& distributor,
                                       const std::string& publishVer) {
    const std::lock_guard lock(m_mutex);
    m_initialInfo = {channel, distributor, publishVer};
}

BackendLogHandler::InitialInfo BackendLogHandler::getInitialInfo() const {
    return CopyUnder(m_mutex, m_initialInfo);
}

void BackendLogHandler::storeAccountCreate(const std::string& document) {
    // Held from the check to the save, so that two calls for one account cannot both find it new.
    const std::lock_guard lock(m_mutex);
    const std::string account = accountId();
    // An unknown account has an empty id, which must not match an empty stored value; its event is
    // stored without this check.
    if (!account.empty() && account == OrbekStorage::userDefaultLoad(kCreatedAccountKey)) {
        return;
    }
    enqueueUncapped(document);
    // Saved after the event is queued, so an interruption between the two can repeat the event but
    // not lose it.
    if (m_options.useStorage) {
        OrbekStorage::userDefaultSave(kCreatedAccountKey, account);
    }
}

// Completes a stored document and picks its command. A collection that is not in the table gives
// nullopt and leaves the document as it was.
std::optional<LogQueue::Command> BackendLogHandler::prepare(json::Value& document) const {
    const std::string collection = json::TextOr(document, "Collection", "");
    const auto kind = std::ranges::find(kEventKinds, collection, &EventKind::collection);
    if (kind == std::end(kEventKinds)) {
        return std::nullopt;
    }
    // An event recorded while the account was unknown gets the id of the present one; an id
    // already there is kept. The network code below is treated alike.
    if (json::DoubleOr(document, "UserID", 0) == kUnknownUserId) {
        document["UserID"] = BackendLogFormat::parseUserID(accountId());
    }
    if (json::DoubleOr(document, "Network", 0) == kNoNetworkCode) {
        document["Network"] = BackendLogFormat::getNetworkCode();
    }
    return Command{kind->commandId, kind->commandName};
}

// Empty without a client.
std::string BackendLogHandler::accountId() const {
    return m_client ? m_client->getCredentials().orbekId : "";
}

void BackendLogHandler::enqueueCapped(const std::string& document) {
    // Stored before send(), so that the new event is already in its list when the queue is asked
    // to send.
    storeBackendLog(document);
    send();
}

void BackendLogHandler::enqueueUncapped(const std::string& document) {
    storeBackendLogUnlimit(document);
    send();
}

}  // namespace orbeksdk31
