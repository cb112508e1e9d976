#pragma once

#include "Tavrin/money/DepositModel.h"

namespace Tavrin {

using DepositModelWin32Callback = DepositModelCallback;

// The store on the desktop: fixed paths on the hosts of the settings "store.*", and only the usual amounts of one
// currency.
class DepositModelWin32 final : public DepositModel {
public:
    using DepositModel::DepositModel;

private:
    [[nodiscard]] std::string GetProductListUrl() const override;
    [[nodiscard]] std::string GetProductItemUrl(const Brel2::ProductInfo& product,
                                                const std::string& extra) const override;
    [[nodiscard]] ProductRules GetProductRules() const override;
    // A browser reports nothing back.
    [[nodiscard]] State GetStateAfterBankPage(bool /*hasOpened*/) const override { return State::Succeeded; }
};

}  // namespace Tavrin
