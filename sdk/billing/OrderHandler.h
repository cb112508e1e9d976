#pragma once

#include <memory>
#include <string>

#include "platform/json/Json.h"
#include "sdk/billing/OrbekIAP.h"
#include "sdk/billing/OrbekOnlineBilling.h"

namespace orbeksdk31 {

// One purchase, from the server's order id over the store's payment to the notice that the item was given. Its record
// is saved at every step, so that a later run can resume it. The billing service owns it and reports for it.
class OrderHandler : public std::enable_shared_from_this<OrderHandler> {
    struct Passkey {};

public:
    // Call it where events are recorded: the order is described with BackendLogHandler::GetGameConsume().
    static void create(OrbekOnlineBilling& billing, std::weak_ptr<OrbekIAP> iap, const std::string& productId,
                       bool clientGive, const std::string& payType, const std::string& saleCode,
                       const std::string& userMemo);
    // Takes up an order of an earlier run at `step`: "OrderPaid" (asynchronous), "sendReceipt" (synchronous),
    // "returnVerifyingResult" or "notifyItemGivenToServer". `data` is the record that is stored under `storageKey`.
    // For the first two steps it may instead be the store's payment data, whose "Sku" then finds the record.
    static void resume(OrbekOnlineBilling& billing, const std::string& step, const std::string& data,
                       const std::string& storageKey, const std::string& payType);
    // What the store's word on a payment comes to, before the payment goes anywhere.
    enum class Claim { New, Known, Unsaved };
    // For the service, with its mutex held, of a store's payment that the open order `waiting`, if any, waits for.
    // Known when its purchase has ended, or an open order or a stored record holds it already, whatever the order and
    // spacing of its members. A report that names a waiting order by its id, open or stored, takes the payment for
    // that order: a stored record that holds it, and that the server has not verified, goes back to what it was
    // before, synced, first, or the claim is Unsaved. So does one kept in this run in a record of its own, for any
    // waiting open order.
    [[nodiscard]] static Claim claimPayment(OrbekOnlineBilling& billing, const std::string& payData,
                                            const OrderHandler* waiting, const std::string& orderId);
    // For the service, with its mutex held: a new payment that no open order waits for. The stored record of the
    // order whose id the store was given takes it as paid, while that order waits for its payment, so that the
    // receipt pass comes to it; otherwise it is kept in a record of its own, with the purchase id that the service
    // gives it (ownRecordPurchaseId), unless billing.maxKeptPayments such records wait: then the store, not told that
    // the payment is done, tells of it again. A payment is never given to a record that it does not name.
    static void keepPayment(OrbekOnlineBilling& billing, const std::string& payData, const std::string& productId,
                            const std::string& orderId);

    OrderHandler(Passkey, OrbekOnlineBilling& billing, std::weak_ptr<OrbekIAP> iap, std::string payType,
                 std::string storageKey);

    // For the service, which holds its mutex and a share of the order: any step may end the order.
    void orderPaid(const std::string& payData, bool itemGiven);
    void sendReceipt(const std::string& payData, bool itemGiven);
    void notifyItemGivenToServer(const std::string& purchaseId);
    void discardRecord();
    [[nodiscard]] bool recordSays(const char* name, const std::string& text) const;
    [[nodiscard]] const json::Value& record() const { return m_orderRecord; }

private:
    enum class Verdict { Verified = 0, Rejected = 1, Undecided = 2 };
    // Given the reply's "cmd_data" and, on failure, its cause and the client's message.
    using ReplyStep = void (OrderHandler::*)(int code, const json::Value& result, const SignedOutcome& outcome);

    void createOrder(const std::string& productId, bool clientGive, const std::string& saleCode,
                     const std::string& userMemo);
    void createOrderCallback(int code, const json::Value& result, const SignedOutcome& outcome);
    void sendReceiptCallback(int code, const json::Value& result, const SignedOutcome& outcome);
    [[nodiscard]] static Verdict VerdictOf(const json::Value& result);
    void returnVerifyingResult(Verdict verdict, const std::string& vendorOrderId);
    void notifyItemGivenCallback(int code, const json::Value& result, const SignedOutcome& outcome);

    // False when the order has no record and the payment leads to none.
    [[nodiscard]] bool findRecord(const json::Value& payment, bool paymentIsRecord);
    // A record from the storage, or from the app: the order takes it up alone.
    void takeRecord(json::Document record);
    void changeOrderState(const char* state);
    // Synced, or false.
    [[nodiscard]] bool saveState(const char* state);
    [[nodiscard]] bool saveRecord();
    // The reply is dropped when the order has ended by then.
    void send(const char* command, const json::Value& data, ReplyStep onReply);
    void returnResult(int code, const std::string& message, const json::Value& data);
    void returnSuccess(const std::string& message);
    // Ends the order.
    void returnError(const std::string& message);
    // Ends an order whose step could not be saved, which the receipt pass takes up again from the step before.
    void returnUnsaved();
    // Its purchase takes no further payment in this run.
    void endOrder();
    // The order ends, and its payment is known in this run and later ones, given once. Before
    // its record goes, which stays when that could not be synced, so that a repeat of the payment is known by it.
    [[nodiscard]] bool markEnded();
    // Once the order's record holds the payment, synced. `payment` is its canonical text.
    void dropLooseCopies(const std::string& payment);
    // The stored record that waits for the payment of that order, unless the order has ended in this run; empty when
    // there is none.
    [[nodiscard]] static std::string waitingRecordKey(const OrbekOnlineBilling& billing, const std::string& orderId);
    // A stored record that took a copy of another order's payment goes back to what it was before: an order that the
    // server made waits for its payment again, and a record that was made for the payment alone goes. Synced, or
    // false.
    [[nodiscard]] static bool giveBack(OrbekOnlineBilling& billing, const std::string& key);

    OrbekOnlineBilling& m_billing;
    const std::weak_ptr<OrbekIAP> m_iap;
    const std::string m_payType;
    std::string m_storageKey;
    json::Document m_productData;  // null until known
    json::Document m_orderRecord;  // null until the order is created or resumed
};

}  // namespace orbeksdk31
