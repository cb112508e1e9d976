#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Kelmar/FiniteState.h"
#include "Tavrin/core/Component.h"
#include "Tavrin/money/DepositModelAndroid.h"

namespace Tavrin {

enum class DEPOSIT_STATE {
    Idle = 0,
    ListRequested = 1,
    ListFailed = 2,
    ListArrived = 3,
    Ready = 4,
    Buying = 5,
    PurchaseSucceeded = 6,
    PurchaseFailed = 10,
};

// The lobby's store: the product list, and purchases on the bank page or through the store billing. Outcomes reach the
// callbacks in a later frame. Main thread only.
class DepositComp final : public IComp, public ILuaBridge, public IProcess, public DepositModelAndroidCallback {
public:
    static constexpr int kId = CompId::DepositComp;

    // Any may be empty. They may call the component.
    struct Callbacks {
        // Also, with false, when the bank page does not open.
        std::function<void(bool succeeded, const std::vector<Brel2::ProductInfo>& products)> onProductList;
        // The position counts from 1. It is 0 after store billing, and -1 on failure.
        std::function<void(bool succeeded, int position, const std::string& productName)> onPurchaseResult;
        std::function<void(const std::string& store, const std::string& info)> onTransactionInfo;
    };

    void SetCallback(Callbacks callbacks) { m_callbacks = std::move(callbacks); }
    void ClearCallback() { m_callbacks = {}; }

    void RequestProductList() { m_state.RequestState(DEPOSIT_STATE::ListRequested); }
    [[nodiscard]] bool HasProductList() const { return m_model && m_model->HasProductList(kStorePrizeKind); }

    // On the bank page. False, and nothing follows, unless the store is ready and its list has that position.
    bool BuyProductWithIndex(int position, const std::string& extra);
    void SetUserVerified(bool isVerified);

    // The store billing.
    void BuyProductV2(const std::string& productName, const std::string& first, const std::string& second);
    void CheckPurchase();
    void ConsumeItem(const std::string& item);
    [[nodiscard]] bool GetHasConsumeItem() const { return m_model && m_model->GetHasConsumeItem(); }

    // The Java side's reports.
    void OnBuyProductTransationInfo(const std::string& store, const std::string& info);
    void OnBuyResult(bool succeeded, const std::string& text);
    void WebViewClosed();
    void CancelRegister();
    void SuccessRegister(const std::string& text);

    [[nodiscard]] int GetAccountId() const { return m_accountId; }
    // Of the product being bought.
    [[nodiscard]] std::string GetProductName() const { return m_selection.productName; }

    bool IsReadyToStart() override;
    void OnStart() override;
    void OnEntry() override {}
    void OnStop() override;
    void Process(float seconds) override;
    void RegisterLua() override;

private:
    struct Selection {
        int position = 0;
        std::string productName;
    };

    void OnProductSuccessCallback(const Brel2::PrizeKind&) override {
        m_state.RequestState(DEPOSIT_STATE::ListArrived);
    }
    void OnProductErrorCallback(const Brel2::PrizeKind&) override { m_state.RequestState(DEPOSIT_STATE::ListFailed); }
    void OnPurchaseErrorCallback(const Brel2::PrizeKind&) override {
        m_state.RequestState(DEPOSIT_STATE::PurchaseFailed);
    }

    [[nodiscard]] std::vector<Brel2::ProductInfo> GetProducts() const;
    void EnterState(DEPOSIT_STATE state);
    void OnProductListArrived();
    void OnBuyProductResult(bool succeeded);

    int m_accountId = 0;
    Selection m_selection;
    Kelmar::FiniteState<DEPOSIT_STATE, DEPOSIT_STATE::Idle> m_state;
    Callbacks m_callbacks;
    std::shared_ptr<DepositModelAndroid> m_model;  // from OnStart to OnStop
};

}  // namespace Tavrin
