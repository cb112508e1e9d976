/*
 * Plays the bomb game of a boss, with what differs between the bosses held in one table row each.
 * Begin() throws the bomb and builds the title and scoreboard, and Step() then takes the states in
 * turn, up to the report, the payment and the end. The game stays in AwaitFinish until FinishFlag
 * is set and in AwaitCoins until no coins are awaited. AssignFish() comes in from outside that
 * sequence and may light the flames around the scene.
 */
#include <algorithm>
#include <array>

#include "Classes/Game/fevergame/BombGame.h"
#include "Classes/Game/fevergame/BossGames.h"
#include "Classes/Game/scene.h"

namespace GAME_VARIANT {
namespace {

struct BombBoss {
    FeverGameType type;
    enumWeaponType bomb;
    const char* title;
    int firstWait;
    sound::Id loopSound;
    bool setsSceneAlight = false;
};

// A row that leaves out the last value gets setsSceneAlight false. Rows are found by type, so
// their order does not matter.
constexpr auto kBosses = std::to_array<BombBoss>({
    {FeverGameType::DragonTurtle, enumWeaponType::DragonTurtleBomb, "Title_A_DragonTurtle", 60, sound::BossOut1, true},
    {FeverGameType::FlameDragon, enumWeaponType::FlameDragonBomb, "Title_A_FlameDragon", 60, sound::FlameDragonOut1},
    {FeverGameType::KingLantern, enumWeaponType::KingLanternBomb, "Title_A_KingAngler", 60, sound::BossOut1},
    {FeverGameType::KingCroc, enumWeaponType::KingCrocBomb, "Title_A_KingCroc", 30, sound::BossOut1},
});

struct FlamePlace {
    ActionVector at;
    float angle;
};

// Two flames stand unturned at y 556, two turned by 180 at y 84, and one at each side, turned by
// 90 and 270. The size of m_flames follows from this table.
constexpr auto kFlamePlaces = std::to_array<FlamePlace>({
    {{272, 556}, 0},
    {{828, 556}, 0},
    {{53, 291}, 90},
    {{323, 84}, 180},
    {{882, 84}, 180},
    {{1052, 354}, 270},
});
constexpr Look kFlame{FishActionGroup[enumFishKind::TurtleDragon], "SceneFlame_0", 119};

constexpr int kTitlePriority = 203;
constexpr int kBetPriority = 204;
constexpr Look kBoard{LanguageActionGroup, "ScoreBoard_Tessaro", 205};
constexpr int kOverlayPriority = 206;
constexpr int kNumberPriority = 207;
constexpr int kReportPriority = 208;
constexpr float kBoardDistance = 180;
constexpr float kReportDrop = 40;

constexpr int kBoardFadeInTicks = 15;
constexpr int kOpenTicks = 30;
constexpr int kSettleTicks = 100;
constexpr int kFadeOutTicks = 30;

// The bomb game of a boss: the bomb stays in the middle and blasts the whole screen.
class FeverGameBombBossClass final : public BombGame {
public:
    explicit FeverGameBombBossClass(const BombBoss& boss) : BombGame(boss.type), m_boss(boss) {}

    void AssignFish(int player, int fish, int score) override {
        // LightFlames() starts the pictures together, so the first one stands for them all, and
        // later fish do not start them again.
        if (m_boss.setsSceneAlight && !m_flames.front()) {
            LightFlames();
        }
        BombGame::AssignFish(player, fish, score);
    }

    [[nodiscard]] bool IsWaitServer() const override { return CurrentState<State>() == State::AwaitFinish; }

private:
    // In order of play: each state leads to the next one and none leads back.
    enum class State { Open = 1, Hush, AwaitFinish, AwaitCoins, Report, Pay, Done };

