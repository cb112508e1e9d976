#pragma once

#include "platform/engine/Node.h"

namespace morva {

// A group of nodes as large as the design area, placed by its lower left corner and turning about its centre.
class Layer : public Node {
public:
    Layer();
    [[nodiscard]] static std::shared_ptr<Layer> create() { return createNode<Layer>(); }
};

// A layer filled with its colour.
class LayerColor : public Layer {
public:
    explicit LayerColor(Color4B color);
    [[nodiscard]] static std::shared_ptr<LayerColor> create(Color4B color);
    [[nodiscard]] static std::shared_ptr<LayerColor> create(Color4B color, Size size);

protected:
    void draw(DrawList& list, const Placement& placement) override;
};

}  // namespace morva
