#include "sdk/billing/OrbekOnlineBilling.h"

#include <algorithm>
#include <utility>

#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "platform/json/Copy.h"
#include "platform/json/ObjectBuilder.h"
#include "sdk/Callback.h"
#include "sdk/OrbekSDK.h"
#include "sdk/OrbekStorage.h"
#include "sdk/SdkSettings.h"
#include "sdk/billing/OrderHandler.h"

namespace orbeksdk31 {
namespace {

using enum BillingState;

constexpr int kSuccess = 0;
constexpr int kErrorReport = 1;
constexpr char kPurchaseRefused[] = "double click!!!";
constexpr std::int64_t kDefaultKeptPayments = 256;
constexpr std::int64_t kMostKept = 1 << 20;

// A store may give its error code as a number.
std::string AsText(const json::Value& value) {
    return value.IsNull() ? "" : json::TextOr(value, json::Write(value));
}

}  // namespace

OrbekOnlineBilling::OrbekOnlineBilling(float intervalSeconds)
    : m_interval(intervalSeconds),
      m_elapsed(intervalSeconds),
      m_maxKeptPayments(
          static_cast<std::size_t>(morva::Settings::number(kKeptPaymentsSetting, kDefaultKeptPayments, kMostKept))) {}

void OrbekOnlineBilling::init(BillingResultCallback callback, const std::string& thirdParty) {
    const std::lock_guard lock(m_mutex);
    m_resultCallback = std::move(callback);
    m_thirdParty = thirdParty;
    getPayData();
}

void OrbekOnlineBilling::update(float seconds) {
    // A busy service misses the tick: a result callback holds the mutex, and may wait for this thread in release().
    const std::unique_lock lock(m_mutex, std::try_to_lock);
    if (!lock || m_state == StoreNotReady) {
        return;
    }
    m_elapsed += seconds;
    if (m_state == ReceiptsRemain) {
        sendStoredReceipt();
    } else if ((m_state == Idle || m_state == PassStarted) && m_elapsed >= m_interval) {
        m_elapsed = 0;
        sendStoredReceipt();
    } else if (m_state == StoreReady) {
        m_state = Idle;
    }
}

void OrbekOnlineBilling::release() {
    ThreadUpdate::release();
    const std::lock_guard lock(m_mutex);
    m_orders.clear();
    if (m_state == Purchasing) {
        endPurchase();
    }
}

void OrbekOnlineBilling::getPayData() {
    const std::lock_guard lock(m_mutex);
    sendCommand(
        "get_pay_data", json::ObjectBuilder().Add("pay_type", m_thirdParty),
        [this](int code, const json::Value& result, const auto& /*outcome*/) { getPayDataCallback(code, result); });
}

void OrbekOnlineBilling::getPayDataCallback(int code, const json::Value& result) {
    if (code != 0) {
        return returnErrorMsg("getPayDataFailed", "", false, "");
    }
    m_productList = jsonToString(json::Member(result, "products"));
}

// A report that finds no order changes no state.
void OrbekOnlineBilling::OrbekPayCallbackHandler(int code, const std::string& payData, bool finished,
                                                 const std::string& productId, const std::string& orderId) {
    const std::lock_guard lock(m_mutex);
    if (!finished) {
        // Only the first tells of something: one in the middle of a purchase would let a second one start.
        if (code == 0 && m_state == StoreNotReady) {
            m_state = StoreReady;
        }
        return BillingResultCBHandler(code, payData, json::ObjectBuilder(), false, productId);
    }
    const auto order = orderId.empty() ? findOrderObject(kOrderCreated, "product_id", productId)
                                       : findOrderObject(kOrderCreated, "purchase_id", orderId);
    if (code != 0) {
        return onPayFailed(code, payData, productId, order);
    }
    switch (OrderHandler::claimPayment(*this, payData, order.get(), orderId)) {
        case OrderHandler::Claim::Known:
            // Told again: it went to its order, whose record holds it on the disk.
            return finishIAPTransaction();
        case OrderHandler::Claim::Unsaved:
            // Taken by no order: the store, which has not been told, tells it again.
            return;
        case OrderHandler::Claim::New:
            break;
    }
    if (!order) {
        return OrderHandler::keepPayment(*this, payData, productId, orderId);
    }
    m_state = Purchasing;
    onPaid(*order, payData);
}

void OrbekOnlineBilling::notifyItemGivenToServer(const std::string& message) {
    const std::lock_guard lock(m_mutex);
    const std::string purchaseId = purchaseIdOf(json::Parse(message).value_or(json::Document()));
    // A message without a purchase is of a payment that a record of its own holds, which names none either.
    if (const auto order = findOrderObject(kOrderVerified, "purchase_id", purchaseId)) {
        order->notifyItemGivenToServer(purchaseId);
    }
}

std::string OrbekOnlineBilling::purchaseIdOf(const json::Value& successMessage) const {
    return json::TextOr(successMessage, json::Has(successMessage, "OrderID") ? "OrderID" : "purchase_id", "");
}

BillingState OrbekOnlineBilling::getState() const {
    return CopyUnder(m_mutex, m_state);
}

bool OrbekOnlineBilling::getReceiptFlag() const {
    return CopyUnder(m_mutex, m_receiptFlag);
}

std::string OrbekOnlineBilling::getProductList() const {
    return CopyUnder(m_mutex, m_productList);
}

void OrbekOnlineBilling::sendStoredReceipt() {
    std::string key = m_receiptStorage.nextStorageKey();
    // Without the database a sound record looks empty too.
    while (!key.empty() && OrbekStorage::hasDatabase() && OrbekStorage::load(key).empty()) {
        morva::log("the receipt pass drops the stored receipt %s: no record lies under its key", key.c_str());
        m_receiptStorage.discard(key);
        key = m_receiptStorage.nextStorageKey();
    }
    m_receiptFlag = m_receiptFlag && !key.empty();
    m_state = key.empty() ? Idle : PassStarted;
}

void OrbekOnlineBilling::sendCommand(const char* name, const json::Value& data, ReplyHandler handler) {
    const auto client = OrbekSDK::currentClient();
    if (!client) {
        return handler(kCommandFailed, json::Value(),
                       SignedOutcome{.message = kNoClient, .failure = RequestFailure::NotSent});
    }
    const SignedOutcomeCallback onReply = [service = weak_from_this(),
                                           handler = std::move(handler)](const SignedOutcome& outcome) {
        if (const auto alive = service.lock()) {
            const std::lock_guard lock(alive->m_mutex);
            handler(outcome.status, json::Member(outcome.reply, "cmd_data"), outcome);
        }
    };
    json::Document request = json::Copy(data);
    client->command(onReply, "store", name, request);
}

void OrbekOnlineBilling::pushOrder(std::shared_ptr<OrderHandler> order) {
    m_orders.push_back(std::move(order));
}

void OrbekOnlineBilling::freeOrder(const OrderHandler& order) {
    m_orders.remove_if([&](const auto& open) { return open.get() == &order; });
}

void OrbekOnlineBilling::freeOthersOf(const OrderHandler& order) {
    const json::Value& purchaseId = json::Member(order.record(), "purchase_id");
    if (purchaseId.IsString()) {
        m_orders.remove_if([&](const auto& open) {
            return open.get() != &order && open->recordSays("purchase_id", json::TextOr(purchaseId, ""));
        });
    }
}

bool OrbekOnlineBilling::hasOrder(const std::function<bool(const OrderHandler& order)>& matches) const {
    return std::ranges::any_of(m_orders, [&](const auto& open) { return matches(*open); });
}

bool OrbekOnlineBilling::orderHasPayment(const std::string& purchaseId) const {
    const auto names = [&](const json::Value& record) { return json::TextOr(record, "purchase_id", "") == purchaseId; };
    return m_endedOrders.contains(purchaseId) ||
           hasOrder([&](const OrderHandler& order) { return names(order.record()); }) ||
           !m_receiptStorage.findKey(names).empty();
}

std::shared_ptr<OrderHandler> OrbekOnlineBilling::findOrderObject(const std::string& state, const char* member,
                                                                  const std::string& text) const {
    const auto found = std::ranges::find_if(m_orders, [&](const auto& order) {
        return order->recordSays("State", state) && order->recordSays(member, text);
    });
    return found == m_orders.end() ? nullptr : *found;
}

json::Document OrbekOnlineBilling::findProduct(const std::string& productId) const {
    const std::optional<json::Document> products = json::Parse(m_productList);
    return products ? json::Copy(json::Member(*products, productId)) : json::Document();
}

void OrbekOnlineBilling::refusePurchase() {
    returnErrorMsg(kPurchaseRefused, "", true, "");
}

void OrbekOnlineBilling::returnErrorMsg(const std::string& message, const std::string& code, bool finished,
                                        const std::string& itemKey) {
    json::ObjectBuilder error;
    if (const auto storeError = json::Parse(message); storeError && storeError->IsObject()) {
        for (const char* name : {"Msg", "ThirdParty", "Code"}) {
            error.Add(name, AsText(json::Member(*storeError, name)));
        }
    } else {
        error.Add("Msg", message).Add("ThirdParty", m_thirdParty).Add("Code", code);
    }
    if (!itemKey.empty()) {
        error.Add("ItemData", jsonToString(findProduct(itemKey)));
    }
    // A refused second purchase leaves the first one running.
    if (finished && message != kPurchaseRefused) {
        endPurchase();
    }
    deliver(kErrorReport, jsonToString(error), error, finished, "");
}

void OrbekOnlineBilling::BillingResultCBHandler(int code, const std::string& message, const json::Value& data,
                                                bool finished, const std::string& productId) {
    // A failure that ends a step ends the purchase, or no later doPay() could start one.
    if (finished && code != kSuccess) {
        endPurchase();
    }
    deliver(code, message, data, finished, productId);
}

void OrbekOnlineBilling::endPurchase() {
    if (m_state != StoreNotReady) {
        m_state = Idle;
    }
}

void OrbekOnlineBilling::deliver(int code, const std::string& message, const json::Value& data, bool finished,
                                 const std::string& productId) const {
    // A copy, because the callback may call init().
    CallIfSet(BillingResultCallback(m_resultCallback), code, message, data, finished, productId);
}

void OrbekOnlineBilling::notifyResult(bool ok) {
    m_state = ok && m_receiptStorage.count() > 0 ? ReceiptsRemain : Idle;
}

}  // namespace orbeksdk31
