#include "sdk/analytics/GameLogHandler.h"

#include <algorithm>
#include <utility>

#include "platform/json/ObjectBuilder.h"
#include "sdk/DeviceInfoUtil.h"

namespace orbeksdk31 {
namespace {

constexpr std::string_view kNetworkRanking[] = {"ETHERNET", "WIFI", "BLUETOOTH", "WIMAX", "MOBILE"};

std::optional<std::size_t> Capacity(int maxCount) {
    return maxCount < 0 ? std::nullopt : std::make_optional<std::size_t>(std::max(maxCount, 1));
}

}  // namespace

GameLogHandler::GameLogHandler(std::shared_ptr<OrbekClient> client, bool useStorage, float intervalSeconds,
                               NET_TYPE networkLevel, int maxCount)
    : LogQueue(std::move(client),
               {useStorage, intervalSeconds, networkLevel, Capacity(maxCount), "GameLogHandler.StorageKeyList"}) {
    startThread();
}

GameLogHandler::~GameLogHandler() {
    release();
}

void GameLogHandler::sendLog(const std::string& coll, json::Value& doc) {
    const std::string document = json::Write(json::ObjectBuilder().Add("coll", coll).Add("doc", doc));
    doc.SetNull();
    const std::lock_guard lock(m_mutex);
    if (isIdle()) {
        directSendLog(document);
    } else {
        storeLog(document);
        send();
    }
}

bool GameLogHandler::checkAllowLevel() const {
    return admits(DeviceInfoUtil::getNetworkType, kNetworkRanking);
}

std::optional<LogQueue::Command> GameLogHandler::prepare(json::Value& /*document*/) const {
    return Command{"game_log", "send_log"};
}

}  // namespace orbeksdk31
