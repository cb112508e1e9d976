#pragma once

#include <functional>
#include <mutex>
#include <string>

namespace GAME_VARIANT {

inline constexpr char kRoadSucceeded[] = "Success";
inline constexpr char kRoadFailed[] = "Fail";

// Hears one of the two texts, on the thread where the result arises.
using RoadCallback = std::function<void(const std::string& result)>;

// Holds the callback of a road whose steps run on several threads. It is called with no lock held.
class RoadResult {
public:
    void Await(RoadCallback callback);
    // Leaves the callback in place, to be told of a later failure.
    void Report(const char* result);
    // Forgets the callback.
    void Finish(const char* result);

private:
    std::mutex m_mutex;
    RoadCallback m_callback;
};

}  // namespace GAME_VARIANT
