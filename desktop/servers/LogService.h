#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "desktop/servers/CommandServer.h"

namespace desktop {

// The analytics back end: it accepts the SDK's events and game logs on a CommandServer, and keeps the latest of them
// within the records' limits of ServerLimits. Any thread.
class LogService {
public:
    struct Entry {
        std::string command;        // such as "log/send_stage"
        std::string document;       // empty when it was longer than ServerLimits::recordedContentBytes
        std::size_t documentBytes;  // as it came
    };

    explicit LogService(CommandServer& server);

    // In the order of arrival, at most ServerLimits::records of them.
    [[nodiscard]] std::vector<Entry> Entries() const;

private:
    struct State;
    std::shared_ptr<State> m_state;  // shared with the server's handlers
};

}  // namespace desktop
