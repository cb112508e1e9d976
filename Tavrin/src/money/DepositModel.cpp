/*
 * Keeps the product lists and carries purchases through for one user client, while derived models
 * supply the addresses. A list request goes out over the web, and its reply is parsed into
 * m_productLists before the callback hears of it. A purchase first obtains a login code over the
 * game connection, then opens the bank page with it, and is settled by PurchaseResponse or
 * WebViewClosed. Both flows share m_state, so a change to one has to be checked against the other.
 */
#include "Tavrin/money/DepositModel.h"

#include "Tavrin/core/BindWeakly.h"
#include "Tavrin/core/FindComp.h"
#include "Tavrin/device/DeviceCross.h"
#include "Tavrin/money/PurchaseCross.h"
#include "Tavrin/net/NetComp.h"
#include "Tavrin/src/net/WebRequest.h"
#include "platform/engine/Log.h"
#include "platform/engine/ShownName.h"

namespace Tavrin {

// The user client must not be null, and m_userClient has to be declared before m_vipLevel, which
// is read through it. The level is read once here. The callback is a plain pointer that the model
// does not own, so it has to outlive the model.
DepositModel::DepositModel(std::shared_ptr<Brel2::IUserClient> userClient, DepositModelCallback* callback)
    : m_userClient(std::move(userClient)),
      m_vipLevel(m_userClient->GetUserStatus().vipLevel),
      m_packageName(DeviceCross::GetPackageName()),
      m_callback(callback) {}

void DepositModel::RequestProductList(const Brel2::PrizeKind& kind) {
    // A second request during an open one is dropped. A new one clears the lists of all kinds, not
    // just the kind asked for.
    if (m_state == State::Requesting) {
        return;
    }
    m_productLists.clear();
    m_state = State::Requesting;
    SendWebRequest({
        .m_url = GetProductListUrl(),
        .m_callback = BindWeakly(this, &DepositModel::OnProductListResponse, kind),
    });
}

void DepositModel::OnProductListResponse(Brel2::PrizeKind kind, const morva::HttpResponse& response) {
    if (response.succeeded && ParseProductList(kind, response.body)) {
        m_state = State::Succeeded;
        m_callback->OnProductSuccessCallback(kind);
    } else {
        m_state = State::RequestFailed;
        m_callback->OnProductErrorCallback(kind);
    }
}

bool DepositModel::ParseProductList(const Brel2::PrizeKind& kind, const std::string& xml) {
    // The entry is made even if reading then fails. GetProductList then returns true with no
    // products, while HasProductList returns false.
    ProductListInfo& stored = m_productLists.try_emplace(kind, ProductListInfo{.prizeKind = kind}).first->second;
    const auto list = ReadProductList(kind, xml, GetProductRules());
    if (list) {
        stored = *list;
    }
    return list.has_value();
}

bool DepositModel::HasProductList(const Brel2::PrizeKind& kind) const {
    const auto list = m_productLists.find(kind);
    return list != m_productLists.end() && !list->second.products.empty();
}

bool DepositModel::GetProductList(const Brel2::PrizeKind& kind, std::vector<Brel2::ProductInfo>& products) const {
    const auto list = m_productLists.find(kind);
    if (list == m_productLists.end()) {
        return false;
    }
    products = list->second.products;
    return true;
}

void DepositModel::CheckProductListState(const Brel2::PrizeKind& kind) {
    // An answer that left no products of this kind puts the model back to Idle. Requesting and
    // Buying are not touched, so work under way is not forgotten.
    if ((m_state == State::Succeeded || m_state == State::PurchaseFailed) && !HasProductList(kind)) {
        m_productLists.clear();
        m_state = State::Idle;
    }
}

bool DepositModel::BuyProduct(const Brel2::ProductInfo& product, const std::string& extra) {
    const auto net = GetComp<NetComp>();
    // The login code comes over the game connection, so without one the purchase cannot begin.
    if (m_state == State::Buying || !net || !net->IsConnected()) {
        return false;
    }
    // Kept because the page address is built later, when the code arrives.
    m_productInPurchase = product;
    m_state = State::Buying;
    m_loginCodeReply.Sent();
    // Joining, because behind another's open query the purchase would wait for ever.
    net->JoinLcEncodeQuery(BindWeakly(this, &DepositModel::OnLoginCode, extra));
    return true;
}

void DepositModel::OnLoginCode(const std::string& extra, const std::string& code) {
    // A code that comes after the purchase was given up must not open the bank page.
    if (m_state != State::Buying) {
        return;
    }
    m_loginCodeReply.Answered();
    if (code.empty()) {
        return FailPurchase("the base server gave no purchase code");
    }
    // Stored before the address is built, because GetProductItemUrl puts the login code into it.
    m_loginCode = code;
    OpenUrlByJava(GetProductItemUrl(m_productInPurchase, extra));
}

// The query's own limit ends it first; this one ends a wait whose query went with its user client.
void DepositModel::CheckPurchaseState() {
    if (m_loginCodeReply.HasTimedOut() && m_state == State::Buying) {
        FailPurchase(morva::formatText("no purchase code came within %lld ms",
                                       static_cast<long long>(m_loginCodeReply.Limit().count()))
                         .c_str());
    }
}

void DepositModel::FailPurchase(const char* cause) {
    morva::log("cannot buy %s: %s", morva::ShownName(m_productInPurchase.productName).c_str(), cause);
    m_state = State::PurchaseFailed;
    m_callback->OnPurchaseErrorCallback(m_productInPurchase.prizeKind);
}

void DepositModel::OpenUrlByJava(const std::string& url) {
    // An empty address, which the derived models return when a setting is missing, counts as a
    // page that did not open.
    const bool hasOpened = !url.empty() && PurchaseCross::Purchase(url, m_loginCode);
    m_state = GetStateAfterBankPage(hasOpened);
    if (!hasOpened) {
        m_callback->OnProductErrorCallback(m_productInPurchase.prizeKind);
    }
}

bool DepositModel::PurchaseResponse(bool succeeded, const std::string&) {
    m_state = succeeded ? State::Succeeded : State::PurchaseFailed;
    return succeeded;
}

bool DepositModel::WebViewClosed() {
    if (m_state != State::Succeeded) {
        m_state = State::PurchaseFailed;
    }
    return m_state == State::Succeeded;
}

}  // namespace Tavrin
