#include "desktop/host/Interruption.h"

#include <array>
#include <atomic>
#include <csignal>

#include "platform/lua/Engine.h"

namespace desktop {
namespace {

constexpr std::array kSignals{SIGINT, SIGTERM};

// Lock-free, so safe in a handler, and seen by the frame loop's thread whichever thread took the signal.
constinit std::atomic<int> g_signal = 0;
static_assert(std::atomic<int>::is_always_lock_free);
std::array<struct sigaction, kSignals.size()> g_before{};

// Only what is safe in a signal handler: the flag, the stop of the scripts, of which one may never return to read it,
// and the signals' default actions for a second one.
extern "C" void AskToEnd(int signal) {
    g_signal = signal;
    lua::Engine::StopScripts();
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    for (const int each : kSignals) {
        ::sigaction(each, &fallback, nullptr);
    }
}

}  // namespace

Interruption::Interruption() {
    g_signal = 0;
    lua::Engine::AllowScripts();
    struct sigaction ask {};
    ask.sa_handler = AskToEnd;
    ::sigemptyset(&ask.sa_mask);
    for (const int each : kSignals) {
        ::sigaddset(&ask.sa_mask, each);
    }
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        ::sigaction(kSignals[i], &ask, &g_before[i]);
    }
}

Interruption::~Interruption() {
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        ::sigaction(kSignals[i], &g_before[i], nullptr);
    }
}

std::optional<int> Interruption::Signal() {
    const int signal = g_signal.load();
    return signal == 0 ? std::nullopt : std::optional(signal);
}

}  // namespace desktop
