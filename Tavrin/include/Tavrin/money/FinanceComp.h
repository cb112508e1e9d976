#pragma once

#include <functional>

#include "Tavrin/core/Component.h"
#include "Tavrin/money/PrizeClaimer.h"

namespace Tavrin {

// Claims the player's red-diamond prizes unasked, and tells the scripts what came in. Main thread only.
class FinanceComp final : public IComp, public IProcess, public ILuaBridge, public PrizeClaimer {
public:
    static constexpr int kId = CompId::FinanceComp;
    // The text is a single prize's own, in UTF-8, or kAutomaticClaimText.
    using Callback = std::function<void(Brel2::CurrencyType currency, std::int32_t amount, const std::string& text)>;

    void SetCallback(Callback callback) { m_callback = std::move(callback); }
    void ClearCallback() { m_callback = nullptr; }

    bool IsReadyToStart() override;
    void OnStart() override;
    void OnEntry() override {}
    void OnStop() override;
    void Process(float seconds) override;
    void RegisterLua() override;

private:
    void SendOpening() override;
    [[nodiscard]] bool WantsPrizeKind(std::uint8_t kind) const override;
    void OnUserPrizes(const std::vector<Brel2::PrizeItemContent>& items) override;
    void OnAttainTotalMoney(const Brel2::AttainMoney& totals) override;
    void Report(Brel2::CurrencyType currency, std::uint32_t amount, const std::string& text) override;

    Callback m_callback;
};

}  // namespace Tavrin
