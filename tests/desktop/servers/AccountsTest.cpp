#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "desktop/servers/platform/Accounts.h"
#include "platform/json/Json.h"
#include "tests/support/EngineTest.h"
#include "tests/support/Wait.h"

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

TEST_F(AccountsTest, AStoreThatIsReadWholeAndIsNoneIsSetAsideAndTheStoreStartsAnew) {
    const std::vector<std::string> spoiled = {
        "",
        "{\"version\":1,\"accounts\":[",
        R"({"version":2,"accounts":[]})",
        R"({"version":1})",
    };
    for (const std::string& text : spoiled) {
        SCOPED_TRACE(text);
        std::filesystem::remove(Store());
        std::filesystem::remove(Store() + ".damaged");
        WritableFolder().Write(kStore, text);

        testing::internal::CaptureStderr();
        Accounts accounts(Store());
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_THAT(errors, HasSubstr("cannot read " + Store() + ": it is no store of accounts"));
        EXPECT_THAT(errors, HasSubstr("set aside as " + Store() + ".damaged"));
        EXPECT_EQ(WritableFolder().Read(std::string(kStore) + ".damaged"), text);
        EXPECT_FALSE(accounts.Find("ann"));

        ASSERT_TRUE(accounts.Add("ann", {}, L"Ann"));
        EXPECT_EQ(Coins(Accounts(Store()), "ann"), Accounts::kStartingCoins);
        EXPECT_EQ(WritableFolder().Read(std::string(kStore) + ".damaged"), text) << "the old store is left alone";
    }
}

TEST_F(AccountsTest, AStoreThatIsNoFileIsKeptAsideToo) {
    WritableFolder().Write(std::string(kStore) + "/inside", "kept");
    testing::internal::CaptureStderr();
    Accounts accounts(Store());
    EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("cannot read " + Store() + ": it is no store"));
    EXPECT_EQ(WritableFolder().Read(std::string(kStore) + ".damaged/inside"), "kept");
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

TEST_F(AccountsTest, AnEntryThatCannotBeReadIsKeptAsideByItselfAndTheOthersLoad) {
    const std::string coins = R"("currencies":[{"type":1,"code":"00020001","balance":5}])";
    const std::vector<std::string> spoiled = {
        R"({"id":1002,)" + coins + "}",
        R"({"name":"bob","id":1002})",
        R"({"name":"bob","id":1002,"currencies":[]})",
        R"({"name":"bob","id":1002,"currencies":[{"type":1,"code":"00020001"}]})",
        R"({"name":"bob","id":1002,"currencies":[{"type":1,"code":"00020001","balance":-5}]})",
        "{\"name\":\"bob\",\"id\":1002,\"nickname\":\"B\xFF\"," + coins + "}",
        R"({"name":"ann","id":1002,)" + coins + "}",
        R"({"name":"bob","id":1001,)" + coins + "}",
        R"({"name":"bob","id":1002,"loginCodes":"-1",)" + coins + "}",
        R"({"name":"bob","id":1002,"paid":{"code":"0","receipt":"{}"},)" + coins + "}",
        R"({"name":"bob","id":1002,"paid":{"code":"0","target":"/bank","receipt":7},)" + coins + "}",
        R"({"name":"bob","id":1002,"loginCodes":"1","paid":{"code":"2","target":"/bank","receipt":"{}"},)" + coins +
            "}",
    };
    for (const std::string& entry : spoiled) {
        SCOPED_TRACE(entry);
        WritableFolder().Write(kStore,
                               R"({"version":1,"accounts":[{"name":"ann","id":1001,)" + coins + "}," + entry + "]}");
        testing::internal::CaptureStderr();
        Accounts accounts(Store());
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_THAT(errors, HasSubstr("cannot read entry 2 of the accounts in " + Store()));
        EXPECT_THAT(errors, testing::Not(HasSubstr(".cpp"))) << "the cause is the entry's";
        EXPECT_EQ(Coins(accounts, "ann"), 5);
        EXPECT_FALSE(accounts.Find("bob"));

        ASSERT_TRUE(accounts.Add("cyd", {}, L"Cyd"));
        EXPECT_FALSE(accounts.Add(json::TextOr(*json::Parse(entry), "name", "cyd"), {}, L"Bob"))
            << "an entry kept aside keeps its name";
        const std::int64_t asideId = json::Int64Or(*json::Parse(entry), "id", 0);
        EXPECT_EQ(accounts.Find("cyd")->profile.accountId, std::max<std::int64_t>(asideId, 1001) + 1)
            << "an entry kept aside keeps its id";
        const auto stored = json::Parse(WritableFolder().Read(kStore));
        ASSERT_TRUE(stored);
        EXPECT_EQ(json::Write(json::Element(json::Member(*stored, Accounts::kUnreadable), 0)),
                  json::Write(*json::Parse(entry)));
        testing::internal::CaptureStderr();
        EXPECT_EQ(Coins(Accounts(Store()), "ann"), 5);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "what is kept aside stays there, said once";
    }
}

