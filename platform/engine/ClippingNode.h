#pragma once

#include "platform/engine/Node.h"

namespace morva {

// Shows its children only within the upright box around its content rectangle.
class ClippingNode : public Node {
public:
    [[nodiscard]] static std::shared_ptr<ClippingNode> create(Size size = {});

    void visit(DrawList& list, const Placement& parent) override;
};

}  // namespace morva
