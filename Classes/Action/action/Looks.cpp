// Shadow, light, blinking, viewports, and what callers set on a slot's sprites directly.
#include <algorithm>
#include <tuple>

#include "Classes/Action/action/Slots.h"
#include "platform/engine/ClippingNode.h"
#include "platform/engine/Sprite.h"

using namespace slots;

namespace {

// InUse covers the first spriteCount sprites, Created also the spare ones kept behind them in the
// same list.
enum class Reach { InUse, Created };

// The shadows and the lights stay hidden until the next draw.
template <typename Value>
void SetOnSprites(Slot* slot, Reach reach, void (morva::Node::*set)(Value), Value value) {
    // Callers pass the result of ActiveSlot straight in, so a slot that was not found ends here.
    if (slot == nullptr) {
        return;
    }
    const std::ptrdiff_t count = reach == Reach::InUse ? slot->spriteCount : std::ssize(slot->sprites);
    for (std::ptrdiff_t index = 0; index < count; ++index) {
        (*slot->sprites[index].*set)(value);
    }
    Hide(slot->shadowSprites);
    Hide(slot->lightSprites);
}

// A kept sprite still has the order of the slot's last use.
void SetOrder(const Sprites& sprites, int order) {
    for (const auto& sprite : sprites) {
        sprite->setLocalZOrder(order);
    }
}

bool IsViewPort(int index) {
    return index >= 0 && index < kViewPortCount;
}

}  // namespace

void ActionSetBlendMode(int handle, ActionBlend mode) {
    Slot* slot = AnySlot(handle);
    // The check compares enum order, so Alpha has to stay the first blend mode and
    // DestinationAlpha the last.
    if (mode < ActionBlend::Alpha || mode > ActionBlend::DestinationAlpha) {
        REPORT_FAULT("blend mode out of range");
    } else if (slot != nullptr) {
        slot->blendMode = mode;
    }
}

void ActionSetShadow(int handle, bool on) {
    Slot* slot = ActiveSlot(handle);
    if (slot == nullptr || slot->useType != UseType::Image) {
        return;
    }
    slot->shadow = on;
    if (on) {
        // The sprites have to be provided before they get their order. One below the slot's
        // priority puts the shadow behind the pictures; switching off hides the sprites but keeps
        // them for later use.
        ProvideSprites(*slot);
        SetOrder(slot->shadowSprites, slot->priority - 1);
    } else {
        Hide(slot->shadowSprites);
    }
}

void ActionSetShadow(int handle, float dx, float dy, float alpha, float rate) {
    Slot* slot = ActiveSlot(handle);
    if (slot != nullptr && slot->useType == UseType::Image) {
        // The settings are stored before the shadow is switched on, and the call below then does
        // the sprite work. Slots of another type than Image are left unchanged.
        slot->shadowOffset = {dx, dy};
        slot->shadowAlpha = alpha;
        slot->shadowRate = rate;
        ActionSetShadow(handle, true);
    }
}

void ActionSetLight(int handle, int frames, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    Slot* slot = ActiveSlot(handle);
    if (slot == nullptr) {
        return;
    }
    // Relies on enum order: the use types up to Big5 can have a light, those after it are
    // reported.
    if (slot->useType > UseType::Big5) {
        REPORT_FAULT();
        return;
    }
    // RunMotions counts a positive value down and hides the light when it gets to 0, so 3 lasts
    // until the third tick. A negative value is not counted down and keeps the light on until a
    // call with 0.
    slot->lightFrames = frames;
    slot->lightColor = {red, green, blue};
    if (frames != 0) {
        ProvideSprites(*slot);
        SetOrder(slot->lightSprites, slot->priority + 1);
    } else {
        Hide(slot->lightSprites);
    }
}

bool ActionChangePicAction(int handle, std::string_view name, int count) {
    constexpr std::size_t kBlinkPictures = 2;
    Slot* slot = ActiveSlot(handle);
    // A blink that is still set is not replaced; the caller gets false and the first one runs on.
    if (slot == nullptr || slot->picAction || !slot->content) {
        return false;
    }
    const std::optional<int> actionNo = slot->content->FindAction(name);
    if (!actionNo) {
        return false;
    }
    const std::shared_ptr<const ActionRecord>& blink = slot->content->actions[*actionNo];
    if (blink->pictures.size() < kBlinkPictures) {
        REPORT_FAULT("[Error] cannot blink with %s: it has fewer than two pictures", blink->name.c_str());
        return false;
    }
    // The slot shares ownership of the record, so the blink's pictures stay alive for as long as
    // picAction holds them. A negative count is stored as 0.
    slot->picAction = blink;
    slot->picActionCount = std::max(count, 0);
    return true;
}

