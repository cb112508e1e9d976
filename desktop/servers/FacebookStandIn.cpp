#include "desktop/servers/FacebookStandIn.h"

#include <random>

#include "platform/crypto/Digest.h"

namespace desktop {
namespace {

constexpr std::size_t kSecretBytes = 32;
constexpr char kTokenPrefix[] = "fb-";

// From the system's randomness.
std::string MakeSecret() {
    std::random_device random;
    std::string bytes(kSecretBytes, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(random());
    }
    return bytes;
}

}  // namespace

FacebookStandIn::FacebookStandIn() : m_secret(MakeSecret()) {}

std::string FacebookStandIn::IssueToken(std::string_view user) const {
    return kTokenPrefix + morva::toHex(morva::hmacSha256(user, m_secret));
}

bool FacebookStandIn::IsTokenOf(std::string_view user, std::string_view token) const {
    return !user.empty() && morva::equalInConstantTime(token, IssueToken(user));
}

}  // namespace desktop
