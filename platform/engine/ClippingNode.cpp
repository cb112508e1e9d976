/*
 * Narrows the draw list's clip while its subtree is visited, then puts the former clip back for
 * whatever is drawn next.
 */
#include "platform/engine/ClippingNode.h"

#include "platform/engine/graphics/DrawList.h"

namespace morva {

std::shared_ptr<ClippingNode> ClippingNode::create(Size size) {
    auto node = createNode<ClippingNode>();
    node->setContentSize(size);
    return node;
}

void ClippingNode::visit(DrawList& list, const Placement& parent) {
    const Rect outer = list.getClip();
    const Transform transform = parent.transform * getNodeToParentTransform();
    // Intersecting keeps a nested clip from reaching beyond the one around it.
    list.setClip(outer.intersection(transform.bounds(Rect::of(getContentSize()))));
    Node::visit(list, parent);
    list.setClip(outer);
}

}  // namespace morva
