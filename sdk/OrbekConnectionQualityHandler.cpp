#include "sdk/OrbekConnectionQualityHandler.h"

#include "sdk/BackendLogFormat.h"
#include "sdk/Callback.h"

namespace orbeksdk31 {

OrbekConnectionQualityHandler* OrbekConnectionQualityHandler::getInstance() {
    static OrbekConnectionQualityHandler instance;
    return &instance;
}

void OrbekConnectionQualityHandler::startRecording() {
    const std::lock_guard lock(m_mutex);
    m_startTime = BackendLogFormat::getDateTime();
}

void OrbekConnectionQualityHandler::endRecording() {
    constexpr float kMicrosecondsPerTenth = 100'000;
    const std::lock_guard lock(m_mutex);
    if (m_startTime) {
        ++m_count;
        m_totalTime += static_cast<float>(BackendLogFormat::getDateTime() - *m_startTime) / kMicrosecondsPerTenth;
        m_startTime.reset();
    }
}

void OrbekConnectionQualityHandler::clean() {
    const std::lock_guard lock(m_mutex);
    m_startTime.reset();
    m_count = 0;
    m_totalTime = 0;
}

float OrbekConnectionQualityHandler::getCMDTotalResponsetime() const {
    return CopyUnder(m_mutex, m_totalTime);
}

float OrbekConnectionQualityHandler::getCMDAVGResponsetime() const {
    const std::lock_guard lock(m_mutex);
    return m_count == 0 ? 0 : m_totalTime / static_cast<float>(m_count);
}

int OrbekConnectionQualityHandler::getCMDcounts() const {
    return CopyUnder(m_mutex, m_count);
}

}  // namespace orbeksdk31
