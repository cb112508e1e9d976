// The plain types of the animation layer. Its coordinates start at the top left of the screen, with y downwards.
#pragma once

#include <cstdint>

class ActionGroupClass;
// The name under which the game modules and the loaders pass a group.
using CActionGroup = ActionGroupClass;

struct ActionVector {
    float x = 0;
    float y = 0;
    float z = 0;

    friend constexpr bool operator==(ActionVector, ActionVector) = default;
    friend constexpr ActionVector operator+(ActionVector a, ActionVector b) {
        return {a.x + b.x, a.y + b.y, a.z + b.z};
    }
    friend constexpr ActionVector operator-(ActionVector a, ActionVector b) {
        return {a.x - b.x, a.y - b.y, a.z - b.z};
    }
    friend constexpr ActionVector operator-(ActionVector a) { return {-a.x, -a.y, -a.z}; }
    friend constexpr ActionVector operator*(ActionVector a, float by) { return {a.x * by, a.y * by, a.z * by}; }
    friend constexpr ActionVector operator/(ActionVector a, float by) { return {a.x / by, a.y / by, a.z / by}; }
    constexpr ActionVector& operator+=(ActionVector other) { return *this = *this + other; }
    constexpr ActionVector& operator-=(ActionVector other) { return *this = *this - other; }

    // Over all three components.
    [[nodiscard]] float Length() const;
};

// A handle is the index of a slot.
inline constexpr int kActionSlotCount = 2048;
// What a full pool answers and what a freed handle becomes. Every operation reports and refuses it.
inline constexpr int kNoAction = -1;
inline constexpr int kViewPortCount = 10;
inline constexpr int kNoViewPort = -1;

// Low holds the handles 0 to 1023, High the others.
enum class ActionPool { Low = 0, High = 1 };

enum class ActionState { Free = 0, Reserved = 1, Active = 2 };

// What a slot shows.
enum class UseType { Image = 0, ObjectString = 1, Ascii = 2, Big5 = 3, CharMap = 4, Layer = 5, Model = 6 };

// What a slot does when its action has played.
enum class EndType : std::uint8_t {
    Hold = 0,
    Loop = 1,
    Free = 2,
    Hide = 3,
    PingPong = 4,
    LoopBackwards = 5,
    HoldBackwards = 6,
    LoopUntilCounted = 7,  // freed when the count of ActionSetFreeCounter runs out
};

enum class ActionBlend { Alpha = 0, Additive = 1, Multiply = 2, DestinationAlpha = 3 };

enum class TextAlign : std::uint8_t { Left = 0, Right = 1, Centre = 2 };

enum class SizeKind { None = 0, Grow = 1, Shrink = 2, Pulse = 3, PulseOnce = 4 };

enum class enumRotateType {
    Set = 0,           // a is the angle
    Spin = 1,          // a is a drawing offset, b the degrees per tick
    TurnBy = 2,        // a is the turn, b the degrees per tick
    TurnNextTick = 3,  // takes up the previous TurnBy after one tick
};

// None only sets the starting alpha.
enum class FadeMode : std::uint8_t { None = 0, In = 1, Out = 2 };

enum class ColorFade : std::uint8_t { Off = 0, FromBlack = 1, ToBlack = 2, Brighten = 3 };

// Suffixed appends the glyph 'a', a number font's sign.
enum class CountMode { Off = 0, Plain = 1, Suffixed = 2 };

// Plain is the x scale alone; the others include the current step's own scale.
enum class RateKind { Plain = 0, StepX = 1, StepY = 2 };

// A circle of a picture, in pixels from the slot's position, before scale and rotation.
struct HitBlock {
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t radius = 0;
    std::uint16_t id = 0;
};

// No picture has more, so an array of this size holds the answer of any block query.
inline constexpr int kMaxHitBlocks = 255;
