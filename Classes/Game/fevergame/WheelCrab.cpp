/*
 * Plays up to three wheels, from the outer to the inner, until one halts on a prize.
 * AssignWheelData stores the segments' values and the stops before the start, so a player's touch
 * decides just when a wheel brakes, not where. A segment without a positive value leads on to the
 * next wheel, and past the inner one to the jackpot. Step does the work of a state, while Tick
 * also keeps the current wheel turning through the waits.
 */
#include "Classes/Game/fevergame/WheelCrab.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Classes/KeyboardTest.h"
#include "Classes/Network/NetworkTool.h"

namespace GAME_VARIANT {
namespace {

struct Wheel {
    const char* font;
    int segments;
    float firstAngle;
    int jitter;  // less than half a segment
    int pointerPicture;

    // The added 360 keeps the angle from going negative, as fmod keeps the sign of its argument.
    // On the first wheel segment 0 lies at 337.5, and segment 3 at -22.5 + 360 + 135 = 472.5, so
    // 112.5.
    [[nodiscard]] float AngleOf(int segment) const {
        return std::fmod(firstAngle + 360 + static_cast<float>(segment) * 360 / static_cast<float>(segments), 360.0F);
    }
};

// Outer wheel first; a wheel's place here is also its kind in m_data. The jitters stay inside half
// segments of 22.5, 30 and 60 degrees.
constexpr auto kWheels = std::to_array<Wheel>({
    {"Wheel_Num_0", 8, -22.5F, 19, 0},
    {"Wheel_Num_1", 6, 0, 27, 23},
    {"Wheel_Num_2", 3, 0, 57, 46},
});
constexpr int kJackpotOdds = 600;

constexpr std::array kPlatePriorities{PrizePriority(175), PrizePriority(176), PrizePriority(177), PrizePriority(181)};
constexpr Look kCoinSpray{FishEffectActionGroup, "SprayCoin_Eff", 96};
constexpr Look kHitLight{FevergameActionGroup, "Wheel_HitLight", PrizePriority(178)};
constexpr Look kJackpotEffect{FevergameActionGroup, "Wheel_FinalEff", PrizePriority(180)};
constexpr Look kPointer{FevergameActionGroup, "Wheel_Pointer_Idle", PrizePriority(182)};
constexpr Look kJewel{FevergameActionGroup, "Jewelry_Popout", PrizePriority(183)};
constexpr Look kGold{FevergameActionGroup, "GoldIngots_Idle", PrizePriority(184)};
constexpr Look kExplanation{LanguageActionGroup, "Wheel_Explain", PrizePriority(185), 0.8F};
constexpr int kNumberPriority = PrizePriority(179);
constexpr int kReportPriority = PrizePriority(185);
constexpr int kNumberSpacing = 15;
constexpr float kJackpotSpin = 4;

// In the seat's frame.
constexpr float kBoardY = -10;
constexpr float kWheelY = -80;

// A wheel crawls through its last 80 to 120 degrees.
constexpr int kCrawlUnit = 10;
constexpr int kShortestCrawl = 8;
constexpr int kLongestCrawl = 12;
constexpr int kRollFadeMs = 5000;

constexpr int kQuickFadeTicks = 10;
constexpr int kFadeTicks = 30;
constexpr int kPopOutTicks = 60;
constexpr int kApproachTicks = 60;
constexpr int kOpenTicks = 60;
constexpr int kExplanationTicks = 171;
constexpr int kPauseTicks = 60;
constexpr int kHaltTicks = 10;
constexpr int kLightTicks = 90;
constexpr int kNextWheelTicks = 30;
constexpr int kJackpotTicks = 90;
constexpr int kReportTicks = 300;

}  // namespace

// ---- Pre-assignment ----

void FeverGameWheelCrabClass::AssignWheelData(int player, int kind, int value) {
    // The seat is claimed even when the kind is refused. Values are appended, so their order of
    // arrival gives the segment or, for stops, the wheel.
    Reserve(player, __func__);
    if (kind < 0 || kind >= kDataKinds) {
        REPORT_FAULT("[Error]");
        return;
    }
    const bool isStop = kind == kWheelDataStopSegment;
    if (int& count = m_dataCount[kind]; count < (isStop ? kWheelCount : kWheels[kind].segments)) {
        m_data[kind][count++] = value;
    } else if (variant::kDetailsWheelOverflow && !isStop) {
        REPORT_FAULT("[Error]WheelDataIndex[%d] = %d, state = %d, player = %d", kind, count, StateNumber(), player);
    } else {
        REPORT_FAULT("[Error]");
    }
}

void FeverGameWheelCrabClass::ResetPreAssignData(int player) {
    if (const auto [outer, middle, inner, stops] = m_dataCount; outer == 0) {
        REPORT_FAULT("[Error]FeverGameWheelCrabClass::ResetPreAssignData() -> Data size: %d, %d, %d, %d", outer, middle,
                     inner, stops);
    }
    if (Unreserve(player, "FeverGameWheelCrabClass", "Player")) {
        ClearData();
    }
}

// With the counts at 0 the next assignment overwrites the values from the start. The stops are
// wiped as well, so a wheel that is given none stops at segment 0.
void FeverGameWheelCrabClass::ClearData() {
    m_data[kWheelDataStopSegment] = {};
    m_dataCount = {};
}

void FeverGameWheelCrabClass::AssignFish(int, int, int) {
    REPORT_FAULT("[Error]");
}

void FeverGameWheelCrabClass::AddScore(int, int) {
    REPORT_FAULT("[Error]");
}

void FeverGameWheelCrabClass::ToFisnish(int) {
    REPORT_FAULT("[Error]");
}

// ---- Opening ----

void FeverGameWheelCrabClass::Begin(const FeverGameEntry& entry) {
    // Compares the three counts with 8, 6 and 3. A shortfall is reported when there is a network
    // instance, but the game goes on either way.
    const bool complete =
        std::ranges::equal(std::span(m_dataCount).first<kWheelCount>(), kWheels, {}, {}, &Wheel::segments);
    if (!complete && NetworkTool::getInstance()) {
        UtilsAssert(__FILE__, "Active", __LINE__, "[Error]");
    }
    m_centre = entry.posi;
    m_wheelIndex = 0;
    m_motion = {};
    Picture::PlayOnce(kCoinSpray, m_centre).Upright();
    GameSoundPlay(sound::CatchBigFish);
    for (int index = 0; Picture & plate : m_pictures.plates) {
        plate = FadeIn({FevergameActionGroup, "Wheel_Plate", kPlatePriorities[index]}, kQuickFadeTicks);
        plate.SetBasePicture(index++);
    }
    m_pictures.jewel = FadeIn(kJewel, kQuickFadeTicks);
    BoardPosi = GetOffsetPosi(0, kBoardY);
    GameSoundPlay(sound::ShellInfo);
    GoTo(State::Approach, kPopOutTicks);
}

Picture FeverGameWheelCrabClass::FadeIn(const Look& look, int ticks) const {
    Picture picture(look, m_centre);
    picture.TurnTo(SeatAngle()).FadeIn(ticks);
    return picture;
}

void FeverGameWheelCrabClass::Tick() {
    ScriptedGame::Tick();
    // Step is skipped during a wait, so the turning is done here; otherwise the wheel would stand
    // still for the 60 ticks before Spin first runs.
    if (IsBetween(State::SpinUp, State::SlowDown)) {
        m_motion.Turn();
        TurnWheel(m_wheelIndex, m_motion.Angle());
    }
}

void FeverGameWheelCrabClass::Step() {
    switch (CurrentState<State>()) {
        case State::Approach:
            return Approach();
        case State::Mount:
            TakeGun();
            return GoTo(State::Open, kApproachTicks / 2);
        case State::Open:
            return Open();
        case State::Explain:
            return Explain();
        case State::SpinUp:
            return SpinUp();
        case State::Spin:
            return Spin();
        case State::SlowDown:
            return SlowDown();
        case State::Light:
            return Light();
        case State::NextWheel:
            return NextWheel();
        case State::Jackpot:
            return Jackpot();
        case State::Report:
            return Report();
        case State::Pay:
            return PayAndFade();
        case State::Done:
            return End();
    }
}

void FeverGameWheelCrabClass::Approach() {
    const ActionVector target = GetOffsetPosi(0, kWheelY);
    for (Picture& plate : m_pictures.plates) {
        plate.GlideTo(target, kApproachTicks);
    }
    m_pictures.jewel.GlideTo(target, kApproachTicks);
    // Mount takes the gun halfway and waits as long again. With the two steps themselves Open runs
    // 62 ticks after this one, when the glide of 60 is over.
    GoTo(State::Mount, kApproachTicks / 2);
}

void FeverGameWheelCrabClass::Open() {
    m_pictures.jewel.Play("Jewelry_Moveup");
    // Read before FadeIn and ShowNumbers, which place their pictures at m_centre.
    m_centre = m_pictures.plates.front().Position();
    m_pictures.pointer = FadeIn(kPointer, kFadeTicks);
    for (int wheel = 0; wheel < kWheelCount; ++wheel) {
        ShowNumbers(wheel);
    }
    m_pictures.gold = Picture(kGold, m_centre);
    m_pictures.gold.TurnTo(SeatAngle());
    GoTo(State::Explain, kOpenTicks);
}

void FeverGameWheelCrabClass::ShowNumbers(int wheel) {
    const Font font{
        {FevergameActionGroup, kWheels[wheel].font, kNumberPriority}, kNumberSpacing, TextAlign::Centre, EndType::Hold};
    for (int segment = 0; segment < kWheels[wheel].segments; ++segment) {
        Picture& number = m_pictures.numbers[wheel][segment];
        // A value above 0 is drawn as digits. Otherwise the font's own look is used with a fixed
        // picture, the mark for a segment that leads on.
        if (const int value = m_data[wheel][segment]; value > 0) {
            number = Picture(font, m_centre, std::to_string(value).c_str());
        } else {
            number = Picture(font.look, m_centre, font.endType);
            number.SetBasePicture(kPictureAfterDigits);
        }
        number.FadeIn(kFadeTicks);
    }
    TurnWheel(wheel, 0);
}

void FeverGameWheelCrabClass::TurnWheel(int wheel, float degrees) {
    m_pictures.plates[wheel].TurnTo(SeatAngle() + degrees);
    for (int segment = 0; segment < kWheels[wheel].segments; ++segment) {
        // Seat, wheel and segment angles add up: a seat at 180 and a second wheel turned by 30 put
        // its segment 2 at 180 + 30 + 120 = 330.
        m_pictures.numbers[wheel][segment].TurnTo(SeatAngle() + degrees + kWheels[wheel].AngleOf(segment));
    }
}

void FeverGameWheelCrabClass::Explain() {
    if (TimeCount == 0) {
        Picture::PlayOnce(kExplanation, GetOffsetPosi(0, kWheelY)).Upright();
        GameSoundPlay(sound::WheelMax);
    }
    // The count is raised after the test, so the game moves on in the 172nd step, 171 ticks after
    // the explanation appeared.
    if (TimeCount++ == kExplanationTicks) {
        m_pictures.timeLimit = TimeLimit(GetOffsetPosi(0, kBannerY));
        TimeCount = 0;
        GoTo(State::SpinUp, kPauseTicks);
    }
}

// ---- One wheel's turn ----

void FeverGameWheelCrabClass::SpinUp() {
    if (TimeCount == 0) {
        GameSoundPlay(sound::WheelRoll1);
        TimeCount = 1;
    }
    if (m_motion.SpeedUp()) {
        SoundID = GameSoundPlay(sound::WheelRoll2, true);
        // Drops a signal that came earlier, so that the stop of the last wheel cannot brake this
        // one.
        OtherFireFlag = false;
        // TimeCount now runs down. Another seat gets 300 ticks more, which leaves time for its own
        // forced stop at 900 to arrive.
        TimeCount = IsMainSeat() ? kOwnTurnTicks : kOtherTurnTicks;
        GoTo(State::Spin, kPauseTicks);
    }
}

// Counts down to a forced stop. Before that, another seat's signal or the local player's touch
// brakes the wheel. The local stop is also sent on with the wheel's index, but without a network
// instance the wheel brakes all the same.
void FeverGameWheelCrabClass::Spin() {
    --TimeCount;
    if (!IsMainSeat()) {
        if (TimeCount == 0 || OtherFireFlag) {
            Brake();
        }
        return;
    }
    m_pictures.timeLimit.Show(TimeCount);
    if (GameMouse->getPulseStatus(enumMouseTouch::Finger) || TimeCount == 0) {
        m_pictures.timeLimit.Hide();
        if (const NetworkTool* hub = NetworkTool::getInstance()) {
            hub->skillSystem().SendWheelStop(m_wheelIndex);
        }
        Brake();
    }
}

void FeverGameWheelCrabClass::Brake() {
    GameSoundPlay(sound::WheelPress);
    const Wheel& wheel = kWheels[m_wheelIndex];
    const int chosen = m_data[kWheelDataStopSegment][m_wheelIndex];
    // A stop outside the wheel is reported and moved to the nearest segment: on 8 segments 9
    // becomes 7 and -1 becomes 0.
    const int segment = std::clamp(chosen, 0, wheel.segments - 1);
    if (segment != chosen) {
        UtilsAssert(__FILE__, "Process", __LINE__, "[Error]");
    }
    m_stopValue = m_data[m_wheelIndex][segment];
    m_stopJitter = static_cast<float>(GetRandomNumber(-wheel.jitter, wheel.jitter));
    const int crawl = kCrawlUnit * GetRandomNumber(kShortestCrawl, kLongestCrawl);
    // Segment 1 of the first wheel lies at 22.5, cut to 22. With a jitter of 19 the stop is 41,
    // still short of the border at 45.
    m_motion.Brake(std::trunc(wheel.AngleOf(segment)) + m_stopJitter, static_cast<float>(crawl));
    m_pictures.pointer.Play("Wheel_Pointer_Check");
    GoTo(State::SlowDown);
}

void FeverGameWheelCrabClass::SlowDown() {
    // Noted before the step to catch the one tick on which the crawl begins; otherwise the sounds
    // would change on every tick of it.
    const bool wasCrawling = m_motion.IsCrawling();
    GoToIf(m_motion.SlowDown(), State::Light, kHaltTicks);
    if (m_motion.IsCrawling() && !wasCrawling) {
        GameSoundStopLoop(SoundID, kRollFadeMs);
        GameSoundPlay(sound::WheelStop);
    }
}

void FeverGameWheelCrabClass::Light() {
    Picture& light = m_pictures.hitLights[m_wheelIndex];
    light = FadeIn(kHitLight, kFadeTicks);
    // Takes the jitter back out, so that the light lies on the segment and not on the exact stop.
    // With the first wheel, a seat at 0 and a jitter of 5 this is 0 - 5 + 22.5 = 17.5.
    light.SetBasePicture(m_wheelIndex).TurnTo(SeatAngle() - m_stopJitter - kWheels[m_wheelIndex].firstAngle);
    if (m_stopValue > 0) {
        GoTo(State::Report, kLightTicks);
    } else {
        GameSoundPlay(sound::WheelForward);
        GoTo(State::NextWheel, kLightTicks);
    }
}

void FeverGameWheelCrabClass::NextWheel() {
    constexpr int kInnerWheel = kWheelCount - 1;
    if (m_wheelIndex == kInnerWheel) {
        GoTo(State::Jackpot, kNextWheelTicks);
        return;
    }
    m_motion = {};
    // The index moves on before the entry is read, so leaving wheel 0 gives picture 23.
    m_pictures.pointer.SetBasePicture(kWheels[++m_wheelIndex].pointerPicture);
    if (m_wheelIndex == kInnerWheel) {
        m_pictures.jewel.Continue("Jewelry_Idle_Fire");
    }
    GoTo(State::SpinUp, kNextWheelTicks);
}

// ---- The prize ----

void FeverGameWheelCrabClass::Jackpot() {
    GameSoundPlay(sound::WheelGolden);
    m_pictures.gold.Play("GoldIngots_Hit");
    m_pictures.jackpotEffect = Picture(kJackpotEffect, m_centre);
    m_pictures.jackpotEffect.Spin(0, kJackpotSpin).FadeIn(kQuickFadeTicks);
    // The inner wheel stopped without a positive value, so fixed odds take its place.
    m_stopValue = kJackpotOdds;
    GoTo(State::Report, kJackpotTicks);
}

void FeverGameWheelCrabClass::Report() {
    GameSoundPlay(sound::WheelScore);
    m_pictures.report = MakeReport(m_centre, kReportPriority, EndType::Loop, Win());
    GoTo(State::Pay, kReportTicks);
}

void FeverGameWheelCrabClass::PayAndFade() {
    const auto fade = [](Picture& picture) { picture.FadeOut(kFadeTicks, false); };
    // The binding has to name every member, so one added to m_pictures will not compile until this
    // line is extended.
    auto& [plates, numbers, hitLights, jewel, pointer, gold, jackpotEffect, report, timeLimit] = m_pictures;
    std::ranges::for_each(plates, fade);
    std::ranges::for_each(hitLights, fade);
    for (auto& ofWheel : numbers) {
        std::ranges::for_each(ofWheel, fade);
    }
    // Parts that were not reached, such as the jackpot effect after an early prize, are empty
    // pictures and ignore the fade.
    for (Picture* picture : {&jewel, &pointer, &gold, &jackpotEffect, &report}) {
        fade(*picture);
    }
    Pay(Win());
    GoTo(State::Done, kFadeTicks);
}

void FeverGameWheelCrabClass::Release() {
    m_pictures = {};
    // Works only while PlayerID is still set, which End clears after Release.
    EndCarrier();
    ClearData();
}

}  // namespace GAME_VARIANT
