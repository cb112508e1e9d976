#pragma once

#include <memory>
#include <string>
#include <vector>

#include "desktop/servers/CommandServer.h"

namespace desktop {

// The analytics back end: it accepts the SDK's events and game logs on a CommandServer, and keeps them. Any thread.
class LogService {
public:
    struct Entry {
        std::string command;  // such as "log/send_stage"
        std::string document;
    };

    explicit LogService(CommandServer& server);

    // In the order of arrival.
    [[nodiscard]] std::vector<Entry> Entries() const;

private:
    struct State;
    std::shared_ptr<State> m_state;  // shared with the server's handlers
};

}  // namespace desktop
