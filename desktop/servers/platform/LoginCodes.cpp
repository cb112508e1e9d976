/*
 * Codes are checked by making them again, not by looking them up: OwnerOfCode recomputes the MACs
 * for each name under the key from CodeKey and compares. Login and purchase codes share one shape,
 * two digits of kind and 64 of hexadecimal, and differ in what the 32 bytes hold. SignInKeys works
 * apart from this, with random numbers kept in a map.
 */
#include "desktop/servers/platform/LoginCodes.h"

#include <cctype>
#include <chrono>
#include <mutex>
#include <random>

#include "Brel2/Protocol/Messages.h"
#include "platform/crypto/Digest.h"
#include "platform/crypto/Sealing.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"

namespace desktop {
namespace {

using Brel2::Protocol::kLoginCodeBytes;

constexpr std::size_t kKindDigits = 2;
constexpr unsigned kLargestCodeKind = 99;
constexpr char kLoginCodePurpose[] = "platform login code";
// Of a purchase code's bytes: the time, the random part, and the MAC that fills the rest.
constexpr std::size_t kIssuedBytes = 8;
constexpr std::size_t kRandomBytes = 8;
// 16 bytes, which leaves 16 of the 32 for the cut MAC.
constexpr std::size_t kPurchaseIdBytes = kIssuedBytes + kRandomBytes;
constexpr int kBitsPerByte = 8;
static_assert(morva::kHmacSha256Bytes == kLoginCodeBytes, "a login code carries one MAC");

// From the installation's key, so that every code of a run, and of each program on the folder, is made under one key.
// Only a key that was read or made is kept: a read that fails is that moment's, so it fails that code's issue or check
// (the key's line names the cause), and the next code tries again.
std::mutex g_codeKeyMutex;
std::string g_codeKey;  // empty until read or made

// Returns a copy made under the lock, so a caller's key stays whole if ForgetCodeKeyForTests
// clears the stored one.
std::string CodeKey() {
    const std::lock_guard lock(g_codeKeyMutex);
    if (g_codeKey.empty()) {
        std::optional<std::string> derived = morva::installationMac(kLoginCodePurpose, kLoginCodePurpose);
        if (!derived) {
            throw CodeKeyError(
                "cannot make or check a login code: the installation key can be neither read nor made now");
        }
        g_codeKey = *std::move(derived);
    }
    return g_codeKey;
}

// Padded so that the kind fills two places, as OwnerOfCode expects: 7 gives "07".
std::string KindDigits(unsigned kind) {
    return morva::formatText("%02u", kind);
}

std::string LoginCodeUnder(const std::string& key, const std::string& name, unsigned kind) {
    if (kind > kLargestCodeKind) {
        return {};
    }
    return KindDigits(kind) +
           morva::toHex(morva::hmacSha256(KindDigits(kind) + ":" + name, key), morva::LetterCase::Upper);
}

// The MAC of a purchase's id and name, cut to what the code has room for.
std::string PurchaseMac(const std::string& key, std::string_view id, const std::string& name) {
    // The id has a fixed length and stands before the name, so two different pairs of id and name
    // cannot give the same input.
    return morva::hmacSha256(
               KindDigits(kLoginCodeKind) + ":purchase:" + morva::toHex(id, morva::LetterCase::Upper) + ":" + name, key)
        .substr(0, kLoginCodeBytes - kPurchaseIdBytes);
}

std::uint64_t IssuedIn(std::string_view id) {
    std::uint64_t issued = 0;
    for (std::size_t index = 0; index < kIssuedBytes; ++index) {
        // The highest byte comes first: an id whose time bytes end in 1, 2 after zeros gives 1 *
        // 256 + 2 = 258. Without the cast, a byte above 127 could be negative and set all the
        // higher bits.
        issued = issued << kBitsPerByte | static_cast<unsigned char>(id[index]);
    }
    return issued;
}

// Expects upper-case hexadecimal, which OwnerOfCode checks first; another character would give a
// wrong byte, not an error. "A3" becomes 10 * 16 + 3 = 163.
std::string FromHex(std::string_view hex) {
    std::string bytes;
    for (std::size_t at = 0; at + 1 < hex.size(); at += 2) {
        const auto digit = [](char each) {
            return std::isdigit(static_cast<unsigned char>(each)) ? each - '0' : each - 'A' + 10;
        };
        bytes.push_back(static_cast<char>(digit(hex[at]) << 4 | digit(hex[at + 1])));
    }
    return bytes;
}

bool IsUpperHex(std::string_view text) {
    return std::ranges::all_of(
        text, [](char each) { return std::isdigit(static_cast<unsigned char>(each)) || (each >= 'A' && each <= 'F'); });
}

}  // namespace

std::string LoginCode(const std::string& name, unsigned kind) {
    return LoginCodeUnder(CodeKey(), name, kind);
}

std::string PurchaseCode(const std::string& name) {
    const std::string key = CodeKey();
    const auto issued =
        std::chrono::duration_cast<std::chrono::microseconds>(morva::Clock::wall().time_since_epoch()).count();
    std::string id(kPurchaseIdBytes, '\0');
    for (std::size_t index = 0; index < kIssuedBytes; ++index) {
        // Byte 0 takes the top bits (a shift of 56) and byte 7 the lowest (a shift of 0), the
        // order in which IssuedIn reads them.
        id[index] =
            static_cast<char>(static_cast<std::uint64_t>(issued) >> (kBitsPerByte * (kIssuedBytes - 1 - index)));
    }
    std::random_device random;
    // Keeps two purchases of one name apart even when they fall in the same microsecond.
    for (std::size_t index = kIssuedBytes; index < kPurchaseIdBytes; ++index) {
        id[index] = static_cast<char>(random());
    }
    return KindDigits(kLoginCodeKind) + morva::toHex(id + PurchaseMac(key, id, name), morva::LetterCase::Upper);
}

CodeOwner OwnerOfCode(std::string_view code, const std::vector<std::string>& names) {
    // The length of 66 is tested first, so that code[0] and code[1] exist. A malformed code
    // returns here, before the key is needed, and so cannot raise CodeKeyError.
    if (code.size() != kKindDigits + 2 * kLoginCodeBytes || !std::isdigit(static_cast<unsigned char>(code[0])) ||
        !std::isdigit(static_cast<unsigned char>(code[1])) || !IsUpperHex(code.substr(kKindDigits))) {
        return {};
    }
    const unsigned kind = static_cast<unsigned>((code[0] - '0') * 10 + (code[1] - '0'));
    const std::string bytes = FromHex(code.substr(kKindDigits));
    const std::string_view id = std::string_view(bytes).substr(0, kPurchaseIdBytes);
    const std::string key = CodeKey();
    CodeOwner owner;
    // No break at a match: leaving early would show in the time taken.
    for (const std::string& name : names) {
        if (morva::equalInConstantTime(LoginCodeUnder(key, name, kind), code)) {
            owner = {name};
        }
        // The same 32 bytes are read a second way, as an id and a cut MAC, but only for the one
        // kind that purchase codes carry.
        if (kind == kLoginCodeKind &&
            morva::equalInConstantTime(PurchaseMac(key, id, name), std::string_view(bytes).substr(kPurchaseIdBytes))) {
            owner = {name, morva::toHex(id, morva::LetterCase::Upper), IssuedIn(id)};
        }
    }
    return owner;
}

void ForgetCodeKeyForTests() {
    const std::lock_guard lock(g_codeKeyMutex);
    g_codeKey.clear();
}

std::uint32_t SignInKeys::Issue(Kind kind, const std::string& name) {
    const std::lock_guard lock(m_mutex);
    std::random_device random;
    // The distribution starts at 1, which keeps 0 out, and the assignment overwrites the key
    // issued before.
    return m_keys[{kind, name}] = std::uniform_int_distribution<std::uint32_t>(1)(random);
}

bool SignInKeys::IsValid(Kind kind, const std::string& name, std::uint32_t key) const {
    const std::lock_guard lock(m_mutex);
    const auto found = m_keys.find({kind, name});
    // A name without a key fails for every number, 0 included. A check does not use the key up: it
    // holds until the next Issue of that kind and name.
    return found != m_keys.end() && found->second == key;
}

}  // namespace desktop
