#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Brel2/IUserClient.h"
#include "Tavrin/money/ProductList.h"
#include "Tavrin/net/AwaitedReply.h"
#include "platform/engine/net/HttpClient.h"

namespace Tavrin {

class DepositModelCallback {
public:
    virtual void OnProductSuccessCallback(const Brel2::PrizeKind& kind) = 0;
    // The list did not come, or the bank page for a product of that kind did not open.
    virtual void OnProductErrorCallback(const Brel2::PrizeKind& kind) = 0;
    // The purchase on the bank page ended before the page could open: no purchase code came for it.
    virtual void OnPurchaseErrorCallback(const Brel2::PrizeKind& kind) = 0;

protected:
    ~DepositModelCallback() = default;
};

// What the stores share: the product list, and the purchase on a bank page that opens with a login code. A model must
// be held by a shared pointer; replies that outlive it are dropped. Main thread only.
class DepositModel : public std::enable_shared_from_this<DepositModel> {
public:
    // The callback must outlive the model.
    DepositModel(std::shared_ptr<Brel2::IUserClient> userClient, DepositModelCallback* callback);
    virtual ~DepositModel() = default;

    // Forgets every list, and ends in one callback. While a request is in flight, that one serves.
    void RequestProductList(const Brel2::PrizeKind& kind);
    // An empty list does not count.
    [[nodiscard]] bool HasProductList(const Brel2::PrizeKind& kind) const;
    // False, leaving `products` as it is, when no list of that kind has come.
    bool GetProductList(const Brel2::PrizeKind& kind, std::vector<Brel2::ProductInfo>& products) const;
    // To be called every frame: an empty list is forgotten.
    void CheckProductListState(const Brel2::PrizeKind& kind);
    // To be called every frame: a purchase whose code has not come within platform.replyLimitMs, however its query
    // went, fails.
    void CheckPurchaseState();

    // `extra` joins the page's return address as it stands. False while offline, and during another purchase.
    bool BuyProduct(const Brel2::ProductInfo& product, const std::string& extra);
    void SetUserVerified(bool isVerified) { m_isUserVerified = isVerified; }

    // The Java side's reports. The first two answer whether the purchase counts as a success.
    bool PurchaseResponse(bool succeeded, const std::string& info);
    bool WebViewClosed();
    void CancelRegister() {}
    void SuccessRegister(const std::string& /*info*/) {}

protected:
    enum class State { Idle = 0, Requesting = 1, RequestFailed = 2, Succeeded = 3, Buying = 4, PurchaseFailed = 10 };

    // Who is buying. All but the account is as of the model's making.
    [[nodiscard]] std::uint32_t GetAccountId() const { return m_userClient->GetAccountId(); }
    [[nodiscard]] std::int32_t GetVipLevel() const { return m_vipLevel; }
    [[nodiscard]] const std::string& GetPackageName() const { return m_packageName; }
    [[nodiscard]] const std::string& GetLoginCode() const { return m_loginCode; }

private:
    // These two answer an empty text when their settings do not serve.
    [[nodiscard]] virtual std::string GetProductListUrl() const = 0;
    [[nodiscard]] virtual std::string GetProductItemUrl(const Brel2::ProductInfo& product,
                                                        const std::string& extra) const = 0;
    [[nodiscard]] virtual ProductRules GetProductRules() const = 0;
    [[nodiscard]] virtual State GetStateAfterBankPage(bool hasOpened) const = 0;

    void OnProductListResponse(Brel2::PrizeKind kind, const morva::HttpResponse& response);
    // Stores the list; an empty one when the text cannot be read.
    bool ParseProductList(const Brel2::PrizeKind& kind, const std::string& xml);
    void OnLoginCode(const std::string& extra, const std::string& code);
    void FailPurchase(const char* cause);
    void OpenUrlByJava(const std::string& url);

    State m_state = State::Idle;
    std::shared_ptr<Brel2::IUserClient> m_userClient;
    Brel2::ProductInfo m_productInPurchase;
    std::map<Brel2::PrizeKind, ProductListInfo> m_productLists;
    std::int32_t m_vipLevel;
    std::string m_packageName;
    std::string m_loginCode;
    AwaitedReply m_loginCodeReply;  // of the purchase under way
    bool m_isUserVerified = false;
    DepositModelCallback* m_callback;
};

}  // namespace Tavrin
