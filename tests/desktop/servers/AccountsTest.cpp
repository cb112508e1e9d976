/*
 * Drives the account store through its file: a test changes accounts through one Accounts object
 * and then often opens another on the same path, so that it sees what was stored and not what
 * memory holds. Forked children play other programs on the same folder, and pipes or paused
 * helpers put their steps in order. Failures come from a hook in StoreFile, from lowered resource
 * limits or from settings. The hook, the limits and the settings act on the whole process, so they
 * must not outlast their use. Causes are read from stderr, whose capture must begin before the
 * store is opened, because opening already reads and reports.
 */
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <ranges>
#include <string_view>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "desktop/servers/platform/Accounts.h"
#include "desktop/servers/platform/PlatformServers.h"
#include "platform/engine/FileLock.h"
#include "platform/engine/Settings.h"
#include "platform/json/Json.h"
#include "tests/support/EngineTest.h"
#include "tests/support/FailingReads.h"
#include "tests/support/PausedUnpack.h"
#include "tests/support/Wait.h"

namespace desktop {
namespace {

using testing::HasSubstr;

// Relative to the writable folder. The files beside the store take its name as their beginning:
// ".lock", ".holds", ".damaged" and ".tmp-".
constexpr char kStore[] = "accounts.json";

// The store lives in the writable folder, which also holds the key that seals its passwords.
class AccountsTest : public test::EngineTest {
protected:
    [[nodiscard]] std::string Store() const { return WritableFolder().Path(kStore); }

    // The balance that Find reports includes coins that a seat holds: with all 50000 held, this
    // still answers 50000. An unknown name throws from value().
    static int Coins(const Accounts& accounts, const std::string& name) {
        return accounts.Find(name).value().credit.GetBalance(Brel2::CurrencyType::Coin);
    }

