#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "Kelmar/LifetimeTracker.h"

namespace Kelmar {

// Singletons are destroyed at exit in ascending order. An application takes small numbers, so that the library's own
// outlive its singletons.
namespace Order {
inline constexpr std::uint32_t kRandom = 0x80000000;
inline constexpr std::uint32_t kThreadPool = 0x80000001;
inline constexpr std::uint32_t kChunkPool = 0x80000002;
inline constexpr std::uint32_t kTrace = 0x80000003;
inline constexpr std::uint32_t kTickCount = 0x80000005;
}  // namespace Order

// The one instance of T, created on first use from any thread. T may derive from this.
template <typename T, std::uint32_t order>
class Singleton {
public:
    // Null after the instance has been destroyed at exit. If T's constructor throws, the next call tries again.
    static T* GetInstance() {
        if (T* instance = s_instance) {
            return instance;
        }
        const std::lock_guard lock(s_creating);
        if (!s_created) {
            Create();
        }
        return s_instance;
    }

    static T* Instance() { return GetInstance(); }

    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

protected:
    Singleton() = default;
    ~Singleton() = default;

private:
    static void Create() {
        s_instance = new T;
        s_created = true;
        Detail::LifetimeTrackerArray::Instance().Add(s_instance.load(), order, &Destroy);
    }

    static void Destroy(T* instance) {
        delete instance;
        s_instance = nullptr;
    }

    static inline std::atomic<T*> s_instance = nullptr;
    static inline std::mutex s_creating;
    static inline bool s_created = false;
};

}  // namespace Kelmar
