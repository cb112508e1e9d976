// Slots that show a 3D model, and the pause of all engine actions.
#include "Classes/Action/action/Slots.h"
#include "platform/engine/Director.h"
#include "platform/engine/actions/Actions.h"
#include "platform/engine/model/Animate3D.h"
#include "platform/engine/model/Sprite3D.h"

using namespace slots;

namespace {

// Holds shared ownership, so a paused node lives at least until Action3DResumeAll, even if its
// slot drops it in the meantime.
std::vector<std::shared_ptr<morva::Node>> g_pausedTargets;

// Returns null, after a report, if the model cannot be created. An empty texture name leaves the
// model with the textures it came with.
std::shared_ptr<morva::Sprite3D> CreateModel(std::string_view model, std::string_view texture) {
    std::shared_ptr<morva::Sprite3D> sprite = morva::Sprite3D::create(std::string(model));
    if (!sprite) {
        REPORT_FAULT();
    } else if (!texture.empty()) {
        sprite->setTexture(std::string(texture));
    }
    return sprite;
}

// The sprite must not be null. The animation is read from the model's own file and may be missing,
// which is why Action3DRunAction tests for it.
void Install(Slot& slot, std::shared_ptr<morva::Sprite3D> sprite, std::string_view model) {
    slot.sprite3D = std::move(sprite);
    slot.sprite3D->setScale(slot.rateX);
    slot.animation3D = morva::Animation3D::create(std::string(model), "");
    Attach(slot, slot.sprite3D, slot.priority);
}

}  // namespace

void slots::DrawModel(Slot& slot) {
    morva::Sprite3D& sprite = *slot.sprite3D;
    sprite.setVisible(slot.show && slot.drawAlpha != 0);
    // A hidden model skips the rest, so its position, scale and colours are brought up to date on
    // the first draw that shows it again.
    if (!sprite.isVisible()) {
        return;
    }
    sprite.setPosition(EnginePosition(slot, slot.pos));
    sprite.setScale(slot.rateY);
    // The drawn angle is the sum of three parts, so code that wants a certain angle on screen has
    // to allow for baseDegree and degreeOffset besides degree.
    sprite.setRotation(slot.baseDegree + slot.degree + slot.degreeOffset);
    sprite.setOpacity(slot.drawAlpha);
    sprite.setBlendMode(EngineBlend(slot.blendMode));
    sprite.setColor(Tint(slot, 1));
}

void Action3DActive(int handle, float x, float y, std::string_view model, std::string_view texture, int priority,
                    float scale) {
    Slot* slot = AnySlot(handle, "action handle out of range") != nullptr ? UsedSlot(handle) : nullptr;
    if (slot == nullptr) {
        return;
    }
    const Activation activation{UseType::Model, x, y, {}, false, priority, EndType::Loop, scale};
    // A slot that still holds a model is activated again with that one, and the model and texture
    // names are not used. Action3DChangeModel is the way to swap them.
    if (slot->sprite3D) {
        // Reusing the sprite spares loading the model a second time.
        Activate(*slot, activation);
    } else if (std::shared_ptr<morva::Sprite3D> sprite = CreateModel(model, texture)) {
        Activate(*slot, activation);
        Install(*slot, std::move(sprite), model);
        slot->state = ActionState::Active;
    }
}

void Action3DChangeModel(int handle, std::string_view model, std::string_view texture) {
    Slot* slot = ActiveSlot(handle, UseType::Model);
    // The new model is created before the old nodes are withdrawn. If that fails, the slot keeps
    // showing its old model.
    if (std::shared_ptr<morva::Sprite3D> sprite = slot != nullptr ? CreateModel(model, texture) : nullptr) {
        WithdrawNodes(*slot);
        Install(*slot, std::move(sprite), model);
        // Hidden until DrawModel has given it position, scale and colour; otherwise it could
        // appear for a moment in the wrong place.
        slot->sprite3D->setVisible(false);
        if (!slot->animation3D) {
            REPORT_FAULT();
        }
    }
}

void Action3DRunAction(int handle, float from, float duration) {
    Slot* slot = ActiveSlot(handle, UseType::Model);
    if (slot == nullptr) {
        return;
    }
    if (!slot->animation3D) {
        REPORT_FAULT();
        return;
    }
    // The former loop is stopped first, or both would drive the same model at once.
    slot->sprite3D->stopAction(slot->repeat3D);
    // The Animate3D is kept apart from the loop around it, so that Action3DSetSpeed can still
    // reach it while it runs.
    slot->animate3D = std::make_shared<morva::Animate3D>(slot->animation3D, from, duration);
    slot->repeat3D = morva::actions::repeatForever(slot->animate3D);
    slot->sprite3D->runAction(slot->repeat3D);
}

void Action3DSetSpeed(int handle, float speed) {
    // There is nothing to set before Action3DRunAction has made an animation; the call then has no
    // effect.
    if (const std::shared_ptr<morva::Animate3D> animate = Action3DGetAnimate(handle)) {
        animate->setSpeed(speed);
    }
}

void Action3DSetRotation(int handle, float x, float y, float z) {
    if (Slot* slot = ActiveSlot(handle, UseType::Model)) {
        slot->sprite3D->setRotation3D({x, y, z});
        // DrawModel sets the rotation from degree on each visible draw, so z has to be stored
        // there too or the next draw would replace it.
        slot->degree = z;
    }
}

std::shared_ptr<morva::Sprite3D> Action3DGetSprite(int handle) {
    const Slot* slot = ActiveSlot(handle, UseType::Model);
    return slot != nullptr ? slot->sprite3D : nullptr;
}

std::shared_ptr<morva::Animation3D> Action3DGetAnimation(int handle) {
    const Slot* slot = ActiveSlot(handle, UseType::Model);
    return slot != nullptr ? slot->animation3D : nullptr;
}

std::shared_ptr<morva::Animate3D> Action3DGetAnimate(int handle) {
    const Slot* slot = ActiveSlot(handle, UseType::Model);
    return slot != nullptr ? slot->animate3D : nullptr;
}

void Action3DPauseAll() {
    // Added to the list, so that a second pause does not leave the first one's nodes paused for good.
    const auto paused = morva::Director::getInstance().getActionManager().pauseAllRunningActions();
    g_pausedTargets.insert(g_pausedTargets.end(), paused.begin(), paused.end());
}

void Action3DResumeAll() {
    // Clearing the list after the resume gives up the shared ownership and lets the next pause
    // start from an empty list.
    morva::Director::getInstance().getActionManager().resumeTargets(g_pausedTargets);
    g_pausedTargets.clear();
}

void Action3DUpdate(float dt) {
    for (const Slot& slot : ActionData) {
        // The test is for the loop alone, not for the slot's state or use type, so a slot that
        // still holds one is stepped even when inactive.
        if (slot.repeat3D) {
            slot.repeat3D->step(dt);
        }
    }
}
