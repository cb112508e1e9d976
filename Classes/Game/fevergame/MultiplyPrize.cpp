/*
 * Plays a boss show that reveals multipliers, fires a weapon from the screen centre and pays the
 * catch as base score times the last multiplier shown. All nine multipliers have to be assigned
 * before the script moves at all. The PrizeShow supplies the timeline and the reveal ticks, and
 * whether it has a king decides sounds, music and weapon. TimeCount is the clock of the longer
 * states, and Release empties the multipliers for the next round.
 */
#include "Classes/Game/fevergame/MultiplyPrize.h"

#include <algorithm>

#include "Classes/Game/scene.h"

namespace GAME_VARIANT {
namespace {

constexpr int kTitlePriority = BossPriority(149);
constexpr int kBossPriority = BossPriority(150);
constexpr int kTextPriority = PrizePriority(156);
constexpr Font kMultiplierFont{{PlayerGeneralActionGroup, "MultiplyNumber", kTextPriority}, 40, TextAlign::Centre};
constexpr Look kOpeningFlash{WeaponActionGroup, "Thunder_Exlpore_Long", 107};

// Steps of the multiplier's action.
constexpr int kStrikeStep = 2;
constexpr int kDropStep = 40;

constexpr float kOpeningScale = 3;
// Growing from 1 to 3 takes (3 - 1) * 15 = 30 ticks, the length of kFirstMultiplierTicks.
constexpr float kOpeningGrowth = 1.0F / 15;
constexpr float kRevealScale = 2;
// Shrinking from 2 back to 1 takes 60 ticks.
constexpr float kRevealShrink = 1.0F / 60;
constexpr float kLandingSwell = 0.2F;

constexpr int kFadeTicks = 30;
constexpr int kAppearTicks = 60;
constexpr int kGlideTicks = 60;
constexpr int kFirstMultiplierTicks = 30;
constexpr int kThunderFadesAtTick = 400;
constexpr int kReportTicks = 60;
// A float, so that the step of the count keeps its fraction.
constexpr float kCountUpTicks = 120;
constexpr int kCountedTicks = 60;
constexpr int kHugePrizeRatio = 200;

bool Contains(std::span<const int> ticks, int tick) {
    return std::ranges::find(ticks, tick) != ticks.end();
}

}  // namespace

void FeverGameMultiplyPrizeClass::AssignMultiplyVector(int player, int value) {
    // A tenth value is refused, which keeps the write below inside the array.
    if (m_multiplierCount == kMultiplierCount) {
        REPORT_FAULT("[Error]");
        return;
    }
    Reserve(player, __func__);
    // The cast keeps values from 0 to 255 as they are; 300 would be stored as 44.
    m_multipliers[m_multiplierCount++] = static_cast<std::uint8_t>(value);
}

void FeverGameMultiplyPrizeClass::ResetPreAssignData(int player) {
    // An empty set is only reported; the reservation is still given up below.
    if (m_multiplierCount == 0) {
        REPORT_FAULT("[Error]%s::ResetPreAssignData() -> Data size: %d", m_show.name, m_multiplierCount);
    }
    if (Unreserve(player, m_show.name, "Player")) {
        m_multiplierCount = 0;
    }
}

void FeverGameMultiplyPrizeClass::OtherFire(int) {
    REPORT_FAULT("[Error]");
}

void FeverGameMultiplyPrizeClass::Begin(const FeverGameEntry& entry) {
    const enumFishKind carrier = Fish[FishID].kind;
    if (carrier != m_show.boss && !m_show.takesAnyCarrier) {
        UtilsAssert(__FILE__, "Active", __LINE__, "[Error]");
    }
    ResetVariable(ScoreProduct(Bet, entry.odds));
    BoardPosi = {Seat().posX, Seat().posY};
    m_title = BossTitle(m_show.title, kTitlePriority, kTextPriority, GetOffsetPosi(0, kBossTitleY), Bet);

    // The kings borrow the thunder dragon's picture.
    if (ActionGroupClass* const& group = FishActionGroup[m_show.king ? enumFishKind::ThunderDragon : carrier]) {
        m_boss = Picture({group, "tessaro", kBossPriority}, entry.posi);
        // Hidden until Appear fades it in, after the show's firstWait.
        m_boss.Upright().Hide();
    } else {
        UtilsAssert(__FILE__, "Active", __LINE__, "[Error]");
    }
    GoTo(State::Appear, m_show.firstWait);
}

void FeverGameMultiplyPrizeClass::Tick() {
    // The script stands still until the ninth multiplier is in, so Begin may come before the
    // assignments are complete. Release sets the count to 0, which stops it again.
    if (m_multiplierCount == kMultiplierCount) {
        ScriptedGame::Tick();
        m_stage.Age();
    }
}

void FeverGameMultiplyPrizeClass::Step() {
    switch (CurrentState<State>()) {
        case State::Appear:
            return Appear();
        case State::MoveToCentre:
            return MoveToCentre();
        case State::ShowMultiplier:
            return ShowMultiplier();
        case State::OpenTitle:
            return OpenTitle();
        case State::Perform:
            return Perform();
        case State::Strike:
            return Strike();
        case State::AwaitFinish:
            return AwaitFinish();
        case State::AwaitCoins:
            return GoToIf(!AwaitsCoins(), State::Report);
        case State::Report:
            return Report();
        case State::DropMultiplier:
            return DropMultiplier();
        case State::Multiply:
            return Multiply();
        case State::CountUp:
            return CountUp();
        case State::Fanfare:
            return Fanfare();
        case State::Pay:
            return PayAndFade();
        case State::Done:
            return End();
    }
}

// ---- The show ----

void FeverGameMultiplyPrizeClass::Appear() {
    m_boss.FadeIn(kFadeTicks);
    if (!m_show.king) {
        SoundID = GameSoundPlay(sound::ThunderOut1, true);
    }
    GoTo(State::MoveToCentre, kAppearTicks);
}

void FeverGameMultiplyPrizeClass::MoveToCentre() {
    m_boss.GlideTo(picture::kScreenCentre, kGlideTicks);
    if (m_show.king) {
        SoundID = GameSoundPlay(sound::BossOut1, true);
    }
    GoTo(State::ShowMultiplier, kGlideTicks);
}

void FeverGameMultiplyPrizeClass::ShowMultiplier() {
    // The boss picture is empty if its group was not loaded; the multiplier then opens at the
    // screen centre.
    const ActionVector at = m_boss ? m_boss.Position() : picture::kScreenCentre;
    m_revealIndex = 0;
    m_revealSounds = 0;
    // This uses up index 0. Later reveals raise the index before they read, so they start at 1.
    m_curMultiplier = m_multipliers.front();
    m_multiplierText = Picture(kMultiplierFont, at, "a");
    m_multiplierText.Upright()
        .Print("a%d", m_curMultiplier)
        .Resize(SizeKind::PulseOnce, 1, kOpeningScale, kOpeningGrowth);
    Picture::PlayOnce(kOpeningFlash, at);
    GameSoundPlay(sound::Jump1);
    if (m_show.king) {
        SceneBGMusicSetVolume(kHushedMusic);
    }
    GoTo(State::OpenTitle, kFirstMultiplierTicks);
}

void FeverGameMultiplyPrizeClass::OpenTitle() {
    m_title.Open();
    // Perform counts up before it compares, so its first step is tick 0 and events set for tick 0
    // are played.
    TimeCount = -1;
    GoTo(State::Perform);
}

void FeverGameMultiplyPrizeClass::Perform() {
    ++TimeCount;
    // No early exit, since several apparitions may share a tick.
    for (const Apparition& apparition : m_show.timeline) {
        if (apparition.tick == TimeCount) {
            m_stage.Show(m_show, apparition);
        }
    }
    // Strike and raise ticks together may number at most eight: each one moves the index on by
    // one, from 0, through nine values. A tick in both lists uses two values.
    if (Contains(m_show.strikeTicks, TimeCount)) {
        RevealByStrike();
    }
    if (Contains(m_show.raiseTicks, TimeCount)) {
        RevealByRaise();
    }
    // This ends the loop that Appear started. The state lasts until lastTick + 1, so a show
    // without a king needs a lastTick of at least 399 to get here.
    if (!m_show.king && TimeCount == kThunderFadesAtTick) {
        GameSoundStopLoop(SoundID);
        GameSoundPlay(sound::ThunderOut2);
    }
    // Leaves one tick after lastTick, so events set for lastTick itself still play.
    GoToIf(TimeCount > m_show.lastTick, State::Strike);
}

void FeverGameMultiplyPrizeClass::RevealByStrike() {
    ++m_revealIndex;
    // A strike takes the next value even if it is lower than the current one.
    TakeMultiplier();
    SceneEarthquake(1, 0);
    if (m_show.king) {
        Picture::PlayOnce({WeaponActionGroup, "Thunder_Exlpore", m_show.king->flashPriority}, picture::kScreenCentre)
            .Upright();
    }
}

void FeverGameMultiplyPrizeClass::RevealByRaise() {
    // The index moves on even when the value is not taken. With 5 showing and 3, 8 to come, the
    // first raise changes nothing and the second shows 8.
    if (m_multipliers[++m_revealIndex] > m_curMultiplier) {
        TakeMultiplier();
    }
}

void FeverGameMultiplyPrizeClass::TakeMultiplier() {
    // The value taken last is the one that Report divides by and Multiply multiplies by.
    m_curMultiplier = m_multipliers[m_revealIndex];
    m_multiplierText.Print("a%d", m_curMultiplier).Resize(SizeKind::Shrink, kRevealScale, 1, kRevealShrink);
    m_boss.Resize(SizeKind::Shrink, kRevealScale, 1, kRevealShrink);
    // Counts the values taken, not the index, so a skipped raise leaves no gap in the run of
    // sounds. The sound numbers after Jump2 must therefore follow one another.
    GameSoundPlay(sound::Jump2 + m_revealSounds++);
}

void FeverGameMultiplyPrizeClass::Strike() {
    m_boss.Hide();
    m_multiplierText.JumpTo(kStrikeStep);
    const auto angle = static_cast<float>(MainPlayerAngle);
    if (m_show.king) {
        FireWeapon(enumWeaponType::KingBomb, picture::kScreenCentre, angle, static_cast<int>(m_type));
    } else {
        FireWeapon(enumWeaponType::Thunder, picture::kScreenCentre, angle);
    }
    GoTo(State::AwaitFinish);
}

void FeverGameMultiplyPrizeClass::AwaitFinish() {
    if (!FinishFlag) {
        return;
    }
    // Only a king's loop is still playing here; the thunder was stopped during Perform.
    if (m_show.king) {
        GameSoundStopLoop(SoundID);
        GameSoundPlay(sound::BossOut2);
    }
    GoTo(State::AwaitCoins);
}

// ---- The prize ----

void FeverGameMultiplyPrizeClass::Report() {
    m_title.MakeRoomForReport();
    // A total of 1000 with multiplier 3 is reported as 333, and Multiply then makes it 999, which
    // is the amount paid.
    m_prize = ScoreQuotient(SystemScore, m_curMultiplier);
    m_reportText =
        MakeReport(GetOffsetPosi(0, kBossTitleY, 0, variant::kPrizeReportDrop), kTextPriority, EndType::Hold, m_prize);
    // DropMultiplier also counts up first, so its first step is 0.
    TimeCount = -1;
    GoTo(State::DropMultiplier, kReportTicks);
}

void FeverGameMultiplyPrizeClass::DropMultiplier() {
    // Step 0 starts the glide, step 60 finds the number at the report, and the steps between only
    // count.
    if (++TimeCount == 0) {
        m_multiplierText.JumpTo(kDropStep).SetPriority(kTextPriority + 1).GlideTo(m_reportText.Position(), kGlideTicks);
    } else if (TimeCount == kGlideTicks) {
        const float scale = m_multiplierText.Scale();
        const float swell = scale * kLandingSwell;
        // The swell starts from the present size, whatever the action left it at. From scale 1 it
        // grows to 1.2 in 30 ticks, just as the fade ends.
        m_multiplierText.Resize(SizeKind::Grow, scale, scale + swell, swell / kFadeTicks).FadeOut(kFadeTicks);
        GoTo(State::Multiply, kFadeTicks);
    }
}

void FeverGameMultiplyPrizeClass::Multiply() {
    // With 0 or 1 there is nothing to count up, so the base score stands as the prize.
    if (m_curMultiplier <= 1) {
        GoTo(State::Fanfare);
        return;
    }
    // Has to be copied before m_prize is multiplied, as the count starts from the base score.
    m_shownPrize = static_cast<float>(m_prize);
    m_prize *= m_curMultiplier;
    // A base of 100 times 4 climbs by 300 / 120 = 2.5 per step.
    m_countStep = (static_cast<float>(m_prize) - m_shownPrize) / kCountUpTicks;
    SoundID = GameSoundPlay(sound::WhaleCountA, true);
    GoTo(State::CountUp);
}

void FeverGameMultiplyPrizeClass::CountUp() {
    m_shownPrize += m_countStep;
    // A prize of 0 fails this test at once, so the count ends on its first step.
    if (m_shownPrize < static_cast<float>(m_prize)) {
        PrintReport(m_reportText, ClampToInt(m_shownPrize));
        return;
    }
    // Prints the exact integer, so rounding in the float sum never shows in the final figure.
    PrintReport(m_reportText, m_prize);
    GameSoundStopLoop(SoundID);
    GameSoundPlay(sound::WhaleStageA);
    GoTo(State::Fanfare, kCountedTicks);
}

void FeverGameMultiplyPrizeClass::Fanfare() {
    const int ratio = ScoreQuotient(m_prize, Bet);
    // Called for its sound as well as its ticks, so it runs even when a ratio of 200 or more
    // replaces the ticks.
    const int usualTicks = ToolPlayRewardSoundEff(ratio);
    GoTo(State::Pay, ratio >= kHugePrizeRatio ? variant::kHugePrizeReportTicks : usualTicks);
}

void FeverGameMultiplyPrizeClass::PayAndFade() {
    // The product is paid, not SystemScore.
    Pay(m_prize);
    m_title.FadeOut(kFadeTicks);
    m_reportText.FadeOut(kFadeTicks);
    // The wait lets title and report finish fading before End.
    GoTo(State::Done, kFadeTicks);
}

void FeverGameMultiplyPrizeClass::Release() {
    m_stage.Clear();
    m_title = {};
    m_boss.Free();
    m_multiplierText.Free();
    m_reportText.Free();
    if (m_show.king) {
        // Undoes the hush from ShowMultiplier. It runs on each release, even if the show never got
        // that far.
        SceneBGMusicSetVolume(1);
    }
    EndCarrier();
    // The next round's values start at slot 0 again, and Tick stays idle until they are complete.
    m_multiplierCount = 0;
}

}  // namespace GAME_VARIANT
