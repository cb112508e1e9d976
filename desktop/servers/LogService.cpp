#include "desktop/servers/LogService.h"

#include <mutex>
#include <utility>

#include "desktop/servers/ServerLimits.h"

namespace desktop {
namespace {

constexpr std::pair<const char*, const char*> kCommands[] = {
    {"log", "send_account_create"},
    {"log", "send_coin_balance"},
    {"log", "send_coin_log"},
    {"log", "send_custom_event"},
    {"log", "send_item_balance"},
    {"log", "send_item_log"},
    {"log", "send_item_upgrade_log"},
    {"log", "send_stage"},
    {"player", "send_session_active"},
    {"player", "send_session_length"},
    {"store", "send_game_consume"},
    {"store", "send_game_consume_get_coin"},
    {"store", "send_game_consume_get_item"},
    {"store", "send_game_failure_consume"},
    {"game_log", "send_log"},
};

}  // namespace

struct LogService::State {
    void Record(const std::string& command, const std::string& document) {
        Entry entry{command, RecordedContent(document, limits.recordedContentBytes), document.size()};
        const std::lock_guard lock(mutex);
        entries.Add(std::move(entry));
    }

    const ServerLimits limits = ServerLimits::Read();
    std::mutex mutex;
    RecentRecords<Entry> entries{limits.records};
};

LogService::LogService(CommandServer& server) : m_state(std::make_shared<State>()) {
    for (const auto& [id, name] : kCommands) {
        const std::string command = std::string(id) + "/" + name;
        server.OnCommand(id, name, [state = m_state, command](const CommandServer::Command& request) {
            state->Record(command, json::Write(request.data));
            return R"({"status":0})";
        });
    }
}

std::vector<LogService::Entry> LogService::Entries() const {
    const std::lock_guard lock(m_state->mutex);
    return m_state->entries.All();
}

}  // namespace desktop
