// Runs named works on a fixed set of threads. The works of one Schedulable run one at a time and in order; all others
// run side by side. Safe on any thread.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Kelmar::ThreadPool {

struct WorkItem;

// The unfinished works of one owner, oldest first. Only the first may run.
using Schedule = std::deque<std::shared_ptr<WorkItem>>;

// The base of an owner of ordered works. They should have ended before it does.
class Schedulable {
public:
    Schedulable() = default;
    virtual ~Schedulable();
    Schedulable(const Schedulable&) = delete;
    Schedulable& operator=(const Schedulable&) = delete;

private:
    friend struct OrderBarrier;

    std::shared_ptr<Schedule> m_schedule = std::make_shared<Schedule>();
};

// Holds a work back until the owner's earlier works have ended.
struct OrderBarrier {
    explicit OrderBarrier(const Schedulable& owner) : schedule(owner.m_schedule) {}

    std::shared_ptr<Schedule> schedule;
};

// The pool counts its users: the first Startup starts the threads, and the last Shutdown waits for the running works,
// cancels the rest and ends the threads. It can then be started again.
void Startup(unsigned count);
void Shutdown();

// A work that throws is traced and counts as complete.
void SubmitWork(std::string name, std::string caller, std::function<void()> function,
                std::vector<OrderBarrier> barriers = {});

}  // namespace Kelmar::ThreadPool
