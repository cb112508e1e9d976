#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace orbeksdk31 {

// Ties callbacks that other threads hold to the life of their owner, who cuts the line first thing in its destructor.
class Lifeline {
public:
    Lifeline();
    ~Lifeline();
    Lifeline(const Lifeline&) = delete;
    Lifeline& operator=(const Lifeline&) = delete;

    // A callable that passes its arguments to `function` until the line is cut, and does nothing afterwards.
    template <typename Function>
    [[nodiscard]] auto guard(Function function) const {
        return [line = m_line, function = std::move(function)](auto&&... arguments) {
            runIfWhole(line, [&] { function(std::forward<decltype(arguments)>(arguments)...); });
        };
    }

    // Waits for the guarded calls that run on other threads, so the caller must hold no lock that they take.
    void cut();

private:
    struct Line;
    static void runIfWhole(std::shared_ptr<Line> line, const std::function<void()>& call);

    std::shared_ptr<Line> m_line;
};

}  // namespace orbeksdk31
