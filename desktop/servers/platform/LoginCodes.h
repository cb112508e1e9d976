// The codes that the platform gives for an account, and the keys that one of its servers gives and another checks.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace desktop {

// A code cannot be made or checked just now, for the installation's key cannot be had; the key's own line names why.
class CodeKeyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Of the codes that the platform gives for launches, purchases and the guest's sign-in.
inline constexpr unsigned kLoginCodeKind = 2;

// Two digits of kind, then in upper-case hexadecimal the 32 bytes of a MAC of the kind and the name under the
// installation's key (morva::installationMac), so that only the platform can tell an account's code. The same for
// every call. Empty for a kind past 99, which two digits cannot hold.
//
// This, PurchaseCode and OwnerOfCode throw CodeKeyError while the installation's key can be neither read nor made (a
// failing disk, no free descriptor): that code is refused, and the next call tries the key again.
[[nodiscard]] std::string LoginCode(const std::string& name, unsigned kind = kLoginCodeKind);

// A code of its own for each purchase: of the login code's form, its 32 bytes are the time when it was given, a random
// part and a MAC of those and the name, so that the bank tells one purchase from another without a record of the codes
// given.
[[nodiscard]] std::string PurchaseCode(const std::string& name);

// Whom a code names, and which purchase when it is a purchase code.
struct CodeOwner {
    std::string name;          // empty: none
    std::string purchase;      // empty: a login code
    std::uint64_t issued = 0;  // of a purchase code, in microseconds since 1970
};

// Every name is tried, in constant time, so that the time tells nothing of which one matched.
[[nodiscard]] CodeOwner OwnerOfCode(std::string_view code, const std::vector<std::string>& names);

// For tests: as at a new start, the next code reads the installation's key again.
void ForgetCodeKeyForTests();

// Keys of sign-ins, in memory only. Safe on any thread.
class SignInKeys {
public:
    enum class Kind { Verified, Transfer };

    // Never 0. It replaces the account's earlier key of that kind.
    std::uint32_t Issue(Kind kind, const std::string& name);
    [[nodiscard]] bool IsValid(Kind kind, const std::string& name, std::uint32_t key) const;

private:
    mutable std::mutex m_mutex;
    std::map<std::pair<Kind, std::string>, std::uint32_t> m_keys;
};

}  // namespace desktop
