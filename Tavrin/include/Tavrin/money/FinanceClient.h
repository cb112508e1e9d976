#pragma once

#include <optional>

#include "Tavrin/money/PrizeClaimer.h"

namespace Tavrin {

// The older client of the finance service, for native code: it claims coins and diamonds, and keeps the i-coin total in
// step with the service's. It cannot run beside FinanceComp, whose handler name it shares. Main thread only.
class FinanceClient final : public PrizeClaimer {
public:
    class Listener {
    public:
        virtual void OnIcoinTotal(std::uint32_t amount, const std::string& text) = 0;
        virtual void OnAttained(Brel2::CurrencyType currency, std::uint32_t amount, const std::string& text) = 0;

    protected:
        ~Listener() = default;
    };

    // The listener is told until OnStop.
    explicit FinanceClient(Listener* listener = nullptr) : m_listener(listener) {}

    void OnStart() { Attach(); }
    void OnStop();
    void Process();

private:
    void OnCommandInUiThread(const Brel2::Command& command) override;
    void SendOpening() override;
    [[nodiscard]] bool WantsPrizeKind(std::uint8_t kind) const override;
    void OnUserPrizes(const std::vector<Brel2::PrizeItemContent>& items) override;
    void OnAttainTotalMoney(const Brel2::AttainMoney& totals) override;
    void Report(Brel2::CurrencyType currency, std::uint32_t amount, const std::string& text) override;

    void OnAttainTotalIcoin(const Brel2::AttainIcoin& totals);
    void OnNotifySyncMoney();

    Listener* m_listener;
    std::optional<Brel2::AttainIcoin> m_unsyncedIcoins;
};

}  // namespace Tavrin