    // Adds to the balance that Update hands over, so that additions of several programs sum up. A
    // negative amount takes coins away, and an unknown name changes nothing and is not reported
    // here.
    static void AddCoins(Accounts& accounts, const std::string& name, int amount) {
        accounts.Update(name, [&](Account& account) {
            for (Brel2::Currency& held : account.credit.currencies) {
                // Visits all the currencies and adds 0 to those that are not coins, so diamonds
                // keep their balance.
                held.balance += held.type == Brel2::CurrencyType::Coin ? amount : 0;
            }
        });
    }
};

TEST_F(AccountsTest, EveryChangeOutlivesTheStoreAndPasswordsAreSealed) {
    {
        // The inner scope ends this store before the next one opens, so what is found afterwards
        // can come from the file alone.
        Accounts accounts(Store());
        ASSERT_TRUE(accounts.Add("ann", "open-sesame", L"幸運魚"));
        ASSERT_TRUE(accounts.Add("bob", {}, L"Bob"));
        AddCoins(accounts, "ann", -1'234);
        accounts.Update("bob", [](Account& account) { account.profile.nickname = L"Robert"; });
    }
    // The plain password must not appear in the file, although the reopened store gives it back.
    EXPECT_THAT(WritableFolder().Read(kStore), testing::Not(HasSubstr("open-sesame")));

    Accounts reopened(Store());
    const Account ann = reopened.Find("ann").value();
    EXPECT_EQ(ann.password, "open-sesame");
    EXPECT_EQ(ann.profile.nickname, L"幸運魚");
    // Ann was added with a password and is verified; bob, added without one, is not.
    EXPECT_TRUE(ann.status.verified);
    EXPECT_EQ(Coins(reopened, "ann"), Accounts::kStartingCoins - 1'234);
    EXPECT_EQ(ann.credit.Find("00020002").balance, Accounts::kStartingDiamonds);
    EXPECT_EQ(reopened.Find("bob").value().profile.nickname, L"Robert");
    EXPECT_FALSE(reopened.Find("bob")->status.verified);
    ASSERT_TRUE(reopened.Add("cyd", {}, L"Cyd"));
    // Ann and bob took the first two ids, so a store opened from the file must go on with the
    // third.
    EXPECT_EQ(reopened.Find("cyd")->profile.accountId, Accounts::kFirstId + 2) << "ids go on where they stopped";
    EXPECT_EQ(reopened.FindById(Accounts::kFirstId)->name, "ann");
}

TEST_F(AccountsTest, AStoreThatIsReadWholeAndIsNoneIsSetAsideAndTheStoreStartsAnew) {
    // Each text is paired with the start of its cause. The texts get further step by step: an
    // empty file, JSON that is cut short, another version, and an object with no list. An empty
    // file is thus no fresh store but a spoiled one.
    const std::vector<std::pair<std::string, std::string>> spoiled = {
        {"", "it is no JSON: "},
        {"{\"version\":1,\"accounts\":[", "it is no JSON: "},
        {R"({"version":2,"accounts":[]})", "its version is not 1"},
        {R"({"version":1})", "it holds no list of accounts"},
    };
    for (const auto& [text, cause] : spoiled) {
        SCOPED_TRACE(text);
        // Each round starts without either file, so the ".damaged" read below is the one that this
        // round made.
        std::filesystem::remove(Store());
        std::filesystem::remove(Store() + ".damaged");
        WritableFolder().Write(kStore, text);

        testing::internal::CaptureStderr();
        Accounts accounts(Store());
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_THAT(errors, HasSubstr("cannot read " + Store() + ": it is no store of accounts: " + cause));
        EXPECT_THAT(errors, HasSubstr("set aside as " + Store() + ".damaged"));
        EXPECT_EQ(WritableFolder().Read(std::string(kStore) + ".damaged"), text);
        EXPECT_FALSE(accounts.Find("ann"));

        // The change after the bad start must be written to a new file, which the next line opens,
        // and must leave the one set aside untouched.
        ASSERT_TRUE(accounts.Add("ann", {}, L"Ann"));
        EXPECT_EQ(Coins(Accounts(Store()), "ann"), Accounts::kStartingCoins);
        EXPECT_EQ(WritableFolder().Read(std::string(kStore) + ".damaged"), text) << "the old store is left alone";
    }
}

TEST_F(AccountsTest, AStoreThatIsNoFileIsKeptAsideToo) {
    // Writing a file below the store's path makes the path itself a folder. It is set aside whole,
    // with what is in it.
    WritableFolder().Write(std::string(kStore) + "/inside", "kept");
    testing::internal::CaptureStderr();
    Accounts accounts(Store());
    EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("cannot read " + Store() + ": it is no store"));
    EXPECT_EQ(WritableFolder().Read(std::string(kStore) + ".damaged/inside"), "kept");
    ASSERT_TRUE(accounts.Add("ann", {}, L"Ann"));
    EXPECT_TRUE(Accounts(Store()).Find("ann"));
}

TEST_F(AccountsTest, TwoProgramsOnOneStoreKeepEachOthersChanges) {
    // Both open before anything is stored, so each must take up the other's changes before it
    // writes; otherwise its write would drop them. Ann ends at 50000 + 3000 + 20 = 53020.
    Accounts first(Store());
    Accounts second(Store());
    ASSERT_TRUE(first.Add("ann", {}, L"Ann"));
    ASSERT_TRUE(second.Add("bob", {}, L"Bob"));
    AddCoins(first, "ann", 3'000);
    AddCoins(second, "ann", 20);
    // Changes bob through the object that did not add him.
    AddCoins(first, "bob", -5);

    const Accounts reopened(Store());
    EXPECT_EQ(Coins(reopened, "ann"), Accounts::kStartingCoins + 3'020);
    EXPECT_EQ(Coins(reopened, "bob"), Accounts::kStartingCoins - 5);
    EXPECT_EQ(reopened.Find("bob")->profile.accountId, Accounts::kFirstId + 1) << "each account has an id of its own";
}

TEST_F(AccountsTest, WatchersHearOfEachChangeOnceItIsStored) {
    Accounts accounts(Store());
    std::vector<std::pair<std::string, int>> heard;
    // Reads the balance through a newly opened store, so a call made before the write would hear
    // the old amount. Opening takes the store's lock, so the change must have let it go before it
    // calls its watchers.
    const std::uint64_t watcher =
        accounts.Watch([&](const std::string& name) { heard.emplace_back(name, Coins(Accounts(Store()), name)); });
    accounts.Add("ann", {}, L"Ann");
    AddCoins(accounts, "ann", 7);
    // Update answers false for an unknown name, and no watcher is called, as the list at the end
    // shows.
    EXPECT_FALSE(accounts.Update("nobody", [](Account&) {}));
    accounts.Unwatch(watcher);
    // Comes after Unwatch, so it must leave no third entry in the list.
    AddCoins(accounts, "ann", 7);
    EXPECT_EQ(heard, (std::vector<std::pair<std::string, int>>{{"ann", Accounts::kStartingCoins},
                                                               {"ann", Accounts::kStartingCoins + 7}}));
}

TEST_F(AccountsTest, AnEntryThatCannotBeReadIsKeptAsideByItselfAndTheOthersLoad) {
    const std::string coins = R"("currencies":[{"type":1,"code":"00020001","balance":5}])";
    // Each entry breaks one rule: no name, missing or empty currencies, a missing or negative
    // balance, a nickname that is not UTF-8, a name or an id that the first entry has, a negative
    // loginCodes, a paid without its target, a receipt that is no text, a paid code 2 beside
    // loginCodes 1, and a balance written with an exponent.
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
        R"({"name":"bob","id":1002,"currencies":[{"type":1,"code":"00020001","balance":1E3}]})",
    };
    for (const std::string& entry : spoiled) {
        SCOPED_TRACE(entry);
        // The sound account is the first entry and the spoiled one the second, so the "entry 2"
        // expected below counts from 1.
        WritableFolder().Write(kStore,
                               R"({"version":1,"accounts":[{"name":"ann","id":1001,)" + coins + "}," + entry + "]}");
        testing::internal::CaptureStderr();
        Accounts accounts(Store());
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_THAT(errors, HasSubstr("cannot read entry 2 of the accounts in " + Store()));
        // The message must name what is wrong with the entry and must not carry a position in the
        // source.
        EXPECT_THAT(errors, testing::Not(HasSubstr(".cpp"))) << "the cause is the entry's";
        EXPECT_THAT(errors, HasSubstr("to be mended by hand: " + entry)) << "as the store writes it";
        EXPECT_EQ(Coins(accounts, "ann"), 5);
        EXPECT_FALSE(accounts.Find("bob"));

        ASSERT_TRUE(accounts.Add("cyd", {}, L"Cyd"));
        // The entry without a name falls back to "cyd", which was added just before, so this Add
        // must be refused in that case as well.
        EXPECT_FALSE(accounts.Add(json::TextOr(*json::Parse(entry), "name", "cyd"), {}, L"Bob"))
            << "an entry kept aside keeps its name";
        const std::int64_t asideId = json::Int64Or(*json::Parse(entry), "id", 0);
        // New ids go on after the highest one, counting the entry kept aside: 1002 there gives
        // 1003, while the entry that repeats id 1001 gives 1002.
        EXPECT_EQ(accounts.Find("cyd")->profile.accountId, std::max<std::int64_t>(asideId, 1001) + 1)
            << "an entry kept aside keeps its id";
        const auto stored = json::Parse(WritableFolder().Read(kStore));
        ASSERT_TRUE(stored);
        // Both sides pass through the same writer, so this compares content and not spacing.
        EXPECT_EQ(json::Write(json::Element(json::Member(*stored, Accounts::kUnreadable), 0)),
                  json::Write(*json::Parse(entry)));
        testing::internal::CaptureStderr();
        // The Add above has written the entry under its own member, so the next start finds
        // nothing new to report.
        EXPECT_EQ(Coins(Accounts(Store()), "ann"), 5);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "what is kept aside stays there, said once";
    }
}

// What is kept aside moves with each change as it stands, each number as written; a number past a double's range spoils
// its own entry alone, and one kept aside earlier keeps its name.
TEST_F(AccountsTest, AnEntryKeptAsideStaysAsWrittenAndANumberPastADoublesRangeSpoilsItsEntryAlone) {
    const std::string coins = R"("currencies":[{"type":1,"code":"00020001","balance":5}])";
    // Stands under "unreadable" from the beginning. Its numbers would not survive a trip through a
    // double: 1e400 is past the range, and 1e2 would lose its spelling.
    const std::string earlier = R"({"name":"cy","id":1e400,"n":[-0,1e2]})";
    // The first entry fails for its empty currencies and not for its numbers, whose spelling must
    // still be kept, such as the last zero of 0.10. The other two fail for a number past the
    // range, once in a member "x" and once in a balance.
    const struct {
        std::string entry;
        const char* cause;
    } cases[] = {
        {R"({"name":"bob","id":1002,"currencies":[],"n":[12345678901234567890123,-0,1e2,1E+2,0.10]})",
         "has no currencies"},
        {R"({"name":"bob","id":1002,"x":1e400,)" + coins + "}", "it holds a number past a double's range"},
        {R"({"name":"bob","id":1002,"currencies":[{"type":1,"code":"00020001","balance":-1e999}]})",
         "it holds a number past a double's range"},
    };
    for (const auto& [entry, cause] : cases) {
        SCOPED_TRACE(entry);
        WritableFolder().Write(kStore, R"({"version":1,"accounts":[{"name":"ann","id":1001,)" + coins + "}," + entry +
                                           R"(],"unreadable":[)" + earlier + "]}");
        testing::internal::CaptureStderr();
        Accounts accounts(Store());
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_THAT(errors, HasSubstr("cannot read entry 2 of the accounts in " + Store() + ": "));
        EXPECT_THAT(errors, HasSubstr(std::string(cause) +
                                      "; it is kept under \"unreadable\" there, to be mended by "
                                      "hand: " +
                                      entry));
        EXPECT_EQ(Coins(accounts, "ann"), 5);
        ASSERT_TRUE(accounts.Add("dan", {}, L"Dan"));
        // Compares the raw text: the earlier entry comes first and the new one is appended, both
        // character for character.
        EXPECT_THAT(WritableFolder().Read(kStore), HasSubstr(R"("unreadable":[)" + earlier + "," + entry + "]}"));
        // A bad number in one entry must not condemn the whole file.
        EXPECT_FALSE(std::filesystem::exists(Store() + ".damaged"));
        EXPECT_FALSE(accounts.Add("bob", {}, L"Bob")) << "an entry kept aside keeps its name";
        EXPECT_FALSE(accounts.Add("cy", {}, L"Cy")) << "and so does one kept aside before";
        // Ann has 1001 and the entry just kept aside has 1002, so dan gets 1003. The earlier
        // entry's 1e400 does not raise the count.
        EXPECT_EQ(accounts.Find("dan")->profile.accountId, 1003U) << "and its id";
        EXPECT_EQ(Coins(Accounts(Store()), "dan"), Accounts::kStartingCoins);
    }
}

TEST_F(AccountsTest, APasswordThatCannotBeOpenedKeepsItsAccountAndIsNeverDropped) {
    const std::string key = WritableFolder().Path("install.key");
    {
        Accounts accounts(Store());
        ASSERT_TRUE(accounts.Add("ann", "open-sesame", L"Ann"));
        // A balance other than the starting one shows that the rest of the account survives when
        // its password cannot be opened.
        ASSERT_TRUE(accounts.AddMoney("ann", Brel2::CurrencyType::Coin, 700));
    }
    // Keeps the file as sealed with the first key, for comparison after the later rewrites.
    const std::string sealed = WritableFolder().Read(kStore);
    // Moved away and not deleted, because the end of the test puts this very key back.
    std::filesystem::rename(key, key + ".away");
    // First the key is missing, then another key stands in its place. Neither opens the password,
    // and the account must load in both cases.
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
        // Forces the whole store to be rewritten while ann's password cannot be opened. The names
        // differ because the store carries over from one round to the next. The new account has no
        // password, so it needs no key.
        ASSERT_TRUE(accounts.Add(isKeyReplaced ? "bob" : "bea", {}, L"Bob"));
        // The sealed text from the first file must appear in the rewritten one unchanged. Writing
        // the empty password that Find reports would lose the real one.
        EXPECT_THAT(WritableFolder().Read(kStore),
                    HasSubstr(json::Write(
                        json::Member(json::Element(json::Member(*json::Parse(sealed), "accounts"), 0), "password"))));
    }
    std::filesystem::remove(key);
    // A folder at the key's path leaves no key to use, so adding an account that has a password
    // must throw and store nothing.
    std::filesystem::create_directory(key);
    EXPECT_THROW(Accounts(Store()).Add("cyd", "secret", L"Cyd"), StoreError) << "no password is stored without one";
    std::filesystem::remove(key);
    std::filesystem::rename(key + ".away", key);
    Accounts mended(Store());
    // With the first key back, the sealed text that was carried through both rewrites opens again.
    EXPECT_EQ(mended.Find("ann")->password, "open-sesame");
    EXPECT_FALSE(mended.Find("cyd"));
}

// Fails every write of more than a few bytes, as a full disk or an immutable folder does, while it lives.
class FailedWrites {
public:
    // The limit bounds the size of the files that this process writes. A write past it also raises
    // SIGXFSZ, which would end the process by default, so the signal is ignored first and the
    // write fails with "File too large" instead.
    FailedWrites() {
        ::getrlimit(RLIMIT_FSIZE, &m_limit);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        // Lowers the soft limit and keeps the hard one, so that the destructor may raise it again.
        const rlimit tiny{kBytes, m_limit.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &tiny);
    }
    // The limit goes back before the handler, so that no write can meet the small limit with the
    // default handler in place.
    ~FailedWrites() {
        ::setrlimit(RLIMIT_FSIZE, &m_limit);
        std::signal(SIGXFSZ, m_handler);
    }
    // A copy would restore the limit and the handler a second time, possibly while another object
    // still needs them lowered.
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
    ASSERT_TRUE(accounts.Add("cy", {}, L"Cy"));
    // Taken before the writes begin to fail, so that there is a hold whose release can be refused.
    const std::optional<CoinHold> held = accounts.HoldCoins("ann");
    ASSERT_TRUE(held);
    const std::string stored = WritableFolder().Read(kStore);
    {
        // Google Test captures into a file, which the limit bounds too. The capture ends after one
        // refusal, so the lines of the later ones do not add to it.
        testing::internal::CaptureStderr();
        const FailedWrites failing;
        EXPECT_THROW(accounts.AddMoney("ann", Brel2::CurrencyType::Coin, 3'000), StoreError);
        EXPECT_THAT(testing::internal::GetCapturedStderr(),
                    HasSubstr("cannot store the change to account ann: cannot write the store " + Store() +
                              ": File too large"));
        EXPECT_THROW(accounts.Add("bob", {}, L"Bob"), StoreError);
        // Cy has no hold yet, so this one would need a new lock file under ".holds"; the listing
        // below shows that none stays behind.
        EXPECT_THROW(accounts.HoldCoins("cy"), StoreError);
        EXPECT_THROW(accounts.Release("ann", held->id, held->coins, 0), StoreError);
    }
    EXPECT_EQ(Coins(accounts, "ann"), Accounts::kStartingCoins);
    EXPECT_EQ(accounts.Find("ann")->holds.size(), 1U) << "a settle that cannot be stored keeps its hold";
    EXPECT_FALSE(accounts.Find("bob"));
    EXPECT_EQ(WritableFolder().Read(kStore), stored);
    // Lists the whole folder: the one hold's lock, named by its id, the store's empty lock file,
    // and the store as it was.
    EXPECT_EQ(WritableFolder().Listing(), "accounts.json.holds/\naccounts.json.holds/" + std::to_string(held->id) +
                                              "=\naccounts.json.lock=\naccounts.json=" + stored + "\n")
        << "no temporary is left, nor the lock of a hold that was not stored";
    // The same object works again once the limit is lifted. Ann has 53000, of which 50000 are
    // held; releasing those with 0 leaves 3000.
    EXPECT_TRUE(accounts.AddMoney("ann", Brel2::CurrencyType::Coin, 3'000));
    EXPECT_EQ(accounts.Release("ann", held->id, held->coins, 0), "");
    EXPECT_EQ(Coins(Accounts(Store()), "ann"), 3'000);
}

// Any local user who could open the lock could hold every sign-in up.
TEST_F(AccountsTest, TheStoreItsLockAndItsTemporariesAreTheOwnersAloneThroughItsLink) {
    WritableFolder().Write("real/accounts.json", R"({"version":1,"accounts":[]})");
    // The store's path is a link. Its lock stands beside the link, while its temporaries stand
    // beside the file that the link leads to.
    std::filesystem::create_symlink(WritableFolder().Path("real/accounts.json"), Store());
    std::filesystem::permissions(WritableFolder().Path("real/accounts.json"), std::filesystem::perms(0644));
    WritableFolder().Write("accounts.json.lock", "");
    std::filesystem::permissions(Store() + ".lock", std::filesystem::perms(0644));
    // Leftovers under both kinds of name, ".new-" and ".tmp-", must be removed when the store is
    // opened, each with a line that tells of it.
    WritableFolder().Write("real/accounts.json.new-Ab12Cd", "half a store, of an earlier version");
    WritableFolder().Write("real/accounts.json.tmp-Ef34Gh", "half a store");
    testing::internal::CaptureStderr();
    Accounts accounts(Store());
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_THAT(errors, HasSubstr("removed " + WritableFolder().Path("real/accounts.json.new-Ab12Cd")));
    EXPECT_THAT(errors, HasSubstr("removed " + WritableFolder().Path("real/accounts.json.tmp-Ef34Gh")));
    EXPECT_EQ(std::filesystem::status(Store() + ".lock").permissions(), std::filesystem::perms(0600));
    // The hook serves here as a probe: it answers 0, which is no fault. At the rename step the
    // temporary still has its own name, so its permissions can be read while the change is under
    // way.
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
    // The hook holds references to this test, so it must be gone before the test ends.
    StoreFile::SetFaultForTests({});
    // A rename onto the link would have replaced it with a plain file, so the new store must go to
    // the link's target.
    EXPECT_TRUE(std::filesystem::is_symlink(Store()));
    // status() follows the link, so this is the target's mode, which was 0644 before the change.
    EXPECT_EQ(std::filesystem::status(Store()).permissions(), std::filesystem::perms(0600));
    EXPECT_TRUE(Accounts(WritableFolder().Path("real/accounts.json")).Find("ann"));
    EXPECT_FALSE(WritableFolder().Has("real/accounts.json.new-Ab12Cd"));
}

// Whether the process has the file of that path open, as /proc tells.
bool IsOpenIn(pid_t process, const std::string& path) {
    std::error_code unreadable;
    for (const auto& each :
         std::filesystem::directory_iterator("/proc/" + std::to_string(process) + "/fd", unreadable)) {
        std::error_code unknown;
        if (std::filesystem::read_symlink(each.path(), unknown) == path) {
            return true;
        }
    }
    return false;
}

// One that cannot be opened refuses the change with the cause; a folder, a link or a FIFO in its place is set aside
// with a line, and the change goes on.
TEST_F(AccountsTest, ALockThatCannotBeTakenRefusesTheChangeAndOneThatIsNoFileIsSetAside) {
    Accounts accounts(Store());
    // Fails the step that takes the lock and lets the others pass; the number returned is the
    // errno that the message must explain.
    StoreFile::SetFaultForTests([](StoreFile::Step step) { return step == StoreFile::Step::Lock ? EACCES : 0; });
    testing::internal::CaptureStderr();
    EXPECT_THROW(accounts.Add("ann", {}, L"Ann"), StoreError);
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                HasSubstr("cannot lock the store with " + Store() + ".lock: " + std::strerror(EACCES)));
    StoreFile::SetFaultForTests({});
    // A refused change must not stay in memory either.
    EXPECT_FALSE(accounts.Find("ann"));

    std::filesystem::remove(Store() + ".lock");
    // With a folder in the lock's place there is nothing to lock. It is renamed and the same Add
    // goes through, where the EACCES above refused it.
    std::filesystem::create_directory(Store() + ".lock");
    testing::internal::CaptureStderr();
    EXPECT_TRUE(accounts.Add("ann", {}, L"Ann"));
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                HasSubstr(Store() + ".lock is no regular file, as a lock file must be; it is set aside as " + Store() +
                          ".lock.damaged"));
    EXPECT_TRUE(std::filesystem::is_directory(Store() + ".lock.damaged"));
    EXPECT_TRUE(Accounts(Store()).Find("ann"));
}

// Another program that holds the lock is waited for while it lives, and a wait holds no read up; one that is stopped,
// or that marks nothing, as any process with a flock of the file, is given up on once the wait has passed: the change
// is refused with the cause, and a start goes on without the store.
TEST_F(AccountsTest, AChangeWaitsForALivingHolderOfTheLockAndGivesUpOnAStoppedOne) {
    using Clock = std::chrono::steady_clock;
    // Short, so that giving up takes about a second here, yet long enough to tell a wait that is
    // renewed from one that is not.
    constexpr std::chrono::milliseconds kWait(1'000);
    morva::Settings::set(StoreFile::kLockWaitSetting, std::to_string(kWait.count()));
    Accounts accounts(Store());
    ASSERT_TRUE(accounts.Add("ann", {}, L"Ann"));
    // Runs in the helper process: takes the store's lock, calls back while it holds it, and lets
    // it go when the lock object leaves scope.
    const auto holdTheStore = [&](const std::function<void()>& meanwhile) {
        const StoreFile::Lock lock = StoreFile(Store(), Accounts::kMaxStoreBytes).Hold();
        meanwhile();
        return true;
    };
    {
        // Paused while it holds the lock, but alive, so it goes on marking that it works. The
        // stopped program further down cannot do so.
        test::PausedProgram holder(holdTheStore);
        ASSERT_TRUE(holder.IsPaused());
        const Clock::time_point paused = Clock::now();
        std::atomic<bool> isDone = false;
        // The change blocks for as long as the holder lives, so it needs a thread of its own.
        std::thread change([&] {
            AddCoins(accounts, "ann", 20);
            isDone = true;
        });
        std::atomic<int> readCoins = 0;
        // Starts from 0, which is not ann's balance, so any other value shows that the read has
        // come back.
        std::thread read([&] { readCoins = Coins(accounts, "ann"); });
        EXPECT_TRUE(test::WaitUntil([&] { return readCoins != 0; })) << "a wait for the file holds no read up";
        EXPECT_EQ(readCoins, Accounts::kStartingCoins);
        // Waits past the whole time allowed and one marking interval more. A change that counted
        // from its start, and not from the holder's last mark, would have given up by now.
        ASSERT_TRUE(test::WaitUntil([&] { return Clock::now() - paused > kWait + morva::kLockMarkInterval; }));
        EXPECT_FALSE(isDone);
        // Lets the holder go before the joins; the other way round, the test would wait for a
        // change that cannot go on.
        EXPECT_TRUE(holder.Finish());
        change.join();
        read.join();
        EXPECT_EQ(Coins(Accounts(Store()), "ann"), Accounts::kStartingCoins + 20);
    }

    // The 1000 ms in the text come from kWait, so the two must change together.
    const std::string refusal = "cannot lock the store with " + Store() +
                                ".lock: another program holds it, and did not let it go within 1000 ms of its last "
                                "sign of work";
    {
        test::StoppedProgram holder(holdTheStore);
        ASSERT_TRUE(holder.IsStopped());
        testing::internal::CaptureStderr();
        EXPECT_THROW(AddCoins(accounts, "ann", 20), StoreError);
        // A start that cannot get the lock reports it and goes on, where a change throws.
        const Accounts started(Store());
        EXPECT_THAT(testing::internal::GetCapturedStderr(),
                    testing::AllOf(HasSubstr("cannot store the change to account ann: " + refusal),
                                   HasSubstr("cannot open the accounts: " + refusal)));
        EXPECT_EQ(Coins(accounts, "ann"), Accounts::kStartingCoins + 20);
        // The platform's start waits once, and adds no sample account, which would wait again.
        testing::internal::CaptureStderr();
        const PlatformServers servers(Store());
        const std::string lines = testing::internal::GetCapturedStderr();
        // Compares all that was printed, so a second wait would show as a second line.
        EXPECT_EQ(lines, "cannot open the accounts: " + refusal + "\n");
        EXPECT_FALSE(servers.accounts.Find(PlatformServers::kGuest)) << lines;
        EXPECT_TRUE(holder.Kill());
    }
    // The child answers through the first pipe whether it has the lock, and the second tells it
    // when to end.
    int held[2] = {};
    int release[2] = {};
    ASSERT_TRUE(::pipe(held) == 0 && ::pipe(release) == 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        // Takes the lock with bare system calls and so leaves no mark of being alive. A read-only
        // descriptor is enough for flock.
        const int lock = ::open((Store() + ".lock").c_str(), O_RDONLY);
        char byte = ::flock(lock, LOCK_EX) == 0 ? 'y' : 'n';
        (void)!::write(held[1], &byte, 1);
        (void)!::read(release[0], &byte, 1);
        ::_exit(0);
    }
    char answer = 0;
    // Blocks until the child has answered, so the change below surely finds the lock taken.
    ASSERT_EQ(::read(held[0], &answer, 1), 1);
    ASSERT_EQ(answer, 'y');
    testing::internal::CaptureStderr();
    EXPECT_THROW(AddCoins(accounts, "ann", 20), StoreError);
    EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr(refusal));
    (void)!::write(release[1], "x", 1);
    ::waitpid(holder, nullptr, 0);
    for (const int end : {held[0], held[1], release[0], release[1]}) {
        ::close(end);
    }
    AddCoins(accounts, "ann", 20);
    // 20 from the change that waited and 20 from the one just made; the two refused changes left
    // nothing.
    EXPECT_EQ(Coins(Accounts(Store()), "ann"), Accounts::kStartingCoins + 40);
}

// A program that waited on the lock file while it was replaced takes the file that stands there once the holder lets
// go, so that no two programs change the store at once.
TEST_F(AccountsTest, AProgramThatWaitedOnALockFileThatWasReplacedTakesTheOneThatStandsThere) {
    const std::string lockFile = Store() + ".lock";
    const auto holdTheStore = [&](const std::function<void()>& meanwhile) {
        const StoreFile::Lock lock = StoreFile(Store(), Accounts::kMaxStoreBytes).Hold();
        meanwhile();
        return true;
    };
    // Holds the lock on the file that is about to be replaced.
    test::PausedProgram first(holdTheStore);
    ASSERT_TRUE(first.IsPaused());
    // Made before the second program is started, so that both sides have the ends they need.
    int taken[2];
    int letGo[2];
    ASSERT_TRUE(::pipe(taken) == 0 && ::pipe(letGo) == 0);
    // Tells the test once it has the lock, then keeps it until a byte comes back.
    test::AnotherProgram second([&] {
        return holdTheStore([&] {
            char byte = 0;
            static_cast<void>(::write(taken[1], "t", 1) == 1 && ::read(letGo[0], &byte, 1) == 1);
        });
    });
    // The second must have the old file open before the rename. Otherwise it would open the new
    // one straight away and nothing would be tested.
    ASSERT_TRUE(test::WaitUntil([&] { return IsOpenIn(second.Id(), lockFile); }));
    // The path now leads to another file, while the second program still waits on the one that it
    // opened.
    std::filesystem::rename(WritableFolder().Write("replacement", ""), lockFile);
    // Frees the old file. The lock that the second gets there guards nothing any more, so it must
    // look at the path again and lock the new file.
    EXPECT_TRUE(first.Finish());
    char byte = 0;
    ASSERT_EQ(::read(taken[0], &byte, 1), 1);
    // Tried at the path, that is on the new file. It fails only if the second program moved on to
    // it.
    EXPECT_FALSE(morva::FileLock::tryToTake(lockFile).lock) << "the second holds it";
    EXPECT_EQ(::write(letGo[1], "g", 1), 1);
    EXPECT_TRUE(second.Succeeds());
    for (const int end : {taken[0], taken[1], letGo[0], letGo[1]}) {
        ::close(end);
    }
}

TEST_F(AccountsTest, AHoldOfAProcessThatEndedComesBackAtTheNextStart) {
    Accounts accounts(Store());
    ASSERT_TRUE(accounts.Add("ann", {}, L"Ann"));
    ASSERT_TRUE(accounts.Add("bob", {}, L"Bob"));
    // This process goes on living, so its hold must outlast the restart below, while the dead
    // one's must not.
    const std::optional<CoinHold> ours = accounts.HoldCoins("bob");
    ASSERT_TRUE(ours);
    // The child's store object is gone before the signal, yet the hold stays recorded. The signal
    // ends the child without any release.
    const pid_t player = ::fork();
    if (player == 0) {
        Accounts(Store()).HoldCoins("ann");
        ::raise(SIGKILL);
    }
    // Ended, but not yet waited for.
    siginfo_t ending{};
    // WNOWAIT leaves the ended child in the process table. Its id still exists, so asking whether
    // there is such a process would wrongly call the holder alive.
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(player), &ending, WEXITED | WNOWAIT), 0);
    ASSERT_EQ(ending.si_code, CLD_KILLED);
    // The hold already covers all of ann's coins, so nothing more can be held.
    EXPECT_EQ(accounts.HoldMore("ann", 1), 0);
    EXPECT_EQ(accounts.Find("ann")->holds.size(), 1U) << "held by the process that ended";

    testing::internal::CaptureStderr();
    // Holds of ended programs are given back while the store is opened, not at the first change.
    Accounts restarted(Store());
    ::waitpid(player, nullptr, 0);
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                HasSubstr("gave account ann back the 50000 coins that a seat of process " + std::to_string(player)));
    EXPECT_EQ(restarted.Find("ann")->holds.size(), 0U);
    EXPECT_EQ(restarted.HoldCoins("ann")->coins, Accounts::kStartingCoins) << "what is left is all again";
    EXPECT_EQ(restarted.Find("bob")->holds.size(), 1U) << "this process still holds its own";
    EXPECT_THROW(static_cast<void>(restarted.HoldCoins("bob")), CoinsInPlay) << "no second seat plays its coins";
    // Release takes the hold, what it held and what the seat has left, and answers an empty text
    // on success. Bob's 50000 held coins thus become 12345.
    EXPECT_EQ(restarted.Release("bob", ours->id, ours->coins, 12'345), "");
    EXPECT_EQ(Coins(Accounts(Store()), "bob"), 12'345);
}

TEST_F(AccountsTest, OneBalanceLimitRefusesAllThatWouldPassIt) {
    Accounts accounts(Store());
    ASSERT_TRUE(accounts.Add("ann", {}, L"Ann"));
    const std::optional<CoinHold> held = accounts.HoldCoins("ann");
    ASSERT_TRUE(held);
    // What is missing to the limit when ann has her starting coins: 2147483647 - 50000 =
    // 2147433647.
    const std::int64_t room = Accounts::kMaxBalance - Accounts::kStartingCoins;
    // All of ann's coins are held, yet they count towards the limit, so one more than the room is
    // too much.
    EXPECT_FALSE(accounts.AddMoney("ann", Brel2::CurrencyType::Coin, room + 1)) << "the hold counts";
    // For the same reason she has nothing to spend: held coins are in the balance but cannot be
    // taken out of it.
    EXPECT_FALSE(accounts.AddMoney("ann", Brel2::CurrencyType::Coin, -1)) << "the hold is not to spend";
    ASSERT_TRUE(accounts.AddMoney("ann", Brel2::CurrencyType::Coin, room));
    // The balance stands at the limit, so a seat that ends with one coin more would pass it. The
    // refusal comes back as text and not as an exception.
    EXPECT_THAT(accounts.Release("ann", held->id, held->coins, held->coins + 1), HasSubstr("2147483647"));
    EXPECT_EQ(accounts.Find("ann")->holds.size(), 1U) << "a refused settle keeps its hold";
    EXPECT_EQ(accounts.Release("ann", held->id, held->coins, 0), "");
    EXPECT_EQ(Coins(accounts, "ann"), room);
}

// Runs the work in another process on the same store, and answers whether it succeeded.
bool InAnotherProgram(const std::function<bool()>& work) {
    const pid_t child = ::fork();
    if (child == 0) {
        bool isDone = false;
        try {
            isDone = work();
        } catch (const std::exception&) {
        }
        ::_exit(isDone ? 0 : 1);
    }
    int status = 0;
    // A child that a signal ended has no exit code to trust, so it counts as failed.
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A second program on the same store is refused a seat while the first one's seat holds every coin; an account that has
// no coins and no hold still sits, with none.
TEST_F(AccountsTest, NoSecondSeatPlaysCoinsThatASeatElsewhereHolds) {
    Accounts accounts(Store());
    ASSERT_TRUE(accounts.Add("ann", {}, L"Ann"));
    ASSERT_TRUE(accounts.Add("bob", {}, L"Bob"));
    const std::optional<CoinHold> held = accounts.HoldCoins("ann");
    ASSERT_TRUE(held);
    // Succeeds only on this exception with this exact text; a hold that is granted makes it answer
    // false.
    const auto refusedElsewhere = [this] {
        try {
            static_cast<void>(Accounts(Store()).HoldCoins("ann"));
        } catch (const CoinsInPlay& refusal) {
            return std::string(refusal.what()) == "the account's coins are in play at another table";
        }
        return false;
    };
    EXPECT_TRUE(InAnotherProgram(refusedElsewhere));
    EXPECT_EQ(accounts.Find("ann")->holds.size(), 1U) << "the refusal holds nothing";

    EXPECT_EQ(accounts.Release("ann", held->id, held->coins, 1'000), "");
    // The seat came back with 1000 of its 50000 coins, so that is all that another program can
    // hold now.
    EXPECT_TRUE(InAnotherProgram([this] { return Accounts(Store()).HoldCoins("ann")->coins == 1'000; }));

    // Allowed because none of bob's coins are held. The hold that follows has 0 coins, whereas
    // coins held elsewhere throw.
    ASSERT_TRUE(accounts.AddMoney("bob", Brel2::CurrencyType::Coin, -Accounts::kStartingCoins));
    EXPECT_TRUE(InAnotherProgram([this] { return Accounts(Store()).HoldCoins("bob")->coins == 0; }));
}

// Leaves one descriptor free, which the store's lock takes, so that the open of the store fails as in a process that
// has used all its descriptors, while it lives.
class NoFreeDescriptor {
public:
    // dup answers the lowest free number, and the limit is set just above it. If that is 7, the
    // limit is 8: the next open gets 7, and the one after fails with "Too many open files".
    // Descriptors that are already open go on working.
    NoFreeDescriptor() {
        ::getrlimit(RLIMIT_NOFILE, &m_limit);
        const int next = ::dup(0);
        ::close(next);
        const rlimit none{static_cast<rlim_t>(next + 1), m_limit.rlim_max};
        ::setrlimit(RLIMIT_NOFILE, &none);
    }
    ~NoFreeDescriptor() { ::setrlimit(RLIMIT_NOFILE, &m_limit); }
    NoFreeDescriptor(const NoFreeDescriptor&) = delete;
    NoFreeDescriptor& operator=(const NoFreeDescriptor&) = delete;

private:
    rlimit m_limit{};
};

// Another program buys coins; this one then cannot read the store, by an EIO or for want of a descriptor. Its change is
// refused with the cause, the file stays, and once it reads again no account has lost a coin.
TEST_F(AccountsTest, AReadThatFailsRefusesTheChangeAndLeavesTheStore) {
    Accounts accounts(Store());
    ASSERT_TRUE(accounts.Add("ann", {}, L"Ann"));
    ASSERT_TRUE(accounts.Add("guest", {}, L"Guest"));
    // The sum of what the other program bought: 150000 after the first round and 300000 after the
    // second.
    int bought = 0;
    // The system's own texts for the two failures. They choose how to fail and are also what the
    // message must contain.
    for (const char* failure : {"Input/output error", "Too many open files"}) {
        SCOPED_TRACE(failure);
        // Puts the file ahead of what this object has in memory, so its next change has to read
        // the file first.
        ASSERT_TRUE(
            InAnotherProgram([&] { return Accounts(Store()).AddMoney("ann", Brel2::CurrencyType::Coin, 150'000); }));
        bought += 150'000;
        const std::string stored = WritableFolder().Read(kStore);
        testing::internal::CaptureStderr();
        {
            // Built in one of the two cases only, and gone at the end of the block, so that the
            // reads below have descriptors again.
            std::optional<NoFreeDescriptor> noDescriptor;
            if (std::string_view(failure).starts_with("Too")) {
                noDescriptor.emplace();
            } else {
                StoreFile::SetFaultForTests(
                    [](StoreFile::Step step) { return step == StoreFile::Step::Read ? EIO : 0; });
            }
            // Writing from memory here would succeed and silently undo ann's purchase.
            EXPECT_THROW(accounts.AddMoney("guest", Brel2::CurrencyType::Coin, 1), StoreError);
            StoreFile::SetFaultForTests({});
        }
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_THAT(errors, HasSubstr("cannot store the change to account guest: cannot"));
        // The verb before "the store" is left open, because the store may fail at the opening or
        // at the reading.
        EXPECT_THAT(errors, HasSubstr(std::string(" the store ") + Store() + ": " + failure));
        EXPECT_EQ(WritableFolder().Read(kStore), stored) << "the file is left as it is";
        // A file is set aside when it was read and found to be none. One that could not be read
        // may be in order.
        EXPECT_FALSE(WritableFolder().Has(std::string(kStore) + ".damaged"));
        ASSERT_TRUE(accounts.AddMoney("guest", Brel2::CurrencyType::Coin, 1));
        EXPECT_TRUE(InAnotherProgram([&] {
            const Accounts other(Store());
            return Coins(other, "ann") == Accounts::kStartingCoins + bought && Coins(other, "guest") > 0;
        }));
    }
    // One coin from each round; the two refused ones are not among them.
    EXPECT_EQ(Coins(accounts, "guest"), Accounts::kStartingCoins + 2);
}

// The first code of a run may find the installation's key unreadable for a moment, by an EIO or for want of a
// descriptor: that code is refused, and the key is read again at the next, so that every code of the run is the one
// that another program on the folder, and the next run, give too.
TEST_F(AccountsTest, ACodeWhoseKeyCannotBeReadJustNowIsRefusedAndTheKeyIsReadAgainAtTheNext) {
    Accounts accounts(Store());
    ASSERT_TRUE(accounts.Add("ann", {}, L"Ann"));
    // The key is kept for the whole process, so one from an earlier folder must be dropped before
    // the code to compare with is made.
    ForgetCodeKeyForTests();
    const std::string code = Accounts::LoginCode("ann");
    for (const char* failure : {"Input/output error", "Too many open files"}) {
        SCOPED_TRACE(failure);
        ForgetCodeKeyForTests();  // as at a new start
        testing::internal::CaptureStderr();
        {
            std::optional<test::FailingReads> failingReads;
            std::optional<NoFreeDescriptor> noDescriptor;
            if (std::string_view(failure).starts_with("Too")) {
                noDescriptor.emplace();
            } else {
                failingReads.emplace(WritableFolder().Path("install.key"), EIO);
            }
            // Making a login code, issuing a purchase code and looking up a code's owner all need
            // the key, and all must refuse without it.
            EXPECT_THROW((void)Accounts::LoginCode("ann"), std::runtime_error);
            EXPECT_THROW((void)accounts.IssuePurchaseCode("ann"), std::runtime_error);
            EXPECT_THROW((void)accounts.OwnerOfCode(code), std::runtime_error);
        }
        EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr(failure));
        // The same code as before the failure, so the failed read did not leave another key in
        // use.
        EXPECT_EQ(Accounts::LoginCode("ann"), code);
        EXPECT_EQ(accounts.OwnerOfCode(accounts.IssuePurchaseCode("ann")).name, "ann");
        // A forked child inherits the key in memory, so it forgets it first and has to read the
        // folder's file.
        EXPECT_TRUE(InAnotherProgram([&] {
            ForgetCodeKeyForTests();
            return Accounts(Store()).NameOfLoginCode(code) == "ann";
        }));
    }
    ForgetCodeKeyForTests();  // the next test's folder holds another key
}

// A power cut may take the change back, but the program goes on as the file does.
TEST_F(AccountsTest, AChangeWhoseRenameIsDoneIsTakenThoughItsFolderCannotBeSynced) {
    Accounts accounts(Store());
    ASSERT_TRUE(accounts.Add("ann", {}, L"Ann"));
    // This step comes after the rename, when the new store already stands in its place.
    StoreFile::SetFaultForTests([](StoreFile::Step step) { return step == StoreFile::Step::SyncFolder ? EIO : 0; });
    testing::internal::CaptureStderr();
    // Answers true where a fault before the rename throws: refusing now would leave memory behind
    // the file.
    EXPECT_TRUE(accounts.AddMoney("ann", Brel2::CurrencyType::Coin, 19'000));
    const std::optional<CoinHold> held = accounts.HoldCoins("ann");
    StoreFile::SetFaultForTests({});
    EXPECT_THAT(
        testing::internal::GetCapturedStderr(),
        HasSubstr("the change is in " + Store() + ", but its folder " +
                  std::filesystem::path(Store()).parent_path().string() + " cannot be synced: Input/output error"));
    ASSERT_TRUE(held);
    EXPECT_EQ(held->coins, Accounts::kStartingCoins + 19'000);
    // Another process sees the money and the hold, so both changes are in the file.
    EXPECT_TRUE(InAnotherProgram([&] {
        const Accounts other(Store());
        return Coins(other, "ann") == Accounts::kStartingCoins + 19'000 && other.Find("ann")->holds.size() == 1;
    }));
    EXPECT_EQ(accounts.Release("ann", held->id, held->coins, 66'000), "");
    EXPECT_EQ(Coins(Accounts(Store()), "ann"), 66'000);
}

// Each write before the rename fails in turn: nothing is taken, and the file is as it was.
TEST_F(AccountsTest, AWriteThatFailsBeforeItsRenameIsNotTaken) {
    Accounts accounts(Store());
    ASSERT_TRUE(accounts.Add("ann", {}, L"Ann"));
    // Stored behind this object's back, so a failed change must not hide bob or write a store
    // without him.
    ASSERT_TRUE(InAnotherProgram([&] { return Accounts(Store()).Add("bob", {}, L"Bob"); }));
    const std::string stored = WritableFolder().Read(kStore);
    // The steps that come before the new file takes the old one's place. The sync of the folder
    // comes after it and has its own test above.
    for (const StoreFile::Step failing : {StoreFile::Step::Lock, StoreFile::Step::Open, StoreFile::Step::Read,
                                          StoreFile::Step::Write, StoreFile::Step::Rename}) {
        SCOPED_TRACE(static_cast<int>(failing));
        StoreFile::SetFaultForTests([&](StoreFile::Step step) { return step == failing ? EIO : 0; });
        testing::internal::CaptureStderr();
        EXPECT_THROW(accounts.AddMoney("ann", Brel2::CurrencyType::Coin, 1), StoreError);
        (void)testing::internal::GetCapturedStderr();
        StoreFile::SetFaultForTests({});
        EXPECT_EQ(Coins(accounts, "ann"), Accounts::kStartingCoins);
        EXPECT_TRUE(accounts.Find("bob")) << "what another program stored stays";
        // A write that fails halfway must remove its temporary as well.
        EXPECT_THAT(WritableFolder().Listing(), testing::Not(HasSubstr(".tmp-")));
        EXPECT_EQ(WritableFolder().Read(kStore), stored);
    }
}

TEST_F(AccountsTest, ReadsSeeWhatAnotherProgramStored) {
    Accounts accounts(Store());
    ASSERT_TRUE(accounts.Add("ann", {}, L"Ann"));
    // Asked before bob exists, so that a remembered "no such account" would show up below.
    EXPECT_FALSE(accounts.Find("bob"));
    ASSERT_TRUE(InAnotherProgram([&] {
        Accounts other(Store());
        return other.Add("bob", "secret", L"Bob") && other.AddMoney("ann", Brel2::CurrencyType::Coin, 5);
    }));
    testing::internal::CaptureStderr();
    ASSERT_TRUE(accounts.Find("bob"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "a read that finds nothing amiss says nothing";
    EXPECT_EQ(accounts.Find("bob")->password, "secret");
    EXPECT_EQ(accounts.FindById(Accounts::kFirstId + 1)->name, "bob");
    // Finding the owner of a code must also see accounts that another program added.
    EXPECT_EQ(accounts.NameOfLoginCode(Accounts::LoginCode("bob")), "bob");
    EXPECT_EQ(accounts.OwnerOfCode(accounts.IssuePurchaseCode("bob")).name, "bob");
    EXPECT_EQ(Coins(accounts, "ann"), Accounts::kStartingCoins + 5);
}

// Reads on other threads that see another program's change must never put it over a newer one of this program's.
TEST_F(AccountsTest, ChangesOfTwoProgramsAreAllKeptWhileReadsGoOn) {
    constexpr int kChanges = 150;
    Accounts accounts(Store());
    ASSERT_TRUE(accounts.Add("ann", {}, L"Ann"));
    // The other program is forked before the readers start: a child forked beside running threads can hang in a
    // sanitizer's runtime. It waits for them before its first change.
    int start[2];
    // Serves as a starting gate. Nothing is ever written to it: the child's read ends when the
    // last writing end is closed, and for that the child must close its own copy too.
    ASSERT_EQ(::pipe(start), 0);
    const pid_t other = ::fork();
    if (other == 0) {
        ::close(start[1]);
        char go = 0;
        (void)!::read(start[0], &go, 1);
        // Opened after the gate, when the readers are already running.
        Accounts theirs(Store());
        for (int change = 0; change < kChanges; ++change) {
            theirs.AddMoney("ann", Brel2::CurrencyType::Coin, 1);
        }
        ::_exit(0);
    }
    ::close(start[0]);
    std::atomic<bool> isDone = false;
    std::vector<std::thread> readers;
    // The readers make no change, but each Find may take up the other program's store while this
    // program is changing its own.
    for (int reader = 0; reader < 2; ++reader) {
        readers.emplace_back([&] {
            while (!isDone) {
                (void)accounts.Find("ann");
            }
        });
    }
    ::close(start[1]);
    for (int change = 0; change < kChanges; ++change) {
        ASSERT_TRUE(accounts.AddMoney("ann", Brel2::CurrencyType::Coin, 1));
    }
    ::waitpid(other, nullptr, 0);
    // Set after the child has ended, so that the reads overlap all the changes of both programs.
    isDone = true;
    for (std::thread& reader : readers) {
        reader.join();
    }
    // 50000 + 2 * 150 = 50300, first from the file and then from the object that the readers
    // shared.
    EXPECT_EQ(Coins(Accounts(Store()), "ann"), Accounts::kStartingCoins + 2 * kChanges);
    EXPECT_EQ(Coins(accounts, "ann"), Accounts::kStartingCoins + 2 * kChanges);
}

// A login carries 16 bytes of name; two names that a person cannot tell apart are one.
TEST_F(AccountsTest, ANameMustFitALoginAndDifferFromEveryOther) {
    Accounts accounts(Store());
    // Exactly 16 bytes, the longest name that fits; the first refused name below has 17.
    ASSERT_TRUE(accounts.Add("sixteen-letters!", {}, L"Sixteen"));
    ASSERT_TRUE(accounts.Add("ann", {}, L"Ann"));
    // Too long, empty, another case, a space at either end, a NUL at the end, a tab, a letter
    // outside ASCII, and the long name in another case. The NUL needs the explicit length 4, since
    // a plain literal would stop before it.
    const std::vector<std::string> refused = {
        "seventeen-letters", "", "Ann", "ann ", " ann", std::string("ann\0", 4), "an\tn", "\xC3\xA5nn",
        "Sixteen-Letters!",
    };
    for (const std::string& name : refused) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(accounts.Add(name, {}, L"Thief"));
        // Find goes by the exact name: "Ann" finds nothing although "ann" exists, while Add treats
        // the two as the same.
        EXPECT_FALSE(accounts.Find(name));
    }
    // A space inside a name is accepted, as are the hyphen, the underscore and the digit.
    EXPECT_TRUE(accounts.Add("a n-n_1", {}, L"Inner"));
}

// A hold that no program holds the lock of, as one that an earlier version stored, which made none, is given back.
TEST_F(AccountsTest, AHoldWithoutALockIsGivenBackAtTheNextStart) {
    {
        Accounts accounts(Store());
        ASSERT_TRUE(accounts.Add("ann", {}, L"Ann"));
    }
    std::string stored = WritableFolder().Read(kStore);
    // Names this very process, which is alive, so a living process id alone does not keep a hold.
    // The text ends with a comma because it goes in before another member.
    const std::string hold =
        R"("holds":[{"id":"7","coins":500,"process":)" + std::to_string(::getpid()) + R"(,"started":"4242"}],)";
    stored.insert(stored.find("\"currencies\""), hold);
    WritableFolder().Write(kStore, stored);
    testing::internal::CaptureStderr();
    Accounts restarted(Store());
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                HasSubstr("gave account ann back the 500 coins that a seat of process " + std::to_string(::getpid())));
    EXPECT_EQ(restarted.Find("ann")->holds.size(), 0U);
    // 50000 and not 50500: held coins never left the balance, so giving them back just removes the
    // hold.
    EXPECT_EQ(restarted.HoldCoins("ann")->coins, Accounts::kStartingCoins);
}

// A host in another PID namespace on the same folder records a process that this one cannot see, here one past any id
// that the system gives: its hold stays while it runs, also while it is stopped, and comes back once it is killed.
TEST_F(AccountsTest, AHoldOfALivingProgramStaysWhateverProcessItRecorded) {
    {
        Accounts accounts(Store());
        ASSERT_TRUE(accounts.Add("ann", {}, L"Ann"));
    }
    // Stopped between taking the hold and returning, so its store object and the hold's lock still
    // exist.
    test::StoppedProgram host([&](const std::function<void()>& stop) {
        Accounts theirs(Store());
        const std::optional<CoinHold> held = theirs.HoldCoins("ann");
        stop();
        return held.has_value();
    });
    ASSERT_TRUE(host.IsStopped());
    std::string stored = WritableFolder().Read(kStore);
    const std::string process = "\"process\":";
    // Points just behind the colon; the next line replaces everything up to the following comma,
    // which is the number.
    const std::size_t at = stored.find(process) + process.size();
    stored.replace(at, stored.find(',', at) - at, std::to_string(std::numeric_limits<std::int32_t>::max()));
    WritableFolder().Write(kStore, stored);

    // Opened while the host is stopped. It cannot answer or mark anything, but it still has its
    // lock, and that is what keeps the hold.
    Accounts restarted(Store());
    ASSERT_EQ(restarted.Find("ann")->holds.size(), 1U);
    EXPECT_THROW(static_cast<void>(restarted.HoldCoins("ann")), CoinsInPlay) << "no second seat plays its coins";
    EXPECT_EQ(restarted.Find("ann")->credit.GetBalance(Brel2::CurrencyType::Coin), Accounts::kStartingCoins);

    // Killing the host frees its lock, so the next start gives the coins back although the
    // recorded process never existed.
    ASSERT_TRUE(host.Kill());
    testing::internal::CaptureStderr();
    Accounts afterTheKill(Store());
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                HasSubstr("gave account ann back the 50000 coins that a seat of process 2147483647 held"));
    EXPECT_TRUE(std::filesystem::is_empty(Store() + ".holds")) << "its lock goes with it";
    EXPECT_EQ(afterTheKill.HoldCoins("ann")->coins, Accounts::kStartingCoins);
}

// A file past the limit is none that this program wrote: it is set aside, and the start goes on.
TEST_F(AccountsTest, AStorePastItsLimitIsSetAside) {
    {
        Accounts accounts(Store());
        ASSERT_TRUE(accounts.Add("ann", {}, L"Ann"));
    }
    const std::string stored = WritableFolder().Read(kStore);
    // One byte less than the file has, the smallest excess there can be.
    morva::Settings::set(Accounts::kMaxStoreBytesSetting, std::to_string(stored.size() - 1));
    testing::internal::CaptureStderr();
    Accounts accounts(Store());
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                HasSubstr("cannot read " + Store() + ": it is no store of accounts: it is longer than " +
                          std::to_string(stored.size() - 1) + " bytes"));
    morva::Settings::reset();
    EXPECT_EQ(WritableFolder().Read(std::string(kStore) + ".damaged"), stored);
    EXPECT_FALSE(accounts.Find("ann"));
    // Both the name and the nickname are one letter shorter than ann's, so the new store fits even
    // the lowered limit.
    EXPECT_TRUE(accounts.Add("bo", {}, L"Bo")) << "a store shorter than the limit is written";
}

// The limit bounds what this program writes too, so that a store which grows to it is never one that its next read
// sets aside.
TEST_F(AccountsTest, AChangeThatWouldTakeTheStorePastItsLimitIsRefusedAndTheStoreStays) {
    {
        Accounts accounts(Store());
        ASSERT_TRUE(accounts.Add("ann", {}, L"Ann"));
    }
    const std::string stored = WritableFolder().Read(kStore);
    // Exactly the size of the file: it may still be read, but another account would make it too
    // long.
    morva::Settings::set(Accounts::kMaxStoreBytesSetting, std::to_string(stored.size()));
    {
        Accounts accounts(Store());
        testing::internal::CaptureStderr();
        EXPECT_THROW(accounts.Add("bob", {}, L"Bob"), StoreError);
        EXPECT_THAT(testing::internal::GetCapturedStderr(),
                    HasSubstr("cannot write the store " + Store() + ": it would be "));
        EXPECT_FALSE(accounts.Find("bob"));
        EXPECT_EQ(WritableFolder().Read(kStore), stored);
    }
    // Opened before the reset and so under the same limit: a file of exactly that size is read and
    // not set aside.
    Accounts restarted(Store());
    morva::Settings::reset();
    EXPECT_EQ(Coins(restarted, "ann"), Accounts::kStartingCoins);
    EXPECT_FALSE(std::filesystem::exists(Store() + ".damaged"));
}

// Every change rewrites the whole store, so that the count of accounts bounds what each change costs. A second program
// counts what the first stored.
TEST_F(AccountsTest, ANewAccountPastTheMostThatTheStoreKeepsIsRefusedAndTheStoreStays) {
    morva::Settings::set(Accounts::kMaxAccountsSetting, "2");
    // Each of the two adds one account, so a program that counted only its own would still see
    // room for a third.
    Accounts first(Store());
    Accounts second(Store());
    ASSERT_TRUE(first.Add("ann", {}, L"Ann"));
    ASSERT_TRUE(second.Add("bob", {}, L"Bob"));
    const std::string stored = WritableFolder().Read(kStore);
    for (Accounts* accounts : {&first, &second}) {
        std::string refusal;
        // The cause comes back through the last argument and the answer is false; nothing is
        // thrown, since the store itself works.
        EXPECT_FALSE(accounts->Add("cyd", {}, L"Cyd", &refusal));
        EXPECT_EQ(refusal, "the store holds 2 accounts, the most that it keeps");
    }
    std::string refusal;
    // Both causes apply here, as the store is full and the name differs from ann's only in case.
    EXPECT_FALSE(first.Add("ANN", {}, L"Ann", &refusal));
    EXPECT_EQ(refusal, "the name is taken") << "the name's own cause comes first";
    morva::Settings::reset();
    EXPECT_EQ(WritableFolder().Read(kStore), stored);
    EXPECT_FALSE(second.Find("cyd"));
    // The limit is looked up at each Add, so the same object accepts the name as soon as the
    // setting is gone.
    EXPECT_TRUE(second.Add("cyd", {}, L"Cyd")) << "the default keeps more";
}

}  // namespace
}  // namespace desktop
