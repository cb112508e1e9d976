/*
 * Settles a command once. complete(), called for a reply or by _timeout(), takes the callback out
 * under the mutex, so a later call finds it empty and calls nothing.
 */
#include "sdk/OrbekSocketCmd.h"

#include "sdk/Callback.h"

namespace orbeksdk31 {
namespace {

constexpr int kTimedOut = -1;

}  // namespace

OrbekSocketCmd::OrbekSocketCmd(std::string key, std::string request, SocketCmdCallback callback)
    : m_key(std::move(key)), m_request(std::move(request)), m_callback(std::move(callback)) {}

std::string OrbekSocketCmd::makeKey(const std::string& command, std::uint64_t serial) {
    return command + "_" + std::to_string(serial);
}

void OrbekSocketCmd::complete(OrbekSocketClient& client, const std::string& text, int status) {
    const SocketCmdCallback callback = TakeUnder(m_mutex, m_callback);
    m_completed.notify_one();
    CallIfSet(callback, &client, text, status, m_request);
}

void OrbekSocketCmd::_timeout(OrbekSocketClient& client, std::chrono::milliseconds limit) {
    std::unique_lock lock(m_mutex);
    if (!m_completed.wait_for(lock, limit, [this] { return !m_callback; })) {
        // Unlocked first, because complete() locks the same non-recursive mutex. A reply that
        // slips in here takes the callback, and complete() below then finds none.
        lock.unlock();
        client.eraseCmd(this);
        complete(client, "", kTimedOut);
    }
}

}  // namespace orbeksdk31
