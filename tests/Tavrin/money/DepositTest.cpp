/*
 * Runs purchases from a Lua call to the callback that Lua hears, against sample servers for the
 * product list, the login code and the bank. A purchase by index needs a fetched list; it asks the
 * base server for a code, opens the bank page with that code in the address, and ends when
 * PurchaseAdapter reports a response or a closed page. Tests either let the sample bank sell or
 * fix the answer of the Java call and report the result themselves. The store billing and the
 * desktop model are covered at the end.
 */
#include <thread>

#include <boost/algorithm/string/replace.hpp>
#include <gmock/gmock.h>

#include "Tavrin/device/DeviceCross.h"
#include "Tavrin/device/Environment.h"
#include "Tavrin/device/SettingXML.h"
#include "Tavrin/money/DepositComp.h"
#include "Tavrin/money/DepositModelWin32.h"
#include "Tavrin/money/FinanceProtocol.h"
#include "Tavrin/net/AwaitedReply.h"
#include "desktop/servers/ProductService.h"
#include "desktop/servers/platform/LoginCodes.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "tests/support/FailingReads.h"
#include "tests/support/LobbyTest.h"

namespace Tavrin {
namespace {

using desktop::kProductListPath;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

// A heard line is the callback's name and its arguments, parted by spaces. The space at the end
// stands before an empty product name.
constexpr char kPurchaseFailed[] = "OnPurchaseResult false -1 ";
constexpr char kListFailed[] = "OnProductList false 0";
constexpr char kListArrived[] = "OnProductList true 3";

class DepositTest : public test::LobbyTest {
protected:
    DepositTest() {
        // Set before signing in; the level comes back as vip=4 in the product requests.
        Platform().accounts.Update(desktop::PlatformServers::kPlayer,
                                   [](auto& account) { account.status.vipLevel = 4; });
        SignIn();
        StartComponents({DepositComp::kId});
        // The list itself is kept in the Lua global `products` for tests to look into, and just
        // its length is heard.
        Run(R"(store = Tavrin.GetDepositComp()
               function listener:OnProductList(ok, list) products = list; Hear('OnProductList', ok, #list) end
               store:SetCallback(listener))");
    }

    void ListProducts() { ASSERT_THAT(HeardAfter("store:RequestProductList()"), ElementsAre(kListArrived)); }

    // The page then stays open.
    void LetBankPageOpen(bool opens) {
        // A fixed answer takes the place of the sample bank, so no result follows unless the test
        // reports one through PurchaseAdapter.
        Java().Answer({kAppActivity, "Purchase", "(Ljava/lang/String;Ljava/lang/String;)Z"}, opens);
    }

    // The arguments of that call, counted from 1.
    std::vector<java::Value> AwaitBankPage(std::size_t number = 1) {
        // The count covers the whole test, including pages that were refused. If the wait runs
        // out, at() throws instead of reading past the end.
        EXPECT_TRUE(StepWhileWaiting([&] { return Java().CallsTo("Purchase").size() >= number; }));
        return Java().CallsTo("Purchase").at(number - 1).arguments;
    }

    // The purchase code that the bank page was opened with, which names the player; empty, with a failure, for any
    // other.
    std::string PurchaseCodeOf(const std::vector<java::Value>& arguments) {
        const std::string code = arguments.size() == 2 ? std::get<std::string>(arguments[1]) : "";
        const desktop::CodeOwner owner = Platform().accounts.OwnerOfCode(code);
        EXPECT_EQ(owner.name, desktop::PlatformServers::kPlayer);
        // A code made for a plain login would name the player too; the purchase entry tells the
        // two apart.
        EXPECT_NE(owner.purchase, "");
        return code;
    }
};

TEST_F(DepositTest, ProductsAreFetchedOnceAndListedToLua) {
    ListProducts();
    Run("p = products[2]");
    // Lua counts from 1, so this is the second product. The double space before 150 is the empty
    // bonusDesc.
    EXPECT_EQ(
        Show("p.prizeKind, p.reserved, p.productName, p.description, p.bonusDesc, p.amount, p.point, p.currencyId,"
             "p.prizeId"),
        "9 0 chest 16000 coins  150 16000 TWD coins-16000");
    // The second request is still answered with a callback, but from the list already held, as the
    // single HTTP request below shows.
    ListProducts();
    const auto requests = Http().RequestsTo(kProductListPath);
    ASSERT_THAT(requests, SizeIs(1));
    EXPECT_EQ(requests[0].target, "/shop/products?vip=4&app=com.halvo.pelmora&member=1001");
}

TEST_F(DepositTest, EveryListRequestEndsInOneCallback) {
    // A well-formed answer without products is a success with an empty list, and it is not kept:
    // the next request fetches again. XML that does not close is a failure.
    Http().AnswerOnce(kProductListPath, {.body = "<a/>"});
    EXPECT_THAT(HeardAfter("store:RequestProductList()"), ElementsAre("OnProductList true 0"));
    Http().AnswerOnce(kProductListPath, {.body = "<a>"});
    EXPECT_THAT(HeardAfter("store:RequestProductList()"), ElementsAre(kListFailed));

    Http().ClearRequests();
    Http().Answer(kProductListPath, {.status = 500});
    // The second request comes while the first may still be trying. Between them they cost three
    // fetches, not three each.
    Run("store:RequestProductList()");
    StepFrames();
    EXPECT_THAT(HeardAfter("store:RequestProductList()"), ElementsAre(kListFailed));
    EXPECT_THAT(Http().RequestsTo(kProductListPath), SizeIs(3));

    // An empty address, a scheme other than HTTP, and a template lacking two of the three
    // placeholders. Each must still end in a callback, or Lua would wait for good.
    for (const char* address : {"", "ftp://host/%d/%s/%u", "http://host/%d"}) {
        SetSetting(SettingXML::TAG_ANDROID_PRODUCT_LIST, address);
        EXPECT_THAT(HeardAfter("store:RequestProductList()"), ElementsAre(kListFailed)) << address;
    }
    // With no list held, even index 1 is refused.
    EXPECT_EQ(Show("store:BuyProductWithIndex(1, '')"), "false");
}

TEST_F(DepositTest, TheBankPageGetsItsAddressAndItsResultReachesLuaOnce) {
    SetSetting(SettingXML::TAG_ANDROID_BUY_PRODUCT, "https://bank/?lc=%s&re=%s");
    // The template mixes characters that must be escaped with some that must not, and takes app,
    // currency, amount, points and prize in that order.
    SetSetting(SettingXML::TAG_ANDROID_BUY_PRODUCT_REFER, "a:/é ~_%s|%s|%f|%d|%s");
    LetBankPageOpen(true);
    ListProducts();
    // With three products the valid indices are 1 to 3, so these are the values just outside.
    EXPECT_EQ(Show("store:BuyProductWithIndex(0, ''), store:BuyProductWithIndex(4, '')"), "false false");

    Net().QueryLcEncode([](const std::string&) {});  // another's query does not hold the purchase up
    EXPECT_EQ(Show("store:BuyProductWithIndex(2, '&x=a b')"), "true");
    const std::vector<java::Value> page = AwaitBankPage();
    const std::string code = PurchaseCodeOf(page);
    // The refer text is filled in first and then encoded as one parameter: the space becomes "+",
    // é becomes its two UTF-8 bytes in lower-case hex, and "~" and "_" stay. The extra text from
    // Lua is appended as it is, unencoded.
    const std::string address = "https://bank/?lc=" + code +
                                "&re=a%3a%2f%c3%a9+~_com.halvo.pelmora%7cTWD%7c150.000000%7c16000%7ccoins-16000&x=a b";
    EXPECT_THAT(page, ElementsAre(java::Value(address), java::Value(code)));
    // One purchase at a time: until the page reports, a further one returns false and Lua hears
    // nothing of it.
    EXPECT_EQ(Show("store:BuyProductWithIndex(1, '')"), "false");

    // The reports come from a thread other than the one that steps the frames. The response gives
    // two lines; the registration and the closing after it give none, since the purchase has
    // already ended. The 2 in the result is the index that was bought.
    std::jthread([] {
        PurchaseAdapter::SuccessRegister("ignored");
        PurchaseAdapter::PurchaseResponse(true, "", "receipt");
        PurchaseAdapter::WebViewClosed();
    }).join();
    EXPECT_THAT(Heard(2), ElementsAre("OnPuchaseTransationInfo GooglePlay receipt", "OnPurchaseResult true 2 chest"));
}

TEST_F(DepositTest, TheSampleBankSellsAPackOnceToTheAccountOfTheLoginCode) {
    // The balance that the client knows, as against `booked`, which reads the platform's account.
    // The client follows with a delay, so the two are compared while stepping.
    const auto coins = [] { return Net().GetUserClient()->GetMoney(Brel2::CurrencyType::Coin); };
    const auto booked = [this] {
        return Platform().accounts.Find(desktop::PlatformServers::kPlayer)->credit.Find(Finance::kCoinCode).balance;
    };
    const int before = booked();
    ListProducts();
    EXPECT_THAT(
        HeardAfter("store:BuyProductWithIndex(2, '')", 2),
        ElementsAre(R"(OnPuchaseTransationInfo GooglePlay {"order":"bank-1","prize":"coins-16000","coins":16000})",
                    "OnPurchaseResult true 2 chest"));
    EXPECT_EQ(booked(), before + 16'000);
    EXPECT_TRUE(StepWhileWaiting([&] { return coins() == booked(); })) << "the platform tells the player";

    // Loads the address of the paid page once more. Its code has been used, so the request fails,
    // and the balance checked after the refusals shows that nothing was booked for it.
    Run("page = [[" + std::get<std::string>(AwaitBankPage()[0]) + "]]");
    EXPECT_THAT(HeardAfter(R"(Tavrin.GetRscMgr():LoadHttpRequest({
                                m_type = 0, m_url = page, m_postBody = '', m_loadAmount = 1, m_priority = 1,
                                m_netBlockTimeout = 10000,
                                m_callback = function(ok) Hear('GET', ok) end}))"),
                ElementsAre("GET false"));

