#pragma once

#include <cstdint>
#include <list>
#include <memory>

#include "Kelmar/Concurrent/Mutex.h"

namespace Kelmar::Detail {

// Destroying a tracker destroys the object that it tracks.
class LifetimeTracker {
public:
    explicit LifetimeTracker(std::uint32_t order) : m_order(order) {}
    virtual ~LifetimeTracker() = default;

    [[nodiscard]] std::uint32_t GetOrder() const { return m_order; }

private:
    std::uint32_t m_order;
};

template <typename T, typename Destroyer>
class ConcreteLifetimeTracker final : public LifetimeTracker {
public:
    ConcreteLifetimeTracker(T* instance, std::uint32_t order, Destroyer destroy)
        : LifetimeTracker(order), m_instance(instance, destroy) {}

private:
    std::unique_ptr<T, Destroyer> m_instance;
};

// What is to be destroyed at exit: the lowest order first and, within one order, the youngest first.
class LifetimeTrackerArray {
public:
    static LifetimeTrackerArray& Instance();

    template <typename T, typename Destroyer>
    void Add(T* instance, std::uint32_t order, Destroyer destroy) {
        Add(std::make_unique<ConcreteLifetimeTracker<T, Destroyer>>(instance, order, destroy));
    }

    void Add(std::unique_ptr<LifetimeTracker> tracker);

private:
    friend void AtExit();

    std::unique_ptr<LifetimeTracker> TakeLast();

    Mutex m_mutex;
    std::list<std::unique_ptr<LifetimeTracker>> m_trackers;
};

// Destroys one tracker. It is registered as an exit handler once for each.
void AtExit();

}  // namespace Kelmar::Detail
