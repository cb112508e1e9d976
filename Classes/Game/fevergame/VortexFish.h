#pragma once

#include <array>
#include <span>

#include "Classes/Game/fevergame/ScriptedGame.h"

namespace GAME_VARIANT {

// A whirl in front of the seat sucks in the carrier and the fish that the server has named, and catches them together.
class FeverGameVortexFishClass final : public ScriptedGame {
public:
    FeverGameVortexFishClass() : ScriptedGame(FeverGameType::VortexFish) {}

    // Pre-assigns one fish, by its server id.
    void AssignFish(int player, int fish, int score) override;
    void ResetPreAssignData(int player) override;

    // The game takes no results, so these only report.
    void AddScore(int player, int score) override;
    void ToFisnish(int player) override;
    void OtherFire(int player) override;

private:
    enum class State { Whirl = 1, Catch, Report, Close, Pay, Done };
    static constexpr int kMaxFish = 100;

    void Begin(const FeverGameEntry& entry) override;
    void Step() override;
    void Release() override;

    void FindListedFish();
    void Whirl();
    void Catch();
    void Report();
    void Close();

    [[nodiscard]] std::span<int> List() { return std::span(m_fish).first(m_fishCount); }
    template <typename Visit>
    void ForEachFish(Visit visit);
    [[nodiscard]] int Win() const { return ScoreProduct(ScoreProduct(Bet, m_odds), m_fishCount); }

    Picture m_suckEffect;
    int m_odds = 0;
    int m_fishCount = 0;
    // Server ids until the start; then pool indices, with the carrier last and a negative number for no fish.
    std::array<int, kMaxFish> m_fish{};
};

}  // namespace GAME_VARIANT
