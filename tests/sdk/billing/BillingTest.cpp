#include <atomic>
#include <filesystem>
#include <mutex>
#include <optional>
#include <regex>
#include <set>
#include <thread>
#include <tuple>
#include <vector>

#include <gmock/gmock.h>

#include "desktop/servers/StoreService.h"
#include "platform/crypto/Digest.h"
#include "platform/engine/Settings.h"
#include "platform/json/ObjectBuilder.h"
#include "sdk/Callback.h"
#include "sdk/billing/OrbekOnlineAsyncBilling.h"
#include "sdk/billing/OrbekOnlineSyncBilling.h"
#include "sdk/billing/OrderHandler.h"
#include "tests/support/Emulator.h"
#include "tests/support/Killed.h"
#include "tests/support/SdkAppTest.h"

namespace orbeksdk31 {
namespace {

using namespace std::literals;
using testing::AllOf;
using testing::ContainsRegex;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::MatchesRegex;
using testing::Not;
using testing::SizeIs;
using testing::StartsWith;

constexpr char kGold[] = R"({"backend_id":3,"pay_id":"sku.gold","price":2,"currency_id":"USD"})";
constexpr char kPayment[] = R"({"Sku":"sku.gold","Token":"t"})";
// The store's first order of a run, whose middle part is that run's own.
constexpr char kFirstOrder[] = "order-[0-9a-f]{16}-1";
constexpr char kSecondOrder[] = "order-[0-9a-f]{16}-2";
// The purchase id of a record of its own that names no order.
constexpr char kOwnPurchase[] = "payment-[0-9a-f]{16}";

// Another payment of the same product, which the server verifies for another order.
std::string Payment(int number) {
    return R"({"Sku":"sku.gold","Token":"t)" + std::to_string(number) + R"("})";
}

// A store that notes what it is asked to sell, and leaves the reports to the test.
class Store final : public OrbekIAP {
public:
    Store(test::Journal& journal, StorePayCallback report) : OrbekIAP(std::move(report)), m_journal(journal) {}

    void pay(const std::string& productId) override {
        setCurrentProductID(productId);
        m_journal.Add("pay", productId, getOrderID());
        CallIfSet(whenAsked);
    }

    // As the store reports at a start a payment whose transaction it has not closed, with the order id that the
    // purchase was given, if any.
    void tellAgain(const std::string& productId, const std::string& payment, const std::string& orderId = "") {
        setCurrentProductID(productId);
        setOrderID(orderId);
        callback(0, payment, true);
    }

    std::function<void()> whenAsked;

private:
    test::Journal& m_journal;
};

std::string Error(const std::string& message, bool finished = true) {
    return "1|" + std::to_string(finished) + R"(||{"Msg":")" + message + R"(","ThirdParty":"Play","Code":""})";
}

class BillingTest : public test::SdkAppTest {
protected:
    BillingTest() { desktop::ServeStore(m_server, "Play", R"({"gold":)"s + kGold + "}"); }

    // A new run of the app, up to the request for the product list.
    template <typename Billing = OrbekOnlineSyncBilling>
    std::shared_ptr<Billing> Launch(const char* payType = "Play") {
        m_billing.reset();
        StartApp();
        GiveCredentials(*m_client);
        if constexpr (std::is_same_v<Billing, OrbekOnlineSyncBilling>) {
            m_billing = m_sdk->createOrbekOnlineSyncBilling(60);
        } else {
            m_billing = m_sdk->createOrbekOnlineAsyncBilling(60);
        }
        m_billing->init(
            [this](int code, const std::string& message, const json::Value& data, bool finished, const auto& product) {
                m_message = message;
                m_data = json::Write(data);
                m_journal.Add(code, finished, product, message);
                CallIfSet(m_whenReported, code, finished);
            },
            payType);
        return std::static_pointer_cast<Billing>(m_billing);
    }

    // ... and on until the store is ready.
    template <typename Billing = OrbekOnlineSyncBilling>
    std::shared_ptr<Billing> Open() {
        const auto billing = Launch<Billing>();
        EXPECT_TRUE(DeliverUntil([&] { return !billing->getProductList().empty(); }));
        m_store->callback(0, "ready", false);
        billing->update(1);
        EXPECT_THAT(Reports(), SizeIs(1));
        return billing;
    }

    // Replies arrive, but no update thread ticks.
    [[nodiscard]] test::Journal::Lines Reports(std::size_t count = 1) {
        return m_journal.Take(count, [] { StepFrames(1, 0.0F); });
    }

    void Order(const char* product = "gold") {
        OrderHandler::create(*m_billing, m_store, product, true, "Play", "sale", "memo");
    }

    void OrderAndPay(const std::string& payment = kPayment) {
        Order();
        ASSERT_THAT(Reports(), ElementsAre(StartsWith("pay|gold|order-")));
        std::jthread([&] { m_store->callback(0, payment, true); }).join();
    }

    void GiveItem() {
        m_billing->notifyItemGivenToServer(m_message);
        ASSERT_TRUE(DeliverUntil([&] { return Receipts().count() == 0; }));
    }

    [[nodiscard]] ReceiptStorage& Receipts() const { return m_billing->getReceiptStorage(); }
    [[nodiscard]] std::string Record() const { return OrbekStorage::load(Receipts().getStorageKey()); }
    void Resume(const char* step, const std::string& data) {
        OrderHandler::resume(*m_billing, step, data, Receipts().getStorageKey(), "Play");
    }
    [[nodiscard]] std::string RecordSays(const char* name) const {
        return json::TextOr(json::Parse(Record()).value_or(json::Document()), name, "");
    }

    // The server verifies a payment only for the order that the store's purchase was made for, which it names.
    void VerifyOnlyEachOrdersOwnPayment() {
        auto commands = desktop::StoreCommands("Play", R"({"gold":)"s + kGold + "}");
        for (const char* name : {"create_order", "item_given"}) {
            m_server.OnCommand("store", name, commands.at(name));
        }
        m_server.OnCommand("store", "receive_receipt",
                           [verify = commands.at("receive_receipt")](const desktop::CommandServer::Command& command) {
                               const bool isOwn = json::TextOr(json::Member(command.data, "pay_data"), "Order", "") ==
                                                  json::TextOr(command.data, "purchase_id", "");
                               return isOwn ? verify(command) : std::string(R"({"status":1})");
                           });
    }
    [[nodiscard]] static std::string PaymentOfOrder(const std::string& orderId, int number) {
        return R"({"Sku":"sku.gold","Token":"t)" + std::to_string(number) + R"(","Order":")" + orderId + R"("})";
    }
    // The order that a "pay|gold|<order>" report names.
    [[nodiscard]] static std::string OrderOf(const std::string& payLine) {
        return payLine.substr(payLine.rfind('|') + 1);
    }
    [[nodiscard]] std::string KeyOf(const std::string& orderId) const {
        return Receipts().findKey(
            [&](const json::Value& record) { return json::TextOr(record, "purchase_id", "") == orderId; });
    }
    [[nodiscard]] std::string KeyHolding(const std::string& payment) const {
        return Receipts().findKey(
            [&](const json::Value& record) { return json::Write(json::Member(record, "pay_data")) == payment; });
    }
    // The purchase id that the latest success of asynchronous billing names, by which an app credits once.
    [[nodiscard]] std::string SuccessNames() const {
        const json::Document message = json::Parse(m_message).value_or(json::Document());
        return json::TextOr(json::Member(message, "log_data"), "OrderID", "");
    }