    const std::string refer = GetSettingTag(SettingXML::TAG_ANDROID_BUY_PRODUCT_REFER);
    const std::string page = GetSettingTag(SettingXML::TAG_ANDROID_BUY_PRODUCT);
    // Each entry spoils one field of the page's address: the code, the prize, the amount or the
    // currency. An amount of 150 would read 0150.0 instead of 150.00, the same number in another
    // spelling, and is refused too. Were a pattern absent from the setting, the replacement would
    // change nothing, and the purchase would succeed and fail the test.
    const struct {
        std::string tag, value;
    } refusals[] = {
        {SettingXML::TAG_ANDROID_BUY_PRODUCT, boost::replace_first_copy(page, "lc=%s", "lc=02%s")},
        {SettingXML::TAG_ANDROID_BUY_PRODUCT_REFER, boost::replace_first_copy(refer, "prize=%s", "prize=gold%s")},
        {SettingXML::TAG_ANDROID_BUY_PRODUCT_REFER, boost::replace_first_copy(refer, "amount=%.2f", "amount=0%.1f")},
        {SettingXML::TAG_ANDROID_BUY_PRODUCT_REFER, boost::replace_first_copy(refer, "currency=%s", "currency=US%s")},
    };
    for (const auto& [tag, value] : refusals) {
        SetSetting(tag, value);
        EXPECT_THAT(HeardAfter("store:BuyProductWithIndex(1, '')"), ElementsAre(kPurchaseFailed)) << value;
        // Either setting may have been changed, so both are put back before the next entry.
        SetSetting(SettingXML::TAG_ANDROID_BUY_PRODUCT, page);
        SetSetting(SettingXML::TAG_ANDROID_BUY_PRODUCT_REFER, refer);
    }
    EXPECT_EQ(booked(), before + 16'000);
    // The order is "bank-2" although four refused purchases came between, so a refusal uses up no
    // order number.
    EXPECT_THAT(
        HeardAfter("store:BuyProductWithIndex(1, '')", 2),
        ElementsAre(R"(OnPuchaseTransationInfo GooglePlay {"order":"bank-2","prize":"coins-3000","coins":3000})",
                    "OnPurchaseResult true 1 pouch"))
        << "each purchase asks for a login code of its own, which pays once";
    EXPECT_EQ(booked(), before + 16'000 + 3'000);

    // One coin too many: adding the pack's 16000 to the maximum less 15999 gives the maximum plus
    // 1.
    const int nearlyFull = static_cast<int>(desktop::Accounts::kMaxBalance) - 15'999;
    Platform().base.AddMoney(desktop::PlatformServers::kPlayer, Brel2::CurrencyType::Coin, nearlyFull - booked());
    EXPECT_THAT(HeardAfter("store:BuyProductWithIndex(2, '')"), ElementsAre(kPurchaseFailed));
    EXPECT_EQ(booked(), nearlyFull) << "a balance that cannot hold the pack is left as it was";
}

TEST_F(DepositTest, AfterAPageThatDidNotOpenTheNextPurchaseOpensAndClosingItIsAFailure) {
    LetBankPageOpen(false);
    ListProducts();
    // A page that does not open is told to Lua as a failed product list, not as a failed purchase.
    EXPECT_THAT(HeardAfter("store:BuyProductWithIndex(1, '')"), ElementsAre(kListFailed));

    LetBankPageOpen(true);
    for (const char* tag : {SettingXML::TAG_ANDROID_BUY_PRODUCT, SettingXML::TAG_ANDROID_BUY_PRODUCT_REFER}) {
        const std::string kept = GetSettingTag(tag);
        SetSetting(tag, "");
        // The list has an address setting of its own, so it still arrives while one of the bank
        // settings is empty.
        ListProducts();
        EXPECT_THAT(HeardAfter("store:BuyProductWithIndex(1, '')"), ElementsAre(kListFailed)) << tag;
        SetSetting(tag, kept);
    }
    // The one call is the page that was refused at the start; with an empty setting the purchase
    // ends before it reaches Java.
    EXPECT_THAT(Java().CallsTo("Purchase"), SizeIs(1));

    ListProducts();
    Run("store:BuyProductWithIndex(1, '')");
    // The refused page was the first call, so this one is the second.
    std::ignore = AwaitBankPage(2);
    // With no response before it, closing the page counts as a failed purchase.
    std::jthread(&PurchaseAdapter::WebViewClosed).join();
    EXPECT_THAT(Heard(), ElementsAre(kPurchaseFailed));
}

TEST_F(DepositTest, APurchaseThatCannotBeginFails) {
    LetBankPageOpen(true);
    ListProducts();
    Run("store:BuyProductWithIndex(1, '')");
    std::ignore = AwaitBankPage();
    // After the list is requested again, the second purchase fails through the callback, where
    // without that it would just return false.
    ListProducts();
    EXPECT_THAT(HeardAfter("store:BuyProductWithIndex(2, '')"), ElementsAre(kPurchaseFailed));

    // A Java method that cannot be found has to end in the same callback as a refused purchase.
    Java().Remove("PurchaseByGooglePlay");
    EXPECT_THAT(HeardAfter("store:BuyProductV2('N', 'a', 'b')"), ElementsAre(kPurchaseFailed));

    Platform().base.LogOutAll();
    // The purchase must meet a connection known to be gone, or it could still send its query.
    ASSERT_TRUE(StepWhileWaiting([] { return !Net().IsConnected(); }));
    EXPECT_THAT(HeardAfter("store:BuyProductWithIndex(2, '')"), ElementsAre(kPurchaseFailed));
}

// The base server gives no purchase code: it answers with none, the connection is replaced while the purchase waits,
// or it never answers on a connection that stays open. Each way the purchase ends as failed, with its cause, at once or
// at the reply limit, and the next one buys. (The late answer serves that one.)
TEST_F(DepositTest, APurchaseWithoutACodeFailsWithItsCauseAndTheNextOneBuys) {
    constexpr std::chrono::seconds kLimit{60};
    // The setting takes milliseconds as text, hence the 60000 in the expected error lines.
    morva::Settings::set(kReplyLimitSetting, std::to_string(std::chrono::milliseconds(kLimit).count()));
    const auto queries = [&] { return Platform().base.Received<Brel2::Protocol::QueryLoginCode>().size(); };
    const std::string noCode = "cannot buy pouch: the base server gave no purchase code";
    // Optional, so that the failure can begin and end inside the table's functions.
    std::optional<test::FailingReads> unreadableKey;
    // `held` is captured by value, because the returned function runs after this call's parameter
    // is gone.
    const auto holdAnswers = [&](bool held) { return [&, held] { Platform().base.HoldAnswers(held); }; };
    // The cause shows in the error lines. On a replaced connection the purchase's own limit runs
    // out; on one that stays open the query's limit does, and the purchase then reports that it
    // got no code.
    const struct {
        const char* what;
        std::function<void()> fail;       // before the purchase
        std::function<void()> meanwhile;  // once its query has come
        std::chrono::seconds wait;        // then, before it fails
        std::vector<std::string> lines;
        std::function<void()> mend;
    } cases[] = {
        {"answered with none",
         [&] {
             // The key is dropped from memory first, so that it has to be read from the file whose
             // reads now fail.
             desktop::ForgetCodeKeyForTests();
             unreadableKey.emplace(WritableFolder().Path("install.key"));
         },
         [] {},
         std::chrono::seconds(0),
         {noCode},
         [&] { unreadableKey.reset(); }},
        {"its connection replaced",
         holdAnswers(true),
         [&] {
             // Logging in another way replaces the connection while the purchase still waits for
             // the answer to its query.
             lua::Globals().Set("code", desktop::Accounts::LoginCode(desktop::PlatformServers::kMobileUser));
             EXPECT_THAT(HeardAfter("net:StartMobileLogin(code, '0912', 'pin')"), ElementsAre("OnConnected"));
         },
         kLimit,
         {"cannot buy pouch: no purchase code came within 60000 ms"},
         holdAnswers(false)},
        {"never answered",
         holdAnswers(true),
         [] {},
         kLimit,
         {"cannot get a login code: the base server did not answer within 60000 ms", noCode},
         holdAnswers(false)},
    };
    ListProducts();
    for (const auto& [what, fail, meanwhile, wait, lines, mend] : cases) {
        SCOPED_TRACE(what);
        fail();
        // Queries and pages add up over the cases, so each case compares with the counts taken
        // before its purchase.
        const std::size_t asked = queries();
        const std::size_t pages = Java().CallsTo("Purchase").size();
        // Some cases share a line, which must not be found left over from an earlier one.
        morva::forgetRecentErrorLines();
        EXPECT_EQ(Show("store:BuyProductWithIndex(1, '')"), "true");
        // The query has to reach the server before the connection is replaced or the clock is
        // moved.
        ASSERT_TRUE(StepWhileWaiting([&] { return queries() > asked; }));
        meanwhile();
        if (wait.count() != 0) {
            // Half the limit, 30 s, must change nothing: no line is heard and another purchase is
            // refused. The second half brings the failure.
            morva::Clock::advance(wait / 2);
            EXPECT_THAT(Heard(0), IsEmpty());
            EXPECT_EQ(Show("store:BuyProductWithIndex(1, '')"), "false") << "the purchase is under way";
            morva::Clock::advance(wait / 2);
        }
        EXPECT_THAT(Heard(), ElementsAre(kPurchaseFailed));
        for (const std::string& line : lines) {
            EXPECT_THAT(morva::recentErrorLines(), Contains(line));
        }
        EXPECT_THAT(Java().CallsTo("Purchase"), SizeIs(pages)) << "a page opened";
        // Answers and file reads work again from here, and the next purchase shows that the failed
        // one left nothing blocking.
        mend();
        EXPECT_THAT(
            HeardAfter("store:BuyProductWithIndex(1, '')", 2),
            ElementsAre(testing::StartsWith("OnPuchaseTransationInfo GooglePlay"), "OnPurchaseResult true 1 pouch"));
    }
    desktop::ForgetCodeKeyForTests();
}

TEST_F(DepositTest, TheStoreBillingSellsAndConsumes) {
    const std::string receipt = R"(OnPuchaseTransationInfo GooglePlay {"productId":"sku","payload":"order"})";
    EXPECT_THAT(HeardAfter("store:BuyProductV2('N', 'sku', 'order')", 2),
                ElementsAre(receipt, "OnPurchaseResult true 0 N"));
    // An item that was bought but not consumed cannot be bought again; the first of the two lines
    // is left open.
    EXPECT_THAT(HeardAfter("store:BuyProductV2('N', 'sku', 'again')", 2), ElementsAre(testing::_, kPurchaseFailed));
    // Reports the receipt of the first purchase, with its payload "order". The name is empty, as
    // no purchase is under way to supply it.
    EXPECT_THAT(HeardAfter("store:CheckPurchase()", 2), ElementsAre(receipt, "OnPurchaseResult true 0 "));
    EXPECT_EQ(Show("store:GetHasConsumeItem()"), "true");
    Run("store:ConsumeItem('sku')");
    EXPECT_EQ(Show("store:GetHasConsumeItem()"), "false");
}

TEST_F(DepositTest, ACallbackMayAskAgainOrClearItself) {
    // Both functions call back into the store from within its own callback, and the second removes
    // the listener that is being called. The line is heard after the clearing, which shows that
    // the running function finishes.
    Run(R"(function listener:OnPurchaseResult() store:RequestProductList() end
           function listener:OnProductList(ok) store:ClearCallback(); Hear('listed', ok) end)");
    PurchaseAdapter::WebViewClosed();
    EXPECT_THAT(Heard(), ElementsAre("listed true"));
    // The callback is cleared by now, so this result reaches no one.
    PurchaseAdapter::PurchaseResponse(true, "", "");
    EXPECT_THAT(Heard(0), IsEmpty());
}

TEST_F(DepositTest, RepliesAfterTheStopAreDropped) {
    ListProducts();
    // Holds back the answer to the purchase's query, so that the component stops while it is
    // pending.
    Platform().base.HoldAnswers(true);
    Run("store:BuyProductWithIndex(1, '')");
    StopComponents({DepositComp::kId});

    bool isAnswered = false;
    // Joins the query already sent. Once this function has been called, the late answer has
    // arrived, and the checks for no page and no line mean something; without the wait they could
    // pass too early.
    Net().JoinLcEncodeQuery([&](const std::string&) { isAnswered = true; });
    Platform().base.HoldAnswers(false);
    PurchaseAdapter::PurchaseResponse(true, "", "");
    ASSERT_TRUE(StepWhileWaiting([&] { return isAnswered; }));
    EXPECT_THAT(Java().CallsTo("Purchase"), IsEmpty());
    EXPECT_THAT(Heard(0), IsEmpty());
    // After the stop Lua gets nil for the component, and a call through the old reference raises
    // an error.
    EXPECT_EQ(Show("Tavrin.GetDepositComp(), (pcall(store.RequestProductList, store))"), "nil false");
}

TEST_F(DepositTest, TheDesktopModelHasFixedPathsAndSellsOnlyTheUsualAmounts) {
    // The model gets a plain pointer to this object, which is declared before the model and so
    // outlives it. Either error callback fails the test.
    struct Owner final : DepositModelWin32Callback {
        void OnProductSuccessCallback(const Brel2::PrizeKind&) override {}
        void OnProductErrorCallback(const Brel2::PrizeKind&) override { ADD_FAILURE(); }
        void OnPurchaseErrorCallback(const Brel2::PrizeKind&) override { ADD_FAILURE(); }
    } callback;
    const std::string path = "/common/receive/Product/GetProducts.aspx";
    morva::Settings::set("store.live.webHost", Http().Url("/"));
    // Four products, of which the two with an amount of 30 are kept; 31 and a missing amount are
    // dropped. The PRIZE_ID is not taken over, so prizeId stays empty.
    Http().Answer(path, {.body = "<a><Product><ShortName>3000金幣</ShortName><Amount>30</Amount><Point>7</Point>"
                                 "<PRIZE_ID>p</PRIZE_ID></Product>"
                                 "<Product><ShortName>鑽石</ShortName><Amount>30</Amount></Product>"
                                 "<Product><Amount>31</Amount></Product><Product/></a>"});
    const auto model = std::make_shared<DepositModelWin32>(Net().GetUserClient(), &callback);
    model->RequestProductList(9);
    DrainHttpQueue();
    EXPECT_EQ(Http().RequestsTo(path).at(0).target,
              path +
                  "?q_nGameServerGroupNo=10&q_nPlatformNo=0&q_nTransOptionNo=41&q_nVIPLevel=4"
                  "&q_strAppID=com.halvo.pelmora&q_strGroupID=QUORIN_GOLD&q_nMemberNo=1001");
    std::vector<Brel2::ProductInfo> products;
    // The list is asked for under the same prize kind, 9, that it was requested with.
    ASSERT_TRUE(model->GetProductList(9, products));
    ASSERT_THAT(products, SizeIs(2));
    EXPECT_EQ(products[0].prizeId, "");

    LetBankPageOpen(true);
    // Here the extra text goes right after the host inside the encoded address, not at the end of
    // the whole address as in the component.
    ASSERT_TRUE(model->BuyProduct(products[0], "-extra"));
    const std::vector<java::Value> page = AwaitBankPage();
    // The inner address is encoded down to its "?", "=" and "&", so that its query remains part of
    // the single `re` parameter. The 30.000000 and the 7 are the amount and points of the first
    // product.
    EXPECT_EQ(std::get<std::string>(page[0]),
              "https://member.pelmora.invalid/common/al.aspx?lc=" + PurchaseCodeOf(page) +
                  "&re=https%3a%2f%2fwww.pelmora.invalid-extra%2fGames%2fQuorin%2fInGame%2fBank%2fChoiceChannel.aspx"
                  "%3fq_strAppID%3dcom.halvo.pelmora%26q_nGameServerGroupNo%3d10%26q_nTransOptionNo%3d41"
                  "%26q_strCurrencyID%3dTWD%26q_strGroupId%3dQUORIN_GOLD%26q_dAmount%3d30.000000%26q_nPoint%3d7");
    EXPECT_TRUE(model->WebViewClosed());
}

}  // namespace
}  // namespace Tavrin
