#include "platform/engine/Clock.h"

#include <mutex>
#include <optional>

namespace morva {
namespace {

// One reading: the machine's clock, or the moment at which it was stopped, plus an offset.
template <typename Source>
class Dial {
public:
    using Time = typename Source::time_point;

    [[nodiscard]] Time read() const { return (m_stoppedAt ? *m_stoppedAt : Source::now()) + m_offset; }
    void shift(std::chrono::nanoseconds amount) { m_offset += amount; }

    void stop() {
        if (!m_stoppedAt) {
            m_stoppedAt = Source::now();
        }
    }

    void resume() {
        m_offset = read() - Source::now();
        m_stoppedAt.reset();
    }

private:
    std::optional<Time> m_stoppedAt;
    std::chrono::nanoseconds m_offset{};
};

constinit std::mutex g_mutex;
constinit Dial<std::chrono::steady_clock> g_steady;
constinit Dial<std::chrono::system_clock> g_wall;

}  // namespace

Clock::SteadyTime Clock::steady() {
    const std::lock_guard lock(g_mutex);
    return g_steady.read();
}

Clock::WallTime Clock::wall() {
    const std::lock_guard lock(g_mutex);
    return g_wall.read();
}

void Clock::freeze() {
    const std::lock_guard lock(g_mutex);
    g_steady.stop();
    g_wall.stop();
}

void Clock::thaw() {
    const std::lock_guard lock(g_mutex);
    g_steady.resume();
    g_wall.resume();
}

void Clock::advance(std::chrono::nanoseconds amount) {
    const std::lock_guard lock(g_mutex);
    g_steady.shift(amount);
    g_wall.shift(amount);
}

void Clock::setWall(WallTime time) {
    const std::lock_guard lock(g_mutex);
    g_wall.shift(time - g_wall.read());
}

}  // namespace morva
