#pragma once

#include <cstdint>

#include "Classes/Game/Pictures.h"

namespace GAME_VARIANT {

using picture::Look;

// A Look whose pictures are glyphs.
struct Font {
    Look look;
    int spacing;
    TextAlign align;
    EndType endType = EndType::Loop;
};

// Owns one slot of the animation layer, unless the slot frees itself when it has played. An empty picture, which is
// also what a missing action gives, ignores every operation.
class Picture {
public:
    Picture() = default;
    Picture(const Look& look, ActionVector at, EndType endType = EndType::Loop);
    // At the action's own base position.
    explicit Picture(const Look& look);
    Picture(const Font& font, ActionVector at, const char* text);
    Picture(Picture&& other) noexcept;
    Picture& operator=(Picture&& other) noexcept;
    ~Picture() { Free(); }

    // Its slot frees itself, so the result is to be set up at once and not kept.
    static Picture PlayOnce(const Look& look, ActionVector at) { return {look, at, EndType::Free}; }

    void Free();
    explicit operator bool() const { return m_handle != kNoAction; }

    [[nodiscard]] ActionVector Position() const;
    [[nodiscard]] float Angle() const;
    [[nodiscard]] float Scale() const;
    [[nodiscard]] bool IsShown() const;

    Picture& Place(ActionVector at);
    // Slows into the target.
    Picture& GlideTo(ActionVector target, int ticks);
    Picture& TurnTo(float degrees);
    // Turns the picture so that the local player reads it the right way up.
    Picture& Upright();
    Picture& Spin(float startDegrees, float degreesPerTick);
    Picture& Stretch(float x, float y);
    Picture& Resize(SizeKind kind, float from, float to, float step);
    Picture& SetPriority(int priority);

    Picture& Show(bool show = true);
    Picture& Hide() { return Show(false); }
    Picture& SetAlpha(std::uint8_t alpha);
    Picture& FadeIn(int ticks, std::uint8_t from = 0);
    Picture& FadeOut(int ticks, bool hideAtEnd = true);
    Picture& Colour(picture::Tint tint);
    Picture& ColourForSeat(int seat);
    Picture& Glow();

    Picture& Play(const char* action, bool restart = false);
    // Goes on with another action at the step that this one has reached.
    Picture& Continue(const char* action);
    Picture& Pause(bool pause = true);
    Picture& JumpTo(int step);
    Picture& SetBasePicture(int index);
    Picture& SetTicksLeft(int ticks);
    Picture& SetExtraTicks(int ticksPerStep);
    [[gnu::format(printf, 2, 3)]] Picture& Print(const char* format, ...);

private:
    void Adopt(int handle, EndType endType);
    template <typename... Parameters, typename Result>
    Picture& Apply(Result (*operation)(int, Parameters...), std::type_identity_t<Parameters>... arguments);

    int m_handle = kNoAction;
    bool m_owned = false;
    int m_glide = -1;  // its slot among the scene's moves
};

}  // namespace GAME_VARIANT
