#pragma once

#include <optional>

namespace desktop {

// While it stands, SIGINT and SIGTERM ask the run to end: a script that runs stops, as does every script after, the
// frame loop ends the run at its next frame, and the program leaves as at any other end, so that the stand-in servers
// close and book their seats. A second signal ends the program at once. Its end gives the signals back what they did
// before.
class Interruption {
public:
    Interruption();
    Interruption(const Interruption&) = delete;
    Interruption& operator=(const Interruption&) = delete;
    ~Interruption();

    // The signal that asked the run to end, if one has.
    [[nodiscard]] static std::optional<int> Signal();
};

}  // namespace desktop
