#include "desktop/java/JavaStandIn.h"

namespace desktop {
namespace {

constexpr std::size_t kRememberedCalls = 1024;

}  // namespace

void JavaStandIn::Define(const java::Method& method, Body body) {
    const std::lock_guard lock(m_mutex);
    m_methods[method] = std::move(body);
}

void JavaStandIn::DefineAction(const java::Method& method, std::function<void(Arguments)> action) {
    Define(method, [action = std::move(action)](Arguments arguments) {
        action(arguments);
        return java::Value();
    });
}

void JavaStandIn::Answer(const java::Method& method, java::Value result) {
    Define(method, [result = std::move(result)](Arguments) { return result; });
}

void JavaStandIn::Remove(std::string_view name) {
    const std::lock_guard lock(m_mutex);
    std::erase_if(m_methods, [name](const auto& entry) { return entry.first.name == name; });
}

std::vector<JavaStandIn::Call> JavaStandIn::Calls() const {
    const std::lock_guard lock(m_mutex);
    return m_calls;
}

std::vector<JavaStandIn::Call> JavaStandIn::CallsTo(std::string_view name) const {
    std::vector<Call> calls = Calls();
    std::erase_if(calls, [name](const Call& call) { return call.method.name != name; });
    return calls;
}

void JavaStandIn::ClearCalls() {
    const std::lock_guard lock(m_mutex);
    m_calls.clear();
}

std::optional<java::Value> JavaStandIn::Invoke(const java::Method& method, const java::Object*, Arguments arguments) {
    Body body;
    {
        const std::lock_guard lock(m_mutex);
        if (m_calls.size() == kRememberedCalls) {
            m_calls.erase(m_calls.begin());
        }
        m_calls.push_back({method, {arguments.begin(), arguments.end()}});
        if (const auto found = m_methods.find(method); found != m_methods.end()) {
            body = found->second;
        }
    }
    return body ? std::optional(body(arguments)) : std::nullopt;
}

}  // namespace desktop
