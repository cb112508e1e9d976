#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/java/Java.h"

namespace desktop {

// The Java side of a desktop run: a table of methods, filled by the Define... functions of this folder and by tests,
// and a record of the calls made. Install it with java::SetBackend. Safe on any thread.
class JavaStandIn final : public java::Backend {
public:
    using Arguments = std::span<const java::Value>;
    // Runs on the calling thread, with no lock held. A "void" method answers {}.
    using Body = std::function<java::Value(Arguments)>;

    struct Call {
        java::Method method;
        std::vector<java::Value> arguments;
    };

    // These replace an earlier definition. Static and instance methods share the table.
    void Define(const java::Method& method, Body body);
    void DefineAction(const java::Method& method, std::function<void(Arguments)> action);
    void Answer(const java::Method& method, java::Value result = {});
    // Makes every method of that name missing.
    void Remove(std::string_view name);

    // The latest calls, oldest first, also those of missing methods.
    [[nodiscard]] std::vector<Call> Calls() const;
    [[nodiscard]] std::vector<Call> CallsTo(std::string_view name) const;
    void ClearCalls();

    std::optional<java::Value> Invoke(const java::Method& method, const java::Object* target,
                                      Arguments arguments) override;

private:
    mutable std::mutex m_mutex;
    std::map<java::Method, Body> m_methods;
    std::vector<Call> m_calls;
};

[[nodiscard]] inline const std::string& TextArgument(JavaStandIn::Arguments arguments, std::size_t index) {
    return std::get<std::string>(arguments[index]);
}

}  // namespace desktop
