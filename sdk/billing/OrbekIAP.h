#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

namespace orbeksdk31 {

// A report that is not `finished` tells of progress, the code 0 that the store is ready. A finished one ends a
// purchase, the code 0 with the payment's data. `orderId` is the server's id of the order that the store was given.
using StorePayCallback = std::function<void(int code, const std::string& data, bool finished,
                                            const std::string& productId, const std::string& orderId)>;

// The bridge to the platform's store, which an app implements. Any thread.
class OrbekIAP {
public:
    // An app passes the reports on to its billing service's OrbekPayCallbackHandler().
    explicit OrbekIAP(StorePayCallback payCallback);
    virtual ~OrbekIAP() = default;

    // Starts the purchase. The order is found again by the id that setOrderID() gave, or else by the product that
    // setCurrentProductID() names.
    virtual void pay(const std::string& productId) = 0;
    // The store's report.
    void callback(int code, const std::string& data, bool finished);

    // The server's id of the order, set before pay().
    void setOrderID(const std::string& orderId);
    void setTimeoutInterval(int interval) { timeoutInterval = interval; }

protected:
    [[nodiscard]] std::string getOrderID() const;
    void setCurrentProductID(const std::string& productId);

    // For the store's own use. Every report ends the waiting.
    std::atomic<bool> waiting = false;
    std::atomic<int> timeoutInterval = 0;

private:
    const StorePayCallback m_payCallback;
    mutable std::mutex m_mutex;
    std::string m_currentProductId;
    std::string m_orderId;
};

}  // namespace orbeksdk31
