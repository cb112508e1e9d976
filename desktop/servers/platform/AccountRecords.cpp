/*
 * Turns the JSON text of the account store into StoredAccounts and back. ReadStore throws when the
 * text as a whole is unusable, but judges each account entry by itself: one that ReadAccount or
 * the checks for duplicates refuse is set aside as its written text, with a line in problems, and
 * the rest still load. WriteStore writes the accounts through Describe and puts the entries set
 * aside back as they were written. Describe and the Read functions must agree on member names and
 * on which members may be absent.
 */
#include "desktop/servers/platform/AccountRecords.h"

#include <filesystem>
#include <limits>
#include <optional>
#include <set>
#include <stdexcept>

#include "Kelmar/Exception.h"
#include "Kelmar/TextEncoding.h"
#include "desktop/servers/platform/AccountRules.h"
#include "platform/crypto/Sealing.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/WholeNumber.h"
#include "platform/json/ObjectBuilder.h"

namespace desktop {
namespace {

using Brel2::CurrencyType;
using morva::wholeNumber;

// ReadStore takes this version and no other, so raising it shuts out existing stores unless
// ReadStore learns to take the old number too.
constexpr int kStoreVersion = 1;
constexpr std::uintmax_t kKeyBytes = 32;  // of the installation key
constexpr char kOrderPrefix[] = "bank-";

// Passwords are stored sealed, under a purpose of their account's own.
std::string PasswordPurpose(const std::string& name) {
    // Sealing and opening both build their purpose here, so that the two texts stay the same.
    return "platform account " + name;
}

// The counterpart of ReadAccount. It writes the sealed password and never the plain one, and
// leaves out optional members that are empty, which the readers take as none.
json::ObjectBuilder Describe(const Account& account) {
    std::vector<json::ObjectBuilder> currencies;
    for (const Brel2::Currency& currency : account.credit.currencies) {
        currencies.emplace_back()
            .Add("type", static_cast<std::int64_t>(currency.type))
            .Add("code", currency.code)
            .Add("balance", currency.balance);
    }
    json::ObjectBuilder entry;
    entry.Add("name", account.name)
        .Add("password", account.sealedPassword)
        .Add("id", std::int64_t{account.profile.accountId});
    entry.Add("nickname", Kelmar::NarrowString(account.profile.nickname)).Add("verified", account.status.verified);
    entry.Add("currencies", currencies);
    if (!account.holds.empty()) {
        std::vector<json::ObjectBuilder> holds;
        for (const StoredHold& each : account.holds) {
            // The 64-bit numbers go as text, since a reader that takes JSON numbers as doubles
            // would round them above 2^53: 9007199254740993 would come back as 9007199254740992.
            holds.emplace_back()
                .Add("id", std::to_string(each.hold.id))
                .Add("coins", each.hold.coins)
                .Add("process", each.holder.id)
                .Add("started", std::to_string(each.holder.started));
        }
        entry.Add("holds", holds);
    }
    // A limit without receipts still writes an empty list, because ReadReceipts looks for
    // "receipts" first and without it would pass over receiptsBefore.
    if (!account.receipts.empty() || account.receiptsBefore != 0) {
        std::vector<json::ObjectBuilder> receipts;
        for (const Receipt& receipt : account.receipts) {
            receipts.emplace_back()
                .Add("code", receipt.code)
                .Add("issued", std::to_string(receipt.issued))
                .Add("target", receipt.target)
                .Add("body", receipt.body);
        }
        entry.Add("receipts", receipts).Add("receiptsBefore", std::to_string(account.receiptsBefore));
    }
    if (account.loginCodes != 0) {
        entry.Add("loginCodes", std::to_string(account.loginCodes));
    }
    if (account.paid) {
        entry.Add("paid", json::ObjectBuilder()
                              .Add("code", std::to_string(account.paid->code))
                              .Add("target", account.paid->target)
                              .Add("receipt", account.paid->receipt));
    }
    return entry;
}

// Why the installation key opens no password, as far as the key file tells.
std::string KeyState() {
    // Called once opening has failed, so the causes are ruled out in turn: no file, a file of the
    // wrong size or one that does not read, and what remains is a different key.
    const std::string file = KeyFile();
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (error) {
        return "the key " + file + " cannot be read: " + error.message();
    }
    // The size is compared first, so a file of 31 or 33 bytes ends here without being read.
    if (size != kKeyBytes || !morva::FileUtils::getInstance()->readFile(file, {kKeyBytes, "a key"})) {
        return "the key " + file + " cannot be read whole";
    }
    return "the key " + file + " is not the one that sealed it";
}

// One bad hold refuses the whole account, as dropping it would lose track of the coins that it
// stands for.
std::vector<StoredHold> ReadHolds(const json::Value& entry, const std::string& name) {
    std::vector<StoredHold> holds;
    for (const json::Value& hold : json::Elements(json::Member(entry, "holds"))) {
        const auto id = wholeNumber<std::uint64_t>(json::TextOr(hold, "id", ""));
        const auto started = wholeNumber<std::uint64_t>(json::TextOr(hold, "started", ""));
        const std::int64_t coins = json::Int64Or(hold, "coins", -1);
        const std::int64_t process = json::Int64Or(hold, "process", 0);
        // The defaults -1 and 0 lie outside the accepted ranges, so absent coins or an absent
        // process are refused like wrong ones. The upper bound is tested before the cast to 32
        // bits below. A started of 0 is valid.
        if (!id || !started || coins < 0 || coins > kMaxBalance || process <= 0) {
            throw std::runtime_error("a hold of " + name + " is incomplete");
        }
        holds.push_back({{*id, static_cast<std::int32_t>(coins)}, {process, *started}});
    }
    return holds;
}

// Entries without them have no receipts.
void ReadReceipts(const json::Value& entry, Account& account) {
    if (!json::Has(entry, "receipts")) {
        return;
    }
    // Needed as soon as there is a list of receipts: taking a missing limit as 0 would forget
    // which older codes pay nothing more.
    const auto before = wholeNumber<std::uint64_t>(json::TextOr(entry, "receiptsBefore", ""));
    if (!before) {
        throw std::runtime_error("the receipts of " + account.name + " have no start");
    }
    account.receiptsBefore = *before;
    for (const json::Value& receipt : json::Elements(json::Member(entry, "receipts"))) {
        const auto issued = wholeNumber<std::uint64_t>(json::TextOr(receipt, "issued", ""));
        Receipt read{json::TextOr(receipt, "code", ""), issued.value_or(0), json::TextOr(receipt, "target", ""),
                     json::TextOr(receipt, "body", "")};
        // The times may repeat but not fall, which keeps the list oldest first: 100, 100, 250
        // passes, while 100, 90 is refused. The 0 that stands in for an unreadable time is never
        // stored, since !issued refuses it.
        if (!issued || read.code.empty() || read.target.empty() || read.body.empty() ||
            (!account.receipts.empty() && account.receipts.back().issued > read.issued)) {
            throw std::runtime_error("a receipt of " + account.name + " is incomplete");
        }
        account.receipts.push_back(std::move(read));
    }
}

// Of earlier versions; entries without them count no codes and have paid nothing.
void ReadBankPost(const json::Value& entry, Account& account) {
    // Read before "paid", whose code is checked against this count.
    if (json::Has(entry, "loginCodes")) {
        const auto codes = wholeNumber<std::uint64_t>(json::TextOr(entry, "loginCodes", ""));
        if (!codes) {
            throw std::runtime_error("the login codes of " + account.name + " are not a count");
        }
        account.loginCodes = *codes;
    }
    if (json::Has(entry, "paid")) {
        const json::Value& paid = json::Member(entry, "paid");
        const auto code = wholeNumber<std::uint64_t>(json::TextOr(paid, "code", ""));
        const json::Value& receipt = json::Member(paid, "receipt");
        account.paid = BankPost{.target = json::TextOr(paid, "target", ""), .receipt = json::TextOr(receipt, "")};
        // The paid code must be one of those counted: with loginCodes at 4, code 4 passes and 5 is
        // refused. The receipt has to be a text, but may be an empty one. A throw here leaves
        // nothing half read, since ReadAccount's account is dropped with it.
        if (!code || *code > account.loginCodes || account.paid->target.empty() || !receipt.IsString()) {
            throw std::runtime_error("the last paid post of " + account.name + " is incomplete");
        }
        account.paid->code = *code;
    }
}

// Throws std::exception, naming what is wrong. `problem` learns of what is taken as it stands.
Account ReadAccount(const json::Value& entry, std::string& problem) {
    Account account{.name = json::TextOr(entry, "name", "")};
    const std::int64_t id = json::Int64Or(entry, "id", 0);
    // The id is read in 64 bits and checked here, so that the cast to 32 bits below cannot turn it
    // into another account's id.
    if (account.name.empty() || id <= 0 || id > std::numeric_limits<std::uint32_t>::max()) {
        throw std::runtime_error("an account without a name or an id");
    }
    account.sealedPassword = json::TextOr(entry, "password", "");
    if (!account.sealedPassword.empty()) {
        // Failing to open is no reason to throw: the account stays in use with an empty password
        // and a line in problem. Describe writes sealedPassword, so a save in the meantime does
        // not lose it.
        if (const auto password = morva::unsealSecret(account.sealedPassword, PasswordPurpose(account.name))) {
            account.password = *password;
        } else {
            problem = "the password of account " + account.name + " cannot be opened: " + KeyState() +
                      "; the account keeps its coins and its sealed password, and signs in with its login code, or "
                      "with its password once the key that sealed it is back";
        }
    }
    try {
        account.profile = {static_cast<std::uint32_t>(id), Kelmar::WidenString(json::TextOr(entry, "nickname", ""))};
    } catch (const Kelmar::Exception&) {
        // Thrown anew as a std::runtime_error so that ReadStore's catch takes it, with the
        // account's name in the message.
        throw std::runtime_error("the nickname of " + account.name + " is not UTF-8");
    }
    account.status.verified = json::BoolOr(entry, "verified", false);
    const json::Value& currencies = json::Member(entry, "currencies");
    // An account therefore needs at least one currency when it is written, or its entry is refused
    // at the next read.
    if (json::Elements(currencies).empty()) {
        throw std::runtime_error("the account " + account.name + " has no currencies");
    }
    for (const json::Value& currency : json::Elements(currencies)) {
        const std::int64_t type = json::Int64Or(currency, "type", -1);
        const std::string code = json::TextOr(currency, "code", "");
        // Asking IsInt refuses a missing or malformed balance; the default of 0 below would
        // otherwise pass it off as an empty purse.
        if (type < 0 || type > std::numeric_limits<std::uint32_t>::max() || code.empty() ||
            !json::Member(currency, "balance").IsInt()) {
            throw std::runtime_error("a currency of " + account.name + " is incomplete");
        }
        const int balance = json::IntOr(currency, "balance", 0);
        if (balance < 0) {
            throw std::runtime_error("the account " + account.name + " has a negative balance");
        }
        const CurrencyType kind{static_cast<std::uint32_t>(type)};
        account.credit.currencies.push_back({kind, Brel2::Translate(kind), code, balance});
    }
    account.holds = ReadHolds(entry, account.name);
    // Needs both the currencies and the holds, so it follows them. The balance includes held
    // coins: with 500 held, a balance of 500 passes and 499 is refused.
    if (HeldCoins(account) > account.credit.GetBalance(CurrencyType::Coin)) {
        throw std::runtime_error("the seats of " + account.name + " hold more coins than it has");
    }
    ReadReceipts(entry, account);
    ReadBankPost(entry, account);
    return account;
}

// The number of the order that a receipt gives; 0 for none.
std::uint64_t OrderIn(const std::string& receipt) {
    const auto body = json::Parse(receipt);
    const std::string order = body ? json::TextOr(*body, "order", "") : "";
    // "bank-17" gives 17. The array's size counts its terminating null, hence the 1 taken off. A
    // body that is no JSON, another prefix or a tail that is no number gives 0, which never raises
    // the maximum in LastOrderOf.
    return order.starts_with(kOrderPrefix)
               ? wholeNumber<std::uint64_t>(std::string_view(order).substr(std::size(kOrderPrefix) - 1)).value_or(0)
               : 0;
}

// Stores of earlier versions keep no count of orders: their receipts tell the last.
std::uint64_t LastOrderOf(std::string_view lastOrder, const StoredAccounts& stored) {
    // The highest number found wins, even over a stored count: a count of 12 beside a receipt for
    // order 15 gives 15, so that 13 to 15 are not given out again.
    std::uint64_t last = wholeNumber<std::uint64_t>(lastOrder).value_or(0);
    for (const auto& [name, account] : stored.accounts) {
        for (const Receipt& receipt : account.receipts) {
            last = std::max(last, OrderIn(receipt.body));
        }
        if (account.paid) {
            last = std::max(last, OrderIn(account.paid->receipt));
        }
    }
    return last;
}

// A value of the text with its numbers as a reader of numbers takes them; empty when one is past a double's range.
std::optional<json::Document> AsRead(const json::Written& written, const json::Value& value) {
    return json::Parse(written.Write(value));
}

// A text that the value is, and not a number that the text writes.
std::string TextIn(const json::Written& written, const json::Value& value) {
    // The written form keeps numbers as their text, so without this check a bare number would pass
    // for a name.
    return written.IsNumber(value) ? "" : json::TextOr(value, "");
}

// Refuses nothing, since ReadStore calls it while handling a failure: what cannot be read becomes
// an empty name or id 0. The id is parsed apart from the entry, so a bad number elsewhere in it
// does not hide the id.
UnreadableEntry KeptAside(const json::Written& written, const json::Value& entry) {
    const std::optional<json::Document> id = AsRead(written, json::Member(entry, "id"));
    return {.written = written.Write(entry),
            .name = TextIn(written, json::Member(entry, "name")),
            .id = id ? json::Int64Or(*id, 0) : 0};
}

}  // namespace

std::string KeyFile() {
    return morva::FileUtils::getInstance()->getWritablePath() + "install.key";
}

// The store gets Account::sealedPassword, so a new password lasts only if this result is put there
// as well.
std::optional<std::string> SealPassword(const std::string& name, const std::string& password) {
    return morva::sealSecret(password, PasswordPurpose(name));
}

ReadAccounts ReadStore(std::string_view text, const std::string& file) {
    std::string fault;
    const std::optional<json::Written> written = json::ParseWritten(text, fault);
    // Guarded because written may be empty here; that case is reported just below.
    const std::optional<json::Document> version =
        written ? AsRead(*written, json::Member(written->Root(), "version")) : std::nullopt;
    if (!written) {
        throw std::runtime_error("it is no JSON: " + fault);
    }
    // Checked before the list of accounts, so that a store of another version is reported as such
    // and not as damaged.
    if (!version || json::IntOr(*version, 0) != kStoreVersion) {
        throw std::runtime_error("its version is not " + std::to_string(kStoreVersion));
    }
    // An empty list is fine, but a missing one must not pass for a store without accounts, which a
    // later save would then make true.
    if (!json::Member(written->Root(), "accounts").IsArray()) {
        throw std::runtime_error("it holds no list of accounts");
    }
    const json::Value& root = written->Root();
    ReadAccounts read;
    // Entries set aside earlier are carried over without another try. One that has been mended
    // must be moved back to "accounts" to be read.
    for (const json::Value& entry : json::Elements(json::Member(root, kUnreadableMember))) {
        read.stored.unreadable.push_back(KeptAside(*written, entry));
    }
    std::set<std::uint32_t> ids;
    const auto entries = json::Elements(json::Member(root, "accounts"));
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const json::Value& entry = entries[index];
        std::string problem;
        try {
            // Parsed entry by entry, so that a number out of range costs its own entry and not the
            // whole store.
            const std::optional<json::Document> asRead = AsRead(*written, entry);
            if (!asRead) {
                throw std::runtime_error("it holds a number past a double's range");
            }
            Account account = ReadAccount(*asRead, problem);
            // The first entry with a name or id keeps it. The name is checked first, so that an
            // entry refused for its name does not use up its id: after A with id 7 and a second A
            // with id 8, B with id 8 is still read.
            if (read.stored.accounts.contains(account.name)) {
                throw std::runtime_error("the name " + account.name + " is taken by an earlier entry");
            }
            if (!ids.insert(account.profile.accountId).second) {
                throw std::runtime_error("the id " + std::to_string(account.profile.accountId) +
                                         " is taken by an earlier entry");
            }
            // The map's pair builds its key before its value, so the name is copied before the
            // account is moved from.
            read.stored.accounts.emplace(account.name, std::move(account));
        } catch (const std::exception& failure) {
            // Replaces any line about the password that ReadAccount left in problem, since the
            // account is not used after all.
            const UnreadableEntry& kept = read.stored.unreadable.emplace_back(KeptAside(*written, entry));
            problem = morva::formatText(
                "cannot read entry %zu of the accounts in %s: %s; it is kept under \"%s\" "
                "there, to be mended by hand: %s",
                index + 1, file.c_str(), failure.what(), kUnreadableMember, kept.written.c_str());
        }
        if (!problem.empty()) {
            read.problems.push_back(std::move(problem));
        }
    }
    // Has to follow the loop, as the receipts of the accounts just read are searched too.
    read.stored.lastOrder = LastOrderOf(TextIn(*written, json::Member(root, "lastOrder")), read.stored);
    return read;
}

std::string WriteStore(const StoredAccounts& stored) {
    std::vector<json::ObjectBuilder> entries;
    for (const auto& [name, account] : stored.accounts) {
        entries.push_back(Describe(account));
    }
    json::ObjectBuilder store;
    store.Add("version", kStoreVersion).Add("accounts", entries);
    if (stored.lastOrder != 0) {
        store.Add("lastOrder", std::to_string(stored.lastOrder));
    }
    std::string text = json::Write(store);
    // Added as text after the store is written, so that no number in these entries is read and
    // written anew. The leading comma is right because "version" and "accounts" always come before
    // it.
    if (!stored.unreadable.empty()) {
        // In place of the object's closing brace: the entries kept aside follow, each as the store held it.
        text.pop_back();
        text += std::string(",\"") + kUnreadableMember + "\":[";
        for (const UnreadableEntry& entry : stored.unreadable) {
            text += entry.written;
            text += ',';
        }
        // Turns the comma after the last entry into the closing bracket: [a,b, becomes [a,b]. This
        // relies on there being at least one entry, which the check above ensures.
        text.back() = ']';
        text += '}';
    }
    return text;
}

}  // namespace desktop
