#pragma once

#include <cstdint>
#include <mutex>
#include <optional>

namespace orbeksdk31 {

// Times the SDK's HTTP requests, one at a time: of overlapping requests, only the last start and the first end count.
// Times are in tenths of a second. Any thread.
class OrbekConnectionQualityHandler {
public:
    static OrbekConnectionQualityHandler* getInstance();

    void startRecording();
    void endRecording();
    void clean();

    [[nodiscard]] float getCMDTotalResponsetime() const;
    [[nodiscard]] float getCMDAVGResponsetime() const;
    [[nodiscard]] int getCMDcounts() const;

private:
    mutable std::mutex m_mutex;
    std::optional<std::int64_t> m_startTime;  // microseconds; set while a request is being timed
    int m_count = 0;
    float m_totalTime = 0;
};

}  // namespace orbeksdk31
