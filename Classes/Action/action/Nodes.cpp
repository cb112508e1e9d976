// The engine nodes that a slot holds. The engine's order of a layer's children is the draw list.
#include "Classes/Action/action/Slots.h"
#include "platform/engine/ClippingNode.h"
#include "platform/engine/Label.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/model/Sprite3D.h"

namespace slots {
namespace {

// The list only grows: with spriteCount 4 and two kept sprites, two hidden ones are added, while a
// list of six stays at six.
void Provide(const Slot& slot, Sprites& sprites, int order) {
    while (std::ssize(sprites) < slot.spriteCount) {
        sprites.emplace_back(morva::Sprite::create())->setVisible(false);
    }
    // A kept sprite may still hang in the layer that was active at the slot's last use.
    for (const auto& sprite : sprites) {
        Attach(slot, sprite, order);
    }
}

template <typename NodeType>
void Remove(std::shared_ptr<NodeType>& node) {
    if (node) {
        node->removeFromParent();
        node.reset();
    }
}

// The engine leaves a node in its place when its order does not change.
void Raise(morva::Node& node, int order) {
    constexpr int kDetourOrder = -1024;
    node.setLocalZOrder(kDetourOrder);
    node.setLocalZOrder(order);
}

// Each raised sprite lands above the ones before it, so going up by index leaves the highest index
// on top. Kept sprites beyond spriteCount are passed over, and a shadow or light list may be
// shorter than the count.
void Raise(const Slot& slot, const Sprites& sprites, int order) {
    for (int index = 0; index < slot.spriteCount && index < std::ssize(sprites); ++index) {
        Raise(*sprites[index], order);
    }
}

}  // namespace

void Attach(const Slot& slot, const std::shared_ptr<morva::Node>& node, int order) {
    const std::shared_ptr<morva::Node> holder =
        slot.viewPort != kNoViewPort ? g_stage.viewPorts[slot.viewPort] : slot.parent.lock();
    // An expired layer leaves the node unattached. A node already in its holder is left alone and
    // keeps the order it had, whatever order is passed.
    if (holder && node->getParent() != holder.get()) {
        holder->addChild(node, order);
    }
}

// With priority 10 the shadows get 9, the sprites 10 and the lights 11. Restack uses the same
// offsets, so the two must change together.
void ProvideSprites(Slot& slot) {
    Provide(slot, slot.sprites, slot.priority);
    if (slot.shadow) {
        Provide(slot, slot.shadowSprites, slot.priority - 1);
    }
    if (slot.lightFrames != 0) {
        Provide(slot, slot.lightSprites, slot.priority + 1);
    }
}

void Hide(const Sprites& sprites, int first) {
    for (int index = first; index < std::ssize(sprites); ++index) {
        sprites[index]->setVisible(false);
    }
}

void HideSprites(Slot& slot, int first) {
    Hide(slot.sprites, first);
    Hide(slot.shadowSprites, first);
    Hide(slot.lightSprites, first);
}

void RemoveSprites(Slot& slot) {
    for (Sprites* sprites : {&slot.sprites, &slot.shadowSprites, &slot.lightSprites}) {
        for (const auto& sprite : *sprites) {
            sprite->removeFromParent();
        }
        sprites->clear();
    }
}

void WithdrawNodes(Slot& slot) {
    Remove(slot.label);
    Remove(slot.sprite3D);
    slot.animation3D.reset();
    slot.animate3D.reset();
    slot.repeat3D.reset();
    // Sprites that are not removed here stay hidden in their lists for the slot's next use. Where
    // they are removed, the count has to fall to 0 with them.
    if (slot.viewPort != kNoViewPort || g_options.freeSprite) {
        RemoveSprites(slot);
        slot.spriteCount = 0;
    } else {
        HideSprites(slot);
    }
}

void Restack(Slot& slot) {
    if (slot.label) {
        slot.label->setLocalZOrder(slot.priority);
    }
    if (slot.sprite3D) {
        slot.sprite3D->setLocalZOrder(slot.priority);
    }
    Raise(slot, slot.sprites, slot.priority);
    Raise(slot, slot.shadowSprites, slot.priority - 1);
    Raise(slot, slot.lightSprites, slot.priority + 1);
}

}  // namespace slots
