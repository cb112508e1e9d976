#pragma once

#include <functional>
#include <memory>
#include <string>

namespace Brel2 {

// Where a user client runs: its steps in one lane, its callbacks in another, each one at a time and in order.
class ClientThreads {
public:
    // Two threads of its own, or the thread pool's.
    [[nodiscard]] static std::unique_ptr<ClientThreads> Create(bool usePool);

    virtual ~ClientThreads() = default;

    // Repeats `step` until it answers false. Only once.
    void Start(const std::string& userName, std::function<bool()> step);
    // Any thread, after Start. An exception from the work is traced under its name.
    virtual void Post(std::string name, std::function<void()> work) = 0;
    // Waits for the last step and for the works posted until then. Not from one of them.
    void Join();
    [[nodiscard]] bool IsCurrent() const;

protected:
    // Marks the calling thread as this object's while it runs the function.
    void RunAsCurrent(const std::function<void()>& function) const;

private:
    virtual void StartLanes(const std::string& clientName, std::function<bool()> step, std::uint32_t intervalMs) = 0;
    // Cuts short the pause before the next step, if that can be done.
    virtual void Hurry() {}

    struct Signal;
    std::shared_ptr<Signal> m_lastStep;
};

}  // namespace Brel2
