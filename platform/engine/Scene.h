#pragma once

#include "platform/engine/Node.h"

namespace morva {

// A root of the scene graph, as large as the design area. It may also be the child of another scene.
class Scene : public Node {
public:
    Scene();
    [[nodiscard]] static std::shared_ptr<Scene> create() { return createNode<Scene>(); }
};

}  // namespace morva
