// The rules of accounts, holds and purchases: plain functions over an account as stored, which answer what to store.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "desktop/servers/platform/Account.h"

namespace desktop {

inline constexpr std::uint32_t kFirstAccountId = 1001;
inline constexpr std::int32_t kStartingCoins = 50'000;
inline constexpr std::int32_t kStartingDiamonds = 20;
// The one limit of a balance, in each currency; coins count those that seats hold.
inline constexpr std::int64_t kMaxBalance = std::numeric_limits<std::int32_t>::max();

[[nodiscard]] std::int64_t HeldCoins(const Account& account);

// Adds to that currency of the account. False, with no change, when it has no such currency or the balance would leave
// 0 to kMaxBalance or, for coins, take what seats hold.
bool AddTo(Account& account, Brel2::CurrencyType currency, std::int64_t amount);

// Why no account may take that name, or empty: it must fit a login, be printable ASCII without a space at either end,
// and differ from every name, also those of entries kept aside, by more than the case of its letters.
[[nodiscard]] std::string NameRefusal(const std::string& name, const StoredAccounts& stored);
// Why the store takes no new account, or empty: it holds `most` accounts already, counting the entries kept aside.
[[nodiscard]] std::string RoomRefusal(const StoredAccounts& stored, std::size_t most);
// The id after the largest, also of entries kept aside, which keep theirs for when they are mended.
[[nodiscard]] std::uint32_t NextId(const StoredAccounts& stored);
// With coins ("00020001"), diamonds ("00020002") and no red diamonds ("00060005"); verified when it has a password.
[[nodiscard]] Account NewAccount(const std::string& name, const std::string& password, const std::wstring& nickname,
                                 std::uint32_t id);

// A seat's hold of what is left of the account's coins, which nothing else then spends. Empty without coins.
struct HoldTaken {
    Account account;
    CoinHold hold;
};
// Whether seats hold coins of the account and leave none for another.
[[nodiscard]] bool IsAllInPlay(const Account& account);
[[nodiscard]] std::optional<HoldTaken> TakeHold(const Account& account, std::uint64_t id, const Process& holder);

// What is left of the coins, moved into the hold. Empty when nothing moves or the hold is gone.
struct HoldGrown {
    Account account;
    std::int32_t moved = 0;
};
[[nodiscard]] std::optional<HoldGrown> GrowHold(const Account& account, std::uint64_t hold);

// The end of a hold with the seat's result: the account gains `coins`, what the seat has now, less the hold; `held`
// stands for a hold that is gone from the store. A refusal keeps the hold.
struct Settlement {
    std::optional<Account> account;
    std::string refusal;
    bool isHoldGone = false;
    std::int64_t net = 0;
};
[[nodiscard]] Settlement Settle(const Account& account, std::uint64_t hold, std::int32_t held, std::int32_t coins);

// A post of the bank page under a purchase code.
struct Purchase {
    std::string code;          // the purchase's id, as in its code
    std::uint64_t issued = 0;  // when the code was given, in microseconds since 1970
    std::string target;
    std::string prize;
    std::int32_t coins = 0;
};

enum class PaymentAnswer {
    Paid,         // the receipt is new
    Again,        // the receipt is the first one's
    OtherTarget,  // this code paid another post
    TooOld,       // given before the oldest code whose receipt is kept
    TooRich,      // the coins would pass the limit
};

struct Payment {
    PaymentAnswer answer = PaymentAnswer::Paid;
    std::string receipt;
    std::optional<Account> account;  // to store
};

// Each purchase code pays once, its post again is answered with its receipt, and no code pays that is older than the
// receipts kept, of which the account keeps `keptReceipts`, the latest codes. A payment takes the order number.
[[nodiscard]] Payment DecidePayment(const Account& account, const Purchase& purchase, std::uint64_t order,
                                    std::size_t keptReceipts);

}  // namespace desktop
