#include "Tavrin/money/PurchaseCross.h"

#include <functional>

#include "Tavrin/core/FindComp.h"
#include "Tavrin/device/DeviceCross.h"
#include "Tavrin/money/DepositComp.h"
#include "platform/engine/Scheduler.h"
#include "platform/java/Java.h"

namespace Tavrin {
namespace {

constexpr char kStoreName[] = "GooglePlay";

void PostToDeposit(std::function<void(DepositComp&)> report) {
    morva::performOnMainThread([report = std::move(report)] {
        if (const auto deposit = GetComp<DepositComp>()) {
            report(*deposit);
        }
    });
}

}  // namespace

bool PurchaseCross::Purchase(const std::string& url, const std::string& code) {
    return java::CallStatic<bool>(kAppActivity, "Purchase", url, code);
}

bool PurchaseCross::PurchaseV2(const std::string& first, const std::string& second) {
    return java::TryCallStatic(kAppActivity, "PurchaseByGooglePlay", first, second).has_value();
}

void PurchaseCross::CheckPurchase() {
    java::CallStatic(kAppActivity, "CheckPurchase");
}

void PurchaseCross::ConsumeItem(const std::string& item) {
    java::CallStatic(kAppActivity, "ConsumeItem", item);
}

bool PurchaseCross::GetHasConsumeItem() {
    return java::CallStatic<bool>(kAppActivity, "GetHasConsumeItem");
}

void PurchaseAdapter::PurchaseResponse(bool succeeded, std::string text, std::string info) {
    PostToDeposit([succeeded, text = std::move(text), info = std::move(info)](DepositComp& deposit) {
        deposit.OnBuyProductTransationInfo(kStoreName, info);
        deposit.OnBuyResult(succeeded, text);
    });
}

void PurchaseAdapter::WebViewClosed() {
    PostToDeposit(&DepositComp::WebViewClosed);
}

void PurchaseAdapter::CancelRegister() {
    PostToDeposit(&DepositComp::CancelRegister);
}

void PurchaseAdapter::SuccessRegister(std::string text) {
    PostToDeposit([text = std::move(text)](DepositComp& deposit) { deposit.SuccessRegister(text); });
}

}  // namespace Tavrin