void ActionSetViewPort(int viewPort, int x, int y, int width, int height, int z) {
    const std::shared_ptr<morva::Node> layer = ActionGetActiveLayer();
    if (!IsViewPort(viewPort)) {
        REPORT_FAULT("viewport resource out of range");
        return;
    }
    if (!layer) {
        REPORT_FAULT();
        return;
    }
    const morva::Size size{static_cast<float>(width), static_cast<float>(height)};
    std::shared_ptr<morva::ClippingNode>& clip = g_stage.viewPorts[viewPort];
    // The clipping node is created and added to the active layer on first use, then kept in
    // g_stage. Later calls go on to move the same node, and resize it if the size has changed.
    if (!clip) {
        clip = morva::ClippingNode::create(size);
        clip->setAnchorPoint(morva::kAnchorCenter);
        layer->addChild(clip, z);
    } else if (clip->getContentSize() != size) {
        clip->setContentSize(size);
        clip->setLocalZOrder(z);
    }
    // The node is anchored at its centre, while callers give the top left corner with y pointing
    // down. With y 40 and height 20 the centre is at 50, and a visible height of 480 puts the node
    // at 430.
    const int centreX = x + width / 2;
    const int centreY = y + height / 2;
    clip->setPosition(static_cast<float>(centreX), g_stage.visibleHeight - static_cast<float>(centreY));
}

void ActionSetViewPort(int handle, int viewPort) {
    // 還未設定, "not yet set", in Big5.
    constexpr const char* kNotSet = "viewport \xC1\xD9\xA5\xBC\xB3\x5D\xA9\x77";
    Slot* slot = ActiveSlot(handle, UseType::Image);
    if (slot == nullptr) {
        return;
    }
    // An index out of range is no error here: it means that the slot leaves its viewport.
    const int target = IsViewPort(viewPort) ? viewPort : kNoViewPort;
    // The first test that applies decides: a slot with a shadow stays where it is, and so does one
    // sent to a viewport that ActionSetViewPort has not created. Asking for the viewport it
    // already has does nothing.
    if (slot->shadow) {
        REPORT_FAULT();
    } else if (target != kNoViewPort && !g_stage.viewPorts[target]) {
        REPORT_FAULT("%s", kNotSet);
    } else if (target != slot->viewPort) {
        // The order counts: the sprites are removed while the slot still has its old viewport and
        // parent, and are provided again once both are changed. Outside the viewports the parent
        // is the active layer; inside one it is left empty.
        RemoveSprites(*slot);
        slot->viewPort = target;
        slot->parent = target == kNoViewPort ? g_stage.activeLayer : std::weak_ptr<morva::Node>();
        ProvideSprites(*slot);
    }
}

void ActionSetCameraMask(int handle, std::uint16_t mask) {
    // Reaches the sprites in use at the time of the call; the mask is not stored in the slot.
    SetOnSprites(ActiveSlot(handle), Reach::InUse, &morva::Node::setCameraMask, mask);
}

void ActionSetGlobalZOrder(int handle, int z) {
    SetOnSprites(ActiveSlot(handle), Reach::InUse, &morva::Node::setGlobalZOrder, static_cast<float>(z));
}

void ActionSetGlobalZOrderAll(int handle, int z) {
    // Covers the spare sprites too, so that one taken into use later already has this order.
    SetOnSprites(ActiveSlot(handle), Reach::Created, &morva::Node::setGlobalZOrder, static_cast<float>(z));
}

void ActionSetPositionZ(int handle, float z) {
    SetOnSprites(ActiveSlot(handle), Reach::InUse, &morva::Node::setPositionZ, z);
}

void ActionSetPositionZAll(int handle, float z) {
    SetOnSprites(ActiveSlot(handle), Reach::Created, &morva::Node::setPositionZ, z);
}

bool ActionGetVisible(int handle) {
    const Slot* slot = ActiveSlot(handle);
    // The test for an empty list has to come before front(). The answer rests on the first
    // sprite's visibility, as last set, and on the slot's present drawAlpha.
    return slot != nullptr && slot->drawAlpha != 0 && !slot->sprites.empty() && slot->sprites.front()->isVisible();
}

std::shared_ptr<morva::Sprite> ActionGetccSprite(int handle) {
    const Slot* slot = ActiveSlot(handle, UseType::Image);
    return slot != nullptr ? slot->sprites.front() : nullptr;
}

void ActionSetColorEffect(int handle, int, float, float, float) {
    std::ignore = ActiveSlot(handle);
}

void ActionSetTestFlag(int, bool) {}
