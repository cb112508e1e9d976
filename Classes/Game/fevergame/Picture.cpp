/*
 * Wraps one slot of the animation layer in a movable object whose changes can be chained. The
 * constructors start an action and pass its handle to Adopt, which keeps it only if it is active.
 * A picture without a handle is empty: changes to it do nothing and its getters return zero or
 * false, so callers need not check. Free gives an owned slot back and leaves the picture empty.
 */
#include "Classes/Game/fevergame/Picture.h"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <utility>

#include "Classes/Game/player.h"
#include "Classes/Game/scene.h"

namespace GAME_VARIANT {
namespace {

constexpr int kGlideDelay = 1;
constexpr int kMaxGlyphs = 32;

// A change of map may have unloaded a boss's group. No slot is taken then, since one that is never activated is lost.
bool IsLoaded(const Look& look) {
    if (!look.group) {
        REPORT_FAULT("[Error] cannot show %s: its group is not loaded", std::string(look.action).c_str());
    }
    return look.group != nullptr;
}

}  // namespace

Picture::Picture(const Look& look, ActionVector at, EndType endType) {
    if (IsLoaded(look)) {
        Adopt(picture::Start(at, look, endType), endType);
    }
}

Picture::Picture(const Look& look) {
    if (IsLoaded(look)) {
        const int handle = ktaction_iUse(ActionPool::Low);
        ktaction_iActive(handle, look.group, look.action, look.mirrored, look.priority, EndType::Loop, look.scale);
        Adopt(handle, EndType::Loop);
        // Nothing turns if Adopt has refused the handle.
        TurnTo(look.degrees);
    }
}

Picture::Picture(const Font& font, ActionVector at, const char* text) {
    if (IsLoaded(font.look)) {
        Adopt(picture::StartText(at, font.look, font.spacing, font.align, font.endType), font.endType);
        // Passed as an argument and not as the format, so a percent sign in the text stays a
        // character.
        Print("%s", text);
    }
}

// The assignment frees the target first, so m_handle must already start out as kNoAction.
Picture::Picture(Picture&& other) noexcept {
    *this = std::move(other);
}

Picture& Picture::operator=(Picture&& other) noexcept {
    // Gives up the present slot before taking the other one. Moving a picture onto itself
    // therefore leaves it empty.
    Free();
    m_handle = std::exchange(other.m_handle, kNoAction);
    m_owned = other.m_owned;
    m_glide = other.m_glide;
    return *this;
}

void Picture::Adopt(int handle, EndType endType) {
    // A refused handle is dropped here and not freed, and the picture stays as it was.
    if (handle != kNoAction && ActionGetState(handle) == ActionState::Active) {
        m_handle = handle;
        // With EndType::Free the layer frees the slot itself when the action ends. Such a picture
        // can be changed while it plays, but Free merely forgets it.
        m_owned = endType != EndType::Free;
    }
}

void Picture::Free() {
    // When the game is left, the animation layer may have freed every slot already.
    if (*this && m_owned && ActionGetState(m_handle) == ActionState::Active) {
        // A glide that ran on would drag the slot's next picture along.
        MoveActStop(kMoveActOwner, m_handle, m_glide);
        ktaction_iFree(m_handle);
    }
    // Cleared in every case, also for a slot that is not owned or already gone, so a second Free
    // has no effect.
    m_handle = kNoAction;
}

// The types are deduced from the operation alone, so callers may pass braced lists or values that
// convert. The operation's result is discarded.
template <typename... Parameters, typename Result>
Picture& Picture::Apply(Result (*operation)(int, Parameters...), std::type_identity_t<Parameters>... arguments) {
    if (*this) {
        operation(m_handle, arguments...);
    }
    return *this;
}

ActionVector Picture::Position() const {
    // An empty picture reports the origin, so test the picture itself where that matters.
    return *this ? picture::PositionOf(m_handle) : ActionVector{};
}

float Picture::Angle() const {
    return *this ? ktaction_GetNowDegree(m_handle, false) : 0;
}

float Picture::Scale() const {
    return *this ? ktaction_fGetRate(m_handle, RateKind::Plain) : 0;
}

bool Picture::IsShown() const {
    return *this && ktaction_blGetShow(m_handle);
}

Picture& Picture::Place(ActionVector at) {
    return Apply(picture::Place, at);
}

Picture& Picture::GlideTo(ActionVector target, int ticks) {
    if (*this) {
        // The number is kept because Free needs it to stop the glide.
        m_glide = MoveActActive(kMoveActOwner, m_handle, target.x, target.y, ticks, false, kGlideDelay);
    }
    return *this;
}

Picture& Picture::TurnTo(float degrees) {
    return Apply(ktaction_vSetRotate, degrees);
}

Picture& Picture::Upright() {
    return TurnTo(static_cast<float>(MainPlayerAngle));
}

Picture& Picture::Spin(float startDegrees, float degreesPerTick) {
    // The order is swapped here: the operation takes the speed first. Both are floats, so a mix-up
    // would still compile.
    return Apply(picture::Spin, degreesPerTick, startDegrees);
}

Picture& Picture::Stretch(float x, float y) {
    if (*this) {
        ktaction_vSetRate(m_handle, x, y);
    }
    return *this;
}

Picture& Picture::Resize(SizeKind kind, float from, float to, float step) {
    return Apply(picture::Animate, {kind, from, to, step});
}

Picture& Picture::SetPriority(int priority) {
    return Apply(ktaction_vSetPriority, priority);
}

Picture& Picture::Show(bool show) {
    return Apply(ktaction_vSetShow, show);
}

Picture& Picture::SetAlpha(std::uint8_t alpha) {
    return Apply(ktaction_vSetAlpha, alpha, 1, false);
}

Picture& Picture::FadeIn(int ticks, std::uint8_t from) {
    return Apply(ktaction_vAlphaFade, FadeMode::In, ticks, from, picture::kOpaque, true);
}

Picture& Picture::FadeOut(int ticks, bool hideAtEnd) {
    return Apply(picture::FadeOut, ticks, hideAtEnd);
}

Picture& Picture::Colour(picture::Tint tint) {
    return Apply(picture::Paint, tint);
}

Picture& Picture::ColourForSeat(int seat) {
    if (*this) {
        PlayerSetActHandleColor(seat, m_handle);
    }
    return *this;
}

Picture& Picture::Glow() {
    return Apply(ktaction_vSetTgaMode, ActionBlend::Additive);
}

Picture& Picture::Play(const char* action, bool restart) {
    if (*this) {
        ktaction_vChangeAction(m_handle, action, restart);
    }
    return *this;
}

Picture& Picture::Continue(const char* action) {
    if (*this) {
        // Read before Play changes the action, so that the new action carries on at the old one's
        // step, for example step 7 to step 7.
        const int step = ktaction_sGetNowStep(m_handle);
        Play(action).JumpTo(step);
    }
    return *this;
}

Picture& Picture::Pause(bool pause) {
    return Apply(ktaction_vPause, pause);
}

Picture& Picture::JumpTo(int step) {
    return Apply(ktaction_vSetNowStep, step);
}

Picture& Picture::SetBasePicture(int index) {
    return Apply(ktaction_vChangeBasePicIndex, index);
}

Picture& Picture::SetTicksLeft(int ticks) {
    return Apply(ktaction_vSetSpeed, ticks);
}

Picture& Picture::SetExtraTicks(int ticksPerStep) {
    return Apply(ktaction_vSetPlaySpeed, ticksPerStep);
}

Picture& Picture::Print(const char* format, ...) {
    if (*this) {
        // Room for 32 characters and the terminator. vsnprintf cuts longer text, so 40 characters
        // become the first 32.
        std::array<char, kMaxGlyphs + 1> text{};
        va_list arguments;
        va_start(arguments, format);
        std::vsnprintf(text.data(), text.size(), format, arguments);  // NOLINT(clang-analyzer-valist.Uninitialized)
        va_end(arguments);
        // The finished text goes through "%s", so a percent sign in it is not read as a format
        // again.
        ktaction_vPrintf(m_handle, "%s", text.data());
    }
    return *this;
}

}  // namespace GAME_VARIANT
