#include "desktop/java/PurchaseJava.h"

#include <map>
#include <memory>

#include "Tavrin/device/DeviceCross.h"
#include "Tavrin/money/PurchaseCross.h"
#include "platform/engine/Log.h"
#include "platform/engine/net/HttpClient.h"
#include "platform/json/ObjectBuilder.h"

namespace desktop {
namespace {

using Arguments = JavaStandIn::Arguments;
using Tavrin::kAppActivity;
using Tavrin::PurchaseAdapter;

// The player pays as soon as the page has opened. A paid page reports the bank's receipt before it closes; one that the
// bank refused only closes.
java::Value OpenBankPage(Arguments arguments) {
    const std::string& url = TextArgument(arguments, 0);
    if (!url.starts_with("http://") && !url.starts_with("https://")) {
        return false;
    }
    const auto payment = std::make_shared<morva::HttpRequest>();
    payment->type = morva::HttpRequest::Type::Post;
    payment->url = url;
    payment->onResponse = [](const morva::HttpResponse& response) {
        if (response.succeeded) {
            PurchaseAdapter::PurchaseResponse(true, "", response.body);
        } else {
            morva::log("cannot pay on the bank page: %s",
                       response.error.empty() ? response.body.c_str() : response.error.c_str());
        }
        PurchaseAdapter::WebViewClosed();
    };
    morva::HttpClient::getInstance()->send(payment);
    return true;
}

// Main thread only.
class Billing {
public:
    void Buy(const std::string& product, const std::string& payload) {
        const std::string receipt =
            json::Write(json::ObjectBuilder().Add("productId", product).Add("payload", payload));
        const bool isSold = m_unconsumed.try_emplace(product, receipt).second;
        PurchaseAdapter::PurchaseResponse(isSold, product, isSold ? receipt : "");
    }

    void ReportUnconsumed() const {
        if (HasUnconsumed()) {
            const auto& [product, receipt] = *m_unconsumed.begin();
            PurchaseAdapter::PurchaseResponse(true, product, receipt);
        }
    }

    void Consume(const std::string& product) { m_unconsumed.erase(product); }
    [[nodiscard]] bool HasUnconsumed() const { return !m_unconsumed.empty(); }

private:
    std::map<std::string, std::string> m_unconsumed;  // receipts by product
};

}  // namespace

void DefinePurchases(JavaStandIn& java) {
    const auto billing = std::make_shared<Billing>();
    java.Define({kAppActivity, "Purchase", "(Ljava/lang/String;Ljava/lang/String;)Z"}, OpenBankPage);
    java.DefineAction(
        {kAppActivity, "PurchaseByGooglePlay", "(Ljava/lang/String;Ljava/lang/String;)V"},
        [=](Arguments arguments) { billing->Buy(TextArgument(arguments, 0), TextArgument(arguments, 1)); });
    java.DefineAction({kAppActivity, "CheckPurchase", "()V"}, [=](Arguments) { billing->ReportUnconsumed(); });
    java.DefineAction({kAppActivity, "ConsumeItem", "(Ljava/lang/String;)V"},
                      [=](Arguments arguments) { billing->Consume(TextArgument(arguments, 0)); });
    java.Define({kAppActivity, "GetHasConsumeItem", "()Z"}, [=](Arguments) { return billing->HasUnconsumed(); });
}

}  // namespace desktop
