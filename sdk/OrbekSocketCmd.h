#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "sdk/OrbekSocketClient.h"

namespace orbeksdk31 {

// A command that waits for its reply. Whichever comes first, the reply or the time-out, calls the callback.
class OrbekSocketCmd {
public:
    OrbekSocketCmd(std::string key, std::string request, SocketCmdCallback callback);

    // The command's name, "_" and its serial read as unsigned.
    [[nodiscard]] static std::string makeKey(const std::string& command, std::uint64_t serial);
    [[nodiscard]] const std::string& key() const { return m_key; }

    void complete(OrbekSocketClient& client, const std::string& text, int status);
    // The body of the command's timer thread; it ends early when the reply comes.
    void _timeout(OrbekSocketClient& client, std::chrono::milliseconds limit);

private:
    const std::string m_key;
    const std::string m_request;
    std::mutex m_mutex;
    std::condition_variable m_completed;
    SocketCmdCallback m_callback;  // empty once the command no longer waits
};

}  // namespace orbeksdk31