TEST_F(AccountsTest, APasswordThatCannotBeOpenedKeepsItsAccountAndIsNeverDropped) {
    const std::string key = WritableFolder().Path("install.key");
    {
        Accounts accounts(Store());
        ASSERT_TRUE(accounts.Add("ann", "open-sesame", L"Ann"));
        ASSERT_TRUE(accounts.AddMoney("ann", Brel2::CurrencyType::Coin, 700));
    }
    const std::string sealed = WritableFolder().Read(kStore);
    std::filesystem::rename(key, key + ".away");
    for (const bool isKeyReplaced : {false, true}) {
        SCOPED_TRACE(isKeyReplaced ? "another key" : "no key");
        if (isKeyReplaced) {
            WritableFolder().Write("install.key", std::string(32, 'k'));
        }
        testing::internal::CaptureStderr();
        Accounts accounts(Store());
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_THAT(errors, HasSubstr("the password of account ann cannot be opened: the key " + key));
        EXPECT_THAT(errors, HasSubstr("signs in with its login code"));
        EXPECT_EQ(Coins(accounts, "ann"), Accounts::kStartingCoins + 700);
        EXPECT_EQ(accounts.Find("ann")->password, "");
        ASSERT_TRUE(accounts.Add(isKeyReplaced ? "bob" : "bea", {}, L"Bob"));
        EXPECT_THAT(WritableFolder().Read(kStore),
                    HasSubstr(json::Write(
                        json::Member(json::Element(json::Member(*json::Parse(sealed), "accounts"), 0), "password"))));
    }
    std::filesystem::remove(key);
    std::filesystem::create_directory(key);
    EXPECT_THROW(Accounts(Store()).Add("cyd", "secret", L"Cyd"), StoreError) << "no password is stored without one";
    std::filesystem::remove(key);
    std::filesystem::rename(key + ".away", key);
    Accounts mended(Store());
    EXPECT_EQ(mended.Find("ann")->password, "open-sesame");
    EXPECT_FALSE(mended.Find("cyd"));
}

// Fails every write of more than a few bytes, as a full disk or an immutable folder does, while it lives.
class FailedWrites {
public:
    FailedWrites() {
        ::getrlimit(RLIMIT_FSIZE, &m_limit);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit tiny{kBytes, m_limit.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &tiny);
    }
    ~FailedWrites() {
        ::setrlimit(RLIMIT_FSIZE, &m_limit);
        std::signal(SIGXFSZ, m_handler);
    }
    FailedWrites(const FailedWrites&) = delete;
    FailedWrites& operator=(const FailedWrites&) = delete;

private:
    // More than an error line, less than a store.
    static constexpr rlim_t kBytes = 200;
    rlimit m_limit{};
    void (*m_handler)(int) = nullptr;
};

