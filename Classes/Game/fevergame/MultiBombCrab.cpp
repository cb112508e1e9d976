/*
 * Runs the round of the hopping bomb from the throw to the payment. The bomb weapon does the
 * catching, while this script shows banner and scoreboard and waits: first for FinishFlag, then
 * for the last coins. Fish marches that arrive in the meantime are handed straight to the bomb.
 */
#include "Classes/Game/fevergame/MultiBombCrab.h"

namespace GAME_VARIANT {
namespace {

constexpr Look kBoard{PlayerGeneralActionGroup, "Scoreboard_Bomb", EffectPriority(139)};
constexpr int kNumberPriority = EffectPriority(141);
constexpr float kBoardDistance = 120;
constexpr int kBoardFadeInTicks = 30;
constexpr int kBoardFadeOutTicks = 10;

}  // namespace

void FeverGameMultiBombCrabClass::AssignFishArray(int march, int firstServerId) {
    // A march that arrives while there is no bomb is dropped.
    if (BombWeaponClass* bomb = Bomb()) {
        bomb->AssignFishArray(march, firstServerId);
    }
}

void FeverGameMultiBombCrabClass::Begin(const FeverGameEntry& entry) {
    ThrowBomb(enumWeaponType::Bomb, entry);
    OpenBanner(TOOL_TITLE_MULTIBOMB, entry.posi);
    MoveBanner(GetOffsetPosi(0, kBannerY));
    BuildScoreboard(kBoard, kBoard.priority, kNumberPriority, BesideTitle(kBannerY, kBoardDistance));
    m_scoreboard.FadeIn(kBoardFadeInTicks);
    GoTo(State::AwaitFinish);
}

void FeverGameMultiBombCrabClass::Step() {
    switch (CurrentState<State>()) {
        case State::AwaitFinish:
            return GoToIf(FinishFlag, State::AwaitCoins);
        case State::AwaitCoins:
            return AwaitCoins();
        case State::Report:
            // The banner reports AddedScore, whereas PayWhenClosed pays SystemScore.
            ReportOnBanner(GetOffsetPosi(0, kBannerY, 0, kBannerReportDrop), AddedScore);
            return GoTo(State::Pay);
        case State::Pay:
            return PayWhenClosed();
        case State::Done:
            return End();
    }
}

void FeverGameMultiBombCrabClass::AwaitCoins() {
    // Checked again on each step, but the scoreboard is settled once, because the state changes
    // with it.
    if (!AwaitsCoins()) {
        SettleScoreboard();
        GoTo(State::Report);
    }
}

void FeverGameMultiBombCrabClass::PayWhenClosed() {
    if (HasBannerClosed()) {
        m_scoreboard.FadeOut(kBoardFadeOutTicks);
        Pay(SystemScore);
        // Leaving the state in the same step keeps Pay from running twice.
        GoTo(State::Done);
    }
}

}  // namespace GAME_VARIANT
