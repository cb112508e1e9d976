#pragma once

#include <string>
#include <string_view>

namespace desktop {

// Facebook's side of a sign-in: it issues a user's access token, and tells whether a token is one that it issued to
// that user. A token is the MAC of the user under a secret of this stand-in, so that none can be made without it and
// another run takes none of this one's. Safe on any thread.
class FacebookStandIn {
public:
    FacebookStandIn();

    [[nodiscard]] std::string IssueToken(std::string_view user) const;
    // Compared in constant time.
    [[nodiscard]] bool IsTokenOf(std::string_view user, std::string_view token) const;

private:
    const std::string m_secret;
};

}  // namespace desktop