    std::shared_ptr<OrbekOnlineBilling> m_billing;
    const std::shared_ptr<Store> m_store = std::make_shared<Store>(
        m_journal, [this](const auto&... report) { m_billing->OrbekPayCallbackHandler(report...); });
    std::string m_message;  // of the latest report
    std::string m_data;
    std::function<void(int code, bool finished)> m_whenReported;
};

TEST_F(BillingTest, ASynchronousPurchaseIsVerifiedBeforeItIsReported) {
    const auto billing = Open();
    EXPECT_TRUE(billing->doPay());
    EXPECT_FALSE(billing->doPay());
    EXPECT_THAT(Reports(), ElementsAre(Error("double click!!!")));
    EXPECT_EQ(billing->getState(), BillingState::Purchasing);

    OrderAndPay();
    EXPECT_THAT(
        m_server.Commands("create_order"),
        ElementsAre(AllOf(
            StartsWith(R"({"pay_type":"Play","pay_id":"sku.gold","product_id":"gold","client_give":true,"log_data":{)"),
            HasSubstr(R"("ChargePoint":3)"), HasSubstr(R"("BuyNumberActual":2.0)"))));
    EXPECT_THAT(Record(), AllOf(ContainsRegex(R"("OrderID":")"s + kFirstOrder + R"(","CreateTime":"1699963200"\})"),
                                HasSubstr(R"("State":"OrderPaid")")));
    EXPECT_THAT(Receipts().getStorageKey(), HasSubstr("channel"));

    EXPECT_THAT(
        Reports(),
        ElementsAre(AllOf(StartsWith("0|1|gold|"),
                          ContainsRegex(R"("State":"OrderVerified","ThirdParty":"Play","VenderOrderID":"vendor-)"s +
                                        kFirstOrder + R"("\})"))));
    EXPECT_EQ(m_data, kGold);
    EXPECT_THAT(m_server.Commands("receive_receipt"),
                ElementsAre(HasSubstr(R"("State":"OrderCreated","pay_data":)"s + kPayment +
                                      R"(,"version":"1.2","item_given":false})")));
    GiveItem();
    EXPECT_THAT(m_server.Commands("item_given"),
                ElementsAre(MatchesRegex(R"(\{"purchase_id":")"s + kFirstOrder + R"(","pay_type":"Play"\})")));
    EXPECT_EQ(billing->getState(), BillingState::Idle);
}

// A ready report in the middle of a purchase lets no second one start, and a payment that the store reports again is
// verified and reported once.
TEST_F(BillingTest, OneSynchronousPaymentIsOneSuccess) {
    const auto billing = Open();
    ASSERT_TRUE(billing->doPay());
    Order();
    ASSERT_THAT(Reports(), SizeIs(1));
    m_store->callback(0, "ready", false);
    EXPECT_THAT(Reports(), ElementsAre("0|0|gold|ready"));
    EXPECT_FALSE(billing->doPay());
    EXPECT_THAT(Reports(), ElementsAre(Error("double click!!!")));
    for (int report = 0; report < 3; ++report) {
        m_store->callback(0, kPayment, true);
    }
    EXPECT_THAT(Reports(), ElementsAre(StartsWith("0|1|gold|")));
    GiveItem();
    EXPECT_THAT(m_server.Commands("create_order"), SizeIs(1));
    EXPECT_THAT(m_server.Commands("receive_receipt"), SizeIs(1));
}

// A report that finds no order changes no state, so that the next purchase can start. A payment among them is kept for
// the receipt pass, unless its item was given already; after a cancel in a record of its own, after release() in its
// order's.
TEST_F(BillingTest, APaymentThatFindsNoOrderIsKeptAndTheNextPurchaseStarts) {
    const auto billing = Open();
    ASSERT_TRUE(billing->doPay());
    OrderAndPay();
    ASSERT_THAT(Reports(), ElementsAre(StartsWith("0|1|gold|")));
    GiveItem();
    m_store->callback(0, kPayment, true);
    EXPECT_EQ(billing->getState(), BillingState::Idle);
    EXPECT_EQ(Receipts().count(), 0U);

    ASSERT_TRUE(billing->doPay());
    Order();
    ASSERT_THAT(Reports(), SizeIs(1));
    m_store->callback(3, "cancelled", true);
    ASSERT_THAT(Reports(), SizeIs(1));
    m_store->callback(0, Payment(2), true);
    EXPECT_EQ(billing->getState(), BillingState::Idle);
    EXPECT_EQ(RecordSays("State"), kOrderPaid);
    EXPECT_THAT(RecordSays("purchase_id"), MatchesRegex(kSecondOrder));
    billing->update(60);
    EXPECT_EQ(billing->getState(), BillingState::PassStarted);
    Resume("sendReceipt", Record());
    ASSERT_THAT(Reports(), ElementsAre(StartsWith("0|1|gold|")));
    GiveItem();

    ASSERT_TRUE(billing->doPay());
    Order();
    ASSERT_THAT(Reports(), SizeIs(1));
    billing->release();
    m_store->callback(0, Payment(3), true);
    EXPECT_THAT(Record(), AllOf(HasSubstr(R"("pay_data":)" + Payment(3)), HasSubstr(R"("State":"OrderPaid")"),
                                HasSubstr(R"("log_data":{"CreateDate")")));
    EXPECT_TRUE(billing->doPay());
    EXPECT_THAT(m_server.Commands("receive_receipt"), SizeIs(2));
    EXPECT_THAT(m_journal.Read(), IsEmpty());
}

// An order whose check decided nothing waits for the receipt pass; once the pass has finished it, the first order's
// retry sends nothing.
TEST_F(BillingTest, AReceiptThatThePassFinishedIsFinishedForEveryRoad) {
    const auto billing = Open();
    const std::tuple<const char*, desktop::HttpServer::Response, const char*> failures[] = {
        {"undecided", desktop::CommandServer::Encoded(R"({"cmd_data":{"status":2}})"), "2|1|gold|"},
        {"an HTTP 500", {.status = 500}, "-1|1|gold|"},
    };
    int payment = 0;
    for (const auto& [what, reply, report] : failures) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(billing->doPay());
        Order();
        ASSERT_THAT(Reports(), SizeIs(1));
        m_server.Http().AnswerOnce("/command", reply);
        m_store->callback(0, Payment(++payment), true);
        ASSERT_THAT(Reports(), ElementsAre(StartsWith(report)));
        const std::string retry = m_message;
        billing->update(60);
        ASSERT_EQ(billing->getState(), BillingState::PassStarted);
        Resume("sendReceipt", Record());
        ASSERT_THAT(Reports(), ElementsAre(StartsWith("0|1|gold|")));
        GiveItem();
        m_client->setCredentials({});  // a command would fail inside the call, and be reported at once
        billing->sendReceipt(retry);
        EXPECT_THAT(m_journal.Read(), IsEmpty());
        GiveCredentials(*m_client);
    }
    EXPECT_THAT(m_server.Commands("receive_receipt"), SizeIs(4));
}

// The receipt pass comes to each stored receipt in turn, one at each interval, so that one that the server never
// decides, or one that the app leaves, hides none behind it.
TEST_F(BillingTest, TheReceiptPassTakesEachStoredReceiptInTurn) {
    const auto billing = Open();
    m_server.Answer("store", "receive_receipt", R"({"status":2})");
    const std::string first = Receipts().storeReceipt(R"({"pay_data":{"Token":"a"},"State":"OrderPaid"})");
    const std::string second = Receipts().storeReceipt(R"({"State":"OrderCreated"})");
    const std::string third = Receipts().storeReceipt(R"({"pay_data":{"Token":"c"},"State":"OrderPaid"})");
    std::vector<std::string> offered;
    for (int pass = 0; pass < 4; ++pass) {
        billing->update(60);
        ASSERT_EQ(billing->getState(), BillingState::PassStarted);
        offered.push_back(Receipts().getStorageKey());
        if (RecordSays("State") == kOrderPaid) {
            Resume("sendReceipt", Record());
            ASSERT_THAT(Reports(), ElementsAre(StartsWith("2|1||")));
        }
    }
    EXPECT_THAT(offered, ElementsAre(first, second, third, first));
}

// Where a purchase is cut short between the store's payment and the server's taking of the notice that its item was
// given: in the store, at the server before and after it acts on the receipt, at the success report, at the server
// before and after it acts on the notice, and once all is done.
enum class Kill { InStore, ReceiptArrives, ReceiptVerified, AtSuccess, NoticeArrives, NoticeTaken, AtEnd };

class KilledPurchaseTest : public BillingTest {
protected:
    // The store server kills the app at its steps, and notes the orders whose item it was told of.
    KilledPurchaseTest() {
        auto commands = desktop::StoreCommands("Play", R"({"gold":)"s + kGold + "}");
        m_server.OnCommand(
            "store", "create_order",
            [this, create = commands.at("create_order")](const desktop::CommandServer::Command& command) {
                std::string reply = create(command);
                const std::lock_guard lock(m_mutex);
                m_orderId = json::TextOr(json::Parse(reply).value_or(json::Document()), "purchase_id", "");
                return reply;
            });
        m_server.OnCommand(
            "store", "receive_receipt",
            [this, verify = commands.at("receive_receipt")](const desktop::CommandServer::Command& command) {
                if (KillsAt(Kill::ReceiptArrives)) {
                    return std::string(R"({"status":2})");
                }
                std::string reply = verify(command);
                KillsAt(Kill::ReceiptVerified);
                return reply;
            });
        m_server.OnCommand("store", "item_given",
                           [this, take = commands.at("item_given")](const desktop::CommandServer::Command& command) {
                               if (KillsAt(Kill::NoticeArrives)) {
                                   return std::string(R"({"status":0})");
                               }
                               std::string reply = take(command);
                               if (json::IntOr(json::Parse(reply).value_or(json::Document()), "status", -1) == 0) {
                                   const std::lock_guard lock(m_mutex);
                                   m_given.insert(json::TextOr(command.data, "purchase_id", ""));
                               }
                               KillsAt(Kill::NoticeTaken);
                               return reply;
                           });
    }

