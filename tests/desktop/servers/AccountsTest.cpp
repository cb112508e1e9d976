#include <filesystem>
#include <vector>

#include <gmock/gmock.h>

#include "desktop/servers/platform/Accounts.h"
#include "tests/support/EngineTest.h"

namespace desktop {
namespace {

using testing::HasSubstr;

constexpr char kStore[] = "accounts.json";

// The store lives in the writable folder, which also holds the key that seals its passwords.
class AccountsTest : public test::EngineTest {
protected:
    [[nodiscard]] std::string Store() const { return WritableFolder().Path(kStore); }

    static int Coins(const Accounts& accounts, const std::string& name) {
        return accounts.Find(name).value().credit.GetBalance(Brel2::CurrencyType::Coin);
    }

    static void AddCoins(Accounts& accounts, const std::string& name, int amount) {
        accounts.Update(name, [&](Account& account) {
            for (Brel2::Currency& held : account.credit.currencies) {
                held.balance += held.type == Brel2::CurrencyType::Coin ? amount : 0;
            }
        });
    }
};

TEST_F(AccountsTest, EveryChangeOutlivesTheStoreAndPasswordsAreSealed) {
    {
        Accounts accounts(Store());
        ASSERT_TRUE(accounts.Add("ann", "open-sesame", L"幸運魚"));
        ASSERT_TRUE(accounts.Add("bob", {}, L"Bob"));
        AddCoins(accounts, "ann", -1'234);
        accounts.Update("bob", [](Account& account) { account.profile.nickname = L"Robert"; });
    }
    EXPECT_THAT(WritableFolder().Read(kStore), testing::Not(HasSubstr("open-sesame")));

    Accounts reopened(Store());
    const Account ann = reopened.Find("ann").value();
    EXPECT_EQ(ann.password, "open-sesame");
    EXPECT_EQ(ann.profile.nickname, L"幸運魚");
    EXPECT_TRUE(ann.status.verified);
    EXPECT_EQ(Coins(reopened, "ann"), Accounts::kStartingCoins - 1'234);
    EXPECT_EQ(ann.credit.Find("00020002").balance, Accounts::kStartingDiamonds);
    EXPECT_EQ(reopened.Find("bob").value().profile.nickname, L"Robert");
    EXPECT_FALSE(reopened.Find("bob")->status.verified);
    ASSERT_TRUE(reopened.Add("cyd", {}, L"Cyd"));
    EXPECT_EQ(reopened.Find("cyd")->profile.accountId, Accounts::kFirstId + 2) << "ids go on where they stopped";
    EXPECT_EQ(reopened.FindById(Accounts::kFirstId)->name, "ann");
}

TEST_F(AccountsTest, AStoreThatCannotBeReadIsKeptAsideAndTheNextChangeStartsANewOne) {
    const std::string good = R"({"type":1,"code":"00020001","balance":5})";
    const std::vector<std::string> spoiled = {
        "",
        "{\"version\":1,\"accounts\":[",
        R"({"version":2,"accounts":[]})",
        R"({"version":1})",
        R"({"version":1,"accounts":[{"id":1001,"currencies":[]}]})",
        R"({"version":1,"accounts":[{"name":"ann","id":1001}]})",
        R"({"version":1,"accounts":[{"name":"ann","id":1001,"currencies":[{"type":1,"code":"00020001"}]}]})",
        R"({"version":1,"accounts":[{"name":"ann","id":1001,"password":"not sealed","currencies":[]}]})",
        R"({"version":1,"accounts":[{"name":"ann","id":1001,"currencies":[)" + good +
            R"(]},{"name":"ann","id":1002,"currencies":[]}]})",
    };
    for (const std::string& text : spoiled) {
        SCOPED_TRACE(text);
        std::filesystem::remove(Store());
        std::filesystem::remove(Store() + ".unreadable-1");
        WritableFolder().Write(kStore, text);

        testing::internal::CaptureStderr();
        Accounts accounts(Store());
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_THAT(errors, HasSubstr("cannot read the accounts in " + Store()));
        EXPECT_THAT(errors, HasSubstr("kept it as " + Store() + ".unreadable-1"));
        EXPECT_EQ(WritableFolder().Read(std::string(kStore) + ".unreadable-1"), text);
        EXPECT_FALSE(accounts.Find("ann"));

        ASSERT_TRUE(accounts.Add("ann", {}, L"Ann"));
        EXPECT_EQ(Coins(Accounts(Store()), "ann"), Accounts::kStartingCoins);
        EXPECT_EQ(WritableFolder().Read(std::string(kStore) + ".unreadable-1"), text) << "the old store is left alone";
    }
}

TEST_F(AccountsTest, AStoreThatIsNoFileIsKeptAsideToo) {
    WritableFolder().Write(std::string(kStore) + "/inside", "kept");
    testing::internal::CaptureStderr();
    Accounts accounts(Store());
    EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("cannot read the accounts in " + Store()));
    EXPECT_EQ(WritableFolder().Read(std::string(kStore) + ".unreadable-1/inside"), "kept");
    ASSERT_TRUE(accounts.Add("ann", {}, L"Ann"));
    EXPECT_TRUE(Accounts(Store()).Find("ann"));
}

TEST_F(AccountsTest, TwoProgramsOnOneStoreKeepEachOthersChanges) {
    Accounts first(Store());
    Accounts second(Store());
    ASSERT_TRUE(first.Add("ann", {}, L"Ann"));
    ASSERT_TRUE(second.Add("bob", {}, L"Bob"));
    AddCoins(first, "ann", 3'000);
    AddCoins(second, "ann", 20);
    AddCoins(first, "bob", -5);

    const Accounts reopened(Store());
    EXPECT_EQ(Coins(reopened, "ann"), Accounts::kStartingCoins + 3'020);
    EXPECT_EQ(Coins(reopened, "bob"), Accounts::kStartingCoins - 5);
    EXPECT_EQ(reopened.Find("bob")->profile.accountId, Accounts::kFirstId + 1) << "each account has an id of its own";
}

TEST_F(AccountsTest, WatchersHearOfEachChangeOnceItIsStored) {
    Accounts accounts(Store());
    std::vector<std::pair<std::string, int>> heard;
    const std::uint64_t watcher =
        accounts.Watch([&](const std::string& name) { heard.emplace_back(name, Coins(Accounts(Store()), name)); });
    accounts.Add("ann", {}, L"Ann");
    AddCoins(accounts, "ann", 7);
    EXPECT_FALSE(accounts.Update("nobody", [](Account&) {}));
    accounts.Unwatch(watcher);
    AddCoins(accounts, "ann", 7);
    EXPECT_EQ(heard, (std::vector<std::pair<std::string, int>>{{"ann", Accounts::kStartingCoins},
                                                               {"ann", Accounts::kStartingCoins + 7}}));
}

}  // namespace
}  // namespace desktop
