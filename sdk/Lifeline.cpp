#include "sdk/Lifeline.h"

#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

namespace orbeksdk31 {

struct Lifeline::Line {
    std::mutex mutex;
    std::condition_variable callEnded;
    bool isCut = false;
    std::multiset<std::thread::id> callers;
};

Lifeline::Lifeline() : m_line(std::make_shared<Line>()) {}

Lifeline::~Lifeline() {
    cut();
}

void Lifeline::cut() {
    std::unique_lock lock(m_line->mutex);
    m_line->isCut = true;
    m_line->callEnded.wait(
        lock, [this] { return m_line->callers.size() == m_line->callers.count(std::this_thread::get_id()); });
}

// The line is taken by value because the call may destroy the guard that holds it.
void Lifeline::runIfWhole(std::shared_ptr<Line> line,  // NOLINT(performance-unnecessary-value-param)
                          const std::function<void()>& call) {
    {
        const std::lock_guard lock(line->mutex);
        if (line->isCut) {
            return;
        }
        line->callers.insert(std::this_thread::get_id());
    }
    const auto leave = [](Line* left) {
        const std::lock_guard lock(left->mutex);
        left->callers.erase(left->callers.find(std::this_thread::get_id()));
        left->callEnded.notify_all();
    };
    const std::unique_ptr<Line, decltype(leave)> leaveAtEnd(line.get(), leave);
    call();
}

}  // namespace orbeksdk31
