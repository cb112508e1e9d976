#pragma once

#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "platform/json/Json.h"
#include "sdk/OrbekClientWeb.h"
#include "sdk/ThreadUpdate.h"
#include "sdk/billing/EndedPayments.h"
#include "sdk/billing/ReceiptStorage.h"

namespace orbeksdk31 {

class OrderHandler;

// The code is 0 for success, 1 with an error document as message and data, and else the store's or the server's own.
// `finished` ends a step of a purchase. Called on any thread with the service locked, and may call the service again.
using BillingResultCallback = std::function<void(int code, const std::string& message, const json::Value& data,
                                                 bool finished, const std::string& productId)>;

enum class BillingState {
    StoreNotReady = 0,
    StoreReady = 1,
    Purchasing = 2,
    Idle = 3,         // a receipt pass at every interval
    PassStarted = 4,  // and came to a stored receipt, which is the app's to resume; the next one at the next interval
    ReceiptsRemain = 5,  // a receipt pass at the next tick
};

// Sells coins through the platform's store. An app calls init(), then for each purchase doPay() and
// OrderHandler::create(), and notifyItemGivenToServer() once it has credited the coins. Made by OrbekSDK. Any thread.
class OrbekOnlineBilling : public ThreadUpdate, public std::enable_shared_from_this<OrbekOnlineBilling> {
public:
    // `thirdParty` names the store. Also asks for the product list.
    void init(BillingResultCallback callback, const std::string& thirdParty);
    void update(float seconds) override;
    // Forgets the open orders, and so ends the purchase under way. Their records stay, and their outstanding replies
    // are dropped.
    void release();

    void getPayData();
    // Whether a purchase may start. A refusal is also reported, as "double click!!!".
    virtual bool doPay() = 0;
    // Takes the reports of an OrbekIAP. A payment goes to the open order whose id the store was given, or, without an
    // id, to the open order of its product, once; one that finds no such order is kept as a receipt for the receipt
    // pass, unless a record holds it already or its purchase has ended, and changes no order's record or state. One
    // that names a waiting order by its id is that order's, whichever record took it before the server verified it.
    void OrbekPayCallbackHandler(int code, const std::string& payData, bool finished, const std::string& productId,
                                 const std::string& orderId);
    // `message` is that of the purchase's success report.
    void notifyItemGivenToServer(const std::string& message);

    [[nodiscard]] BillingState getState() const;
    // True until a pass has found no receipt.
    [[nodiscard]] bool getReceiptFlag() const;
    // The server's products as JSON, by product id. Empty until they have arrived.
    [[nodiscard]] std::string getProductList() const;
    // Where an app finds the order to resume: the receipt that the pass came to is its getStorageKey().
    [[nodiscard]] ReceiptStorage& getReceiptStorage() { return m_receiptStorage; }

    [[nodiscard]] static std::string jsonToString(const json::Value& value) { return json::Write(value); }

protected:
    friend class OrderHandler;

    static constexpr int kCommandFailed = -1;
    static constexpr char kNoClient[] = "SDK not running";
    // Given the reply's "cmd_data" and, on failure, its cause and the client's message (kNoClient without a client).
    using ReplyHandler = std::function<void(int code, const json::Value& result, const SignedOutcome& outcome)>;

    explicit OrbekOnlineBilling(float intervalSeconds);

    // From here on, everything is called with the mutex held.
    virtual void getPayDataCallback(int code, const json::Value& result);
    virtual void onPaid(OrderHandler& order, const std::string& payData) = 0;
    // `order` is the open order that the report names, if there is one.
    virtual void onPayFailed(int code, const std::string& payData, const std::string& productId,
                             const std::shared_ptr<OrderHandler>& order) = 0;
    [[nodiscard]] virtual std::string purchaseIdOf(const json::Value& successMessage) const;
    virtual void sendStoredReceipt();
    // The purchase id of a record of its own that keeps a payment told with that order id, which may be empty.
    [[nodiscard]] virtual std::string ownRecordPurchaseId(const std::string& orderId,
                                                          const json::Value& /*payment*/) const {
        return orderId;
    }
    // Where a store that keeps its transactions open would close one.
    virtual void finishIAPTransaction() {}

    // A "store" command. The handler may run before this returns.
    void sendCommand(const char* name, const json::Value& data, ReplyHandler handler);
    void pushOrder(std::shared_ptr<OrderHandler> order);
    void freeOrder(const OrderHandler& order);
    // One order to a record: an order that takes up a stored record ends every other open order of its purchase.
    void freeOthersOf(const OrderHandler& order);
    [[nodiscard]] bool hasOrder(const std::function<bool(const OrderHandler& order)>& matches) const;
    // Whether the purchase has ended in this run, or an open order or a stored record names it: it has had a payment.
    [[nodiscard]] bool orderHasPayment(const std::string& purchaseId) const;
    // The oldest order in that state whose record's `member` is that text: "purchase_id" names a purchase, or none
    // when empty (a payment kept in a record of its own), and "product_id" a product.
    [[nodiscard]] std::shared_ptr<OrderHandler> findOrderObject(const std::string& state, const char* member,
                                                                const std::string& text) const;
    // Null when the product list has no such entry.
    [[nodiscard]] json::Document findProduct(const std::string& productId) const;

    void refusePurchase();
    // A message that is a JSON object is the store's own error. `itemKey` names a product to add as "ItemData".
    void returnErrorMsg(const std::string& message, const std::string& code, bool finished, const std::string& itemKey);
    // A failure with `finished` ends the purchase under way, as every finished error report does.
    void BillingResultCBHandler(int code, const std::string& message, const json::Value& data, bool finished,
                                const std::string& productId);
    // An order's exchange with the server has ended.
    void notifyResult(bool ok);

    mutable std::recursive_mutex m_mutex;  // guards the service and its orders
    BillingState m_state = BillingState::StoreNotReady;
    std::string m_productList;
    ReceiptStorage m_receiptStorage;

private:
    const float m_interval;
    float m_elapsed;
    bool m_receiptFlag = true;
    std::string m_thirdParty;
    BillingResultCallback m_resultCallback;
    std::list<std::shared_ptr<OrderHandler>> m_orders;
    // This run's orders whose item was given or whose receipt the server rejected: their purchase ids, which take no
    // further payment, one for each purchase that the app made.
    std::set<std::string> m_endedOrders;
    // Their payments, and those of earlier runs, known when the store tells of them again.
    EndedPayments m_endedPayments;
    // Of the records of their own that keepPayment makes; past it the store is not told that a payment is done.
    const std::size_t m_maxKeptPayments;
    bool m_keptPaymentsFull = false;  // and said so
    // This run's receipts of payments that named no waiting order, which no order has taken up since: the payment's
    // own open order takes it from such a copy, which then goes, even when it is found by its product alone.
    std::set<std::string> m_looseReceipts;

    // Back to idle, so that the next doPay() may start a purchase.
    void endPurchase();
    void deliver(int code, const std::string& message, const json::Value& data, bool finished,
                 const std::string& productId) const;
};

}  // namespace orbeksdk31
