#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "desktop/servers/platform/Account.h"
#include "desktop/servers/platform/AccountRules.h"
#include "desktop/servers/platform/HoldLocks.h"
#include "desktop/servers/platform/LoginCodes.h"
#include "desktop/servers/platform/StoreFile.h"

namespace desktop {

// What the platform's servers know together: the accounts, and the keys that one server gives and another checks.
// Safe on any thread.
//
// With a file, it is the platform's one store of accounts, which other programs may share. A read first looks whether
// the file changed, and reads it again if so. A change takes the file's lock, reads what the file holds, decides by the
// rules (AccountRules) and replaces the file (StoreFile); memory follows once the file holds the change. A change that
// cannot be stored is not taken: an error line names the cause, and the change throws StoreError. A file that cannot be
// read refuses the change so and stays as it is; only one that was read whole and is no store of accounts is set aside,
// with an error line, and the store starts anew. Keys live in memory only.
class Accounts {
public:
    static constexpr std::uint32_t kFirstId = kFirstAccountId;
    static constexpr std::int32_t kStartingCoins = desktop::kStartingCoins;
    static constexpr std::int32_t kStartingDiamonds = desktop::kStartingDiamonds;
    static constexpr std::int64_t kMaxBalance = desktop::kMaxBalance;
    static constexpr char kUnreadable[] = "unreadable";
    static constexpr unsigned kLoginCodeKind = desktop::kLoginCodeKind;
    // Of the settings: the most that the file may hold, and the bank's receipts that an account keeps.
    static constexpr char kMaxStoreBytesSetting[] = "platform.maxStoreBytes";
    static constexpr std::int64_t kMaxStoreBytes = 268'435'456;
    static constexpr char kKeptReceiptsSetting[] = "platform.keptReceipts";
    static constexpr std::int64_t kKeptReceipts = 64;
    // Each change rewrites the whole store, so that its count bounds what one change costs every user.
    static constexpr char kMaxAccountsSetting[] = "platform.maxAccounts";
    static constexpr std::int64_t kMaxAccounts = 10'000;

    using KeyKind = SignInKeys::Kind;

    // What a rule decides for one account: what to store, if anything, and what to answer.
    template <typename Answer>
    struct Decision {
        std::optional<Account> store;
        Answer answer{};
        bool takesOrder = false;  // the bank's next order number, which the rule was given, is used
    };

    // Told the name of an account after each change. It runs on the thread of the change, after the change has been
    // stored, one watcher at a time: it must neither change accounts nor wait for another lock.
    using Watcher = std::function<void(const std::string& name)>;

    // In memory only.
    Accounts() = default;
    // Removes what an unfinished write left, and gives back the holds of programs that ended without settling them: of
    // those whose locks (HoldLocks, in the folder of the file's name with ".holds") no program holds. An empty name
    // keeps the accounts in memory only.
    explicit Accounts(std::string file);

    // Whether the start waited for another program that held the store, and gave up: a change now would wait again.
    [[nodiscard]] bool IsHeldElsewhereAtStart() const { return m_isHeldElsewhereAtStart; }

    // False when the name is refused (NameRefusal) or the store is full (RoomRefusal), with the cause in `refusal` when
    // it is given. Throws StoreError.
    bool Add(const std::string& name, const std::string& password, const std::wstring& nickname,
             std::string* refusal = nullptr);
    [[nodiscard]] std::optional<Account> Find(const std::string& name) const;
    [[nodiscard]] std::optional<Account> FindById(std::uint32_t accountId) const;
    // False when there is no such account. The change is stored before this returns, or throws StoreError.
    // BaseServer::Refresh tells a user who is online.
    bool Update(const std::string& name, const std::function<void(Account&)>& change);

    // The rule's answer, once what it decided is stored; the rule runs on the account as stored, under the file's lock,
    // and is given the next order number. Empty when there is no such account. Throws StoreError.
    template <typename Answer>
    std::optional<Answer> Decide(const std::string& name,
                                 const std::function<Decision<Answer>(const Account&, std::uint64_t order)>& rule) {
        std::optional<Answer> answer;
        Apply(name, [&](const StoredAccounts& stored) -> ChangeOf {
            const auto found = stored.accounts.find(name);
            if (found == stored.accounts.end()) {
                return {};
            }
            Decision<Answer> decision = rule(found->second, stored.lastOrder + 1);
            answer = std::move(decision.answer);
            return {std::move(decision.store), decision.takesOrder};
        });
        return answer;
    }

