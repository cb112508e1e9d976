#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Brel2/Types/UserTypes.h"
#include "desktop/servers/CoinHold.h"

namespace desktop {

// The process of a hold's program, as that program saw itself, for the lines about the hold: whether the program
// runs is told by the hold's lock (HoldLocks), since process ids differ between PID namespaces.
struct Process {
    std::int64_t id = 0;
    std::uint64_t started = 0;  // as earlier versions stored it; 0 from this one
};

// A hold as the store keeps it: with the program that holds it.
struct StoredHold {
    CoinHold hold;
    Process holder;
};

// What the bank answered to a purchase code's post, so that a post again is answered alike.
struct Receipt {
    std::string code;          // the purchase's id, as in its code
    std::uint64_t issued = 0;  // when the code was given, in microseconds since 1970
    std::string target;
    std::string body;
};

// The post that the bank of earlier versions paid last, as it is stored.
struct BankPost {
    std::uint64_t code = 0;  // Account::loginCodes when it was paid
    std::string target;
    std::string receipt;  // the body that the bank answered
};

struct Account {
    std::string name;
    std::string password;  // empty: only its login code signs it in
    Brel2::UserProfile profile;
    Brel2::UserStatusForClient status;
    Brel2::UserCurrenciesCredit credit;  // its coins count those that seats hold
    std::vector<StoredHold> holds{};
    std::string sealedPassword{};      // as stored; kept as it is when the password cannot be opened
    std::vector<Receipt> receipts{};   // the latest that the bank answered, oldest code first
    std::uint64_t receiptsBefore = 0;  // codes given up to then have no receipt kept, and pay nothing more
    std::uint64_t loginCodes = 0;      // of earlier versions, kept as stored
    std::optional<BankPost> paid{};    // of earlier versions, kept as stored
};

// An entry that cannot be read, kept aside as the store holds it, with what the other accounts must not take of it.
struct UnreadableEntry {
    std::string written;  // its JSON text, each number as the store writes it
    std::string name;     // empty when it gives none as a text
    std::int64_t id = 0;  // 0 when it gives none as a whole number
};

// What a file holds: the accounts, the entries that cannot be read, and the last order number that the bank gave.
struct StoredAccounts {
    std::map<std::string, Account> accounts;
    std::vector<UnreadableEntry> unreadable;
    std::uint64_t lastOrder = 0;
};

}  // namespace desktop
