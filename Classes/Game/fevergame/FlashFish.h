#pragma once

#include <array>
#include <span>

#include "Classes/Game/fevergame/ScriptedGame.h"

namespace GAME_VARIANT {

// A spark runs from fish to fish and strings them into a chain, which is then caught as a whole. Online the server
// names each next fish; offline the game picks five itself.
class FeverGameFlashFishClass final : public ScriptedGame {
public:
    FeverGameFlashFishClass() : ScriptedGame(FeverGameType::FlashFish) {}

    // Claims the next fish of the chain. It replaces one that is still pending.
    void AssignFish(int player, int fish, int odds) override;
    [[nodiscard]] bool IsWaitServer() const override { return IsBetween(State::AwaitFish, State::Burst); }

private:
    enum class State { PickFish = 1, AwaitFish, Spark, Hit, Burst, Catch, AwaitCoins, Report, Pay, Done };
    static constexpr int kMaxLinks = 20;

    struct Link {
        int fish = kNoFish;
        Picture thread;  // from the link before
        Picture hitEffect;
        float radius = 0;
    };

    void Begin(const FeverGameEntry& entry) override;
    void Tick() override;
    void Step() override;
    void Release() override;

    void PickFish();
    void AwaitFish();
    void SetNextFishState();
    void StartSpark();
    void Spark();
    void Hit();
    void Burst();
    void Catch();
    void Report();

    Link& AddLink(int fish, ActionVector threadStart);
    void GoToNextFish();
    void PlaceLabel(ActionVector near);
    void PullChain();
    void Pull(Link& link, std::span<const Link> earlier);
    [[nodiscard]] std::span<Link> Links() { return std::span(m_links).first(FishNum); }

    std::array<Link, kMaxLinks> m_links;
    int m_currentFish = kNoFish;  // the one that the chain has reached
    int m_nextFish = kNoFish;
    int m_nextOdds = 0;
    ActionVector m_labelOffset;
    Picture m_label;
    Picture m_counter;
    std::array<Picture, 2> m_spark;  // a plain bubble and a glowing one
};

}  // namespace GAME_VARIANT