    // In the child: a purchase up to the step, where the app is killed if the server has not killed it.
    void PurchaseUntil(Kill step, const std::string& payment) {
        m_store->whenAsked = [step] {
            if (step == Kill::InStore) {
                test::KillThisProcess();
            }
        };
        m_whenReported = [step](int code, bool finished) {
            if (step == Kill::AtSuccess && code == 0 && finished) {
                test::KillThisProcess();
            }
        };
        ASSERT_TRUE(Open()->doPay());
        Order();
        ASSERT_THAT(Reports(), SizeIs(1));
        m_store->callback(0, payment, true);
        ASSERT_THAT(Reports(), ElementsAre(StartsWith("0|1|gold|")));
        GiveItem();
        test::KillThisProcess();
    }

    // The next start: the store tells again of the payment whose transaction it may not have closed, and the app takes
    // up the receipt that the pass comes to by its state. How many items it gave.
    int Restart(const std::string& payment) {
        const auto billing = Open();
        m_store->tellAgain("gold", payment, CopyUnder(m_mutex, m_orderId));
        billing->update(60);
        if (billing->getState() != BillingState::PassStarted) {
            return 0;
        }
        const std::string state = RecordSays("State");
        if (state == kItemGiven) {
            Resume("notifyItemGivenToServer", Record());
            EXPECT_TRUE(DeliverUntil([&] { return Receipts().count() == 0; }));
            return 0;
        }
        Resume(state == kOrderVerified ? "returnVerifyingResult" : "sendReceipt", Record());
        const test::Journal::Lines reports = Reports();
        EXPECT_THAT(reports, ElementsAre(StartsWith("0|1|gold|"))) << state;
        GiveItem();
        return static_cast<int>(
            std::ranges::count_if(reports, [](const auto& line) { return line.starts_with("0|"); }));
    }

    // As the process ends, so that the next child starts from nothing that runs.
    void Stop() {
        m_billing.reset();
        StopApp();
        morva::HttpClient::destroyInstance();
        std::ignore = m_journal.Take(0);
    }

    [[nodiscard]] std::set<std::string> Given() const {
        const std::lock_guard lock(m_mutex);
        return m_given;
    }

    std::atomic<std::optional<Kill>> m_killAt;

private:
    // On the server's thread.
    bool KillsAt(Kill step) {
        std::optional<Kill> armed = step;
        if (!m_killAt.compare_exchange_strong(armed, std::nullopt)) {
            return false;
        }
        test::KillChild();
        return true;
    }

