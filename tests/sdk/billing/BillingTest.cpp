#include <optional>
#include <thread>
#include <vector>

#include <gmock/gmock.h>

#include "desktop/servers/StoreService.h"
#include "platform/json/ObjectBuilder.h"
#include "sdk/billing/OrbekOnlineAsyncBilling.h"
#include "sdk/billing/OrbekOnlineSyncBilling.h"
#include "sdk/billing/OrderHandler.h"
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
using testing::SizeIs;
using testing::StartsWith;

constexpr char kGold[] = R"({"backend_id":3,"pay_id":"sku.gold","price":2,"currency_id":"USD"})";
constexpr char kPayment[] = R"({"Sku":"sku.gold","Token":"t"})";
// The store's first order of a run, whose middle part is that run's own.
constexpr char kFirstOrder[] = "order-[0-9a-f]{16}-1";

// A store that notes what it is asked to sell, and leaves the reports to the test.
class Store final : public OrbekIAP {
public:
    Store(test::Journal& journal, StorePayCallback report) : OrbekIAP(std::move(report)), m_journal(journal) {}

    void pay(const std::string& productId) override {
        setCurrentProductID(productId);
        m_journal.Add("pay", productId, getOrderID());
    }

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
    [[nodiscard]] test::Journal::Lines Reports() {
        return m_journal.Take(1, [] { StepFrames(1, 0.0F); });
    }

    void Order(const char* product = "gold") {
        OrderHandler::create(*m_billing, m_store, product, true, "Play", "sale", "memo");
    }

    void OrderAndPay() {
        Order();
        ASSERT_THAT(Reports(), ElementsAre(StartsWith("pay|gold|order-")));
        std::jthread([this] { m_store->callback(0, kPayment, true); }).join();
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

    std::shared_ptr<OrbekOnlineBilling> m_billing;
    const std::shared_ptr<Store> m_store = std::make_shared<Store>(
        m_journal, [this](const auto&... report) { m_billing->OrbekPayCallbackHandler(report...); });
    std::string m_message;  // of the latest report
    std::string m_data;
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

    m_store->callback(0, kPayment, true);
    EXPECT_THAT(m_journal.Read(), ElementsAre(StartsWith(R"(0|1|gold|{"Sku":"sku.gold","Token":"t","log_data":{)")));
    EXPECT_THAT(Record(), HasSubstr(R"("pay_data":)"s + kPayment + R"(,"State":"OrderVerified")"));
    const std::string order = json::TextOr(json::Parse(Record()).value_or(json::Document()), "purchase_id", "");
    EXPECT_THAT(order, MatchesRegex(kFirstOrder));
    m_message = json::Write(
        json::ObjectBuilder().Add("log_data", json::Write(json::ObjectBuilder().Add("purchase_id", order))));
    GiveItem();
    EXPECT_THAT(m_server.Commands("receive_receipt"), IsEmpty());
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

    Open();
    Resume("notifyItemGivenToServer", Record());
    ASSERT_TRUE(DeliverUntil([&] { return Receipts().count() == 0; }));
    EXPECT_THAT(m_server.Commands("item_given"), SizeIs(1));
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
    m_server.Answer("store", "receive_receipt", "[]");
    OrderAndPay();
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

TEST_F(BillingTest, TheReplyToAReleasedOrderIsDropped) {
    Open();
    Order();
    m_billing->release();
    m_client->getKey(NoteResult());
    EXPECT_THAT(Reports(), ElementsAre("true"));
    EXPECT_EQ(Receipts().count(), 0U);
}

TEST_F(BillingTest, TheReceiptPassRunsAtItsIntervalAndClearsAnEmptyRecord) {
    const auto billing = Open();
    ASSERT_TRUE(TickUntil([&] { return !billing->getReceiptFlag(); }));
    billing->release();
    Receipts().storeReceipt("");
    EXPECT_EQ(billing->getState(), BillingState::Idle);
    billing->update(1);
    EXPECT_EQ(Receipts().count(), 1U);
    billing->update(60);
    EXPECT_EQ(Receipts().count(), 0U);
    EXPECT_EQ(billing->getState(), BillingState::PassStarted);
}

}  // namespace
}  // namespace orbeksdk31