TEST_F(AccountsTest, AChangeThatCannotBeStoredIsNotTaken) {
    Accounts accounts(Store());
    ASSERT_TRUE(accounts.Add("ann", {}, L"Ann"));
    const std::optional<CoinHold> held = accounts.HoldCoins("ann");
    ASSERT_TRUE(held);
    const std::string stored = WritableFolder().Read(kStore);
    {
        testing::internal::CaptureStderr();
        const FailedWrites failing;
        EXPECT_THROW(accounts.AddMoney("ann", Brel2::CurrencyType::Coin, 3'000), StoreError);
        EXPECT_THAT(testing::internal::GetCapturedStderr(),
                    HasSubstr("cannot store the change to account ann: cannot write the store " + Store() +
                              ": File too large"));
        EXPECT_THROW(accounts.Add("bob", {}, L"Bob"), StoreError);
        EXPECT_THROW(accounts.HoldCoins("ann"), StoreError);
        EXPECT_THROW(accounts.Release("ann", held->id, held->coins, 0), StoreError);
    }
    EXPECT_EQ(Coins(accounts, "ann"), Accounts::kStartingCoins);
    EXPECT_EQ(accounts.Find("ann")->holds.size(), 1U) << "a settle that cannot be stored keeps its hold";
    EXPECT_FALSE(accounts.Find("bob"));
    EXPECT_EQ(WritableFolder().Read(kStore), stored);
    EXPECT_EQ(WritableFolder().Listing(), "accounts.json.lock=\naccounts.json=" + stored + "\n")
        << "no temporary is left";
    EXPECT_TRUE(accounts.AddMoney("ann", Brel2::CurrencyType::Coin, 3'000));
    EXPECT_EQ(accounts.Release("ann", held->id, held->coins, 0), "");
    EXPECT_EQ(Coins(Accounts(Store()), "ann"), 3'000);
}

// Any local user who could open the lock could hold every sign-in up.
TEST_F(AccountsTest, TheStoreItsLockAndItsTemporariesAreTheOwnersAloneThroughItsLink) {
    WritableFolder().Write("real/accounts.json", R"({"version":1,"accounts":[]})");
    std::filesystem::create_symlink(WritableFolder().Path("real/accounts.json"), Store());
    std::filesystem::permissions(WritableFolder().Path("real/accounts.json"), std::filesystem::perms(0644));
    WritableFolder().Write("accounts.json.lock", "");
    std::filesystem::permissions(Store() + ".lock", std::filesystem::perms(0644));
    WritableFolder().Write("real/accounts.json.new-Ab12Cd", "half a store, of an earlier version");
    WritableFolder().Write("real/accounts.json.tmp-Ef34Gh", "half a store");
    testing::internal::CaptureStderr();
    Accounts accounts(Store());
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_THAT(errors, HasSubstr("removed " + WritableFolder().Path("real/accounts.json.new-Ab12Cd")));
    EXPECT_THAT(errors, HasSubstr("removed " + WritableFolder().Path("real/accounts.json.tmp-Ef34Gh")));
    EXPECT_EQ(std::filesystem::status(Store() + ".lock").permissions(), std::filesystem::perms(0600));
    StoreFile::SetFaultForTests([&](StoreFile::Step step) {
        if (step == StoreFile::Step::Rename) {
            for (const auto& entry : std::filesystem::directory_iterator(WritableFolder().Path("real"))) {
                if (entry.path().string().find(".tmp-") != std::string::npos) {
                    EXPECT_EQ(entry.status().permissions(), std::filesystem::perms(0600)) << entry.path();
                }
            }
        }
        return 0;
    });
    ASSERT_TRUE(accounts.Add("ann", {}, L"Ann"));
    StoreFile::SetFaultForTests({});
    EXPECT_TRUE(std::filesystem::is_symlink(Store()));
    EXPECT_EQ(std::filesystem::status(Store()).permissions(), std::filesystem::perms(0600));
    EXPECT_TRUE(Accounts(WritableFolder().Path("real/accounts.json")).Find("ann"));
    EXPECT_FALSE(WritableFolder().Has("real/accounts.json.new-Ab12Cd"));
}

TEST_F(AccountsTest, ALockThatCannotBeTakenRefusesTheChange) {
    Accounts accounts(Store());
    std::filesystem::remove(Store() + ".lock");
    std::filesystem::create_directory(Store() + ".lock");
    testing::internal::CaptureStderr();
    EXPECT_THROW(accounts.Add("ann", {}, L"Ann"), StoreError);
    EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("cannot lock the store with " + Store() + ".lock"));
    EXPECT_FALSE(accounts.Find("ann"));
}

// Whether this process waits for a lock of a file, as /proc/locks tells.
bool IsWaitingForALock() {
    std::ifstream locks("/proc/locks");
    const std::string waiting = "-> FLOCK  ADVISORY  WRITE " + std::to_string(::getpid()) + " ";
    for (std::string line; std::getline(locks, line);) {
        if (line.find(waiting) != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST_F(AccountsTest, AChangeWaitsForTheLockThatAnotherProcessHoldsAndSaysSo) {
    Accounts accounts(Store(), std::chrono::milliseconds(0));
    ASSERT_TRUE(accounts.Add("ann", {}, L"Ann"));
    int held[2] = {};
    int release[2] = {};
    ASSERT_EQ(::pipe(held), 0);
    ASSERT_EQ(::pipe(release), 0);
    const std::string lockFile = Store() + ".lock";
    const pid_t holder = ::fork();
    if (holder == 0) {
        // Only calls that are safe in the child of a process with threads.
        const int lock = ::open(lockFile.c_str(), O_RDWR);
        char byte = ::flock(lock, LOCK_EX) == 0 ? 'y' : 'n';
        (void)!::write(held[1], &byte, 1);
        (void)!::read(release[0], &byte, 1);
        ::_exit(0);
    }
    char answer = 0;
    ASSERT_EQ(::read(held[0], &answer, 1), 1);
    ASSERT_EQ(answer, 'y');

    testing::internal::CaptureStderr();
    std::atomic<bool> isDone = false;
    std::thread change([&] {
        AddCoins(accounts, "ann", 20);
        isDone = true;
    });
    const bool isWaiting = test::WaitUntil(IsWaitingForALock);
    EXPECT_FALSE(isDone);
    (void)!::write(release[1], "x", 1);
    change.join();
    ::waitpid(holder, nullptr, 0);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(isWaiting);
    EXPECT_THAT(errors, HasSubstr("waiting for the lock " + lockFile + ", which another program holds"));
    EXPECT_EQ(Coins(Accounts(Store()), "ann"), Accounts::kStartingCoins + 20);
    for (const int end : {held[0], held[1], release[0], release[1]}) {
        ::close(end);
    }
}

TEST_F(AccountsTest, AHoldOfAProcessThatEndedComesBackAtTheNextStart) {
    Accounts accounts(Store());
    ASSERT_TRUE(accounts.Add("ann", {}, L"Ann"));
    ASSERT_TRUE(accounts.Add("bob", {}, L"Bob"));
    const std::optional<CoinHold> ours = accounts.HoldCoins("bob");
    ASSERT_TRUE(ours);
    const pid_t player = ::fork();
    if (player == 0) {
        Accounts(Store()).HoldCoins("ann");
        ::raise(SIGKILL);
    }
    // Ended, but not yet waited for.
    siginfo_t ending{};
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(player), &ending, WEXITED | WNOWAIT), 0);
    ASSERT_EQ(ending.si_code, CLD_KILLED);
    EXPECT_EQ(accounts.HoldMore("ann", 1), 0);
    EXPECT_EQ(accounts.Find("ann")->holds.size(), 1U) << "held by the process that ended";

    testing::internal::CaptureStderr();
    Accounts restarted(Store());
    ::waitpid(player, nullptr, 0);
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                HasSubstr("gave account ann back the 50000 coins that a seat of process " + std::to_string(player)));
    EXPECT_EQ(restarted.Find("ann")->holds.size(), 0U);
    EXPECT_EQ(restarted.HoldCoins("ann")->coins, Accounts::kStartingCoins) << "what is left is all again";
    EXPECT_EQ(restarted.Find("bob")->holds.size(), 1U) << "this process still holds its own";
    EXPECT_EQ(restarted.HoldCoins("bob")->coins, 0);
    EXPECT_EQ(restarted.Release("bob", ours->id, ours->coins, 12'345), "");
    EXPECT_EQ(Coins(Accounts(Store()), "bob"), 12'345);
}

TEST_F(AccountsTest, OneBalanceLimitRefusesAllThatWouldPassIt) {
    Accounts accounts(Store());
    ASSERT_TRUE(accounts.Add("ann", {}, L"Ann"));
    const std::optional<CoinHold> held = accounts.HoldCoins("ann");
    ASSERT_TRUE(held);
    const std::int64_t room = Accounts::kMaxBalance - Accounts::kStartingCoins;
    EXPECT_FALSE(accounts.AddMoney("ann", Brel2::CurrencyType::Coin, room + 1)) << "the hold counts";
    EXPECT_FALSE(accounts.AddMoney("ann", Brel2::CurrencyType::Coin, -1)) << "the hold is not to spend";
    ASSERT_TRUE(accounts.AddMoney("ann", Brel2::CurrencyType::Coin, room));
    EXPECT_THAT(accounts.Release("ann", held->id, held->coins, held->coins + 1), HasSubstr("2147483647"));
    EXPECT_EQ(accounts.Find("ann")->holds.size(), 1U) << "a refused settle keeps its hold";
    EXPECT_EQ(accounts.Release("ann", held->id, held->coins, 0), "");
    EXPECT_EQ(Coins(accounts, "ann"), room);
}

}  // namespace
}  // namespace desktop
