/*
 * Keeps the accounts in memory and, when a path is given, in a file that other programs may change
 * too. Apply makes a change: it locks the file, loads what is newer, lets a callback decide on
 * that state, replaces the file, and only then updates memory and tells the watchers. Lookups go
 * through Refresh, which rereads a changed file without taking the file lock and falls back on
 * memory when it cannot. m_mutex guards the accounts, the file's identity and the problems already
 * logged, while m_changeMutex lets one change run at a time. A seat's hold has a lock beside the
 * store, by which a later start finds holds whose process has ended.
 */
#include "desktop/servers/platform/Accounts.h"

#include <algorithm>
#include <random>
#include <stdexcept>
#include <utility>
#include <vector>

#include <unistd.h>

#include "Brel2/Protocol/Messages.h"
#include "desktop/servers/platform/AccountRecords.h"
#include "platform/crypto/Digest.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"

namespace desktop {
namespace {

using Brel2::CurrencyType;

// The kind is written as two digits in a login code, and a larger one would shift all that
// follows.
constexpr unsigned kLargestCodeKind = 99;
constexpr char kHoldsSuffix[] = ".holds";

// Drawn from 1 upwards, so 0 is never an id. Programs that share the store need no common counter,
// because two draws from a 64-bit range hardly ever meet.
std::uint64_t RandomHoldId() {
    std::random_device random;
    std::uniform_int_distribution<std::uint64_t> draw(1);
    return draw(random);
}

}  // namespace

// An empty path leaves both m_file and m_holdLocks unset, and the accounts then live in memory
// alone; the other methods test these two before they touch the disk.
Accounts::Accounts(std::string file) {
    if (file.empty()) {
        return;
    }
    // Built before the next line moves `file` away.
    m_holdLocks.emplace(file + kHoldsSuffix);
    m_file.emplace(std::move(file), morva::Settings::number(kMaxStoreBytesSetting, kMaxStoreBytes));
    try {
        {
            // The lock ends with this block, because GiveBackEndedHolds goes through Apply, which
            // takes it anew for each account. Apply also replaces the file under this lock, so no
            // such write is under way while temporaries are removed.
            const StoreFile::Lock lock = m_file->Hold();
            m_file->RemoveTemporaries();
            Load();
        }
        GiveBackEndedHolds();
    } catch (const StoreHeldElsewhere& failure) {
        // Tells a store that another program holds from one that fails for another reason; in both
        // cases construction goes on.
        m_isHeldElsewhereAtStart = true;
        morva::log("cannot open the accounts: %s", failure.what());
    } catch (const StoreError& failure) {
        // The file stays as it is: each change reads it anew, and is refused while it cannot be stored.
        morva::log("cannot open the accounts: %s", failure.what());
    }
}

// The caller holds m_mutex. A problem is logged the first time it is met, so rereading a file with
// the same bad entry stays quiet.
void Accounts::Take(StoredAccounts stored, const std::optional<StoreFile::Identity>& identity,
                    const std::vector<std::string>& problems) const {
    for (const std::string& problem : problems) {
        if (m_told.insert(problem).second) {
            morva::log("%s", problem.c_str());
        }
    }
    m_stored.accounts = std::move(stored.accounts);
    m_stored.unreadable = std::move(stored.unreadable);
    m_stored.lastOrder = stored.lastOrder;
    m_identity = identity;
}

// Brings memory up to date for a lookup as far as it can: a file that cannot be read leaves the
// earlier accounts in place and is logged once, rather than failing the lookup.
void Accounts::Refresh() const {
    if (!m_file) {
        return;
    }
    std::string problem;
    try {
        const std::optional<StoreFile::Identity> look = m_file->Look();
        std::optional<StoreFile::Identity> known;
        {
            const std::lock_guard lock(m_mutex);
            if (!look || look == m_identity) {
                return;  // as read, or none: what memory holds is stored at the next change
            }
            // Remembered so that a change made during the read below can be noticed, since m_mutex
            // is free while the file is read and parsed and other lookups need not wait.
            known = m_identity;
        }
        const std::optional<StoreFile::Contents> contents = m_file->Read();
        if (!contents) {
            return;
        }
        if (!contents->refusal.empty()) {
            throw std::runtime_error(contents->refusal);
        }
        ReadAccounts read = ReadStore(contents->bytes, m_file->Path());
        const std::lock_guard lock(m_mutex);
        // A change of this program that read or wrote the file since holds what is newer.
        if (m_identity == known) {
            Take(std::move(read.stored), contents->identity, read.problems);
        }
    } catch (const std::runtime_error& failure) {
        // The next change sets a file that is no store aside.
        problem = morva::formatText("cannot read the accounts in %s: %s; they are answered as they were read before",
                                    m_file->Path().c_str(), failure.what());
    }
    const std::lock_guard lock(m_mutex);
    if (!problem.empty() && m_told.insert(problem).second) {
        morva::log("%s", problem.c_str());
    }
}

// Needs the file lock, which the constructor and Apply hold. Unlike Refresh, it may set a bad file
// aside, and this must not happen while another program is replacing it.
void Accounts::Load() {
    const std::optional<StoreFile::Contents> contents = m_file->Read();
    if (!contents) {
        return;  // a new store: memory holds what it is to hold
    }
    {
        const std::lock_guard lock(m_mutex);
        // Unchanged since it was last read or written, so memory already matches and parsing is
        // spared.
        if (contents->identity == m_identity) {
            return;
        }
    }
    // Gathers both ways a file can fail, a refusal that came with its contents and a text that
    // ReadStore rejects, so that they are handled alike below.
    std::string refusal = contents->refusal;
    ReadAccounts read;
    if (refusal.empty()) {
        try {
            read = ReadStore(contents->bytes, m_file->Path());
        } catch (const std::runtime_error& failure) {
            refusal = failure.what();
        }
    }
    if (!refusal.empty()) {
        m_file->SetAside("it is no store of accounts: " + refusal);
        morva::log("the accounts in %s start anew", m_file->Path().c_str());
        read = {};
    }
    const std::lock_guard lock(m_mutex);
    // After a file was set aside there is no identity to remember, so whatever file is found next
    // counts as unread.
    Take(std::move(read.stored), refusal.empty() ? std::optional(contents->identity) : std::nullopt, read.problems);
}

void Accounts::GiveBackEndedHolds() {
    // The names are copied because Apply takes m_mutex itself and may change the map while this
    // loop runs.
    std::vector<std::string> names;
    {
        const std::lock_guard lock(m_mutex);
        for (const auto& [name, account] : m_stored.accounts) {
            names.push_back(name);
        }
    }
    for (const std::string& name : names) {
        std::vector<HoldLocks::Ended> locks;
        const bool isGivenBack = Apply(name, [&](const StoredAccounts& stored) -> ChangeOf {
            Account account = stored.accounts.at(name);
            locks.clear();
            const auto ended = std::ranges::remove_if(account.holds, [&](const StoredHold& each) {
                // An empty answer means the hold is not known to have ended, and it stays. The
                // locks that are found are kept outside the callback, since they may be removed
                // only after the change is stored.
                std::optional<HoldLocks::Ended> lock = m_holdLocks->EndedHold(each.hold.id);
                if (lock) {
                    locks.push_back(std::move(*lock));
                }
                return lock.has_value();
            });
            for (const StoredHold& each : ended) {
                morva::log(
                    "gave account %s back the %d coins that a seat of process %lld held, which ended without "
                    "settling; what that seat won or lost is not booked",
                    name.c_str(), each.hold.coins, static_cast<long long>(each.holder.id));
            }
            // Without a change Apply writes nothing and answers false.
            if (ended.empty()) {
                return {};
            }
            // Dropping the hold is all it takes to give the coins back: a balance of 50,000 with
            // 20,000 held has 30,000 free before and 50,000 after.
            account.holds.erase(ended.begin(), ended.end());
            return {std::move(account)};
        });
        for (HoldLocks::Ended& lock : locks) {
            // Removed only once the store no longer lists the hold. If storing fails, the lock
            // remains and a later start can still tell that the hold has ended.
            if (isGivenBack) {
                lock.Remove();
            }
        }
    }
}

// Runs `decide` on the current store and stores the account it returns under `name`. False means
// that it returned none and nothing changed; a StoreError is logged and passed on with memory
// still as it was. `decide` runs under m_mutex, so it must work from its argument and not call
// back into lookups or changes here.
bool Accounts::Apply(const std::string& name, const std::function<ChangeOf(const StoredAccounts&)>& decide) {
    try {
        // Taken before any mutex that reads need, for another program may hold it long.
        const std::optional<StoreFile::Lock> fileLock =
            m_file ? std::optional<StoreFile::Lock>(m_file->Hold()) : std::nullopt;
        // Locks are taken in the order file, m_changeMutex, m_mutex. This one is held to the end
        // of the change, so that no other change slips in while m_mutex is free during the write.
        const std::lock_guard changing(m_changeMutex);
        if (m_file) {
            // Loading under the file lock makes the decision rest on what other programs stored
            // last, so their changes are not overwritten.
            Load();
        }
        ChangeOf change;
        std::string bytes;
        {
            const std::lock_guard lock(m_mutex);
            change = decide(m_stored);
            if (!change.account) {
                return false;
            }
            if (m_file) {
                // The store as it is to be, written from memory without a copy of it: memory follows once it is stored.
                StoredAccounts& next = m_stored;
                // A new name gets an empty slot for the time of the writing, which is erased again
                // below.
                const auto found = next.accounts.find(name);
                const bool isNew = found == next.accounts.end();
                Account& slot = isNew ? next.accounts[name] : found->second;
                // The changed account is put in place, written out as text and swapped back,
                // because the file may still fail to be replaced. With a last order of 7, the text
                // says 8, memory returns to 7, and it becomes 8 only after the file is stored.
                std::swap(slot, *change.account);
                next.lastOrder += change.takesOrder ? 1 : 0;
                bytes = WriteStore(next);
                next.lastOrder -= change.takesOrder ? 1 : 0;
                std::swap(slot, *change.account);
                if (isNew) {
                    next.accounts.erase(name);
                }
            }
        }
        // Done without m_mutex, so lookups go on with the old accounts during a slow write. If
        // this throws, the lines that update memory are not reached.
        const std::optional<StoreFile::Identity> identity = m_file ? m_file->Replace(bytes) : std::nullopt;
        const std::lock_guard lock(m_mutex);
        m_stored.accounts.insert_or_assign(name, std::move(*change.account));
        m_stored.lastOrder += change.takesOrder ? 1 : 0;
        m_identity = identity;
    } catch (const StoreError& failure) {
        morva::log("cannot store the change to account %s: %s", name.c_str(), failure.what());
        throw;
    }
    // Called after the file lock and both mutexes are released, so a watcher can look the account
    // up and finds the change in place.
    Tell(name);
    return true;
}

bool Accounts::Add(const std::string& name, const std::string& password, const std::wstring& nickname,
                   std::string* refusal) {
    const auto most = static_cast<std::size_t>(morva::Settings::number(kMaxAccountsSetting, kMaxAccounts));
    return Apply(name, [&](const StoredAccounts& stored) -> ChangeOf {
        // Name, room and id are judged inside the callback, on the store as just loaded under the
        // lock, so two programs cannot both take the same name or id.
        std::string cause = NameRefusal(name, stored);
        if (cause.empty()) {
            cause = RoomRefusal(stored, most);
        }
        if (!cause.empty()) {
            if (refusal != nullptr) {
                *refusal = std::move(cause);
            }
            return {};
        }
        Account account = NewAccount(name, password, nickname, NextId(stored));
        // Accounts kept in memory alone are never written, so they need no sealed password and no
        // installation key.
        if (m_file && !password.empty()) {
            const auto sealed = SealPassword(name, password);
            if (!sealed) {
                // Leaves through Apply, which logs it and throws it on before anything is stored.
                throw StoreError("cannot seal the password of account " + name + ": the key " + KeyFile() +
                                 " can be neither read nor made");
            }
            account.sealedPassword = *sealed;
        }
        return {std::move(account)};
    });
}

// Gives a copy, which stays valid after the mutex is released but does not follow later changes.
std::optional<Account> Accounts::Find(const std::string& name) const {
    Refresh();
    const std::lock_guard lock(m_mutex);
    const auto found = m_stored.accounts.find(name);
    return found == m_stored.accounts.end() ? std::nullopt : std::optional(found->second);
}

// Goes through the accounts one by one, as the map is ordered by name and not by id.
std::optional<Account> Accounts::FindById(std::uint32_t accountId) const {
    Refresh();
    const std::lock_guard lock(m_mutex);
    const auto found = std::ranges::find_if(
        m_stored.accounts, [&](const auto& entry) { return entry.second.profile.accountId == accountId; });
    return found == m_stored.accounts.end() ? std::nullopt : std::optional(found->second);
}

// `change` works on a copy that is then stored as it is: the limits that AddTo keeps are not
// tested here. It is stored under `name` even if the callback alters the account's own name field.
// False when there is no such account.
bool Accounts::Update(const std::string& name, const std::function<void(Account&)>& change) {
    return Apply(name, [&](const StoredAccounts& stored) -> ChangeOf {
        const auto found = stored.accounts.find(name);
        if (found == stored.accounts.end()) {
            return {};
        }
        Account account = found->second;
        change(account);
        return {std::move(account)};
    });
}

bool Accounts::AddMoney(const std::string& name, CurrencyType currency, std::int64_t amount) {
    return Decide<bool>(name,
                        [&](const Account& account, std::uint64_t) {
                            // Starts from a copy of the account and drops it when AddTo refuses,
                            // so that a refused amount leads to no write.
                            Decision<bool> decision{account};
                            decision.answer = AddTo(*decision.store, currency, amount);
                            if (!decision.answer) {
                                decision.store.reset();
                            }
                            return decision;
                        })
        .value_or(false);
}

// Takes all free coins for a seat of this process. It answers with the hold, gives nothing when
// there are no coins to hold, and throws CoinsInPlay when other seats hold them all.
std::optional<CoinHold> Accounts::HoldCoins(const std::string& name) {
    const std::uint64_t id = RandomHoldId();
    if (m_holdLocks) {
        m_holdLocks->Take(id);  // before the hold is stored, so that it never stands without its lock
    }
    // Carried out of the callback so that the exception is thrown only at the end, after the
    // unused lock has been let go.
    bool isAllInPlay = false;
    std::optional<CoinHold> held;
    try {
        held = Decide<CoinHold>(name, [&](const Account& account, std::uint64_t) {
            isAllInPlay = IsAllInPlay(account);
            std::optional<HoldTaken> taken =
                isAllInPlay ? std::nullopt : TakeHold(account, id, Process{.id = ::getpid()});
            return taken ? Decision<CoinHold>{std::move(taken->account), taken->hold} : Decision<CoinHold>{};
        });
    } catch (...) {
        if (m_holdLocks) {
            m_holdLocks->LetGo(id);
        }
        throw;
    }
    if (m_holdLocks && (!held || held->id != id)) {
        m_holdLocks->LetGo(id);  // no hold was stored
    }
    if (isAllInPlay) {
        throw CoinsInPlay();
    }
    return held;
}

// Answers with the number of coins moved, so the seat can add just these to its own; 0 when
// nothing was free or the hold is gone.
std::int32_t Accounts::HoldMore(const std::string& name, std::uint64_t hold) {
    return Decide<std::int32_t>(name,
                                [&](const Account& account, std::uint64_t) {
                                    std::optional<HoldGrown> grown = GrowHold(account, hold);
                                    return grown ? Decision<std::int32_t>{std::move(grown->account), grown->moved}
                                                 : Decision<std::int32_t>{};
                                })
        .value_or(0);
}

// An empty answer means that the seat's result is booked; otherwise it says why not. `held` counts
// only if the store has lost the hold.
std::string Accounts::Release(const std::string& name, std::uint64_t hold, std::int32_t held, std::int32_t coins) {
    const std::optional<Settlement> settled = Decide<Settlement>(name, [&](const Account& account, std::uint64_t) {
        Settlement settlement = Settle(account, hold, held, coins);
        // A refused settlement carries no account, so nothing is stored and only its reason comes
        // back.
        std::optional<Account> store = std::move(settlement.account);
        return Decision<Settlement>{std::move(store), std::move(settlement)};
    });
    // After a refusal the hold still stands in the store, so its lock must stay too, or a later
    // start would take it for ended. The same goes for a StoreError, which leaves before this
    // line.
    if (m_holdLocks && (!settled || settled->refusal.empty())) {
        m_holdLocks->LetGo(hold);
    }
    if (!settled) {
        return "the account has no coins";
    }
    if (settled->refusal.empty() && settled->isHoldGone) {
        morva::log(
            "the hold of a seat of account %s is gone from the store; only the seat's net of %lld coins is booked",
            name.c_str(), static_cast<long long>(settled->net));
    }
    return settled->refusal;
}

void Accounts::Tell(const std::string& name) {
    // Held while the watchers run, so an Unwatch from another thread waits for the round to end,
    // and its watcher is not called after it returns.
    const std::lock_guard lock(m_watchMutex);
    for (const auto& [id, watcher] : m_watchers) {
        watcher(name);
    }
}

std::uint64_t Accounts::Watch(Watcher watcher) {
    const std::lock_guard lock(m_watchMutex);
    // Ids only count up, so one that was removed is not given to a later watcher.
    m_watchers.emplace(++m_lastWatcher, std::move(watcher));
    return m_lastWatcher;
}

void Accounts::Unwatch(std::uint64_t watcher) {
    const std::lock_guard lock(m_watchMutex);
    m_watchers.erase(watcher);
}

std::string Accounts::IssuePurchaseCode(const std::string& name) const {
    // Only an existing account gets a code; an unknown name gives an empty text.
    return Find(name) ? PurchaseCode(name) : std::string();
}

CodeOwner Accounts::OwnerOfCode(std::string_view code) const {
    Refresh();
    // Copied so that the code is matched against the names without holding up others that need
    // m_mutex.
    std::vector<std::string> names;
    {
        const std::lock_guard lock(m_mutex);
        for (const auto& [name, account] : m_stored.accounts) {
            names.push_back(name);
        }
    }
    // Qualified, since the plain name would mean this method and not the free function.
    return desktop::OwnerOfCode(code, names);
}

std::string Accounts::NameOfLoginCode(unsigned kind, std::string_view bytes) const {
    if (kind > kLargestCodeKind || bytes.size() != Brel2::Protocol::kLoginCodeBytes) {
        return {};
    }
    // Builds the text form and passes it to the overload that takes one: kind 5 with a first byte
    // of 0x0A starts as "050A".
    return NameOfLoginCode(morva::formatText("%02u", kind) + morva::toHex(bytes, morva::LetterCase::Upper));
}

}  // namespace desktop
