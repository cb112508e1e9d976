#pragma once

#include "Classes/Game/fevergame.h"
#include "Classes/Game/fevergame/Displays.h"
#include "Classes/Game/fevergame/FeverGameBaseClass.h"
#include "Classes/Game/fevergame/Scores.h"
#include "Classes/Game/fish.h"
#include "Classes/Game/player.h"
#include "Classes/Game/sound.h"
#include "Classes/Game/tool.h"
#include "Classes/Game/weapon.h"

namespace GAME_VARIANT {

// The life cycle that every bonus game follows, and what it borrows from its seat on the way: End gives all of it back,
// however far the game has come.
class ScriptedGame : public FeverGameBaseClass {
public:
    void Active(const FeverGameEntry& entry) final;
    bool Process(float dt) final;
    void End() final;
    void AddScore(int player, int score) override;
    [[nodiscard]] int StateNumber() const final { return m_state; }
    [[nodiscard]] bool CheckIdle() const { return m_state == 0; }

protected:
    // How long the local player may take to fire or to stop a wheel, and how long another seat's signal is awaited.
    static constexpr int kOwnTurnTicks = 900;
    static constexpr int kOtherTurnTicks = 1200;
    // Where titles stand in the seat's frame.
    static constexpr float kBannerY = -160;
    static constexpr float kBossTitleY = -150;
    static constexpr float kBannerReportDrop = 50;
    // The volume of the music while a boss plays.
    static constexpr float kHushedMusic = 0.5F;

    explicit ScriptedGame(FeverGameType type) : m_type(type) {}

    // Sets the scene and enters the first state. The owner, the bet and the carrier are known by then.
    virtual void Begin(const FeverGameEntry& entry) = 0;
    // Sits out WaitTime, then steps.
    virtual void Tick();
    // The work of the current state.
    virtual void Step() = 0;
    // Lets go of the game's own pictures, sounds, fish and data.
    virtual void Release() = 0;

    template <typename State>
    void GoTo(State state, int wait = 0) {
        m_state = static_cast<int>(state);
        WaitTime = wait;
    }
    template <typename State>
    void GoToIf(bool ready, State state, int wait = 0) {
        if (ready) {
            GoTo(state, wait);
        }
    }
    template <typename State>
    [[nodiscard]] State CurrentState() const {
        return static_cast<State>(m_state);
    }
    template <typename State>
    [[nodiscard]] bool IsBetween(State first, State last) const {
        return CurrentState<State>() >= first && CurrentState<State>() <= last;
    }

    [[nodiscard]] PlayerClass& Seat() const { return *Player[PlayerID]; }
    [[nodiscard]] bool IsMainSeat() const { return PlayerID == MainPlayerID; }
    [[nodiscard]] bool IsOnLocalSide() const { return PlayerAngle == MainPlayerAngle; }
    [[nodiscard]] float SeatAngle() const { return static_cast<float>(PlayerAngle); }

    // Takes the instance for the seat before the game starts.
    void Reserve(int player, const char* operation);
    // Drops that claim. False, with a report, when the game runs and so still needs its owner and its data.
    bool Unreserve(int player, const char* className, const char* ownerLabel);

    void TakeGun();
    void ReturnGun();
    // Turns the seat's gun towards a screen point, and gives its new angle.
    float AimGun(int player, float x, float y);
    // The point that far along the barrel.
    [[nodiscard]] ActionVector AlongBarrel(float distance) const;
    // The heading of a shot that flies where the barrel points: a barrel at 0 degrees points up, a shot down.
    [[nodiscard]] float FlightAngle() const { return Seat().GetShootAngle() + 180; }
    int FireWeapon(enumWeaponType kind, ActionVector from, float angle, int extra = -1) const;

    // False once the fish has been taken away from the game, as a change of map does.
    [[nodiscard]] bool Holds(int fish) const;
    void EndCarrier() const;

    void OpenBanner(enumToolType kind, ActionVector at);
    void MoveBanner(ActionVector to) const;
    // The coins that are still to come follow the report to its place.
    void ReportOnBanner(ActionVector at, int score);
    [[nodiscard]] bool HasBannerClosed() const;  // true only once
    template <typename State>
    void PayWhenBannerCloses(int score, State next, int wait = 0) {
        if (HasBannerClosed()) {
            Pay(score);
            GoTo(next, wait);
        }
    }

    // Puts a hidden scoreboard where the coins are to fly.
    void BuildScoreboard(const Look& board, int overlayPriority, int numberPriority, ActionVector at);
    // A place at the side of a title that keeps clear of the seat.
    [[nodiscard]] ActionVector BesideTitle(float titleY, float distance) const;
    // Lets the scoreboard count on to the server's total.
    void SettleScoreboard();
    void Pay(int score) const { Seat().AddCredit(enumCreditFrom::BonusEnd, score); }

    const FeverGameType m_type;
    Scoreboard m_scoreboard;  // empty in the games that have none
    int WaitTime = 0;         // ticks to sit out before the next step
    int TimeCount = 0;        // each state has its own use for it
    int SoundID = -1;         // the channel of a sound that End must stop

private:
    int m_state = 0;  // a value of the game's own enumeration, in which 0 is idle
    bool m_holdsGun = false;
    int TitleToolID = -1;
    enumToolType m_bannerKind = TOOL_NONE;
};

}  // namespace GAME_VARIANT
