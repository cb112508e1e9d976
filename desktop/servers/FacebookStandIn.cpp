#include "desktop/servers/FacebookStandIn.h"

#include "platform/crypto/Digest.h"
#include "platform/crypto/Sealing.h"

namespace desktop {
namespace {

constexpr std::size_t kSecretBytes = 32;
constexpr char kTokenPrefix[] = "fb-";

}  // namespace

FacebookStandIn::FacebookStandIn() : m_secret(morva::randomBytes(kSecretBytes)) {}

std::string FacebookStandIn::IssueToken(std::string_view user) const {
    return kTokenPrefix + morva::toHex(morva::hmacSha256(user, m_secret));
}

bool FacebookStandIn::IsTokenOf(std::string_view user, std::string_view token) const {
    return !user.empty() && morva::equalInConstantTime(token, IssueToken(user));
}

}  // namespace desktop
