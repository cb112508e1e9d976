// How much of what the platform sends may wait for the main thread. Past a limit the connection to the platform closes,
// as for a frame that cannot be read.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "Brel2/IUserClient.h"

namespace Tavrin {

// Commands, or the tasks that carry them, in one queue.
inline constexpr char kCommandQueueLimitSetting[] = "platform.maxQueuedCommands";
inline constexpr std::int64_t kDefaultCommandQueueLimit = 4096;
// Items gathered from the chunks of one list.
inline constexpr char kListLimitSetting[] = "platform.maxListItems";
inline constexpr std::int64_t kDefaultListLimit = 100000;

[[nodiscard]] std::size_t CommandQueueLimit();
[[nodiscard]] std::size_t ListLimit();

// Closes the user's connection once, with a line: "cannot take more from the platform: CAUSE; the connection closes".
// Any thread.
class FloodGuard {
public:
    void Close(const std::shared_ptr<Brel2::IUserClient>& user, const std::string& cause);
    // From then on nothing more is taken from the connection, though it may still deliver until it has ended.
    [[nodiscard]] bool IsClosed() const { return m_closed; }
    // For a new connection.
    void Reset() { m_closed = false; }

private:
    std::atomic<bool> m_closed = false;
};

}  // namespace Tavrin
