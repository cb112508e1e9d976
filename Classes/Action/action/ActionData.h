// The slot record and the state of the animation layer. Only the layer's own files include this.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes/Action/ActionRecords.h"
#include "platform/engine/Color.h"
#include "platform/engine/Geometry.h"

namespace morva {
class Action;
class Animate3D;
class Animation3D;
class CharMapLabel;
class ClippingNode;
class Node;
class Sprite;
class Sprite3D;
}  // namespace morva

namespace slots {

using Sprites = std::vector<std::shared_ptr<morva::Sprite>>;
using ColorFactors = std::array<float, 3>;

inline constexpr std::int16_t kNoJump = -1;
inline constexpr std::int16_t kEndlessLoop = -1;

enum class SizeState { Still, Growing, Shrinking };

// What ActionUse puts back to these values.
struct Reservation {
    bool moveRate = false;     // the scale applies to the steps' movement
    bool rotateVector = true;  // the rotation applies to the steps' movement and to children's offsets
    bool alwayDegreeFlag = false;
    bool shadow = false;
    bool quake = false;
    bool updatePos = true;
    bool callObjBaseFlag = true;
    bool moneySymbolFlag = false;
    bool boxRotate = true;
    std::uint16_t basePicIndex = 0;
    std::int16_t playSpeed = 0;
    int spriteCount = 0;  // in use: one for an image, one per glyph for a text
    int freeCounter = 0;
    int lightFrames = 0;
    int viewPort = kNoViewPort;
    int rectWidth = 0;
    int rectHeight = 0;
    int windIndex = -1;
    float windRate = 1;
    float movingVectorX = 1;
    float movingVectorY = 1;
    float degree = 0;
    enumRotateType autoRotateType = enumRotateType::Set;
    CountMode countMode = CountMode::Off;
    ColorFactors color{1, 1, 1};
    float bright = 1;
    int autoFadeCount = 0;
    float fadeRate = 1;
    ActionVector* posPointer = nullptr;
    std::shared_ptr<const ActionRecord> picAction;  // the blinking override
    std::weak_ptr<morva::Node> parent;
    std::string soundName;
};

// What every activation puts back to these values, or sets from its arguments.
struct Playback {
    UseType useType = UseType::Image;
    EndType endType = EndType::Hold;
    bool face = false;
    bool show = true;
    bool play = true;
    bool reverse = false;
    bool sysEnable = true;
    bool autoMove = false;
    bool autoBezier = false;
    bool alphaFading = false;
    FadeMode fadeMode = FadeMode::None;
    std::uint8_t stepAlpha = morva::kOpaque;
    std::uint8_t alpha = morva::kOpaque;
    std::int16_t nowStep = -1;
    std::int16_t loopCount = 0;         // passes left
    std::int16_t jumpAction = kNoJump;  // counted from 1
    std::int16_t stepRateX = kStepScaleUnit;
    std::int16_t stepRateY = kStepScaleUnit;
    std::int16_t baseDegree = 0;
    ActionVector pos;
    ActionVector oldPos;
    ActionVector homePos;
    float rateX = 0;
    float rateY = 0;
    float degreeOffset = 0;
    int actionNo = 0;
    int priority = 0;
    int delay = 0;
    ActionBlend blendMode = ActionBlend::Alpha;
    SizeKind sizeKind = SizeKind::None;
    std::shared_ptr<const ActionRecord> action;  // none for a model
    std::shared_ptr<const GroupContent> content;
    // Identifies the group to callers. It may be gone, so the layer reads the content instead.
    const ActionGroupClass* group = nullptr;
};

}  // namespace slots

// One slot. The fields below keep what they last held until an operation sets them.
// The widths matter: the step counters wrap at 8 and 16 bits.
struct tagActionData : slots::Reservation, slots::Playback {
    ActionState state = ActionState::Free;
    StepEntry stepEntry;
    std::int16_t stepTicks = 0;  // left of this repetition
    std::int16_t loopStep = 0;
    std::uint8_t stepRepeat = 0;  // repetitions left
    std::uint8_t drawAlpha = 0;
    bool playEnd = false;
    bool goHome = false;
    float stepMoveX = 0;
    float stepMoveY = 0;

    // They stay with a freed slot, hidden, so that steady play creates no nodes.
    slots::Sprites sprites;
    slots::Sprites shadowSprites;
    slots::Sprites lightSprites;

    morva::Vec2 shadowOffset;
    float shadowAlpha = 0;
    float shadowRate = 0;
    morva::Color3B lightColor;
    float alwayDegree = 0;
    int picActionCount = 0;

    float rotateStep = 0;
    float rotateTarget = 0;
    slots::SizeState sizeState = slots::SizeState::Still;
    float sizeOther = 0;
    float sizeTarget = 0;
    float sizeStep = 0;
    float sizeNow = 0;
    int alphaFrames = 0;
    int alphaCount = 0;
    std::uint8_t alphaFrom = 0;
    std::uint8_t alphaTo = 0;
    bool freeAtAlphaEnd = false;
    bool hideAtFadeEnd = false;
    std::int16_t fadeStep = 0;
    std::uint8_t fadeTarget = 0;
    float autoFadeStep = 0;
    ActionVector autoMoveVector;
    int autoMoveCount = 0;
    std::array<ActionVector, 3> bezierPoint;
    int bezierCount = 0;
    int bezierTicks = 0;
    int bezierFadeTicks = 0;
    int countDelay = 0;
    int countTarget = 0;
    float countNow = 0;
    float countStep = 0;

    std::string text;
    TextAlign align = TextAlign::Left;
    std::uint16_t wordWidth = 0;
    std::shared_ptr<morva::CharMapLabel> label;

    std::shared_ptr<morva::Sprite3D> sprite3D;
    std::shared_ptr<morva::Animation3D> animation3D;
    std::shared_ptr<morva::Animate3D> animate3D;
    std::shared_ptr<morva::Action> repeat3D;

    [[nodiscard]] bool IsActive() const { return state == ActionState::Active; }
    [[nodiscard]] bool IsGlyphText() const { return useType >= UseType::ObjectString && useType <= UseType::Big5; }
    // The scale with the current step's own.
    [[nodiscard]] morva::Vec2 Scale() const {
        return {rateX * stepRateX / kStepScaleUnit, rateY * stepRateY / kStepScaleUnit};
    }
    // For reports: empty when there is none.
    [[nodiscard]] const char* GroupName() const { return content ? content->path.c_str() : ""; }
    [[nodiscard]] const char* ActionName() const { return action ? action->name.c_str() : ""; }
};

extern std::array<tagActionData, kActionSlotCount> ActionData;

namespace slots {

// What all slots share. ActionInit starts it afresh.
struct Stage {
    std::weak_ptr<morva::Node> activeLayer;
    float visibleHeight = 0;
    morva::Vec2 systemOffset;
    ColorFactors color{1, 1, 1};
    bool iNoDrawFlg = false;
    std::array<std::shared_ptr<morva::ClippingNode>, kViewPortCount> viewPorts;
};

// What outlasts ActionInit.
struct Options {
    bool freeSprite = false;
    morva::Vec2 quakePosition;
    std::function<void(int)> playSound;
};

extern Stage g_stage;
extern Options g_options;

}  // namespace slots
