/*
 * Sets up layers that take their size from the director's visible size once, at construction, and
 * fill it with one colour.
 */
#include "platform/engine/Layer.h"

#include "platform/engine/Director.h"

namespace morva {

Layer::Layer() {
    setContentSize(Director::getInstance().getVisibleSize());
    setAnchorPoint(kAnchorCenter);
    setIgnoreAnchorPointForPosition(true);
}

LayerColor::LayerColor(Color4B color) {
    // The colour is split into tint and opacity, which draw gets back combined in the placement's
    // tint.
    setColor(color.rgb());
    setOpacity(color.a);
}

std::shared_ptr<LayerColor> LayerColor::create(Color4B color) {
    return createNode<LayerColor>(color);
}

std::shared_ptr<LayerColor> LayerColor::create(Color4B color, Size size) {
    auto layer = create(color);
    layer->setContentSize(size);
    return layer;
}

void LayerColor::draw(DrawList& list, const Placement& placement) {
    list.addRect(Rect::of(getContentSize()), placement.transform, placement.tint);
}

}  // namespace morva
