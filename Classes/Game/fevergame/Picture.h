#pragma once

#include <cstdint>

#include "Classes/Game/Pictures.h"

namespace GAME_VARIANT {

// An action of an asset group and how it is started.
struct Look {
    ActionGroupClass* const& group;  // the module's pointer, which the loader fills later
    const char* action;
    int priority;
    EndType endType = EndType::Loop;
    float rate = 1;
};

// A Look whose pictures are glyphs.
struct Font {
    Look look;
    int spacing;
    TextAlign align;
};

// Owns one slot of the animation layer, unless the slot frees itself when it has played. An empty picture, which is
// also what a missing action gives, ignores every operation.
class Picture {
public:
    Picture() = default;
    Picture(const Look& look, ActionVector at);
    // At the action's own base position.
    explicit Picture(const Look& look);
    Picture(const Font& font, ActionVector at, const char* text);
    Picture(Picture&& other) noexcept;
    Picture& operator=(Picture&& other) noexcept;
    ~Picture() { Free(); }

    // For a look that frees itself and needs nothing more.
    static void PlayOnce(const Look& look, ActionVector at) { const Picture picture(look, at); }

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
    void Adopt(int handle, const Look& look);
    template <typename... Parameters, typename Result>
    Picture& Apply(Result (*operation)(int, Parameters...), std::type_identity_t<Parameters>... arguments);

    int m_handle = kNoAction;
    bool m_owned = false;
};

}  // namespace GAME_VARIANT