    void Begin(const FeverGameEntry& entry) override {
        ThrowBomb(m_boss.bomb, entry);
        m_title = BossTitle(m_boss.title, kTitlePriority, kBetPriority, GetOffsetPosi(0, kBossTitleY), Bet);
        BuildScoreboard(kBoard, kOverlayPriority, kNumberPriority, BesideTitle(kBossTitleY, kBoardDistance));
        GoTo(State::Open, m_boss.firstWait);
    }

    void Step() override {
        switch (CurrentState<State>()) {
            case State::Open:
                return Open();
            case State::Hush:
                SceneBGMusicSetVolume(kHushedMusic);
                return GoTo(State::AwaitFinish);
            case State::AwaitFinish:
                return AwaitFinish();
            case State::AwaitCoins:
                return AwaitCoins();
            case State::Report:
                return Report();
            case State::Pay:
                return PayAndFade();
            case State::Done:
                return End();
        }
    }

    void Open() {
        m_title.Open();
        m_scoreboard.FadeIn(kBoardFadeInTicks);
        // The handle has to last until AwaitFinish() stops the sound, since a loop does not end by
        // itself.
        SoundID = GameSoundPlay(m_boss.loopSound, true);
        GoTo(State::Hush, kOpenTicks);
    }

    void LightFlames() {
        for (std::size_t index = 0; index < kFlamePlaces.size(); ++index) {
            m_flames[index] = Picture(kFlame, kFlamePlaces[index].at);
            m_flames[index].TurnTo(kFlamePlaces[index].angle);
        }
    }

    // Returning without GoTo() keeps the state, so the flag is looked at again on the next step.
    void AwaitFinish() {
        if (!FinishFlag) {
            return;
        }
        GameSoundStopLoop(SoundID);
        GameSoundPlay(sound::BossOut2);
        // The array is walked for each boss, though only one that sets the scene alight has
        // started pictures in it.
        for (Picture& flame : m_flames) {
            flame.FadeOut(kFadeOutTicks);
        }
        GoTo(State::AwaitCoins);
    }

    void AwaitCoins() {
        if (!AwaitsCoins()) {
            SettleScoreboard();
            GoTo(State::Report, kSettleTicks);
        }
    }

    void Report() {
        m_title.MakeRoomForReport();
        // The report shows the same SystemScore that PayAndFade() pays, so the two agree only
        // while it does not change in between.
        AddedScore = SystemScore;
        m_report =
            MakeReport(GetOffsetPosi(0, kBossTitleY, 0, kReportDrop), kReportPriority, EndType::Hold, AddedScore);
        // The wait before the payment is what the reward sound call returns, and that sound is
        // chosen by the win as a multiple of the bet.
        GoTo(State::Pay, ToolPlayRewardSoundEff(ScoreQuotient(AddedScore, Bet)));
    }

    void PayAndFade() {
        m_scoreboard.FadeOut(kFadeOutTicks);
        m_title.FadeOut(kFadeOutTicks);
        m_report.FadeOut(kFadeOutTicks);
        Pay(SystemScore);
        // The wait equals the fade time of 30 ticks, so that the pictures have faded before End()
        // is called.
        GoTo(State::Done, kFadeOutTicks);
    }

    // Sets the music back to 1 after the Hush state turned it down; no other step of this class
    // does so.
    void Release() override {
        m_title = {};
        m_report.Free();
        m_flames = {};
        SceneBGMusicSetVolume(1);
        EndCarrier();
    }

    // Refers to a row of kBosses, which lives as long as the program; a temporary must not be
    // passed to the constructor.
    const BombBoss& m_boss;
    BossTitle m_title;
    Picture m_report;
    std::array<Picture, kFlamePlaces.size()> m_flames;
};

}  // namespace

std::unique_ptr<FeverGameBaseClass> MakeBombBossGame(FeverGameType type) {
    // Precondition: the type has a row in kBosses.
    return std::make_unique<FeverGameBombBossClass>(*std::ranges::find(kBosses, type, &BombBoss::type));
}

}  // namespace GAME_VARIANT
