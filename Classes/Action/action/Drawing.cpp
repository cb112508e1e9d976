// Maps a slot onto the properties of its engine nodes. Nothing here creates a node.
#include <algorithm>

#include "Classes/Action/action/Slots.h"
#include "platform/engine/ClippingNode.h"
#include "platform/engine/Label.h"
#include "platform/engine/Sprite.h"

namespace slots {
namespace {

// Carries a slot's state over to its nodes. Draw works out the combined opacity first, since the
// painting steps read it from the slot, and then branches by kind: a model, a whole node such as a
// label or layer, glyphs, or a single image. Sprites go through DrawCoats, which draws shadow,
// main and light in that order, and DrawSprite, which picks the image, places it and paints it. A
// blinking override is counted down along the way, so drawing changes the slot.
constexpr float kFull = morva::kOpaque;

enum class Coat { Shadow, Main, Light };

// Clamps before the cast, because converting a float outside the byte's range is undefined.
// Fractions are cut off, so 127.9 gives 127, and negative values give 0.
std::uint8_t ToByte(float value) {
    return value > 0 ? static_cast<std::uint8_t>(std::min(value, kFull)) : 0;
}

bool MirrorsX(const Slot& slot) {
    // The slot's facing and the step's mirroring cancel out when both are set.
    return slot.face != slot.stepEntry.mirrorX;
}

// The picture so many after the step's, unless the caller has already found it.
struct PictureChoice {
    int offset = 0;
    const ActionPicture* found = nullptr;
};

// Every node that is drawn uses up one draw of a blinking override.
const ActionPicture* TakePicture(Slot& slot, PictureChoice choice) {
    constexpr int kDrawsPerBlink = 4;
    if (slot.picAction) {
        // The count is used and then lowered. Starting at 8, the first draw shows picture 0,
        // counts 7 to 4 show picture 1 and counts 3 to 1 show picture 0. The override therefore
        // needs at least two pictures.
        return &slot.picAction->pictures[slot.picActionCount-- / kDrawsPerBlink % 2];
    }
    return choice.found != nullptr ? choice.found : FindPicture(slot, choice.offset);
}

// Apart from TakePicture, because the picture dies with the override when its group has been unloaded.
void EndSpentOverride(Slot& slot) {
    if (slot.picAction && slot.picActionCount <= 0) {
        slot.picAction.reset();
    }
}

morva::Vec2 Anchor(const Slot& slot, const ActionPicture& picture) {
    // The anchor is mirrored along with the flip flags that DrawSprite sets, so an anchorU of 0.3
    // becomes 0.7.
    return {MirrorsX(slot) ? 1 - picture.anchorU : picture.anchorU,
            slot.stepEntry.mirrorY ? 1 - picture.anchorV : picture.anchorV};
}

void Pose(const Slot& slot, morva::Node& node, float scaleFactor) {
    const morva::Vec2 scale = slot.Scale() * scaleFactor;
    node.setScale(scale.x, scale.y);
    // The fixed angle replaces all the others. Otherwise the result is degree plus offset minus
    // base: 30, 5 and 10 give 25.
    node.setRotation(-(slot.alwayDegreeFlag ? slot.alwayDegree : slot.baseDegree - (slot.degree + slot.degreeOffset)));
}

bool ShowImage(const Slot& slot, morva::Sprite& sprite, const ActionImage& image) {
    if (image.kind == ImageKind::SheetFrame) {
        return sprite.setSpriteFrame(image.frameName);
    }
    morva::Rect rect{0, 0, static_cast<float>(image.width), static_cast<float>(image.height)};
    // A rectWidth of 0 means the whole image. Otherwise the cut is centred across it: 40 out of a
    // width of 100 starts at 50 - 20 = 30.
    if (slot.rectWidth != 0) {
        const int left = image.width / 2 - slot.rectWidth / 2;
        const int top = image.height - slot.rectHeight / 2;
        rect = {static_cast<float>(left), static_cast<float>(top), static_cast<float>(slot.rectWidth),
                static_cast<float>(slot.rectHeight)};
    }
    // Both are set only if one of them differs, so a picture that stays the same does not touch
    // the sprite's texture.
    if (sprite.getTexture() != image.texture || sprite.getTextureRect() != rect) {
        sprite.setTexture(image.texture);
        sprite.setTextureRect(rect);
    }
    return true;
}

void Paint(const Slot& slot, morva::Sprite& sprite, Coat coat) {
    sprite.setBlendMode(EngineBlend(coat == Coat::Light ? ActionBlend::Additive : slot.blendMode));
    if (coat == Coat::Shadow) {
        sprite.setColor(morva::kBlack);
        // The shadow fades with its slot: a shadowAlpha of 100 becomes 50 when drawAlpha is half
        // of opaque.
        sprite.setOpacity(ToByte(slot.shadowAlpha * (slot.drawAlpha / kFull)));
    } else {
        sprite.setColor(coat == Coat::Light ? slot.lightColor : Tint(slot, slot.bright));
        sprite.setOpacity(slot.drawAlpha);
    }
}

// Inline, so that the main sprite's draw is made for its coat alone.
[[gnu::always_inline]] inline const ActionImage* DrawSprite(Slot& slot, morva::Sprite& sprite, Coat coat,
                                                            PictureChoice choice, ActionVector position,
                                                            std::optional<int> imageNumber) {
    const ActionPicture* picture = TakePicture(slot, choice);
    // A given image number replaces the picture's own image, but the picture is still needed for
    // the anchor.
    const ActionImage* image = picture != nullptr ? ImageOf(slot, imageNumber.value_or(picture->image)) : nullptr;
    const bool shown = image != nullptr && ShowImage(slot, sprite, *image);
    // Hides the sprite when there is no image, so that it does not go on showing its previous one.
    sprite.setVisible(shown);
    if (shown) {
        // With updatePos off the sprite keeps the position it has, while everything else is still
        // updated.
        if (slot.updatePos) {
            sprite.setPosition(EnginePosition(slot, position));
        }
        sprite.setFlippedX(MirrorsX(slot));
        sprite.setFlippedY(slot.stepEntry.mirrorY);
        sprite.setAnchorPoint(Anchor(slot, *picture));
        Pose(slot, sprite, coat == Coat::Shadow ? slot.shadowRate : 1);
        Paint(slot, sprite, coat);
    }
    EndSpentOverride(slot);
    // Null only if the picture or its image was not found. An image that could not be shown is
    // still returned.
    return image;
}

// Draws a label or an attached layer.
void DrawWhole(Slot& slot, morva::Node& node) {
    const ActionPicture* picture = TakePicture(slot, {slot.basePicIndex});
    // Without a picture and its image, the node keeps the properties of its last draw.
    if (picture != nullptr && ImageOf(slot, picture->image) != nullptr) {
        node.setPosition(EnginePosition(slot, slot.pos));
        Pose(slot, node, 1);
        node.setOpacity(slot.drawAlpha);
        node.setColor(Tint(slot, slot.bright));
        // Only a label takes the blend mode, and only a layer takes its anchor from the picture.
        if (slot.label) {
            slot.label->setBlendMode(EngineBlend(slot.blendMode));
        } else {
            node.setIgnoreAnchorPointForPosition(false);
            node.setAnchorPoint(Anchor(slot, *picture));
        }
    }
    EndSpentOverride(slot);
}

// The shadow and the light are rare, so they share one copy.
[[gnu::noinline]] void DrawOtherCoat(Slot& slot, morva::Sprite& sprite, Coat coat, PictureChoice choice,
                                     ActionVector position, std::optional<int> imageNumber) {
    DrawSprite(slot, sprite, coat, choice, position, imageNumber);
}

// The sprites of that index, shadow, main and light. Inline, so that an image slot's draw makes one call fewer.
[[gnu::always_inline]] inline const ActionImage* DrawCoats(Slot& slot, int index, PictureChoice picture,
                                                           ActionVector position, std::optional<int> image) {
    // The index must exist in the list of each coat that is switched on.
    if (slot.shadow) {
        // The offset points up for an image and down for a glyph.
        const morva::Vec2 scale = slot.Scale();
        const float down = scale.y * slot.shadowOffset.y;
        // Slot positions grow downwards, so up is negative: a scale of 2 and an offset of 3 give
        // -6 for an image and 6 for a glyph.
        const ActionVector offset{scale.x * slot.shadowOffset.x, slot.IsGlyphText() ? down : -down};
        DrawOtherCoat(slot, *slot.shadowSprites[index], Coat::Shadow, picture, position + offset, image);
    }
    const ActionImage* drawn = DrawSprite(slot, *slot.sprites[index], Coat::Main, picture, position, image);
    if (slot.lightFrames != 0) {
        DrawOtherCoat(slot, *slot.lightSprites[index], Coat::Light, picture, position, image);
    }
    return drawn;
}

}  // namespace

morva::BlendMode EngineBlend(ActionBlend mode) {
    using enum morva::BlendMode;
    // Indexed by ActionBlend, so the order must match that enum, and a new mode needs an entry
    // here or the lookup runs past the end.
    constexpr morva::BlendMode kBlendTable[] = {Alpha, Additive, Multiply, Replace};
    return kBlendTable[static_cast<int>(mode)];
}

morva::Color3B Tint(const Slot& slot, float bright) {
    const auto channel = [&](int index) {
        // The factors are clamped only after they are multiplied, so a bright of 2 makes up for a
        // colour factor of 0.5.
        return ToByte(bright * slot.color[index] * g_stage.color[index] * slot.fadeRate * kFull);
    };
    return {channel(0), channel(1), channel(2)};
}

morva::Vec2 EnginePosition(const Slot& slot, ActionVector position) {
    morva::Vec2 point{position.x, position.y};
    // Both offsets are added before the vertical axis is turned over, so a positive y moves the
    // slot down. With a height of 600, a y of 100 and an offset of 20, the result is 480.
    if (slot.quake) {
        point = point + g_options.quakePosition;
    }
    if (slot.sysEnable) {
        point = point + g_stage.systemOffset;
    }
    // A slot in a view port is measured from that port's height, so the port's node must exist by
    // then.
    const float height = slot.viewPort != kNoViewPort ? g_stage.viewPorts[slot.viewPort]->getContentSize().height
                                                      : g_stage.visibleHeight;
    return {point.x, height - point.y};
}

const ActionImage* DrawSprites(Slot& slot, int index, int picture, ActionVector position, std::optional<int> image) {
    // Passes only the offset, so each coat looks the picture up for itself.
    return DrawCoats(slot, index, {picture}, position, image);
}

void Draw(Slot& slot) {
    // Returns without hiding anything, so the nodes keep what they last showed.
    if (g_stage.iNoDrawFlg || !slot.IsActive()) {
        return;
    }
    // Multiplies the two opacities as fractions: a stepAlpha of 200 with a half-opaque slot gives
    // about 100. A fully opaque slot skips the arithmetic.
    slot.drawAlpha = slot.alpha == morva::kOpaque ? slot.stepAlpha : ToByte(slot.stepAlpha * (slot.alpha / kFull));
    // Models leave before the picture lookup, since they have no action.
    if (slot.useType == UseType::Model) {
        DrawModel(slot);
        return;
    }
    const ActionPicture* picture = FindPicture(slot, slot.basePicIndex);
    if (picture == nullptr) {
        return;
    }
    const bool visible = slot.show && !slot.stepEntry.hidden && slot.drawAlpha != 0;
    if (slot.useType == UseType::CharMap || slot.useType == UseType::Layer) {
        // A slot without a label draws its parent, which for a layer slot is the attached layer.
        // The lock keeps it alive during the draw, and nothing happens if it is already gone.
        if (const std::shared_ptr<morva::Node> node = slot.label ? slot.label : slot.parent.lock()) {
            node->setVisible(visible);
            if (visible) {
                DrawWhole(slot, *node);
            }
        }
    } else if (!visible || slot.spriteCount == 0) {
        // A hidden slot does not get as far as TakePicture, so its blinking override is not used
        // up meanwhile.
        HideSprites(slot);
    } else if (slot.IsGlyphText()) {
        DrawGlyphs(slot);
    } else {
        // The picture is the one found above.
        DrawCoats(slot, 0, {slot.basePicIndex, picture}, slot.pos, {});
    }
}

}  // namespace slots
