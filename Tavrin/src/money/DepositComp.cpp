/*
 * Runs the shop's product list and purchases as a state machine that Process advances. Model
 * results become requested states, and the list and purchase callbacks run once Process sees such
 * a state entered. The model exists from OnStart to OnStop; calls made outside that span do
 * nothing or count as failed.
 */
#include "Tavrin/money/DepositComp.h"

#include <utility>

#include "Tavrin/core/CallIfSet.h"
#include "Tavrin/core/FindComp.h"
#include "Tavrin/net/NetComp.h"

namespace Tavrin {
namespace {

// Reported with a failed purchase. Real positions start at 1, so it cannot be taken for a product.
constexpr int kFailedPosition = -1;

}  // namespace

bool DepositComp::IsReadyToStart() {
    // OnStart dereferences the user client unchecked, so starting has to wait until there is one.
    return AreStarted({CompId::NetComp}) && FindUserClient();
}

void DepositComp::OnStart() {
    const auto user = FindUserClient();
    m_accountId = static_cast<int>(user->GetAccountId());
    m_model = std::make_shared<DepositModelAndroid>(user, this);
}

void DepositComp::OnStop() {
    ClearCallback();
    m_model.reset();
}

void DepositComp::Process(float) {
    if (!m_model) {
        return;
    }
    // Both checks come before the tick, so the state is read after the model has dropped an empty
    // list or given up a purchase that waited too long.
    m_model->CheckProductListState(kStorePrizeKind);
    m_model->CheckPurchaseState();
    const DEPOSIT_STATE state = m_state.Tick();
    // The list's arrival is found by polling. If products are already there when ListRequested is
    // entered, this branch wins over EnterState and no new request is sent.
    if (state == DEPOSIT_STATE::ListRequested && HasProductList()) {
        m_state.RequestState(DEPOSIT_STATE::ListArrived);
    } else if (m_state.IsJustEntered()) {
        EnterState(state);
    }
}

void DepositComp::EnterState(DEPOSIT_STATE state) {
    switch (state) {
        case DEPOSIT_STATE::ListRequested:
            return m_model->RequestProductList(kStorePrizeKind);
        case DEPOSIT_STATE::ListFailed:
            return CallIfSet(m_callbacks.onProductList, false, std::vector<Brel2::ProductInfo>());
        case DEPOSIT_STATE::ListArrived:
            return OnProductListArrived();
        case DEPOSIT_STATE::PurchaseSucceeded:
            return OnBuyProductResult(true);
        case DEPOSIT_STATE::PurchaseFailed:
            return OnBuyProductResult(false);
        case DEPOSIT_STATE::Idle:
        case DEPOSIT_STATE::Ready:
        case DEPOSIT_STATE::Buying:
            return;
    }
}

// These two are done with the state before they call back, so that what the callback asks for stands.

void DepositComp::OnProductListArrived() {
    m_state.RequestState(DEPOSIT_STATE::Ready);
    CallIfSet(m_callbacks.onProductList, true, GetProducts());
}

void DepositComp::OnBuyProductResult(bool succeeded) {
    m_state.RequestState(DEPOSIT_STATE::Ready);
    // The selection is emptied before the callback runs, so a purchase started from inside the
    // callback keeps the selection it writes.
    const Selection bought = std::exchange(m_selection, {});
    const Selection reported = succeeded ? bought : Selection{.position = kFailedPosition};
    CallIfSet(m_callbacks.onPurchaseResult, succeeded, reported.position, reported.productName);
}

std::vector<Brel2::ProductInfo> DepositComp::GetProducts() const {
    std::vector<Brel2::ProductInfo> products;
    if (m_model) {
        m_model->GetProductList(kStorePrizeKind, products);
    }
    return products;
}

bool DepositComp::BuyProductWithIndex(int position, const std::string& extra) {
    const auto products = GetProducts();
    // Positions count from 1: with three products, 1 to 3 pass and 0 and 4 are refused. Without a
    // model the list is empty, so no position passes and m_model is not dereferenced below.
    if (m_state.GetState() != DEPOSIT_STATE::Ready || position < 1 || position > std::ssize(products)) {
        return false;
    }
    const Brel2::ProductInfo& product = products[position - 1];
    m_selection = {position, product.productName};
    // True means that the attempt was accepted, not that it began. A refused start shows up as
    // PurchaseFailed and reaches the purchase callback on a later tick.
    m_state.RequestState(m_model->BuyProduct(product, extra) ? DEPOSIT_STATE::Buying : DEPOSIT_STATE::PurchaseFailed);
    return true;
}

void DepositComp::BuyProductV2(const std::string& productName, const std::string& first, const std::string& second) {
    m_selection = {.productName = productName};
    const bool hasBegun = m_model && m_model->BuyProductV2(first, second);
    m_state.RequestState(hasBegun ? DEPOSIT_STATE::Buying : DEPOSIT_STATE::PurchaseFailed);
}

void DepositComp::SetUserVerified(bool isVerified) {
    if (m_model) {
        m_model->SetUserVerified(isVerified);
    }
}

void DepositComp::CheckPurchase() {
    if (m_model) {
        m_model->CheckPurchase();
    }
}

void DepositComp::ConsumeItem(const std::string& item) {
    if (m_model) {
        m_model->ConsumeItem(item);
    }
}

void DepositComp::OnBuyProductTransationInfo(const std::string& store, const std::string& info) {
    CallIfSet(m_callbacks.onTransactionInfo, store, info);
}

void DepositComp::OnBuyResult(bool succeeded, const std::string& text) {
    // The model hears of a failure too, so that its own state follows the result.
    const bool isBought = m_model && m_model->PurchaseResponse(succeeded, text);
    m_state.RequestState(isBought ? DEPOSIT_STATE::PurchaseSucceeded : DEPOSIT_STATE::PurchaseFailed);
}

void DepositComp::WebViewClosed() {
    // Closing the page after a recorded success leaves the requested state alone; otherwise the
    // closing itself ends the purchase as failed.
    if (!m_model || !m_model->WebViewClosed()) {
        m_state.RequestState(DEPOSIT_STATE::PurchaseFailed);
    }
}

void DepositComp::CancelRegister() {
    if (m_model) {
        m_model->CancelRegister();
    }
}

void DepositComp::SuccessRegister(const std::string& text) {
    if (m_model) {
        m_model->SuccessRegister(text);
    }
}

}  // namespace Tavrin