    // Adds to that currency. False when there is no such account or currency, or when the balance would leave 0 to
    // kMaxBalance or, for coins, take what seats hold. Throws StoreError.
    bool AddMoney(const std::string& name, Brel2::CurrencyType currency, std::int64_t amount);

    // Holds what is left of the account's coins (what no seat holds), as the store has them now, for a new seat of
    // this program, which holds its lock until it is settled or this goes. Empty when there is no such account. Throws
    // StoreError, and CoinsInPlay when seats hold them all.
    std::optional<CoinHold> HoldCoins(const std::string& name);
    // Adds what is left of the account's coins to the hold, and gives how many: none when the hold is gone. Throws
    // StoreError.
    std::int32_t HoldMore(const std::string& name, std::uint64_t hold);
    // Ends the hold with the seat's result: the account gains `coins`, what the seat has now, less the hold. When the
    // hold is gone, `held` stands for it. Empty when done; the cause, keeping the hold, when the balance would leave
    // its limits. Throws StoreError, which keeps it too.
    std::string Release(const std::string& name, std::uint64_t hold, std::int32_t held, std::int32_t coins);

    // Gives the number that Unwatch takes. Unwatch returns once no call of that watcher runs.
    std::uint64_t Watch(Watcher watcher);
    void Unwatch(std::uint64_t watcher);

    // See desktop::LoginCode. These four throw CodeKeyError while the codes' key cannot be had.
    [[nodiscard]] static std::string LoginCode(const std::string& name, unsigned kind = kLoginCodeKind) {
        return desktop::LoginCode(name, kind);
    }
    // A purchase code of the account (desktop::PurchaseCode), which stores nothing; empty when there is no such
    // account.
    [[nodiscard]] std::string IssuePurchaseCode(const std::string& name) const;
    // The account whose code this is, a login code or a purchase code, compared in constant time; empty for any
    // other text.
    [[nodiscard]] CodeOwner OwnerOfCode(std::string_view code) const;
    [[nodiscard]] std::string NameOfLoginCode(std::string_view code) const { return OwnerOfCode(code).name; }
    // The same for the kind and the 32 bytes that a login by code carries.
    [[nodiscard]] std::string NameOfLoginCode(unsigned kind, std::string_view bytes) const;

    // Never 0. It replaces the account's earlier key of that kind.
    std::uint32_t IssueKey(KeyKind kind, const std::string& name) { return m_keys.Issue(kind, name); }
    [[nodiscard]] bool IsValidKey(KeyKind kind, const std::string& name, std::uint32_t key) const {
        return m_keys.IsValid(kind, name, key);
    }

private:
    // What a change does to one account: none, or what to store for it.
    struct ChangeOf {
        std::optional<Account> account;
        bool takesOrder = false;
    };

    // Reads the file again when it changed. A file that cannot be read, or is no store, leaves memory as it is.
    void Refresh() const;
    // Under the file's lock: the file as it is now, into memory. Sets aside a file that is no store. Throws StoreError
    // when it cannot be read.
    void Load();
    // Under m_mutex.
    void Take(StoredAccounts stored, const std::optional<StoreFile::Identity>& identity,
              const std::vector<std::string>& problems) const;
    // Under the file's lock. Stores the holds of ended programs given back, and then removes their locks.
    void GiveBackEndedHolds();
    // Decides under the file's lock on the store as it is, and stores what `decide` answers for `name`. False when it
    // answered nothing. Throws StoreError, changing nothing.
    bool Apply(const std::string& name, const std::function<ChangeOf(const StoredAccounts&)>& decide);
    void Tell(const std::string& name);

    std::optional<StoreFile> m_file;       // none: in memory only
    std::optional<HoldLocks> m_holdLocks;  // with the file
    bool m_isHeldElsewhereAtStart = false;
    std::mutex m_changeMutex;    // one change of this program at a time, after the file's lock
    mutable std::mutex m_mutex;  // of what follows; never held while waiting for the file
    mutable StoredAccounts m_stored;
    mutable std::optional<StoreFile::Identity> m_identity;  // of the file as last read or written
    mutable std::set<std::string> m_told;                   // the error lines that have been given
    SignInKeys m_keys;

    std::mutex m_watchMutex;  // held while a watcher runs
    std::map<std::uint64_t, Watcher> m_watchers;
    std::uint64_t m_lastWatcher = 0;
};

}  // namespace desktop
