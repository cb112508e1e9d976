// How components reach each other: by class, through the core. Absence is normal. Safe on any thread.
#pragma once

#include <initializer_list>
#include <memory>

#include "Tavrin/core/Component.h"

namespace Tavrin {

// Null before the framework starts, and when no component has that id. One that is only queued counts.
[[nodiscard]] std::shared_ptr<IComp> GetCompById(int id);

template <typename Comp>
[[nodiscard]] std::shared_ptr<Comp> GetComp() {
    return std::dynamic_pointer_cast<Comp>(GetCompById(Comp::kId));
}

// For scripts, whose handle must not keep a stopped component alive.
template <typename Comp>
[[nodiscard]] std::weak_ptr<Comp> FindComp() {
    return GetComp<Comp>();
}

[[nodiscard]] bool AreStarted(std::initializer_list<int> ids);

}  // namespace Tavrin
