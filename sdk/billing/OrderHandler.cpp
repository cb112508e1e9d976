#include "sdk/billing/OrderHandler.h"

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/json/Copy.h"
#include "platform/json/ObjectBuilder.h"
#include "sdk/OrbekClientWeb.h"
#include "sdk/OrbekSDK.h"
#include "sdk/OrbekStorage.h"

namespace orbeksdk31 {
namespace {

constexpr char kCreateOrderFailed[] = "CreateOrderFailed: ";
constexpr char kNetworkFailed[] = "CreateOrderFailed: Network Error";
constexpr char kReplyUnreadable[] = "CreateOrderFailed: Reply parse error";
constexpr char kOrderRefused[] = "CreateOrderFailed: Refused by server";
constexpr char kNoStore[] = "CreateOrderFailed: Store not available";
constexpr char kNotSaved[] = "CreateOrderFailed: Order not saved";
constexpr char kOrderNotFound[] = "orderNotFound";
constexpr int kUndecided = 2;

std::string CreateFailureText(const SignedOutcome& outcome) {
    switch (outcome.failure) {
        case RequestFailure::Network:
            return kNetworkFailed;
        case RequestFailure::Unreadable:
            return kReplyUnreadable;
        case RequestFailure::None:
        case RequestFailure::NotSent:
        case RequestFailure::Refused:
            break;
    }
    return kCreateOrderFailed + outcome.message;
}

// Null unless the text is a JSON object.
json::Document ParseObject(const std::string& text) {
    std::optional<json::Document> document = json::Parse(text);
    return document && document->IsObject() ? std::move(*document) : json::Document();
}

// `object` without its members of the same names as `changes`, followed by those.
json::Document With(const json::Value& object, const json::Value& changes) {
    json::ObjectBuilder merged;
    for (const auto& member : json::Members(object)) {
        if (const std::string name = json::TextOr(member.name, ""); !json::Has(changes, name)) {
            merged.Add(name, member.value);
        }
    }
    for (const auto& member : json::Members(changes)) {
        merged.Add(json::TextOr(member.name, ""), member.value);
    }
    return json::Copy(merged);
}

// Leaves a member that is there already.
void AddIfAbsent(json::Document& object, const char* name, const auto& value) {
    if (!json::Has(object, name)) {
        object = With(object, json::ObjectBuilder().Add(name, value));
    }
}

// Payment data that are no JSON object are kept as a text, because they may be the only proof of the payment.
json::Document ParsePayment(const std::string& payData) {
    json::Document payment = ParseObject(payData);
    if (payment.IsNull()) {
        payment.SetString(payData.data(), static_cast<rapidjson::SizeType>(payData.size()), payment.GetAllocator());
    }
    return payment;
}

std::string PublishVersion() {
    const auto backendLog = OrbekSDK::currentBackendLog();
    return backendLog ? backendLog->getInitialInfo().publishVer : "";
}

// What a paid order adds to its record. A payment is known again by its "pay_data".
json::Document PaidChanges(const json::Value& payment, bool itemGiven) {
    return json::Copy(
        json::ObjectBuilder().Add("pay_data", payment).Add("version", PublishVersion()).Add("item_given", itemGiven));
}

// `payment` is the canonical text of a payment's data.
bool HoldsPayment(const json::Value& record, const std::string& payment) {
    const json::Value* held = json::Find(record, "pay_data");
    return held != nullptr && CanonicalPayment(*held) == payment;
}

// `object` without those members.
json::Document Without(const json::Value& object, std::initializer_list<const char*> names) {
    json::ObjectBuilder kept;
    for (const auto& member : json::Members(object)) {
        const std::string name = json::TextOr(member.name, "");
        if (std::ranges::none_of(names, [&](const char* dropped) { return name == dropped; })) {
            kept.Add(name, member.value);
        }
    }
    return json::Copy(kept);
}

// Whether the record is of an order that waits for its payment, and its member is that text.
bool Waits(const json::Value& record, const char* member, const std::string& text) {
    return json::Member(record, member).IsString() && json::TextOr(record, member, "") == text &&
           json::TextOr(record, "State", "") == kOrderCreated;
}

// A reply's "cmd_data" that is no object, or that holds an error, decides nothing.
bool IsDecision(const json::Value& result) {
    return result.IsObject() && !json::Has(result, "error");
}

}  // namespace

void OrderHandler::create(OrbekOnlineBilling& billing, std::weak_ptr<OrbekIAP> iap, const std::string& productId,
                          bool clientGive, const std::string& payType, const std::string& saleCode,
                          const std::string& userMemo) {
    const std::lock_guard lock(billing.m_mutex);
    const auto order = std::make_shared<OrderHandler>(Passkey(), billing, std::move(iap), payType, "");
    billing.pushOrder(order);
    order->createOrder(productId, clientGive, saleCode, userMemo);
}

void OrderHandler::resume(OrbekOnlineBilling& billing, const std::string& step, const std::string& data,
                          const std::string& storageKey, const std::string& payType) {
    const std::lock_guard lock(billing.m_mutex);
    const auto order =
        std::make_shared<OrderHandler>(Passkey(), billing, std::weak_ptr<OrbekIAP>(), payType, storageKey);
    billing.pushOrder(order);
    if (step == "OrderPaid") {
        return order->orderPaid(data, false);
    }
    if (step == "sendReceipt") {
        return order->sendReceipt(data, false);
    }
    const bool isVerified = step == "returnVerifyingResult";
    if (!isVerified && step != "notifyItemGivenToServer") {
        return billing.freeOrder(*order);
    }
    json::Document record = ParseObject(data);
    if (record.IsNull()) {
        return order->returnError(kOrderNotFound);
    }
    order->takeRecord(std::move(record));
    if (isVerified) {
        order->returnVerifyingResult(Verdict::Verified, "");
    } else {
        order->notifyItemGivenToServer(json::TextOr(order->m_orderRecord, "purchase_id", ""));
    }
}

OrderHandler::Claim OrderHandler::claimPayment(OrbekOnlineBilling& billing, const std::string& payData,
                                               const OrderHandler* waiting, const std::string& orderId) {
    const json::Document payment = ParsePayment(payData);
    const std::string paid = CanonicalPayment(payment);
    const auto holds = [&](const json::Value& record) { return HoldsPayment(record, paid); };
    if (billing.m_endedPayments.contains(payment) ||
        billing.hasOrder([&](const OrderHandler& order) { return holds(order.record()); })) {
        return Claim::Known;
    }
    const bool namesWaiting = !orderId.empty() && (waiting != nullptr || !waitingRecordKey(billing, orderId).empty());
    const std::vector<std::string> holders = billing.m_receiptStorage.keysHolding(paid);
    const auto isCopy = [&](const std::string& key) {
        return (namesWaiting && json::TextOr(ParseObject(OrbekStorage::load(key)), "State", "") == kOrderPaid) ||
               (waiting != nullptr && billing.m_looseReceipts.contains(key));
    };
    if (!std::ranges::all_of(holders, isCopy)) {
        return Claim::Known;
    }
    const bool givenBack = std::ranges::all_of(holders, [&](const std::string& key) { return giveBack(billing, key); });
    return givenBack ? Claim::New : Claim::Unsaved;
}

void OrderHandler::keepPayment(OrbekOnlineBilling& billing, const std::string& payData, const std::string& productId,
                               const std::string& orderId) {
    const json::Document payment = ParsePayment(payData);
    ReceiptStorage& receipts = billing.getReceiptStorage();
    // A payment of an order that has ended or has another payment, or of none that it names, is the player's all the
    // same: it gets a record of its own. One that names no order is the store's word at a start on the purchase that
    // it has not closed: the latest, whose record is the newest of its product that waits, and not an older one that a
    // kill left unpaid.
    std::string key;
    if (!orderId.empty()) {
        key = waitingRecordKey(billing, orderId);
    } else if (const std::string payId = json::TextOr(billing.findProduct(productId), "pay_id", ""); !payId.empty()) {
        key = receipts.findNewestKey([&](const json::Value& record) { return Waits(record, "pay_id", payId); });
    }
    // Nothing paid is dropped past the limit: the store, not told that the payment is done, tells of it again.
    if (const std::size_t kept = receipts.countOwnRecords(); key.empty() && kept >= billing.m_maxKeptPayments) {
        if (!std::exchange(billing.m_keptPaymentsFull, true)) {
            morva::log(
                "billing keeps no further payment in a record of its own: %zu wait for the app, the limit of "
                "billing.maxKeptPayments; the store is left to tell of each again",
                kept);
        }
        return;
    }
    billing.m_keptPaymentsFull = false;
    json::Document record = ParseObject(OrbekStorage::load(key));
    if (key.empty()) {
        const json::Document product = billing.findProduct(productId);
        const std::string purchaseId = billing.ownRecordPurchaseId(orderId, payment);
        json::ObjectBuilder made;
        made.Add("pay_type", billing.m_thirdParty).Add("pay_id", json::TextOr(product, "pay_id", ""));
        made.Add("product_id", productId).Add("purchase_id", purchaseId);
        made.Add("log_data", json::ObjectBuilder().Add("OrderID", purchaseId));  // where a success report names it
        record = json::Copy(made);
    }
    record = With(With(record, PaidChanges(payment, false)), json::ObjectBuilder().Add("State", kOrderPaid));
    const std::string text = json::Write(record);
    if (key.empty()) {
        key = receipts.storeReceipt(text);
        if (key.empty()) {
            return;
        }
        billing.m_looseReceipts.insert(key);
    } else if (!receipts.save(key, text)) {
        return;
    }
    billing.finishIAPTransaction();
}

OrderHandler::OrderHandler(Passkey /*passkey*/, OrbekOnlineBilling& billing, std::weak_ptr<OrbekIAP> iap,
                           std::string payType, std::string storageKey)
    : m_billing(billing), m_iap(std::move(iap)), m_payType(std::move(payType)), m_storageKey(std::move(storageKey)) {}

void OrderHandler::createOrder(const std::string& productId, bool clientGive, const std::string& saleCode,
                               const std::string& userMemo) {
    if (!json::Parse(m_billing.getProductList())) {
        return returnError("CreateOrderFailed: ProductData parse error");
    }
    m_productData = m_billing.findProduct(productId);
    if (m_productData.IsNull()) {
        return returnError("CreateOrderFailed: Product not found");
    }
    const auto backendLog = OrbekSDK::currentBackendLog();
    if (!backendLog) {
        return returnError(std::string(kCreateOrderFailed) + OrbekOnlineBilling::kNoClient);
    }
    const std::string logData = backendLog->GetGameConsume("", m_payType, json::IntOr(m_productData, "backend_id", 0),
                                                           saleCode, json::DoubleOr(m_productData, "price", 0),
                                                           json::TextOr(m_productData, "currency_id", ""), userMemo);
    json::ObjectBuilder request;
    request.Add("pay_type", m_payType).Add("pay_id", json::TextOr(m_productData, "pay_id", ""));
    request.Add("product_id", productId).Add("client_give", clientGive).Add("log_data", ParseObject(logData));
    m_orderRecord = json::Copy(request);
    send("create_order", request, &OrderHandler::createOrderCallback);
}

void OrderHandler::createOrderCallback(int code, const json::Value& result, const SignedOutcome& outcome) {
    if (code != 0) {
        return returnError(CreateFailureText(outcome));
    }
    // Nobody is asked to pay for an order without an id, which could never be completed. A refusal carries the
    // server's status.
    const std::string purchaseId = json::TextOr(result, "purchase_id", "");
    if (json::IntOr(result, "status", 0) != 0) {
        return returnError(kOrderRefused);
    }
    if (purchaseId.empty()) {
        return returnError(kReplyUnreadable);
    }
    const std::shared_ptr<OrbekIAP> iap = m_iap.lock();
    if (!iap) {
        return returnError(kNoStore);
    }
    const std::int64_t createTime = json::Int64Or(result, "CreateTime", 0);
    json::ObjectBuilder logChanges;
    logChanges.Add("OrderID", purchaseId).Add("CreateTime", std::to_string(createTime));
    json::ObjectBuilder changes;
    changes.Add("log_data", With(json::Member(m_orderRecord, "log_data"), logChanges));
    changes.Add("purchase_id", purchaseId).Add("CreateTime", createTime).Add("State", kOrderCreated);
    m_orderRecord = With(m_orderRecord, changes);
    // Nobody is asked to pay for an order that a restart would not find.
    m_storageKey = m_billing.getReceiptStorage().storeReceipt(json::Write(m_orderRecord));
    if (m_storageKey.empty()) {
        return returnError(kNotSaved);
    }
    iap->setOrderID(purchaseId);
    iap->pay(json::TextOr(m_orderRecord, "product_id", ""));
}

void OrderHandler::orderPaid(const std::string& payData, bool itemGiven) {
    json::Document payment = ParsePayment(payData);
    const bool isRecord = json::Has(payment, "pay_data");
    if (!findRecord(payment, isRecord)) {
        return returnError(kOrderNotFound);
    }
    if (!isRecord && !HoldsPayment(m_orderRecord, CanonicalPayment(payment))) {
        json::ObjectBuilder changes;
        changes.Add("version", PublishVersion()).Add("item_given", itemGiven).Add("pay_data", payment);
        m_orderRecord = With(m_orderRecord, changes);
        if (!saveState(kOrderPaid)) {
            return returnUnsaved();
        }
        dropLooseCopies(CanonicalPayment(payment));
    }
    // An earlier version kept such a payment under no purchase id, which an app that de-duplicates by it would take
    // for any other's: it gets the id that a record of its own is given now.
    const json::Value* held = json::Find(m_orderRecord, "pay_data");
    if (held != nullptr && recordSays("purchase_id", "")) {
        const std::string id = OwnPurchaseId(*held);
        const json::Document logData =
            With(json::Member(m_orderRecord, "log_data"), json::ObjectBuilder().Add("OrderID", id));
        const json::Document named = json::Copy(json::ObjectBuilder().Add("purchase_id", id).Add("log_data", logData));
        m_orderRecord = With(m_orderRecord, named);
        if (!saveRecord()) {
            return returnUnsaved();
        }
        if (isRecord) {
            payment = With(payment, named);
        }
    }
    // A record that a kill left paid is verified as well, or no notice of its item could find it.
    if (recordSays("State", kOrderPaid) && !saveState(kOrderVerified)) {
        return returnUnsaved();
    }
    AddIfAbsent(payment, "log_data", json::Member(m_orderRecord, "log_data"));
    returnSuccess(json::Write(payment));
}

void OrderHandler::sendReceipt(const std::string& payData, bool itemGiven) {
    const json::Document payment = ParsePayment(payData);
    const bool isPaymentRecord = json::Has(payment, "pay_data") || json::TextOr(payment, "State", "") == kOrderCreated;
    if (!findRecord(payment, isPaymentRecord)) {
        m_billing.finishIAPTransaction();
        return returnError(kOrderNotFound);
    }
    const bool isRecord = isPaymentRecord || HoldsPayment(m_orderRecord, CanonicalPayment(payment));
    // The server is sent the "State" from before the payment.
    const json::Document receipt =
        isRecord ? json::Copy(m_orderRecord) : With(m_orderRecord, PaidChanges(payment, itemGiven));
    if (!isRecord) {
        m_orderRecord = json::Copy(receipt);
        if (!saveState(kOrderPaid)) {
            return returnUnsaved();
        }
        dropLooseCopies(CanonicalPayment(payment));
        m_billing.finishIAPTransaction();
    }
    send("receive_receipt", receipt, &OrderHandler::sendReceiptCallback);
}

void OrderHandler::sendReceiptCallback(int code, const json::Value& result, const SignedOutcome& /*outcome*/) {
    if (code != 0) {
        return returnResult(code, json::Write(m_orderRecord), json::ObjectBuilder());
    }
    returnVerifyingResult(VerdictOf(result), json::TextOr(result, "vendor_order_id", ""));
}

// A status that is absent verifies; one that is no verdict, like a reply that decides nothing, leaves the receipt to
// the receipt pass, as an undecided one does, since the player has paid.
OrderHandler::Verdict OrderHandler::VerdictOf(const json::Value& result) {
    if (!IsDecision(result)) {
        return Verdict::Undecided;
    }
    const json::Value* status = json::Find(result, "status");
    if (status == nullptr) {
        return Verdict::Verified;
    }
    const int number = json::IntOr(*status, static_cast<int>(Verdict::Undecided));
    const bool known = number == static_cast<int>(Verdict::Verified) || number == static_cast<int>(Verdict::Rejected);
    return known ? Verdict{number} : Verdict::Undecided;
}

void OrderHandler::returnVerifyingResult(Verdict verdict, const std::string& vendorOrderId) {
    switch (verdict) {
        case Verdict::Verified:
            if (!saveState(kOrderVerified)) {
                return returnUnsaved();
            }
            AddIfAbsent(m_orderRecord, "ThirdParty", m_payType);
            AddIfAbsent(m_orderRecord, "VenderOrderID", vendorOrderId);
            return returnSuccess(json::Write(m_orderRecord));
        case Verdict::Rejected:
            // The order ends, not its payment, which the store may yet tell of with the id of its own order.
            endOrder();
            discardRecord();
            m_billing.notifyResult(false);
            return returnError("");
        case Verdict::Undecided:
            m_billing.notifyResult(false);
            return returnResult(static_cast<int>(verdict), json::Write(m_orderRecord), json::ObjectBuilder());
    }
}

void OrderHandler::notifyItemGivenToServer(const std::string& purchaseId) {
    if (!saveState(kItemGiven)) {
        return returnUnsaved();
    }
    // No server can be told of an item whose payment names no purchase, or only the id that its record of its own
    // made from it: it ends here, so that no pass gives it again.
    const json::Value* payment = json::Find(m_orderRecord, "pay_data");
    if (purchaseId.empty() || (payment != nullptr && purchaseId == OwnPurchaseId(*payment))) {
        if (markEnded()) {
            discardRecord();
        }
        m_billing.notifyResult(true);
        return m_billing.freeOrder(*this);
    }
    send("item_given", json::ObjectBuilder().Add("purchase_id", purchaseId).Add("pay_type", m_payType),
         &OrderHandler::notifyItemGivenCallback);
}

// Any status decides; a reply that decides nothing leaves the record for the receipt pass.
void OrderHandler::notifyItemGivenCallback(int code, const json::Value& result, const SignedOutcome& /*outcome*/) {
    const bool isTaken = code == 0 && IsDecision(result);
    if (isTaken && markEnded()) {
        discardRecord();
    }
    m_billing.notifyResult(isTaken);
    m_billing.freeOrder(*this);
}

void OrderHandler::discardRecord() {
    m_billing.getReceiptStorage().discard(m_storageKey);
}

bool OrderHandler::recordSays(const char* name, const std::string& text) const {
    const json::Value& member = json::Member(m_orderRecord, name);
    return member.IsString() && json::TextOr(member, "") == text;
}

bool OrderHandler::findRecord(const json::Value& payment, bool paymentIsRecord) {
    if (m_orderRecord.IsObject()) {
        return true;
    }
    if (json::Has(payment, "Sku")) {
        // One payment, one record: the record that holds it already is its own, unless that is this run's copy in a
        // record of its own and the app resumes a record that waits, and one whose item was given takes it no more.
        // Else the record that the app resumes, while it waits for that product's payment: an older one, which a kill
        // left unpaid, is another purchase's. Else the oldest that waits.
        if (m_billing.m_endedPayments.contains(payment)) {
            return false;
        }
        const std::string product = json::TextOr(payment, "Sku", "");
        ReceiptStorage& receipts = m_billing.getReceiptStorage();
        const std::vector<std::string> holders = receipts.keysHolding(CanonicalPayment(payment));
        const bool resumedWaits = receipts.awaitsPayment(m_storageKey, product);
        const bool isLoose = std::ranges::all_of(
            holders, [&](const std::string& key) { return m_billing.m_looseReceipts.contains(key); });
        if (!holders.empty() && std::ranges::find(holders, m_storageKey) == holders.end() &&
            !(resumedWaits && isLoose)) {
            m_storageKey = holders.front();
        } else if (holders.empty() && !resumedWaits) {
            m_storageKey = receipts.getLastOrderKey(product);
        }
        takeRecord(ParseObject(OrbekStorage::load(m_storageKey)));
    } else if (paymentIsRecord) {
        takeRecord(json::Copy(payment));
    }
    return m_orderRecord.IsObject();
}

void OrderHandler::takeRecord(json::Document record) {
    m_orderRecord = std::move(record);
    m_billing.m_looseReceipts.erase(m_storageKey);
    m_billing.freeOthersOf(*this);
}

void OrderHandler::changeOrderState(const char* state) {
    m_orderRecord = With(m_orderRecord, json::ObjectBuilder().Add("State", state));
}

bool OrderHandler::saveState(const char* state) {
    changeOrderState(state);
    return saveRecord();
}

bool OrderHandler::saveRecord() {
    // An order that was resumed without its key has no place in the storage.
    return m_storageKey.empty() || m_billing.getReceiptStorage().save(m_storageKey, json::Write(m_orderRecord));
}

void OrderHandler::send(const char* command, const json::Value& data, ReplyStep onReply) {
    m_billing.sendCommand(
        command, data, [order = weak_from_this(), onReply](int code, const json::Value& result, const auto& outcome) {
            if (const auto open = order.lock()) {
                (*open.*onReply)(code, result, outcome);
            }
        });
}

void OrderHandler::returnResult(int code, const std::string& message, const json::Value& data) {
    m_billing.BillingResultCBHandler(code, message, data, true, json::TextOr(m_orderRecord, "product_id", ""));
}

void OrderHandler::returnSuccess(const std::string& message) {
    if (m_productData.IsNull()) {
        m_productData = m_billing.findProduct(json::TextOr(m_orderRecord, "product_id", ""));
    }
    if (m_productData.IsNull()) {
        returnResult(0, message, json::ObjectBuilder());
    } else {
        returnResult(0, message, m_productData);
    }
}

void OrderHandler::returnError(const std::string& message) {
    m_billing.returnErrorMsg(message, "", true, "");
    m_billing.freeOrder(*this);
}

void OrderHandler::returnUnsaved() {
    returnResult(kUndecided, json::Write(m_orderRecord), json::ObjectBuilder());
    m_billing.freeOrder(*this);
}

void OrderHandler::endOrder() {
    if (const json::Value& purchaseId = json::Member(m_orderRecord, "purchase_id"); purchaseId.IsString()) {
        m_billing.m_endedOrders.insert(json::TextOr(purchaseId, ""));
    }
}

bool OrderHandler::markEnded() {
    endOrder();
    if (const json::Value* payment = json::Find(m_orderRecord, "pay_data")) {
        return m_billing.m_endedPayments.add(*payment);
    }
    return true;
}

std::string OrderHandler::waitingRecordKey(const OrbekOnlineBilling& billing, const std::string& orderId) {
    if (billing.m_endedOrders.contains(orderId)) {
        return "";
    }
    return billing.m_receiptStorage.findKey(
        [&](const json::Value& record) { return Waits(record, "purchase_id", orderId); });
}

bool OrderHandler::giveBack(OrbekOnlineBilling& billing, const std::string& key) {
    const json::Document record = ParseObject(OrbekStorage::load(key));
    // Only the server's order has a creation time.
    if (!json::Has(record, "CreateTime")) {
        billing.m_looseReceipts.erase(key);
        billing.m_receiptStorage.discard(key);
        return true;
    }
    const json::Document waiting =
        With(Without(record, {"pay_data", "version", "item_given"}), json::ObjectBuilder().Add("State", kOrderCreated));
    return billing.m_receiptStorage.save(key, json::Write(waiting));
}

void OrderHandler::dropLooseCopies(const std::string& payment) {
    ReceiptStorage& receipts = m_billing.getReceiptStorage();
    for (const std::string& key : receipts.keysHolding(payment)) {
        if (key != m_storageKey && m_billing.m_looseReceipts.erase(key) > 0) {
            receipts.discard(key);
        }
    }
}

}  // namespace orbeksdk31
