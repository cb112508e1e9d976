#pragma once

#include <memory>

#include "Tavrin/core/Component.h"

namespace Tavrin {

enum class CompKind {
    System = 1,  // never stopped by a scene change
    Scene = 2,
    Other = 3,  // treated like Scene
};

// Makes a new component for an id.
class CompFactory {
public:
    struct Product {
        std::shared_ptr<IComp> component;  // null for an unknown id
        CompKind kind = CompKind::Other;
    };

    virtual ~CompFactory() = default;

    // The hook through which an app adds or replaces components.
    virtual Product CreateCompById(int /*id*/) { return {}; }

    // The hook's component, or else the built-in one.
    [[nodiscard]] Product GetCompById(int id);
};

}  // namespace Tavrin
