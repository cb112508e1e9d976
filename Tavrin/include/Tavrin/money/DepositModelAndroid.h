#pragma once

#include "Tavrin/money/DepositModel.h"
#include "Tavrin/money/PurchaseCross.h"

namespace Tavrin {

using DepositModelAndroidCallback = DepositModelCallback;

// The store on Android: its addresses are formats in the environment's settings, and it also has the store billing.
class DepositModelAndroid final : public DepositModel {
public:
    using DepositModel::DepositModel;

    bool BuyProductV2(const std::string& first, const std::string& second) const {
        return PurchaseCross::PurchaseV2(first, second);
    }
    void CheckPurchase() const { PurchaseCross::CheckPurchase(); }
    void ConsumeItem(const std::string& item) const { PurchaseCross::ConsumeItem(item); }
    [[nodiscard]] bool GetHasConsumeItem() const { return PurchaseCross::GetHasConsumeItem(); }

private:
    [[nodiscard]] std::string GetProductListUrl() const override;
    [[nodiscard]] std::string GetProductItemUrl(const Brel2::ProductInfo& product,
                                                const std::string& extra) const override;
    [[nodiscard]] ProductRules GetProductRules() const override { return {}; }
    // An open page keeps the purchase going until the Java side reports.
    [[nodiscard]] State GetStateAfterBankPage(bool hasOpened) const override {
        return hasOpened ? State::Buying : State::Idle;
    }
};

}  // namespace Tavrin
