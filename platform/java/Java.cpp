/*
 * Passes calls to whichever Java back end is set, building each method's signature from the C++
 * values. The back end is shared by all threads behind a mutex, which is released before the call
 * itself, so calls can overlap and nest.
 */
#include "platform/java/Java.h"

#include <array>
#include <mutex>

namespace java {
namespace {

struct Registry {
    std::mutex mutex;
    std::shared_ptr<Backend> backend;
};

Registry& GetRegistry() {
    // Never destroyed: other threads may still call Java while the process exits.
    static Registry* const registry = new Registry;
    return *registry;
}

std::shared_ptr<Backend> CurrentBackend() {
    const std::lock_guard lock(GetRegistry().mutex);
    return GetRegistry().backend;
}

std::string Descriptor(const Value& value) {
    if (const auto* object = std::get_if<Object>(&value)) {
        return 'L' + object->className + ';';
    }
    // Indexed by the position in Value, so the order must follow its alternatives: a bool has
    // index 1 and gives "Z". Object, the last, is handled above.
    static constexpr std::array kByAlternative{
        "V", "Z", "I", "J", "F", "D", "Ljava/lang/String;", "[Ljava/lang/String;", "[Ljava/lang/Object;"};
    static_assert(kByAlternative.size() + 1 == std::variant_size_v<Value>);
    return kByAlternative[value.index()];
}

}  // namespace

void SetBackend(std::shared_ptr<Backend> backend) {
    const std::lock_guard lock(GetRegistry().mutex);
    // The old back end leaves with the parameter, after the lock is released, so its destructor
    // does not run under the mutex.
    GetRegistry().backend.swap(backend);
}

std::optional<Value> Invoke(std::string_view className, std::string_view name, const Object* target,
                            const Value& resultKind, std::span<const Value> arguments) {
    const auto backend = CurrentBackend();
    if (!backend || (target && !*target)) {
        return std::nullopt;
    }
    std::string signature = "(";
    for (const Value& argument : arguments) {
        signature += Descriptor(argument);
    }
    signature += ')' + Descriptor(resultKind);

    auto result = backend->Invoke({std::string(className), std::string(name), signature}, target, arguments);
    return result && result->index() == resultKind.index() ? result : std::nullopt;
}

}  // namespace java
