#pragma once

#include <functional>
#include <utility>

namespace Tavrin {

// A method, with its leading arguments, as a callback that does nothing once the object has ended. The object must be
// held by a shared pointer and have weak_from_this().
template <typename Object, typename Method, typename... Leading>
[[nodiscard]] auto BindWeakly(Object* object, Method method, Leading... leading) {
    return [owner = object->weak_from_this(), method, ... leading = std::move(leading)](const auto&... arguments) {
        if (const auto alive = owner.lock()) {
            std::invoke(method, *alive, leading..., arguments...);
        }
    };
}

}  // namespace Tavrin
