/*
 * Runs a client's repeated step in one lane and its posted callbacks in another, on two threads of
 * its own or on the pool. Start wraps the step so that exceptions are traced and the final step
 * raises a signal. Join waits for that signal, then posts one last work and waits for that too.
 * Both lanes go through RunAsCurrent, which is how IsCurrent knows its caller.
 */
#include "Brelvan2/UserClient/ClientThreads.h"

#include <chrono>
#include <future>

#include "Brel2/ConfigManager.h"
#include "Kelmar/Concurrent/ThreadPool.h"
#include "Kelmar/Concurrent/WorkerThread.h"
#include "Kelmar/Trace.h"

namespace Brel2 {
namespace {

constexpr std::chrono::seconds kJoinTimeout{10};
constexpr unsigned kPoolThreads = 4;

// The object whose step or work this thread is running, or null. It is set for each call, since a
// pool thread may serve one client after another.
thread_local const ClientThreads* g_current = nullptr;

class OwnThreads final : public ClientThreads, private Kelmar::Executable {
public:
    void Post(std::string name, std::function<void()> work) override {
        m_worker.AddWork([this, work = std::move(work)] { RunAsCurrent(work); }, std::move(name));
    }

private:
    void StartLanes(const std::string& clientName, std::function<bool()> step, std::uint32_t intervalMs) override {
        m_name = clientName + ".SocketThread";
        m_step = std::move(step);
        // The worker starts before the socket thread, as the first step may already post work.
        // Name and step are set before the thread that uses them exists.
        m_worker.Start(clientName + ".WorkerThread");
        m_socketThread.Start(*this, intervalMs);
    }

    void Hurry() override { m_socketThread.Interrupt(); }
    bool Run() override { return m_step(); }
    std::string GetName() const override { return m_name; }

    std::string m_name;
    std::function<bool()> m_step;
    Kelmar::WorkerThread m_worker;
    // Declared last and so destroyed first, before the worker and the step that it uses.
    Kelmar::Thread m_socketThread;
};

class PooledThreads final : public ClientThreads {
public:
    PooledThreads() { Kelmar::ThreadPool::Startup(kPoolThreads); }
    ~PooledThreads() override { Kelmar::ThreadPool::Shutdown(); }

    void Post(std::string name, std::function<void()> work) override {
        Kelmar::ThreadPool::SubmitWork(std::move(name), "UserClient",
                                       [this, work = std::move(work)] { RunAsCurrent(work); },
                                       {Kelmar::ThreadPool::OrderBarrier(m_callbacks)});
    }

private:
    void StartLanes(const std::string& clientName, std::function<bool()> step, std::uint32_t intervalMs) override {
        Kelmar::ThreadPool::SubmitWork(clientName, "UserClient", [=, this] {
            // The next step is submitted only when this one is done, which keeps the steps in
            // order without a barrier. After a false answer this object is not touched again,
            // since Join may have returned and let it be deleted.
            if (step()) {
                Kelmar::Thread::Sleep(intervalMs);
                StartLanes(clientName, step, intervalMs);
            }
        });
    }

    Kelmar::ThreadPool::Schedulable m_callbacks;
};

}  // namespace

struct ClientThreads::Signal {
    // A thread is never ended by force, for it uses the client that is to be deleted. So a late one is only traced.
    void Await(std::string_view complaint) const {
        if (raised.wait_for(kJoinTimeout) == std::future_status::timeout) {
            Kelmar::Trace::Warn("WaitToStop", complaint);
            raised.wait();
        }
    }

    std::promise<void> raise;
    std::future<void> raised = raise.get_future();
};

std::unique_ptr<ClientThreads> ClientThreads::Create(bool usePool) {
    if (usePool) {
        return std::make_unique<PooledThreads>();
    }
    return std::make_unique<OwnThreads>();
}

void ClientThreads::Start(const std::string& userName, std::function<bool()> step) {
    m_lastStep = std::make_shared<Signal>();
    const auto markedStep = [this, step = std::move(step), lastStep = m_lastStep] {
        // A step that throws leaves this true, so the steps go on.
        bool goesOn = true;
        try {
            RunAsCurrent([&] { goesOn = step(); });
        } catch (const std::exception& error) {
            Kelmar::Trace::Fail("Run", error.what());
        }
        if (!goesOn) {
            lastStep->raise.set_value();
        }
        return goesOn;
    };
    StartLanes(Kelmar::Sprintf("UserClient[%s]", userName), markedStep,
               ConfigManager::Instance()->GetUint("UserClient", "SocketPollingInterval"));
}

void ClientThreads::Join() {
    if (!m_lastStep) {
        return;
    }
    Hurry();
    m_lastStep->Await("Join socket thread timeout");
    const auto lastWork = std::make_shared<Signal>();
    // Posted after the last step, so it runs behind the callbacks of that step. The work shares
    // the signal, as it may still be inside set_value when the waiter wakes.
    Post("WaitToStop", [lastWork] { lastWork->raise.set_value(); });
    lastWork->Await("Join worker thread timeout");
}

bool ClientThreads::IsCurrent() const {
    return g_current == this;
}

void ClientThreads::RunAsCurrent(const std::function<void()>& function) const {
    struct Mark {
        // Clears the mark even when the function throws. No earlier mark is restored, so calls
        // must not be nested.
        ~Mark() { g_current = nullptr; }
    } mark;
    g_current = this;
    function();
}

}  // namespace Brel2