    mutable std::mutex m_mutex;
    std::set<std::string> m_given;
    std::string m_orderId;  // the latest that the server gave, which the store keeps with its purchase
};

// Whatever step it is killed at, the next start gives the item of the paid purchase once, and the next purchase can
// start.
TEST_F(KilledPurchaseTest, APaidPurchaseIsGivenOnceWhereverTheAppIsKilled) {
    if (test::IsEmulated()) {
        GTEST_SKIP() << test::kNoThreadsInAForkedChild;
    }
    for (const Kill step : {Kill::InStore, Kill::ReceiptArrives, Kill::ReceiptVerified, Kill::AtSuccess,
                            Kill::NoticeArrives, Kill::NoticeTaken, Kill::AtEnd}) {
        const int number = static_cast<int>(step);
        SCOPED_TRACE(number);
        const std::string payment = Payment(number);
        const bool atServer = step != Kill::InStore && step != Kill::AtSuccess && step != Kill::AtEnd;
        m_killAt = atServer ? std::optional(step) : std::nullopt;
        ASSERT_TRUE(test::DiesOfKill([&] { PurchaseUntil(step, payment); }));
        EXPECT_EQ(m_killAt.load(), std::nullopt) << "the server killed it";
        EXPECT_EQ(Restart(payment), step < Kill::NoticeArrives ? 1 : 0);
        EXPECT_EQ(Receipts().count(), 0U);
        EXPECT_THAT(Given(), SizeIs(number + 1));
        EXPECT_TRUE(m_billing->doPay());
        Stop();
    }
}

// A cancelled order ends, and the payment of the next goes to that one, whose id the store was given, once.
TEST_F(BillingTest, AnAsynchronousPurchaseIsReportedAtOnce) {
    const auto billing = Open<OrbekOnlineAsyncBilling>();
    billing->payGuard = true;
    EXPECT_TRUE(billing->doPay());
    EXPECT_FALSE(billing->doPay());
    EXPECT_THAT(Reports(), ElementsAre(Error("double click!!!")));
    Order();
    ASSERT_THAT(Reports(), SizeIs(1));
    m_store->callback(7, "cancelled", true);
    EXPECT_THAT(Reports(), ElementsAre("7|1|gold|cancelled"));
    EXPECT_EQ(Receipts().count(), 0U);

    Order();
    ASSERT_THAT(Reports(), ElementsAre(ContainsRegex("^pay\\|gold\\|"s + kSecondOrder + "$")));
    m_store->callback(0, kPayment, true);
    m_store->callback(0, kPayment, true);
    EXPECT_THAT(Reports(), ElementsAre(StartsWith(R"(0|1|gold|{"Sku":"sku.gold","Token":"t","log_data":{)")));
    EXPECT_THAT(Record(), HasSubstr(R"("pay_data":)"s + kPayment + R"(,"State":"OrderVerified")"));
    EXPECT_THAT(RecordSays("purchase_id"), MatchesRegex(kSecondOrder));
    m_message = json::Write(json::ObjectBuilder().Add(
        "log_data", json::Write(json::ObjectBuilder().Add("purchase_id", RecordSays("purchase_id")))));
    GiveItem();
    EXPECT_THAT(m_server.Commands("receive_receipt"), IsEmpty());

    // The store's word after the cancel is kept, and given once the pass comes to it.
    Order();
    ASSERT_THAT(Reports(), ElementsAre(StartsWith("pay|")));
    m_store->callback(7, "cancelled", true);
    ASSERT_THAT(Reports(), SizeIs(1));
    m_store->callback(0, Payment(2), true);
    m_store->callback(0, Payment(2), true);
    EXPECT_THAT(m_journal.Read(), IsEmpty());
    billing->update(60);
    EXPECT_EQ(billing->getState(), BillingState::PassStarted);
    EXPECT_EQ(RecordSays("State"), kOrderPaid);
    Resume("OrderPaid", Record());
    EXPECT_THAT(Reports(), ElementsAre(StartsWith(R"(0|1|gold|{"pay_type":"Play")")));
    EXPECT_EQ(RecordSays("State"), kOrderVerified);
    GiveItem();
    EXPECT_THAT(m_server.Commands("item_given"), SizeIs(2));

    // Of two open orders of one product, the one that the store was given last.
    Order();
    Order();
    ASSERT_THAT(Reports(2), SizeIs(2));
    m_store->callback(0, Payment(3), true);
    EXPECT_THAT(Reports(), ElementsAre(ContainsRegex(R"("OrderID":"order-[0-9a-f]{16}-5")")));
    // A payment told again while another order waits is no payment of that one.
    Order();
    ASSERT_THAT(Reports(), SizeIs(1));
    m_store->callback(0, Payment(3), true);
    m_store->callback(0, kPayment, true);
    EXPECT_THAT(m_journal.Read(), IsEmpty());
    m_store->callback(0, Payment(4), true);
    EXPECT_THAT(Reports(), ElementsAre(ContainsRegex(R"("OrderID":"order-[0-9a-f]{16}-6")")));
}

TEST_F(BillingTest, APurchaseInterruptedAfterPaymentEndsWithOneItemGiven) {
    Open();
    const auto client = m_client;  // outlives its facade, and so still delivers the verification
    OrderAndPay();
    ASSERT_TRUE(test::WaitUntil([&] { return !m_server.Commands("receive_receipt").empty(); }));

    const auto billing = Open();
    billing->update(1);
    EXPECT_EQ(billing->getState(), BillingState::PassStarted);
    Resume("sendReceipt", Record());
    EXPECT_THAT(Reports(), ElementsAre(StartsWith("0|1|gold|")));
    const std::string key = Receipts().getStorageKey();
    GiveItem();
    billing->notifyItemGivenToServer(m_message);

    Open();
    EXPECT_EQ(Receipts().count(), 0U);
    EXPECT_EQ(OrbekStorage::load(key), "");
    EXPECT_THAT(m_server.Commands("item_given"), SizeIs(1));
}

TEST_F(BillingTest, TheStoresOwnPaymentFindsItsOrderAmongDamagedRecords) {
    Open<OrbekOnlineAsyncBilling>();
    for (const char* record : {"{", R"({"pay_id":"sku.gold","State":"OrderPaid"})", ""}) {
        Receipts().storeReceipt(record);
    }
    Order();
    ASSERT_THAT(Reports(), SizeIs(1));

    Open<OrbekOnlineAsyncBilling>();
    for (const auto& [step, data] : {std::pair{"OrderPaid", R"({"Sku":"other"})"},
                                     {"OrderPaid", "{"},
                                     {"sendReceipt", "{}"},
                                     {"returnVerifyingResult", "{"},
                                     {"notifyItemGivenToServer", "[]"}}) {
        Resume(step, data);
        EXPECT_THAT(Reports(), ElementsAre(Error("orderNotFound"))) << step;
    }
    Resume("no such step", kPayment);
    Resume("OrderPaid", kPayment);
    EXPECT_THAT(Reports(), ElementsAre(AllOf(StartsWith("0|1|gold|"), ContainsRegex(kFirstOrder))));
    m_billing->notifyItemGivenToServer(m_message);
    ASSERT_TRUE(DeliverUntil([&] { return m_billing->getState() == BillingState::ReceiptsRemain; }));
    EXPECT_EQ(Receipts().count(), 2U);
    EXPECT_EQ(Record(), "{");
}

// In asynchronous billing, a payment kept in a record of its own names no purchase, of which no server can be told:
// once the app has given its item, it ends, and no later pass or start gives it again.
TEST_F(BillingTest, APaymentOfARecordOfItsOwnIsGivenOnce) {
    Open<OrbekOnlineAsyncBilling>();
    m_store->tellAgain("gold", Payment(1));
    ASSERT_EQ(Receipts().count(), 1U);
    EXPECT_THAT(RecordSays("purchase_id"), MatchesRegex(kOwnPurchase));
    Resume("OrderPaid", Record());
    EXPECT_THAT(Reports(), ElementsAre(StartsWith("0|1|gold|")));
    m_billing->notifyItemGivenToServer(m_message);
    EXPECT_EQ(Receipts().count(), 0U);

    Open<OrbekOnlineAsyncBilling>();
    m_store->tellAgain("gold", Payment(1));
    EXPECT_EQ(Receipts().count(), 0U);
    EXPECT_THAT(m_journal.Read(), IsEmpty());
}

// Records of their own that an earlier version kept under no purchase id are each reported under the id that a record
// of its own is given now, so that an app that credits once for each purchase id credits each of them.
TEST_F(BillingTest, PaymentsKeptUnderNoPurchaseIdByAnEarlierVersionAreEachGivenOnce) {
    Open<OrbekOnlineAsyncBilling>();
    for (const int number : {1, 2}) {
        ASSERT_FALSE(Receipts()
                         .storeReceipt(R"({"pay_type":"Play","pay_id":"sku.gold","product_id":"gold","purchase_id":"",)"
                                       R"("log_data":{"OrderID":""},"pay_data":)" +
                                       Payment(number) + R"(,"State":"OrderPaid"})")
                         .empty());
    }
    std::set<std::string> credited;
    for (const int round : {1, 2}) {
        SCOPED_TRACE(round);
        Open<OrbekOnlineAsyncBilling>();
        Resume("OrderPaid", Record());
        ASSERT_THAT(Reports(), ElementsAre(StartsWith("0|1|gold|")));
        const std::string id =
            json::TextOr(json::Member(json::Parse(m_message).value_or(json::Document()), "log_data"), "OrderID", "");
        EXPECT_THAT(id, MatchesRegex(kOwnPurchase));
        credited.insert(id);
        m_billing->notifyItemGivenToServer(m_message);
    }
    EXPECT_THAT(credited, SizeIs(2));
    EXPECT_EQ(Receipts().count(), 0U);
    for (const int number : {1, 2}) {
        m_store->tellAgain("gold", Payment(number));
    }
    EXPECT_EQ(Receipts().count(), 0U);
    EXPECT_THAT(m_journal.Read(), IsEmpty());
}

// A resumed payment of a product goes to the record that the app resumes, while that one waits for its payment, and
// not to an older one of the same product that a kill left unpaid, which is another purchase's.
TEST_F(BillingTest, AResumedPaymentGoesToTheRecordThatTheAppResumes) {
    Open<OrbekOnlineAsyncBilling>();
    Order();
    ASSERT_THAT(Reports(), SizeIs(1));
    const std::string unpaid = Receipts().getStorageKey();
    const std::string resumed =
        Receipts().storeReceipt(std::regex_replace(Record(), std::regex(kFirstOrder), "order-resumed"));

    Open<OrbekOnlineAsyncBilling>();
    OrderHandler::resume(*m_billing, "OrderPaid", kPayment, resumed, "Play");
    EXPECT_THAT(Reports(), ElementsAre(AllOf(StartsWith("0|1|gold|"), HasSubstr("order-resumed"))));
    EXPECT_THAT(OrbekStorage::load(unpaid), HasSubstr(R"("State":"OrderCreated")"));
    EXPECT_THAT(OrbekStorage::load(resumed), HasSubstr(R"("State":"OrderVerified")"));
}

TEST_F(BillingTest, ARefusedNoticeLeavesTheRecordToBeResumed) {
    Open();
    OrderAndPay();
    ASSERT_THAT(Reports(), SizeIs(1));
    Open();
    Resume("returnVerifyingResult", Record());
    ASSERT_THAT(Reports(), ElementsAre(StartsWith("0|1|gold|")));
    m_client->setCredentials({});  // the command now fails inside the call
    m_billing->notifyItemGivenToServer(m_message);
    EXPECT_THAT(Record(), HasSubstr(R"("State":"ItemGiven")"));

    // A reply that decides nothing leaves it too.
    const auto billing = Open();
    for (const char* reply : {R"({"other":1})", R"({"cmd_data":null})", R"({"cmd_data":{"error":"db down"}})"}) {
        billing->update(60);
        ASSERT_EQ(billing->getState(), BillingState::PassStarted);
        m_server.Http().AnswerOnce("/command", desktop::CommandServer::Encoded(reply));
        Resume("notifyItemGivenToServer", Record());
        ASSERT_TRUE(DeliverUntil([&] { return billing->getState() == BillingState::Idle; })) << reply;
        EXPECT_EQ(RecordSays("State"), kItemGiven) << reply;
    }
    Resume("notifyItemGivenToServer", Record());
    ASSERT_TRUE(DeliverUntil([&] { return Receipts().count() == 0; }));
    EXPECT_THAT(m_server.Commands("item_given"), SizeIs(4));
}

// Each reply that keeps the receipt ends the purchase, so that the next one can start.
TEST_F(BillingTest, OnlyARejectionLosesTheReceipt) {
    const auto billing = Open();
    ASSERT_TRUE(billing->doPay());
    m_server.Answer("store", "receive_receipt", R"({"status":2})");
    OrderAndPay();
    ASSERT_THAT(Reports(), ElementsAre(StartsWith("2|1|gold|")));
    EXPECT_EQ(billing->getState(), BillingState::Idle);
    struct Case {
        const char* what;
        std::optional<desktop::HttpServer::Response> transport;  // instead of the command server's answer
        const char* status;
        std::string report;
    };
    const std::vector<Case> cases = {
        {"a text", {}, R"({"status":"0"})", "2|1|gold|"},
        {"a null", {}, R"({"status":null})", "2|1|gold|"},
        {"a fraction", {}, R"({"status":0.5})", "2|1|gold|"},
        {"a status past the verdicts", {}, R"({"status":3})", "2|1|gold|"},
        {"a negative status", {}, R"({"status":-1})", "2|1|gold|"},
        {"an array", {}, "[]", "2|1|gold|"},
        {"a null result", {}, "null", "2|1|gold|"},
        {"an error", {}, R"({"error":"db down","code":503})", "2|1|gold|"},
        {"an error with a status", {}, R"({"status":0,"error":"db down"})", "2|1|gold|"},
        {"no cmd_data", desktop::CommandServer::Encoded(R"({"other":1})"), R"({"status":2})", "2|1|gold|"},
        {"an HTTP 500", desktop::HttpServer::Response{.status = 500}, R"({"status":2})", "-1|1|gold|"},
        {"a dropped connection", desktop::HttpServer::Response{.fault = desktop::HttpServer::Fault::Drop},
         R"({"status":2})", "-1|1|gold|"},
        {"a body that is no JSON", desktop::HttpServer::Response{.body = "<html>"}, R"({"status":2})", "-1|1|gold|"},
    };
    for (const Case& reply : cases) {
        SCOPED_TRACE(reply.what);
        ASSERT_TRUE(billing->doPay());
        EXPECT_THAT(m_journal.Read(), IsEmpty());
        m_server.Answer("store", "receive_receipt", reply.status);
        if (reply.transport) {
            m_server.Http().AnswerOnce("/command", *reply.transport);
        }
        billing->sendReceipt(m_message);
        EXPECT_THAT(Reports(), ElementsAre(StartsWith(reply.report)));
        EXPECT_EQ(billing->getState(), BillingState::Idle);
        EXPECT_EQ(Receipts().count(), 1U);
    }

    ASSERT_TRUE(billing->doPay());
    m_server.Answer("store", "receive_receipt", R"({"status":1})");
    billing->sendReceipt(m_message);
    EXPECT_THAT(Reports(), ElementsAre(Error("")));
    EXPECT_EQ(Receipts().count(), 0U);

    ASSERT_TRUE(billing->doPay());
    m_server.Answer("store", "receive_receipt", "{}");
    OrderAndPay(Payment(1));
    EXPECT_THAT(Reports(), ElementsAre(StartsWith("0|1|gold|")));
}

TEST_F(BillingTest, AFailedSynchronousPaymentEndsItsOrder) {
    Open()->doPay();
    Order();
    ASSERT_THAT(Reports(), SizeIs(1));
    m_store->callback(3, R"({"Msg":"cancelled","Code":7})", true);
    EXPECT_THAT(Reports(),
                ElementsAre(StartsWith(
                    R"(1|1||{"Msg":"cancelled","ThirdParty":"","Code":"7","ItemData":"{\"backend_id\":3,)")));
    EXPECT_EQ(Receipts().count(), 0U);
    EXPECT_EQ(m_billing->getState(), BillingState::Idle);
    m_store->callback(0, kPayment, true);
    EXPECT_THAT(m_journal.Read(), IsEmpty());
}

// A cancelled order's late payment that names the next order goes to it; that order's own payment, told after it, is
// kept in a record of its own for the receipt pass, however often the store tells it again, and before and after the
// item is given.
TEST_F(BillingTest, ASecondPaymentOfAnOrderIsKeptInARecordOfItsOwn) {
    const auto billing = Open();
    ASSERT_TRUE(billing->doPay());
    Order();
    ASSERT_THAT(Reports(), SizeIs(1));
    m_store->callback(3, R"({"Msg":"cancelled","Code":7})", true);
    ASSERT_THAT(Reports(), SizeIs(1));
    ASSERT_TRUE(billing->doPay());
    Order();
    ASSERT_THAT(Reports(), SizeIs(1));
    m_store->callback(0, Payment(1), true);
    ASSERT_THAT(Reports(), ElementsAre(StartsWith("0|1|gold|")));
    const auto holding = [&](const std::string& payment) {
        return Receipts().findKey([&](const json::Value& record) {
            return json::Write(json::Member(record, "pay_data")) == payment &&
                   json::TextOr(record, "State", "") == kOrderPaid &&
                   std::regex_match(json::TextOr(record, "purchase_id", ""), std::regex(kSecondOrder));
        });
    };
    for (int told = 0; told < 2; ++told) {
        m_store->callback(0, Payment(2), true);
    }
    EXPECT_THAT(holding(Payment(2)), Not(IsEmpty()));
    EXPECT_EQ(Receipts().count(), 2U);
    billing->notifyItemGivenToServer(m_message);
    ASSERT_TRUE(DeliverUntil([&] { return Receipts().count() == 1; }));
    m_store->callback(0, Payment(3), true);
    EXPECT_THAT(holding(Payment(3)), Not(IsEmpty()));
    EXPECT_EQ(Receipts().count(), 2U) << "the second payment's record and the third's";
    EXPECT_THAT(m_journal.Read(), IsEmpty());
}

TEST_F(BillingTest, AnOrderThatCannotBeMadeIsReportedAndNeverPaid) {
    EXPECT_FALSE(Launch()->doPay());
    Order();
    EXPECT_THAT(Reports(), ElementsAre(Error("double click!!!"), Error("CreateOrderFailed: ProductData parse error")));
    EXPECT_EQ(m_billing->getState(), BillingState::StoreNotReady);

    Open();
    Order("iron");
    EXPECT_THAT(Reports(), ElementsAre(Error("CreateOrderFailed: Product not found")));
    const std::pair<const char*, const char*> replies[] = {
        {"null", "Reply parse error"},
        {"[]", "Reply parse error"},
        {R"({"purchase_id":5})", "Reply parse error"},
        {R"({"purchase_id":["order-9"]})", "Reply parse error"},
        {R"({"purchase_id":""})", "Reply parse error"},
        {R"({"status":3,"msg":"sold out"})", "Refused by server"},
        {R"({"purchase_id":"order-9","status":1})", "Refused by server"},
    };
    for (const auto& [reply, cause] : replies) {
        m_server.Answer("store", "create_order", reply);
        Order();
        EXPECT_THAT(Reports(), ElementsAre(Error("CreateOrderFailed: "s + cause))) << reply;
    }
    const std::pair<desktop::HttpServer::Response, const char*> failures[] = {
        {{.fault = desktop::HttpServer::Fault::Drop}, "Network Error"},
        {{.status = 500}, "500  the server answered 500"},
        {{.status = 401}, "token Timeout"},
        {{.status = 502, .body = "<html>bad gateway</html>"}, "502  the server answered 502"},
        {{.body = "<html>down</html>"}, "Reply parse error"},
        {{.body = "bnVsbA=="}, "Reply parse error"},  // null
        {{.body = ""}, "Reply parse error"},
        {{.body = "eyJhdXRvX2lkIjo3LCJkYXRhIjp7fX0=", .fault = desktop::HttpServer::Fault::Truncate}, "Network Error"},
    };
    for (const auto& [response, cause] : failures) {
        m_server.Http().AnswerOnce("/command", response);
        Order();
        EXPECT_THAT(Reports(), ElementsAre(Error("CreateOrderFailed: "s + cause))) << cause;
    }
    EXPECT_EQ(Receipts().count(), 0U);

    m_server.Answer("store", "create_order", R"({"purchase_id":"order-9"})");
    OrderHandler::create(*m_billing, std::make_shared<Store>(m_journal, nullptr), "gold", true, "Play", "", "");
    EXPECT_THAT(Reports(), ElementsAre(Error("CreateOrderFailed: Store not available")));

    StopApp();
    Order();
    m_billing->getPayData();
    EXPECT_THAT(Reports(), ElementsAre(Error("CreateOrderFailed: SDK not running"), Error("getPayDataFailed", false)));
}

TEST_F(BillingTest, AStoreWithoutProductsIsAnError) {
    Launch("Other");
    EXPECT_THAT(Reports(), ElementsAre(HasSubstr("The payType was not found")));
    m_server.Answer("store", "get_pay_data", "7");
    Open();
    EXPECT_EQ(m_billing->getProductList(), "null");
}

// Nobody is asked to pay for an order whose record a restart would not find.
TEST_F(BillingTest, AnOrderThatCannotBeSavedIsNeverPaid) {
    std::filesystem::create_directory(DeviceInfoUtil::getAppPath() + "/app.db");
    Open();
    Order();
    EXPECT_THAT(Reports(), ElementsAre(Error("CreateOrderFailed: Order not saved")));
    EXPECT_THAT(m_server.Commands("create_order"), SizeIs(1));
}

TEST_F(BillingTest, TheReplyToAReleasedOrderIsDropped) {
    Open();
    Order();
    m_billing->release();
    m_client->getKey(NoteResult());
    EXPECT_THAT(Reports(), ElementsAre("true"));
    EXPECT_EQ(Receipts().count(), 0U);
}

// In either variant a key without a record is dropped, with a line, and the pass goes on to the next receipt.
TEST_F(BillingTest, TheReceiptPassRunsAtItsIntervalAndDropsAKeyWithoutARecord) {
    const auto billing = Open();
    ASSERT_TRUE(TickUntil([&] { return !billing->getReceiptFlag(); }));
    billing->release();
    const std::string lone = Receipts().storeReceipt("");
    EXPECT_EQ(billing->getState(), BillingState::Idle);
    billing->update(1);
    EXPECT_EQ(Receipts().count(), 1U);
    testing::internal::CaptureStderr();
    billing->update(60);
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                HasSubstr("the receipt pass drops the stored receipt " + lone + ": no record lies under its key\n"));
    EXPECT_EQ(Receipts().count(), 0U);
    EXPECT_EQ(billing->getState(), BillingState::Idle);

    for (const bool async : {false, true}) {
        SCOPED_TRACE(async);
        const std::shared_ptr<OrbekOnlineBilling> variant =
            async ? std::shared_ptr<OrbekOnlineBilling>(Open<OrbekOnlineAsyncBilling>()) : Open();
        variant->release();
        Receipts().storeReceipt("");
        const std::string sound = Receipts().storeReceipt(R"({"State":"OrderPaid"})");
        Receipts().storeReceipt("");
        for (const std::size_t left : {2U, 1U}) {
            variant->update(60);
            EXPECT_EQ(variant->getState(), BillingState::PassStarted);
            EXPECT_EQ(Receipts().getStorageKey(), sound);
            EXPECT_EQ(Receipts().count(), left);
        }
        Receipts().discard(sound);
    }
}

// A payment that names no open order goes to a stored order whose id it names, or, naming none, to the newest stored
// order of its product that waits (the purchase of the latest start), never to an older one that a kill left unpaid;
// a payment that finds no such order is kept in a record of its own.
TEST_F(BillingTest, APaymentWithoutItsOpenOrderGoesToTheOrderThatItNamesOrElseToTheNewestOfItsProduct) {
    Open();
    Order();
    ASSERT_THAT(Reports(), SizeIs(1));
    const std::string stale = Receipts().getStorageKey();
    const std::string staleId = RecordSays("purchase_id");
    Open();
    Order();
    ASSERT_THAT(Reports(), SizeIs(1));
    Open();
    m_store->tellAgain("gold", Payment(1));
    m_store->tellAgain("gold", Payment(2), "order-bogus-1");
    m_store->tellAgain("silver", Payment(3));
    const auto stored = [&](const std::string& key) { return json::Parse(OrbekStorage::load(key)).value(); };
    EXPECT_EQ(json::TextOr(stored(stale), "State", ""), kOrderCreated);
    EXPECT_FALSE(json::Has(stored(stale), "pay_data"));
    const auto holder = [&](const std::string& payment) {
        const std::string key = Receipts().findKey(
            [&](const json::Value& record) { return json::Write(json::Member(record, "pay_data")) == payment; });
        return key.empty()
                   ? "none"
                   : json::TextOr(stored(key), "purchase_id", "") + " " + json::TextOr(stored(key), "State", "");
    };
    const std::string newest = holder(Payment(1));
    EXPECT_THAT(newest, MatchesRegex("order-[0-9a-f]{16}-[0-9]+ OrderPaid"));
    EXPECT_NE(newest, staleId + " OrderPaid");
    EXPECT_EQ(holder(Payment(2)), "order-bogus-1 OrderPaid");
    EXPECT_EQ(holder(Payment(3)), " OrderPaid");
    EXPECT_EQ(Receipts().count(), 4U);

    m_store->tellAgain("gold", Payment(4), staleId);
    EXPECT_EQ(holder(Payment(4)), staleId + " OrderPaid");
    EXPECT_EQ(Receipts().count(), 4U);
    EXPECT_THAT(m_journal.Read(), IsEmpty());
}

// A report that matches no open order, with an id that names none or with none and another product, changes no order
// and no state; the purchase's own report then completes it, and the copy that the first one kept goes, in either
// variant.
TEST_F(BillingTest, AReportThatMatchesNoOpenOrderLeavesThePurchaseToItsOwn) {
    const std::tuple<bool, const char*, const char*> strays[] = {
        {false, "gold", "order-bogus-1"}, {false, "silver", ""}, {true, "gold", "order-bogus-1"}, {true, "silver", ""}};
    int payment = 0;
    for (const auto& [async, product, orderId] : strays) {
        SCOPED_TRACE(std::string(product) + (async ? " async" : ""));
        std::shared_ptr<OrbekOnlineBilling> billing = Open();
        if (async) {
            const auto asyncBilling = Open<OrbekOnlineAsyncBilling>();
            asyncBilling->payGuard = true;
            billing = asyncBilling;
        }
        ASSERT_TRUE(billing->doPay());
        Order();
        ASSERT_THAT(Reports(), SizeIs(1));
        const std::string key = Receipts().getStorageKey();
        const std::string own = RecordSays("purchase_id");
        const std::string paid = Payment(++payment);
        m_store->tellAgain(product, paid, orderId);
        EXPECT_EQ(billing->getState(), async ? BillingState::Idle : BillingState::Purchasing);
        EXPECT_THAT(OrbekStorage::load(key), AllOf(HasSubstr(R"("State":"OrderCreated")"), Not(HasSubstr(paid))));
        EXPECT_THAT(m_journal.Read(), IsEmpty());

        m_store->tellAgain("gold", paid, own);
        EXPECT_THAT(Reports(), ElementsAre(AllOf(StartsWith("0|1|gold|"), HasSubstr(own))));
        GiveItem();
        if (!async) {
            EXPECT_TRUE(billing->doPay());
        }
    }
    EXPECT_THAT(m_server.Commands("receive_receipt"), SizeIs(2));
}

// A payment whose item was given is known at later starts, the latest billing.maxEndedPayments of them; one that is
// forgotten is kept again as a new one.
TEST_F(BillingTest, AnEndedPaymentIsKnownAtLaterStarts) {
    morva::Settings::set("billing.maxEndedPayments", "2");
    const auto billing = Open();
    std::vector<std::string> orders;
    for (int payment = 1; payment <= 3; ++payment) {
        ASSERT_TRUE(billing->doPay());
        OrderAndPay(Payment(payment));
        ASSERT_THAT(Reports(), ElementsAre(StartsWith("0|1|gold|")));
        orders.push_back(RecordSays("purchase_id"));
        GiveItem();
    }
    Open();
    for (const int payment : {2, 3}) {
        m_store->tellAgain("gold", Payment(payment), orders.at(payment - 1));
        m_store->tellAgain("gold", Payment(payment));
    }
    EXPECT_EQ(Receipts().count(), 0U);
    m_store->tellAgain("gold", Payment(1), orders.at(0));
    EXPECT_EQ(Receipts().count(), 1U);
    EXPECT_THAT(m_journal.Read(), IsEmpty());
}

// The store's word on one payment with its members in another order and other spacing is the same payment: while its
// order holds it, while its record does at a later start, once its item is given, in this run and the next, and by
// the digest that an earlier version kept of its compact text.
TEST_F(BillingTest, APaymentWithItsMembersInAnotherOrderIsTheSamePayment) {
    constexpr char kNested[] = R"({"Sku":"sku.gold","Token":"t","Proof":{"a":1,"b":[{"y":2,"x":1}]}})";
    constexpr char kReordered[] = R"({ "Proof" : {"b":[ {"x":1, "y":2} ], "a":1}, "Token":"t", "Sku":"sku.gold" })";
    ASSERT_TRUE(Open()->doPay());
    OrderAndPay(kNested);
    m_store->callback(0, kReordered, true);
    ASSERT_THAT(Reports(), ElementsAre(StartsWith("0|1|gold|")));
    const std::string orderId = RecordSays("purchase_id");
    const auto tellBoth = [&] {
        m_store->tellAgain("gold", kReordered, orderId);
        m_store->tellAgain("gold", kReordered);
    };
    Open();
    tellBoth();
    EXPECT_EQ(Receipts().count(), 1U);
    EXPECT_EQ(RecordSays("State"), kOrderVerified);
    Resume("returnVerifyingResult", Record());
    ASSERT_THAT(Reports(), ElementsAre(StartsWith("0|1|gold|")));
    GiveItem();
    tellBoth();
    Open();
    tellBoth();
    EXPECT_EQ(Receipts().count(), 0U);

    const std::string earlier = R"({"Token":"t9","Sku":"sku.gold"})";
    ASSERT_TRUE(OrbekStorage::userDefaultSave("OrbekOnlineBilling.EndedPayments",
                                              R"([")" + morva::sha256Hex(earlier) + R"("])"));
    Open();
    m_store->tellAgain("gold", earlier);
    EXPECT_EQ(Receipts().count(), 0U);
    EXPECT_THAT(m_journal.Read(), IsEmpty());
    EXPECT_THAT(m_server.Commands("receive_receipt"), SizeIs(1));
}

// A payment first told with the id of another order that waits in the storage, or of none, and after a restart with the
// id of its own, which waits too, goes to its own: the other order waits again as it did, so that each can be verified
// for its own payment, a record that was made for it alone goes, and the payment is given once; once it has ended, it
// names neither again.
TEST_F(BillingTest, APaymentThatNamesItsOwnWaitingOrderLeavesTheRecordThatHeldItBefore) {
    VerifyOnlyEachOrdersOwnPayment();
    Open();
    Order();
    const std::string otherId = OrderOf(Reports().at(0));
    const std::string other = OrbekStorage::load(KeyOf(otherId));
    int number = 0;
    for (const std::string& firstNamed : {otherId, "order-bogus-1"s}) {
        SCOPED_TRACE(firstNamed);
        Open();
        Order();
        const std::string ownId = OrderOf(Reports().at(0));
        const std::string payment = PaymentOfOrder(ownId, ++number);
        Open();
        m_store->tellAgain("gold", payment, firstNamed);
        ASSERT_THAT(OrbekStorage::load(KeyOf(firstNamed)), HasSubstr(R"("pay_data":)" + payment));
        Open();
        m_store->tellAgain("gold", payment, ownId);
        EXPECT_EQ(OrbekStorage::load(KeyOf(otherId)), other);
        EXPECT_EQ(Receipts().count(), 2U);
        const std::string own = KeyOf(ownId);
        EXPECT_THAT(OrbekStorage::load(own),
                    AllOf(HasSubstr(R"("pay_data":)" + payment), HasSubstr(R"("State":"OrderPaid")")));
        EXPECT_THAT(m_journal.Read(), IsEmpty());

        OrderHandler::resume(*m_billing, "sendReceipt", OrbekStorage::load(own), own, "Play");
        ASSERT_THAT(Reports(), ElementsAre(AllOf(StartsWith("0|1|gold|"), HasSubstr(ownId))));
        m_billing->notifyItemGivenToServer(m_message);
        ASSERT_TRUE(DeliverUntil([&] { return Receipts().count() == 1; }));
        for (const bool restart : {false, true}) {
            if (restart) {
                Open();
            }
            m_store->tellAgain("gold", payment, otherId);
            m_store->tellAgain("gold", payment, ownId);
            EXPECT_EQ(OrbekStorage::load(KeyOf(otherId)), other) << restart;
            EXPECT_EQ(Receipts().count(), 1U) << restart;
        }
        EXPECT_THAT(m_journal.Read(), IsEmpty());
    }
    EXPECT_THAT(m_server.Commands("receive_receipt"), SizeIs(2));
}

// A payment kept in the record of another order, which the server rejects for that order, is still the payment of its
// own: told again with its own order's id, at a later start, it is verified for that order and given once.
TEST_F(BillingTest, APaymentRejectedForAnotherOrderIsVerifiedForItsOwn) {
    VerifyOnlyEachOrdersOwnPayment();
    Open();
    Order();
    const std::string otherId = OrderOf(Reports().at(0));
    Open();
    Order();
    const std::string ownId = OrderOf(Reports().at(0));
    const std::string payment = PaymentOfOrder(ownId, 1);
    Open();
    m_store->tellAgain("gold", payment, otherId);
    const std::string other = KeyOf(otherId);
    OrderHandler::resume(*m_billing, "sendReceipt", OrbekStorage::load(other), other, "Play");
    ASSERT_TRUE(DeliverUntil([&] { return KeyOf(otherId).empty(); }));
    ASSERT_THAT(Reports(), ElementsAre(StartsWith("1|1||")));

    Open();
    m_store->tellAgain("gold", payment, ownId);
    const std::string own = KeyOf(ownId);
    ASSERT_THAT(OrbekStorage::load(own), HasSubstr(R"("State":"OrderPaid")"));
    OrderHandler::resume(*m_billing, "sendReceipt", OrbekStorage::load(own), own, "Play");
    ASSERT_THAT(Reports(), ElementsAre(AllOf(StartsWith("0|1|gold|"), HasSubstr(ownId))));
    m_billing->notifyItemGivenToServer(m_message);
    ASSERT_TRUE(DeliverUntil([&] { return Receipts().count() == 0; }));
    m_store->tellAgain("gold", payment, ownId);
    m_store->tellAgain("gold", payment);
    EXPECT_EQ(Receipts().count(), 0U);
    EXPECT_THAT(m_journal.Read(), IsEmpty());
    EXPECT_THAT(m_server.Commands("receive_receipt"), SizeIs(2));
}

// One payment, one record, one success: a payment that the store told with the id of another waiting order, which took
// it, goes to that record when the app resumes that record's key or another's with the payment, and, its item given,
// to none again.
TEST_F(BillingTest, AResumedPaymentThatARecordHoldsIsGivenOnceUnderThatRecord) {
    for (const bool resumesHolder : {true, false}) {
        SCOPED_TRACE(resumesHolder);
        Open<OrbekOnlineAsyncBilling>();
        Order();
        const std::string ownId = OrderOf(Reports().at(0));
        Open<OrbekOnlineAsyncBilling>();
        Order();
        const std::string holderId = OrderOf(Reports().at(0));
        const std::string payment = PaymentOfOrder(ownId, resumesHolder ? 1 : 2);
        Open<OrbekOnlineAsyncBilling>();
        m_store->tellAgain("gold", payment, holderId);
        const std::string holder = KeyOf(holderId);
        const std::string own = KeyOf(ownId);
        ASSERT_THAT(OrbekStorage::load(holder), HasSubstr(R"("pay_data":)" + payment));
        const std::string waiting = OrbekStorage::load(own);

        OrderHandler::resume(*m_billing, "OrderPaid", payment, resumesHolder ? holder : own, "Play");
        EXPECT_THAT(Reports(), ElementsAre(StartsWith("0|1|gold|")));
        EXPECT_EQ(SuccessNames(), holderId);
        EXPECT_EQ(OrbekStorage::load(own), waiting);
        m_billing->notifyItemGivenToServer(m_message);
        ASSERT_TRUE(DeliverUntil([&] { return KeyOf(holderId).empty(); }));

        Open<OrbekOnlineAsyncBilling>();
        for (const std::string& key : {holder, own}) {
            OrderHandler::resume(*m_billing, "OrderPaid", payment, key, "Play");
            EXPECT_THAT(Reports(), ElementsAre(Error("orderNotFound")));
        }
        EXPECT_EQ(OrbekStorage::load(own), waiting);
        Receipts().discard(own);
    }
}

// Under asynchronous billing a record of its own never names an order that has had a payment, which an app that credits
// once per purchase id would take for a repeat: not one whose item was given in an earlier run, nor one whose record
// holds another payment. Its id is made from its payment, and its item given ends it with no server told.
TEST_F(BillingTest, ARecordOfItsOwnNamesNoOrderThatHasAPayment) {
    Open<OrbekOnlineAsyncBilling>();
    Order();
    const std::string first = OrderOf(Reports().at(0));
    m_store->callback(0, Payment(1), true);
    ASSERT_THAT(Reports(), ElementsAre(StartsWith("0|1|gold|")));
    std::set<std::string> credited = {SuccessNames()};
    GiveItem();
    Order();
    const std::string second = OrderOf(Reports().at(0));
    Open<OrbekOnlineAsyncBilling>();  // killed before the store's report

    const std::pair<std::string, std::string> told[] = {{Payment(2), first}, {Payment(4), second}};
    m_store->tellAgain("gold", Payment(3), second);
    ASSERT_THAT(OrbekStorage::load(KeyOf(second)), HasSubstr(R"("pay_data":)" + Payment(3)));
    for (const auto& [payment, orderId] : told) {
        SCOPED_TRACE(payment);
        m_store->tellAgain("gold", payment, orderId);
        const std::string key = KeyHolding(payment);
        ASSERT_THAT(key, Not(IsEmpty()));
        OrderHandler::resume(*m_billing, "OrderPaid", OrbekStorage::load(key), key, "Play");
        ASSERT_THAT(Reports(), ElementsAre(StartsWith("0|1|gold|")));
        EXPECT_THAT(SuccessNames(), MatchesRegex(kOwnPurchase));
        EXPECT_TRUE(credited.insert(SuccessNames()).second);
        m_billing->notifyItemGivenToServer(m_message);
        EXPECT_EQ(OrbekStorage::load(key), "");
    }
    Open<OrbekOnlineAsyncBilling>();
    m_store->tellAgain("gold", Payment(2), second);
    m_store->tellAgain("gold", Payment(4));
    EXPECT_EQ(Receipts().count(), 1U);
    EXPECT_THAT(m_journal.Read(), IsEmpty());
    EXPECT_THAT(m_server.Commands("item_given"), ElementsAre(HasSubstr(first)));
}

TEST(CanonicalPaymentTest, OnePaymentIsOneTextWhateverItsNumbersFormsAndRepeatedMembers) {
    const auto canonical = [](const char* text) { return CanonicalPayment(json::Parse(text).value()); };
    const std::tuple<const char*, const char*, bool> pairs[] = {
        {R"({"N":1})", R"({"N":1.0})", true},
        {R"({"N":1})", R"({"N":10e-1})", true},
        {R"({"N":[0,{"M":-3}]})", R"({"N":[-0.0,{"M":-3e0}]})", true},
        {R"({"N":9007199254740992})", R"({"N":9007199254740992.0})", true},
        {R"({"T":"t","T":"u"})", R"({"T":"t"})", true},
        {R"({"P":{"T":"t","T":"u"}})", R"({"P":{"T":"t","T":[]}})", true},
        {R"({"N":1})", R"({"N":1.5})", false},
        {R"({"N":1})", R"({"N":"1"})", false},
        {R"({"T":"u","T":"t"})", R"({"T":"t"})", false},
        {R"({"N":1e300})", R"({"N":1})", false},
    };
    for (const auto& [first, second, same] : pairs) {
        EXPECT_EQ(canonical(first) == canonical(second), same) << first << " " << second;
    }
    EXPECT_EQ(canonical(R"({"N":2.0,"A":1e3,"A":0})"), R"({"A":1000,"N":2})");
}

// Under asynchronous billing, with no order named, the store's word on a payment given once, with a number in another
// form or a repeated member, is no new payment; nor, at a later start, is one whose digest an earlier version kept.
TEST_F(BillingTest, APaymentWithItsNumbersInAnotherFormIsTheSamePayment) {
    Open<OrbekOnlineAsyncBilling>();
    m_store->tellAgain("gold", R"({"Sku":"sku.gold","Token":"t","N":1})");
    Resume("OrderPaid", Record());
    ASSERT_THAT(Reports(), ElementsAre(StartsWith("0|1|gold|")));
    m_billing->notifyItemGivenToServer(m_message);
    ASSERT_EQ(Receipts().count(), 0U);
    for (const char* again :
         {R"({"Sku":"sku.gold","Token":"t","N":1.0})", R"({"N":10e-1,"Token":"t","Sku":"sku.gold"})",
          R"({"Sku":"sku.gold","Token":"t","N":1,"Token":"u"})"}) {
        m_store->tellAgain("gold", again);
        EXPECT_EQ(Receipts().count(), 0U) << again;
    }

    ASSERT_TRUE(OrbekStorage::userDefaultSave(
        "OrbekOnlineBilling.EndedPayments",
        R"([")" + morva::sha256Hex(R"({"N":2.0,"Sku":"sku.gold","Token":"t","Token":"u"})") + R"("])"));
    Open<OrbekOnlineAsyncBilling>();
    m_store->tellAgain("gold", R"({"Token":"t","Token":"u","Sku":"sku.gold","N":2.0})");
    EXPECT_EQ(Receipts().count(), 0U);
    EXPECT_THAT(m_journal.Read(), IsEmpty());
}

// Past billing.maxKeptPayments records of their own, a payment that names no order is not taken, with one line, and the
// store, not told that it is done, tells of it again: once a kept one has gone, it is kept.
TEST_F(BillingTest, APaymentPastTheLimitOfRecordsOfTheirOwnWaitsForTheStoreToTellAgain) {
    morva::Settings::set("billing.maxKeptPayments", "2");
    Open<OrbekOnlineAsyncBilling>();
    testing::internal::CaptureStderr();
    for (const int payment : {1, 2, 3, 3, 4}) {
        m_store->tellAgain("gold", Payment(payment));
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "billing keeps no further payment in a record of its own: 2 wait for the app, the limit of "
              "billing.maxKeptPayments; the store is left to tell of each again\n");
    EXPECT_EQ(Receipts().count(), 2U);
    EXPECT_THAT(KeyHolding(Payment(3)), IsEmpty());

    Resume("OrderPaid", Record());
    ASSERT_THAT(Reports(), ElementsAre(StartsWith("0|1|gold|")));
    m_billing->notifyItemGivenToServer(m_message);
    m_store->tellAgain("gold", Payment(3));
    EXPECT_THAT(KeyHolding(Payment(3)), Not(IsEmpty()));
    EXPECT_EQ(Receipts().count(), 2U);
    EXPECT_THAT(m_journal.Read(), IsEmpty());
}

}  // namespace
}  // namespace orbeksdk31
