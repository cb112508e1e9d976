/*
 * Works out what an account would become and stores nothing: the caller passes an account in and
 * keeps or drops what comes back. TakeHold, GrowHold, Settle and DecidePayment leave their input
 * alone and change a copy, while AddTo changes the account it is given. Held coins stay inside the
 * coin balance, so what is free is the balance less HeldCoins, and a hold is only a claim on part
 * of it. The functions that move coins keep the held sum at or below the balance, and the balance
 * within 0 to kMaxBalance.
 */
#include "desktop/servers/platform/AccountRules.h"

#include <algorithm>
#include <utility>

#include "Brel2/Protocol/Messages.h"
#include "platform/engine/Log.h"
#include "platform/json/ObjectBuilder.h"

namespace desktop {
namespace {

using Brel2::CurrencyType;

constexpr char kFirstPrintable = '!';
constexpr char kLastPrintable = '~';
constexpr std::int64_t kLastId = std::numeric_limits<std::uint32_t>::max();

Brel2::Currency MakeCurrency(CurrencyType type, std::string code, std::int32_t balance) {
    return {type, Brel2::Translate(type), std::move(code), balance};
}

// Points into the account's own list, so the result lasts only while that list is neither changed
// nor destroyed. Null when the account has no coin entry, which callers check before they read a
// balance.
const Brel2::Currency* CoinsOf(const Account& account) {
    const auto found = std::ranges::find(account.credit.currencies, CurrencyType::Coin, &Brel2::Currency::type);
    return found == account.credit.currencies.end() ? nullptr : &*found;
}

// The cast only takes off the const added here for the lookup; the account itself came in as
// changeable.
Brel2::Currency* CoinsOf(Account& account) {
    return const_cast<Brel2::Currency*>(CoinsOf(std::as_const(account)));
}

// Whether a balance, what is left and what is held of a currency together, keeps to its limits.
bool IsWithinLimit(std::int64_t balance) {
    return balance >= 0 && balance <= kMaxBalance;
}

// Two names that only the case of their letters tells apart are one.
std::string Folded(std::string name) {
    std::ranges::transform(name, name.begin(), [](char each) {
        return each >= 'A' && each <= 'Z' ? static_cast<char>(each - 'A' + 'a') : each;
    });
    return name;
}

}  // namespace

// Summed in 64 bits, since several 32-bit holds together could pass the range of one.
std::int64_t HeldCoins(const Account& account) {
    std::int64_t held = 0;
    for (const StoredHold& each : account.holds) {
        held += each.hold.coins;
    }
    return held;
}

bool AddTo(Account& account, CurrencyType currency, std::int64_t amount) {
    const auto found = std::ranges::find(account.credit.currencies, currency, &Brel2::Currency::type);
    // The coin test lets a withdrawal reach only free coins. With a balance of 50,000 and 30,000
    // held, an amount of -20,000 leaves 30,000 and passes, while -20,001 is refused.
    if (found == account.credit.currencies.end() || !IsWithinLimit(found->balance + amount) ||
        (currency == CurrencyType::Coin && found->balance + amount < HeldCoins(account))) {
        return false;
    }
    // Nothing is lost in the cast, for kMaxBalance is the largest 32-bit value.
    found->balance = static_cast<std::int32_t>(found->balance + amount);
    return true;
}

// The length is tested first, because front() and back() below need a name that is not empty.
std::string NameRefusal(const std::string& name, const StoredAccounts& stored) {
    if (name.empty() || name.size() > Brel2::Protocol::kMaxAccountLength) {
        return morva::formatText("a name has 1 to %zu bytes", Brel2::Protocol::kMaxAccountLength);
    }
    // Printable ASCII alone, so that no two names differ only by a normal form, a space or a NUL.
    const bool isInner = [&] {
        // A space lies just below kFirstPrintable and is let in by itself, so "Ann Lee" passes
        // here and " Ann" fails only at the test of the ends.
        return std::ranges::all_of(
            name, [](char each) { return each == ' ' || (each >= kFirstPrintable && each <= kLastPrintable); });
    }();
    if (!isInner || name.front() == ' ' || name.back() == ' ') {
        return "a name is printable ASCII without a space at either end";
    }
    // With "Anna" in the store, "ANNA" is taken. An unreadable entry blocks its name as well, so a
    // new account cannot collide with it once it is mended.
    const std::string folded = Folded(name);
    const bool isTaken =
        std::ranges::any_of(stored.accounts, [&](const auto& entry) { return Folded(entry.first) == folded; }) ||
        std::ranges::any_of(stored.unreadable,
                            [&](const UnreadableEntry& entry) { return Folded(entry.name) == folded; });
    return isTaken ? "the name is taken" : "";
}

std::string RoomRefusal(const StoredAccounts& stored, std::size_t most) {
    const std::size_t held = stored.accounts.size() + stored.unreadable.size();
    return held < most ? "" : morva::formatText("the store holds %zu accounts, the most that it keeps", held);
}

std::uint32_t NextId(const StoredAccounts& stored) {
    // Starting one below the first id makes an empty store answer 1001. With accounts 1001 and
    // 1005 and an unreadable entry of 1010, the answer is 1011.
    std::int64_t last = kFirstAccountId - 1;
    for (const auto& [name, account] : stored.accounts) {
        last = std::max<std::int64_t>(last, account.profile.accountId);
    }
    for (const UnreadableEntry& entry : stored.unreadable) {
        last = std::max<std::int64_t>(last, std::clamp<std::int64_t>(entry.id, 0, kLastId));
    }
    return static_cast<std::uint32_t>(last + 1);
}

// The password is kept as given; sealing it for the file is left to Accounts::Add.
Account NewAccount(const std::string& name, const std::string& password, const std::wstring& nickname,
                   std::uint32_t id) {
    return {
        .name = name,
        .password = password,
        .profile = {id, nickname},
        .status = {.verified = !password.empty()},
        .credit = {{MakeCurrency(CurrencyType::Coin, "00020001", kStartingCoins),
                    MakeCurrency(CurrencyType::Diamond, "00020002", kStartingDiamonds),
                    MakeCurrency(CurrencyType::RedDiamond, "00060005", 0)}},
    };
}

// A balance of 0 without holds is not all in play: the account is then merely poor, and TakeHold
// gives it a hold of 0 coins.
bool IsAllInPlay(const Account& account) {
    const Brel2::Currency* coins = CoinsOf(account);
    const std::int64_t held = HeldCoins(account);
    return coins != nullptr && held > 0 && coins->balance <= held;
}

// The new hold takes everything that is free and leaves the balance as it was. With 50,000 coins
// of which 20,000 are held, it gets 30,000, and the held sum then equals the balance.
std::optional<HoldTaken> TakeHold(const Account& account, std::uint64_t id, const Process& holder) {
    const Brel2::Currency* coins = CoinsOf(account);
    if (coins == nullptr) {
        return std::nullopt;
    }
    HoldTaken taken{account, {id, static_cast<std::int32_t>(coins->balance - HeldCoins(account))}};
    taken.account.holds.push_back({taken.hold, holder});
    return taken;
}

// Used when coins were added after the hold was taken: a balance raised from 50,000 to 60,000
// under a single hold of 50,000 moves 10,000 into it.
std::optional<HoldGrown> GrowHold(const Account& account, std::uint64_t hold) {
    const Brel2::Currency* coins = CoinsOf(account);
    const auto held = std::ranges::find(account.holds, hold, [](const StoredHold& each) { return each.hold.id; });
    if (coins == nullptr || held == account.holds.end() || coins->balance == HeldCoins(account)) {
        return std::nullopt;
    }
    HoldGrown grown{account, static_cast<std::int32_t>(coins->balance - HeldCoins(account))};
    // `held` points into the account passed in, so its position is carried over to find the same
    // hold in the copy.
    grown.account.holds[static_cast<std::size_t>(held - account.holds.begin())].hold.coins += grown.moved;
    return grown;
}

// Books the difference rather than the seat's coins, since the held coins never left the balance.
// A balance of 50,000 with a hold of 30,000 and a seat that ends with 45,000 gives a net of 15,000
// and a balance of 65,000.
Settlement Settle(const Account& account, std::uint64_t hold, std::int32_t held, std::int32_t coins) {
    const Brel2::Currency* balance = CoinsOf(account);
    if (balance == nullptr) {
        return {.refusal = "the account has no coins"};
    }
    const auto kept = std::ranges::find(account.holds, hold, [](const StoredHold& each) { return each.hold.id; });
    const bool isGone = kept == account.holds.end();
    const std::int64_t net = std::int64_t{coins} - (isGone ? held : kept->hold.coins);
    // The other holds must stay covered after a loss. If this hold is gone, it is no longer in the
    // sum, so nothing is taken off for it.
    const std::int64_t otherHolds = HeldCoins(account) - (isGone ? 0 : kept->hold.coins);
    if (!IsWithinLimit(balance->balance + net) || balance->balance + net < otherHolds) {
        return {.refusal =
                    morva::formatText("a balance holds from 0 to %lld coins", static_cast<long long>(kMaxBalance))};
    }
    Settlement settled{.account = account, .isHoldGone = isGone, .net = net};
    if (!isGone) {
        settled.account->holds.erase(settled.account->holds.begin() + (kept - account.holds.begin()));
    }
    CoinsOf(*settled.account)->balance = static_cast<std::int32_t>(balance->balance + net);
    return settled;
}

Payment DecidePayment(const Account& account, const Purchase& purchase, std::uint64_t order, std::size_t keptReceipts) {
    // A kept receipt is looked for before the age is judged, because a receipt issued at the very
    // moment of receiptsBefore can still be kept, and its post again must get the same answer.
    const auto kept = std::ranges::find(account.receipts, purchase.code, &Receipt::code);
    if (kept != account.receipts.end()) {
        return {kept->target == purchase.target ? PaymentAnswer::Again : PaymentAnswer::OtherTarget, kept->body};
    }
    if (purchase.issued <= account.receiptsBefore) {
        return {PaymentAnswer::TooOld};
    }
    Payment payment{.account = account};
    // Works on the copy, so a refusal leaves no trace in the account passed in.
    if (!AddTo(*payment.account, CurrencyType::Coin, purchase.coins)) {
        return {PaymentAnswer::TooRich};
    }
    payment.receipt = json::Write(json::ObjectBuilder()
                                      .Add("order", "bank-" + std::to_string(order))
                                      .Add("prize", purchase.prize)
                                      .Add("coins", purchase.coins));
    std::vector<Receipt>& receipts = payment.account->receipts;
    // The list stays sorted by issue time, which the trimming below relies on to find the oldest
    // at the front. Equal times go behind those already there.
    const auto later = std::ranges::upper_bound(receipts, purchase.issued, {}, &Receipt::issued);
    receipts.insert(later, {purchase.code, purchase.issued, purchase.target, payment.receipt});
    while (receipts.size() > keptReceipts) {
        // Raised with each receipt dropped, so that a forgotten code cannot pay twice. Keeping 2
        // of the receipts issued at 10, 20 and 30 drops the first and sets this to 10; a code
        // issued at 10 or before, without a receipt, is then TooOld.
        payment.account->receiptsBefore = std::max(payment.account->receiptsBefore, receipts.front().issued);
        receipts.erase(receipts.begin());
    }
    return payment;
}

}  // namespace desktop
