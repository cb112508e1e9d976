#include "Classes/Game/fevergame/Picture.h"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <utility>

#include "Classes/Game/player.h"
#include "Classes/Game/scene.h"

namespace GAME_VARIANT {
namespace {

constexpr int kGlideDelay = 1;
constexpr int kMaxGlyphs = 32;

// A change of map may have unloaded a boss's group. No slot is taken then, since one that is never activated is lost.
int UseSlot(const Look& look, ActionPool pool) {
    if (!look.group) {
        REPORT_FAULT("[Error] cannot show %s: its group is not loaded", look.action);
        return kNoAction;
    }
    return ktaction_iUse(pool);
}

}  // namespace

Picture::Picture(const Look& look, ActionVector at) {
    if (const int handle = UseSlot(look, ActionPool::Low); handle != kNoAction) {
        ktaction_iActiveXY(handle, at.x, at.y, look.group, look.action, false, look.priority, look.endType, look.rate);
        Adopt(handle, look);
    }
}

Picture::Picture(const Look& look) {
    if (const int handle = UseSlot(look, ActionPool::Low); handle != kNoAction) {
        ktaction_iActive(handle, look.group, look.action, false, look.priority, look.endType, look.rate);
        Adopt(handle, look);
    }
}

Picture::Picture(const Font& font, ActionVector at, const char* text) {
    const Look& look = font.look;
    if (const int handle = UseSlot(look, ActionPool::High); handle != kNoAction) {
        ktaction_iObjstrActive(handle, at.x, at.y, font.spacing, look.group, look.action, false, look.priority,
                               look.endType, look.rate, font.align, "%s", text);
        Adopt(handle, look);
    }
}

Picture::Picture(Picture&& other) noexcept
    : m_handle(std::exchange(other.m_handle, kNoAction)), m_owned(other.m_owned) {}

Picture& Picture::operator=(Picture&& other) noexcept {
    Free();
    m_handle = std::exchange(other.m_handle, kNoAction);
    m_owned = other.m_owned;
    return *this;
}

void Picture::Adopt(int handle, const Look& look) {
    if (ActionGetState(handle) == ActionState::Active) {
        m_handle = handle;
        m_owned = look.endType != EndType::Free;
    }
}

void Picture::Free() {
    // When the game is left, the animation layer may have freed every slot already.
    if (*this && m_owned && ActionGetState(m_handle) == ActionState::Active) {
        ktaction_iFree(m_handle);
    }
    m_handle = kNoAction;
}

template <typename... Parameters, typename Result>
Picture& Picture::Apply(Result (*operation)(int, Parameters...), std::type_identity_t<Parameters>... arguments) {
    if (*this) {
        operation(m_handle, arguments...);
    }
    return *this;
}

ActionVector Picture::Position() const {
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
        MoveActActive(kMoveActOwner, m_handle, target.x, target.y, ticks, false, kGlideDelay);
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
    if (*this) {
        ktaction_AutoRotate(m_handle, enumRotateType::Spin, startDegrees, degreesPerTick);
    }
    return *this;
}

Picture& Picture::Stretch(float x, float y) {
    if (*this) {
        ktaction_vSetRate(m_handle, x, y);
    }
    return *this;
}

Picture& Picture::Resize(SizeKind kind, float from, float to, float step) {
    return Apply(ktaction_AutoSize, kind, from, to, step);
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
    return Apply(ktaction_vAlphaFade, FadeMode::Out, ticks, picture::kOpaque, 0, hideAtEnd);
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
        std::array<char, kMaxGlyphs + 1> text{};
        va_list arguments;
        va_start(arguments, format);
        std::vsnprintf(text.data(), text.size(), format, arguments);
        va_end(arguments);
        ktaction_vPrintf(m_handle, "%s", text.data());
    }
    return *this;
}

}  // namespace GAME_VARIANT
