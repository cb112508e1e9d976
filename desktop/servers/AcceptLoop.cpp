/*
 * Keeps an asynchronous accept pending and hands the admitted sockets to the server. Each
 * completion puts its outcome to the Admission, sets the timer for what is due next and accepts
 * again unless paused, in which case the timer's handler resumes. The handlers share their state
 * without a lock, so they must run on one thread.
 */
#include "desktop/servers/AcceptLoop.h"

#include <boost/asio/error.hpp>

#include "platform/engine/Log.h"

namespace desktop {

namespace asio = boost::asio;
using asio::ip::tcp;
using boost::system::error_code;

AcceptLoop::AcceptLoop(tcp::acceptor& acceptor, std::string server, const ServerLimits& limits, Connections connections)
    : m_acceptor(acceptor),
      m_admission(std::move(server), limits),
      m_connections(std::move(connections)),
      m_timer(acceptor.get_executor()) {}

void AcceptLoop::Accept() {
    m_acceptor.async_accept([this](error_code error, tcp::socket socket) { Accepted(error, std::move(socket)); });
}

void AcceptLoop::Accepted(const error_code& error, tcp::socket socket) {
    // A completion queued before the acceptor closed may still carry success, hence the second
    // test.
    if (error == asio::error::operation_aborted || !m_acceptor.is_open()) {
        return;
    }
    const SteadyTime now = std::chrono::steady_clock::now();
    const std::vector<Hearing> heard = m_connections.heard();
    if (error) {
        const AcceptStep step =
            m_admission.Failed(error.value(), m_acceptor.native_handle(), heard, now, m_connections.close);
        m_isPaused = step == AcceptStep::Pause;
        AwaitDue();
        if (!m_isPaused) {
            Accept();
        }
        return;
    }
    if (m_admission.Admit(heard, now, m_connections.close)) {
        m_connections.serve(std::move(socket));
    }
    AwaitDue();
    Accept();
}

void AcceptLoop::AwaitDue() {
    const std::optional<SteadyTime> due = m_admission.Due();
    if (!due) {
        return;
    }
    // Moving the expiry cancels a wait still pending, whose handler then returns at once.
    m_timer.expires_at(*due);
    m_timer.async_wait([this](error_code cancelled) {
        if (cancelled) {
            return;
        }
        const SteadyTime now = std::chrono::steady_clock::now();
        m_admission.Tick(now);
        // The timer also wakes while accepting goes on; without the flag a second accept would
        // start beside the pending one.
        if (m_isPaused && !m_admission.IsPaused(now)) {
            m_isPaused = false;
            Accept();
        }
        AwaitDue();
    });
}

void RunUntilStopped(asio::io_context& context, const std::string& server) {
    while (true) {
        try {
            context.run();
            return;
        } catch (const std::exception& failure) {
            morva::log("%s: a connection closes: %s", server.c_str(), failure.what());
        }
    }
}

}  // namespace desktop
